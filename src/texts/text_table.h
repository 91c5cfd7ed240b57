// The table of the game's texts, made at build time by tools/po2texts from
// the catalogues in po/: one row per TextId, in its order, with the text in
// every language in the order of kLanguageCodes. Characters are
// Windows-1252 bytes, as the bitmap fonts read them.
#pragma once

#include <array>
#include <string_view>

#include "core/language.h"
#include "texts/texts.h"

struct TextRow {
  TextId id;
  std::array<std::string_view, kLanguageCount> text;
};

extern const std::array<TextRow, kTextCount> kTextTable;
