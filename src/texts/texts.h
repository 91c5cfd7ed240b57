// Every text the player sees, in German (the game's own) and every language
// of po/, looked up by id. What the player types (names, codes, commands) and what
// needs no words (numbers, markers, the frame around a name) stay out of it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/language.h"

struct Game;

// One id per text. po/zandrok.pot has one entry per id, in this order, with
// the id's name as its msgctxt; the build checks that they agree.
enum class TextId : uint8_t {
  // The main menu and the level-code screen.
  MainMenuTitle,
  MakerAddress,
  StartGame,
  StartAtLevel,
  Highscores,
  Help,
  Info,
  Quit,  // the main menu's last item: ends the program
  Back,  // the last item of every other page: back to the main menu
  CodeLabel,
  CodeEnter,
  CodeThenStart,
  CodeFreeAt,
  WrongCode,
  // The help page. The key lines are data rows of their own, one per key.
  HelpTitle,
  HelpControls,
  HelpSteering,
  HelpKeyUp,
  HelpKeyDown,
  HelpKeyLeft,
  HelpKeyRight,
  HelpKeyShield,
  HelpKeyFire,
  HelpKeyLeave,
  HelpKeyPause,
  HelpShield1,
  HelpShield2,
  HelpShield3,
  HelpGoal,
  HelpGoal1,
  HelpGoal2,
  // The info page.
  InfoTitle,
  InfoGame,
  InfoMusic,
  InfoMusicAddress,
  InfoMade,
  InfoMore,
  InfoCodes,
  InfoNext1,
  InfoNext2,
  InfoNext3,
  InfoNext4,
  InfoMail,
  // The highscore screens.
  HighscoreTitle,
  HighscoreEntryTitle,
  NoName,            // the name of an entry confirmed without one
  WorldRank,         // beneath the list: "{}" the place, then "{}" the table's size
  WorldNotAccepted,  // beneath the list: the latest sent game was rejected
  WorldWaiting,      // beneath the list: games wait for the server to answer
  // Play: the status line, the prompts, the pause and the floating texts.
  StatusScore,
  StatusLives,
  StatusLevel,
  StatusHostiles,
  ShieldPrompt,
  LevelComplete,  // "{}" is the level
  GameOver,
  ForHighscoreEntry,
  ForMainMenu,
  Pause,
  PauseHint,
  FullPower,
  PowerUp,
  Repaired,
  ExtraLife,
  // The statistics screen.
  StatsTitle,
  StatsShots,
  StatsHits,
  StatsHitRatio,
  StatsPercent,  // "{}" is the hit ratio
  StatsLivesCollected,
  StatsLivesLost,
  StatsLevelPoints,
  StatsMaxPower,
  StatsEnemies,
  StatsTime,
  GameFinished,
  // Words for the keys whose one character the large font cannot draw, as
  // the help page names a player's own keys.
  KeyHash,
  KeyDollar,
  KeyPercent,
  KeyApostrophe,
  KeyQuote,
  KeyLeftBracket,
  KeyRightBracket,
  KeyCaret,
  KeyBackquote,
  KeyBar,
  KeyAcute,
  KeySharpS,
  KeySection,
  KeyDegree,
  KeyMicro,
  Count
};

constexpr int kTextCount = static_cast<int>(TextId::Count);

// The text of `id` in `language`.
std::string_view TextOf(Language language, TextId id);
// The text of `id` in the game's language.
std::string_view TextOf(const Game& g, TextId id);
// A text with a value in it: the value stands where the text has "{}".
std::string TextWith(const Game& g, TextId id, std::string_view value);
// A text with two values: the first "{}" takes `first`, the next `second`.
std::string TextWith(const Game& g, TextId id, std::string_view first, std::string_view second);
