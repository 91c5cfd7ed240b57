// The keyboard step of every tick: held keys by snapshot, by GameMode.
#pragma once

struct Game;

void KeyboardStep(Game& g);
// Takes a new snapshot of the held keys from the machine.
void ReadKeyboard(Game& g);
