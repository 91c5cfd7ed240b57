// The page's settings with a mouse and keyboard (no touch controls, whose
// own gear opens them on a touch screen): the rows online.js adds (sending
// games to the world table on or off, the newest recording as a download) on
// a panel that a gear in the window's lower right corner opens.
//
// The gear never covers the game unasked: where the window leaves a bar
// beside or below the picture wide enough for it, it rests there; where the
// picture fills that corner, it shows only for a moment after the mouse
// moves, and while the pointer is on it. It never takes the focus, so Space
// and Enter stay the game's. While the panel is open the keys are the
// panel's (Tab, Space, Enter; Escape closes it) and none reaches the game
// but the releases of keys it holds; once it is closed, every key is the
// game's again. For tests, window.zandrok.pageGear() says where the gear is
// ({x, y, width, height, over: whether it lies on the picture}), or null while
// it is hidden.
import { makePanel } from './messages.js';
import { pictureIn } from './touch-layout.js';

const GEAR = 40; // across, CSS pixels
const MARGIN = 8; // from the window's edges
const AWAKE_MS = 2500; // over the picture: how long it shows after the mouse moved

// `touchShown()`: whether the touch controls (with their own gear) show;
// `integerScale()`: whether the picture is scaled by whole multiples.
export function startPageSettings(canvas, Module, { touchShown, integerScale }) {
  const gear = document.createElement('button');
  gear.id = 'page-gear';
  gear.type = 'button';
  gear.tabIndex = -1;
  gear.className = 'hidden';
  gear.title = 'Settings';
  gear.setAttribute('aria-label', 'Settings');
  gear.textContent = '\u2699';
  document.body.appendChild(gear);

  const panel = makePanel('page-settings', 'Settings', true);
  const rows = document.createElement('div');
  const done = document.createElement('button');
  done.textContent = 'Done';
  panel.append(rows, done);
  document.body.appendChild(panel);

  let over = false; // the gear lies on the picture
  let awake = false; // the mouse moved lately
  let hovered = false;
  let sleepTimer = null;
  const isOpen = () => !panel.classList.contains('hidden');
  // The game is running (its menu shows) and nothing of the page's lies over it.
  const gameShows = () =>
    window.zandrok.tick() > 10 &&
    window.zandrok.ended === null &&
    !touchShown() &&
    !document.getElementById('online') &&
    document.getElementById('message').classList.contains('hidden');

  function update() {
    const picture = pictureIn(canvas.getBoundingClientRect(), integerScale());
    const right = window.innerWidth - (picture.x + picture.width);
    const below = window.innerHeight - (picture.y + picture.height);
    over = right < GEAR + 2 * MARGIN && below < GEAR + 2 * MARGIN;
    const visible = isOpen() || (gameShows() && (!over || awake || hovered));
    gear.classList.toggle('hidden', !visible);
    gear.classList.toggle('over', over);
  }

  function open() {
    rows.replaceChildren(...(Module.settingsRows ? Module.settingsRows() : []));
    panel.classList.remove('hidden');
    gear.classList.add('open');
    update();
    const first = panel.querySelector('input, button');
    if (first) first.focus({ preventScroll: true });
  }

  function close() {
    if (!isOpen()) return;
    if (panel.contains(document.activeElement)) document.activeElement.blur();
    panel.classList.add('hidden');
    gear.classList.remove('open');
    update();
  }

  // A press on the gear does not focus it (a focused button would take the
  // game's Space and Enter).
  gear.addEventListener('mousedown', (event) => event.preventDefault());
  gear.addEventListener('click', () => (isOpen() ? close() : open()));
  gear.addEventListener('pointerenter', () => {
    hovered = true;
    update();
  });
  gear.addEventListener('pointerleave', () => {
    hovered = false;
    update();
  });
  done.addEventListener('click', close);

  window.addEventListener('pointermove', (event) => {
    if (event.pointerType !== 'mouse') return;
    awake = true;
    clearTimeout(sleepTimer);
    sleepTimer = setTimeout(() => {
      awake = false;
      update();
    }, AWAKE_MS);
    update();
  });
  // While the panel is open its keys are its own: none reaches the game (but
  // a release, so that nothing the game holds stays held).
  for (const kind of ['keydown', 'keypress']) {
    window.addEventListener(
      kind,
      (event) => {
        if (!isOpen()) return;
        event.stopImmediatePropagation();
        if (kind === 'keydown' && event.key === 'Escape') {
          event.preventDefault();
          close();
        }
      },
      true,
    );
  }
  window.addEventListener('resize', update);
  // The game's start, its end and the page's own layers come and go without
  // an event of their own.
  setInterval(update, 500);

  window.zandrok.pageGear = () => {
    if (gear.classList.contains('hidden')) return null;
    const r = gear.getBoundingClientRect();
    return { x: r.x, y: r.y, width: r.width, height: r.height, over };
  };
  return { close };
}
