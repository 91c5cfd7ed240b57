// Helpers for the tests of the page as an app (app.test.mjs, and
// firefox.test.mjs where they do not drive the browser): a key held on a
// frame of a page until the game has seen it, the Linux runner's picture of
// the main menu and its end of a recorded road, and a highscore table
// stored as a save stores it. game-page.mjs's waits work on a frame too
// (it has evaluate and waitForFunction); they are passed on from here.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { root, untilState } from './game-page.mjs';
import { decodePng, differingPixels } from './png.mjs';

export { kModeMainMenu, kModePlay, release, root, state, untilState, untilTick } from './game-page.mjs';

// A key held on `keyboard` until the game on `page` has seen it, then released.
export async function pressUntil(page, keyboard, key, predicate) {
  await keyboard.down(key);
  try {
    return await untilState(page, predicate);
  } finally {
    await keyboard.up(key);
  }
}

// The Linux runner's picture of the main menu (written once into `work`).
export function linuxMenuShot(work) {
  const file = path.join(work, 'menu-linux.png');
  if (fs.existsSync(file)) return decodePng(file);
  const result = spawnSync(
    path.join(root, 'build/zandrok'),
    ['--headless', '--ticks', '200', '--shot', `199:${file}`, '--data', path.join(root, 'build/data')],
    { env: { ...process.env, XDG_DATA_HOME: path.join(work, 'home') }, encoding: 'utf8' },
  );
  assert.equal(result.status, 0, result.stderr);
  return decodePng(file);
}

// The menu's text area ("Hauptmenue" to "Ende"), where nothing moves, in a
// screenshot (PNG bytes or file) against the Linux runner's. The browser
// turns the RGB565 picture into its own colours (WebGL's texture, SDL's copy
// into a 2-D canvas), which may round a channel by a step or two.
export function assertMenuLikeLinux(screenshot, work, what) {
  const diff = differingPixels(decodePng(screenshot), linuxMenuShot(work), {
    x0: 240,
    y0: 305,
    x1: 560,
    y1: 520,
    tolerance: 4,
  });
  assert.ok(diff.count === 0, `${what}: ${diff.count} pixels of the menu's text differ, the first ${JSON.stringify(diff.first)}`);
}

// A highscore table whose first place holds `name` with 12345 points, written
// into the page's storage as the game writes a table (save, which also
// tells the page of the save), and written back before this returns.
export async function storeHighscore(page, name) {
  await page.evaluate((name) => {
    const table = new Uint8Array(144);
    const view = new DataView(table.buffer);
    view.setInt32(24, 12345, true);
    table[28] = name.length;
    for (let i = 0; i < name.length; ++i) table[29 + i] = name.charCodeAt(i);
    const file = window.zandrok.playerDir + 'groar.dat';
    window.zandrok.FS.writeFile(file, table);
    Module.zandrokWeb.storage.save(file);
  }, name);
  await page.waitForFunction(() => Module.zandrokWeb.storage.settled());
}

// The busy level (bench/busy-level.txt: a level started by its code, the
// weapon at full power, turning and firing) as a recording that ends before
// tick `ticks`.
export function busyRoad(ticks) {
  const lines = fs
    .readFileSync(path.join(root, 'bench/busy-level.txt'), 'utf8')
    .split('\n')
    .filter((line) => !/^\d/.test(line) || parseInt(line, 10) < ticks);
  return lines.join('\n') + `\n${ticks} end\n`;
}

// A state dump without what comes from the devices: the sounds and the music
// differ between a window and the headless runner, the rest must not.
export function comparableDump(json) {
  const { sounds, music, ...rest } = JSON.parse(json);
  return rest;
}

// The Linux runner's end of a recording, as comparableDump gives it.
export function linuxEnd(work, road) {
  const dir = fs.mkdtempSync(path.join(work, 'linux-'));
  fs.writeFileSync(path.join(dir, 'road.txt'), road);
  const result = spawnSync(
    path.join(root, 'build/zandrok'),
    ['--headless', '--ticks', '1000000', '--script', 'road.txt', '--dump', 'end.json', '--data', path.join(root, 'build/data')],
    { cwd: dir, env: { ...process.env, XDG_DATA_HOME: path.join(dir, 'home') }, encoding: 'utf8' },
  );
  assert.equal(result.status, 0, result.stderr);
  return comparableDump(fs.readFileSync(path.join(dir, 'end.json'), 'utf8'));
}
