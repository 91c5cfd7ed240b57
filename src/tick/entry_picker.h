// Picking a name or a level code with held keys, letter by letter as on an
// arcade machine, so that a player with only a controller can enter them.
//
// On the name entry and, once the cursor is taken into the code, on the
// level-code prompt: Up and Down change the letter under the cursor through
// the characters the entry takes, Right (or X, a controller's A) goes on to
// the next place, Left (or C, its B) goes back; Enter (Start) confirms.
// Going back from the code's first place returns the arrows to the prompt's
// menu. Typing works as ever: a typed character follows the name, and the
// held keys pick nothing until every key that typed has been let go.
#pragma once

struct Game;

// The keyboard step's part on the entry screens (GameMode 14 and 16), run
// while the menu keys are read. Returns true when the arrows belong to the
// entry in this tick (and so do not move the highlight).
bool PickEntryKeys(Game& g);
// After the keyboard step's fresh snapshot: the keys that typed are let go.
void EntryKeysSeen(Game& g);
// A character was typed on an entry screen (after it went into the entry).
void EntryTyped(Game& g);
