// Every screen in every language. Each scene brings a game to one screen
// once in German and once in each other language; the texts have no say in
// what the game does, so every run shows the same world and queues the same
// texts in the same order. Each language's picture is then measured against
// the German one from the glyph queue: each text at the same place in the
// same style, every character with a glyph of its font, and no text running
// past the picture's edges, into another text or into the status bar, the
// gauges or the title in asteroids where the German one did not. The scenes
// together must show every text of the table in every language.
//
// With ZANDROK_LANGUAGE_SHOTS=DIR the pictures of the scenes are written
// there as PNGs (SCENE-de.png, SCENE-fr.png, ...), to look at them side by
// side.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "flow_helpers.h"
#include "levels/level_start.h"
#include "render/font.h"
#include "run_helpers.h"
#include "screens/transitions.h"
#include "texts/texts.h"
#include "world/collisions.h"

namespace {

struct Box {
  int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom lie outside
};

bool Overlap(const Box& a, const Box& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}
bool Inside(const Box& inner, const Box& outer) {
  return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
         inner.bottom <= outer.bottom;
}
std::string Describe(const Box& b) {
  return "[" + std::to_string(b.left) + ".." + std::to_string(b.right) + ") x [" +
         std::to_string(b.top) + ".." + std::to_string(b.bottom) + ")";
}

constexpr Box kPicture{0, 0, kFieldWidth, kFieldHeight};

// One queued text as the glyph queue holds it.
struct ShownText {
  TextRecord record;
  std::vector<GlyphEntry> glyphs;
  bool empty() const { return glyphs.empty(); }
  Box box() const {
    const int cell = record.style == 1 ? 7 : 15;
    return {glyphs.front().x, glyphs.front().y, glyphs.back().x + cell, glyphs.back().y + cell};
  }
};

// What one tick put on screen: the texts and the fixed things they must
// keep clear of.
struct Picture {
  std::vector<ShownText> texts;
  std::vector<Box> elements;
};

Picture TakePicture(const Game& g) {
  Picture p;
  int entry = 1;
  for (const TextRecord& r : g.TextLog) {
    ShownText t{r, {}};
    for (size_t i = 0; i < r.text.size(); ++i) t.glyphs.push_back(g.GlyphQueue[entry++]);
    p.texts.push_back(t);
  }
  EXPECT_EQ(entry - 1, g.GlyphCount) << "the text log and the glyph queue disagree";
  const bool menu_backdrop = g.GameMode == kModeMainMenu || g.GameMode == kModeHighscores ||
                             g.GameMode == kModeHighscoreEntry;
  for (int slot = 1; slot <= kLastSlot; ++slot) {
    const WorldObject& o = g.WorldObjects[slot];
    if (o.HitPoints <= 0) continue;
    if (o.Category == kCatStatusBar || (menu_backdrop && o.Category == kCatTarget))
      p.elements.push_back({o.X - o.HalfWidth, o.Y - o.HalfHeight, o.X - o.HalfWidth + o.Width,
                            o.Y - o.HalfHeight + o.Height});
  }
  if (g.GameMode == kModePlay) {
    p.elements.push_back({220, 575, 327, 595});  // the two gauges
    p.elements.push_back({470, 575, 577, 595});
  }
  return p;
}

struct Scene {
  const char* name;
  std::function<void(TestGame&)> play;  // from the main menu to the screen
};

// A game in play at `level` with its ship placed and the shield down.
void InPlay(TestGame& t, int level) {
  SetNewGameValues(t.g);
  StartLevel(t.g, level);
  t.Tick(50);
  t.Hold(Key::C);
  t.Tick(2);
  t.Hold(Key::C, false);
  t.Tick(3);
  ASSERT_NE(t.g.PlayerSlot, kNoShip);
}

// A pickup of `kind` touching the ship; its floating text rises for a while.
void TouchPickup(TestGame& t, int kind) {
  Game& g = t.g;
  ASSERT_NE(g.PlayerSlot, kNoShip);
  const WorldObject& ship = g.WorldObjects[g.PlayerSlot];
  const int slot = SpawnPickup(g, kind);
  WorldObject& p = g.WorldObjects[slot];
  p.PosX = ship.PosX;
  p.PosY = ship.PosY;
  p.X = ship.X;
  p.Y = ship.Y;
  PickupTouchesShip(g, slot);
  t.Tick(8);
}

void FullTable(Game& g) {
  for (int i = 1; i <= kHighscorePlaces; ++i) {
    g.HighscoreNames[i] = std::string(10, static_cast<char>('A' + i));  // the longest names
    g.HighscoreScores[i] = 9999999 - i;
  }
}

// The statistics of a level; `bonuses` earns every bonus with large numbers.
void Statistics(TestGame& t, int level, bool bonuses) {
  Game& g = t.g;
  SetNewGameValues(g);
  StartLevel(g, level);
  g.ShotsFired = bonuses ? 99999 : 120;
  g.ShotsHit = bonuses ? 99999 : 3;
  g.LivesCollected = bonuses ? 99 : 0;
  g.LivesLost = bonuses ? 0 : 4;
  g.MaxPower = bonuses ? 8 : 2;
  g.EnemiesDestroyed = bonuses ? 9999 : 0;
  g.LevelStartScore = 0;
  g.LevelEndScore = g.Score = bonuses ? 999999 : 300;
  g.LevelStartTime = 0.5;
  g.LevelEndTime = 0.5 + (bonuses ? 0.001 : 0.04);
  ShowLevelStatistics(g);
}

// The characters of the keys the help page spells out where the font lacks
// them, in the order of their names in TextId (from KeyHash on).
constexpr std::string_view kSpelledKeys = "#$%'\"[]^`|\xB4\xDF\xA7\xB0\xB5";
static_assert(static_cast<int>(TextId::KeyHash) + 15 == kTextCount && kSpelledKeys.size() == 15);

// The help page with the player's own keys: the seven key lines name the
// spelled keys from `first` on, one each.
void HelpWithSpelledKeys(TestGame& t, size_t first) {
  constexpr Key kLines[] = {Key::Up, Key::Down, Key::Left, Key::Right, Key::C, Key::X, Key::Escape};
  for (size_t i = 0; i < std::size(kLines); ++i)
    if (first + i < kSpelledKeys.size())
      t.g.KeyNames[static_cast<int>(kLines[i])] = {std::string(1, kSpelledKeys[first + i])};
  ShowHelp(t.g);
}

const std::vector<Scene>& Scenes() {
  static const std::vector<Scene> scenes = {
      {"main-menu-1", [](TestGame&) {}},
      {"main-menu-2", [](TestGame& t) { t.g.MenuCursor = 2; }},
      {"main-menu-3", [](TestGame& t) { t.g.MenuCursor = 3; }},
      {"main-menu-4", [](TestGame& t) { t.g.MenuCursor = 4; }},
      {"main-menu-5", [](TestGame& t) { t.g.MenuCursor = 5; }},
      {"main-menu-6", [](TestGame& t) { t.g.MenuCursor = 6; }},
      {"level-code", [](TestGame& t) { ShowLevelCode(t.g); }},
      {"level-code-typed",
       [](TestGame& t) {
         ShowLevelCode(t.g);
         t.Tick();
         Type(t.g, "12345");
         t.g.MenuCursor = 2;
       }},
      {"level-code-wrong",
       [](TestGame& t) {
         ShowLevelCode(t.g);
         t.Tick();
         Type(t.g, "99");
         t.g.MenuChoice = 1;
         t.Tick(6);
       }},
      {"help", [](TestGame& t) { ShowHelp(t.g); }},
      {"help-spelled-keys-1", [](TestGame& t) { HelpWithSpelledKeys(t, 0); }},
      {"help-spelled-keys-2", [](TestGame& t) { HelpWithSpelledKeys(t, 7); }},
      {"help-spelled-keys-3", [](TestGame& t) { HelpWithSpelledKeys(t, 14); }},
      {"info", [](TestGame& t) { ShowInfo(t.g); }},
      {"highscores",
       [](TestGame& t) {
         FullTable(t.g);
         ShowHighscores(t.g);
       }},
      // The world table's line beneath the list, with the largest numbers
      // and a reason longer than its room.
      {"highscores-world-rank",
       [](TestGame& t) {
         FullTable(t.g);
         t.g.World = {true, WorldResult::Status::Ranked, 1234567, 9999999, ""};
         ShowHighscores(t.g);
       }},
      {"highscores-world-rejected",
       [](TestGame& t) {
         FullTable(t.g);
         t.g.World = {true, WorldResult::Status::Rejected, 0, 0,
                      "the game ended at tick 5400 but at tick 6000 the session is on the "
                      "statistics screen of level 3 (score 1,200)"};
         ShowHighscores(t.g);
       }},
      {"highscores-world-waiting",
       [](TestGame& t) {
         FullTable(t.g);
         t.g.World = {true, WorldResult::Status::Waiting, 0, 0, ""};
         ShowHighscores(t.g);
       }},
      {"highscore-entry",
       [](TestGame& t) {
         FullTable(t.g);
         t.g.Score = 99999999;
         ShowHighscoreEntry(t.g);
         t.Tick();
         Type(t.g, "ABCDEFGHIJ");
       }},
      {"highscores-without-a-name",
       [](TestGame& t) {
         // The name goes through the file and back.
         const auto dir = TempDir("languages-" + std::string(LanguageCode(t.g.TextLanguage)));
         t.g.HighscoreFile = (dir / "groar.dat").string();
         t.g.Score = 5000;
         ShowHighscoreEntry(t.g);
         t.Tick();
         Type(t.g, "\r");
         t.Tick();
         ShowHighscores(t.g);
       }},
      {"ship-prompt",
       [](TestGame& t) {
         SetNewGameValues(t.g);
         StartLevel(t.g, 22);
         t.g.Score = 987654;
         t.Tick(60);
       }},
      {"play", [](TestGame& t) { InPlay(t, 9); }},
      {"level-complete",
       [](TestGame& t) {
         InPlay(t, 12);
         ClearHostiles(t.g);
         t.Tick(200);
       }},
      {"game-over-to-entry",
       [](TestGame& t) {
         InPlay(t, 3);
         t.g.Score = 123456;
         t.g.Lives = 0;
         ClearSlot(t.g, t.g.PlayerSlot);
         t.g.PlayerSlot = kNoShip;
         t.g.RespawnDelay = 0;
       }},
      {"game-over-to-menu",
       [](TestGame& t) {
         InPlay(t, 3);
         t.g.HighscoreScores[kHighscorePlaces] = 1000000;
         t.g.Lives = 0;
         ClearSlot(t.g, t.g.PlayerSlot);
         t.g.PlayerSlot = kNoShip;
         t.g.RespawnDelay = 0;
       }},
      {"pause",
       [](TestGame& t) {
         InPlay(t, 5);
         Type(t.g, "p");
       }},
      {"power-up",
       [](TestGame& t) {
         InPlay(t, 2);
         TouchPickup(t, 1);
       }},
      {"full-power",
       [](TestGame& t) {
         InPlay(t, 2);
         t.g.WeaponPower = 7;
         TouchPickup(t, 1);
       }},
      {"repair",
       [](TestGame& t) {
         InPlay(t, 2);
         t.g.Energy = 20;
         TouchPickup(t, 2);
       }},
      {"extra-life",
       [](TestGame& t) {
         InPlay(t, 2);
         TouchPickup(t, 2);
       }},
      {"statistics-counting",
       [](TestGame& t) {
         Statistics(t, 9, true);
         t.Tick(2);  // the bonuses are decided in the first tick, after the rows
       }},
      {"statistics-done",
       [](TestGame& t) {
         Statistics(t, 9, false);
         t.Tick(5);
       }},
      {"statistics-last-level",
       [](TestGame& t) {
         Statistics(t, 25, false);
         t.Tick(5);
       }},
  };
  return scenes;
}

Picture Show(const Scene& scene, Language language) {
  // The sheets are decoded once and handed from one game to the next.
  static std::unique_ptr<Assets> sheets;
  TestGame t(7);
  t.g.TextLanguage = language;
  t.g.PreloadedAssets = std::move(sheets);
  t.StartUp();
  scene.play(t);
  t.Tick();
  if (const char* dir = std::getenv("ZANDROK_LANGUAGE_SHOTS")) {
    std::filesystem::create_directories(dir);
    const std::string path =
        std::string(dir) + "/" + scene.name + "-" + std::string(LanguageCode(language)) + ".png";
    std::string error;
    EXPECT_TRUE(SaveSurfacePng(*t.g.BackBuffer, path, error)) << error;
  }
  Picture picture = TakePicture(t.g);
  sheets = std::make_unique<Assets>(std::move(t.g.assets));
  t.g.assets.loaded = false;
  return picture;
}

// Whether a text of the table shows in a queued text; a value slot "{}"
// stands for any value (the parts between the slots stand in it in order).
bool Shows(const std::string& shown, std::string_view text) {
  size_t at = 0;
  for (size_t from = 0;;) {
    const size_t slot = text.find("{}", from);
    const std::string_view part = text.substr(from, slot - from);
    const size_t found = shown.find(part, at);
    if (found == std::string::npos) return false;
    at = found + part.size();
    if (slot == std::string_view::npos) return true;
    from = slot + 2;
  }
}

std::string Character(uint8_t c) {
  char hex[8];
  std::snprintf(hex, sizeof hex, "0x%02X", c);
  return "'" + std::string(1, static_cast<char>(c)) + "' (" + hex + ")";
}

// Every character of a picture's texts has a glyph in the font it is drawn in.
void ExpectEveryCharacterDrawn(const Picture& p) {
  for (const ShownText& t : p.texts)
    for (const char c : t.record.text)
      EXPECT_TRUE(FontHasGlyph(t.record.style, static_cast<uint8_t>(c)))
          << "\"" << t.record.text << "\": " << Character(static_cast<uint8_t>(c))
          << " has no glyph in the " << (t.record.style == 1 ? "small" : "large") << " font";
}

// The faults of one language's picture measured against the German one.
void ExpectStandsWhereGermanDoes(const Picture& de, const Picture& other) {
  ASSERT_EQ(de.texts.size(), other.texts.size());
  ASSERT_FALSE(other.texts.empty());
  for (size_t i = 0; i < other.texts.size(); ++i) {
    const TextRecord& d = de.texts[i].record;
    const TextRecord& e = other.texts[i].record;
    SCOPED_TRACE("\"" + e.text + "\" for \"" + d.text + "\"");
    EXPECT_EQ(std::tie(e.x, e.y, e.align, e.style), std::tie(d.x, d.y, d.align, d.style));
    if (other.texts[i].empty() || de.texts[i].empty()) {
      EXPECT_EQ(other.texts[i].empty(), de.texts[i].empty());
      continue;
    }
    const Box eb = other.texts[i].box(), db = de.texts[i].box();
    EXPECT_TRUE(Inside(eb, kPicture) || Inside(eb, db))
        << "runs past the picture: " << Describe(eb) << ", German " << Describe(db);
    for (size_t j = i + 1; j < other.texts.size(); ++j) {
      if (other.texts[j].empty() || de.texts[j].empty()) continue;
      EXPECT_FALSE(Overlap(eb, other.texts[j].box()) && !Overlap(db, de.texts[j].box()))
          << "runs into \"" << other.texts[j].record.text << "\": " << Describe(eb);
    }
    for (const Box& element : other.elements)
      EXPECT_FALSE(Overlap(eb, element) && !Overlap(db, element))
          << "runs into the element at " << Describe(element) << ": " << Describe(eb);
  }
}

TEST(Languages, EveryLanguageStandsWhereTheGermanDoes) {
  // What each language's scenes showed, to find every text of the table.
  std::vector<std::vector<std::string>> shown(kLanguageCount);
  for (const Scene& scene : Scenes()) {
    SCOPED_TRACE(scene.name);
    const Picture de = Show(scene, Language::German);
    {
      SCOPED_TRACE("de");
      ExpectEveryCharacterDrawn(de);
    }
    for (const ShownText& t : de.texts) shown[0].push_back(t.record.text);
    for (int n = 1; n < kLanguageCount; ++n) {
      const Language language = static_cast<Language>(n);
      SCOPED_TRACE(std::string(LanguageCode(language)));
      const Picture other = Show(scene, language);
      for (const ShownText& t : other.texts) shown[n].push_back(t.record.text);
      ExpectEveryCharacterDrawn(other);
      ExpectStandsWhereGermanDoes(de, other);
    }
  }

  for (int n = 0; n < kLanguageCount; ++n)
    for (int id = 0; id < kTextCount; ++id) {
      // A key's name shows only while the font cannot draw its character.
      const int spelled = id - static_cast<int>(TextId::KeyHash);
      if (spelled >= 0 && FontHasGlyph(2, static_cast<uint8_t>(kSpelledKeys[spelled]))) continue;
      const Language language = static_cast<Language>(n);
      const std::string_view text = TextOf(language, static_cast<TextId>(id));
      bool found = false;
      for (const std::string& s : shown[n]) found = found || Shows(s, text);
      EXPECT_TRUE(found) << "no scene shows \"" << text << "\" (" << LanguageCode(language) << ")";
    }
}

}  // namespace
