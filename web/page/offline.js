// The release kept for playing offline, and word of a new one. The service
// worker (sw.js beside the page) is registered once the game's menu shows and
// the page has loaded all it loads, so that filling its cache never slows the
// start nor the data of play; from the next visit on it serves the page. The
// browser then looks for a new release on every visit. When a new one has
// filled its cache and waits, the page offers "A new version is ready:
// reload": a click lets it take over, and the page reloads with it.
//
// window.zandrok.offline tells tests and the curious how it stands:
//   state       'waiting for the menu', 'registered', 'ready' (the release is
//               cached: the next visit runs from the cache), 'unsupported'
//               or 'failed: WHY'
//   controlled  whether the worker serves this page
//   update      whether a new release waits
import { marked } from './marks.js';

export function keepOffline() {
  const workers = navigator.serviceWorker;
  const status = {
    state: 'waiting for the menu',
    get controlled() {
      return !!(workers && workers.controller);
    },
    update: false,
  };
  window.zandrok.offline = status;
  if (!workers) {
    status.state = 'unsupported';
    return;
  }
  Promise.all([marked('zandrok-menu'), marked('zandrok-loaded')])
    .then(() => workers.getRegistration())
    .then((known) => {
      // A worker that serves the page already is asked to look for a new
      // release (registering it again would look for nothing new); without
      // a network the look fails, and the cached release plays on.
      if (known && known.active) {
        known.update().catch(() => {});
        return known;
      }
      return workers.register('sw.js');
    })
    .then((registration) => {
      status.state = 'registered';
      offerNewRelease(registration, status);
      return workers.ready;
    })
    .then(() => {
      status.state = 'ready';
    })
    .catch((error) => {
      // The game plays on, only not offline (a private window, a blocked site).
      status.state = 'failed: ' + (error && error.message ? error.message : String(error));
      console.warn('zandrok: the game cannot be kept for offline play (' + status.state.slice(8) + ')');
    });
}

// A worker that has filled its cache while another one serves the page is a
// new release: the player is told. (The browser may have found it already
// while the page loaded.)
function offerNewRelease(registration, status) {
  const offer = (worker) => {
    if (!navigator.serviceWorker.controller) return;
    status.update = true;
    offerReload(worker);
  };
  const watch = (worker) => {
    if (worker.state === 'installed') return offer(worker);
    worker.addEventListener('statechange', () => {
      if (worker.state === 'installed') offer(worker);
    });
  };
  if (registration.waiting) offer(registration.waiting);
  if (registration.installing) watch(registration.installing);
  registration.addEventListener('updatefound', () => {
    if (registration.installing) watch(registration.installing);
  });
}

// The notice at the bottom that stays until clicked: the waiting worker takes
// over, and once it controls the page, the page reloads.
function offerReload(worker) {
  const button = document.getElementById('update');
  if (!button.classList.contains('hidden')) return;
  button.textContent = 'A new version is ready: reload';
  button.classList.remove('hidden');
  button.addEventListener('click', () => {
    button.disabled = true;
    navigator.serviceWorker.addEventListener('controllerchange', () => location.reload());
    worker.postMessage('take-over');
  });
}
