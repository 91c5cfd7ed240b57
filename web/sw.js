// The service worker of Zandrok's browser release. It keeps every file of the
// release in one cache, named by the release's content, and serves the page
// from there first: a second visit starts without waiting for the network,
// and without one at all. The page registers it once its menu shows and its
// data have arrived, so that filling the cache never slows the start. The
// page that registered it is left to the network it started with (nothing
// it has under way is taken over); the worker serves the visits after.
//
// A new release has another sw.js (the content's hashes are in it), which the
// browser finds when the page registers it again. It fills a cache of its own
// beside the old one (copying the files that did not change) and waits; the
// page then offers "A new version is ready: reload", whose click lets it take
// over. Taking over deletes the older caches.
//
// scripts/web-release.mjs writes the two lines below for each release: the
// release's name (a hash of all its files) and every file with its SHA-256.
const RELEASE = 'unbuilt';
const FILES = {};

// The release folder (this file's); the caches of other copies of the game
// on the same site (another folder) are not this worker's to touch.
const SCOPE = self.registration.scope;
const CACHE_PREFIX = 'zandrok ';
const CACHE = `${CACHE_PREFIX}${RELEASE} ${SCOPE}`;
// Where each cache keeps the list of its files and their hashes, so that a
// later release can take over what did not change.
const LIST = new URL('.release-files.json', SCOPE).href;

self.addEventListener('install', (event) => event.waitUntil(fillCache()));

self.addEventListener('activate', (event) => {
  event.waitUntil(ourOlderCaches().then((names) => Promise.all(names.map((name) => caches.delete(name)))));
});

// The page's "reload" click: this waiting release takes over.
self.addEventListener('message', (event) => {
  if (event.data === 'take-over') self.skipWaiting();
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const file = releaseFile(request.url);
  // Anything else (a recording beside the page, another site) goes to the
  // network as if there were no worker.
  if (file === null) return;
  event.respondWith(serve(file, request));
});

// The release's name for a URL (the folder itself is index.html; the query
// is the game's options), or null for one that is not the release's.
function releaseFile(url) {
  if (!url.startsWith(SCOPE)) return null;
  let file = new URL(url).pathname.slice(new URL(SCOPE).pathname.length);
  try {
    file = decodeURIComponent(file);
  } catch {
    return null;
  }
  if (file === '') file = 'index.html';
  return Object.hasOwn(FILES, file) ? file : null;
}

// From the cache; a file that is not there yet (the cache is still filling,
// or the browser dropped it) from the network, and kept once it proves to
// be this release's.
async function serve(file, request) {
  const cache = await caches.open(CACHE);
  const url = new URL(file, SCOPE).href;
  let response = await cache.match(url);
  if (!response) {
    try {
      response = await fetchChecked(file);
    } catch (error) {
      // Not this release's (the site has a newer one): the network's answer as it is.
      return fetch(request);
    }
    await cache.put(url, response.clone());
  }
  return partOf(response, request.headers.get('Range'));
}

// The part of a whole response that a Range header asks for (a media
// element asks for parts of a music file), or the whole when none is asked,
// or all of it ("bytes=0-", a media element's first request: the whole
// answer, with its length, plays in every browser).
async function partOf(response, range) {
  const m = range && /^bytes=(\d*)-(\d*)$/.exec(range.trim());
  if (!m || (m[1] === '' && m[2] === '') || (m[1] === '0' && m[2] === '')) return response;
  const body = await response.arrayBuffer();
  const size = body.byteLength;
  let start;
  let end;
  if (m[1] === '') {
    start = Math.max(0, size - Number(m[2]));
    end = size - 1;
  } else {
    start = Number(m[1]);
    end = m[2] === '' ? size - 1 : Math.min(Number(m[2]), size - 1);
  }
  if (start >= size || start > end) {
    return new Response(null, { status: 416, headers: { 'Content-Range': `bytes */${size}` } });
  }
  return new Response(body.slice(start, end + 1), {
    status: 206,
    headers: {
      'Content-Type': response.headers.get('Content-Type') || 'application/octet-stream',
      'Content-Range': `bytes ${start}-${end}/${size}`,
      'Content-Length': String(end - start + 1),
    },
  });
}

// A file of the release from the network, checked against its hash (a server
// or a proxy in between may hold a file of another release), as a response
// that the cache can keep.
async function fetchChecked(file) {
  const response = await fetch(new URL(file, SCOPE).href, { cache: 'no-cache' });
  if (!response.ok) throw new Error(`${file}: ${response.status} ${response.statusText}`);
  const body = await response.arrayBuffer();
  if ((await sha256(body)) !== FILES[file]) throw new Error(`${file} is not the one of release ${RELEASE}`);
  return new Response(body, {
    headers: {
      'Content-Type': response.headers.get('Content-Type') || 'application/octet-stream',
      'Content-Length': String(body.byteLength),
      'Accept-Ranges': 'bytes',
    },
  });
}

async function sha256(bytes) {
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
  return Array.from(digest, (b) => b.toString(16).padStart(2, '0')).join('');
}

// The names of this folder's caches of other releases.
async function ourOlderCaches() {
  const names = await caches.keys();
  return names.filter((name) => name !== CACHE && name.startsWith(CACHE_PREFIX) && name.endsWith(` ${SCOPE}`));
}

// Puts every file of the release into its cache: from an older release's
// cache where the file is the same, else from the network, a few at a time.
// Files already there (an earlier attempt that stopped) are kept. Any file
// that cannot be had fails the installation; the browser tries again on the
// page's next visit, and meanwhile the page runs as it did.
async function fillCache() {
  const cache = await caches.open(CACHE);
  const have = new Set((await cache.keys()).map((request) => request.url));
  const older = [];
  for (const name of await ourOlderCaches()) {
    const old = await caches.open(name);
    const list = await old.match(LIST);
    if (list) older.push({ cache: old, files: await list.json().catch(() => ({})) });
  }
  const missing = Object.keys(FILES).filter((file) => !have.has(new URL(file, SCOPE).href));
  const next = missing[Symbol.iterator]();
  const worker = async () => {
    for (const file of next) {
      const url = new URL(file, SCOPE).href;
      const same = older.find((old) => old.files[file] === FILES[file]);
      const kept = same && (await same.cache.match(url));
      await cache.put(url, kept || (await fetchChecked(file)));
    }
  };
  await Promise.all([worker(), worker(), worker(), worker()]);
  await cache.put(LIST, new Response(JSON.stringify(FILES), { headers: { 'Content-Type': 'application/json' } }));
}
