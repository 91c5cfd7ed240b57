/*
 * Feeds a script's events to the game tick by tick, through one cursor that only moves forward, so
 * ticks must be asked for in rising order. Key events change the held snapshot, typed text and
 * clicks go straight into the game, and dumps and shots are handed back for the caller to carry
 * out once the tick has run.
 */
#include "replay/script_player.h"

#include <algorithm>

#include "core/game.h"
#include "tick/frame_tick.h"
#include "tick/text_entry.h"

ScriptPlayer::ScriptPlayer(std::vector<ScriptEvent> events) : events_(std::move(events)) {
  // Tick order; events of one tick keep the order the script gives them.
  std::stable_sort(events_.begin(), events_.end(),
                   [](const ScriptEvent& a, const ScriptEvent& b) { return a.tick < b.tick; });
}

void UseScriptTable(const Script& script, Game& g) {
  if (!script.highscores) return;
  g.HighscoreScores = script.highscores->scores;
  g.HighscoreNames = script.highscores->names;
  // With no file name the table lasts for this run only, so a caller sets its own name before this
  // call.
  g.HighscoreFile.clear();
}

std::vector<const ScriptEvent*> ScriptPlayer::Before(long tick, Game& g, KeySnapshot& held) {
  std::vector<const ScriptEvent*> after;
  while (next_ < events_.size() && events_[next_].tick < tick) ++next_;
  for (; next_ < events_.size() && events_[next_].tick == tick; ++next_) {
    const ScriptEvent& e = events_[next_];
    switch (e.type) {
      case ScriptEvent::Type::Down:
        held.Set(e.key, true);
        break;
      case ScriptEvent::Type::Up:
        held.Set(e.key, false);
        break;
      case ScriptEvent::Type::Typed:
        // Characters reach the game only once it has the keyboard focus.
        if (g.KeyboardFocus)
          for (char c : e.text) DXDraw1KeyPress(g, static_cast<uint8_t>(c));
        break;
      case ScriptEvent::Type::Click:
        DXDraw1Click(g);
        break;
      case ScriptEvent::Type::Tap:
        DXDraw1Tap(g, e.x, e.y);
        break;
      case ScriptEvent::Type::Dump:
      case ScriptEvent::Type::Shot:
        after.push_back(&e);
        break;
      case ScriptEvent::Type::End:
        break;
    }
  }
  // These point into events_, so they hold only while the player lives.
  return after;
}
