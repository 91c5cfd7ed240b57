// The drawing passes over the world table and the status-bar gauges.
#pragma once

struct Game;

// The first pass of a picture: black (unless a background covers it all),
// then every live object from its sheet, lowest DrawLayer first.
void DrawWorldObjects(Game& g);
void DrawGauges(const Game& g);
