// The headless runner built for Node (dist/zandrok-headless-node, sheets
// read as PNG) and the Linux runner (sheets read as BMP), given the same
// script and seed, end in byte-equal dumps and highscore files and draw the
// same pictures, pixel for pixel: a whole road from the menu through a level,
// game over and the name entry to the list after a restart, and a busy level
// played to its end and a name entered.
//
// Needs build/ (the Linux build, with zandrok_tests for the road's recording)
// and dist/ (scripts/build-web.sh). ZANDROK_ROAD may name a recording made
// already.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { decodePng, differingPixels } from './png.mjs';

const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
const linux = [path.join(root, 'build/zandrok'), '--data', path.join(root, 'build/data')];
const node = ['node', '--no-experimental-fetch', path.join(root, 'dist/zandrok-headless-node/zandrok.js')];

let work;
before(() => {
  work = fs.mkdtempSync(path.join(os.tmpdir(), 'zandrok-web-runner-'));
});
after(() => fs.rmSync(work, { recursive: true, force: true }));

// Runs one build in its own folder (its player's folder inside it) and
// returns that folder.
function run(name, build, args, files = {}) {
  const dir = path.join(work, name);
  fs.mkdirSync(dir, { recursive: true });
  for (const [file, text] of Object.entries(files)) fs.writeFileSync(path.join(dir, file), text);
  const [program, ...first] = build === 'linux' ? linux : node;
  const result = spawnSync(program, [...first, ...args], {
    cwd: dir,
    env: { ...process.env, XDG_DATA_HOME: path.join(dir, 'home'), SDL_AUDIODRIVER: 'dummy' },
    encoding: 'utf8',
    timeout: 600_000,
  });
  assert.equal(result.status, 0, `${build} ${args.join(' ')}:\n${result.stdout}${result.stderr}`);
  return dir;
}

// Runs both builds and compares what they wrote: files byte for byte, PNG
// pictures pixel for pixel.
function runBoth(name, args, { same = [], pictures = [], files = {} } = {}) {
  const a = run(`${name}-linux`, 'linux', args, files);
  const b = run(`${name}-node`, 'node', args, files);
  for (const file of same) {
    const x = fs.readFileSync(path.join(a, file));
    const y = fs.readFileSync(path.join(b, file));
    assert.ok(x.equals(y), `${name}: ${file} differs between Linux and Node`);
  }
  for (const file of pictures) {
    const diff = differingPixels(decodePng(path.join(a, file)), decodePng(path.join(b, file)));
    assert.equal(diff.count, 0, `${name}: ${file}: ${diff.count} pixels differ, the first ${JSON.stringify(diff.first)}`);
  }
  return [a, b];
}

// The recording of the whole road, made by the Linux build's road test.
function roadRecording() {
  if (process.env.ZANDROK_ROAD) return process.env.ZANDROK_ROAD;
  const dir = path.join(work, 'record');
  fs.mkdirSync(dir);
  const result = spawnSync(path.join(root, 'build/zandrok_tests'), ['--gtest_filter=Road.*'], {
    cwd: dir,
    env: { ...process.env, TMPDIR: dir, ZANDROK_KEEP_TEST_DIRS: '1' },
    encoding: 'utf8',
    timeout: 600_000,
  });
  assert.equal(result.status, 0, result.stdout + result.stderr);
  const kept = fs.readdirSync(dir).find((f) => f.startsWith('zandrok-test-road-'));
  assert.ok(kept, 'the road test left no recording');
  return path.join(dir, kept, 'road.txt');
}

