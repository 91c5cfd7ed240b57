// The real machine: an SDL window showing the 800x600 picture scaled with its
// aspect kept, the keyboard, typed characters, clicks, taps and the clock.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/machine.h"
#include "platform/window_options.h"

// What the window reports between ticks.
struct WindowEvents {
  std::function<void(uint8_t)> typed;  // a Windows-1252 character
  std::function<void()> clicked;       // left button pressed and released on the picture
  // A finger put on the picture and lifted there again, close to where it
  // landed: where it was lifted, in picture pixels.
  std::function<void(int x, int y)> tapped;
  std::function<void()> closed;
  std::function<void(bool fullscreen)> toggled;  // the player switched full screen or window
  std::function<void()> pause;  // a controller's pause button (a controller cannot type "P")
  // The picture that the screenshot key (F12) saves.
  const Surface* back_buffer = nullptr;
};

class SdlMachine : public Machine {
 public:
  // Opens the window. Returns null and a one-line reason when there is no
  // display or the window cannot be made.
  static std::unique_ptr<SdlMachine> Open(const WindowOptions& options, std::string& error);
  ~SdlMachine() override;

  KeySnapshot ReadKeys() override;
  double TimeOfDay() override;
  // The tick's flip: remembers the picture. ShowPicture puts it on screen, so
  // that with vsync several ticks can run before one present. It also ends
  // the tick's input: keys tapped before it have been seen.
  void Present(const Surface& back_buffer) override;
  void FocusAndHideCursor() override;
  SoundDevice& Sound() override { return *sound_; }
  MusicDevice& Music() override { return *music_; }

  // Puts the newest presented picture on screen. With vsync this waits for
  // the display. Returns false when there was nothing new to show.
  bool ShowPicture();
  bool VsyncActive() const { return vsync_; }
  // The renderer in use ("opengl", "software", ...).
  std::string RendererName() const;

  void SetSound(std::unique_ptr<SoundDevice> d) { sound_ = std::move(d); }
  void SetMusic(std::unique_ptr<MusicDevice> d) { music_ = std::move(d); }
  // Drops the audio devices (before the audio subsystem closes).
  void ReleaseAudio();

  // Handles all pending events. Returns at once.
  void PumpEvents(const WindowEvents& events);
  // Waits for an event for at most timeout_ms, then handles all pending ones.
  void WaitEvents(const WindowEvents& events, int timeout_ms);
  // Whether a press waits to be handled: a key (but the window's own F11 and
  // F12), typed text, a mouse button, a controller's button or a finger.
  // Handles nothing; the events stay queued.
  bool InputWaiting();
  bool Focused() const { return focused_; }
  bool Fullscreen() const;

 private:
  SdlMachine() = default;
  void Handle(const void* event, const WindowEvents& events);
  void HandleKeyDown(const void* event, const WindowEvents& events);
  void ToggleFullscreen(const WindowEvents& events);
  void SaveScreenshot(const Surface* back_buffer);
  bool OnPicture(int x, int y) const;

  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::unique_ptr<SoundDevice> sound_;
  std::unique_ptr<MusicDevice> music_;
  bool focused_ = false;
  bool text_started_ = false;
  bool vsync_ = false;
};

// Devices that play nothing, for a machine without audio.
class SilentSound : public SoundDevice {
 public:
  void Play(int, int, int) override {}
};
class SilentMusic : public MusicDevice {
 public:
  bool Play(const std::string&) override { return false; }
  void Stop() override {}
};
