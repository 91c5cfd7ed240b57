// Helpers for the browser tests driven by puppeteer-core (Debian's firefox-esr
// over WebDriver BiDi, and chromium where playwright cannot serve: see
// launchChromiumByPuppeteer in lib.mjs): a watch over a page, the release
// served and opened in a context of its own, and waiting for the game's state.
// Puppeteer's waitForFunction takes its options before the function's
// arguments, so game.mjs's helpers (playwright's order) do not fit here.
import { serveStatic } from './lib.mjs';

// What goes wrong on a page: console errors, uncaught exceptions, failed
// requests and answers of 400 or more. `assertClean()` throws with them and
// every console line. `ignore` matches uncaught errors that are no fault of
// the page's.
export function watch(page, { ignore = null } = {}) {
  const errors = [];
  const log = [];
  page.on('console', (msg) => {
    log.push(`${msg.type()}: ${msg.text()}`);
    if (msg.type() === 'error') errors.push(`console error: ${msg.text()}`);
  });
  page.on('pageerror', (error) => {
    if (!ignore || !ignore.test(error.message)) errors.push(`uncaught: ${error.message || error}`);
  });
  page.on('requestfailed', (request) => errors.push(`request failed: ${request.url()}`));
  page.on('response', (response) => {
    if (response.status() >= 400) errors.push(`HTTP ${response.status()}: ${response.url()}`);
  });
  return {
    log,
    assertClean() {
      if (errors.length) throw new Error(`errors:\n  ${errors.join('\n  ')}\nconsole:\n  ${log.join('\n  ')}`);
    },
  };
}

// `folder` served on 127.0.0.1 and open at `query` in a page of its own (a
// fresh browsing context with its own storage) of `browser`, watched from the
// start. The server and the context end with test t (also when it fails; a
// test may stop the server earlier).
export async function open(t, browser, folder, query = '', watchOptions = {}) {
  const server = await serveStatic(folder);
  t.after(() => server.close());
  const context = await browser.createBrowserContext();
  t.after(() => context.close());
  const page = await context.newPage();
  await page.setViewport({ width: 800, height: 600 });
  const watching = watch(page, watchOptions);
  await page.goto(server.url + query);
  return { server, page, watching };
}

// Waits until the game's state satisfies predicate (a function of it that
// runs in the page) and returns that state.
export async function untilState(page, predicate, timeout = 30_000) {
  try {
    await page.waitForFunction(
      (source) => window.zandrok && window.zandrok.tick() > 10 && (0, eval)(source)(window.zandrok.state()),
      { timeout, polling: 50 },
      predicate.toString(),
    );
  } catch (error) {
    const s = await page.evaluate(() => window.zandrok && window.zandrok.state()).catch(() => null);
    error.message += `\nwaiting for ${predicate}; the game: ${JSON.stringify(s && { GameMode: s.GameMode, FrameCounter: s.FrameCounter })}`;
    throw error;
  }
  return page.evaluate(() => window.zandrok.state());
}

// A key held until the game has seen it, then released.
export async function pressUntil(page, key, predicate) {
  await page.keyboard.down(key);
  try {
    return await untilState(page, predicate);
  } finally {
    await page.keyboard.up(key);
  }
}
