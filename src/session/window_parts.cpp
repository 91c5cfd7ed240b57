#include "session/window_parts.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "audio/sound_bank.h"
#include "core/cp1252.h"
#include "core/game.h"
#include "platform/headless_machine.h"
#include "platform/sdl_audio.h"
#include "platform/sdl_machine.h"
#include "replay/dump.h"

namespace {

// The sound font: a portable copy carries its own in its data folder, an
// installed game uses the system's.
std::string SoundFont(const std::string& data_dir) {
  const auto own = std::filesystem::path(data_dir) / "soundfont" / "TimGM6mb.sf2";
  std::error_code ec;
  return std::filesystem::is_regular_file(own, ec) ? own.string() : ZANDROK_SOUNDFONT;
}

}  // namespace

void OpenAudio(SdlMachine& machine, const std::string& data_dir, const Settings& s) {
  std::string message;
  auto sound = OpenSdlSound(kSoundBank, message, s.sound_volume);
  if (!sound) {
    std::fprintf(stderr, "zandrok: playing without sound: %s\n", message.c_str());
    return;
  }
  machine.SetSound(std::move(sound));
  if (auto music = OpenSdlMusic(data_dir, SoundFont(data_dir), message, s.music_volume))
    machine.SetMusic(std::move(music));
  else
    std::fprintf(stderr, "zandrok: playing without music: %s\n", message.c_str());
}

double WholeSecondNow(SdlMachine& machine) {
  return std::floor(machine.TimeOfDay() * 86400.0) / 86400.0;
}

bool WriteEndDump(const Game& g, const std::string& path) {
  // The dump reads recorded devices; a window session has real ones, so the
  // texts and the end state are what it can compare.
  HeadlessMachine stand_in;
  std::string error;
  if (WriteDump(g, stand_in, path, error)) return true;
  std::fprintf(stderr, "zandrok: %s\n", error.c_str());
  return false;
}

void ShowKeysInHelp(Game& g, const KeyBindings& keys) {
  for (int a = 0; a < kKeyActionCount; ++a) {
    if (IsDefault(keys, a)) continue;
    std::vector<std::string>& names = g.KeyNames[static_cast<int>(kKeyActions[a].key)];
    for (int32_t code : keys.keys[a]) {
      std::string name;
      Utf8ToCp1252(KeyName(code), name, '?');
      names.push_back(name);
    }
  }
}

void SaveSettings(const std::string& path, const SettingsChange& change) {
  if (path.empty()) return;
  std::string error;
  if (!SaveSettingsChange(path, change, error))
    std::fprintf(stderr, "zandrok: settings: %s\n", error.c_str());
}
