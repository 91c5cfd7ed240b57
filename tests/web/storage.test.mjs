// The player's files in the browser's storage, in Debian's chromium, headless:
// two tabs of the game never undo each other's saves; a full storage costs
// one line and the game plays on, storing the file with its next save; the
// save the game makes at its start survives a tab closed right after it; a
// private window is said to forget the files.
//
// Needs dist/zandrok-VERSION-web (scripts/build-web.sh).
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import {
  enterName,
  playToNameEntry,
  release,
  startSound,
  storageSettled,
  storeLowTable,
  untilState,
} from './game-page.mjs';
import { launchChromium, serveStatic, watchPage } from './lib.mjs';


let server;
let browser;
before(async () => {
  assert.ok(release, 'no dist/zandrok-VERSION-web: run scripts/build-web.sh');
  server = await serveStatic(release);
  browser = await launchChromium();
});
after(async () => {
  await browser?.close();
  await server?.close();
});

// A tab of the game in `context` (a browser profile: its tabs share the
// storage), watched, on its main menu.
async function openTab(context, query = '', { init } = {}) {
  const page = await context.newPage();
  if (init) await page.addInitScript(init);
  const watch = watchPage(page);
  await page.goto(server.url + query);
  await untilState(page, (s) => s.GameMode === 4);
  return { page, watch };
}

// A file of the player's folder as the page's file system holds it now.
const fileText = (page, name) =>
  page.evaluate((name) => {
    const path = window.zandrok.playerDir + name;
    return window.zandrok.FS.analyzePath(path).exists ? new TextDecoder().decode(window.zandrok.FS.readFile(path)) : null;
  }, name);

// F11, which the page takes as full screen and the game saves as a setting,
// in the tab in front; returns once that save has reached the storage (or
// failed to).
const stores = (page) => page.evaluate(() => Module.zandrokWeb.storage.stores);
async function pressF11(page) {
  await page.bringToFront();
  await page.keyboard.down('F11');
  await page.waitForTimeout(100);
  await page.keyboard.up('F11');
}
async function toggleFullscreen(page) {
  const before = await stores(page);
  await pressF11(page);
  await page.waitForFunction((before) => Module.zandrokWeb.storage.stores > before, before);
  await storageSettled(page);
}

const storageLines = (watch) => watch.log.filter((line) => line.includes('zandrok:'));

describe('the storage', () => {
  test('two tabs: a highscore entered in one and settings saved in the other are all kept', async () => {
    const context = await browser.newContext({ viewport: { width: 800, height: 600 } });
    // A hears nothing of B's saves (as where the news comes too late): each
    // of its saves must find B's in the storage and save over it.
    const a = await openTab(context, '', {
      init: () => {
        delete window.BroadcastChannel;
      },
    });
    await storeLowTable(a.page);
    // B opens after A and saves its volume at its start.
    const b = await openTab(context, '?music-volume=37');
    await storageSettled(b.page);
    assert.match(await fileText(b.page, 'settings.toml'), /music_volume = 37/);
    // A, opened before that save, saves a setting of its own.
    await toggleFullscreen(a.page);
    // B enters a name; then A, whose folder held the older table, saves again.
    await b.page.bringToFront();
    await startSound(b.page);
    await playToNameEntry(b.page);
    await enterName(b.page, 'Tab B');
    await storageSettled(b.page);
    await toggleFullscreen(a.page);
    // A fresh tab finds all of it.
    const c = await openTab(context);
    const s = await untilState(c.page, (s) => s.HighscoreNames.includes('TAB B'), 10_000);
    assert.equal(s.HighscoreNames[0], 'TAB B');
    assert.match(await fileText(c.page, 'settings.toml'), /music_volume = 37/);
    for (const tab of [a, b, c]) {
      tab.watch.assertClean();
      assert.deepEqual(storageLines(tab.watch), []);
    }
    await context.close();
  });

  test('a full storage costs one line, the game plays on, and the next save stores the file', async () => {
    const context = await browser.newContext({ viewport: { width: 800, height: 600 } });
    // The site's quota down to nothing before the page loads: the browser
    // refuses the file the game saves at its start (its volume from the URL).
    const page = await context.newPage();
    const watch = watchPage(page);
    const cdp = await context.newCDPSession(page);
    const origin = new URL(server.url).origin;
    await cdp.send('Storage.overrideQuotaForOrigin', { origin, quotaSize: 1 });
    await page.goto(`${server.url}?music-volume=44`);
    await page.waitForFunction(() => document.querySelector('#notice').textContent.includes('no room'));
    const lines = storageLines(watch);
    assert.equal(lines.length, 1, lines.join('\n'));
    assert.match(lines[0], /no room left.*next save tries again/);
    const tick = await page.evaluate(() => window.zandrok.tick());
    await untilState(page, `(s) => s.GameMode === 4 && s.FrameCounter > ${tick + 50}`);
    // Room again: the next save stores the file as it is then.
    await cdp.send('Storage.overrideQuotaForOrigin', { origin });
    await toggleFullscreen(page);
    assert.equal(storageLines(watch).length, 1);
    const again = await openTab(context);
    const settings = await fileText(again.page, 'settings.toml');
    assert.match(settings, /music_volume = 44/);
    assert.equal(settings, await fileText(page, 'settings.toml'));
    watch.assertClean();
    again.watch.assertClean();
    await context.close();
  });

  test("the start's save survives the tab closed right after it", async () => {
    const context = await browser.newContext({ viewport: { width: 800, height: 600 } });
    let kept = 0;
    for (let round = 1; round <= 3; ++round) {
      const page = await context.newPage();
      await page.goto(`${server.url}?music-volume=${30 + round}`);
      await page.waitForFunction(
        (volume) => {
          const FS = window.zandrok && window.zandrok.FS;
          const path = FS && window.zandrok.playerDir + 'settings.toml';
          return path && FS.analyzePath(path).exists && new TextDecoder().decode(FS.readFile(path)).includes(`music_volume = ${volume}`);
        },
        30 + round,
        { polling: 'raf' },
      );
      await page.close();
      const check = await openTab(context);
      if ((await fileText(check.page, 'settings.toml')).includes(`music_volume = ${30 + round}`)) kept += 1;
      await check.page.close();
    }
    assert.equal(kept, 3, `only ${kept} of 3 saves survived`);
    await context.close();
  });

  test('a private window, where the browser lets that be seen, is said to forget the files', async () => {
    const context = await browser.newContext({ viewport: { width: 800, height: 600 } });
    // As Firefox and Safari answer a private window.
    const { page, watch } = await openTab(context, '', {
      init: () => {
        navigator.storage.getDirectory = () => Promise.reject(new DOMException('private', 'SecurityError'));
      },
    });
    await page.waitForFunction(() => document.querySelector('#notice').textContent.includes('private window'));
    const lines = storageLines(watch);
    assert.equal(lines.length, 1, lines.join('\n'));
    assert.match(lines[0], /private window: the browser forgets highscores and settings/);
    watch.assertClean();
    await context.close();
  });
});
