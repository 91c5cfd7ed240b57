// The browser release as an app, in Debian's chromium: the zip as game sites
// take it (index.html at its root) and the page inside another site's frame;
// the manifest and icons that make it installable; the service worker that
// keeps it for offline play and offers a new release; the menu that comes
// before the data of play, and a game that waits for them.
//
// Needs dist/zandrok-VERSION-web and its zip (scripts/build-web.sh) and
// build/zandrok (the Linux runner draws the reference picture).
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { launchChromium, launchChromiumByPuppeteer, launchChromiumProfile, serveStatic, watchPage } from './lib.mjs';
import * as byPuppeteer from './puppeteer.mjs';
import { decodePng } from './png.mjs';
import {
  assertMenuLikeLinux,
  busyRoad,
  comparableDump,
  kModeMainMenu,
  kModePlay,
  linuxEnd,
  pressUntil,
  release,
  root,
  state,
  storeHighscore,
  untilState,
  untilTick,
} from './game.mjs';

let browser;
let chromiumByPuppeteer;
let work;
before(async () => {
  assert.ok(release, 'no dist/zandrok-VERSION-web: run scripts/build-web.sh');
  work = fs.mkdtempSync(path.join(os.tmpdir(), 'zandrok-web-app-'));
  browser = await launchChromium();
});
after(async () => {
  await browser?.close();
  await chromiumByPuppeteer?.close();
  fs.rmSync(work, { recursive: true, force: true });
});

// A copy of the release in a folder of its own under `work`.
function copyRelease(name) {
  const copy = path.join(work, name);
  fs.cpSync(release, copy, { recursive: true });
  return copy;
}

const visible = (page, selector) => page.locator(selector).isVisible();
const openByPuppeteer = (t, browser, folder) => byPuppeteer.open(t, browser, folder);

// A folder served on 127.0.0.1 for test t, stopped when t ends (also when it
// fails; a test may stop it earlier, as a network going away).
async function serveFor(t, folder) {
  const server = await serveStatic(folder);
  t.after(() => server.close());
  return server;
}

// The release folder (or a copy) served for test t and open at `query` in a
// fresh context, watched from the start; `routes` answer requests first.
// Both end with t.
async function visit(t, folder, query = '', { routes = {} } = {}) {
  const server = await serveFor(t, folder);
  const context = await browser.newContext({ viewport: { width: 800, height: 600 } });
  t.after(() => context.close());
  for (const [pattern, answer] of Object.entries(routes)) await context.route(pattern, answer);
  const page = await context.newPage();
  const watch = watchPage(page);
  await page.goto(server.url + query);
  return { server, context, page, watch };
}

