/*
 * Turns the command line into an Options in three steps. CLI11 first writes each value either
 * straight into the Options or, where "not given" must be told apart or the text still needs
 * converting, into a Raw. Then the run mode is settled and Conflict, which depends on it, refuses
 * combinations that do not fit. Last, the given Raw values are converted and copied, so that
 * settings nobody named stay unset. Errors on the way leave through Usage with exit code 2.
 */
#include "app/options.h"

#include <CLI/CLI.hpp>
#include <cstdio>

#include "app/locations.h"
#include "persist/settings.h"
#include "replay/script.h"

namespace {

// The first paragraph of --help, with the keys in force.
std::string Description(const KeyBindings& keys) {
  // The keys are a parameter because the text is built twice: with the defaults when the parser is
  // made, and with the player's own once --help is really asked for.
  return "Zandrok, a space shooter. Keys: " + DescribeKeys(keys) +
         " (settings.toml [keys] remaps them); type P to pause; Alt+Enter or F11 toggles full "
         "screen, F12 saves a screenshot. A game controller: D-pad or left stick steer, A "
         "fires, B shields, Start chooses, Back leaves, Y or Guide pauses.";
}

// "de (German), en (English), fr (French)": the languages --language takes.
std::string LanguagesHelp() {
  // Codes and names are read by the same index, so both tables must keep the same order and hold
  // kLanguageCount entries.
  std::string out;
  for (int i = 0; i < kLanguageCount; ++i)
    out += (i ? ", " : "") + std::string(kLanguageCodes[i]) + " (" +
           std::string(kLanguageNames[i]) + ")";
  return out;
}

// The player's own keys from the settings file, else the defaults; what is
// wrong with the file is told when the game runs.
KeyBindings KeysInForce() {
  const UserFiles files = PlayerFiles("");
  // With no settings path there is nothing to read, so the defaults stand.
  if (files.settings.empty()) return DefaultKeyBindings();
  std::string problems;
  return ReadSettingsFile(files.settings, nullptr, problems).keys;
}

// The search order is restated here by hand; a change to FindDataDir's order has to be made in
// this text too.
constexpr const char* kFilesHelp =
    "Data: --data DIR, else grafik/ and musik/ in the working directory, else data/ beside "
    "the program, else the installed share/zandrok/data or share/games/zandrok, else data/ "
    "in the working directory.\n"
    "Player's files (highscores groar.dat, settings.toml, F12 screenshots, every session's "
    "recording in runs/) live in the "
    "player's own folder: $XDG_DATA_HOME/zandrok/ (~/.local/share/zandrok/) on Linux, "
    "%APPDATA%\\zandrok\\ on Windows. A groar.dat in the working directory is used instead "
    "where one exists; --highscores FILE names another file.";

// Returns the exit code so that a caller can print and leave in one statement; the int becomes a
// filled optional, which tells the caller of ParseOptions to stop.
int Usage(const std::string& message) {
  std::fprintf(stderr, "zandrok: %s\n", message.c_str());
  return 2;
}

// "T:FILE": the picture after tick T.
bool ParseShot(const std::string& s, std::pair<long, std::string>& shot) {
  // Splits at the first colon, so the file name may hold more of them: "120:C:\a.png" gives tick
  // 120 and "C:\a.png".
  const size_t colon = s.find(':');
  // Refuses a missing colon, an empty tick (":a.png") and an empty file name ("5:").
  if (colon == std::string::npos || colon == 0 || colon + 1 >= s.size()) return false;
  try {
    size_t used = 0;
    const long tick = std::stol(s.substr(0, colon), &used);
    // std::stol stops quietly at the first character that is no digit. For "12x:a.png" it uses 2
    // characters while the colon is at 3, so the mismatch exposes the stray "x".
    if (used != colon || tick < 0) return false;
    shot = {tick, s.substr(colon + 1)};
    return true;
  } catch (...) {
    // std::stol throws on text without a number and on one too big for a long; both count as a
    // malformed shot, and `shot` is left untouched.
    return false;
  }
}

// What the parser left as plain values, before they become Options.
struct Raw {
  bool headless = false, windowed = false, fullscreen = false, integer_scale = false, vsync = false;
  // -1 means "not given". The parser accepts no negative value for either, so a typed 0 stays
  // distinct from an absent option.
  long ticks = -1, seed = -1;
  int scale = 1, music_volume = 100, sound_volume = 100;
  std::string time_text, renderer, language, scores_server;
  bool no_scores_server = false;
  std::vector<std::string> shots;
};

// The combinations that make no sense, in the words the player reads.
std::optional<std::string> Conflict(const Raw& raw, const Options& o) {
  // Returns the first conflict found, or nothing. o.mode must already be set, since the later
  // checks depend on it; a timedemo passes through just the two mode-independent ones.
  if (raw.windowed && raw.fullscreen) return "--windowed and --fullscreen exclude each other";
  if (!raw.scores_server.empty() && raw.no_scores_server)
    return "--scores-server and --no-scores-server exclude each other";
  if (o.mode == RunMode::Window) {
    // A warp of 0 counts as absent, because the parser's range starts at 1.
    if (raw.ticks >= 0 || !o.script_path.empty() || !raw.shots.empty() || o.warp || raw.seed >= 0 ||
        !raw.time_text.empty() || o.draw_every_tick)
      return "--ticks, --script, --shot, --draw, --warp, --seed and --time need --headless";
    if (!o.record_path.empty() && !o.replay_path.empty())
      return "--record and --replay exclude each other";
  }
  if (o.mode == RunMode::Headless) {
    if (!o.record_path.empty() || !o.replay_path.empty())
      return "--record and --replay are for window sessions; use --script headless";
    if (!o.pace_log_path.empty()) return "--pace-log is for window sessions";
    // --ticks 0 is accepted here; just the absent option, still -1, is refused.
    if (raw.ticks < 0) return "--headless needs --ticks N";
  }
  return std::nullopt;
}

}  // namespace

