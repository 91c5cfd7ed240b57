#include "runner/runner.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "core/game.h"
#include "levels/level_start.h"
#include "platform/headless_machine.h"
#include "runner/dump.h"
#include "shell/frame_tick.h"
#include "shell/text_entry.h"

namespace {

constexpr long kFirstTickAfterStartup = 11;

bool AfterTick(const Game& g, const HeadlessMachine& m, const ScriptEvent& e) {
  std::string error;
  const bool ok = e.type == ScriptEvent::Type::Dump ? WriteDump(g, m, e.text, error)
                                                    : SaveSurfacePng(*g.BackBuffer, e.text, error);
  if (!ok) std::fprintf(stderr, "zandrok: %s\n", error.c_str());
  return ok;
}

}  // namespace

RunnerResult RunHeadless(const RunnerOptions& options) {
  RunnerResult result;
  auto machine = std::make_unique<HeadlessMachine>(options.time_of_day);
  auto game = std::make_unique<Game>();
  Game& g = *game;
  g.machine = machine.get();
  g.rng.Seed(options.seed);
  g.RecordTexts = true;
  if (!options.data_dir.empty()) g.DataDir = options.data_dir;

  // Events in tick order; the script's own order breaks ties.
  std::vector<ScriptEvent> events = options.script.events;
  for (const auto& [tick, file] : options.shots)
    events.push_back({tick, ScriptEvent::Type::Shot, Key::Space, file});
  std::stable_sort(events.begin(), events.end(),
                   [](const ScriptEvent& a, const ScriptEvent& b) { return a.tick < b.tick; });

  size_t next = 0;
  std::vector<const ScriptEvent*> after;
  for (long tick = 0; tick < options.ticks; ++tick) {
    after.clear();
    for (; next < events.size() && events[next].tick == tick; ++next) {
      const ScriptEvent& e = events[next];
      switch (e.type) {
        case ScriptEvent::Type::Down:
          machine->held.Set(e.key, true);
          break;
        case ScriptEvent::Type::Up:
          machine->held.Set(e.key, false);
          break;
        case ScriptEvent::Type::Typed:
          if (g.KeyboardFocus)
            for (char c : e.text) DXDraw1KeyPress(g, static_cast<uint8_t>(c));
          break;
        case ScriptEvent::Type::Click:
          DXDraw1Click(g);
          break;
        case ScriptEvent::Type::Dump:
        case ScriptEvent::Type::Shot:
          after.push_back(&e);
          break;
      }
    }
    if (options.warp > 0 && tick == kFirstTickAfterStartup) {
      SetNewGameValues(g);
      StartLevel(g, options.warp);
    }
    machine->sound.played.clear();
    std::string error;
    const TickResult r = DXTimer1Timer(g, &error);
    machine->AdvanceTick();
    result.ticks_run = tick + 1;
    if (r == TickResult::Failed) {
      std::fprintf(stderr, "zandrok: %s\n", error.c_str());
      result.exit_code = 1;
      return result;
    }
    for (const ScriptEvent* e : after)
      if (!AfterTick(g, *machine, *e)) result.exit_code = 1;
    if (r == TickResult::Quit) break;
  }
  if (!options.dump_path.empty()) {
    std::string error;
    if (!WriteDump(g, *machine, options.dump_path, error)) {
      std::fprintf(stderr, "zandrok: %s\n", error.c_str());
      result.exit_code = 1;
    }
  }
  return result;
}
