// The helpers every browser test stands on: the server answers with the types
// a browser insists on and never leaves its folder; chromium starts headless
// with WebGL and streaming WebAssembly compilation working, and the watch
// catches what goes wrong on a page.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { launchChromium, openPage, serveStatic } from './lib.mjs';

// The smallest valid WebAssembly module: the magic number and version 1.
const EMPTY_WASM = Buffer.from([0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00]);

function makeSite() {
  const top = fs.mkdtempSync(path.join(os.tmpdir(), 'zandrok-web-lib-'));
  const site = path.join(top, 'site');
  fs.mkdirSync(path.join(site, 'sub'), { recursive: true });
  fs.writeFileSync(path.join(top, 'secret.txt'), 'outside\n');
  fs.symlinkSync(path.join(top, 'secret.txt'), path.join(site, 'link.txt'));
  fs.writeFileSync(path.join(site, 'empty.wasm'), EMPTY_WASM);
  fs.writeFileSync(path.join(site, 'sub', 'index.html'), '<p>sub</p>');
  fs.writeFileSync(
    path.join(site, 'index.html'),
    `<!doctype html><link rel="icon" href="data:,"><canvas id="c" width="8" height="8"></canvas><script>
      const gl = document.getElementById('c').getContext('webgl');
      window.result = {
        webgl: !!gl,
        renderer: gl ? gl.getParameter(gl.RENDERER) : null,
        wasm: WebAssembly.instantiateStreaming(fetch('empty.wasm')).then(() => 'ok', (e) => String(e)),
      };
    </script>`,
  );
  return { top, site };
}

// A raw request, so that paths like /../ reach the server as they were typed.
function get(port, rawPath, method = 'GET') {
  return new Promise((resolve, reject) => {
    const req = http.request({ host: '127.0.0.1', port, path: rawPath, method }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    });
    req.on('error', reject);
    req.end();
  });
}

describe('static server', () => {
  let dirs;
  let server;
  before(async () => {
    dirs = makeSite();
    server = await serveStatic(dirs.site, { headers: { 'X-Test': 'yes' } });
  });
  after(async () => {
    await server.close();
    fs.rmSync(dirs.top, { recursive: true, force: true });
  });

  test('listens on the loopback address only', () => {
    assert.equal(server.server.address().address, '127.0.0.1');
    assert.match(server.url, /^http:\/\/127\.0\.0\.1:\d+\/$/);
  });

  test('answers with the type the browser needs, whole and uncached', async () => {
    for (const [file, type] of [
      ['/empty.wasm', 'application/wasm'],
      ['/', 'text/html; charset=utf-8'],
      ['/sub/', 'text/html; charset=utf-8'],
    ]) {
      const res = await get(server.port, file);
      assert.equal(res.status, 200, file);
      assert.equal(res.headers['content-type'], type, file);
      assert.equal(res.headers['cache-control'], 'no-store', file);
      assert.equal(res.headers['x-test'], 'yes', file);
    }
    const wasm = await get(server.port, '/empty.wasm');
    assert.deepEqual(wasm.body, EMPTY_WASM);
    assert.equal(wasm.headers['content-length'], String(EMPTY_WASM.length));
    const head = await get(server.port, '/empty.wasm', 'HEAD');
    assert.equal(head.body.length, 0);
  });

  test('never serves what lies outside its folder', async () => {
    for (const raw of ['/../secret.txt', '/%2e%2e/secret.txt', '/sub/..%2f..%2fsecret.txt', '/link.txt']) {
      const res = await get(server.port, raw);
      assert.notEqual(res.status, 200, raw);
      assert.ok(!res.body.toString().includes('outside'), raw);
    }
  });

  test('records what it did not find and refuses other methods', async () => {
    const res = await get(server.port, '/nothing.js');
    assert.equal(res.status, 404);
    assert.ok(server.missing.includes('/nothing.js'));
    assert.equal((await get(server.port, '/', 'POST')).status, 405);
  });
});

describe('chromium', () => {
  let dirs;
  let server;
  let browser;
  before(async () => {
    dirs = makeSite();
    server = await serveStatic(dirs.site);
    browser = await launchChromium();
  });
  after(async () => {
    await browser?.close();
    await server?.close();
    if (dirs) fs.rmSync(dirs.top, { recursive: true, force: true });
  });

  test('has WebGL without a graphics processor and compiles WebAssembly as it streams in', async () => {
    const { context, page, watch } = await openPage(browser, server.url);
    const result = await page.evaluate(async () => ({ ...window.result, wasm: await window.result.wasm }));
    assert.equal(result.webgl, true, 'no WebGL context');
    assert.equal(result.wasm, 'ok');
    watch.assertClean();
    await context.close();
  });

  test('the watch catches console errors, uncaught exceptions and missing files', async () => {
    const { context, page, watch } = await openPage(browser, server.url);
    await page.evaluate(() => {
      console.error('broken on purpose');
      setTimeout(() => {
        throw new Error('thrown on purpose');
      });
      return fetch('missing.data');
    });
    await page.waitForTimeout(100);
    const all = watch.errors.join('\n');
    assert.match(all, /console error: broken on purpose/);
    assert.match(all, /uncaught: .*thrown on purpose/);
    assert.match(all, /HTTP 404: .*missing\.data/);
    assert.throws(() => watch.assertClean(), /had errors/);
    await context.close();
  });
});
