// The browser release in a second engine: Debian's firefox-esr, headless,
// driven over WebDriver BiDi by puppeteer-core (no browser of its own is
// downloaded). The page reaches the main menu and takes keys; a recorded
// road replays to the same end as on Linux; the player's files survive a
// reload; and a second visit without the server runs from the service
// worker's cache. (Headless Firefox finds no audio device here, so its sound
// never starts; chromium's tests cover the sound.)
//
// Needs dist/zandrok-VERSION-web (scripts/build-web.sh) and build/zandrok.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { launchFirefox } from './lib.mjs';
import { open as openIn, pressUntil, untilState } from './puppeteer.mjs';
import { busyRoad, comparableDump, linuxEnd, release } from './game.mjs';

let browser;
let work;
before(async () => {
  assert.ok(release, 'no dist/zandrok-VERSION-web: run scripts/build-web.sh');
  work = fs.mkdtempSync(path.join(os.tmpdir(), 'zandrok-web-firefox-'));
  browser = await launchFirefox();
});
after(async () => {
  await browser?.close();
  fs.rmSync(work, { recursive: true, force: true });
});

// Firefox reports a media request that it cuts short itself (it asks for a
// music file from the start, then for its end to learn the length) as an
// error when a service worker answers it; the music loads all the same.
const CUT_SHORT_BY_FIREFOX = /^Failed to load ‘’\. A ServiceWorker intercepted the request/;
const open = (t, folder, query = '') => openIn(t, browser, folder, query, { ignore: CUT_SHORT_BY_FIREFOX });

describe('in Firefox', () => {
  test('the page reaches the main menu and takes Enter and Escape', async (t) => {
    const { page, watching } = await open(t, release);
    await untilState(page, (s) => s.GameMode === 4 && s.MenuKeyDelay === 0);
    const s = await pressUntil(page, 'Enter', (s) => s.GameMode === 1);
    assert.equal(s.CurrentLevel, 1);
    await pressUntil(page, 'Escape', (s) => s.GameMode === 4);
    watching.assertClean();
  });

  test('a recorded road replays to the same end as on Linux', async (t) => {
    const road = busyRoad(1500);
    const expected = linuxEnd(work, road);
    assert.equal(expected.FrameCounter, 1500);
    const copy = path.join(work, 'replay');
    fs.cpSync(release, copy, { recursive: true });
    fs.writeFileSync(path.join(copy, 'road.txt'), road);

    const { page, watching } = await open(t, copy, '?replay=road.txt&dump=/tmp/end.json');
    await page.waitForFunction(() => window.zandrok && window.zandrok.ended !== null, { timeout: 120_000, polling: 200 });
    assert.equal(await page.evaluate(() => window.zandrok.ended), 0);
    const firefox = await page.evaluate(() => new TextDecoder().decode(window.zandrok.FS.readFile('/tmp/end.json')));
    assert.deepEqual(comparableDump(firefox), expected);
    watching.assertClean();
  });

  test("the player's files survive a reload", async (t) => {
    const { page, watching } = await open(t, release);
    await untilState(page, (s) => s.GameMode === 4);
    await page.evaluate(() => {
      const table = new Uint8Array(144);
      new DataView(table.buffer).setInt32(24, 4321, true);
      table.set([3, 0x46, 0x46, 0x58], 28); // "FFX"
      const file = window.zandrok.playerDir + 'groar.dat';
      window.zandrok.FS.writeFile(file, table);
      Module.zandrokWeb.storage.save(file);
    });
    await page.waitForFunction(() => Module.zandrokWeb.storage.settled());
    // The browser was asked to keep the storage (this profile says yes).
    await page.waitForFunction(() => window.zandrok.storageKept === true);
    await page.reload();
    const s = await untilState(page, (s) => s.GameMode === 4);
    assert.equal(s.HighscoreNames[0], 'FFX');
    assert.equal(s.HighscoreScores[0], 4321);
    watching.assertClean();
  });

  test('a second visit without the server reaches the menu', async (t) => {
    const { server, page, watching } = await open(t, release);
    await untilState(page, (s) => s.GameMode === 4);
    await page.waitForFunction(() => window.zandrok.offline.state === 'ready', { timeout: 60_000, polling: 200 });
    await page.reload();
    await untilState(page, (s) => s.GameMode === 4);
    assert.ok(await page.evaluate(() => window.zandrok.offline.controlled));
    // (The page has all it loads before the next reload cuts nothing short.)
    await page.waitForFunction(() => performance.getEntriesByName('zandrok-loaded').length > 0);
    // The server sends nothing the browser's own cache may keep, so with it
    // gone only the worker's cache can serve the page.
    await server.close();
    await page.reload();
    const s = await untilState(page, (s) => s.GameMode === 4);
    await pressUntil(page, 'Enter', (s) => s.GameMode === 1);
    assert.equal(s.GameMode, 4);
    watching.assertClean();
  });
});
