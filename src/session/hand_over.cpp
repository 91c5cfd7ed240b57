/*
 * Follows a game from its end to the main menu and turns the session's recording up to there into
 * a request body. GameWatch::After has to see every tick in order, because it finds the end of a
 * name entry by comparing the mode with that of the call before. The outcome goes back in Seen, as
 * a run or a reason; queueing it is left to the caller.
 */
#include "session/hand_over.h"

#include <algorithm>

#include "core/cp1252.h"
#include "core/game.h"
#include "online/outbox.h"
#include "platform/system.h"
#include "runner/verify_run.h"

// With `end` 500, "seed 7" and "499 click" stay, "500 click" goes, and "500 end" closes the text.
std::string CutRecording(std::string_view recording, long end) {
  std::string out;
  size_t at = 0;
  while (at < recording.size()) {
    // A last line without a line break ends at the text's end.
    const size_t stop = std::min(recording.find('\n', at), recording.size());
    const std::string_view line = recording.substr(at, stop - at);
    at = stop + 1;
    // An event line starts with its tick; every other line is the opening.
    size_t digits = 0;
    long tick = 0;
    // Reading stops once the value passes kMaxRunTicks, so a long row of digits cannot overflow
    // `tick`.
    while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9' &&
           tick <= kMaxRunTicks)
      tick = tick * 10 + (line[digits++] - '0');
    if (digits > 0) {
      const std::string_view rest = line.substr(digits);
      if (tick >= end || rest == " end" || rest.substr(0, 5) == " end ") continue;
    }
    out += line;
    out += '\n';
  }
  return out + std::to_string(end) + " end\n";
}

std::string RunSubmission(const std::string& recording, long end_tick, const std::string& name,
                          const std::string& version, const std::string& system) {
  return MakeRunBody(recording, end_tick, name, version, system);
}

GameWatch::Seen GameWatch::After(Game& g, long tick, const std::string& recording) {
  const int32_t mode_before = last_mode_;
  last_mode_ = g.GameMode;
  Seen seen;
  // If several games ended in one tick, the last decides how and cheat, while one name entry among
  // them is enough for local_highscore. The reset keeps an earlier game's name from going out with
  // this one.
  for (const GameEnd& e : g.GameEnds) {
    ended_ = true;
    how_ = static_cast<int32_t>(e.how);
    cheat_ = e.cheat;
    entered_.reset();
    seen.local_highscore = seen.local_highscore || e.name_entry;
  }
  g.GameEnds.clear();
  if (!ended_) return seen;
  if (mode_before == kModeHighscoreEntry && g.GameMode != kModeHighscoreEntry) {
    entered_ = Cp1252ToUtf8(g.NameBuffer);
  }
  if (g.GameMode != kModeMainMenu) return seen;
  // Cleared before the checks below, so a game is reported once, sent or not, and later ticks on
  // the menu do nothing.
  ended_ = false;
  if (!send_) return seen;
  // The server rejects these for certain: they are not sent at all.
  if (how_ == static_cast<int32_t>(GameEndHow::Left)) {
    seen.not_sent = "the game was left before its end";
    return seen;
  }
  if (cheat_ != kNoCheat) {
    seen.not_sent = "a typed cheat took effect in the game";
    return seen;
  }
  // The tick that just ran belongs to the run: with the menu reached in tick 900, the cut and
  // end_tick are 901.
  const std::string cut = CutRecording(recording, tick + 1);
  if (cut.size() > kMaxRecordingBytes) {
    seen.not_sent = "the recording is larger than the server takes";
    return seen;
  }
  const std::string name = !name_.empty()                   ? name_
                           : entered_ && !entered_->empty() ? *entered_
                                                            : kUnnamedRunName;
  seen.run = RunSubmission(cut, tick + 1, name, ZANDROK_VERSION, SystemName());
  return seen;
}
