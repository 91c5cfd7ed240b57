// The game online in its page at the scores server's /play/ (Debian's
// chromium, build/zandrok-server on 127.0.0.1 with a SQLite file of its own):
// the page asks once whether to send this device's games there; a game
// played to its end with the answer yes is sent, verified, and its rank
// shown in a notice with a link to the run; with the server away the run
// waits in the outbox, in the browser's storage across a reload, and goes
// out once the server answers again. /play/'s CSP forbids a string evaluated
// as script, so the waits here are functions (not game-page.mjs's untilState).
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { offeredServer, resultLine } from '../../web/page/online.js';
import { launchChromium, openPage } from './lib.mjs';
import { kModeHighscoreEntry, kModeMainMenu, kModePlay, loseEveryShip, release, startSound, storageSettled, storeLowTable, tap } from './game-page.mjs';
import { serverExe, startServer } from './scores-server.mjs';

const until = (page, predicate, arg, timeout = 60_000) => page.waitForFunction(predicate, arg, { timeout, polling: 100 });
const state = (page) => page.evaluate(() => window.zandrok.state());
const untilMode = (page, mode) => until(page, (m) => window.zandrok && window.zandrok.tick() > 10 && window.zandrok.state().GameMode === m, mode);

// A key held until the game shows screen `mode`, then let go.
async function holdUntilMode(page, key, mode) {
  await page.keyboard.down(key);
  try {
    await untilMode(page, mode);
  } finally {
    await page.keyboard.up(key);
  }
}

// From the main menu to the main menu again through a whole game: level 25
// by its code, every ship lost into the enemies (C places the ship again and
// confirms the game-over prompt), `name` entered in a table every score beats.
async function playGame(page, name) {
  for (let i = 0; ; ++i) {
    await until(page, () => window.zandrok.tick() > 10 && window.zandrok.state().GameMode === 4 && window.zandrok.state().MenuKeyDelay === 0);
    const { MenuCursor: from } = await state(page);
    if (from === 2) break;
    assert.ok(i < 12, "the menu's highlight did not reach the level code");
    await tap(page, from < 2 ? 'ArrowDown' : 'ArrowUp');
    await until(page, (f) => window.zandrok.state().MenuCursor !== f, from);
  }
  await holdUntilMode(page, 'Enter', 16);
  await page.keyboard.type('24911');
  await until(page, () => window.zandrok.state().CodeBuffer === '24911');
  await holdUntilMode(page, 'Enter', kModePlay);
  const s = await loseEveryShip(page);
  assert.equal(s.GameMode, kModeHighscoreEntry, 'the game did not reach the name entry');
  // What the game-over's C may have typed is taken back first.
  await page.keyboard.type('xyz');
  await until(page, () => window.zandrok.state().NameBuffer.endsWith('XYZ'));
  await page.keyboard.press('Backspace');
  await until(page, () => window.zandrok.state().NameBuffer === '');
  await page.keyboard.type(name);
  await until(page, (n) => window.zandrok.state().NameBuffer === n, name);
  await page.keyboard.press('Enter');
  await untilMode(page, kModeMainMenu);
}

// The question answered, a table every score beats, the page reloaded (the
// question not asked again) and the sound started.
async function answerAndReady(page, server, answer) {
  const question = page.locator('#online');
  await question.waitFor();
  assert.equal(await question.locator('p').first().textContent(), `Send your games to the world table at ${new URL(server.url).host}?`);
  await question.getByRole('button', { name: answer }).click();
  await untilMode(page, kModeMainMenu);
  // The game reads its table at the start.
  await storeLowTable(page);
  await page.reload();
  await untilMode(page, kModeMainMenu);
  await startSound(page);
}

const folderNames = (page, folder) =>
  page.evaluate((f) => {
    const dir = window.zandrok.playerDir.replace(/\/$/, '') + '/' + f;
    return window.zandrok.FS.analyzePath(dir).exists ? window.zandrok.FS.readdir(dir).filter((n) => n[0] !== '.') : [];
  }, folder);

