// Loads the game in two parts, so that its menu shows after the least
// download. Before the menu: the game's WebAssembly (compiled while it
// streams in), the sheets of the menus (zandrok-menu.data) and the game's
// script (zandrok.js, run last), with a progress bar; index.html asks for all
// three from its first lines. Once the menu shows: the sheets of play and
// the sound effects (zandrok-play.data), written into the game's file
// system; the game installs them while its menu runs, and a press that
// could leave the menus waits for them, the bar showing again meanwhile.
// `files` are more files for the game's file system ([url, path]), there
// before it starts; a failed fetch of `optional.file`, one of them, is handed
// to `optional.failed` and the game starts without that file.
//
// A pack (scripts/web-pack.mjs): a 4-byte little-endian length, a JSON list
// of [name, size] of that length, then the files' bytes in order; each name
// is a path under /data.
import { marked } from './marks.js';
import { showMessage } from './messages.js';

const MENU_DATA = 'zandrok-menu.data';
const PLAY_DATA = 'zandrok-play.data';
const PLAY_TRIES = 4;

// The loading layer: show(shown), and counters for its bar. A counter's
// count(url, received, total) takes bytes as they arrive and draws them when
// `drawn()` says so; draw() draws what it has.
function loadingLayer() {
  const loading = document.getElementById('loading');
  const fill = loading.querySelector('.fill');
  const detail = loading.querySelector('.detail');
  return {
    show(shown) {
      loading.classList.toggle('hidden', !shown);
    },
    counter(drawn) {
      const totals = {};
      const received = {};
      let pending = false;
      const draw = () => {
        pending = false;
        const all = Object.values(totals).reduce((a, b) => a + b, 0);
        const have = Object.values(received).reduce((a, b) => a + b, 0);
        fill.style.width = all > 0 ? Math.min(100, (100 * have) / all).toFixed(1) + '%' : '0';
        detail.textContent = (have / 1048576).toFixed(1) + (all ? ' of ' + (all / 1048576).toFixed(1) : '') + ' MB';
      };
      return {
        // Bytes arrive in many small pieces: the bar is drawn once a display
        // frame at most (each drawing costs the page a layout).
        count(url, got, total) {
          received[url] = got;
          totals[url] = Math.max(total, got);
          if (drawn() && !pending) {
            pending = true;
            requestAnimationFrame(draw);
          }
        },
        draw,
      };
    },
  };
}

// A file's bytes, counted as they arrive. Names the file in any failure.
// (XMLHttpRequest, whose progress the browser reports by itself: reading a
// fetch's body piece by piece in the page's script waits on the game's
// frames once it runs.)
function fetchBytes(url, count) {
  return new Promise((resolve, reject) => {
    const request = new XMLHttpRequest();
    request.open('GET', url);
    request.responseType = 'arraybuffer';
    request.onprogress = (event) => count(url, event.loaded, event.lengthComputable ? event.total : 0);
    request.onload = () => {
      if (request.status !== 200) {
        reject(new Error(`${url}: ${request.status} ${request.statusText}`));
        return;
      }
      count(url, request.response.byteLength, request.response.byteLength);
      resolve(new Uint8Array(request.response));
    };
    request.onerror = () => reject(new Error(url + ': the connection failed'));
    request.send();
  });
}

// A fetched file's bytes, counted as they arrive.
async function readCounted(response, url, count) {
  if (!response.ok) throw new Error(`${url}: ${response.status} ${response.statusText}`);
  const total = Number(response.headers.get('Content-Length')) || 0;
  count(url, 0, total);
  const parts = [];
  let got = 0;
  try {
    const reader = response.body.getReader();
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      parts.push(value);
      got += value.length;
      count(url, got, total);
    }
  } catch {
    throw new Error(url + ': the connection failed');
  }
  const bytes = new Uint8Array(got);
  let at = 0;
  for (const part of parts) {
    bytes.set(part, at);
    at += part.length;
  }
  return bytes;
}

