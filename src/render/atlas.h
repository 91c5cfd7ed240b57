// The sprite atlas: where each object's picture lies in its sheet.
#pragma once

#include "core/surface.h"

// Source rectangle for (Category, Family, Frame, Kind, Pose); empty when no
// object has that combination.
SrcRect AtlasRect(int category, int family, int frame, int kind, int pose);
