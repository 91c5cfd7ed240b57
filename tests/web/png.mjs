// Decodes a PNG file into 8-bit RGBA pixels, enough for the pictures the
// game and the browser write (8 bits a channel, grey, RGB or RGBA, with or
// without a palette, not interlaced), so that two pictures can be compared
// pixel for pixel whatever their encoders chose.
import fs from 'node:fs';
import zlib from 'node:zlib';

const SIGNATURE = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
const CHANNELS = { 0: 1, 2: 3, 3: 1, 4: 2, 6: 4 };

function paeth(a, b, c) {
  const p = a + b - c;
  const pa = Math.abs(p - a);
  const pb = Math.abs(p - b);
  const pc = Math.abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// { width, height, rgba: Uint8Array(width * height * 4) }
export function decodePng(bytes) {
  if (typeof bytes === 'string') bytes = fs.readFileSync(bytes);
  if (!bytes.subarray(0, 8).equals(SIGNATURE)) throw new Error('not a PNG file');
  let at = 8;
  let header;
  let palette;
  let transparency;
  const data = [];
  while (at < bytes.length) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString('latin1', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    at += 12 + length;
    if (type === 'IHDR') {
      header = {
        width: body.readUInt32BE(0),
        height: body.readUInt32BE(4),
        depth: body[8],
        colour: body[9],
        interlace: body[12],
      };
    } else if (type === 'PLTE') palette = body;
    else if (type === 'tRNS') transparency = body;
    else if (type === 'IDAT') data.push(body);
    else if (type === 'IEND') break;
  }
  if (!header) throw new Error('PNG without a header');
  const { width, height, depth, colour, interlace } = header;
  if (depth !== 8 || interlace !== 0 || !(colour in CHANNELS)) {
    throw new Error(`PNG kind not decoded here: depth ${depth}, colour ${colour}, interlace ${interlace}`);
  }
  const channels = CHANNELS[colour];
  const stride = width * channels;
  const raw = zlib.inflateSync(Buffer.concat(data));
  const rows = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const out = rows.subarray(y * stride, (y + 1) * stride);
    const up = y > 0 ? rows.subarray((y - 1) * stride, y * stride) : null;
    for (let x = 0; x < stride; ++x) {
      const a = x >= channels ? out[x - channels] : 0;
      const b = up ? up[x] : 0;
      const c = up && x >= channels ? up[x - channels] : 0;
      const v = line[x];
      out[x] =
        filter === 0 ? v
        : filter === 1 ? v + a
        : filter === 2 ? v + b
        : filter === 3 ? v + ((a + b) >> 1)
        : filter === 4 ? v + paeth(a, b, c)
        : NaN;
    }
  }
  const rgba = new Uint8Array(width * height * 4);
  for (let i = 0; i < width * height; ++i) {
    const p = rows.subarray(i * channels, (i + 1) * channels);
    let r, g, b, a = 255;
    if (colour === 0 || colour === 4) {
      r = g = b = p[0];
      if (colour === 4) a = p[1];
    } else if (colour === 3) {
      r = palette[3 * p[0]];
      g = palette[3 * p[0] + 1];
      b = palette[3 * p[0] + 2];
      if (transparency && p[0] < transparency.length) a = transparency[p[0]];
    } else {
      [r, g, b] = p;
      if (colour === 6) a = p[3];
    }
    rgba.set([r, g, b, a], i * 4);
  }
  return { width, height, rgba };
}

// The pixels (RGB, alpha ignored) of two pictures that differ, over the
// rectangle given (the whole picture by default): { count, first } where
// first is the first difference as [x, y, [r, g, b], [r, g, b]].
export function differingPixels(a, b, { x0 = 0, y0 = 0, x1 = a.width, y1 = a.height, tolerance = 0 } = {}) {
  if (a.width !== b.width || a.height !== b.height) {
    throw new Error(`sizes differ: ${a.width}x${a.height} and ${b.width}x${b.height}`);
  }
  let count = 0;
  let first = null;
  for (let y = y0; y < y1; ++y) {
    for (let x = x0; x < x1; ++x) {
      const i = (y * a.width + x) * 4;
      for (let c = 0; c < 3; ++c) {
        if (Math.abs(a.rgba[i + c] - b.rgba[i + c]) > tolerance) {
          if (!first) first = [x, y, [...a.rgba.subarray(i, i + 3)], [...b.rgba.subarray(i, i + 3)]];
          ++count;
          break;
        }
      }
    }
  }
  return { count, first };
}
