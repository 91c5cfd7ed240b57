// The twelve sound effects as complete WAVE files, generated at build time.
#pragma once

#include <array>

#include "platform/sound_asset.h"

// In the order of kSoundNames (audio/sound.h).
extern const std::array<SoundAsset, 12> kSoundBank;
