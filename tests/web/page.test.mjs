// The release in Debian's chromium, headless, served on 127.0.0.1: the page
// loads without an error and draws the main menu as the Linux build does
// (through WebGL and through the software renderer); keys, typed text,
// clicks and a controller reach the game; F11 and Alt+Enter use the
// browser's full screen; the game speaks the browser's language unless its
// settings name one; the player's files and the URL's settings survive a
// reload; the game keeps its 100 ticks a second; sound
// waits for the first gesture without piling up; the browser's shortcuts,
// downloads and the page's messages behave.
//
// Needs dist/zandrok-VERSION-web (scripts/build-web.sh) and build/zandrok
// (the Linux runner draws the reference picture).
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import {
  enterName,
  kModeMainMenu,
  kModePlay,
  menuTo,
  playToNameEntry,
  pressUntil,
  release,
  root,
  startSound,
  state,
  storageSettled,
  storeLowTable,
  untilState,
  untilTick,
} from './game-page.mjs';
import { launchChromium, serveStatic, watchPage } from './lib.mjs';
import { assertMenuLikeLinux as assertMenuLikeLinuxIn } from './game.mjs';
import { decodePng } from './png.mjs';


let server;
let browser;
let work;
before(async () => {
  assert.ok(release, 'no dist/zandrok-VERSION-web: run scripts/build-web.sh');
  work = fs.mkdtempSync(path.join(os.tmpdir(), 'zandrok-web-page-'));
  server = await serveStatic(release);
  browser = await launchChromium();
});
after(async () => {
  await browser?.close();
  await server?.close();
  fs.rmSync(work, { recursive: true, force: true });
});

// A fresh browser profile (its own storage) with the game's page open.
// `init` runs in the page before its own scripts; `routes` answer requests.
async function openGame(query = '', { init, routes = {}, waitTick = 15, locale } = {}) {
  const context = await browser.newContext({ viewport: { width: 800, height: 600 }, locale });
  if (init) await context.addInitScript(init);
  for (const [pattern, answer] of Object.entries(routes)) await context.route(pattern, answer);
  const page = await context.newPage();
  const watch = watchPage(page);
  await page.goto(server.url + query);
  if (waitTick) await untilTick(page, waitTick);
  return { context, page, watch };
}

// The menu's text area against the Linux runner's picture (game.mjs); the
// page's picture is kept in `work` to look at.
async function assertMenuLikeLinux(page, what) {
  const shot = path.join(work, `menu-${what}.png`);
  await page.screenshot({ path: shot });
  assertMenuLikeLinuxIn(shot, work, what);
}

