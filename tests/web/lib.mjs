// Helpers for the browser tests of the WebAssembly build: a static file server
// on the loopback address, Debian's chromium launched headless through
// playwright-core (and Debian's firefox-esr through puppeteer-core), and a
// watch over a page that gathers everything that went wrong in it (console
// errors, uncaught exceptions, failed requests, a crash).
//
//   import { serveStatic, launchChromium, openPage } from './lib.mjs';
//   const server = await serveStatic('build-web/dist');
//   const browser = await launchChromium();
//   const { page, watch } = await openPage(browser, server.url);
//   ...
//   watch.assertClean();
//   await browser.close();
//   await server.close();
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { chromium } from 'playwright-core';

// Debian's chromium (the install script brings it); no browser of Playwright's own.
export const CHROMIUM = process.env.ZANDROK_CHROMIUM || '/usr/bin/chromium';

// What the server answers for each file ending. WebAssembly must come as
// application/wasm, or the browser refuses to compile it while it streams in.
export const MIME_TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.json': 'application/json; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.png': 'image/png',
  '.ico': 'image/x-icon',
  '.svg': 'image/svg+xml',
  '.ogg': 'audio/ogg',
  '.wav': 'audio/wav',
  '.txt': 'text/plain; charset=utf-8',
  '.webmanifest': 'application/manifest+json',
};

// Serves the files under root on 127.0.0.1 at a free port. Only GET and HEAD;
// a folder answers with its index.html; nothing outside root is ever served.
// Every answer carries Cache-Control: no-store (each test sees the files as
// they are now) and the extra headers given. Requests that found nothing are
// kept in `missing`, so a test can tell that the page asked for a file that
// is not there.
export async function serveStatic(root, { headers = {} } = {}) {
  const base = fs.realpathSync(root);
  const missing = [];
  const server = http.createServer((req, res) => {
    const send = (status, body, type = 'text/plain; charset=utf-8') => {
      res.writeHead(status, { 'Content-Type': type, 'Cache-Control': 'no-store', ...headers });
      res.end(req.method === 'HEAD' ? undefined : body);
    };
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      res.setHeader('Allow', 'GET, HEAD');
      return send(405, 'method not allowed\n');
    }
    let file;
    try {
      const urlPath = decodeURIComponent(new URL(req.url, 'http://127.0.0.1').pathname);
      file = path.resolve(base, '.' + path.posix.normalize('/' + urlPath));
      if (fs.existsSync(file) && fs.statSync(file).isDirectory()) file = path.join(file, 'index.html');
      // Symbolic links could still lead out of root: judge where they end.
      if (fs.existsSync(file)) file = fs.realpathSync(file);
    } catch {
      return send(400, 'bad request\n');
    }
    if (file !== base && !file.startsWith(base + path.sep)) return send(403, 'forbidden\n');
    if (!fs.existsSync(file) || !fs.statSync(file).isFile()) {
      missing.push(req.url);
      return send(404, 'not found\n');
    }
    const type = MIME_TYPES[path.extname(file).toLowerCase()] || 'application/octet-stream';
    res.writeHead(200, {
      'Content-Type': type,
      'Content-Length': fs.statSync(file).size,
      'Cache-Control': 'no-store',
      ...headers,
    });
    if (req.method === 'HEAD') return res.end();
    fs.createReadStream(file).pipe(res);
  });
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', resolve);
  });
  const { port } = server.address();
  return {
    url: `http://127.0.0.1:${port}/`,
    port,
    missing,
    server,
    close: () =>
      new Promise((resolve) => {
        server.closeAllConnections();
        server.close(() => resolve());
      }),
  };
}

// The command line for chromium. Playwright itself adds --headless, a fresh
// temporary --user-data-dir (removed when the browser closes) and
// --no-sandbox (a sandbox needs user namespaces, which a container as root
// does not give). WebGL without a graphics processor comes from SwiftShader
// (ANGLE on SwiftShader's Vulkan), which newer chromium allows for WebGL only
// when asked explicitly; Playwright asks too, this keeps it asked. It works
// with and without --disable-gpu, which is therefore left out. Nothing
// leaves the machine: no background traffic, no component or sync updates,
// and no host name resolves but the loopback address.
export const CHROMIUM_ARGS = [
  '--no-sandbox',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  '--disable-default-apps',
  '--disable-extensions',
  '--enable-unsafe-swiftshader',
  '--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1',
  // The game speaks the browser's language at its first start, and the
  // pictures it is compared with are the German game's (the Linux runner's):
  // the browsers of these tests speak German unless a test gives a context
  // a locale of its own.
  '--lang=de-DE',
  '--accept-lang=de-DE',
];

