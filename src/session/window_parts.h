// The pieces a window session is put together from: its sound, its clock's
// start, the end dump, the help page's keys and saving the settings.
#pragma once

#include <string>

#include "persist/settings.h"

class SdlMachine;
struct Game;

// The sound and the music as the settings say; without a device, one line
// and the game plays on silent.
void OpenAudio(SdlMachine& machine, const std::string& data_dir, const Settings& s);
// The time of day now, cut to the whole second (recordings start on one).
double WholeSecondNow(SdlMachine& machine);
bool WriteEndDump(const Game& g, const std::string& path);
// The help page names the player's own keys where they differ from the defaults.
void ShowKeysInHelp(Game& g, const KeyBindings& keys);
// Saves what this game changed of the settings; a failure costs one line.
void SaveSettings(const std::string& path, const SettingsChange& change);
