// Plays a script into a game: before each tick, the events due at it.
#pragma once

#include <vector>

#include "replay/script.h"

struct Game;

// A script that names the table its session started with plays with that
// table instead of any file's, and saves none: the table is kept for the run.
void UseScriptTable(const Script& script, Game& g);

class ScriptPlayer {
 public:
  explicit ScriptPlayer(std::vector<ScriptEvent> events);
  // Applies the events of tick `tick` (held keys into `held`, typed characters
  // and clicks into the game) and returns those that act after the tick.
  std::vector<const ScriptEvent*> Before(long tick, Game& g, KeySnapshot& held);
  // The script's "T end": the recorded session ended before tick `tick` ran,
  // but what was typed or clicked for that tick had reached its game already
  // (a recording writes an input for the tick it waits for). Those inputs are
  // applied, so that the replay ends in the same state.
  void End(long tick, Game& g, KeySnapshot& held) { Before(tick, g, held); }

 private:
  std::vector<ScriptEvent> events_;
  size_t next_ = 0;
};