describe('the page', () => {
  test('loads without an error and draws the main menu as the Linux build does', async () => {
    const { context, page, watch } = await openGame();
    const s = await untilState(page, (s) => s.GameMode === 4);
    assert.equal(s.GameMode, kModeMainMenu);
    assert.equal(await page.evaluate(() => window.zandrok.playerDir), '/home/web_user/.local/share/zandrok/');
    assert.ok(await page.isVisible('#play'), 'no "click to play" while sound waits');
    await startSound(page);
    assert.ok(await page.isHidden('#play'));
    await untilTick(page, 60);
    await assertMenuLikeLinux(page, 'webgl');
    watch.assertClean();
    await context.close();
  });

  test("the game speaks the browser's language unless the settings name one", async () => {
    const inMenu = (s) => s.GameMode === 4;
    const first = await openGame('', { locale: 'sv-SE' });
    assert.equal((await untilState(first.page, inMenu)).TextLanguage, 'sv');
    first.watch.assertClean();
    await first.context.close();
    // ?language= is saved in the page's settings and wins at the next visit.
    const { context, page, watch } = await openGame('?language=pt', { locale: 'sv-SE' });
    assert.equal((await untilState(page, inMenu)).TextLanguage, 'pt');
    await storageSettled(page);
    await page.goto(server.url);
    assert.equal((await untilState(page, inMenu)).TextLanguage, 'pt');
    watch.assertClean();
    await context.close();
  });

  test('the software renderer draws the same menu', async () => {
    const { context, page, watch } = await openGame('?renderer=software');
    await startSound(page);
    await untilTick(page, 60);
    // A canvas that WebGL draws into has no 2-D context to give.
    assert.ok(await page.evaluate(() => !!document.getElementById('canvas').getContext('2d')));
    await assertMenuLikeLinux(page, 'software');
    watch.assertClean();
    await context.close();
  });

  test('keys choose menu entries, a game starts, Escape returns; only a left click counts', async () => {
    const { context, page, watch } = await openGame();
    await startSound(page);
    await menuTo(page, 2);
    await menuTo(page, 1);
    let s = await pressUntil(page, 'Enter', (s) => s.GameMode === 1);
    assert.equal(s.CurrentLevel, 1);
    await pressUntil(page, 'Escape', (s) => s.GameMode === 4);

    // The menu takes a click as choosing the highlighted entry: a right
    // click must leave it be, a left click start the game.
    await menuTo(page, 1);
    const tick = await page.evaluate(() => window.zandrok.tick());
    await page.mouse.click(400, 450, { button: 'right' });
    await untilTick(page, tick + 30);
    assert.equal((await state(page)).GameMode, kModeMainMenu, 'a right click counted');
    await page.mouse.click(400, 450);
    s = await untilState(page, (s) => s.GameMode === 1);
    assert.equal(s.GameMode, kModePlay);
    watch.assertClean();
    await context.close();
  });

  test('typed text reaches the game, and a name entered is in the list after a reload', async () => {
    const { context, page, watch } = await openGame();
    await storeLowTable(page);
    await page.reload();
    await untilTick(page, 15);
    await startSound(page);
    await playToNameEntry(page);
    await enterName(page, 'Web Tester');

    // Reloaded at once: the table was written back to the browser's storage.
    await page.reload();
    const s = await untilState(page, (s) => s.GameMode === 4);
    assert.ok(s.HighscoreNames.includes('WEB TESTER'), JSON.stringify(s.HighscoreNames));
    watch.assertClean();
    await context.close();
  });

  test('a setting given in the URL is still set after a reload without it', async () => {
    const { context, page, watch } = await openGame('?music-volume=40&integer-scale');
    await untilState(page, (s) => s.GameMode === 4);
    const settings = () => page.evaluate(() => new TextDecoder().decode(window.zandrok.FS.readFile(window.zandrok.playerDir + 'settings.toml')));
    assert.match(await settings(), /music_volume\s*=\s*40/);
    await storageSettled(page);
    await page.goto(server.url);
    await untilState(page, (s) => s.GameMode === 4);
    assert.equal((await page.evaluate(() => window.zandrok.sound())).musicVolume, 0.4);
    const text = await settings();
    assert.match(text, /music_volume\s*=\s*40/);
    assert.match(text, /integer_scale\s*=\s*true/);
    watch.assertClean();
    await context.close();
  });

  test('the game advances 100 ticks a second', async () => {
    const { context, page, watch } = await openGame('', { waitTick: 100 });
    const first = await page.evaluate(() => [performance.now(), window.zandrok.tick()]);
    await page.waitForTimeout(10_000);
    const last = await page.evaluate(() => [performance.now(), window.zandrok.tick()]);
    const rate = ((last[1] - first[1]) * 1000) / (last[0] - first[0]);
    assert.ok(Math.abs(rate - 100) <= 1, `${rate.toFixed(2)} ticks a second`);
    watch.assertClean();
    await context.close();
  });

  test('sound waits for the first gesture, and nothing asked for meanwhile piles up', async () => {
    const busy = fs.readFileSync(path.join(root, 'bench/busy-level.txt'));
    const { context, page, watch } = await openGame('?replay=busy.txt', {
      routes: { '**/busy.txt': (route) => route.fulfill({ body: busy, contentType: 'text/plain' }) },
      waitTick: 700,
    });
    let sound = await page.evaluate(() => window.zandrok.sound());
    assert.equal(sound.gesture, false);
    assert.ok(sound.effectsDropped > 50, `only ${sound.effectsDropped} effects asked for`);
    assert.equal(sound.effectsPlayed, 0);
    assert.equal(sound.effectsPlaying, 0);
    assert.match(sound.musicPiece, /^(freefall|flatbeat|outlook|pan|running)$/);
    assert.equal(sound.musicPlaying, null);

    await startSound(page);
    await page.waitForFunction(() => window.zandrok.sound().musicPlaying !== null, null, { timeout: 10_000 });
    sound = await page.evaluate(() => window.zandrok.sound());
    // What plays now was asked for after the click, a few at a time.
    assert.ok(sound.effectsPlaying <= 12, `${sound.effectsPlaying} effects at once`);
    const tick = await page.evaluate(() => window.zandrok.tick());
    await untilTick(page, tick + 100);
    assert.ok((await page.evaluate(() => window.zandrok.sound())).effectsPlayed > 0);
    watch.assertClean();
    await context.close();
  });

  test("the browser's shortcuts stay the browser's; the game's keys never scroll or navigate", async () => {
    const { context, page, watch } = await openGame('', {
      init: () => {
        window.seenKeys = [];
        window.addEventListener('keydown', (e) => window.seenKeys.push(e), true);
      },
    });
    await startSound(page);
    const url = page.url();
    for (const key of ['ArrowDown', 'ArrowUp', 'Space', 'Backspace', 'Control+r', 'F5', 'Alt+ArrowLeft']) {
      await page.keyboard.press(key);
    }
    await page.waitForTimeout(200);
    const prevented = await page.evaluate(() =>
      Object.fromEntries(window.seenKeys.filter((e) => !['Control', 'Alt'].includes(e.key)).map((e) => [e.key, e.defaultPrevented])),
    );
    assert.deepEqual(prevented, { ArrowDown: true, ArrowUp: true, ' ': false, Backspace: true, r: false, F5: false, ArrowLeft: false });
    assert.equal(page.url(), url);
    assert.equal(await page.evaluate(() => window.scrollY), 0);
    watch.assertClean();
    await context.close();
  });

  test("F11 and Alt+Enter use the browser's full screen", async () => {
    const { context, page, watch } = await openGame();
    await startSound(page);
    const fullscreen = () => page.evaluate(() => document.fullscreenElement?.id ?? null);
    // Keys held as a finger holds them. The game switches on its next display
    // frame, and a browser lets a page go full screen only inside the handler
    // of an input event, so the switch takes effect with the key's release.
    const tap = async (...keys) => {
      for (const key of keys) await page.keyboard.down(key);
      await page.waitForTimeout(100);
      for (const key of keys.reverse()) await page.keyboard.up(key);
    };
    await tap('F11');
    await page.waitForFunction(() => document.fullscreenElement !== null);
    assert.equal(await fullscreen(), 'canvas');
    await tap('Alt', 'Enter');
    await page.waitForFunction(() => document.fullscreenElement === null);
    await tap('Alt', 'Enter');
    await page.waitForFunction(() => document.fullscreenElement !== null);
    watch.assertClean();
    await context.close();
  });

  test('F12 offers the picture as a download', async () => {
    const { context, page, watch } = await openGame();
    await startSound(page);
    await untilTick(page, 30);
    const [download] = await Promise.all([page.waitForEvent('download'), page.keyboard.press('F12')]);
    assert.match(download.suggestedFilename(), /^zandrok-\d{8}-\d{6}\.png$/);
    const file = path.join(work, 'download.png');
    await download.saveAs(file);
    const picture = decodePng(file);
    assert.deepEqual([picture.width, picture.height], [800, 600]);
    // The page's own copy is gone: the download is the player's.
    const left = await page.evaluate(() => window.zandrok.FS.readdir(window.zandrok.playerDir));
    assert.ok(!left.some((f) => f.endsWith('.png')), left.join(' '));
    watch.assertClean();
    await context.close();
  });

  test('a controller steers the menu', async () => {
    // A standard-mapped pad, as the browser reports one; its Start button
    // chooses the highlighted entry.
    const { context, page, watch } = await openGame('', {
      init: () => {
        const buttons = Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 }));
        const pad = { id: 'Test pad', index: 0, connected: true, mapping: 'standard', timestamp: 1, axes: [0, 0, 0, 0], buttons };
        navigator.getGamepads = () => [pad, null, null, null];
        window.testPad = (button, down) => {
          pad.buttons[button] = { pressed: down, touched: down, value: down ? 1 : 0 };
          pad.timestamp += 1;
        };
        window.addEventListener('load', () => {
          const event = new Event('gamepadconnected');
          event.gamepad = pad;
          window.dispatchEvent(event);
        });
      },
    });
    await untilState(page, (s) => s.GameMode === 4 && s.MenuKeyDelay === 0);
    await page.evaluate(() => window.testPad(9, true));
    await page.waitForTimeout(100);
    await page.evaluate(() => window.testPad(9, false));
    const s = await untilState(page, (s) => s.GameMode === 1);
    assert.equal(s.GameMode, kModePlay);
    watch.assertClean();
    await context.close();
  });
});