describe('the Node runner and the Linux runner', () => {
  test('a whole road ends in the same state, table and pictures', () => {
    const road = fs.readFileSync(roadRecording(), 'utf8');
    const last = Math.max(...road.split('\n').filter((l) => /^\d/.test(l)).map((l) => parseInt(l, 10)));
    const ticks = last + 5;
    const shots = [300, Math.floor(last / 2), last - 40].map((t) => ['--shot', `${t}:shot-${t}.png`]).flat();
    const [a, b] = runBoth(
      'road',
      ['--highscores', 'groar.dat', '--headless', '--ticks', `${ticks}`, '--script', 'road.txt', '--dump', 'end.json', ...shots],
      {
        same: ['end.json', 'groar.dat'],
        pictures: shots.filter((s) => s.endsWith('.png')).map((s) => s.split(':')[1]),
        files: { 'road.txt': road },
      },
    );
    const end = JSON.parse(fs.readFileSync(path.join(a, 'end.json'), 'utf8'));
    assert.equal(end.HighscoreNames[0], 'ROADTEST', 'the road did not end with the name in the table');

    // Started again in the same folder, both open the list with that name.
    const list = '30 down DOWN\n32 up DOWN\n50 down DOWN\n52 up DOWN\n70 down ENTER\n72 up ENTER\n';
    const again = ['--headless', '--ticks', '80', '--script', 'list.txt', '--dump', 'list.json', '--shot', '79:list.png'];
    fs.writeFileSync(path.join(a, 'list.txt'), list);
    fs.writeFileSync(path.join(b, 'list.txt'), list);
    const [program, ...first] = linux;
    for (const [dir, cmd] of [[a, [program, ...first]], [b, node]]) {
      const r = spawnSync(cmd[0], [...cmd.slice(1), ...again], {
        cwd: dir,
        env: { ...process.env, XDG_DATA_HOME: path.join(dir, 'home') },
        encoding: 'utf8',
      });
      assert.equal(r.status, 0, r.stdout + r.stderr);
    }
    assert.ok(fs.readFileSync(path.join(a, 'list.json')).equals(fs.readFileSync(path.join(b, 'list.json'))));
    const list1 = JSON.parse(fs.readFileSync(path.join(b, 'list.json'), 'utf8'));
    assert.equal(list1.GameMode, 13);
    assert.ok(list1.texts.some((t) => t.text.startsWith('1. ROADTEST...')), 'the list does not show the name');
    const diff = differingPixels(decodePng(path.join(a, 'list.png')), decodePng(path.join(b, 'list.png')));
    assert.equal(diff.count, 0, `list.png: ${diff.count} pixels differ`);
  });

  test('a busy level, lost to the end and a name entered, ends in the same state, table and pictures', () => {
    // bench/busy-level.txt, then straight ahead into the enemies (C places
    // the ship again) until the last ship is lost, and a name typed. The
    // table it starts from holds -1 points in every place, so the game's
    // 0 points make the list.
    const busy = fs
      .readFileSync(path.join(root, 'bench/busy-level.txt'), 'utf8')
      .split('\n')
      .filter((line) => !/^\d+ end\b/.test(line));
    const lost = ['2700 down UP'];
    for (let t = 2720; t < 3200; t += 60) lost.push(`${t} down C`, `${t + 10} up C`);
    lost.push('3200 up UP', '3250 type <BKSP>BUSY<ENTER>');
    const record = Buffer.from([0xff, 0xff, 0xff, 0xff, 1, 0x41, ...Array(18).fill(0)]);
    const table = Buffer.concat([Buffer.alloc(24), ...Array(5).fill(record)]);
    const shots = [150, 900, 1700, 2650].map((t) => ['--shot', `${t}:busy-${t}.png`]).flat();
    const [a] = runBoth(
      'busy',
      ['--headless', '--ticks', '3300', '--script', 'busy.txt', '--dump', 'end.json', '--highscores', 'groar.dat', ...shots],
      {
        same: ['end.json', 'groar.dat'],
        pictures: shots.filter((s) => s.endsWith('.png')).map((s) => s.split(':')[1]),
        files: { 'busy.txt': [...busy, ...lost].join('\n') + '\n', 'groar.dat': table },
      },
    );
    const end = JSON.parse(fs.readFileSync(path.join(a, 'end.json'), 'utf8'));
    assert.equal(end.HighscoreNames[0], 'BUSY', 'the busy road did not end with its name in the table');
    assert.ok(!fs.readFileSync(path.join(a, 'groar.dat')).equals(table), 'the table was not written');
  });
});
