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

constexpr std::array<MenuItem, 2> kItems = {{{"Spiel starten", 460}, {"Ende", 500}}};

void TryCode(Game& g) {
  // An empty code is tried as 0. At most five digits reach the buffer, so
  // the number always fits.
  const int level = LevelForCode(g.CodeBuffer.empty() ? 0 : std::stoi(g.CodeBuffer));
  if (level == 0) {
    AddFloatingText(g, 400, 420, "Falscher Code !");
  } else {
    SetNewGameValues(g);
    StartLevel(g, level);
  }
  g.MenuChoice = 0;
  g.CodeBuffer.clear();
  g.TypedCount = 0;
  g.EntryCursor = std::min(g.EntryCursor, 1);  // a cursor in the code stays there, at its start
}

// The place under the cursor that picks the code digit by digit, once the
// cursor is in the code: its digit, or "_" on the empty place after the code.
void DrawCodeCursor(Game& g) {
  const int length = static_cast<int>(g.CodeBuffer.size());
  const int place = std::min(g.EntryCursor, std::min(length + 1, 5));
  if (place < 1) return;
  const char c = place <= length ? g.CodeBuffer[place - 1] : '_';
  // The code's digits stand after five spaces, from the sixth cell on.
  QueueText(g, 310 + (4 + place) * 15, 340, kAlignLeft, 4, std::string(1, c));
}

}  // namespace

int LevelForCode(int code) {
  for (size_t k = 0; k < kLevelCodes.size(); ++k)
    if (kLevelCodes[k] == code) return static_cast<int>(k) + 2;
  return 0;
}

void LevelCodeTick(Game& g) {
  BeginMenu(g, kItems.size());  // this screen ignores clicks
  QueueText(g, 400, 40, kAlignCentre, 4, "Start bei Level X");
  QueueText(g, 310, 340, kAlignLeft, 3, "Code:");
  QueueText(g, 400, 160, kAlignCentre, 2,
            "Bitte den Code f\xFC"
            "r das gew\xFC"
            "nschte Level eingeben.");
  QueueText(g, 400, 180, kAlignCentre, 2,
            "Dann <Spiel starten> ausw\xE4"
            "hlen und Enter dr\xFC"
            "cken.");
  QueueText(g, 400, 220, kAlignCentre, 2, "Die Levelcodes gibts kostenlos bei");
  QueueText(g, 400, 240, kAlignCentre, 4, kMakerAddress);
  // Five spaces carry the digits past the five cells of "Code:".
  if (!g.CodeBuffer.empty()) QueueText(g, 310, 340, kAlignLeft, 5, "     " + g.CodeBuffer);
  DrawCodeCursor(g);
  if (g.MenuChoice == 1) TryCode(g);
  DrawMenuItems(g, kItems);
  if (g.MenuChoice == 2) ShowMainMenu(g);
}
