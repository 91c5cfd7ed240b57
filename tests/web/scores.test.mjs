// The scores server's pages in Debian's chromium, and a run watched in the
// browser game the server keeps at /play/: build/zandrok-server on 127.0.0.1
// with a SQLite file of its own, the web release (--web) and the game's data
// (--data). A genuine run (tests/runs/genuine.txt: a game played to its end,
// a name entered, back on the main menu) is sent through the API and
// verified; the page lists it, its Watch link replays it in /play/ with
// sound to the Linux runner's end, and a name that looks like markup
// (written straight into the database, past the name rule the API keeps) is
// shown as text.
//
// Needs build/zandrok-server (or $ZANDROK_SERVER), build/zandrok and
// build/data (the normal build), dist/zandrok-VERSION-web (scripts/build-web.sh), and Debian's
// sqlite3 shell.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { commandLine } from '../../web/page/command-line.js';
import { leaveTo } from '../../web/page/keys.js';
import { launchChromium, openPage } from './lib.mjs';
import { serverExe, sleep, startServer } from './scores-server.mjs';
import { comparableDump, kModeMainMenu, kModePlay, linuxEnd, release, root } from './game.mjs';

const genuine = path.join(root, 'tests/runs/genuine.txt');

// Waits until the game shows screen `mode`. (Not game-page.mjs's untilState,
// which evaluates its predicate from a string: /play/'s CSP forbids that.)
async function untilMode(page, mode, timeout = 60_000) {
  await page.waitForFunction((m) => window.zandrok && window.zandrok.tick() > 10 && window.zandrok.state().GameMode === m, mode, {
    timeout,
    polling: 100,
  });
}

// The tick the recording closes at: its "N end" line.
function endTick(recording) {
  const ends = [...recording.matchAll(/^\s*(\d+)\s+end\s*$/gm)];
  assert.ok(ends.length > 0, 'the recording has no end line');
  return Number(ends[ends.length - 1][1]);
}

// Sends the run and waits for its verdict; the run as GET runs/{id} answers.
async function submitAndJudge(server, recording) {
  const sent = await fetch(server.url + '/api/v1/runs', {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ recording, end_tick: endTick(recording), name: 'GENUINE', client: { version: '1.0.0', system: 'linux' } }),
  });
  const answer = await sent.json();
  assert.equal(sent.status, 202, JSON.stringify(answer));
  for (const deadline = Date.now() + 180_000; Date.now() < deadline; await sleep(250)) {
    const run = await (await fetch(`${server.url}/api/v1/runs/${answer.id}`)).json();
    if (run.status === 'verified' || run.status === 'rejected') return run;
  }
  throw new Error(`run ${answer.id} was never judged:\n${server.log()}`);
}

// The id of the section that lists a run.
const tableOf = (run) => (run.bound ? '' : 'unbound-') + `level-${run.start_level}`;
const watchHref = (id) => `/play/?replay=/api/v1/runs/${id}/recording`;

describe('the recording to watch', () => {
  // Pure: which addresses the page fetches a recording from.
  test('is fetched from this site or the ?scores= server only', () => {
    const page = 'http://127.0.0.1:8080/play/';
    for (const [query, fetched] of [
      ['?replay=road.txt', 'http://127.0.0.1:8080/play/road.txt'],
      ['?replay=/api/v1/runs/7/recording', 'http://127.0.0.1:8080/api/v1/runs/7/recording'],
      ['?replay=http://127.0.0.1:8080/api/v1/runs/7/recording', 'http://127.0.0.1:8080/api/v1/runs/7/recording'],
      ['?scores=https://scores.example/&replay=https://scores.example/api/v1/runs/7/recording', 'https://scores.example/api/v1/runs/7/recording'],
      ['?replay=https://scores.example/api/v1/runs/7/recording', null],
      ['?replay=//elsewhere.example/road.txt', null],
      ['?replay=http://127.0.0.1:8081/road.txt', null],
      ['?scores=https://scores.example/&replay=https://elsewhere.example/road.txt', null],
      ['?replay=data:text/plain,0%20end', null],
      ['?replay=javascript:alert(1)', null],
    ]) {
      const line = commandLine(query, page);
      assert.equal(line.replay?.[0] ?? null, fetched, query);
      assert.equal(line.args.includes('--replay'), fetched !== null, query);
      assert.equal(line.args.includes('--scores'), false, query);
    }
    // Escape goes back to the page of this site the run was opened from.
    assert.equal(leaveTo('http://127.0.0.1:8080/runs/7', page + '?replay=x'), 'http://127.0.0.1:8080/runs/7');
    assert.equal(leaveTo('https://elsewhere.example/', page + '?replay=x'), '/play/');
    assert.equal(leaveTo('', page + '?replay=x'), '/play/');
  });
});

