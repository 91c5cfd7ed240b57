// The handlers of the screen modes, run by the frame tick.
#pragma once

#include <string>

struct Game;

void MainMenuTick(Game& g);
void LevelCodeTick(Game& g);
void HelpTick(Game& g);
void InfoTick(Game& g);
void HighscoreListTick(Game& g);
void HighscoreEntryTick(Game& g);
void StatisticsTick(Game& g);

// The level a code unlocks, 2..25, or 0 when it is no code.
int LevelForCode(int code);
// A level time (a day fraction) as hours, minutes and seconds, "00:02:59".
std::string FormatLevelTime(double days);
