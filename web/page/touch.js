// The on-screen controls for a touch screen: a stick, fire (A) and shield
// (B), Start, Back and Pause, and a gear for their settings, drawn by the
// page beside or over the game's picture (touch-layout.js) and fed to the
// game as a game controller (touch-pad.js). They show after the first touch,
// or at once where the page starts with a coarse pointer; a key press or a
// real controller hides them, and the next touch shows them again.
//
// Each control follows the finger that took it (its pointer id), so steering,
// firing and shielding work at once. A finger that slides off a button lets
// it go; a cancelled touch, a hidden page or a lost focus let everything go.
// A touch on a control never reaches the picture, nor becomes a click.
//
// The first touch also asks for full screen and a landscape lock where the
// browser allows them. For tests, window.zandrok.touchControls() gives each
// control's rectangle and the picture's (CSS pixels), or null while hidden.
import { openDeviceKeyboard } from './device-keyboard.js';
import { MAX_SIZE, MIN_SIZE, pictureIn, touchLayout } from './touch-layout.js';
import { BUTTON, makeTouchPad } from './touch-pad.js';
import { touchSettingsPanel } from './touch-settings.js';

// The controls, in the order they are drawn.
const CONTROLS = [
  { name: 'stick', shape: 'round' },
  { name: 'fire', shape: 'round', button: BUTTON.A, label: 'A', caption: 'fire', buzz: true },
  { name: 'shield', shape: 'round', button: BUTTON.B, label: 'B', caption: 'shield', buzz: true },
  { name: 'back', shape: 'small', button: BUTTON.BACK, label: 'Back' },
  { name: 'pause', shape: 'small', button: BUTTON.Y, label: 'Pause' },
  { name: 'start', shape: 'small', button: BUTTON.START, label: 'Start' },
  { name: 'settings', shape: 'small', label: '\u2699', title: 'Touch controls' },
];

// The stick's eight directions, counter-clockwise from the right, as the
// D-pad's buttons; inside the dead zone (a part of its radius) it gives none.
const DIRECTIONS = [
  [BUTTON.RIGHT],
  [BUTTON.RIGHT, BUTTON.UP],
  [BUTTON.UP],
  [BUTTON.LEFT, BUTTON.UP],
  [BUTTON.LEFT],
  [BUTTON.LEFT, BUTTON.DOWN],
  [BUTTON.DOWN],
  [BUTTON.RIGHT, BUTTON.DOWN],
];
const DEAD_ZONE = 0.25;
// A direction holds until the finger is this far (degrees) past its edge, so
// that a thumb resting on the edge does not flicker between two.
const HOLD_MARGIN = 6;
const BUZZ_MS = 12;

export const DEFAULT_SETTINGS = { size: 100, opacity: 50, leftHanded: false, vibration: true, integerScale: false };

