#include "screens/menu.h"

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

void TakeClick(Game& g) {
  if (g.ClickFlag) g.MenuChoice = g.MenuCursor;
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