// Starts Debian's chromium headless. `args` are added to CHROMIUM_ARGS (for
// example '--autoplay-policy=no-user-gesture-required', so that sound starts
// without a click); other options go to playwright's launch().
export async function launchChromium({ args = [], ...options } = {}) {
  return chromium.launch({
    executablePath: CHROMIUM,
    headless: true,
    args: [...CHROMIUM_ARGS, ...args],
    ...options,
  });
}

// Chromium as launchChromium starts it, but as one context with a profile of
// its own in the folder `dir` rather than the incognito ones of
// browser.newContext() (chromium judges whether a page can be installed only
// outside incognito). Returns playwright's BrowserContext; closing it ends
// the browser.
export async function launchChromiumProfile(dir, { args = [], ...options } = {}) {
  return chromium.launchPersistentContext(dir, {
    executablePath: CHROMIUM,
    headless: true,
    args: [...CHROMIUM_ARGS, ...args],
    viewport: { width: 800, height: 600 },
    ...options,
  });
}

// Gathers what goes wrong on a page from the moment it is called: console
// errors, uncaught exceptions, requests that failed (but those its own
// navigation cut short) or answered 400 or more, and a crash of the page's
// process. Every console line is kept in `log`
// (as "type: text") for the message of a failed test.
export function watchPage(page) {
  const errors = [];
  const log = [];
  page.on('console', (msg) => {
    log.push(`${msg.type()}: ${msg.text()}`);
    if (msg.type() === 'error') errors.push(`console error: ${msg.text()}`);
  });
  page.on('pageerror', (err) => errors.push(`uncaught: ${err.stack || err.message || err}`));
  // A request that the page's own navigation away (a reload) cut short is no
  // fault of the page's: the page loads data after its menu shows.
  let navigations = 0;
  const startedAt = new WeakMap();
  page.on('request', (req) => {
    if (req.isNavigationRequest() && req.frame() === page.mainFrame()) navigations += 1;
    startedAt.set(req, navigations);
  });
  page.on('requestfailed', (req) => {
    const why = req.failure()?.errorText ?? 'unknown';
    if (why === 'net::ERR_ABORTED' && startedAt.get(req) < navigations) return;
    errors.push(`request failed: ${req.url()} (${why})`);
  });
  page.on('response', (res) => {
    if (res.status() >= 400) errors.push(`HTTP ${res.status()}: ${res.url()}`);
  });
  page.on('crash', () => errors.push('the page crashed'));
  return {
    errors,
    log,
    assertClean(what = 'the page') {
      if (errors.length > 0) {
        throw new Error(`${what} had errors:\n  ${errors.join('\n  ')}\nconsole:\n  ${log.join('\n  ')}`);
      }
    },
  };
}

// A new context and page (800x600 unless told otherwise), watched from the
// start, at url. Returns { context, page, watch }; closing the context
// closes the page.
export async function openPage(browser, url, { viewport = { width: 800, height: 600 }, ...options } = {}) {
  const context = await browser.newContext({ viewport, ...options });
  const page = await context.newPage();
  const watch = watchPage(page);
  await page.goto(url);
  return { context, page, watch };
}

// Debian's firefox-esr (the install script brings it); no browser of
// Puppeteer's own.
export const FIREFOX = process.env.ZANDROK_FIREFOX || '/usr/bin/firefox-esr';

// Starts Debian's firefox-esr headless through puppeteer-core, over WebDriver
// BiDi, with a fresh temporary profile (removed on close). In it, a page that
// asks to keep its storage is granted it without a prompt (headless, nobody
// could answer one), and the browser makes no connections of its own.
// Options go to puppeteer's launch().
export async function launchFirefox(options = {}) {
  const { default: puppeteer } = await import('puppeteer-core');
  return puppeteer.launch({
    browser: 'firefox',
    protocol: 'webDriverBiDi',
    executablePath: FIREFOX,
    headless: true,
    extraPrefsFirefox: {
      'dom.storageManager.prompt.testing': true,
      'dom.storageManager.prompt.testing.allow': true,
      'network.captive-portal-service.enabled': false,
      'network.connectivity-service.enabled': false,
      'network.dns.disablePrefetch': true,
      'network.prefetch-next': false,
      // German, as chromium's --lang above.
      'intl.accept_languages': 'de-DE',
      'intl.locale.requested': 'de-DE',
    },
    ...options,
  });
}

// Debian's chromium as launchChromium starts it, but driven by puppeteer-core
// (over the DevTools protocol). For the service worker's update: under
// playwright, which attaches itself to every service worker, chromium mostly
// never asks the server for a new sw.js once a worker serves the page (its
// registration.update() stays pending); under puppeteer it asks within
// seconds, as it does for a player.
export async function launchChromiumByPuppeteer({ args = [], ...options } = {}) {
  const { default: puppeteer } = await import('puppeteer-core');
  return puppeteer.launch({
    browser: 'chrome',
    executablePath: CHROMIUM,
    headless: true,
    args: [...CHROMIUM_ARGS, ...args],
    ...options,
  });
}
