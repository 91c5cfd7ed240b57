// The main menu: new game, start at a later level, highscores, help, info, end.
#include <array>

#include "core/game.h"
#include "levels/level_start.h"
#include "render/font.h"
#include "screens/menu.h"
#include "screens/screens.h"
#include "screens/transitions.h"
#include "texts/texts.h"

namespace {

constexpr std::array<MenuItem, 6> kItems = {{
    {TextId::StartGame, 380},
    {TextId::StartAtLevel, 400},
    {TextId::Highscores, 420},
    {TextId::Help, 440},
    {TextId::Info, 460},
    {TextId::Quit, 500},
}};
static_assert(kItems.size() == 6);

}  // namespace

void MainMenuTick(Game& g) {
  BeginMenu(g, kItems.size());
  QueueText(g, 400, 320, kAlignCentre, 4, TextOf(g, TextId::MainMenuTitle));
  QueueText(g, 400, 20, kAlignCentre, 3, TextOf(g, TextId::MakerAddress));
  TakeClick(g, kItems);
  DrawMenuItems(g, kItems);
  // Quitting is tested first; the others switch the screen.
  if (g.MenuChoice == 6) g.QuitRequested = 1;
  if (g.MenuChoice == 1) {
    StartNewGame(g, 1);
  }
  if (g.MenuChoice == 2) ShowLevelCode(g);
  if (g.MenuChoice == 3) ShowHighscores(g);
  if (g.MenuChoice == 4) ShowHelp(g);
  if (g.MenuChoice == 5) ShowInfo(g);
}