describe('what the page says when something is missing', () => {
  const messageText = (page) => page.textContent('#message');

  test('no WebAssembly: a message, not a blank page', async () => {
    const { context, page } = await openGame('', { init: () => delete window.WebAssembly, waitTick: 0 });
    await page.waitForSelector('#message:not(.hidden)');
    assert.match(await messageText(page), /WebAssembly/);
    await context.close();
  });

  test('a file that fails to load is named', async () => {
    const { context, page } = await openGame('', {
      routes: { '**/zandrok-menu.data': (route) => route.fulfill({ status: 404, body: 'not found' }) },
      waitTick: 0,
    });
    await page.waitForSelector('#message:not(.hidden)');
    assert.match(await messageText(page), /could not be loaded.*zandrok-menu\.data.*404/s);
    await context.close();
  });

  test('no WebGL: a notice, and the game draws in software', async () => {
    const { context, page, watch } = await openGame('', {
      init: () => {
        const original = HTMLCanvasElement.prototype.getContext;
        HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
          return /webgl/.test(kind) ? null : original.call(this, kind, ...rest);
        };
      },
    });
    assert.match(await page.textContent('#notice'), /WebGL/);
    await startSound(page);
    await untilTick(page, 60);
    await assertMenuLikeLinux(page, 'no-webgl');
    watch.assertClean();
    await context.close();
  });

  test('storage that is unavailable costs one line, and the game plays on', async () => {
    const { context, page, watch } = await openGame('?music-volume=30', {
      init: () => {
        Object.defineProperty(window, 'indexedDB', {
          get() {
            throw new DOMException('storage is blocked', 'SecurityError');
          },
        });
      },
    });
    await untilTick(page, 50);
    const lines = watch.log.filter((l) => l.includes('zandrok:'));
    assert.equal(lines.length, 1, lines.join('\n'));
    assert.match(lines[0], /keeps no files/);
    watch.assertClean();
    await context.close();
  });
});
