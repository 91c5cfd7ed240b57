/*
 * Typed characters are discarded here, so a key press changes nothing.
 */
#include "shell/text_entry.h"

#include "core/game.h"

void DXDraw1KeyPress(Game&, uint8_t) {}