describe('the scores page', () => {
  let work;
  let server;
  let browser;
  let recording;
  let run;
  before(async () => {
    assert.ok(release, 'no dist/zandrok-VERSION-web: run scripts/build-web.sh');
    assert.ok(fs.existsSync(serverExe), 'no build/zandrok-server: build the project');
    assert.ok(fs.existsSync(genuine), 'no tests/runs/genuine.txt');
    work = fs.mkdtempSync(path.join(os.tmpdir(), 'zandrok-web-scores-'));
    server = await startServer(work);
    browser = await launchChromium();
    recording = fs.readFileSync(genuine, 'utf8');
    run = await submitAndJudge(server, recording);
    assert.equal(run.status, 'verified', run.reason);
  });
  after(async () => {
    await browser?.close();
    await server?.stop();
    if (work) fs.rmSync(work, { recursive: true, force: true });
  });

  test('lists the verified run in its table with a Watch link, under its CSP, without script', async (t) => {
    const { context, page, watch } = await openPage(browser, 'about:blank');
    t.after(() => context.close());
    const response = await page.goto(server.url + '/');
    assert.equal(response.status(), 200);
    const csp = response.headers()['content-security-policy'] ?? '';
    assert.match(csp, /default-src 'none'/);
    assert.doesNotMatch(csp, /script-src|unsafe/);
    // Judged just now: in all three periods of its table, with its figures.
    const table = tableOf(run);
    const rows = page.locator(`#${table} tr`, { has: page.locator(`a[href="/runs/${run.id}"]`) });
    assert.equal(await rows.count(), 3);
    const row = rows.first();
    assert.equal(await row.locator('td.name').textContent(), run.name);
    assert.equal(await row.locator('td.score').textContent(), String(run.score));
    assert.equal(await row.locator('td.level').textContent(), String(run.level));
    assert.equal(await row.locator('td.system').textContent(), 'linux');
    assert.equal(await row.locator('td.watch a').getAttribute('href'), watchHref(run.id));
    assert.equal(await page.evaluate(() => document.scripts.length), 0);
    // The stylesheet and the title came through the CSP.
    assert.equal(await page.evaluate(() => getComputedStyle(document.body).maxWidth), '980px');
    assert.equal(await page.evaluate(() => document.querySelector('header img').naturalWidth), 420);

    await row.locator('td.name a').click();
    await page.waitForURL(`${server.url}/runs/${run.id}`);
    assert.match(await page.textContent('main'), /Verified/);
    assert.match(await page.textContent('dl'), new RegExp(`Score${run.score}`));
    assert.equal(await page.locator('tr.this-run td.name').textContent(), run.name);
    watch.assertClean();
  });

  test('fits a phone 360 pixels wide', async (t) => {
    const { context, page, watch } = await openPage(browser, server.url + '/', {
      viewport: { width: 360, height: 640 },
      isMobile: true,
      hasTouch: true,
    });
    t.after(() => context.close());
    assert.ok((await page.evaluate(() => document.documentElement.scrollWidth)) <= 360);
    const watchLink = page.locator(`#${tableOf(run)} td.watch a`).first();
    const box = await watchLink.boundingBox();
    assert.ok(box && box.x >= 0 && box.x + box.width <= 360, JSON.stringify(box));
    watch.assertClean();
  });

  test('Watch replays the run in /play/ with sound, and Escape leaves it', async (t) => {
    const { context, page, watch } = await openPage(browser, server.url + '/');
    t.after(() => context.close());
    await page.locator(`#${tableOf(run)} a[href="${watchHref(run.id)}"]`).first().click();
    await page.waitForURL(server.url + watchHref(run.id));
    await page.click('#play');
    await untilMode(page, kModePlay);
    await page.waitForFunction(() => window.zandrok.sound().gesture && window.zandrok.sound().effectsPlayed > 0, null, { timeout: 60_000 });
    assert.equal(await page.evaluate(() => window.zandrok.state().GameMode), kModePlay);
    await page.keyboard.press('Escape');
    await page.waitForURL(server.url + '/');
    watch.assertClean();
  });

  test('Watch ends where the Linux runner ends', async (t) => {
    const expected = linuxEnd(work, recording);
    const { context, page, watch } = await openPage(browser, 'about:blank');
    t.after(() => context.close());
    const response = await page.goto(server.url + watchHref(run.id) + '&dump=/tmp/end.json');
    assert.match(response.headers()['content-security-policy'] ?? '', /script-src 'self' 'wasm-unsafe-eval'/);
    await page.waitForFunction(() => window.zandrok && window.zandrok.ended !== null, null, { timeout: 600_000, polling: 250 });
    assert.equal(await page.evaluate(() => window.zandrok.ended), 0);
    const dump = await page.evaluate(() => new TextDecoder().decode(window.zandrok.FS.readFile('/tmp/end.json')));
    assert.deepEqual(comparableDump(dump), expected);
    assert.match(await page.textContent('#message'), /played to its end/);
    watch.assertClean();
  });

  test('a recording that cannot be fetched, or is elsewhere, is a notice and the game starts', async (t) => {
    const { context, page } = await openPage(browser, 'about:blank');
    t.after(() => context.close());
    const elsewhere = [];
    page.on('request', (request) => {
      if (!request.url().startsWith(server.url)) elsewhere.push(request.url());
    });
    // A recording refused leaves a plain visit of /play/, which asks first
    // whether to send games to the world table.
    for (const [replay, notice, asked] of [
      ['/api/v1/runs/999999/recording', /recording could not be fetched.*404/, false],
      ['http://localhost:9/road.txt', /only from this site or its scores server/, true],
    ]) {
      await page.goto(`${server.url}/play/?replay=${encodeURIComponent(replay)}`);
      if (asked) await page.click('#online button:text("No")');
      await untilMode(page, kModeMainMenu);
      assert.match(await page.textContent('#notice'), notice, replay);
      assert.equal(await page.evaluate(() => window.zandrok.ended), null);
      assert.equal(await page.evaluate(() => window.zandrok.state().GameMode), kModeMainMenu);
    }
    assert.deepEqual(elsewhere, []);
  });

  // Last: it renames the run. The API keeps names to the name entry's
  // alphabet; the page must not rely on that.
  test('shows a name that looks like markup as text', async (t) => {
    const name = `<img src=x onerror="window.markup=1"><b>&amp;</b>`;
    execFileSync('sqlite3', ['-cmd', '.timeout 10000', server.db, `UPDATE runs SET name = '${name}' WHERE id = ${run.id}`]);
    const { context, page, watch } = await openPage(browser, 'about:blank');
    t.after(() => context.close());
    for (const address of ['/', `/runs/${run.id}`]) {
      const cell = page.locator(`a[href="/runs/${run.id}"]`).first();
      // A page the server keeps for a moment may still show the old name.
      for (const deadline = Date.now() + 10_000; ; await sleep(250)) {
        await page.goto(server.url + address);
        if ((await cell.textContent()) === name || Date.now() > deadline) break;
      }
      assert.equal(await cell.textContent(), name, address);
      assert.equal(await page.locator('main img, main b').count(), 0, address);
      assert.equal(await page.evaluate(() => window.markup), undefined, address);
    }
    watch.assertClean();
  });
});