// The WebAssembly module, compiled while it streams in where the server
// says what it is (application/wasm), else once it is all there.
async function compileWasm(url, count) {
  let response;
  try {
    response = await fetch(url);
  } catch {
    throw new Error(url + ': the connection failed');
  }
  const bytes = readCounted(response.clone(), url, count);
  bytes.catch(() => {}); // waited for below where it matters
  if (response.ok && WebAssembly.compileStreaming) {
    try {
      return await WebAssembly.compileStreaming(response);
    } catch (error) {
      if (!(error instanceof TypeError)) throw error; // a damaged module
    }
  }
  return WebAssembly.compile(await bytes);
}

// The files of a pack as [path, bytes].
function unpack(url, pack) {
  const view = new DataView(pack.buffer, pack.byteOffset, pack.byteLength);
  try {
    const length = view.getUint32(0, true);
    const index = JSON.parse(new TextDecoder().decode(pack.subarray(4, 4 + length)));
    let at = 4 + length;
    const files = index.map(([name, size]) => {
      const file = ['/data/' + name, pack.subarray(at, at + size)];
      at += size;
      return file;
    });
    if (at !== pack.length) throw new Error();
    return files;
  } catch {
    throw new Error(url + ': the file is damaged');
  }
}

function writeFiles(FS, files) {
  for (const [path, bytes] of files) {
    FS.mkdirTree(path.substring(0, path.lastIndexOf('/')));
    FS.writeFile(path, bytes);
  }
}

export function loadGame(Module, files, optional = null) {
  const layer = loadingLayer();
  const failed = (error) =>
    showMessage(
      'Zandrok could not be loaded: a file is missing or the connection failed.',
      String(error.message || error),
      'Try again',
    );


  const before = layer.counter(() => true).count;
  const wasm = compileWasm('zandrok.wasm', before);
  const menu = fetchBytes(MENU_DATA, before);
  const extras = Promise.all(
    files.map((file) => {
      const bytes = fetchBytes(file[0], before);
      if (file !== optional?.file) return bytes;
      return bytes.catch((error) => {
        optional.failed(error);
        return null;
      });
    }),
  );
  Promise.all([wasm, menu, extras])
    .then(([module, menuPack, extraFiles]) => {
      Module.instantiateWasm = (imports, done) => {
        WebAssembly.instantiate(module, imports).then(
          (instance) => done(instance, module),
          (error) => showMessage('Zandrok could not be started.', String(error), 'Reload'),
        );
        return {}; // the exports follow through done()
      };
      const menuFiles = unpack(MENU_DATA, menuPack);
      Module.preRun.push(() => {
        writeFiles(Module.FS, menuFiles);
        extraFiles.forEach((bytes, i) => bytes && Module.FS.writeFile(files[i][1], bytes));
      });
      const script = document.createElement('script');
      script.src = 'zandrok.js';
      script.onerror = () => failed(new Error('zandrok.js: the file is missing or the connection failed'));
      document.body.appendChild(script);
      loadPlay();
    })
    .catch(failed);

  // The part after the menu, tried again a few times before the page gives
  // up. Its bar shows only while the game waits for it.
  function loadPlay() {
    let held = false;
    let arrived = false;
    const after = layer.counter(() => held && !arrived);
    Module.onHeldForData = (holding) => {
      held = holding;
      layer.show(held && !arrived);
      if (held && !arrived) after.draw();
    };
    const attempt = (tries) =>
      fetchBytes(PLAY_DATA, after.count).catch((error) => {
        if (tries <= 1) throw error;
        const pause = 1000 * (PLAY_TRIES - tries + 1);
        return new Promise((resolve) => setTimeout(resolve, pause)).then(() => attempt(tries - 1));
      });
    marked('zandrok-menu')
      .then(() => attempt(PLAY_TRIES))
      .then((pack) => {
        writeFiles(Module.FS, unpack(PLAY_DATA, pack));
        performance.mark('zandrok-loaded');
        arrived = true;
        if (held) layer.show(false);
        Module._zandrok_sheets_arrived();
      })
      .catch(failed);
  }
}
