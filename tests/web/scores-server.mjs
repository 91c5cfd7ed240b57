// The scores server for the browser tests: build/zandrok-server (or
// $ZANDROK_SERVER) on 127.0.0.1 with a SQLite file of its own in `work`, the
// web release at /play/ and the game's data for its verifiers.
import { spawn } from 'node:child_process';
import path from 'node:path';
import { release, root } from './game-page.mjs';

export const serverExe = process.env.ZANDROK_SERVER || path.join(root, 'build/zandrok-server');

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The server on a port of 127.0.0.1 it picks itself (one picked here and
// bound later could be taken meanwhile by another test), until it answers
// /readyz.
export async function startServer(work) {
  const db = path.join(work, 'scores.db');
  const child = spawn(
    serverExe,
    // The visits of these tests come from one address faster than a player's.
    ['--listen', '127.0.0.1:0', '--db', db, '--web', release, '--data', path.join(root, 'build/data'), '--verifiers', '1', '--rate', '1000', '--burst', '1000'],
    { stdio: ['ignore', 'ignore', 'pipe'], env: { ...process.env, XDG_DATA_HOME: path.join(work, 'home') } },
  );
  let log = '';
  child.stderr.on('data', (data) => (log += data));
  let url = null;
  for (const deadline = Date.now() + 30_000; ; await sleep(100)) {
    if (child.exitCode !== null) throw new Error(`zandrok-server ended (${child.exitCode}):\n${log}`);
    const listening = /listening on (http:\/\/127\.0\.0\.1:\d+)/.exec(log);
    if (listening) url = listening[1];
    const ready = url && (await fetch(url + '/readyz').then((r) => r.ok, () => false));
    if (ready) break;
    if (Date.now() > deadline) throw new Error(`zandrok-server never became ready:\n${log}`);
  }
  return {
    url,
    db,
    log: () => log,
    stop: () =>
      new Promise((resolve) => {
        if (child.exitCode !== null) return resolve();
        child.once('exit', resolve);
        child.kill('SIGTERM');
      }),
  };
}
