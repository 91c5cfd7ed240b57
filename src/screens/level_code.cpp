// The level-code screen: a new game at the level whose code is typed.
#include <algorithm>
#include <array>
#include <string>

#include "core/game.h"
#include "levels/level_start.h"
#include "render/font.h"
#include "screens/menu.h"
#include "screens/screens.h"
#include "screens/transitions.h"
#include "texts/texts.h"
#include "world/collisions.h"

namespace {

// The secret codes of levels 2..25: at most five digits, none 0, all different.
constexpr std::array<int, 24> kLevelCodes = {
    41927, 8315,  77204, 1593,  62841, 30476, 95102, 4768,   // levels 2..9
    51339, 28650, 87413, 13957, 69024, 3381,  74596, 20817,  // levels 10..17
    58263, 91740, 36185, 47702, 10394, 83629, 65058, 24911,  // levels 18..25
};
static_assert(kLevelCodes.size() == 24);

constexpr bool CodesAreValid() {
  for (size_t a = 0; a < kLevelCodes.size(); ++a) {
    if (kLevelCodes[a] <= 0 || kLevelCodes[a] > 99999) return false;
    for (size_t b = a + 1; b < kLevelCodes.size(); ++b)
      if (kLevelCodes[a] == kLevelCodes[b]) return false;
  }
  return true;
}
static_assert(CodesAreValid(), "level codes must be 1..99999 and all different");

constexpr std::array<MenuItem, 2> kItems = {{{TextId::StartGame, 460}, {TextId::Back, 500}}};

void TryCode(Game& g) {
  // An empty code is tried as 0. At most five digits reach the buffer, so
  // the number always fits.
  const int level = LevelForCode(g.CodeBuffer.empty() ? 0 : std::stoi(g.CodeBuffer));
  if (level == 0) {
    AddFloatingText(g, 400, 420, std::string(TextOf(g, TextId::WrongCode)));
  } else {
    StartNewGame(g, level);
  }
  g.MenuChoice = 0;
  g.CodeBuffer.clear();
  g.TypedCount = 0;
  g.EntryCursor = std::min(g.EntryCursor, 1);  // a cursor in the code stays there, at its start
}

// The place under the cursor that picks the code digit by digit, once the
// cursor is in the code: its digit, or "_" on the empty place after the code.
void DrawCodeCursor(Game& g, int label_cells) {
  const int length = static_cast<int>(g.CodeBuffer.size());
  const int place = std::min(g.EntryCursor, std::min(length + 1, 5));
  if (place < 1) return;
  const char c = place <= length ? g.CodeBuffer[place - 1] : '_';
  // The code's digits stand after the label's cells ("Code:" takes five).
  QueueText(g, 310 + (label_cells - 1 + place) * 15, 340, kAlignLeft, 4, std::string(1, c));
}

}  // namespace

int LevelForCode(int code) {
  for (size_t k = 0; k < kLevelCodes.size(); ++k)
    if (kLevelCodes[k] == code) return static_cast<int>(k) + 2;
  return 0;
}

void LevelCodeTick(Game& g) {
  BeginMenu(g, kItems.size());  // this screen ignores clicks, but takes taps on its items
  const std::string_view label = TextOf(g, TextId::CodeLabel);
  QueueText(g, 400, 40, kAlignCentre, 4, TextOf(g, TextId::StartAtLevel));
  QueueText(g, 310, 340, kAlignLeft, 3, label);
  QueueText(g, 400, 160, kAlignCentre, 2, TextOf(g, TextId::CodeEnter));
  QueueText(g, 400, 180, kAlignCentre, 2, TextOf(g, TextId::CodeThenStart));
  QueueText(g, 400, 220, kAlignCentre, 2, TextOf(g, TextId::CodeFreeAt));
  QueueText(g, 400, 240, kAlignCentre, 4, TextOf(g, TextId::MakerAddress));
  // As many spaces as the label has cells carry the digits past it ("Code:"
  // takes five).
  if (!g.CodeBuffer.empty())
    QueueText(g, 310, 340, kAlignLeft, 5, std::string(label.size(), ' ') + g.CodeBuffer);
  DrawCodeCursor(g, static_cast<int>(label.size()));
  TakeTap(g, kItems);
  if (g.MenuChoice == 1) TryCode(g);
  DrawMenuItems(g, kItems);
  if (g.MenuChoice == 2) ShowMainMenu(g);
}
