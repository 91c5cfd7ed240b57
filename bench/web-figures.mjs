// The browser release's figures, measured by hand on a machine as quiet as
// can be had (the README has the latest): the release served on 127.0.0.1 to
// Debian's chromium, headless, and to Debian's firefox-esr.
//
//   node bench/web-figures.mjs [LOADS] [--quick [--phone]] [--no-firefox]
//                              [--no-timing] [--release DIR]
//                              (after scripts/build-web.sh and
//                               cd tests/web && npm ci)
//
// --quick: only the sizes and the first visits (for comparing builds), with
// --phone the emulated phone's first visits too;
// --release DIR: another release folder than dist/'s (an older build).
//
// Each figure is printed with the load average of the minute before it.
// - the WebAssembly's code and data, and what is transferred before the
//   first main-menu frame (the page's own count: every response that had
//   ended by then, as sent, uncompressed);
// - navigation to the first main-menu frame, the median of LOADS (default 7)
//   first visits (a fresh profile each), then of LOADS second visits served
//   by the service worker's cache;
// - the same on an emulated mid-range phone (the processor 4 times slower,
//   9 Mbit/s down, 40 ms latency), first visit and second;
// - firefox-esr's first visit;
// - the size of the release folder and of its zip;
// - the busy level (bench/busy-level.txt) replayed in the page: ticks per
//   second and the game's main-thread time per display frame (p50, p99, max);
// - the crowded frame of the drawing benchmarks under Node against native
//   (build/zandrok_bench_timing and build-web/zandrok_bench_timing.js).
// A picture of the main menu is left in bench/web-menu.png to look at (PNG
// files are not committed).
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { launchChromium, launchFirefox, serveStatic } from '../tests/web/lib.mjs';

const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), '..');
const args = process.argv.slice(2);
const option = (name) => (args.includes(name) ? args[args.indexOf(name) + 1] : undefined);
const dist = path.join(root, 'dist');
const name = fs.existsSync(dist) && fs.readdirSync(dist).find((n) => /^zandrok-[\d.]+-web$/.test(n));
const release = path.resolve(option('--release') || path.join(dist, name || 'none'));
const quick = args.includes('--quick');
const loads = Number(args.find((a) => /^\d+$/.test(a) && a !== option('--release')) || 7);

const quantile = (values, q) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
};
const load = () => `load average ${os.loadavg()[0].toFixed(2)}`;
const ms = (values) =>
  `median ${quantile(values, 0.5).toFixed(0)} ms (${values.map((t) => t.toFixed(0)).join(', ')}; ${load()})`;

// The sizes of the code and data sections of a WebAssembly module.
function wasmSections(file) {
  const bytes = fs.readFileSync(file);
  const sizes = {};
  let at = 8;
  const leb = () => {
    let value = 0;
    let shift = 0;
    for (;;) {
      const b = bytes[at++];
      value += (b & 0x7f) * 2 ** shift;
      shift += 7;
      if (b < 0x80) return value;
    }
  };
  while (at < bytes.length) {
    const id = bytes[at++];
    const size = leb();
    sizes[id] = (sizes[id] || 0) + size;
    at += size;
  }
  return { total: bytes.length, code: sizes[10] || 0, data: sizes[11] || 0 };
}

// In the page, once the first main-menu frame has been shown: the time from
// navigation and the bytes of every response that had ended by then.
async function menuFigures(page) {
  await page.waitForFunction(() => performance.getEntriesByName('zandrok-menu').length > 0, null, { timeout: 120_000 });
  return page.evaluate(() => {
    const menu = performance.getEntriesByName('zandrok-menu')[0].startTime;
    const nav = performance.getEntriesByType('navigation')[0];
    const resources = performance.getEntriesByType('resource').filter((r) => r.responseEnd <= menu);
    const size = (r) => r.encodedBodySize || r.transferSize;
    return {
      menu,
      bytes: size(nav) + resources.reduce((sum, r) => sum + size(r), 0),
      files: resources.map((r) => r.name.split('/').pop()),
    };
  });
}

// The phone: a processor 4 times slower, 9 Mbit/s down, 40 ms latency.
async function emulatePhone(context, page) {
  const cdp = await context.newCDPSession(page);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', {
    offline: false,
    latency: 40,
    downloadThroughput: (9e6 / 8) * 1,
    uploadThroughput: (4e6 / 8) * 1,
  });
}

