// The frame tick: everything the game does happens in one call of
// DXTimer1Timer, raised 100 times a second by the platform.
#pragma once

#include <string>

struct Game;

enum class TickResult { Running, Quit, Failed };

// One frame tick. Failed means start-up could not load what the game needs;
// the reason is in *error.
TickResult DXTimer1Timer(Game& g, std::string* error = nullptr);

// Platform events, delivered between ticks.
void DXDraw1Click(Game& g);
// A finger lifted from the picture at (x, y), in picture pixels (0..799, 0..599).
void DXDraw1Tap(Game& g, int x, int y);

// Steps of the tick, exposed for tests.
void InitialiseGame(Game& g);
void DispatchMode(Game& g);
void AgeFloatingTexts(Game& g);
void DecayShake(Game& g);
