// The real machine: an SDL window showing the 800x600 picture scaled with its
// aspect kept, the keyboard, typed characters, clicks and the clock.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/machine.h"

struct WindowOptions {
  bool fullscreen = true;
  int scale = 1;               // window size in multiples of 800x600
  bool integer_scale = false;  // sharp pixels: scale by whole multiples only
};

// What the window reports between ticks.
struct WindowEvents {
  std::function<void(uint8_t)> typed;  // a Windows-1252 character
  std::function<void()> clicked;
  std::function<void()> closed;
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
  void Present(const Surface& back_buffer) override;
  void FocusAndHideCursor() override;
  SoundDevice& Sound() override { return *sound_; }
  MusicDevice& Music() override { return *music_; }

  void SetSound(std::unique_ptr<SoundDevice> d) { sound_ = std::move(d); }
  void SetMusic(std::unique_ptr<MusicDevice> d) { music_ = std::move(d); }
  // Drops the audio devices (before the audio subsystem closes).
  void ReleaseAudio();

  // Handles all pending events. Returns at once.
  void PumpEvents(const WindowEvents& events);
  // Waits for an event for at most timeout_ms, then handles all pending ones.
  void WaitEvents(const WindowEvents& events, int timeout_ms);
  bool Focused() const { return focused_; }
  // Monotonic clock in nanoseconds, and a sleep until such a time.
  uint64_t NowNs() const;
  void SleepUntilNs(uint64_t when) const;

 private:
  SdlMachine() = default;
  void Handle(const void* event, const WindowEvents& events);
  void ToggleFullscreen();
  void SaveScreenshot(const Surface* back_buffer);
  void AddController(int device_index);
  void RemoveController(int instance_id);

  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::unique_ptr<SoundDevice> sound_;
  std::unique_ptr<MusicDevice> music_;
  bool focused_ = false;
  bool text_started_ = false;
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