// First visits (a fresh context each) and then second visits in the last
// one, once its service worker serves the page.
async function visits(browser, server, { phone = false, screenshot = false } = {}) {
  const first = [];
  let bytes;
  let context;
  let page;
  for (let i = 0; i < loads; ++i) {
    await context?.close();
    context = await browser.newContext({ viewport: { width: 800, height: 600 } });
    page = await context.newPage();
    if (phone) await emulatePhone(context, page);
    await page.goto(server.url);
    const figures = await menuFigures(page);
    first.push(figures.menu);
    bytes ??= figures;
  }
  if (screenshot) {
    await page.waitForFunction(() => window.zandrok.tick() > 150);
    await page.screenshot({ path: path.join(root, 'bench/web-menu.png') });
  }
  if (quick) {
    await context.close();
    return { first, second: [], bytes };
  }
  await page.waitForFunction(() => window.zandrok.offline.state === 'ready', null, { timeout: 300_000, polling: 200 });
  const second = [];
  for (let i = 0; i < loads; ++i) {
    await page.reload();
    second.push((await menuFigures(page)).menu);
  }
  await context.close();
  return { first, second, bytes };
}

// Everything but the quick figures.
async function theRest(browser, server, desk) {
  console.log(`navigation to the main menu, second visit (service worker): ${ms(desk.second)}`);
  const phone = await visits(browser, server, { phone: true });
  console.log(`phone (CPU / 4, 9 Mbit/s, 40 ms), first visit: ${ms(phone.first)}`);
  console.log(`phone (CPU / 4, 9 Mbit/s, 40 ms), second visit: ${ms(phone.second)}`);

  if (!args.includes('--no-firefox')) {
    const firefox = await launchFirefox();
    const times = [];
    for (let i = 0; i < loads; ++i) {
      const context = await firefox.createBrowserContext();
      const page = await context.newPage();
      await page.setViewport({ width: 800, height: 600 });
      await page.goto(server.url);
      await page.waitForFunction(() => performance.getEntriesByName('zandrok-menu').length > 0, { timeout: 120_000 });
      times.push(await page.evaluate(() => performance.getEntriesByName('zandrok-menu')[0].startTime));
      await context.close();
    }
    await firefox.close();
    console.log(`firefox-esr, navigation to the main menu, first visit: ${ms(times)}`);
  }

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
    `p99 ${quantile(frames, 0.99).toFixed(2)} ms, max ${Math.max(...frames).toFixed(2)} ms (${load()})`);
}

const server = await serveStatic(release);
const browser = await launchChromium();
try {
  const wasm = wasmSections(path.join(release, 'zandrok.wasm'));
  console.log(`zandrok.wasm: ${wasm.total} bytes, code ${wasm.code}, data ${wasm.data}`);

  const desk = await visits(browser, server, { screenshot: true });
  console.log(`transferred before the main menu: ${desk.bytes.bytes} bytes (${desk.bytes.files.join(', ')})`);
  console.log(`navigation to the main menu, first visit: ${ms(desk.first)}`);
  if (!quick) await theRest(browser, server, desk);
  if (quick && args.includes('--phone')) {
    const phone = await visits(browser, server, { phone: true });
    console.log(`phone (CPU / 4, 9 Mbit/s, 40 ms), first visit: ${ms(phone.first)}`);
  }
} finally {
  await browser.close();
  await server.close();
}

// ---- The crowded frame, Node against native ---------------------------------------------
if (!quick && !args.includes('--no-timing')) {
  const crowded = (command, commandArgs) =>
    execFileSync(command, [...commandArgs, 'CrowdedFrame', '--seconds', '3'], { cwd: root, encoding: 'utf8' })
      .split('\n')
      .find((line) => line.includes('CrowdedFrame'));
  const native = crowded(path.join(root, 'build/zandrok_bench_timing'), []);
  const node = crowded('node', ['--no-experimental-fetch', path.join(root, 'build-web/zandrok_bench_timing.js')]);
  console.log(`crowded frame, native: ${native.trim()}\ncrowded frame, Node:   ${node.trim()} (${load()})`);
}
