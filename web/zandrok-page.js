// The page around the game: checks what the browser can do, loads the game
// with a progress bar, turns the URL query into the game's command line,
// keeps the browser's own shortcuts working, shows "click to play" while
// sound waits for a gesture and says clearly what went wrong when something
// did. For tests and the curious it offers window.zandrok:
//   zandrok.state()     the game's state, the same JSON object as --dump writes
//   zandrok.playerDir   the player's folder in the page's file system
//   zandrok.FS          that file system (Emscripten's FS)
//   zandrok.tick()      the tick the game has reached
//   zandrok.sound()     whether sound has started, effects played and dropped,
//                       the music asked for and playing
//   zandrok.frames      per display frame: the time the game took (ms) and
//                       the tick it reached, the latest 20000
'use strict';
(function () {
  const byId = (id) => document.getElementById(id);
  const canvas = byId('canvas');
  const loading = byId('loading');
  const play = byId('play');
  const notice = byId('notice');
  const message = byId('message');
  const gameLog = []; // the game's latest lines on stderr

  function showMessage(text, detail, action) {
    loading.classList.add('hidden');
    play.classList.add('hidden');
    const box = message.firstElementChild;
    box.textContent = '';
    const p = document.createElement('p');
    p.textContent = text;
    box.appendChild(p);
    if (detail) {
      const pre = document.createElement('pre');
      pre.textContent = detail;
      box.appendChild(pre);
    }
    if (action) {
      const button = document.createElement('button');
      button.textContent = action;
      button.addEventListener('click', () => location.reload());
      box.appendChild(button);
    }
    message.classList.remove('hidden');
  }

  function showNotice(text, seconds) {
    notice.textContent = text;
    notice.classList.remove('hidden');
    setTimeout(() => notice.classList.add('hidden'), seconds * 1000);
  }

  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    showMessage(
      'Zandrok needs WebAssembly, which this browser does not offer (or has switched off). ' +
        'A current Firefox, Chrome, Edge or Safari runs it.',
    );
    return;
  }

  // ---- The command line from the URL query ------------------------------------------
  // ?music-volume=40 is --music-volume 40, ?integer-scale is --integer-scale.
  // ?replay=FILE fetches a recording from beside the page and replays it.
  const args = [];
  const extraFiles = []; // [url, path in the page's file system]
  for (const [key, value] of new URLSearchParams(location.search)) {
    if (!key) continue;
    if (key === 'replay' && value) {
      const path = '/tmp/' + (value.split('/').pop() || 'replay.txt');
      extraFiles.push([value, path]);
      args.push('--replay', path);
      continue;
    }
    args.push('--' + key);
    if (value !== '') args.push(value);
  }

  function hasWebGL() {
    try {
      return !!document.createElement('canvas').getContext('webgl');
    } catch (e) {
      return false;
    }
  }
  const software = args.includes('software');
  if (!software && !hasWebGL()) {
    showNotice('This browser offers no WebGL: Zandrok draws in software, which may be slower.', 8);
  }

  // ---- Keys ----------------------------------------------------------------------------
  // The browser's own shortcuts stay the browser's: anything with Ctrl or Cmd,
  // with Alt (but Alt+Enter, the game's full screen), and F5. They never reach
  // the game, whose keyboard handling would otherwise cancel them. Arrow keys,
  // Space and Backspace are the game's and never scroll or navigate the page.
  window.addEventListener(
    'keydown',
    (event) => {
      const alt = event.altKey && event.key !== 'Alt' && event.key !== 'Enter';
      if (event.ctrlKey || event.metaKey || alt || event.key === 'F5') {
        event.stopImmediatePropagation();
      } else if (['ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'Backspace'].includes(event.key)) {
        event.preventDefault();
      }
    },
    true,
  );
  // A right click on the game is no click of the game's, nor a menu.
  canvas.addEventListener('contextmenu', (event) => event.preventDefault());

  // ---- "Click to play" while sound waits for a gesture ----------------------------------
  // The sound itself starts on the press (web_platform.pre.js); the layer
  // goes once the click is complete, or at once for a key.
  let soundStarted = false;
  function soundStarts() {
    soundStarted = true;
    play.classList.add('hidden');
  }
  window.addEventListener('keydown', soundStarts, { capture: true, once: true });
  window.addEventListener('click', soundStarts, { capture: true, once: true });

  // ---- The game ---------------------------------------------------------------------------
  const frames = [];
  let ready = false; // the runtime is up: the game's functions can be called
  let firstFrame = true;
  let menuShown = false;
  window.zandrok = {
    state: () => (ready ? JSON.parse(Module.ccall('zandrok_state', 'string', [], [])) : null),
    get playerDir() {
      return Module.playerDir;
    },
    get FS() {
      return Module.FS;
    },
    tick: () => (ready ? Module._zandrok_frame_counter() : -1),
    sound: () =>
      ready ? Object.assign(Module.zandrokWeb.soundState(), { effectsPlaying: Module._zandrok_effects_playing() }) : null,
    frames,
    ended: null, // the exit code once the game has ended
  };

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
        loading.classList.add('hidden');
        if (!soundStarted) play.classList.remove('hidden');
      }
      // Tick 10 opens the main menu; its picture is shown after it.
      if (!menuShown && tick > 10) {
        menuShown = true;
        performance.mark('zandrok-menu');
      }
    },
    onGameEnd: (code) => {
      window.zandrok.ended = code;
      if (code === 0) {
        showMessage('Zandrok has ended. Thank you for playing!', '', 'Play again');
      } else {
        showMessage('Zandrok could not go on.', gameLog.join('\n'), 'Reload');
      }
    },
  };
  window.Module = Module;

  window.addEventListener('error', (event) => {
    if (window.zandrok.ended === null) showMessage('Zandrok stopped with an error.', String(event.message), 'Reload');
  });

  // ---- Loading, with a bar -----------------------------------------------------------------
  const fill = loading.querySelector('.fill');
  const detail = loading.querySelector('.detail');
  const totals = {};
  const received = {};
  function progress() {
    const total = Object.values(totals).reduce((a, b) => a + b, 0);
    const got = Object.values(received).reduce((a, b) => a + b, 0);
    if (total > 0) fill.style.width = Math.min(100, (100 * got) / total).toFixed(1) + '%';
    detail.textContent = (got / 1048576).toFixed(1) + (total ? ' of ' + (total / 1048576).toFixed(1) : '') + ' MB';
  }

  // A file's bytes, counted into the bar as they arrive.
  function fetchBytes(url) {
    return new Promise((resolve, reject) => {
      const request = new XMLHttpRequest();
      request.open('GET', url);
      request.responseType = 'arraybuffer';
      request.onprogress = (event) => {
        totals[url] = event.lengthComputable ? event.total : 0;
        received[url] = event.loaded;
        progress();
      };
      request.onload = () => {
        if (request.status !== 200) {
          reject(new Error(url + ': ' + request.status + ' ' + request.statusText));
          return;
        }
        received[url] = totals[url] = request.response.byteLength;
        progress();
        resolve(new Uint8Array(request.response));
      };
      request.onerror = () => reject(new Error(url + ': the connection failed'));
      request.send();
    });
  }

  // All files are fetched at once; the game's script runs once they are all
  // here, taking the WebAssembly and the data from the page. The WebAssembly
  // is compiled as soon as it has arrived, while the rest still loads.
  const compiled = fetchBytes('zandrok.wasm').then((wasm) => WebAssembly.compile(wasm));
  Promise.all([
    fetchBytes('zandrok.js'),
    compiled,
    fetchBytes('zandrok.data'),
    ...extraFiles.map(([url]) => fetchBytes(url)),
  ])
    .then(([js, module, data, ...extras]) => {
      Module.instantiateWasm = (imports, done) => {
        WebAssembly.instantiate(module, imports).then(
          (instance) => done(instance, module),
          (error) => showMessage('Zandrok could not be started.', String(error), 'Reload'),
        );
        return {}; // the exports follow through done()
      };
      Module.getPreloadedPackage = () => data.buffer;
      Module.preRun.push(() => {
        extras.forEach((bytes, i) => Module.FS.writeFile(extraFiles[i][1], bytes));
      });
      const script = document.createElement('script');
      script.text = new TextDecoder().decode(js) + '\n//# sourceURL=zandrok.js';
      document.body.appendChild(script);
    })
    .catch((error) => {
      showMessage(
        'Zandrok could not be loaded: a file is missing or the connection failed.',
        String(error.message || error),
        'Try again',
      );
    });
})();