describe('the zip for game sites', () => {
  test('holds index.html at its root, relative paths only and few files', () => {
    const entries = execFileSync('unzip', ['-Z1', release + '.zip'], { encoding: 'utf8' }).split('\n').filter(Boolean);
    assert.ok(entries.includes('index.html'), entries.slice(0, 10).join(' '));
    assert.ok(entries.length <= 1000, `${entries.length} entries`);
    assert.ok(!entries.some((e) => e.startsWith('/') || e.split('/').includes('..')), 'a path leaves the zip');
    // Every address the page and its manifest name is relative to the page.
    const html = fs.readFileSync(path.join(release, 'index.html'), 'utf8');
    const manifest = fs.readFileSync(path.join(release, 'zandrok.webmanifest'), 'utf8');
    for (const [, url] of [...html.matchAll(/(?:src|href)="([^"]*)"/g), ...manifest.matchAll(/"(?:src|start_url|scope)": "([^"]*)"/g)]) {
      assert.ok(!/^(\/|[a-z]+:)/i.test(url), `${url} is not relative`);
      assert.ok(fs.existsSync(path.join(release, url)), `${url} is not in the release`);
    }
  });

  test("plays inside another site's frame: keys after a click, sound, full screen, and the list after a reload", async (t) => {
    const unzipped = path.join(work, 'unzipped');
    execFileSync('unzip', ['-q', release + '.zip', '-d', unzipped]);
    const game = await serveFor(t, unzipped);
    const parent = path.join(work, 'parent');
    fs.mkdirSync(parent);
    fs.writeFileSync(
      path.join(parent, 'index.html'),
      `<!doctype html><meta charset="utf-8"><link rel="icon" href="data:,"><title>A game site</title>
       <body style="margin:0"><iframe src="${game.url}" width="800" height="600" allow="fullscreen; autoplay"
       style="border:0;display:block"></iframe></body>`,
    );
    const site = await serveFor(t, parent);
    assert.notEqual(site.port, game.port);
    const context = await browser.newContext({ viewport: { width: 800, height: 600 } });
    t.after(() => context.close());
    const page = await context.newPage();
    const watch = watchPage(page);
    await page.goto(site.url);
    const gameFrame = async () => (await page.waitForSelector('iframe')).contentFrame();
    let frame = await gameFrame();
    await untilState(frame, (s) => s.GameMode === 4 && s.MenuKeyDelay === 0);

    // The click into the frame starts the sound and gives it the keys.
    await page.mouse.click(400, 300);
    await frame.waitForFunction(() => window.zandrok.sound().gesture);
    let s = await pressUntil(frame, page.keyboard, 'ArrowDown', (s) => s.MenuCursor === 2);
    assert.equal(s.GameMode, kModeMainMenu);
    // F11 switches as the key is let go (a page may go full screen only
    // while it handles an input event).
    await page.keyboard.down('F11');
    await page.waitForTimeout(100);
    await page.keyboard.up('F11');
    await frame.waitForFunction(() => document.fullscreenElement !== null);

    // A table saved in the frame is there after the site's page reloads, and
    // the frame has asked to keep its storage.
    await storeHighscore(frame, 'FRAMED');
    await frame.waitForFunction(() => ![null, 'asking'].includes(window.zandrok.storageKept));
    await page.reload();
    frame = await gameFrame();
    s = await untilState(frame, (s) => s.GameMode === 4);
    assert.equal(s.HighscoreNames[0], 'FRAMED');
    watch.assertClean('the site with the game in a frame');
  });
});

