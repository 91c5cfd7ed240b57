// The game on the page: Emscripten's Module (the canvas, the command line,
// where the game's lines go, and the callbacks the game makes per display
// frame and at its end), and window.zandrok, what the page offers tests and
// the curious:
//   zandrok.state()     the game's state, the same JSON object as --dump writes
//   zandrok.playerDir   the player's folder in the page's file system
//   zandrok.FS          that file system (Emscripten's FS)
//   zandrok.tick()      the tick the game has reached
//   zandrok.sheetsIn()  whether the sheets of play (loaded after the menu) are installed
//   zandrok.sound()     whether sound has started, effects played and dropped,
//                       the music asked for and playing
//   zandrok.frames      per display frame: the time the game took (ms) and
//                       the tick it reached, the latest 20000
//   zandrok.ended       the game's exit code once it has ended, else null
//   zandrok.touchControls()  the touch controls' rectangles (touch.js)
import { showMessage } from './messages.js';

// `args`: the command line; `onFirstFrame`: called with the game's first
// picture; `onStorageNotice`: called with a line about the player's files in
// the browser's storage (no room left, a private window); `watching`: the
// game replays a recording.
export function makeGame(canvas, args, { onFirstFrame, onStorageNotice, watching = false }) {
  const gameLog = []; // the game's latest lines on stderr
  const frames = [];
  let ready = false; // the runtime is up: the game's functions can be called
  let firstFrame = true;
  let menuShown = false;

  const Module = {
    canvas,
    arguments: args,
    // Files beside the page (the game's script runs from the page's text).
    locateFile: (file) => file,
    print: (text) => console.log(text),
    printErr: (text) => {
      console.warn(text);
      gameLog.push(text);
      if (gameLog.length > 12) gameLog.shift();
    },
    preRun: [],
    onRuntimeInitialized: () => {
      ready = true;
    },
    onAbort: (what) => showMessage('Zandrok stopped with an error.', String(what || ''), 'Reload'),
    onFrame: (ms, tick) => {
      if (frames.length >= 20000) frames.shift();
      frames.push([ms, tick]);
      if (firstFrame) {
        firstFrame = false;
        document.getElementById('loading').classList.add('hidden');
        onFirstFrame();
      }
      // Tick 10 opens the main menu; its picture is shown after it.
      if (!menuShown && tick > 10) {
        menuShown = true;
        performance.mark('zandrok-menu');
      }
    },
    onStorageNotice,
    onGameEnd: (code) => {
      window.zandrok.ended = code;
      if (code === 0 && watching) {
        showMessage('The recording has been played to its end.', '', 'Watch again');
      } else if (code === 0) {
        showMessage('Zandrok has ended. Thank you for playing!', '', 'Play again');
      } else {
        showMessage('Zandrok could not go on.', gameLog.join('\n'), 'Reload');
      }
    },
  };
  // Emscripten's script takes its settings from the global Module.
  window.Module = Module;

  window.zandrok = {
    state: () => (ready ? JSON.parse(Module.ccall('zandrok_state', 'string', [], [])) : null),
    get playerDir() {
      return Module.playerDir;
    },
    get FS() {
      return Module.FS;
    },
    tick: () => (ready ? Module._zandrok_frame_counter() : -1),
    sheetsIn: () => ready && Module._zandrok_sheets_in() === 1,
    sound: () =>
      ready ? Object.assign(Module.zandrokWeb.sound.state(), { effectsPlaying: Module._zandrok_effects_playing() }) : null,
    frames,
    ended: null,
  };

  window.addEventListener('error', (event) => {
    if (window.zandrok.ended === null) showMessage('Zandrok stopped with an error.', String(event.message), 'Reload');
  });
  return Module;
}
