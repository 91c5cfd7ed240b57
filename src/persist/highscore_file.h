// The highscore file: records 1..5 of 24 bytes each.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/game.h"

using HighscoreScoreTable = std::array<int32_t, kHighscorePlaces + 1>;  // places 1..5
using HighscoreNameTable = std::array<std::string, kHighscorePlaces + 1>;

// Decodes the bytes of a highscore file into the table, place by place, as
// far as whole records reach; the other places keep what they held. Any
// bytes of any length are safe. Returns the number of places read (5 for a
// whole file).
int DecodeHighscores(Game& g, const unsigned char* data, size_t size);

// Puts `score` with `name` into the table at the best place whose score is
// strictly lower (an equal score goes below the one already there); the
// places from there on move down one and the fifth drops out. Returns the
// place, or 0 when the score is too low for the table (which stays as it was).
int InsertHighscore(HighscoreScoreTable& scores, HighscoreNameTable& names, int32_t score,
                    const std::string& name);

// False (after one line on stderr) when the file is there but not a whole
// table of exactly 144 bytes; such a file is then kept as `path`.bad.
bool ReadHighscores(Game& g, const std::string& path);

// Saves the entry at g.HighscorePlace into the table as the file holds it now
// (another game may have saved its own entry since this one read it), and
// makes g's table the one saved. False (after one line on stderr) when the
// table could not be saved, also when the file there could not be read and
// cannot be kept as `path`.bad; g's table then lives for this session only.
bool SaveHighscoreEntry(Game& g, const std::string& path);

// Writes g's whole table as the file, with the same care for a damaged file.
bool WriteHighscores(Game& g, const std::string& path);
