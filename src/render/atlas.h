// The sprite atlas: where each object's picture lies in its sheet.
#pragma once

#include "core/surface.h"

// The turn frames of an asteroid (every kind but 16 and 18 shows 1 to 40).
constexpr int kAsteroidFrames = 40;

// Source rectangle for (Category, Family, Frame, Kind, Pose); empty when no
// object has that combination.
SrcRect AtlasRect(int category, int family, int frame, int kind, int pose);