// The rank's notice, once it shows; the run's id from its link.
async function noticedRun(page, server, timeout) {
  await until(page, () => /World table: rank \d+/.test(document.getElementById('notice').textContent), undefined, timeout);
  const href = await page.locator('#notice a').getAttribute('href');
  assert.match(href, new RegExp(`^${server.url}/runs/[^/]+$`));
  return { id: decodeURIComponent(href.split('/').pop()), text: await page.locator('#notice').textContent() };
}

// The paths the browser's storage holds for the page's files.
const storedPaths = (page) =>
  page.evaluate(
    () =>
      new Promise((resolve, reject) => {
        const request = Module.zandrokWeb.storage.db.transaction(['FILE_DATA']).objectStore('FILE_DATA').getAllKeys();
        request.onsuccess = () => resolve(request.result);
        request.onerror = () => reject(request.error);
      }),
  );

async function runOf(server, id) {
  const answer = await fetch(`${server.url}/api/v1/runs/${encodeURIComponent(id)}`);
  assert.equal(answer.status, 200);
  return answer.json();
}

describe('the page and its scores server', () => {
  // Pure: which server the page asks about, and what its notice says.
  test('the server is the one serving /play/ or the one ?scores= names', () => {
    for (const [page, scores, server] of [
      ['http://127.0.0.1:8080/play/', null, 'http://127.0.0.1:8080'],
      ['http://127.0.0.1:8080/play/index.html?x=1', null, 'http://127.0.0.1:8080'],
      ['https://games.example/zandrok/', null, null],
      ['https://games.example/zandrok/', 'https://scores.example/some/path', 'https://scores.example'],
      ['https://games.example/play/', 'javascript:alert(1)', null],
      ['https://games.example/zandrok/', 'http://[bad', null],
    ]) {
      assert.equal(offeredServer(page, scores), server, `${page} ${scores}`);
    }
    assert.equal(resultLine({ status: 'verified', rank: 12, of: 3456 }), 'World table: rank 12 of 3456');
    assert.equal(resultLine({ status: 'verified', rank: 3, of: -1 }), 'World table: rank 3');
    assert.match(resultLine({ status: 'rejected', reason: 'the replay ends elsewhere' }), /not taken \(the replay ends elsewhere\)/);
  });
});

