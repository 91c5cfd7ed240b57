// Packs files into one for the web page's loader (web/page/loader.js), which
// writes them into the game's file system under the names given:
//
//   node scripts/web-pack.mjs OUT.data ROOT NAME...
//
// takes ROOT/NAME for each NAME. The pack: a 4-byte little-endian length, a
// JSON list of [NAME, size] of that length, then the files' bytes in order.
import fs from 'node:fs';
import path from 'node:path';

const [out, root, ...names] = process.argv.slice(2);
if (!out || !root || names.length === 0) {
  console.error('usage: node scripts/web-pack.mjs OUT.data ROOT NAME...');
  process.exit(2);
}
const bodies = names.map((name) => fs.readFileSync(path.join(root, name)));
const index = Buffer.from(JSON.stringify(names.map((name, i) => [name, bodies[i].length])));
const length = Buffer.alloc(4);
length.writeUInt32LE(index.length);
fs.writeFileSync(out, Buffer.concat([length, index, ...bodies]));
