// The world table: slot allocation, clearing and the rectangle pass.
#pragma once

struct Game;

void ClearSlot(Game& g, int slot);
void ClearAllSlots(Game& g);
int TakeSlot(Game& g);
int TakeEffectSlot(Game& g);
// Refreshes every live slot's source rectangle and size from the sprite atlas.
void RectanglePass(Game& g);
