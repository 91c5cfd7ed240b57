// The help page's key lines with the player's own keys in them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/language.h"

// A key's name as the large font can draw it: characters it has no glyph for
// are spelled out in the game's language ("#" becomes "Raute" or "Hash"), or
// shown as "?" where no word is known.
std::string DrawableKeyName(std::string_view name, Language language);

// The help page's line for a key ("Taste <<X>>           = Schiessen     ...")
// naming `names` instead of its default key: the same width, the "=" in the
// same column where the names leave room, further right where they do not,
// and names shortened where even that is not enough. Empty `names` give the
// line as it is.
std::string KeyLineWithNames(std::string_view line, const std::vector<std::string>& names,
                             Language language);
