// The world update: every live object moves, bounces, animates and fires.
#pragma once

struct Game;

void WorldUpdate(Game& g);
void BuildDirectionTable(Game& g);
// Direction (a right, b down, length d) as a fraction of a turn through the table.
double DirectionFraction(const Game& g, int a, int b, double d);
// The rotation frame of a satellite that sits (a right, b down) from the ship:
// it faces away from the ship, in 1..63.
int SatelliteFrame(const Game& g, int a, int b);
