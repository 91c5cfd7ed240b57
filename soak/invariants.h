// What must hold after every tick, whatever the player did.
#pragma once

#include <string>

struct Game;

// Returns an empty string when everything holds, else what was wrong.
std::string CheckInvariants(const Game& g);
