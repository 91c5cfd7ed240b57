// The touch controls as a game controller. The page adds one gamepad of the
// standard mapping to what the browser's Gamepad API reports, and the game
// reads it as it reads any controller: SDL's browser joystick driver, SDL's
// game controller, the game's own controller code. So touch gives the same
// keys as a controller (the stick's eight directions as the D-pad, A fire, B
// shield, Start, Back, Y the pause), the same name and code picking, and a
// recording replays alike. Real controllers keep working beside it; using
// one is told to `onRealPad`.
//
// SDL looks at a gamepad once per display frame. A press let go before it
// looked would be lost, so a press is reported until the game has run a
// tick since it (as a key tapped between two ticks counts for the next one).

// Buttons of the standard mapping.
export const BUTTON = { A: 0, B: 1, Y: 3, BACK: 8, START: 9, UP: 12, DOWN: 13, LEFT: 14, RIGHT: 15 };
const BUTTON_COUNT = 17;
// Its place in the browser's list: past the four places a browser gives its own.
export const PAD_INDEX = 8;
export const PAD_ID = 'Zandrok touch controls (STANDARD GAMEPAD)';

// `tick()`: the tick the game has reached (-1 before it runs).
export function makeTouchPad({ tick, onRealPad }) {
  const held = new Array(BUTTON_COUNT).fill(false);
  const pressedAt = new Array(BUTTON_COUNT).fill(null); // the tick of a press not yet seen
  let connected = false;
  let timestamp = 1;
  let reported = '';
  const realSeen = new Map(); // a real pad's index -> its last timestamp

  const pressed = (b) => {
    if (pressedAt[b] !== null && tick() > pressedAt[b]) pressedAt[b] = null;
    return held[b] || pressedAt[b] !== null;
  };

  // The gamepad as the browser would report it now.
  function snapshot() {
    const buttons = held.map((_, b) => {
      const down = pressed(b);
      return { pressed: down, touched: down, value: down ? 1 : 0 };
    });
    const state = buttons.map((b) => (b.pressed ? 1 : 0)).join('');
    if (state !== reported) {
      reported = state;
      timestamp += 1;
    }
    return { id: PAD_ID, index: PAD_INDEX, connected: true, mapping: 'standard', timestamp, axes: [0, 0, 0, 0], buttons };
  }

  // A real pad whose button is pressed, or whose stick is leant, anew.
  function watchReal(pads) {
    for (const pad of pads) {
      if (!pad || pad.id === PAD_ID || realSeen.get(pad.index) === pad.timestamp) continue;
      realSeen.set(pad.index, pad.timestamp);
      const used = pad.buttons.some((b) => b.pressed) || pad.axes.some((a) => Math.abs(a) > 0.5);
      if (used && onRealPad) onRealPad();
    }
  }

  const browserPads = navigator.getGamepads ? navigator.getGamepads.bind(navigator) : () => [];
  navigator.getGamepads = () => {
    const pads = Array.from(browserPads() || []);
    watchReal(pads);
    if (!connected) return pads;
    while (pads.length <= PAD_INDEX) pads.push(null);
    pads[PAD_INDEX] = snapshot();
    return pads;
  };
  window.addEventListener('gamepadconnected', (event) => {
    if (event.isTrusted && onRealPad) onRealPad();
  });

  return {
    // Plugs the pad in (once): the game sees it arrive.
    connect() {
      if (connected) return;
      connected = true;
      const event = new Event('gamepadconnected');
      event.gamepad = snapshot();
      window.dispatchEvent(event);
    },
    set(button, down) {
      if (down && !held[button]) pressedAt[button] = tick();
      held[button] = down;
    },
    // Everything let go at once, presses not yet seen included: nothing
    // stays held when the page is left.
    releaseAll() {
      held.fill(false);
      pressedAt.fill(null);
    },
    held: (button) => held[button],
  };
}
