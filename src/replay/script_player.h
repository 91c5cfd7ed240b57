// Plays a script into a game: before each tick, the events due at it.
#pragma once

#include <vector>

#include "replay/script.h"

struct Game;

class ScriptPlayer {
 public:
  explicit ScriptPlayer(std::vector<ScriptEvent> events);
  // Applies the events of tick `tick` (held keys into `held`, typed characters
  // and clicks into the game) and returns those that act after the tick.
  std::vector<const ScriptEvent*> Before(long tick, Game& g, KeySnapshot& held);

 private:
  std::vector<ScriptEvent> events_;
  size_t next_ = 0;
};
