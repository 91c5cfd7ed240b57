// Level complete, ship missing or lost for good, and the typed commands.
#pragma once

#include "core/game.h"

void CheckLevelComplete(Game& g);
void CheckShipMissing(Game& g);
void CheckTypedCommands(Game& g);
// Reports the end of the game to Game::GameEnds; the caller then leaves
// play (or the statistics screen) for the name entry or the main menu.
void ReportGameEnd(Game& g, GameEndHow how);
// The typed command of a CheatValue ("QXBOOST"); "" for kNoCheat.
const char* CheatName(int32_t cheat);
