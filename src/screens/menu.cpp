#include "screens/menu.h"

#include <algorithm>
#include <string>

#include "audio/sound.h"
#include "core/game.h"
#include "render/font.h"
#include "texts/texts.h"

void BeginMenu(Game& g, int items) {
  if (g.MenuCursor < 1) g.MenuCursor = 1;
  if (g.MenuCursor > items) g.MenuCursor = items;
  if (g.MenuCursor != g.MenuCursorShown) RequestSoundKeepPan(g, kSlotMenuMove);
  g.MenuCursorShown = g.MenuCursor;
}

int ItemAt(const Game& g, std::span<const MenuItem> items, int x, int y) {
  constexpr int kCell = 15;
  constexpr int kMaxReach = 10;
  const int n = static_cast<int>(items.size());
  for (int k = 0; k < n; ++k) {
    const int row = items[k].y;
    // The gap to a neighbour's row is shared: the upper line takes its
    // larger half, so that every pixel between two rows has one owner.
    const int above = k > 0 ? std::min(kMaxReach, (row - items[k - 1].y - kCell) / 2) : kMaxReach;
    const int below =
        k + 1 < n ? std::min(kMaxReach, (items[k + 1].y - row - kCell + 1) / 2) : kMaxReach;
    if (y < row - above || y >= row + kCell + below) continue;
    const int half = (static_cast<int>(TextOf(g, items[k].text).size()) + 2) * kCell / 2;
    if (x >= 400 - half && x < 400 + half) return k + 1;
  }
  return 0;
}

bool TakeTap(Game& g, std::span<const MenuItem> items) {
  if (!g.TapFlag) return false;
  const int k = ItemAt(g, items, g.TapX, g.TapY);
  if (k == 0) return false;
  // The tapped line lights up as it is chosen, without the sound of a
  // highlight moved by the arrows.
  g.MenuCursor = k;
  g.MenuCursorShown = k;
  g.MenuChoice = k;
  // Taken: the screen this choice opens in the same tick must not take it too.
  g.TapFlag = 0;
  g.ClickFlag = 0;
  return true;
}

void TakeClick(Game& g, std::span<const MenuItem> items) {
  if (TakeTap(g, items)) return;
  if (!g.ClickFlag) return;
  g.MenuChoice = g.MenuCursor;
  // A click is one choice: the page it opens runs in the same tick (the
  // dispatch reads the mode afresh) and would take the same click as its own
  // "back", so a click on "Hilfe" or "Highscores" showed nothing.
  g.ClickFlag = 0;
}

void DrawMenuItems(Game& g, std::span<const MenuItem> items) {
  for (size_t k = 0; k < items.size(); ++k) {
    const MenuItem& item = items[k];
    const std::string_view text = TextOf(g, item.text);
    if (static_cast<int>(k) + 1 == g.MenuCursor)
      QueueText(g, 400, item.y, kAlignCentre, 4, "~" + std::string(text) + "~");
    else
      QueueText(g, 400, item.y, kAlignCentre, 2, text);
  }
}
