// The game played by touch, in Debian's chromium as a phone or a tablet (a
// context with hasTouch and isMobile; fingers sent through CDP's
// Input.dispatchTouchEvent, several at once): where the controls go on a
// landscape phone, a portrait phone and a tablet, and that they are large
// enough; a game played from the main menu by taps, the stick and the
// buttons, recorded, and the recording replayed by the Linux runner to the
// same end; a cancelled touch and a lost focus let every key go; a name
// entered with the letter picker and the device's keyboard is saved; the
// page never scrolls or zooms; a key hides the controls and a touch brings
// them back. The layouts' pictures go to results/ beside this file.
//
// Needs dist/zandrok-VERSION-web (scripts/build-web.sh) and build/zandrok.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { touchLayout } from '../../web/page/touch-layout.js';
import { kModePlay, kModeMainMenu, kModeHighscoreEntry, kModeLevelCode, release, root, state, untilState } from './game-page.mjs';
import { launchChromium, serveStatic, watchPage } from './lib.mjs';

const here = path.dirname(new URL(import.meta.url).pathname);
const results = path.join(here, 'results');

const kModeHelp = 9;
const kModeHighscores = 13;
const kNoShip = -999;

const PHONE_LANDSCAPE = { width: 844, height: 390 };
const PHONE_PORTRAIT = { width: 390, height: 844 };
const TABLET = { width: 1024, height: 768 };

// The lines of the main menu and the pages, as the game draws them (the
// middle of each line's row of cells).
const LINE = { start: 387, code: 407, list: 427, help: 447, info: 467, end: 507 };

const overlap = (a, b) => a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
const CONTROL_NAMES = ['stick', 'fire', 'shield', 'start', 'back', 'pause'];

describe('the layout, as geometry', () => {
  test('mirrored for the left-handed, clear of the insets, never below the thumb sizes', () => {
    const right = touchLayout({ ...PHONE_LANDSCAPE });
    const left = touchLayout({ ...PHONE_LANDSCAPE, leftHanded: true });
    for (const name of Object.keys(right.controls)) {
      const r = right.controls[name];
      const l = left.controls[name];
      assert.ok(Math.abs(l.x + l.width - (844 - r.x)) <= 1, `${name} is not mirrored`);
      assert.equal(l.y, r.y);
    }
    const notched = touchLayout({ ...PHONE_LANDSCAPE, insets: { left: 47, right: 47, bottom: 21 } });
    assert.equal(notched.mode, 'bars');
    for (const [name, r] of Object.entries(notched.controls)) {
      assert.ok(r.x >= 47 && r.x + r.width <= 844 - 47 && r.y + r.height <= 390 - 21, `${name} in the insets`);
      assert.ok(!overlap(r, notched.picture), `${name} covers the picture`);
    }
    // Larger controls than the bars hold sit over the picture; on a narrow
    // portrait phone they shrink until two columns fit, never below 100 %.
    assert.equal(touchLayout({ ...PHONE_LANDSCAPE, size: 150 }).mode, 'over');
    const narrow = touchLayout({ width: 320, height: 640, size: 150 });
    assert.ok(!overlap(narrow.controls.stick, narrow.controls.fire));
    const tiny = touchLayout({ width: 300, height: 600, size: 100 });
    assert.ok(tiny.controls.stick.width >= 120 && tiny.controls.fire.width >= 56);
  });
});

