// The page around the game, in the order it starts: check what the browser
// can do, read the command line from the URL, keep the browser's own keys,
// put up "click to play" for the sound, then load and run the game. Each
// concern is a module of its own beside this one:
//   messages.js      what the page says when something went wrong or ended
//   command-line.js  the game's options from the URL query
//   keys.js          which keys are the browser's and which the game's
//   sound-start.js   the "click to play" layer
//   game.js          Emscripten's Module and window.zandrok
//   loader.js        fetching, compiling and starting the game, with a bar
//   touch.js         the controls on a touch screen (with touch-layout.js,
//                    touch-pad.js, touch-settings.js, device-keyboard.js)
// The player's folder and the sound themselves live in the game's own script
// (src/platform/web_*.pre.js), since they work on its file system and mixer.
import { commandLine } from './command-line.js';
import { makeGame } from './game.js';
import { keepBrowserKeys } from './keys.js';
import { loadGame } from './loader.js';
import { showMessage, showNotice } from './messages.js';
import { playLayer } from './sound-start.js';
import { startTouch } from './touch.js';

function hasWebGL() {
  try {
    return !!document.createElement('canvas').getContext('webgl');
  } catch (e) {
    return false;
  }
}

function start() {
  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    showMessage(
      'Zandrok needs WebAssembly, which this browser does not offer (or has switched off). ' +
        'A current Firefox, Chrome, Edge or Safari runs it.',
    );
    return;
  }
  const canvas = document.getElementById('canvas');
  const { args, files } = commandLine(location.search);
  if (!args.includes('software') && !hasWebGL()) {
    showNotice('This browser offers no WebGL: Zandrok draws in software, which may be slower.', 8);
  }
  keepBrowserKeys(canvas);
  const sound = playLayer();
  const Module = makeGame(canvas, args, {
    onFirstFrame: () => sound.gameShows(),
    onStorageNotice: (text) => showNotice(`Zandrok: ${text}.`, 12),
  });
  startTouch(canvas, Module);
  loadGame(Module, files);
}

start();
