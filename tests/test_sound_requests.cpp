// The sound requests of a tick and what FlushSounds actually plays on the
// sound device: which sound, pan and volume, once per slot, in slot order.
#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "audio/sound.h"
#include "fixture.h"

namespace {

// Every slot that has a sound, with the volume it plays at (hundredths of a
// decibel, 0 = full) at the game's master volume.
struct SlotRow {
  int slot;
  const char* sound;
  int volume;
};
constexpr SlotRow kSlotRows[] = {
    {kSlotLevelStart, "levelbe.wav", 0},   {kSlotShield, "schild.wav", 0},
    {kSlotMenuMove, "rakete3.wav", -1000}, {kSlotThrust, "trieb.wav", 0},
    {kSlotExplodeOdd, "explkl2.wav", 0},   {kSlotEnemyLaser, "flaser.wav", -500},
    {kSlotSideLaser, "laser.wav", -1000},  {kSlotExplodeEven, "explkl.wav", 0},
    {kSlotExplodeLarge, "explgr.wav", 0},  {kSlotPickup, "einsamm.wav", 0},
    {kSlotMainGun, "maser1.wav", -700},    {kSlotExplodeHuge, "explosion2.WAV", 0},
};
static_assert(std::size(kSlotRows) == kSoundCount);

TEST(FlushSounds, OnePlayPerRequestedSlotInSlotOrderWithItsLastPan) {
  TestGame t;
  t.g.MasterVolume = 50000;
  // Every slot, used or not, requested twice with different pans, from the
  // highest down, so that neither request order nor the first pan can show
  // through.
  for (int slot = kSoundSlotCount - 1; slot >= 0; --slot) {
    RequestSound(t.g, slot, 9000);
    RequestSound(t.g, slot, slot * 10 - 200);
  }
  FlushSounds(t.g);
  std::vector<RecordingSoundDevice::Played> expected;
  for (const SlotRow& r : kSlotRows)
    expected.push_back({SoundByName(r.sound), r.slot * 10 - 200, r.volume});
  const auto& played = t.machine.sound.played;
  ASSERT_EQ(played.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(kSlotRows[i].sound);
    EXPECT_EQ(played[i].sound, expected[i].sound);
    EXPECT_EQ(played[i].pan, expected[i].pan);
    EXPECT_EQ(played[i].volume, expected[i].volume);
  }
  for (int slot = 0; slot < kSoundSlotCount; ++slot) EXPECT_EQ(t.g.SoundRequest[slot], 0) << slot;

  // The flags are gone, so a second flush plays nothing; the pans stay, and
  // a request that keeps the pan plays with the last one given.
  t.machine.sound.played.clear();
  FlushSounds(t.g);
  EXPECT_TRUE(t.machine.sound.played.empty());
  RequestSoundKeepPan(t.g, kSlotExplodeLarge);
  FlushSounds(t.g);
  ASSERT_EQ(t.machine.sound.played.size(), 1u);
  EXPECT_EQ(t.machine.sound.played[0].pan, kSlotExplodeLarge * 10 - 200);
}

}  // namespace