describe('the game by touch', { skip: !release && 'no dist/zandrok-VERSION-web: run scripts/build-web.sh' }, () => {
  let server;
  let browser;
  let work;
  before(async () => {
    work = fs.mkdtempSync(path.join(os.tmpdir(), 'zandrok-web-touch-'));
    fs.mkdirSync(results, { recursive: true });
    server = await serveStatic(release);
    browser = await launchChromium();
  });
  after(async () => {
    await browser?.close();
    await server?.close();
    if (work) fs.rmSync(work, { recursive: true, force: true });
  });

  // A fresh phone or tablet (its own storage) with the game's page open at
  // its main menu after the first tap, and its fingers.
  async function openPhone(viewport, query = '', { init, firstTap = true } = {}) {
    const context = await browser.newContext({ viewport, hasTouch: true, isMobile: true, deviceScaleFactor: 1 });
    if (init) await context.addInitScript(init);
    const page = await context.newPage();
    const watch = watchPage(page);
    await page.goto(server.url + query);
    const fingers = await makeFingers(context, page);
    await untilState(page, (s) => s.GameMode === 4);
    await page.waitForSelector('#play', { state: 'visible' });
    assert.match(await page.textContent('#play'), /Tap to play/);
    if (!firstTap) return { context, page, watch, fingers };
    // The first tap (on "Tap to play"): sound starts and the controls show.
    await fingers.tap(viewport.width / 2, viewport.height / 2);
    await page.waitForFunction(() => window.zandrok.sound().gesture && window.zandrok.touchControls() !== null);
    await page.waitForSelector('#play', { state: 'hidden' });
    return { context, page, watch, fingers };
  }

  // Fingers on the screen through CDP. A finger joining those held is a
  // touchMove of the whole new list; one leaving is a touchEnd that names it
  // alone (chromium lifts exactly the fingers a touchEnd names, and all of
  // them for an empty one).
  async function makeFingers(context, page) {
    const cdp = await context.newCDPSession(page);
    const held = new Map();
    const point = (id) => ({ id, x: held.get(id).x, y: held.get(id).y, radiusX: 4, radiusY: 4, force: 1 });
    const send = (type, ids) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: ids.map(point) });
    const fingers = {
      async down(id, x, y) {
        const first = held.size === 0;
        held.set(id, { x, y });
        await send(first ? 'touchStart' : 'touchMove', [...held.keys()]);
      },
      async move(id, x, y) {
        held.set(id, { x, y });
        await send('touchMove', [...held.keys()]);
      },
      async up(id) {
        await send('touchEnd', [id]);
        held.delete(id);
      },
      async cancel() {
        held.clear();
        await send('touchCancel', []);
      },
      // A short tap: down, a few display frames, up.
      async tap(x, y, id = 90) {
        await fingers.down(id, x, y);
        await page.waitForTimeout(60);
        await fingers.up(id);
      },
      // Holds a finger on a control's middle until the game's state satisfies
      // predicate, then lifts it.
      async holdUntil(control, predicate, id = 91) {
        const r = await controlsOf(page).then((c) => c[control]);
        await fingers.down(id, r.x + r.width / 2, r.y + r.height / 2);
        try {
          return await untilState(page, predicate);
        } finally {
          await fingers.up(id);
        }
      },
      cdp,
    };
    return fingers;
  }

  const controlsOf = (page) => page.evaluate(() => window.zandrok.touchControls());

  async function ticksLater(page, n) {
    const t = await page.evaluate(() => window.zandrok.tick());
    await page.waitForFunction((end) => window.zandrok.tick() >= end, t + n);
  }

  // A tap on a point of the game's 800x600 picture.
  async function tapPicture(page, fingers, x, y) {
    const { picture } = await controlsOf(page);
    await fingers.tap(picture.x + (x * picture.width) / 800, picture.y + (y * picture.height) / 600);
  }

  // A new game, by a tap on "Spiel starten".
  async function startGame(page, fingers) {
    await tapPicture(page, fingers, 400, LINE.start);
    return untilState(page, (s) => s.GameMode === 1);
  }

  async function tapControl(page, fingers, name) {
    const r = (await controlsOf(page))[name];
    await fingers.tap(r.x + r.width / 2, r.y + r.height / 2);
  }

  const shipFrame = (s) => s.objects.find((o) => o.slot === s.PlayerSlot)?.Frame;

  for (const [name, viewport] of [
    ['phone-landscape', PHONE_LANDSCAPE],
    ['phone-portrait', PHONE_PORTRAIT],
    ['tablet', TABLET],
  ]) {
    test(`the controls on a ${name.replace('-', ' ')} (${viewport.width}x${viewport.height})`, async () => {
      const { context, page, watch, fingers } = await openPhone(viewport);
      // The first tap asked for full screen: the whole page's, controls and all.
      await page.waitForFunction(() => document.fullscreenElement === document.documentElement);
      await ticksLater(page, 30);
      const c = await controlsOf(page);
      const { picture } = c;
      for (const control of CONTROL_NAMES) {
        const r = c[control];
        assert.ok(r.x >= 0 && r.y >= 0 && r.x + r.width <= viewport.width && r.y + r.height <= viewport.height, `${control} off the screen`);
        for (const other of CONTROL_NAMES) {
          if (other !== control) assert.ok(!overlap(r, c[other]), `${control} and ${other} overlap`);
        }
      }
      assert.ok(c.stick.width >= 120 && c.stick.height >= 120, `the stick is ${c.stick.width}`);
      for (const b of ['fire', 'shield']) assert.ok(c[b].width >= 56 && c[b].height >= 56, `${b} is ${c[b].width}`);
      assert.ok(c.shield.x - (c.fire.x + c.fire.width) >= 8, 'no gap between fire and shield');
      if (name === 'tablet') {
        // 4:3: the picture fills the screen, the controls sit over its lower corners.
        assert.deepEqual(picture, { x: 0, y: 0, width: 1024, height: 768 });
        for (const control of CONTROL_NAMES) {
          const r = c[control];
          assert.ok(r.y >= picture.height / 2, `${control} is not in the lower half`);
          assert.ok(r.x + r.width <= picture.width * 0.3 || r.x >= picture.width * 0.7, `${control} is not in a corner`);
        }
      } else {
        for (const control of CONTROL_NAMES) assert.ok(!overlap(c[control], picture), `${control} covers the picture`);
        if (name === 'phone-portrait') {
          assert.deepEqual([picture.x, picture.y, picture.width], [0, 0, 390]);
          for (const control of CONTROL_NAMES) assert.ok(c[control].y >= picture.y + picture.height, `${control} is not below the picture`);
        } else {
          assert.deepEqual(picture, { x: 162, y: 0, width: 520, height: 390 });
        }
      }
      // A look at it in play: a game started by a tap, the ship placed, the
      // stick leant up and right and fire held.
      await startGame(page, fingers);
      await fingers.holdUntil('shield', (s) => s.PlayerSlot !== -999);
      await fingers.down(1, c.stick.x + c.stick.width * 0.8, c.stick.y + c.stick.height * 0.2);
      await fingers.down(2, c.fire.x + c.fire.width / 2, c.fire.y + c.fire.height / 2);
      await untilState(page, (s) => s.Keys.includes('UP') && s.Keys.includes('RIGHT') && s.Keys.includes('X'));
      await ticksLater(page, 40);
      await page.screenshot({ path: path.join(results, `touch-${name}.png`) });
      await fingers.up(2);
      await fingers.up(1);
      watch.assertClean();
      await context.close();
    });
  }

  test('a game by touch, recorded, replays to the same end on Linux', async () => {
    const viewport = PHONE_LANDSCAPE;
    const { context, page, watch, fingers } = await openPhone(viewport, '?record=/tmp/touch.txt&dump=/tmp/end.json');

    // The menus: a tap chooses the line under the finger.
    await tapPicture(page, fingers, 400, LINE.list);
    await untilState(page, (s) => s.GameMode === 13);
    await tapPicture(page, fingers, 400, 300); // no line: nothing
    await ticksLater(page, 20);
    assert.equal((await state(page)).GameMode, kModeHighscores);
    await tapPicture(page, fingers, 400, LINE.end);
    await untilState(page, (s) => s.GameMode === 4);
    await tapPicture(page, fingers, 400, LINE.help);
    await untilState(page, (s) => s.GameMode === 9);
    await tapPicture(page, fingers, 400, LINE.end);
    await untilState(page, (s) => s.GameMode === 4 && s.MenuKeyDelay === 0);
    await startGame(page, fingers);

    // B places the ship.
    let s = await fingers.holdUntil('shield', (s) => s.PlayerSlot !== -999);
    assert.notEqual(s.PlayerSlot, kNoShip);
    await ticksLater(page, 5);

    // Two thumbs: fire held, then the stick pushed right: the ship turns and fires.
    const before = await state(page);
    const c = await controlsOf(page);
    await fingers.down(1, c.fire.x + c.fire.width / 2, c.fire.y + c.fire.height / 2);
    const stick = { x: c.stick.x + c.stick.width / 2, y: c.stick.y + c.stick.height / 2 };
    await fingers.down(2, stick.x, stick.y);
    await fingers.move(2, stick.x + c.stick.width * 0.4, stick.y + 3);
    s = await untilState(page, `(s) => s.Keys.includes('RIGHT') && s.Keys.includes('X') && s.ShotsFired > ${before.ShotsFired}`);
    await ticksLater(page, 10);
    s = await state(page);
    assert.notEqual(shipFrame(s), shipFrame(before), 'the ship did not turn');
    assert.ok(s.ShotsFired > before.ShotsFired);
    // A third finger on the shield: all three at once.
    await fingers.down(3, c.shield.x + c.shield.width / 2, c.shield.y + c.shield.height / 2);
    s = await untilState(page, (s) => s.Keys.includes('C') && s.ShieldKeyDown === 1);
    assert.deepEqual(s.Keys, ['RIGHT', 'C', 'X']);
    await fingers.up(3);
    // The fire finger lifted, the stick's stays: only the stick holds.
    await fingers.up(1);
    s = await untilState(page, (s) => !s.Keys.includes('X'));
    assert.deepEqual(s.Keys, ['RIGHT']);
    await fingers.up(2);
    s = await untilState(page, (s) => s.Keys.length === 0);

    // B held: the shield is up while it is held.
    s = await fingers.holdUntil('shield', (s) => s.ShieldKeyDown === 1 && s.Keys.includes('C'));
    s = await untilState(page, (s) => s.ShieldKeyDown === 0);

    // Pause pauses and resumes; Back leaves for the main menu.
    await tapControl(page, fingers, 'pause');
    await untilState(page, (s) => s.Paused === 1);
    await tapControl(page, fingers, 'pause');
    await untilState(page, (s) => s.Paused === 0);
    await tapControl(page, fingers, 'back');
    await untilState(page, (s) => s.GameMode === 4 && s.MenuKeyDelay === 0);

    // "Ende" ends the session: the recording and the end dump are written.
    await tapPicture(page, fingers, 400, LINE.end);
    await page.waitForFunction(() => window.zandrok.ended !== null);
    assert.equal(await page.evaluate(() => window.zandrok.ended), 0);
    const [recording, live] = await page.evaluate(() => [
      window.zandrok.FS.readFile('/tmp/touch.txt', { encoding: 'utf8' }),
      window.zandrok.FS.readFile('/tmp/end.json', { encoding: 'utf8' }),
    ]);
    watch.assertClean();
    await context.close();

    // Taps went into the recording as taps, the controls as a controller's keys.
    assert.match(recording, /^\d+ tap \d+ \d+$/m);
    assert.match(recording, /^\d+ down RIGHT$/m);
    assert.match(recording, /^\d+ type P$/m);
    const script = path.join(work, 'touch.txt');
    fs.writeFileSync(script, recording);
    const dump = path.join(work, 'replayed.json');
    const result = spawnSync(
      path.join(root, 'build/zandrok'),
      ['--headless', '--ticks', '100000000', '--script', script, '--dump', dump, '--data', path.join(root, 'build/data')],
      { env: { ...process.env, XDG_DATA_HOME: path.join(work, 'home') }, encoding: 'utf8' },
    );
    assert.equal(result.status, 0, result.stderr);
    // Sounds and music come from other devices in a window; the rest must match.
    const comparable = (text) => {
      const { sounds, music, ...rest } = JSON.parse(text);
      return rest;
    };
    assert.deepEqual(comparable(fs.readFileSync(dump, 'utf8')), comparable(live));
  });

  test('a cancelled touch and a lost focus let every key go', async () => {
    const viewport = PHONE_LANDSCAPE;
    const { context, page, watch, fingers } = await openPhone(viewport);
    await startGame(page, fingers);
    const c = await controlsOf(page);
    const hold = async () => {
      await fingers.down(1, c.fire.x + c.fire.width / 2, c.fire.y + c.fire.height / 2);
      await fingers.down(2, c.stick.x + c.stick.width / 2, c.stick.y + 4); // up
      await untilState(page, (s) => s.Keys.includes('X') && s.Keys.includes('UP'));
    };
    await hold();
    await fingers.cancel();
    await ticksLater(page, 3);
    let s = await untilState(page, (s) => s.Keys.length === 0);
    await ticksLater(page, 10);
    assert.deepEqual((await state(page)).Keys, []);

    // The page loses the focus with two fingers down (they stay down): when
    // it comes back, nothing is held.
    await hold();
    await page.evaluate(() => window.dispatchEvent(new Event('blur')));
    await page.evaluate(() => window.dispatchEvent(new Event('focus')));
    await ticksLater(page, 10);
    s = await state(page);
    assert.deepEqual(s.Keys, []);
    // The fingers still on the screen take nothing back by moving.
    await fingers.move(2, c.stick.x + c.stick.width / 2, c.stick.y + c.stick.height - 4);
    await ticksLater(page, 10);
    assert.deepEqual((await state(page)).Keys, []);
    await fingers.up(1);
    await fingers.up(2);
    watch.assertClean();
    await context.close();
  });

  test('a slid-off finger lets go; a key or a real controller hides the controls and a touch shows them', async () => {
    const viewport = PHONE_LANDSCAPE;
    const { context, page, watch, fingers } = await openPhone(viewport, '', {
      // A standard-mapped pad as the browser reports one, idle until pressed.
      init: () => {
        const buttons = Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 }));
        const pad = { id: 'Test pad', index: 0, connected: true, mapping: 'standard', timestamp: 1, axes: [0, 0, 0, 0], buttons };
        navigator.getGamepads = () => [pad, null, null, null];
        window.testPad = (button, down) => {
          pad.buttons[button] = { pressed: down, touched: down, value: down ? 1 : 0 };
          pad.timestamp += 1;
        };
      },
    });
    await startGame(page, fingers);
    const c = await controlsOf(page);
    await fingers.down(1, c.fire.x + c.fire.width / 2, c.fire.y + c.fire.height / 2);
    await untilState(page, (s) => s.Keys.includes('X'));
    await fingers.move(1, c.fire.x - 40, c.fire.y + c.fire.height / 2);
    await untilState(page, (s) => s.Keys.length === 0);
    await fingers.up(1);

    await page.keyboard.press('ArrowLeft');
    await page.waitForFunction(() => window.zandrok.touchControls() === null);
    assert.equal(await page.isHidden('#touch'), true);
    await fingers.tap(400, 50);
    await page.waitForFunction(() => window.zandrok.touchControls() !== null);
    // The real pad's A pressed: the controls go; it steers the game as ever.
    await page.evaluate(() => window.testPad(0, true));
    await page.waitForFunction(() => window.zandrok.touchControls() === null);
    await untilState(page, (s) => s.Keys.includes('X'));
    await page.evaluate(() => window.testPad(0, false));
    await untilState(page, (s) => s.Keys.length === 0);
    await fingers.tap(400, 50);
    await page.waitForFunction(() => window.zandrok.touchControls() !== null);
    watch.assertClean();
    await context.close();
  });

  test('the page never scrolls or zooms under swipes, pinches and double taps', async () => {
    const viewport = PHONE_PORTRAIT;
    const { context, page, watch, fingers } = await openPhone(viewport, '', { firstTap: false });
    const styles = await page.evaluate(() => {
      const s = getComputedStyle(document.body);
      const h = getComputedStyle(document.documentElement);
      return {
        touchAction: [h.touchAction, s.touchAction],
        overscroll: [h.overscrollBehaviorY, s.overscrollBehaviorY],
        userSelect: s.userSelect || s.webkitUserSelect,
        viewport: document.querySelector('meta[name=viewport]').content,
      };
    });
    assert.deepEqual(styles.touchAction, ['none', 'none']);
    assert.deepEqual(styles.overscroll, ['none', 'none']);
    assert.equal(styles.userSelect, 'none');
    assert.match(styles.viewport, /user-scalable=no/);
    assert.match(styles.viewport, /viewport-fit=cover/);

    const view = () =>
      page.evaluate(() => [window.visualViewport.scale, window.scrollX, window.scrollY, document.scrollingElement.scrollTop, window.visualViewport.offsetTop]);
    const still = [1, 0, 0, 0, 0];
    const swipes = async () => {
      // Down from the top (pull to refresh) and up, over the picture and below it.
      for (const [x, from, to] of [[200, 20, 600], [200, 700, 100], [50, 400, 800]]) {
        await fingers.down(1, x, from);
        for (let i = 1; i <= 8; ++i) await fingers.move(1, x, from + ((to - from) * i) / 8);
        await fingers.up(1);
      }
    };
    const pinch = async () => {
      await fingers.down(1, 180, 500);
      await fingers.down(2, 210, 520);
      for (let i = 1; i <= 8; ++i) {
        await fingers.move(1, 180 - 15 * i, 500 - 20 * i);
        await fingers.move(2, 210 + 15 * i, 520 + 20 * i);
      }
      await fingers.up(1);
      await fingers.up(2);
      await fingers.cdp.send('Input.synthesizePinchGesture', { x: 195, y: 400, scaleFactor: 2.5, relativeSpeed: 800 });
    };
    // On "Tap to play" (a plain layer of the page's), then, after a double
    // tap that takes it away, on the game and its controls.
    await pinch();
    await swipes();
    assert.deepEqual(await view(), still);
    await fingers.tap(195, 150);
    await fingers.tap(195, 150);
    await page.waitForTimeout(400);
    assert.deepEqual(await view(), still);
    await page.waitForFunction(() => window.zandrok.touchControls() !== null);
    await pinch();
    await swipes();
    await page.waitForTimeout(400);
    assert.deepEqual(await view(), still);
    assert.equal(await page.evaluate(() => String(window.getSelection())), '');
    watch.assertClean();
    await context.close();
  });

  test("the controls' settings change them at once and are kept in the game's settings", async () => {
    const viewport = PHONE_LANDSCAPE;
    const { context, page, watch, fingers } = await openPhone(viewport, '', {
      init: () => {
        window.buzzes = [];
        navigator.vibrate = (ms) => window.buzzes.push(ms) > 0;
      },
    });
    await page.waitForFunction(() => Module.ccall('zandrok_touch_settings', 'string', [], []) !== '');
    // A short buzz on fire and shield, none on the others.
    for (const control of ['fire', 'shield', 'start']) await tapControl(page, fingers, control);
    assert.equal(await page.evaluate(() => window.buzzes.length), 2);
    const before = await controlsOf(page);
    await tapControl(page, fingers, 'settings');
    await page.waitForSelector('#touch-settings', { state: 'visible' });
    await page.screenshot({ path: path.join(results, 'touch-settings.png') });
    // A finger on the panel's controls: the left-handed swap, then the size.
    await page.tap('#touch-settings label:nth-of-type(3) input');
    await page.tap('#touch-settings label:nth-of-type(4) input');
    await page.locator('#touch-settings input[type=range]').first().fill('130');
    // The newest recording (this session's own, written as it goes) as a download.
    const [download] = await Promise.all([page.waitForEvent('download'), page.tap('#download-run')]);
    assert.match(download.suggestedFilename(), /^zandrok-\d{4}-\d\d-\d\d_[\d-]+\.txt$/);
    assert.match(fs.readFileSync(await download.path(), 'utf8'), /^# Zandrok session\nrules \d+\n/);
    await page.tap('#touch-settings button:text("Done")');
    await page.waitForSelector('#touch-settings', { state: 'hidden' });
    const after = await controlsOf(page);
    assert.ok(after.stick.x > viewport.width / 2 && after.fire.x < viewport.width / 2, 'the stick is not on the right');
    assert.ok(after.stick.width > before.stick.width, 'the controls did not grow');
    const settings = () => page.evaluate(() => new TextDecoder().decode(window.zandrok.FS.readFile(window.zandrok.playerDir + 'settings.toml')));
    const text = await settings();
    assert.match(text, /\[touch\]\nsize = 130\nopacity = 50\nleft_handed = true\nvibration = false\n/);
    await tapControl(page, fingers, 'fire');
    assert.equal(await page.evaluate(() => window.buzzes.length), 2, 'a buzz with the vibration off');
    // Kept across a reload: the game reads them back and the page lays out by them.
    await page.waitForFunction(() => Module.zandrokWeb.storage.settled());
    await page.reload();
    await untilState(page, (s) => s.GameMode === 4);
    await fingers.tap(viewport.width / 2, 30);
    await page.waitForFunction(
      (x) => window.zandrok.touchControls() !== null && window.zandrok.touchControls().stick.x > x,
      viewport.width / 2,
    );
    watch.assertClean();
    await context.close();
  });

  test('a name picked with the stick and typed on the device keyboard lands in groar.dat', async () => {
    const viewport = PHONE_LANDSCAPE;
    const { context, page, watch, fingers } = await openPhone(viewport);
    // A table whose places all hold -1 points: any game ends in the name entry.
    await page.evaluate(() => {
      const record = new Uint8Array(24);
      record.set([0xff, 0xff, 0xff, 0xff, 1, 0x41]);
      const table = new Uint8Array(144);
      for (let place = 1; place <= 5; ++place) table.set(record, place * 24);
      window.zandrok.FS.writeFile(window.zandrok.playerDir + 'groar.dat', table);
    });
    // The list reads the table anew; the game then knows it.
    await tapPicture(page, fingers, 400, LINE.list);
    await untilState(page, (s) => s.GameMode === 13 && s.HighscoreScores[4] === -1);
    await tapPicture(page, fingers, 400, LINE.end);
    await untilState(page, (s) => s.GameMode === 4);

    // "Start bei Level X", the code of level 25 on the device's keyboard, "Spiel starten".
    await tapPicture(page, fingers, 400, LINE.code);
    await untilState(page, (s) => s.GameMode === 16);
    await tapPicture(page, fingers, 330, 347);
    await page.waitForFunction(() => document.activeElement?.id === 'touch-text');
    assert.equal(await page.evaluate(() => document.activeElement.inputMode), 'numeric');
    await page.keyboard.insertText('24911');
    await untilState(page, (s) => s.CodeBuffer === '24911');
    await tapPicture(page, fingers, 400, 467);
    let s = await untilState(page, (s) => s.GameMode === 1 && s.CurrentLevel === 25);
    // The field closed with the prompt.
    await page.waitForFunction(() => document.activeElement?.id !== 'touch-text');

    // Straight into the enemies (the stick up) until the last ship is lost;
    // B places the ship again and confirms the game-over prompt.
    const c = await controlsOf(page);
    await fingers.down(2, c.stick.x + c.stick.width / 2, c.stick.y + 4);
    for (let i = 0; i < 150 && s.GameMode === kModePlay; ++i) {
      await fingers.down(1, c.shield.x + c.shield.width / 2, c.shield.y + c.shield.height / 2);
      await page.waitForTimeout(200);
      await fingers.up(1);
      await page.waitForTimeout(250);
      s = await state(page);
    }
    await fingers.up(2);
    assert.equal(s.GameMode, kModeHighscoreEntry, 'the game did not reach the name entry');
    await untilState(page, (s) => s.Keys.length === 0 && s.MenuKeyDelay === 0 && s.EntryTypedHold === 0);

    // The picker: up changes the letter under the cursor (the stick held up
    // into the entry may have picked one already), A goes on.
    const nudgeUp = async (predicate) => {
      await fingers.down(3, c.stick.x + c.stick.width / 2, c.stick.y + c.stick.height * 0.1);
      await untilState(page, predicate);
      await fingers.up(3);
      await untilState(page, (s) => s.Keys.length === 0 && s.MenuKeyDelay === 0);
    };
    const before = (await state(page)).NameBuffer;
    await nudgeUp(`(s) => s.NameBuffer !== '${before}'`);
    s = await fingers.holdUntil('fire', (s) => s.EntryCursor === s.NameBuffer.length + 1);
    await untilState(page, (s) => s.Keys.length === 0 && s.MenuKeyDelay === 0);
    const picked = (await state(page)).NameBuffer;
    assert.match(picked, /^[A-Z _-]+$/);

    // The device's keyboard: a tap on the prompt, text into the hidden field.
    await tapPicture(page, fingers, 400, 350 + 20 * s.HighscorePlace + 7);
    await page.waitForFunction(() => document.activeElement?.id === 'touch-text');
    await page.keyboard.insertText('Zx');
    s = await untilState(page, `(s) => s.NameBuffer === '${picked}ZX'`);
    // A key of a keyboard while the field has the focus types once (the
    // game's own key handling takes it, the field never sees it).
    await page.keyboard.type('q');
    s = await untilState(page, `(s) => s.NameBuffer.startsWith('${picked}ZXQ')`);
    await ticksLater(page, 20);
    const name = `${picked}ZXQ`;
    assert.equal((await state(page)).NameBuffer, name);
    // Start confirms. (Held on a busy machine, the same press may go on to
    // start a game from the main menu: what counts is the table.)
    await tapControl(page, fingers, 'start');
    await untilState(page, `(s) => s.GameMode !== 14 && s.HighscoreNames.includes('${name}')`);
    const table = await page.evaluate(() => Array.from(window.zandrok.FS.readFile(window.zandrok.playerDir + 'groar.dat')));
    const text = String.fromCharCode(...table);
    assert.ok(text.includes(name), `${name} is not in groar.dat`);
    watch.assertClean();
    await context.close();
  });
});
