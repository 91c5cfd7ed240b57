/*
 * Gives the screen tick handlers empty bodies and answers 0 for any code.
 */
#include "screens/screens.h"

#include "core/game.h"

void MainMenuTick(Game&) {}
void LevelCodeTick(Game&) {}
void HelpTick(Game&) {}
void InfoTick(Game&) {}
void HighscoreListTick(Game&) {}
void HighscoreEntryTick(Game&) {}
void StatisticsTick(Game&) {}
int LevelForCode(int) { return 0; }
