// The language of the texts the player sees. German is the game's own; the
// settings file and the command line name a language by its code.
#pragma once

#include <cstdint>
#include <string_view>

enum class Language : uint8_t { German, English };

// "de" or "en".
constexpr std::string_view LanguageCode(Language language) {
  return language == Language::English ? "en" : "de";
}

// Reads "de" or "en"; false for anything else.
constexpr bool ParseLanguageCode(std::string_view code, Language& out) {
  if (code == "de") {
    out = Language::German;
    return true;
  }
  if (code == "en") {
    out = Language::English;
    return true;
  }
  return false;
}
