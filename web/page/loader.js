// Loads the game with a progress bar: every file is fetched at once, the
// WebAssembly compiled as soon as it has arrived while the rest still loads,
// and the game's script (Emscripten's zandrok.js) run once all are here,
// taking the WebAssembly and the data from the page rather than fetching them
// again. `files` are more files for the page's file system ([url, path]).
import { showMessage } from './messages.js';

export function loadGame(Module, files) {
  const loading = document.getElementById('loading');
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

  const compiled = fetchBytes('zandrok.wasm').then((wasm) => WebAssembly.compile(wasm));
  Promise.all([fetchBytes('zandrok.js'), compiled, fetchBytes('zandrok.data'), ...files.map(([url]) => fetchBytes(url))])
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
        extras.forEach((bytes, i) => Module.FS.writeFile(files[i][1], bytes));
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
}
