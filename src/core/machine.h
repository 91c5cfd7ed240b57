// What the game asks of the machine it runs on: the keyboard snapshot, the
// time of day, the picture, sound effects and music. Two implementations: the
// SDL window (platform/sdl_*.cpp) and the headless one used by tests and the
// runner (headless_machine.cpp).
#pragma once

#include <array>
#include <string>
#include <vector>

struct Surface;

// The keys the game reads by snapshot.
enum class Key { Left, Right, Up, Down, Enter, Escape, C, X, Space };
constexpr int kKeyCount = 9;

struct KeySnapshot {
  std::array<bool, kKeyCount> down{};
  bool operator[](Key k) const { return down[static_cast<int>(k)]; }
  void Set(Key k, bool on) { down[static_cast<int>(k)] = on; }
};

// Sound effects by index into the game's sound table (0..11). Pan and volume
// are in hundredths of a decibel: pan -10000..10000, volume -10000..0.
class SoundDevice {
 public:
  virtual ~SoundDevice() = default;
  virtual void Play(int sound, int pan, int volume) = 0;
};

// One music file at a time. Paths are relative to the data folder and use
// forward slashes ("musik/wallsof.mid").
class MusicDevice {
 public:
  virtual ~MusicDevice() = default;
  virtual bool Play(const std::string& path) = 0;
  virtual void Stop() = 0;
};

// A sound device that remembers what it was asked to play.
class RecordingSoundDevice : public SoundDevice {
 public:
  struct Played {
    int sound, pan, volume;
  };
  void Play(int sound, int pan, int volume) override { played.push_back({sound, pan, volume}); }
  std::vector<Played> played;
};

// A music device that logs "play <path>" and "stop" in call order.
class RecordingMusicDevice : public MusicDevice {
 public:
  bool Play(const std::string& path) override {
    log.push_back("play " + path);
    return true;
  }
  void Stop() override { log.push_back("stop"); }
  std::vector<std::string> log;
};

class Machine {
 public:
  virtual ~Machine() = default;
  // The keyboard snapshot: which keys are held now, and those pressed and
  // released again since the last Present. No key while unfocused.
  virtual KeySnapshot ReadKeys() = 0;
  // Time of day as a fraction of a day (0.5 is noon).
  virtual double TimeOfDay() = 0;
  // Show the back buffer.
  virtual void Present(const Surface& back_buffer) = 0;
  // Start-up of the tenth tick: typed characters reach the game from now on,
  // and the mouse cursor disappears over the picture.
  virtual void FocusAndHideCursor() {}
  virtual SoundDevice& Sound() = 0;
  virtual MusicDevice& Music() = 0;
};
