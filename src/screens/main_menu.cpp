// The main menu: new game, start at a later level, highscores, help, info, end.
#include <array>

#include "core/game.h"
#include "levels/level_start.h"
#include "render/font.h"
#include "screens/menu.h"
#include "screens/screens.h"
#include "screens/transitions.h"

namespace {

constexpr std::array<MenuItem, 6> kItems = {{
    {"Spiel starten", 380},
    {"Start bei Level X", 400},
    {"Highscores", 420},
    {"Hilfe", 440},
    {"Info", 460},
    {"Ende", 500},
}};
static_assert(kItems.size() == 6);

}  // namespace

void MainMenuTick(Game& g) {
  BeginMenu(g, kItems.size());
  QueueText(g, 400, 320, kAlignCentre, 4, "Hauptmenue");
  QueueText(g, 400, 20, kAlignCentre, 3, kMakerAddress);
  TakeClick(g);
  DrawMenuItems(g, kItems);
  // "Ende" is tested first; the others switch the screen.
  if (g.MenuChoice == 6) g.QuitRequested = 1;
  if (g.MenuChoice == 1) {
    SetNewGameValues(g);
    StartLevel(g, 1);
  }
  if (g.MenuChoice == 2) ShowLevelCode(g);
  if (g.MenuChoice == 3) ShowHighscores(g);
  if (g.MenuChoice == 4) ShowHelp(g);
  if (g.MenuChoice == 5) ShowInfo(g);
}
