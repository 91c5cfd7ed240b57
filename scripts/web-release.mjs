// Finishes a browser release folder for offline play: writes its service
// worker (FOLDER/sw.js, from web/sw.js) with the release's name, a hash of
// all its files, and every file with its SHA-256, which the worker caches
// and checks. Run again after any change to the folder (scripts/build-web.sh
// runs it; the tests run it on a changed copy to make a new release).
//
//   node scripts/web-release.mjs FOLDER
//
// Prints the release's name.
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';

const folder = process.argv[2];
if (!folder || process.argv.length !== 3 || !fs.statSync(folder, { throwIfNoEntry: false })?.isDirectory()) {
  console.error('usage: node scripts/web-release.mjs FOLDER (a browser release folder)');
  process.exit(2);
}
const template = path.join(path.dirname(new URL(import.meta.url).pathname), '../web/sw.js');

// Every file under the folder, by its path relative to it ('/' between
// folders), but the worker itself.
function filesOf(dir, prefix = '') {
  const out = [];
  for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
    const rel = prefix + entry.name;
    if (entry.isDirectory()) out.push(...filesOf(path.join(dir, entry.name), rel + '/'));
    else if (entry.isFile() && rel !== 'sw.js') out.push(rel);
    else if (!entry.isFile()) throw new Error(`${rel}: neither a file nor a folder`);
  }
  return out;
}

const files = {};
for (const rel of filesOf(folder).sort()) {
  files[rel] = crypto.createHash('sha256').update(fs.readFileSync(path.join(folder, rel))).digest('hex');
}
const release = crypto
  .createHash('sha256')
  .update(Object.entries(files).map(([rel, hash]) => `${hash}  ${rel}\n`).join(''))
  .digest('hex')
  .slice(0, 16);

let source = fs.readFileSync(template, 'utf8');
const lines = {
  "const RELEASE = 'unbuilt';": `const RELEASE = '${release}';`,
  'const FILES = {};': `const FILES = ${JSON.stringify(files, null, 2)};`,
};
for (const [from, to] of Object.entries(lines)) {
  if (!source.includes(from)) throw new Error(`web/sw.js has no line "${from}" to fill in`);
  source = source.replace(from, to);
}
fs.writeFileSync(path.join(folder, 'sw.js'), source);
console.log(release);
