// Where the touch controls and the game's picture go on a screen, as plain
// geometry in CSS pixels, apart from the page so that it can be tested alone:
//   landscape  the picture in the middle of the safe area, the controls in
//              the bars beside it; where the bars fall a little short the
//              picture gives way (down to 85 % of its height), where they
//              fall far short (a 4:3 tablet) the controls sit over the lower
//              corners, translucent
//   portrait   the picture at the top, the controls below it
// The safe area leaves out notches and rounded corners (the insets). Each
// side holds a column: its main control at the bottom (the stick, or fire
// and shield side by side, the outer one raised as on a game controller) and
// a row of small buttons just above it. The left-handed swap mirrors them.

// The sizes at 100 %, in CSS pixels: what a thumb needs, and more.
export const BASE = {
  stick: 128, // across; at least 120 at any size
  button: 64, // fire and shield, across; at least 56
  gap: 16, // between fire and shield
  smallWidth: 56, // Start, Back, Pause
  smallHeight: 36,
  smallGap: 8,
  margin: 12, // from the safe area's edges, and between a column's parts
  barMargin: 6, // between a column in a bar and the picture or the edge
};
export const MIN_SIZE = 100;
export const MAX_SIZE = 150;

// The picture may give way to the bars down to this part of its height.
const SMALLEST_PICTURE = 0.85;

function rect(x, y, width, height) {
  return { x: Math.round(x), y: Math.round(y), width: Math.round(width), height: Math.round(height) };
}

// The parts' sizes at `size` percent.
export function partSizes(size) {
  const f = Math.max(MIN_SIZE, Math.min(MAX_SIZE, size)) / 100;
  const button = BASE.button * f;
  const gap = BASE.gap * f;
  const rise = 0.6 * button; // of the outer button over the inner one
  const p = {
    size: f * 100,
    stick: BASE.stick * f,
    button,
    gap,
    rise,
    pairWidth: 2 * button + gap,
    pairHeight: button + rise,
    smallWidth: BASE.smallWidth * f,
    smallHeight: BASE.smallHeight * f,
    smallGap: BASE.smallGap * f,
    margin: BASE.margin,
  };
  p.column = Math.max(p.stick, p.pairWidth, 2 * p.smallWidth + p.smallGap);
  p.columnHeight = Math.max(p.stick, p.pairHeight) + p.margin + p.smallHeight;
  return p;
}

// The 800x600 picture inside `box` as the game draws it there (SDL's logical
// size): as large as fits with its aspect kept, or with integerScale by whole
// multiples only (at least 1, cut off where the box is smaller).
export function pictureIn(box, integerScale = false) {
  let scale = Math.min(box.width / 800, box.height / 600);
  if (integerScale) scale = Math.max(1, Math.floor(scale));
  const width = 800 * scale;
  const height = 600 * scale;
  return rect(box.x + (box.width - width) / 2, box.y + (box.height - height) / 2, width, height);
}

// The layout for a viewport of width x height with the safe-area insets
// {top, right, bottom, left}, at `size` percent (less where two columns
// would not fit side by side), mirrored for the left-handed. Returns
// {mode: 'bars' | 'below' | 'over', canvas, picture, controls}: where the
// canvas goes (the game centres its picture in it), the picture's rectangle
// and one rectangle per control (stick, fire, shield, start, back, pause,
// settings).
export function touchLayout({ width, height, insets = {}, size = 100, leftHanded = false, integerScale = false }) {
  const inset = { top: 0, right: 0, bottom: 0, left: 0, ...insets };
  const safe = {
    x: inset.left,
    y: inset.top,
    width: Math.max(0, width - inset.left - inset.right),
    height: Math.max(0, height - inset.top - inset.bottom),
  };
  let p = partSizes(size);
  // Two columns and three margins across the safe area, whatever the size.
  while (p.size > MIN_SIZE && 2 * p.column + 3 * p.margin > safe.width) p = partSizes(p.size - 5);

  let mode = 'over';
  let canvas = { ...safe };
  let columns; // the x of the left and the right column, and their bottom
  if (safe.width >= safe.height) {
    const bar = p.column + 2 * BASE.barMargin;
    const tallEnough = safe.height >= p.columnHeight + 2 * p.margin;
    const between = { x: safe.x + bar, y: safe.y, width: safe.width - 2 * bar, height: safe.height };
    const full = pictureIn(safe);
    if (tallEnough && between.width > 0 && pictureIn(between).height >= SMALLEST_PICTURE * full.height) {
      mode = 'bars';
      const picture = pictureIn(between);
      // The picture keeps the middle; each column stands in the middle of its bar.
      const barWidth = picture.x - safe.x;
      columns = {
        left: safe.x + (barWidth - p.column) / 2,
        right: picture.x + picture.width + (barWidth - p.column) / 2,
        bottom: safe.y + safe.height - p.margin,
      };
      canvas = full.width <= between.width ? { ...safe } : between;
    }
  } else {
    const pictureHeight = (safe.width * 3) / 4;
    if (safe.height - pictureHeight >= p.columnHeight + 3 * p.margin) {
      mode = 'below';
      canvas = { x: safe.x, y: safe.y, width: safe.width, height: pictureHeight };
    }
  }
  if (!columns) {
    // At the safe area's lower corners: below the picture, or over its corners.
    const lift = mode === 'below' ? Math.min(3 * p.margin, safe.height * 0.04) : 0;
    columns = {
      left: safe.x + p.margin,
      right: safe.x + safe.width - p.margin - p.column,
      bottom: safe.y + safe.height - p.margin - lift,
    };
  }

  // Every part keeps to its column's outer edge, where the thumb is.
  const stickOnLeft = !leftHanded;
  const atOuter = (left, partWidth) => (left ? columns.left : columns.right + p.column - partWidth);
  const bottom = columns.bottom;
  const controls = {};
  controls.stick = rect(atOuter(stickOnLeft, p.stick), bottom - p.stick, p.stick, p.stick);
  // Fire low and towards the middle, shield raised and towards the edge.
  const pairX = atOuter(!stickOnLeft, p.pairWidth);
  const pairY = bottom - p.pairHeight;
  const fireX = stickOnLeft ? pairX : pairX + p.button + p.gap;
  const shieldX = stickOnLeft ? pairX + p.button + p.gap : pairX;
  controls.fire = rect(fireX, pairY + p.rise, p.button, p.button);
  controls.shield = rect(shieldX, pairY, p.button, p.button);

  // The rows of small buttons: Back and Pause over the stick, Start and the
  // settings over fire and shield, the first of each at the outer edge.
  const row = (main) => bottom - main - p.margin - p.smallHeight;
  const next = (left, first, nextWidth) =>
    left ? first.x + first.width + p.smallGap : first.x - p.smallGap - nextWidth;
  controls.back = rect(atOuter(stickOnLeft, p.smallWidth), row(p.stick), p.smallWidth, p.smallHeight);
  controls.pause = rect(next(stickOnLeft, controls.back, p.smallWidth), row(p.stick), p.smallWidth, p.smallHeight);
  controls.start = rect(atOuter(!stickOnLeft, p.smallWidth), row(p.pairHeight), p.smallWidth, p.smallHeight);
  controls.settings = rect(
    next(!stickOnLeft, controls.start, p.smallHeight),
    row(p.pairHeight),
    p.smallHeight,
    p.smallHeight,
  );
  return {
    mode,
    size: p.size,
    canvas: rect(canvas.x, canvas.y, canvas.width, canvas.height),
    picture: pictureIn(canvas, integerScale),
    controls,
  };
}