export function startTouch(canvas, Module) {
  const root = document.createElement('div');
  root.id = 'touch';
  root.className = 'hidden';
  canvas.after(root);
  const settings = { ...DEFAULT_SETTINGS };
  let settingsLoaded = false;
  let shown = false;
  let layout = null;
  const owners = new Map(); // pointer id -> the control it holds

  const gameTick = () => (window.zandrok ? window.zandrok.tick() : -1);
  const pad = makeTouchPad({ tick: gameTick, onRealPad: () => hide() });

  const controls = CONTROLS.map((control) => {
    const el = document.createElement('div');
    el.className = `control ${control.shape} ${control.name}`;
    el.setAttribute('role', 'button');
    el.setAttribute('aria-label', control.title || control.caption || control.label || control.name);
    if (control.name === 'stick') {
      const knob = document.createElement('div');
      knob.className = 'knob';
      el.appendChild(knob);
    } else {
      const label = document.createElement('span');
      label.textContent = control.label;
      el.appendChild(label);
      if (control.caption) {
        const caption = document.createElement('small');
        caption.textContent = control.caption;
        el.appendChild(caption);
      }
    }
    root.appendChild(el);
    return { ...control, el, pointer: null, direction: -1 };
  });

  // ---- Fingers ------------------------------------------------------------------
  function setDirection(stick, direction) {
    if (direction === stick.direction) return;
    const now = new Set(direction >= 0 ? DIRECTIONS[direction] : []);
    for (const b of [BUTTON.UP, BUTTON.DOWN, BUTTON.LEFT, BUTTON.RIGHT]) pad.set(b, now.has(b));
    stick.direction = direction;
  }

  // The stick's direction for a finger at (x, y): by angle, in eight parts.
  function steer(stick, x, y) {
    const box = stick.el.getBoundingClientRect();
    const radius = box.width / 2;
    const dx = x - (box.left + radius);
    const dy = y - (box.top + radius);
    const distance = Math.hypot(dx, dy);
    const knob = stick.el.firstChild;
    const reach = Math.min(distance, radius * 0.6);
    const k = distance > 0 ? reach / distance : 0;
    knob.style.transform = `translate(${dx * k}px, ${dy * k}px)`;
    if (distance < DEAD_ZONE * radius) return setDirection(stick, -1);
    const angle = ((Math.atan2(-dy, dx) * 180) / Math.PI + 360) % 360;
    if (stick.direction >= 0) {
      const off = Math.abs(((angle - stick.direction * 45 + 540) % 360) - 180);
      if (off <= 22.5 + HOLD_MARGIN) return undefined;
    }
    return setDirection(stick, Math.round(angle / 45) % 8);
  }

  function take(control, event) {
    if (control.pointer !== null) return; // another finger has it
    control.pointer = event.pointerId;
    owners.set(event.pointerId, control);
    control.el.classList.add('down');
    if (control.name === 'stick') {
      steer(control, event.clientX, event.clientY);
    } else if (control.button !== undefined) {
      pad.set(control.button, true);
      if (control.buzz && settings.vibration && navigator.vibrate) navigator.vibrate(BUZZ_MS);
    } else if (control.name === 'settings') {
      panel.open(settings);
    }
  }

  function letGo(control) {
    if (!control || control.pointer === null) return;
    owners.delete(control.pointer);
    control.pointer = null;
    control.el.classList.remove('down');
    if (control.name === 'stick') {
      setDirection(control, -1);
      control.el.firstChild.style.transform = '';
    } else if (control.button !== undefined) {
      pad.set(control.button, false);
    }
  }

  function letAllGo() {
    controls.forEach(letGo);
    owners.clear();
    pad.releaseAll();
  }

  for (const control of controls) {
    control.el.addEventListener('pointerdown', (event) => {
      event.preventDefault();
      take(control, event);
    });
  }
  window.addEventListener('pointermove', (event) => {
    const control = owners.get(event.pointerId);
    if (!control) return;
    if (control.name === 'stick') {
      steer(control, event.clientX, event.clientY);
      return;
    }
    const box = control.el.getBoundingClientRect();
    const inside =
      event.clientX >= box.left && event.clientX < box.right && event.clientY >= box.top && event.clientY < box.bottom;
    if (!inside) letGo(control); // slid off
  });
  window.addEventListener('pointerup', (event) => letGo(owners.get(event.pointerId)));
  window.addEventListener('pointercancel', letAllGo);
  window.addEventListener('blur', letAllGo);
  window.addEventListener('pagehide', letAllGo);
  document.addEventListener('visibilitychange', () => {
    if (document.hidden) letAllGo();
  });
  // Touches on the controls are theirs alone: no mouse events, clicks,
  // selection or menu follow.
  for (const kind of ['touchstart', 'touchmove', 'touchend', 'contextmenu']) {
    root.addEventListener(kind, (event) => event.preventDefault(), { passive: false });
  }
  document.addEventListener('contextmenu', (event) => {
    if (shown) event.preventDefault();
  });

  // ---- Where everything goes -------------------------------------------------------
  // The safe-area insets, as the browser gives them to CSS.
  const probe = document.createElement('div');
  probe.className = 'safe-area-probe';
  document.body.appendChild(probe);
  function insets() {
    const style = getComputedStyle(probe);
    return {
      top: parseFloat(style.paddingTop) || 0,
      right: parseFloat(style.paddingRight) || 0,
      bottom: parseFloat(style.paddingBottom) || 0,
      left: parseFloat(style.paddingLeft) || 0,
    };
  }

  function place() {
    layout = touchLayout({
      width: window.innerWidth,
      height: window.innerHeight,
      insets: insets(),
      size: settings.size,
      leftHanded: settings.leftHanded,
      integerScale: settings.integerScale,
    });
    for (const control of controls) {
      const r = layout.controls[control.name];
      Object.assign(control.el.style, { left: `${r.x}px`, top: `${r.y}px`, width: `${r.width}px`, height: `${r.height}px` });
    }
    root.style.setProperty('--touch-opacity', String(settings.opacity / 100));
    root.style.setProperty('--touch-scale', String(layout.size / 100));
    const c = layout.canvas;
    Object.assign(canvas.style, { left: `${c.x}px`, top: `${c.y}px`, width: `${c.width}px`, height: `${c.height}px`, right: 'auto', bottom: 'auto' });
    resizeGame();
  }

  // The game sizes its canvas on the window's resize event (SDL's handler
  // reads the canvas's size from its style).
  function resizeGame() {
    window.dispatchEvent(new Event('resize'));
  }

  function show() {
    if (shown) return;
    shown = true;
    root.classList.remove('hidden');
    pad.connect();
    place();
  }

  function hide() {
    if (!shown) return;
    letAllGo();
    panel.close();
    shown = false;
    root.classList.add('hidden');
    for (const side of ['left', 'top', 'width', 'height', 'right', 'bottom']) canvas.style[side] = '';
    resizeGame();
  }

  window.addEventListener('resize', (event) => {
    if (event.isTrusted && shown) place();
  });
  window.addEventListener(
    'pointerdown',
    (event) => {
      if (event.isTrusted && event.pointerType === 'touch') show();
    },
    true,
  );
  window.addEventListener(
    'keydown',
    (event) => {
      if (event.isTrusted && event.target !== keyboard.field) hide();
    },
    true,
  );

  // ---- The first touch: full screen, landscape ---------------------------------------
  // A browser grants both only in answer to a gesture; a finger's is complete
  // when it is lifted. Where either is refused the page plays as it is (the
  // layout has a portrait form).
  let askedForScreen = false;
  window.addEventListener(
    'pointerup',
    (event) => {
      if (askedForScreen || !event.isTrusted || event.pointerType !== 'touch') return;
      askedForScreen = true;
      const page = document.documentElement;
      if (!document.fullscreenEnabled || document.fullscreenElement || !page.requestFullscreen) return;
      page
        .requestFullscreen({ navigationUI: 'hide' })
        .then(() => (screen.orientation && screen.orientation.lock ? screen.orientation.lock('landscape') : null))
        .catch(() => {});
    },
    true,
  );

  // ---- Settings -------------------------------------------------------------------------
  const panel = touchSettingsPanel({
    min: MIN_SIZE,
    max: MAX_SIZE,
    rows: () => (Module.settingsRows ? Module.settingsRows() : []),
    onChange(changed, keep) {
      Object.assign(settings, changed);
      if (shown) place();
      if (keep && Module._zandrok_set_touch_settings) {
        Module._zandrok_set_touch_settings(settings.size, settings.opacity, settings.leftHanded ? 1 : 0, settings.vibration ? 1 : 0);
      }
    },
  });

  // The game's saved settings, once it runs.
  function loadSettings() {
    if (settingsLoaded) return;
    if (Module._zandrok_touch_settings && Module.ccall) {
      const text = Module.ccall('zandrok_touch_settings', 'string', [], []);
      if (text) {
        const [size, opacity, leftHanded, vibration, integerScale] = text.split(' ').map(Number);
        Object.assign(settings, { size, opacity, leftHanded: leftHanded === 1, vibration: vibration === 1, integerScale: integerScale === 1 });
        settingsLoaded = true;
        if (shown) place();
        return;
      }
    }
    setTimeout(loadSettings, 200);
  }
  loadSettings();

  // ---- The device's keyboard on the prompts ------------------------------------------
  const keyboard = openDeviceKeyboard(canvas, Module, { integerScale: () => settings.integerScale });

  // ---- For tests ----------------------------------------------------------------------
  const box = (el) => {
    const r = el.getBoundingClientRect();
    return { x: r.x, y: r.y, width: r.width, height: r.height };
  };
  window.zandrok.touchControls = () => {
    if (!shown) return null;
    const rects = Object.fromEntries(controls.map((c) => [c.name, box(c.el)]));
    rects.picture = pictureIn(box(canvas), settings.integerScale);
    return rects;
  };

  if (window.matchMedia && window.matchMedia('(pointer: coarse)').matches) show();
  return { show, hide, shown: () => shown, integerScale: () => settings.integerScale };
}