describe('the game online in the page', () => {
  let work;
  let server;
  let browser;
  before(async () => {
    assert.ok(release, 'no dist/zandrok-VERSION-web: run scripts/build-web.sh');
    assert.ok(fs.existsSync(serverExe), 'no build/zandrok-server: build the project');
    work = fs.mkdtempSync(path.join(os.tmpdir(), 'zandrok-web-online-'));
    server = await startServer(work);
    browser = await launchChromium();
  });
  after(async () => {
    if (browser) await browser.close();
    if (server) await server.stop();
    if (work) fs.rmSync(work, { recursive: true, force: true });
  });

  test('asked once; a game sent, verified and its rank shown; its recording kept', { timeout: 400_000 }, async (t) => {
    const { context, page, watch } = await openPage(browser, server.url + '/play/');
    t.after(() => context.close());
    await answerAndReady(page, server, 'Yes');
    await playGame(page, 'WEB');
    const noticed = await noticedRun(page, server, 200_000);
    const run = await runOf(server, noticed.id);
    assert.equal(run.status, 'verified', JSON.stringify(run));
    assert.equal(run.name, 'WEB');
    assert.match(noticed.text, new RegExp(`rank ${run.rank}\\b`));
    await storageSettled(page);
    // The sent run left the outbox in the storage too (else a reload would
    // bring it back), and the recording being written is stored with its folder.
    const stored = await storedPaths(page);
    assert.deepEqual(stored.filter((p) => /\/outbox\/[^/]+$/.test(p)), [], stored.join(' '));
    assert.ok(stored.some((p) => /\/runs$/.test(p)) && stored.some((p) => /\/runs\/[^/]+\.txt$/.test(p)), stored.join(' '));

    // The answer is kept: a reload asks nothing and sends; the session's
    // recording is in runs/ and the outbox is empty, in the browser's storage.
    await page.reload();
    await untilMode(page, kModeMainMenu);
    assert.equal(await page.locator('#online').count(), 0);
    assert.equal(await page.evaluate(() => Module.ccall('zandrok_online', 'string', [], [])), `1 ${server.url}`);
    const runs = await folderNames(page, 'runs');
    assert.ok(runs.filter((n) => /^\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d(-\d+)?\.txt$/.test(n)).length >= 2, runs.join(' '));
    assert.deepEqual((await folderNames(page, 'outbox')).filter((n) => n.endsWith('.json')), []);
    // Written as the session went: the level code typed is in it (typed over
    // one tick or several).
    const played = await page.evaluate(() => {
      const dir = window.zandrok.playerDir.replace(/\/$/, '') + '/runs/';
      const typed = (n) =>
        [...new TextDecoder().decode(window.zandrok.FS.readFile(dir + n)).matchAll(/^\d+ type (\d+)$/gm)].map((m) => m[1]).join('');
      return window.zandrok.FS.readdir(dir).some((n) => n.endsWith('.txt') && typed(n).includes('24911'));
    });
    assert.ok(played, 'no recording in runs/ holds the game played');
    watch.assertClean();
  });

  test('no: nothing is sent, and the question is not asked again', { timeout: 120_000 }, async (t) => {
    const { context, page } = await openPage(browser, server.url + '/play/');
    t.after(() => context.close());
    const posted = [];
    page.on('request', (request) => request.url().includes('/api/') && posted.push(request.url()));
    await answerAndReady(page, server, 'No');
    await untilMode(page, kModeMainMenu);
    await storageSettled(page);
    await page.reload();
    await untilMode(page, kModeMainMenu);
    assert.equal(await page.locator('#online').count(), 0);
    assert.equal(await page.evaluate(() => Module.ccall('zandrok_online', 'string', [], [])), `0 ${server.url}`);
    assert.deepEqual(posted, []);
  });

  test("the gear panel with a mouse: sending off and on, kept over the session's later saves and reloads", { timeout: 500_000 }, async (t) => {
    const { context, page, watch } = await openPage(browser, server.url + '/play/');
    t.after(() => context.close());
    const sent = [];
    page.on('request', (r) => r.method() === 'POST' && r.url().endsWith('/api/v1/runs') && sent.push(r.url()));
    const online = () => page.evaluate(() => Module.ccall('zandrok_online', 'string', [], []));
    const gear = () => page.evaluate(() => window.zandrok.pageGear());
    const panel = page.locator('#page-settings');
    const check = panel.locator('#online-send');
    async function openPanel() {
      await page.mouse.move(300, 300);
      await page.mouse.move(320, 300);
      await page.locator('#page-gear').click();
      await panel.waitFor();
    }
    async function closePanel() {
      await page.keyboard.press('Escape');
      await panel.waitFor({ state: 'hidden' });
    }

    await page.locator('#online').waitFor();
    await storeLowTable(page); // the game reads it at its next start
    await page.locator('#online').getByRole('button', { name: 'No' }).click();
    await untilMode(page, kModeMainMenu);
    // At 4:3 the picture fills the window: the gear shows over its corner
    // only after the mouse moves; where a bar leaves room, it rests there.
    await until(page, () => window.zandrok.pageGear() === null, undefined, 10_000);
    await page.mouse.move(200, 200);
    await page.mouse.move(220, 200);
    assert.equal((await gear()).over, true);
    await page.setViewportSize({ width: 1280, height: 720 });
    await until(page, () => window.zandrok.pageGear() !== null && !window.zandrok.pageGear().over, undefined, 10_000);
    await page.setViewportSize({ width: 800, height: 600 });

    // On, in a session that began without sending: from the next start. The
    // panel's keys are its own.
    await openPanel();
    assert.equal(await check.isChecked(), false);
    await check.check();
    assert.equal(await panel.locator('#online-later').isVisible(), true);
    const { MenuCursor: cursor } = await state(page);
    await tap(page, 'ArrowDown');
    assert.equal((await state(page)).MenuCursor, cursor, 'a key in the panel reached the game');
    await closePanel();
    // A later save of the session's own (F11, full screen and back) keeps
    // the new answer, not the one it started with.
    const stores = await page.evaluate(() => Module.zandrokWeb.storage.stores);
    await page.keyboard.press('F11');
    await page.keyboard.press('F11');
    await until(page, (n) => Module.zandrokWeb.storage.stores >= n + 2 && Module.zandrokWeb.storage.settled(), stores);
    const settings = await page.evaluate(() => new TextDecoder().decode(window.zandrok.FS.readFile(window.zandrok.playerDir + 'settings.toml')));
    assert.match(settings, new RegExp(`\\[online\\]\nserver = "${server.url}"\nname = ""\nsend = true\n`));

    await page.reload();
    await untilMode(page, kModeMainMenu);
    assert.equal(await page.locator('#online').count(), 0);
    assert.equal(await online(), `1 ${server.url}`);
    await startSound(page);
    await playGame(page, 'GEAR');
    const noticed = await noticedRun(page, server, 200_000);
    assert.equal((await runOf(server, noticed.id)).status, 'verified');
    assert.equal(sent.length, 1);

    // Off, at once: the next game is not sent.
    await openPanel();
    assert.equal(await check.isChecked(), true);
    await check.uncheck();
    assert.equal(await panel.locator('#online-later').isVisible(), false);
    await closePanel();
    await playGame(page, 'OFF');
    await storageSettled(page);
    await page.waitForTimeout(2000);
    assert.equal(sent.length, 1, 'a game was sent with sending off');
    assert.deepEqual((await folderNames(page, 'outbox')).filter((n) => n.endsWith('.json')), []);

    await page.reload();
    await untilMode(page, kModeMainMenu);
    assert.equal(await online(), `0 ${server.url}`);
    await openPanel();
    assert.equal(await check.isChecked(), false);
    watch.assertClean();
  });

  test('with the server away the run waits in the outbox across a reload, then goes', { timeout: 400_000 }, async (t) => {
    const { context, page } = await openPage(browser, server.url + '/play/');
    t.after(() => context.close());
    // The page's fetch finds no network for the API (the page itself is served).
    await context.route(`${server.url}/api/**`, (route) => route.abort('internetdisconnected'));
    await answerAndReady(page, server, 'Yes');
    await playGame(page, 'AWAY');
    await until(page, () => {
      const dir = window.zandrok.playerDir.replace(/\/$/, '') + '/outbox';
      return window.zandrok.FS.analyzePath(dir).exists && window.zandrok.FS.readdir(dir).some((n) => n.endsWith('.retry'));
    });
    const waiting = (await folderNames(page, 'outbox')).filter((n) => n.endsWith('.json'));
    assert.equal(waiting.length, 1);
    await storageSettled(page);

    await page.reload();
    await untilMode(page, kModeMainMenu);
    assert.deepEqual((await folderNames(page, 'outbox')).filter((n) => n.endsWith('.json')), waiting);
    await context.unroute(`${server.url}/api/**`);
    // Due again after the first wait (30 s).
    const noticed = await noticedRun(page, server, 200_000);
    const run = await runOf(server, noticed.id);
    assert.equal(run.status, 'verified', JSON.stringify(run));
    assert.equal(run.name, 'AWAY');
    await until(page, () => {
      const dir = window.zandrok.playerDir.replace(/\/$/, '') + '/outbox';
      return !window.zandrok.FS.readdir(dir).some((n) => n.endsWith('.json'));
    });
  });
});
