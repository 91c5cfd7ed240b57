/*
 * Loads the player's settings and writes single changes back, and holds the name and address rules
 * the parser applies. Reading and saving both run the file's bytes through ParseSettings, and a
 * non-empty problems line is the signal to keep a damaged copy. Saving does not start from the
 * settings in memory: it parses the file again inside the merge callback, lays the change over
 * that result and formats the whole.
 */
#include "persist/settings.h"

#include <array>

#include "persist/damaged_copy.h"
#include "persist/merged_save.h"
#include "persist/settings_parts.h"

namespace {

struct RendererName {
  RendererChoice choice;
  const char* name;
};
constexpr std::array<RendererName, 3> kRendererNames = {{
    {RendererChoice::Auto, "auto"},
    {RendererChoice::Software, "software"},
    {RendererChoice::Accelerated, "accelerated"},
}};

}  // namespace

std::string QuotedLanguageCodes() {
  std::string out;
  for (int i = 0; i < kLanguageCount; ++i)
    out += (i == 0                    ? ""
            : i + 1 == kLanguageCount ? " or "
                                      : ", ") +
           ("\"" + std::string(kLanguageCodes[i]) + "\"");
  return out;
}

// The length counts bytes. Digits and the bytes of non-ASCII letters are refused, and an empty
// name passes.
bool UsableRunName(std::string_view name) {
  if (name.size() > 10) return false;
  for (char c : name) {
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (!letter && c != ' ' && c != '-' && c != '_') return false;
  }
  return true;
}

// The scheme must be in small letters. An empty address fails here, so ReadOnlineTable accepts
// that case itself.
bool UsableServerAddress(std::string_view url) {
  if (url.size() > kMaxServerLength) return false;
  if (url.substr(0, 7) != "http://" && url.substr(0, 8) != "https://") return false;
  for (char c : url)
    if (c < 0x21 || c > 0x7e) return false;
  return true;
}

const char* RendererChoiceName(RendererChoice r) {
  for (const RendererName& n : kRendererNames)
    if (n.choice == r) return n.name;
  return "auto";
}

// `out` is untouched on false, so a wrong name in the file leaves the caller's default standing.
bool ParseRendererChoice(std::string_view name, RendererChoice& out) {
  for (const RendererName& n : kRendererNames)
    if (name == n.name) {
      out = n.choice;
      return true;
    }
  return false;
}

Settings ReadSettingsFile(const std::string& path, bool* missing, std::string& problems) {
  problems.clear();
  const FileStart file = ReadFileStart(path, kMaxFileSize);
  if (missing) *missing = file.state == FileStart::State::Missing;
  if (file.state == FileStart::State::Missing) return Settings{};
  if (file.state == FileStart::State::Failed || file.longer) {
    // Nothing of it can be kept, so nothing replaces it (see SaveSettingsChange).
    problems =
        "cannot be read (" +
        (file.longer ? "larger than " + std::to_string(kMaxFileSize) + " bytes" : file.error) +
        "), all defaults used; the game leaves it as it is";
    return Settings{};
  }
  // Problems do not discard the result: entries that read well are returned along with defaults
  // for the others.
  const Settings s = ParseSettings(file.bytes, problems);
  if (problems.empty()) return s;
  std::string error;
  if (KeepDamagedCopy(path, file.bytes, error))
    problems += "; the file as it was is kept as " + DamagedCopyPath(path);
  else
    problems += "; it cannot be kept as " + DamagedCopyPath(path) + " (" + error +
                "), so the game leaves it as it is";
  return s;
}

// Presence decides, not the value: an optional holding false or 0 still overrides. `touch` is
// replaced as a whole, while the keys and the online name have no field in the change and so stay
// as `s` has them.
Settings WithChange(Settings s, const SettingsChange& c) {
  if (c.fullscreen) s.fullscreen = *c.fullscreen;
  if (c.scale) s.scale = *c.scale;
  if (c.integer_scale) s.integer_scale = *c.integer_scale;
  if (c.vsync) s.vsync = *c.vsync;
  if (c.renderer) s.renderer = *c.renderer;
  if (c.music_volume) s.music_volume = *c.music_volume;
  if (c.sound_volume) s.sound_volume = *c.sound_volume;
  if (c.language) s.language = *c.language;
  if (c.touch) s.touch = *c.touch;
  if (c.online_server) s.online.server = *c.online_server;
  if (c.online_send) s.online.send = *c.online_send;
  return s;
}

bool SaveSettingsChange(const std::string& path, const SettingsChange& change, std::string& error) {
  // The file as it is now, which may hold what another game saved or what
  // the player wrote by hand while playing; edits that do not read are kept
  // beside it first, and where that is impossible the file is not replaced.
  auto merge = [path, change](const FileStart& now, std::string& contents, std::string& why) {
    if (now.state == FileStart::State::Failed || now.longer) {
      why =
          "cannot be read (" + (now.longer ? "too large" : now.error) + "), so it is not replaced";
      return false;
    }
    std::string problems, copy_error;
    const Settings there = ParseSettings(now.bytes, problems);
    // The copy has to succeed before `contents` is set, because the save replaces the file whole.
    // A clean file makes no copy, as the first test ends the condition.
    if (!problems.empty() && !KeepDamagedCopy(path, now.bytes, copy_error)) {
      why = "does not read cleanly and cannot be kept as " + DamagedCopyPath(path) + " (" +
            copy_error + "), so it is not replaced";
      return false;
    }
    // With scale 3 in the file and a change that sets only vsync, the new file has scale 3 and the
    // new vsync.
    contents = FormatSettings(WithChange(there, change));
    return true;
  };
  std::string contents;
  if (SaveMerged(path, kMaxFileSize, merge, contents, error)) return true;
  error = path + ": " + error;
  return false;
}