describe('installable and offline', () => {
  test('the manifest and its icons make the game installable', async (t) => {
    const server = await serveFor(t, release);
    // Chromium judges installability only outside incognito.
    const context = await launchChromiumProfile(path.join(work, 'profile'));
    t.after(() => context.close());
    const page = context.pages()[0] ?? (await context.newPage());
    const watch = watchPage(page);
    await page.goto(server.url);
    await untilState(page, (s) => s.GameMode === 4);
    await page.waitForFunction(() => window.zandrok.offline.state === 'ready', null, { timeout: 60_000 });
    const cdp = await context.newCDPSession(page);
    const manifest = await cdp.send('Page.getAppManifest');
    assert.deepEqual(manifest.errors, []);
    const data = JSON.parse(manifest.data);
    assert.equal(data.display, 'fullscreen');
    assert.equal(data.orientation, 'landscape');
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, []);

    // The icons are what they say: their sizes, the maskable one filled to
    // its corners, the others round on transparency.
    for (const icon of data.icons) {
      const picture = decodePng(path.join(release, icon.src));
      assert.equal(`${picture.width}x${picture.height}`, icon.sizes, icon.src);
      const cornerAlpha = picture.rgba[3];
      assert.equal(cornerAlpha, icon.purpose === 'maskable' ? 255 : 0, `${icon.src}: the corner's alpha`);
      const middle = (picture.width * (picture.height / 2) + picture.width / 2) * 4;
      assert.equal(picture.rgba[middle + 3], 255, `${icon.src}: the middle is not drawn`);
    }
    watch.assertClean();
  });

  test('a second visit without the server reaches the menu, and a game starts with music', async (t) => {
    const { server, context, page, watch } = await visit(t, release);
    await untilState(page, (s) => s.GameMode === 4);
    // The worker fills its cache in the background after the menu, and
    // serves the visits after.
    await page.waitForFunction(() => window.zandrok.offline.state === 'ready', null, { timeout: 60_000 });
    assert.ok(!(await page.evaluate(() => window.zandrok.offline.controlled)));
    await page.reload();
    await untilState(page, (s) => s.GameMode === 4);
    assert.ok(await page.evaluate(() => window.zandrok.offline.controlled));
    const cached = await page.evaluate(async () => {
      const names = await caches.keys();
      return names.length === 1 ? (await (await caches.open(names[0])).keys()).map((r) => r.url) : names;
    });
    for (const file of ['index.html', 'zandrok.wasm', 'zandrok-play.data', 'musik/wallsof.ogg']) {
      assert.ok(cached.includes(server.url + file), `${file} is not cached`);
    }

    // The server gone and the browser's own cache emptied: only the page's
    // cache can serve it.
    await server.close();
    const cdp = await context.newCDPSession(page);
    await cdp.send('Network.clearBrowserCache');
    await page.reload();
    await untilState(page, (s) => s.GameMode === 4);
    await page.click('#play');
    await page.waitForFunction(() => window.zandrok.sound().gesture);
    await page.waitForFunction(() => window.zandrok.sound().musicPlaying === 'wallsof', null, { timeout: 10_000 });
    const s = await pressUntil(page, page.keyboard, 'Enter', (s) => s.GameMode === 1);
    assert.equal(s.GameMode, kModePlay);
    await page.waitForFunction(() => window.zandrok.sound().musicPlaying && window.zandrok.sound().musicPlaying !== 'wallsof', null, {
      timeout: 10_000,
    });
    watch.assertClean();
  });

  test('a new release shows the update notice, and the reload runs it', async (t) => {
    // Driven by puppeteer: see launchChromiumByPuppeteer.
    chromiumByPuppeteer ??= await launchChromiumByPuppeteer();
    const chromium = chromiumByPuppeteer;
    const copy = copyRelease('updated');
    const { page, watching } = await openByPuppeteer(t, chromium, copy);
    await byPuppeteer.untilState(page, (s) => s.GameMode === 4);
    await page.waitForFunction(() => window.zandrok.offline.state === 'ready', { timeout: 60_000 });

    // The release rebuilt with other content: a changed page, a new worker.
    const index = path.join(copy, 'index.html');
    fs.writeFileSync(index, fs.readFileSync(index, 'utf8').replace('<title>', '<meta name="zandrok-test" content="new">\n<title>'));
    execFileSync('node', [path.join(root, 'scripts/web-release.mjs'), copy]);
    const marker = () => page.evaluate(() => document.querySelector('meta[name="zandrok-test"]')?.content ?? null);

    // The next visit still runs the old release from the cache, and offers the new one.
    await page.reload();
    await byPuppeteer.untilState(page, (s) => s.GameMode === 4);
    assert.equal(await marker(), null);
    const notice = await page.waitForSelector('#update:not(.hidden)', { visible: true, timeout: 60_000 });
    assert.equal(await notice.evaluate((button) => button.textContent), 'A new version is ready: reload');
    // The click lets the new release take over, and the page reloads with it.
    await notice.click();
    await page.waitForFunction(() => document.querySelector('meta[name="zandrok-test"]'), { timeout: 30_000 });
    await byPuppeteer.untilState(page, (s) => s.GameMode === 4);
    assert.equal(await marker(), 'new');
    assert.ok(await page.evaluate(() => document.getElementById('update').classList.contains('hidden')));
    assert.equal((await page.evaluate(() => caches.keys())).length, 1, 'the old release is still cached');
    watching.assertClean();
  });
});

