// The page around the game, in the order it starts: check what the browser
// can do, read the command line from the URL, keep the browser's own keys,
// put up "click to play" for the sound, then load and run the game, asking
// to keep the player's files once one is saved and, once the menu shows,
// keeping the release for offline play. Each concern is a module of its own
// beside this one:
//   messages.js      what the page says when something went wrong or ended
//   command-line.js  the game's options from the URL query
//   keys.js          which keys are the browser's and which the game's
//   sound-start.js   the "click to play" layer
//   game.js          Emscripten's Module and window.zandrok
//   loader.js        fetching, compiling and starting the game, with a bar
//   touch.js         the controls on a touch screen (with touch-layout.js,
//                    touch-pad.js, touch-settings.js, device-keyboard.js)
//   keep-storage.js  asking the browser to keep the player's files
//   offline.js       the service worker (offline play) and the update notice
//   online.js        the world table: the question, the rank's notice, the
//                    gear panels' rows
//   page-settings.js the gear and its panel with a mouse and keyboard
//   marks.js         waiting for the page's milestones
// The player's folder and the sound themselves live in the game's own script
// (src/platform/web_*.pre.js), since they work on its file system and mixer.
import { commandLine, dropReplay } from './command-line.js';
import { makeGame } from './game.js';
import { keepStorage } from './keep-storage.js';
import { keepBrowserKeys, leaveOnEscape } from './keys.js';
import { loadGame } from './loader.js';
import { keepOffline } from './offline.js';
import { showMessage, showNotice } from './messages.js';
import { offeredServer, startOnline } from './online.js';
import { startPageSettings } from './page-settings.js';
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
  const { args, files, replay, refused } = commandLine(
    location.search,
    location.href,
    navigator.languages || [],
  );
  if (refused !== null) {
    showNotice('Zandrok: a recording is watched only from this site or its scores server.', 12);
  }
  // The page's scores server goes to the game before its options (main_web.cpp
  // asks the player about it once); a recording watched sends nothing.
  const server = replay ? null : offeredServer(location.href, new URLSearchParams(location.search).get('scores'));
  if (server) args.unshift('--page-scores-server', server);
  const webgl = args.includes('software') ? null : hasWebGL();
  if (webgl === false) {
    showNotice('This browser offers no WebGL: Zandrok draws in software, which may be slower.', 8);
  }
  keepBrowserKeys(canvas);
  if (replay) leaveOnEscape();
  const sound = playLayer();
  const Module = makeGame(canvas, args, {
    onFirstFrame: () => sound.gameShows(),
    onStorageNotice: (text) => showNotice(`Zandrok: ${text}.`, 12),
    watching: replay !== null,
  });
  // The game asks the same (platform/gpu_probe.cpp); a WebGL context made
  // only to ask is not cheap where WebGL draws in software.
  if (webgl !== null) Module.webglOffered = webgl;
  keepStorage(Module);
  startOnline(Module);
  const touch = startTouch(canvas, Module);
  // A recording watched is no session of the player's.
  if (!replay) startPageSettings(canvas, Module, { touchShown: touch.shown, integerScale: touch.integerScale });
  // A recording that cannot be fetched costs only itself: the game starts
  // at its menu with a line saying why.
  const replayFailed = (error) => {
    dropReplay(args);
    showNotice(`Zandrok: the recording could not be fetched (${error.message || error}).`, 12);
  };
  loadGame(Module, files, replay && { file: replay, failed: replayFailed });
  keepOffline();
}

start();
