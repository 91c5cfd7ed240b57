// The player's language at the first start: the system's preferred one if
// the game has it, else German, and a language in the settings wins.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "app/options.h"
#include "app/run_modes.h"
#include "core/language.h"
#include "run_helpers.h"
#include "session/window_session.h"

namespace {

Language Named(std::string_view code) {
  Language l = Language::German;
  EXPECT_TRUE(ParseLanguageCode(code, l)) << code;
  return l;
}

TEST(PlayersLanguage, FirstKnownOfTheSystemsLocales) {
  struct Case {
    const char* locales;
    std::optional<std::string_view> want;
  };
  const Case cases[] = {
      {"fr-FR,en", "fr"},          // the browser's form
      {"pt_BR.UTF-8", "pt"},       // the environment's, with an encoding
      {"ja_JP:zh:sv_SE", "sv"},    // the first the game has, not the first
      {"EN-us", "en"},             // any case
      {"nl_BE@euro", "nl"},        // with a modifier
      {" es , it", "es"},          // spaces around the commas
      {"ja,zh-TW", std::nullopt},  // none the game has
      {"C", std::nullopt},
      {"", std::nullopt},
      {"fra,deu", std::nullopt},  // three-letter codes are not ours
  };
  for (const Case& c : cases) {
    const std::optional<Language> got = FirstKnownLanguage(c.locales);
    EXPECT_EQ(got, c.want ? std::optional(Named(*c.want)) : std::nullopt) << c.locales;
  }
}

#ifndef _WIN32
// The options of a window session in a player's folder of its own, with
// the system's locale given to SDL through the environment it reads on
// Linux (Windows asks the system's own list instead).
struct FirstStart {
  std::filesystem::path home;
  explicit FirstStart(const std::string& name) : home(TempDir(name)) {
    setenv("XDG_DATA_HOME", home.string().c_str(), 1);
  }
  ~FirstStart() {
    unsetenv("XDG_DATA_HOME");
    unsetenv("LANG");
    unsetenv("LANGUAGE");
  }
  SessionOptions Start(const char* lang, const char* language, const Options& o = {}) {
    setenv("LANG", lang, 1);
    if (language)
      setenv("LANGUAGE", language, 1);
    else
      unsetenv("LANGUAGE");
    return WindowSessionOptions(o, 0);
  }
};

TEST(PlayersLanguage, FirstStartSpeaksTheSystemsLanguage) {
  struct Case {
    const char* lang;
    const char* language;  // LANGUAGE, the fallbacks; nullptr: unset
    std::string_view want;
  };
  const Case cases[] = {
      {"sv_SE.UTF-8", nullptr, "sv"},
      {"fr_CA.UTF-8", "fr_CA:en", "fr"},
      {"ja_JP.UTF-8", "ja:pt_BR", "pt"},  // the first the game has
      {"ja_JP.UTF-8", nullptr, "de"},     // none: German
      {"C", nullptr, "de"},
  };
  for (const Case& c : cases) {
    FirstStart first("first-start-language");
    const SessionOptions s = first.Start(c.lang, c.language);
    EXPECT_EQ(s.settings.language, std::nullopt) << c.lang;
    EXPECT_EQ(s.system_language, Named(c.want)) << c.lang;
  }
}

TEST(PlayersLanguage, TheSettingsAndTheCommandLineWinOverTheSystem) {
  FirstStart first("settings-language");
  std::filesystem::create_directories(first.home / "zandrok");
  WriteText(first.home / "zandrok" / "settings.toml", "language = \"it\"\n");
  EXPECT_EQ(first.Start("es_ES.UTF-8", nullptr).settings.language, Named("it"));

  Options given;
  given.settings.language = Named("nl");
  EXPECT_EQ(first.Start("es_ES.UTF-8", nullptr, given).settings.language, Named("nl"));

  // The web page's languages stand for the system's.
  Options page;
  page.system_languages = "sv-SE,en";
  std::filesystem::remove(first.home / "zandrok" / "settings.toml");
  EXPECT_EQ(first.Start("es_ES.UTF-8", nullptr, page).system_language, Named("sv"));
}

#endif

}  // namespace
