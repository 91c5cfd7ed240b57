// The highscore file: records 1..5 of 24 bytes each.
#pragma once

#include <cstddef>
#include <string>

struct Game;

// Decodes the bytes of a highscore file into the table, place by place, as
// far as whole records reach; the other places keep what they held. Any
// bytes of any length are safe. Returns the number of places read (5 for a
// whole file).
int DecodeHighscores(Game& g, const unsigned char* data, size_t size);

// False (after one line on stderr) when the file is there but not whole; a
// short one is then kept as `path`.bad.
bool ReadHighscores(Game& g, const std::string& path);
// False (after one line on stderr) when the table could not be saved, also
// when the file there could not be read and cannot be kept as `path`.bad.
bool WriteHighscores(Game& g, const std::string& path);
