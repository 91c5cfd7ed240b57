// Helpers for tests that play the game in its page: waiting for the game's
// tick or state, keys pressed as a player presses them, the menu, and the
// road to the highscore name entry. Each takes the playwright page the game
// runs in.
//
//   import { untilState, menuTo, playToNameEntry } from './game-page.mjs';
import fs from 'node:fs';
import path from 'node:path';

// The checkout, and the release folder scripts/build-web.sh wrote there
// (dist/zandrok-VERSION-web; undefined before it was built).
export const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
export const release = fs
  .readdirSync(path.join(root, 'dist'), { withFileTypes: true })
  .filter((entry) => entry.isDirectory() && /^zandrok-[\d.]+-web$/.test(entry.name))
  .map((entry) => path.join(root, 'dist', entry.name))[0];

export const kModePlay = 1;
export const kModeMainMenu = 4;
export const kModeHighscoreEntry = 14;
export const kModeLevelCode = 16;

export async function untilTick(page, tick, timeout = 30_000) {
  await page.waitForFunction((t) => window.zandrok && window.zandrok.tick() >= t, tick, { timeout });
}

// Waits until the game's state (its --dump object) satisfies predicate, a
// function of it that runs in the page, and returns that state.
export async function untilState(page, predicate, timeout = 30_000) {
  try {
    await page.waitForFunction(
      (source) => window.zandrok && window.zandrok.tick() > 10 && (0, eval)(source)(window.zandrok.state()),
      predicate.toString(),
      { timeout, polling: 50 },
    );
  } catch (error) {
    // Where the game was instead, for the failure's message.
    const s = await page.evaluate(() => window.zandrok && window.zandrok.state()).catch(() => null);
    const where = s && { GameMode: s.GameMode, FrameCounter: s.FrameCounter, MenuCursor: s.MenuCursor, Keys: s.Keys, Paused: s.Paused, NameBuffer: s.NameBuffer, CodeBuffer: s.CodeBuffer };
    error.message += `\nwaiting for ${predicate}; the game: ${JSON.stringify(where)}`;
    throw error;
  }
  return page.evaluate(() => window.zandrok.state());
}

export const state = (page) => page.evaluate(() => window.zandrok.state());

// A key held until the game has seen it (its state satisfies predicate), as
// a player's press, then released. (The page draws a frame only so often,
// and a press and release within one frame would never be seen held.)
export async function pressUntil(page, key, predicate) {
  await page.keyboard.down(key);
  try {
    return await untilState(page, predicate);
  } finally {
    await page.keyboard.up(key);
  }
}

// A key pressed for the ticks of one frame of the page and then released, as
// the shortest press a player makes. (A key held by Playwright would stay
// down for as long as its messages take, on a busy machine long enough for
// the menu to move twice.) The event is the page's own, which SDL's handler
// takes like any other.
const KEY_CODES = { ArrowDown: 40, ArrowUp: 38, ArrowLeft: 37, ArrowRight: 39 };
export async function tap(page, key) {
  await page.evaluate(
    ([key, keyCode]) =>
      new Promise((resolve) => {
        const send = (type) => {
          const event = new KeyboardEvent(type, { key, code: key, bubbles: true, cancelable: true });
          Object.defineProperty(event, 'keyCode', { get: () => keyCode });
          Object.defineProperty(event, 'which', { get: () => keyCode });
          window.dispatchEvent(event);
        };
        send('keydown');
        const from = window.zandrok.tick();
        const released = () => {
          if (window.zandrok.tick() <= from) return requestAnimationFrame(released);
          send('keyup');
          resolve();
        };
        requestAnimationFrame(released);
      }),
    [key, KEY_CODES[key]],
  );
}

// Moves the main menu's highlight to an entry with the arrow keys.
export async function menuTo(page, entry) {
  for (let i = 0; i < 12; ++i) {
    const s = await untilState(page, (s) => s.GameMode === 4 && s.MenuKeyDelay === 0);
    if (s.MenuCursor === entry) return s;
    const from = s.MenuCursor;
    await tap(page, from < entry ? 'ArrowDown' : 'ArrowUp');
    await untilState(page, `(s) => s.MenuCursor !== ${from}`);
  }
  throw new Error(`the menu's highlight did not reach entry ${entry}`);
}

// The "click to play" layer takes the first click (sound starts, the game
// sees no click).
export async function startSound(page) {
  await page.click('#play');
  await page.waitForFunction(() => window.zandrok.sound().gesture);
}

// Writes a highscore table whose places all hold -1 points into the page's
// player's folder and stores it as a save would: any game then ends in the
// name entry.
export async function storeLowTable(page) {
  await page.evaluate(() => {
    const record = new Uint8Array(24);
    record.set([0xff, 0xff, 0xff, 0xff, 1, 0x41]);
    const table = new Uint8Array(144);
    for (let place = 1; place <= 5; ++place) table.set(record, place * 24);
    const path = window.zandrok.playerDir + 'groar.dat';
    window.zandrok.FS.writeFile(path, table);
    Module.zandrokWeb.storage.save(path);
  });
  await storageSettled(page);
}

// Until every save of the page has reached the browser's storage.
export async function storageSettled(page) {
  await page.waitForFunction(() => Module.zandrokWeb.storage.settled());
}

// From the main menu (sound started, a table every score beats) to the name
// entry: level 25 by its code, then straight into the enemies until the last
// ship is lost; C places the ship again and confirms the game-over prompt.
// Returns the state at the name entry.
export async function playToNameEntry(page) {
  await menuTo(page, 2);
  await pressUntil(page, 'Enter', (s) => s.GameMode === 16);
  await page.keyboard.type('24911');
  await untilState(page, (s) => s.CodeBuffer === '24911');
  await pressUntil(page, 'Enter', (s) => s.GameMode === 1 && s.CurrentLevel === 25);
  const s = await loseEveryShip(page);
  if (s.GameMode !== kModeHighscoreEntry) throw new Error('the game did not reach the name entry');
  return s;
}

// In play: thrust straight on, C now and then (to place the ship again and
// confirm the game-over prompt), until the game leaves play or a minute has
// gone by. Returns the state then.
export async function loseEveryShip(page) {
  await page.keyboard.down('ArrowUp');
  let s = await state(page);
  for (let i = 0; i < 120 && s.GameMode === kModePlay; ++i) {
    await page.keyboard.down('c');
    await page.waitForTimeout(200);
    await page.keyboard.up('c');
    await page.waitForTimeout(300);
    s = await state(page);
  }
  await page.keyboard.up('ArrowUp');
  return s;
}

// Types `name` on the name entry (after taking back what the game-over's C
// may have typed) and confirms it; returns once the table holds it.
export async function enterName(page, name) {
  await page.keyboard.type('xyz');
  await untilState(page, (s) => s.NameBuffer.endsWith('XYZ'));
  await page.keyboard.press('Backspace');
  await untilState(page, (s) => s.NameBuffer === '');
  await page.keyboard.type(name);
  await untilState(page, `(s) => s.NameBuffer === ${JSON.stringify(name.toUpperCase())}`);
  await page.keyboard.press('Enter');
  return untilState(page, `(s) => s.HighscoreNames.includes(${JSON.stringify(name.toUpperCase())})`);
}