describe('the menu before the data of play', () => {
  test('the menu shows without them; a press waits for them, then plays', async (t) => {
    let letThrough;
    const held = new Promise((resolve) => (letThrough = resolve));
    const { page, watch } = await visit(t, release, '', {
      routes: {
        '**/zandrok-play.data': async (route) => {
          await held;
          await route.continue();
        },
      },
    });
    await untilState(page, (s) => s.GameMode === 4 && s.MenuKeyDelay === 0);
    // The click that starts the sound is the page's, not the game's: the
    // menu runs on.
    await page.click('#play');
    const clicked = await page.evaluate(() => window.zandrok.tick());
    await untilTick(page, Math.max(60, clicked + 20));
    assertMenuLikeLinux(await page.screenshot(), work, 'without the data of play');
    assert.ok(!(await page.evaluate(() => window.zandrok.sheetsIn())));

    // Enter on "Spiel starten": the game holds its ticks and shows the bar.
    await page.keyboard.down('Enter');
    await page.waitForSelector('#loading:not(.hidden)');
    const tick = await page.evaluate(() => window.zandrok.tick());
    await page.waitForTimeout(500);
    await page.keyboard.up('Enter');
    assert.equal(await page.evaluate(() => window.zandrok.tick()), tick, 'the game ran on');
    assert.equal((await state(page)).GameMode, kModeMainMenu);

    // The data come: the press is handled, the game starts with every sheet.
    letThrough();
    const s = await untilState(page, (s) => s.GameMode === 1);
    assert.equal(s.GameMode, kModePlay);
    assert.ok(await page.evaluate(() => window.zandrok.sheetsIn()));
    assert.ok(!(await visible(page, '#loading')));
    watch.assertClean();
  });
});

describe('a recorded road', () => {
  test('replays in the page to the same end as on Linux', async (t) => {
    const road = busyRoad(1500);
    const expected = linuxEnd(work, road);
    const { page, watch } = await visit(t, release, '?replay=road.txt&dump=/tmp/end.json', {
      routes: { '**/road.txt': (route) => route.fulfill({ body: road, contentType: 'text/plain' }) },
    });
    await page.waitForFunction(() => window.zandrok && window.zandrok.ended !== null, null, { timeout: 120_000, polling: 200 });
    assert.equal(await page.evaluate(() => window.zandrok.ended), 0);
    const dump = await page.evaluate(() => new TextDecoder().decode(window.zandrok.FS.readFile('/tmp/end.json')));
    assert.deepEqual(comparableDump(dump), expected);
    watch.assertClean();
  });
});

// Only the three files that catch exceptions are compiled for them
// (cmake/emscripten.cmake): each still catches what it must.
describe('what the game catches', () => {
  test('a bad option and a bad recording end with their reason; a damaged settings file costs one line', async (t) => {
    const { server, page, watch } = await visit(t, release, 'README.txt', {
      routes: { '**/bad.txt': (route) => route.fulfill({ body: '99999999999999999999 down X\n', contentType: 'text/plain' }) },
    });
    for (const [query, reason] of [
      ['?music-volume=loud', /music-volume/],
      ['?replay=bad.txt', /bad\.txt.*99999999999999999999/s],
    ]) {
      await page.goto(server.url + query);
      await page.waitForFunction(() => window.zandrok && window.zandrok.ended !== null, null, { timeout: 60_000 });
      assert.ok((await page.evaluate(() => window.zandrok.ended)) > 0, query);
      assert.match(await page.textContent('#message'), reason, query);
    }

    const linesBefore = watch.log.length;
    await page.goto(server.url);
    await untilState(page, (s) => s.GameMode === 4);
    await page.evaluate(() => {
      const file = window.zandrok.playerDir + 'settings.toml';
      window.zandrok.FS.writeFile(file, 'music_volume = [\n');
      Module.zandrokWeb.storage.save(file);
    });
    await page.waitForFunction(() => Module.zandrokWeb.storage.settled());
    await page.reload();
    await untilState(page, (s) => s.GameMode === 4);
    const lines = watch.log.slice(linesBefore).filter((line) => line.includes('zandrok: settings'));
    assert.equal(lines.length, 1, watch.log.join('\n'));
  });
});
