// Level complete, ship missing or lost for good, and the typed commands.
#pragma once

struct Game;

void CheckLevelComplete(Game& g);
void CheckShipMissing(Game& g);
void CheckTypedCommands(Game& g);
