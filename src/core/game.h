// All state of one running game. A test makes a fresh Game; nothing lives in
// hidden statics. Field names follow the game's own vocabulary so that the
// state dump, the tests and the code speak the same language.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/language.h"
#include "core/machine.h"
#include "core/random.h"
#include "core/surface.h"

// ---- Fixed sizes ----------------------------------------------------------
constexpr int kSlotCount = 1201;  // slots 0..1200, slot 0 never used
constexpr int kLastSlot = 1200;
constexpr int kNoShip = -999;
constexpr int kFloatingTextCount = 50;  // entries 1..50
constexpr int kGlyphQueueSize = 3000;   // entries 1..3000
constexpr int kSoundSlotCount = 40;
constexpr int kHighscorePlaces = 5;  // places 1..5
constexpr int kFieldWidth = 800;
constexpr int kFieldHeight = 600;

// ---- GameMode values --------------------------------------------------------
enum GameModeValue : int32_t {
  kModeStartup = 0,
  kModePlay = 1,
  kModeMainMenu = 4,
  kModeHelp = 9,
  kModeInfo = 10,
  kModeHighscores = 13,
  kModeHighscoreEntry = 14,
  kModeStatistics = 15,
  kModeLevelCode = 16,
};

// ---- Categories of world objects ---------------------------------------------
enum CategoryValue : int32_t {
  kCatScenery = 2,
  kCatCraft = 3,
  kCatPlayerShot = 4,
  kCatTarget = 5,
  kCatEffect = 6,
  kCatPickup = 7,
  kCatStatusBar = 10,
  kCatEnemyShot = 11,
};
constexpr int kFamilyAsteroid = 1;
constexpr int kFamilyEnemy = 2;

// One slot of the world table. A slot is live while HitPoints > 0.
struct WorldObject {
  int32_t HitPoints = 0;
  int32_t MaxHitPoints = 0;
  int32_t Category = 0;
  int32_t Family = 0;
  int32_t Kind = 1;
  int32_t Pose = 0;
  int32_t Phase = 1;
  int32_t AnimState = 1;
  int32_t X = 0, Y = 0;
  int32_t DrawLayer = 0;
  int32_t Frame = 0;
  int32_t SrcLeft = 0, SrcRight = 0, SrcTop = 0, SrcBottom = 0;
  int32_t Width = 0, Height = 0;
  int32_t HalfWidth = 0, HalfHeight = 0;
  int32_t Alpha = 255;
  int32_t Parent = 0;
  int32_t HomeX = 0, HomeY = 0;
  int32_t Lifetime = 0;
  int32_t Age = 0;
  double VelX = 0, VelY = 0;
  double Heading = 0;
  double Thrust = 0;
  double PosX = 0, PosY = 0;
};

struct FloatingText {
  int32_t X = 0, Y = 0;
  std::string Text;
  int32_t Life = 0;
};

// A QueueText call, kept for the runner's dumps when RecordTexts is on.
struct TextRecord {
  int32_t x, y, align, style;
  std::string text;
};

// How a game ended.
enum class GameEndHow : int32_t {
  LastShipLost = 1,       // game over: the prompt after the last ship confirmed
  FinalLevelCleared = 2,  // the statistics of level 25 confirmed
  Left = 3,               // Escape in play or on the statistics screen, back to the menu
};

// A typed cheat that took effect in a game (the first one, if several did).
enum CheatValue : int32_t { kNoCheat = 0, kCheatBoost = 1, kCheatNewGame = 2 };

// The end of a game, reported by the core in the tick it happens: whoever
// drives the tick drains Game::GameEnds.
struct GameEnd {
  long tick = 0;  // FrameCounter of the tick in which the game ended
  int32_t score = 0;
  int32_t level = 0;        // the level reached
  int32_t start_level = 1;  // 1, or the level a level code started the game at
  GameEndHow how = GameEndHow::LastShipLost;
  int32_t cheat = kNoCheat;
  bool name_entry = false;  // the game goes on to the highscore name entry
};

// The world table's judgement of this player's latest sent game, shown
// beneath the highscore list while sending is on. The driver sets it from
// what the sender last heard; the game itself never reads it.
struct WorldResult {
  bool online = false;  // sending is on: the line is shown once a game was judged
  // Waiting: games wait to be sent, the server having not answered.
  enum class Status { None, Ranked, Rejected, Waiting } status = Status::None;
  int64_t rank = 0, of = 0;  // Ranked: the place and the size of the table
  std::string reason;        // Rejected: the server's one line (English)
  bool operator==(const WorldResult&) const = default;
};

struct GlyphEntry {
  int32_t glyph = -1;  // -1 empty, 0 no glyph for the character
  int32_t x = 0, y = 0;
  int32_t style = 0;
};

// The loaded sheets. SheetTable is indexed [Category][Family].
struct Assets {
  bool loaded = false;
  SurfacePtr font1, font2, gauges, fills;
  std::array<std::array<Surface*, 26>, 12> SheetTable{};
  SurfacePtr
      owned[10];  // h1, h2, schiff, schuesse, asteroiden, rses, effekte, goodies, leiste, fschuesse
  // Sheets held only in the part the menus draw, by load order (bit 0 font1,
  // ..., bit 4 h1): a web page's first load (render/sheets.h).
  uint32_t partial = 0;
  // Font-2 glyphs already composed with the fill of styles 2..5 (built on first use).
  std::array<SurfacePtr, 4> composed_glyphs;
};

