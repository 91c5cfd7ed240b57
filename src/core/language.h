// The language of the texts the player sees. German is the game's own; the
// settings file and the command line name a language by its code. The
// languages are those of the catalogues in po/: the build lists them in the
// generated core/language_list.h (German first, English second), so that a
// new catalogue is a new language without a line of code.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/language_list.h"

// A language is its place in kLanguageCodes. The code names the two it
// speaks of; every other one is Language{n} for n < kLanguageCount.
enum class Language : uint8_t { German, English };
static_assert(kLanguageCodes[0] == "de" && kLanguageCodes[1] == "en");

constexpr int LanguageIndex(Language language) {
  const int n = static_cast<int>(language);
  return n < kLanguageCount ? n : 0;
}

// "de", "en", "fr", ...
constexpr std::string_view LanguageCode(Language language) {
  return kLanguageCodes[LanguageIndex(language)];
}

// Reads a code of kLanguageCodes; false for anything else.
constexpr bool ParseLanguageCode(std::string_view code, Language& out) {
  for (int i = 0; i < kLanguageCount; ++i)
    if (kLanguageCodes[i] == code) {
      out = static_cast<Language>(i);
      return true;
    }
  return false;
}

// The first language the game has in a list of the system's preferred
// locales, most preferred first, separated by commas or colons: "fr-CA,en",
// "pt_BR.UTF-8", "sv_SE:de". Only the language part counts, in any case.
constexpr std::optional<Language> FirstKnownLanguage(std::string_view locales) {
  while (!locales.empty()) {
    const size_t end = locales.find_first_of(",:");
    std::string_view locale = locales.substr(0, end);
    locales = end == std::string_view::npos ? std::string_view{} : locales.substr(end + 1);
    while (!locale.empty() && locale.front() == ' ') locale.remove_prefix(1);
    locale = locale.substr(0, locale.find_first_of("-_.@ "));
    if (locale.size() != 2) continue;
    char code[2];
    for (int i = 0; i < 2; ++i)
      code[i] =
          locale[i] >= 'A' && locale[i] <= 'Z' ? static_cast<char>(locale[i] + 32) : locale[i];
    Language found = Language::German;
    if (ParseLanguageCode(std::string_view(code, 2), found)) return found;
  }
  return std::nullopt;
}
