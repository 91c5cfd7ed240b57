// Windows-1252, the single-byte code page of every text in the game.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Unicode code point of a Windows-1252 byte (0 for the five unassigned bytes).
uint32_t Cp1252ToCodePoint(uint8_t byte);
// Windows-1252 byte of a code point, or -1 when the code page has none.
int CodePointToCp1252(uint32_t cp);

std::string Cp1252ToUtf8(std::string_view bytes);
// Appends a code point (up to U+10FFFF) in UTF-8.
void AppendUtf8(std::string& out, uint32_t code_point);
// Converts UTF-8 to Windows-1252. Characters the code page lacks, and invalid
// sequences, are dropped; returns false if anything was dropped.
bool Utf8ToCp1252(std::string_view utf8, std::string& out);
// The same, but each character the code page lacks (and each invalid
// sequence) becomes `substitute` instead of being dropped.
void Utf8ToCp1252(std::string_view utf8, std::string& out, char substitute);
