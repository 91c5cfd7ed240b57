// Whether the display can draw with a graphics processor. Asking OpenGL
// itself would cost a quarter of a second when its only driver is a software
// rasteriser, so the answer comes from the system instead.
#pragma once

bool HasAcceleratedGraphics();
