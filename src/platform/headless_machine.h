// The machine without a window: keys as a script holds them, a clock that
// advances exactly 10 ms per tick, and devices that record what they are asked.
#pragma once

#include "core/machine.h"

class HeadlessMachine : public Machine {
 public:
  explicit HeadlessMachine(double start_time_of_day = 0.5) : start_(start_time_of_day) {}

  KeySnapshot ReadKeys() override { return held; }
  double TimeOfDay() override;
  void Present(const Surface&) override { presented += 1; }
  SoundDevice& Sound() override { return sound; }
  MusicDevice& Music() override { return music; }

  // Called by the driver after each tick.
  void AdvanceTick() { ticks_ += 1; }
  void SetStartTime(double time_of_day) { start_ = time_of_day; }

  KeySnapshot held;
  RecordingSoundDevice sound;
  RecordingMusicDevice music;
  long presented = 0;

 private:
  double start_;
  long ticks_ = 0;
};
