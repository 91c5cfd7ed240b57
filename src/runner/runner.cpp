/*
 * Runs the game on a headless machine for up to a set number of ticks and returns an exit code
 * with the ticks done. Each pass applies the script's events, runs one tick, advances the machine
 * and then writes the dumps and shots due. A failed tick ends the run at once, without the final
 * dump.
 */
#include "runner/runner.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "core/game.h"
#include "levels/level_start.h"
#include "platform/headless_machine.h"
#include "replay/dump.h"
#include "replay/script_player.h"
#include "tick/frame_tick.h"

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
  g.HighscoreFile = options.highscore_file;
  g.TextLanguage = options.language;
  // Comes after HighscoreFile is set, since a script's table clears that name.
  UseScriptTable(options.script, g);

  std::vector<ScriptEvent> events = options.script.events;
  for (const auto& [tick, file] : options.shots)
    events.push_back({tick, ScriptEvent::Type::Shot, Key::Space, file});
  ScriptPlayer player(std::move(events));
  long ticks = options.ticks;
  const std::optional<long> end = ScriptEnd(options.script);
  if (end && *end < ticks) ticks = *end;

  for (long tick = 0; tick < ticks; ++tick) {
    const std::vector<const ScriptEvent*> after = player.Before(tick, g, machine->held);
    g.DrawPicture = options.draw_every_tick ||
                    std::any_of(after.begin(), after.end(), [](const ScriptEvent* e) {
                      return e->type == ScriptEvent::Type::Shot;
                    });
    if (options.warp > 0 && tick == kFirstTickAfterStartup) {
      StartNewGame(g, options.warp);
    }
    // Leaves just the coming tick's sounds for a dump to show.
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
    // A failed write sets the exit code but the run goes on. A tick that quits the game still gets
    // its dumps and shots.
    for (const ScriptEvent* e : after)
      if (!AfterTick(g, *machine, *e)) result.exit_code = 1;
    if (r == TickResult::Quit) break;
  }
  // The end tick's inputs apply only if the run got that far: with an end at 300 and 1000 ticks
  // asked for, ticks 0 to 299 run and ticks_run is 300. With 200 asked for, they stay unapplied.
  if (end && result.ticks_run == *end) player.End(*end, g, machine->held);
  if (!options.dump_path.empty()) {
    std::string error;
    if (!WriteDump(g, *machine, options.dump_path, error)) {
      std::fprintf(stderr, "zandrok: %s\n", error.c_str());
      result.exit_code = 1;
    }
  }
  return result;
}