struct Game {
  Game();
  ~Game();
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  // ---- The machine and the generator ----
  Machine* machine = nullptr;
  RandomGenerator rng;
  int Random(int n) { return rng.Random(n); }
  std::string DataDir = "data";              // folder holding grafik/ and musik/
  std::string HighscoreFile = "groar.dat";   // in the working directory
  bool KeyboardFocus = false;                // typed characters are accepted
  Language TextLanguage = Language::German;  // of every text on screen

  // ---- Frame tick and modes ----
  int32_t GameMode = kModeStartup;
  int32_t FrameCounter = 0;
  uint8_t ClickFlag = 0;
  // A finger's tap on the picture since the last tick, and where (picture
  // pixels): a menu takes the line under it, where a click takes the
  // highlighted one.
  uint8_t TapFlag = 0;
  int32_t TapX = 0, TapY = 0;
  uint8_t Paused = 0;
  uint8_t QuitRequested = 0;
  int32_t ShakeAmount = 0;
  double ShakePhase = 0;
  int32_t ShakeLast = 0;
  int32_t FieldWidth = kFieldWidth;
  int32_t FieldHeight = kFieldHeight;
  std::array<FloatingText, kFloatingTextCount + 1> FloatingTexts{};  // 1..50

  // ---- Sound and music ----
  std::array<uint8_t, kSoundSlotCount> SoundRequest{};
  std::array<int32_t, kSoundSlotCount> SoundPan{};
  int32_t MasterVolume = 0;
  int32_t MusicTrack = 0;
  double MusicTrackLength = 0;
  double MusicStartTime = 0;

  // ---- Keyboard ----
  KeySnapshot Keys;  // snapshot taken at the end of the last keyboard step
  uint8_t FireKeyDown = 0;
  uint8_t ShieldKeyDown = 0;
  int32_t ThrustDirection = 0;
  uint8_t ShipBounced = 0;
  int32_t MenuCursor = 1;
  int32_t MenuCursorShown = 1;
  int32_t MenuChoice = 0;
  int32_t MenuKeyDelay = 0;
  // The player's own keyboard keys where they differ from the defaults, for
  // the help page: per Key their names (Windows-1252); empty for the defaults.
  std::array<std::vector<std::string>, kKeyCount> KeyNames{};

  // ---- Typed text ----
  std::string CommandBuffer, ArgumentBuffer;
  int32_t CommandTarget = 1;
  int32_t KeyIdleTicks = 0;
  std::string NameBuffer, CodeBuffer;
  int32_t TypedCount = 0;
  // The place (1-based) of the cursor that picks the name's or the code's
  // letters with held keys; 0 while the code prompt's arrows are its menu's.
  int32_t EntryCursor = 0;
  // A character was typed on an entry screen: the held keys pick nothing
  // there until every one of them is let go (a typed "X" is no "go on").
  uint8_t EntryTypedHold = 0;

  // ---- World ----
  std::array<WorldObject, kSlotCount> WorldObjects{};
  int32_t PlayerSlot = kNoShip;
  int32_t PlacedCount = 0;
  int32_t CursorFloor = 0;
  int32_t AllocCursor = 599;
  int32_t EffectCursor = 1200;
  // The same for every game: built once by BuildDirectionTable; all zero before.
  const std::array<std::array<double, 201>, 201>* DirectionTable;

  // ---- Player values and level statistics ----
  int32_t Score = 0;
  int32_t Lives = 0;
  int32_t WeaponPower = 1;
  int32_t Energy = 75;
  int32_t CurrentLevel = 1;
  int32_t ShotsFired = 0, ShotsHit = 0;
  int32_t LivesCollected = 0, LivesLost = 0;
  int32_t MaxPower = 0;
  int32_t EnemiesDestroyed = 0;
  int32_t RespawnDelay = 0;

  // ---- Level flow ----
  int32_t HostileCount = 0;
  int32_t HostileHitPoints = 0;
  int32_t LevelCompleteDelay = 0;
  double LevelStartTime = 0, LevelEndTime = 0;
  int32_t LevelStartScore = 0, LevelEndScore = 0;
  uint8_t LevelEndRecorded = 0;

  // ---- The game as a whole ----
  int32_t GameStartLevel = 1;  // the level the new game started at
  int32_t CheatUsed = kNoCheat;
  std::vector<GameEnd> GameEnds;  // ended games not yet taken by the driver
  WorldResult World;              // the world table's answer, for the highscore list

  // ---- Statistics screen ----
  int32_t HitRatio = 0;
  int32_t LevelPoints = 0;
  double LevelTime = 0;
  std::array<int32_t, 7> LevelBonuses{};  // bonuses 1..6
  int32_t StatsState = 0;
  int32_t StatsDelay = 0;

  // ---- Highscores ----
  std::array<int32_t, kHighscorePlaces + 1> HighscoreScores{};  // places 1..5
  std::array<std::string, kHighscorePlaces + 1> HighscoreNames{};
  int32_t HighscorePlace = 0;
  uint8_t HighscoreEntered = 0;

  // ---- Text queue and drawing ----
  std::array<GlyphEntry, kGlyphQueueSize + 1> GlyphQueue{};  // 1..3000
  int32_t GlyphCount = 0;
  bool RecordTexts = false;
  std::vector<TextRecord> TextLog;  // this tick's QueueText calls
  SurfacePtr BackBuffer;
  bool DrawPicture = true;  // off for ticks whose picture nobody sees (headless)
  Assets assets;
  std::unique_ptr<Assets> PreloadedAssets;  // decoded before the first tick, if at all
};

// Integer position of a double: nearest, ties to even (the FPU default).
int32_t RoundHalfEven(double v);