// Expects a freshly made `o`: Conflict reads fields that parsing may leave alone, and shots are
// appended. After an exit code is returned, `o` may be partly filled and is not meant to be used.
std::optional<int> ParseOptions(int argc, const char* const* argv, Options& o) {
  CLI::App app{Description(DefaultKeyBindings())};
  app.footer(kFilesHelp);
  app.set_version_flag("--version", std::string("zandrok ") + ZANDROK_VERSION);
  Raw raw;
  app.add_flag("--windowed", raw.windowed, "play in a window instead of full screen (saved)");
  app.add_flag("--fullscreen", raw.fullscreen, "play on the whole screen (the default; saved)");
  // The option pointers are kept for count() below, which tells a value that was typed from Raw's
  // default.
  auto* scale = app.add_option("--scale", raw.scale, "window size in multiples of 800x600 (saved)")
                    ->check(CLI::Range(1, kMaxScale));
  // The "!" makes the second name store false. Either name raises count(), so switching off is
  // recorded as a choice too.
  auto* integer_scale = app.add_flag("--integer-scale,!--no-integer-scale", raw.integer_scale,
                                     "scale by whole multiples only, sharp pixels (saved)");
  auto* vsync = app.add_flag("--vsync,!--no-vsync", raw.vsync,
                             "present in step with the display, no tearing (saved)");
  auto* renderer = app.add_option("--renderer", raw.renderer,
                                  "auto (software drawing where OpenGL has no graphics "
                                  "processor), software or accelerated (saved)")
                       ->check(CLI::IsMember({"auto", "software", "accelerated"}));
  auto* music = app.add_option("--music-volume", raw.music_volume,
                               "music loudness in percent, 0 silent, 100 the game's own (saved)")
                    ->check(CLI::Range(0, 100));
  auto* sound = app.add_option("--sound-volume", raw.sound_volume,
                               "effects loudness in percent, 0 silent, 100 the game's own (saved)")
                    ->check(CLI::Range(0, 100));
  const std::vector<std::string> codes(kLanguageCodes.begin(), kLanguageCodes.end());
  auto* language =
      app.add_option("--language", raw.language,
                     "the language of the texts: " + LanguagesHelp() +
                         " (saved); without it and the settings, the system's if the game has "
                         "it, else German")
          ->check(CLI::IsMember(codes));
  app.add_option("--system-languages", o.system_languages,
                 "the system's preferred languages, most preferred first (fr-FR,en), instead of "
                 "asking the system (the web page passes the browser's)");
  app.add_option("--scores-server", raw.scores_server,
                 "send each finished game to the world table of this scores server, an http:// "
                 "or https:// address (saved; nothing is sent until it is given)");
  app.add_flag("--no-scores-server", raw.no_scores_server,
               "send no more games to a scores server (saved)");
  app.add_option("--data", o.data_dir, "folder holding grafik/ and musik/");
  app.add_option("--highscores", o.highscores, "the highscore file to read and write");
  app.add_option("--record", o.record_path,
                 "write this session's recording to FILE (instead of the player's runs/)");
  app.add_option("--replay", o.replay_path,
                 "play a recorded session in a window: a file, or an http:// or https:// "
                 "address of one (a scores server's run)");
  app.add_option("--timedemo", o.timedemo_path, "replay a recording headless as fast as possible");
  app.add_option("--pace-log", o.pace_log_path,
                 "write the time of every tick and presented frame to FILE at the end");
  app.add_flag("--headless", raw.headless, "run without a window, as fast as possible");
  app.add_option("--ticks", raw.ticks, "headless: number of ticks to run")
      ->check(CLI::NonNegativeNumber);
  app.add_option("--seed", raw.seed, "headless: random seed")->check(CLI::NonNegativeNumber);
  app.add_option("--time", raw.time_text, "headless: time of day at start, HH:MM:SS");
  app.add_option("--script", o.script_path, "headless: input script");
  app.add_option("--warp", o.warp, "headless: start a new game at this level")
      ->check(CLI::Range(1, 25));
  app.add_option("--dump", o.dump_path, "write the state as JSON at the end");
  app.add_option("--shot", raw.shots, "headless: T:FILE, the picture after tick T as PNG");
  app.add_flag("--draw", o.draw_every_tick,
               "headless and timedemo: draw every tick's picture, also those no shot keeps "
               "(slower; the results are the same)");
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    // Swapped in just before exit() prints the help, so the settings file is read for its keys on
    // --help alone.
    app.description(Description(KeysInForce()));
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    // --version also arrives as a ParseError, with exit code 0; real errors go to Usage instead,
    // giving 2 rather than CLI11's own codes.
    if (e.get_exit_code() == 0) return app.exit(e);
    return Usage(e.what());
  }

  // --timedemo wins over --headless when both are given, so --ticks is not demanded then.
  o.mode = !o.timedemo_path.empty() ? RunMode::Timedemo
           : raw.headless           ? RunMode::Headless
                                    : RunMode::Window;
  if (const auto conflict = Conflict(raw, o)) return Usage(*conflict);

  // Conflict has ruled out both flags together, so raw.fullscreen alone gives the answer; with
  // neither, the saved value stays.
  if (raw.windowed || raw.fullscreen) o.settings.fullscreen = raw.fullscreen;
  // An explicit --scale 1 is stored although it equals the default, and so can replace a saved 2.
  if (scale->count()) o.settings.scale = raw.scale;
  if (integer_scale->count()) o.settings.integer_scale = raw.integer_scale;
  if (vsync->count()) o.settings.vsync = raw.vsync;
  if (renderer->count()) {
    RendererChoice choice = RendererChoice::Auto;
    // IsMember has already limited the text to the known names, so the result needs no check.
    ParseRendererChoice(raw.renderer, choice);
    o.settings.renderer = choice;
  }
  if (music->count()) o.settings.music_volume = raw.music_volume;
  if (sound->count()) o.settings.sound_volume = raw.sound_volume;
  if (language->count()) {
    Language choice = Language::German;
    ParseLanguageCode(raw.language, choice);
    o.settings.language = choice;
  }
  if (!raw.scores_server.empty()) {
    if (!UsableServerAddress(raw.scores_server))
      return Usage("--scores-server needs an http:// or https:// address, got '" +
                   raw.scores_server + "'");
    o.settings.online_server = raw.scores_server;
    // Naming a server also turns sending on, whatever was saved before.
    o.settings.online_send = true;
  }
  // Leaves online_server unset, so a saved address survives and only the sending stops.
  if (raw.no_scores_server) o.settings.online_send = false;
  if (raw.ticks >= 0) o.ticks = raw.ticks;
  if (raw.seed >= 0) o.seed = static_cast<uint64_t>(raw.seed);
  if (!raw.time_text.empty()) {
    double day_fraction = 0;
    if (!ParseTimeOfDay(raw.time_text, day_fraction))
      return Usage("--time needs HH:MM:SS, got '" + raw.time_text + "'");
    o.time_of_day = day_fraction;
  }
  for (const std::string& s : raw.shots) {
    std::pair<long, std::string> shot;
    if (!ParseShot(s, shot)) return Usage("--shot needs T:FILE, got '" + s + "'");
    // Shots keep the order of the command line; they are not sorted by tick.
    o.shots.push_back(shot);
  }
  return std::nullopt;
}
