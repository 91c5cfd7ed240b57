#include "platform/gpu_probe.h"

#ifdef _WIN32

// Windows always has Direct3D; without a graphics processor it runs on WARP,
// which is still the right choice there.
bool HasAcceleratedGraphics() {
  return true;
}

#elif defined(__EMSCRIPTEN__)

#include <emscripten.h>

// A page draws through WebGL wherever the browser gives it one (also where
// WebGL itself draws on the processor, as SwiftShader does: the picture is
// one texture); without it, SDL's software renderer fills a 2-D canvas. The
// page has asked already where it could (Module.webglOffered).
bool HasAcceleratedGraphics() {
  return EM_ASM_INT({
    if (typeof Module['webglOffered'] == 'boolean') return Module['webglOffered'] ? 1 : 0;
    try {
      var canvas = document.createElement('canvas');
      return canvas.getContext('webgl') ? 1 : 0;
    } catch (e) {
      return 0;
    }
  });
}

#else

#include <X11/Xlib.h>

#include <cstdlib>
#include <filesystem>

namespace {

// A render node of the kernel's direct rendering manager is what every
// hardware OpenGL driver on Linux draws through.
bool HasRenderNode() {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec))
    if (entry.path().filename().string().rfind("renderD", 0) == 0) return true;
  return false;
}

// An X server without the direct rendering extensions (Xvfb, most VNC
// servers) gives every client Mesa's software rasteriser, GPU or not.
bool XServerRendersDirectly() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  int opcode = 0, event = 0, error = 0;
  const bool direct = XQueryExtension(display, "DRI3", &opcode, &event, &error) ||
                      XQueryExtension(display, "DRI2", &opcode, &event, &error);
  XCloseDisplay(display);
  return direct;
}

}  // namespace

bool HasAcceleratedGraphics() {
  if (!HasRenderNode()) return false;
  // Under Wayland the compositor draws with the GPU whenever there is one.
  if (std::getenv("WAYLAND_DISPLAY")) return true;
  return XServerRendersDirectly();
}

#endif
