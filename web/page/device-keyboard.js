// The device's own keyboard on the highscore name entry and the level-code
// prompt. A tap on the prompt focuses a text field that nobody sees, which
// brings the keyboard up; what is typed there goes to the game as typed
// characters (a deletion as Backspace) through the game's _zandrok_type.
// Enter comes as a key, which the game takes as any key. The field closes
// when the game leaves the prompt.
//
// Nothing is typed twice: keys with a character of their own (a hardware
// keyboard, most phones' keyboards for Enter and Backspace) reach the game
// through SDL, which takes their keypress, and so never the field; only
// what a keyboard types without such keys (an on-screen keyboard's letters)
// reaches the field and is passed on from there.
import { pictureIn } from './touch-layout.js';

const NAME_ENTRY = 14;
const LEVEL_CODE = 16;
// The prompts on the 800x600 picture: the name entry's table of places
// ("Highscore" to the fifth place), the code's line ("Code:").
const PROMPTS = {
  [NAME_ENTRY]: { top: 330, bottom: 470, mode: 'text' },
  [LEVEL_CODE]: { top: 320, bottom: 370, mode: 'numeric' },
};

// `integerScale()`: whether the game draws its picture by whole multiples.
export function openDeviceKeyboard(canvas, Module, { integerScale }) {
  const field = document.createElement('input');
  field.id = 'touch-text';
  Object.assign(field, { type: 'text', autocomplete: 'off', spellcheck: false, tabIndex: -1 });
  field.setAttribute('autocorrect', 'off');
  field.setAttribute('autocapitalize', 'characters');
  field.setAttribute('enterkeyhint', 'done');
  field.setAttribute('aria-label', 'Name or code');
  document.body.appendChild(field);

  const gameMode = () => (Module._zandrok_game_mode ? Module._zandrok_game_mode() : -1);
  const type = (text) => Module.ccall('zandrok_type', null, ['string'], [text]);
  let last = '';

  // The prompt under a finger lifted at (x, y), if the game shows one.
  function promptAt(x, y) {
    const prompt = PROMPTS[gameMode()];
    if (!prompt) return null;
    const r = canvas.getBoundingClientRect();
    const picture = pictureIn({ x: r.left, y: r.top, width: r.width, height: r.height }, integerScale());
    const px = ((x - picture.x) * 800) / picture.width;
    const py = ((y - picture.y) * 600) / picture.height;
    return px >= 0 && px < 800 && py >= prompt.top && py < prompt.bottom ? prompt : null;
  }

  // Focused in the finger's own handler: browsers open their keyboard only
  // in answer to a gesture.
  canvas.addEventListener('touchend', (event) => {
    const touch = event.changedTouches[0];
    const prompt = touch && promptAt(touch.clientX, touch.clientY);
    if (!prompt) return;
    field.inputMode = prompt.mode;
    field.value = '';
    last = '';
    field.focus({ preventScroll: true });
    watch();
  });

  // What the field gained since the last input goes to the game. A deletion
  // is Backspace, which empties the whole name or code in the game; the
  // field then holds what came after it, as the game does.
  field.addEventListener('input', (event) => {
    const now = field.value;
    let same = 0;
    while (same < last.length && same < now.length && last[same] === now[same]) same += 1;
    const deleted = same < last.length;
    const text = (deleted ? '\b' : '') + now.slice(same);
    last = now;
    if (deleted && !event.isComposing) {
      field.value = now.slice(same);
      last = field.value;
    }
    if (text && Module.ccall) type(text);
  });

  // The field closes once the game has left the prompt (a name confirmed,
  // Back taken).
  function watch() {
    if (document.activeElement !== field) return;
    if (!PROMPTS[gameMode()]) {
      field.blur();
      return;
    }
    requestAnimationFrame(watch);
  }
  field.addEventListener('blur', () => {
    field.value = '';
    last = '';
  });

  return { field };
}
