// The drawing passes over the world table and the status-bar gauges.
#pragma once

struct Game;

void DrawWorldObjects(Game& g);
void DrawGauges(const Game& g);
