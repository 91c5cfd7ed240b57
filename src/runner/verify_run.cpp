// The proof of a run: the recording checked line by line, then replayed
// headless as the runner plays a script, with no picture, no texts kept and
// no file written, and the state it reaches judged.
#include "runner/verify_run.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "core/game.h"
#include "core/rules.h"
#include "levels/level_end.h"
#include "platform/headless_machine.h"
#include "replay/script.h"
#include "replay/script_player.h"
#include "tick/frame_tick.h"

namespace {

constexpr size_t kMaxLineBytes = 4096;
constexpr size_t kMaxNameLength = 10;

// Well-formed UTF-8 without NUL bytes, overlong forms or surrogates.
bool IsCleanUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    // Eight bytes at a time while they are ASCII without a NUL.
    constexpr uint64_t kOnes = 0x0101010101010101, kHighs = 0x8080808080808080;
    uint64_t x;
    if (s.size() - i >= 8 && (std::memcpy(&x, s.data() + i, 8), ((x - kOnes) | x) & kHighs) == 0) {
      i += 8;
      continue;
    }
    const auto b = static_cast<uint8_t>(s[i]);
    if (b == 0) return false;
    if (b < 0x80) {
      i += 1;
      continue;
    }
    const int more = b >= 0xC2 && b <= 0xDF   ? 1
                     : b >= 0xE0 && b <= 0xEF ? 2
                     : b >= 0xF0 && b <= 0xF4 ? 3
                                              : -1;
    if (more < 0 || i + static_cast<size_t>(more) >= s.size()) return false;
    uint32_t cp = b & (0x3F >> more);
    for (int k = 1; k <= more; ++k) {
      const auto c = static_cast<uint8_t>(s[i + k]);
      if ((c & 0xC0) != 0x80) return false;
      cp = cp << 6 | (c & 0x3F);
    }
    if ((more == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
        (more == 3 && (cp < 0x10000 || cp > 0x10FFFF)))
      return false;
    i += more + 1;
  }
  return true;
}

std::string_view Trimmed(std::string_view s) {
  const size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string_view::npos) return {};
  return s.substr(a, s.find_last_not_of(" \t\r") - a + 1);
}

// Text of the recording inside a reason: short, and only printable ASCII.
std::string Shown(std::string_view text, size_t most = 40) {
  std::string out;
  for (char c : text.substr(0, most)) out += c >= 32 && c < 127 ? c : '?';
  return text.size() > most ? out + "..." : out;
}

