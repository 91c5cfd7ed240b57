// The browser release's figures, measured by hand on a quiet machine (the
// README has the latest): the release served on 127.0.0.1 to Debian's
// chromium, headless.
//
//   node bench/web-figures.mjs [LOADS]     (after scripts/build-web.sh and
//                                           cd tests/web && npm ci)
//
// - navigation to the first main-menu frame (the median of LOADS fresh
//   loads, default 5) and the bytes transferred until then;
// - the size of the release folder and of its zip;
// - the busy level (bench/busy-level.txt) replayed in the page: ticks per
//   second and the game's main-thread time per display frame (p50, p99, max).
// A picture of the main menu is left in bench/web-menu.png to look at (PNG
// files are not committed).
import fs from 'node:fs';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { launchChromium, serveStatic } from '../tests/web/lib.mjs';

const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), '..');
const name = fs.readdirSync(path.join(root, 'dist')).find((n) => /^zandrok-[\d.]+-web$/.test(n));
const release = path.join(root, 'dist', name);
const loads = Number(process.argv[2] || 5);

const quantile = (values, q) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
};

const server = await serveStatic(release);
const browser = await launchChromium();
try {
  // ---- To the main menu ----------------------------------------------------------
  const menus = [];
  for (let i = 0; i < loads; ++i) {
    const context = await browser.newContext({ viewport: { width: 800, height: 600 } });
    const page = await context.newPage();
    await page.goto(server.url);
    await page.waitForFunction(() => performance.getEntriesByName('zandrok-menu').length > 0, null, { timeout: 60_000 });
    const figures = await page.evaluate(() => {
      const menu = performance.getEntriesByName('zandrok-menu')[0].startTime;
      const nav = performance.getEntriesByType('navigation')[0];
      const resources = performance.getEntriesByType('resource').filter((r) => r.responseEnd <= menu);
      const bytes = nav.transferSize + resources.reduce((sum, r) => sum + r.transferSize, 0);
      return { menu, bytes, files: resources.map((r) => r.name.split('/').pop()) };
    });
    menus.push(figures);
    if (i === 0) {
      await page.waitForFunction(() => window.zandrok.tick() > 150);
      await page.screenshot({ path: path.join(root, 'bench/web-menu.png') });
    }
    await context.close();
  }
  const times = menus.map((m) => m.menu);
  console.log(`navigation to the main menu: median ${quantile(times, 0.5).toFixed(0)} ms ` +
    `(${times.map((t) => t.toFixed(0)).join(', ')})`);
  console.log(`transferred before the main menu: ${menus[0].bytes} bytes (${menus[0].files.join(', ')})`);

  // ---- Sizes -----------------------------------------------------------------------------
  const folder = Number(execFileSync('du', ['-sb', release], { encoding: 'utf8' }).split('\t')[0]);
  const zip = fs.statSync(release + '.zip').size;
  console.log(`release: ${folder} bytes in the folder, ${zip} bytes zipped`);

  // ---- The busy level, replayed --------------------------------------------------------------
  const busy = fs.readFileSync(path.join(root, 'bench/busy-level.txt'));
  const context = await browser.newContext({ viewport: { width: 800, height: 600 } });
  await context.route('**/busy.txt', (route) => route.fulfill({ body: busy, contentType: 'text/plain' }));
  const page = await context.newPage();
  await page.goto(server.url + '?replay=busy.txt');
  await page.waitForFunction(() => window.zandrok && window.zandrok.tick() >= 200, null, { timeout: 60_000 });
  const from = await page.evaluate(() => [performance.now(), window.zandrok.tick(), window.zandrok.frames.length]);
  await page.waitForFunction(() => window.zandrok.ended !== null || window.zandrok.tick() >= 2500, null, {
    timeout: 120_000,
    polling: 100,
  });
  const to = await page.evaluate(() => [performance.now(), window.zandrok.tick(), window.zandrok.frames.length]);
  const frames = await page.evaluate((start) => window.zandrok.frames.slice(start).map((f) => f[0]), from[2]);
  await context.close();
  const rate = ((to[1] - from[1]) * 1000) / (to[0] - from[0]);
  console.log(`busy level in the page: ${rate.toFixed(2)} ticks/s over ${((to[0] - from[0]) / 1000).toFixed(1)} s, ` +
    `${frames.length} display frames; the game's time per frame: p50 ${quantile(frames, 0.5).toFixed(2)} ms, ` +
    `p99 ${quantile(frames, 0.99).toFixed(2)} ms, max ${Math.max(...frames).toFixed(2)} ms`);
} finally {
  await browser.close();
  await server.close();
}
