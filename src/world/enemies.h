// The step of an enemy in the world update: move, animate, fire, turn.
#pragma once

struct Game;

// Returns false when the enemy was removed in its step (a gun whose carrier
// is gone); the collision with the ship is then skipped.
bool EnemyStep(Game& g, int slot);