bool IsTickNumber(std::string_view word) {
  return !word.empty() &&
         std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool IsHeadWord(std::string_view word) {
  return word == "seed" || word == "time" || word == "rules" || word == "token" ||
         word == "highscore";
}

// "" when line `text` of a recording is an input (or nothing); else why not.
// The line is read by the script's own reader into `read`, whose events the
// caller empties after each line.
std::string CheckLine(std::string_view text, Script& read, RecordingFacts& facts) {
  if (text.size() > kMaxLineBytes) return "longer than 4096 bytes";
  if (!IsCleanUtf8(text)) return "not clean UTF-8 (or a NUL byte)";
  // Stricter than a script: only what a session records, so no output
  // lines, and a line must at least start as one of the script's. Those
  // tests come before what the script's reader finds wrong; they need the
  // words it splits the line into.
  ScriptLineWords words;
  const std::string error = ReadScriptLine(text, read, &words);
  const auto [first, verb] = words;
  if (first.empty()) return "";
  const bool event = IsTickNumber(first);
  if (event && (verb == "dump" || verb == "shot"))
    return "'" + std::string(verb) + "' is not an input";
  if (!event && !IsHeadWord(first)) return "unknown line '" + Shown(Trimmed(text)) + "'";
  if (!error.empty()) return Shown(error, 120);
  for (const ScriptEvent& e : read.events) {
    if (e.tick > kMaxRunTicks)
      return "tick " + std::to_string(e.tick) + " is past 10 hours of play";
    if (e.tick > facts.last_tick) facts.last_tick = e.tick;
  }
  return "";
}

// 12340 as "12,340".
std::string Grouped(long n) {
  const std::string digits = std::to_string(n < 0 ? -n : n);
  std::string out = n < 0 ? "-" : "";
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

std::string LevelAndScore(const Game& g) {
  return "level " + std::to_string(g.CurrentLevel) + " (score " + Grouped(g.Score) + ")";
}

// Where the replayed session is, in a few words.
std::string StateOf(const Game& g) {
  switch (g.GameMode) {
    case kModePlay:
      return "still playing " + LevelAndScore(g);
    case kModeStatistics:
      return "on the statistics screen of " + LevelAndScore(g);
    case kModeHighscoreEntry:
      return "the highscore name entry is still open";
    case kModeMainMenu:
      return "on the main menu";
    case kModeLevelCode:
      return "on the level-code screen";
    case kModeHighscores:
      return "on the highscore list";
    case kModeHelp:
    case kModeInfo:
      return "on the help pages";
    default:
      return "still starting";
  }
}

// What the replay saw of the games of the session.
struct Watch {
  int games = 0;       // games ended so far
  bool ended = false;  // a game has ended
  GameEnd last;        // the last of them
  bool name_entered = false;
  std::string name;     // entered on the name entry after it
  long menu_ticks = 0;  // ticks since it that ended on the main menu
  long first_menu_tick = 0;

  void After(Game& g, long tick, int32_t mode_before) {
    if (!g.GameEnds.empty()) {
      games += static_cast<int>(g.GameEnds.size());
      last = g.GameEnds.back();
      g.GameEnds.clear();
      ended = true;
      name_entered = false;
      menu_ticks = 0;
    }
    if (!ended) return;
    if (mode_before == kModeHighscoreEntry && g.GameMode != kModeHighscoreEntry) {
      name_entered = true;
      name = g.NameBuffer;
    }
    if (g.GameMode == kModeMainMenu && menu_ticks++ == 0) first_menu_tick = tick;
  }
};

RunVerdict Rejected(std::string reason) {
  RunVerdict v;
  v.reason = std::move(reason);
  return v;
}

RunVerdict Judge(const Game& g, const Watch& w, long end_tick, std::string_view name_sent) {
  const std::string at = " at tick " + std::to_string(end_tick);
  if (!w.ended)
    return Rejected("no game ends before tick " + std::to_string(end_tick) + ": " + StateOf(g));
  const GameEnd& e = w.last;
  if (e.how == GameEndHow::Left)
    return Rejected("the game was left before its end, at level " + std::to_string(e.level) +
                    " (score " + Grouped(e.score) + ")");
  if (e.cheat != kNoCheat)
    return Rejected(std::string("a typed cheat (") + CheatName(e.cheat) +
                    ") took effect in this game");
  // The menu must be reached at the end tick, neither earlier nor later.
  const bool on_menu = g.GameMode == kModeMainMenu;
  if (w.menu_ticks > 1 || (w.menu_ticks == 1 && !on_menu))
    return Rejected("the session was back on the main menu at tick " +
                    std::to_string(w.first_menu_tick + 1) + " already, before the end" + at);
  if (!on_menu)
    return Rejected("the game ended at tick " + std::to_string(e.tick) + " but" + at + " " +
                    (g.GameMode == kModeHighscoreEntry ? "" : "the session is ") + StateOf(g));
  const std::optional<std::string> name =
      w.name_entered ? NormalizeRunName(w.name) : NormalizeRunName(name_sent);
  if (!name)
    return Rejected(w.name_entered
                        ? "the name entered breaks the name rule"
                        : "the name sent breaks the name rule: 1 to 10 of A-Z, space, - and _");
  RunVerdict v;
  v.verified = true;
  v.score = e.score;
  v.level = e.level;
  v.start_level = e.start_level;
  v.name = *name;
  v.game_number = w.games;
  return v;
}

}  // namespace

bool CheckRecording(std::string_view text, RecordingFacts& facts, std::string& reason) {
  facts = RecordingFacts{};
  if (text.size() > kMaxRecordingBytes) {
    reason = "the recording is larger than 1 MiB";
    return false;
  }
  // The head lines' values are the last ones read, as a replay takes them.
  Script read;
  int line_no = 0;
  for (size_t pos = 0; pos < text.size();) {
    const size_t nl = std::min(text.find('\n', pos), text.size());
    line_no += 1;
    const std::string why = CheckLine(text.substr(pos, nl - pos), read, facts);
    if (!why.empty()) {
      reason = "line " + std::to_string(line_no) + ": " + why;
      return false;
    }
    read.events.clear();
    pos = nl + 1;
  }
  facts.seed = read.seed;
  facts.rules = read.rules;
  facts.token = std::move(read.token);
  if (facts.rules == 0) {
    reason = "no 'rules' line: the recording does not say which rules it was played by";
    return false;
  }
  return true;
}

std::optional<std::string> NormalizeRunName(std::string_view name) {
  if (name.empty() || name.size() > kMaxNameLength) return std::nullopt;
  std::string out;
  for (char c : name) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (!((c >= 'A' && c <= 'Z') || c == ' ' || c == '-' || c == '_')) return std::nullopt;
    out += c;
  }
  return out;
}

RunVerdict VerifyRun(std::string_view recording, long end_tick, std::string_view name_sent,
                     const std::string& data_dir) {
  RecordingFacts facts;
  std::string why;
  if (!CheckRecording(recording, facts, why)) return Rejected(why);
  if (facts.rules != kRulesVersion)
    return Rejected("played by rules " + std::to_string(facts.rules) +
                    "; this server knows rules " + std::to_string(kRulesVersion));
  if (end_tick < 1 || end_tick > kMaxRunTicks)
    return Rejected("the end tick " + std::to_string(end_tick) + " is not within 10 hours of play");
  Script script;
  if (!ParseScript(recording, script, why)) return Rejected(why);
  if (const std::optional<long> end = ScriptEnd(script); end && *end != end_tick)
    return Rejected("the recording ends at tick " + std::to_string(*end) +
                    ", not at the end tick " + std::to_string(end_tick));

  // As the runner plays a script, less what nobody looks at: no picture, no
  // texts kept, and no highscore file (the recording's table, else an empty one).
  HeadlessMachine machine(script.time.value_or(0.5));
  auto game = std::make_unique<Game>();
  Game& g = *game;
  g.machine = &machine;
  g.rng.Seed(script.seed.value_or(1));
  g.DataDir = data_dir;
  g.HighscoreFile.clear();
  g.DrawPicture = false;
  UseScriptTable(script, g);
  ScriptPlayer player(std::move(script.events));
  Watch watch;
  for (long tick = 0; tick < end_tick; ++tick) {
    const int32_t mode_before = g.GameMode;
    player.Before(tick, g, machine.held);
    machine.sound.played.clear();
    std::string error;
    const TickResult r = DXTimer1Timer(g, &error);
    machine.AdvanceTick();
    if (r == TickResult::Failed)
      return Rejected("the game stopped at tick " + std::to_string(tick) + ": " + error);
    watch.After(g, tick, mode_before);
    if (r == TickResult::Quit)
      return Rejected("the session quits at tick " + std::to_string(tick) +
                      ", before the end tick " + std::to_string(end_tick));
  }
  return Judge(g, watch, end_tick, name_sent);
}
