// Slot allocation: cursors, floors, reuse within a frame, the rectangle pass.
#include <gtest/gtest.h>

#include "fixture.h"
#include "world/world_objects.h"

namespace {

// Hit points above 0 are what make a slot live. The cursor is not touched, so a test can fill
// slots ahead of it.
void MakeLive(Game& g, int slot, int category = kCatTarget) {
  g.WorldObjects[slot].HitPoints = 10;
  g.WorldObjects[slot].Category = category;
}

TEST(TakeSlot, HandsOutFromTheTopOfEachRange) {
  TestGame t;
  t.g.CursorFloor = 2;
  EXPECT_EQ(TakeSlot(t.g), 598);
  MakeLive(t.g, 598);
  EXPECT_EQ(TakeSlot(t.g), 597);
  // Nothing is made live between these two calls: the cursor alone keeps a slot from being handed
  // out twice in a frame.
  EXPECT_EQ(TakeEffectSlot(t.g), 1199);
  EXPECT_EQ(TakeEffectSlot(t.g), 1198);
}

TEST(TakeSlot, SkipsLiveSlotsAndDoesNotReuseAFreedSlotInTheSameFrame) {
  TestGame t;
  t.g.CursorFloor = 2;
  MakeLive(t.g, 597);
  EXPECT_EQ(TakeSlot(t.g), 598);
  MakeLive(t.g, 598);
  ClearSlot(t.g, 598);  // freed above the cursor
  // 598 is free again but already passed, and 597 is live, so the search ends at 596.
  EXPECT_EQ(TakeSlot(t.g), 596);
  t.g.AllocCursor = 599;  // next frame
  EXPECT_EQ(TakeSlot(t.g), 598);
}

TEST(TakeSlot, FullRangeOverwritesTheFloor) {
  TestGame t;
  t.g.CursorFloor = 2;
  for (int s = 3; s <= 598; ++s) MakeLive(t.g, s);
  EXPECT_EQ(TakeSlot(t.g), 2);
  EXPECT_EQ(TakeSlot(t.g), 2);  // stays at the floor, never below it
  for (int s = 601; s <= 1199; ++s) MakeLive(t.g, s, kCatEffect);
  // The effect range has its own fixed floor at 600, apart from CursorFloor.
  EXPECT_EQ(TakeEffectSlot(t.g), 600);
}

TEST(ClearSlot, KeepsSizesUntilTheRectanglePass) {
  TestGame t;
  WorldObject& o = t.g.WorldObjects[598];
  o = {};
  o.HitPoints = 160;
  o.Category = kCatTarget;
  o.Family = kFamilyAsteroid;
  o.Kind = 1;
  o.Frame = 3;
  RectanglePass(t.g);
  // Frame 3 starts two frame widths in: 2 * 68, with 68 twice the half width.
  EXPECT_EQ(o.SrcLeft, 136);
  EXPECT_EQ(o.HalfWidth, 34);
  ClearSlot(t.g, 598);
  EXPECT_EQ(o.HitPoints, 0);
  EXPECT_EQ(o.Kind, 1);
  EXPECT_EQ(o.Phase, 1);
  EXPECT_EQ(o.Alpha, 255);
  EXPECT_EQ(o.SrcLeft, 0);
  EXPECT_EQ(o.HalfWidth, 34);  // kept for a slot taken again this frame
  EXPECT_EQ(o.Category, kCatTarget);
  o.HitPoints = 10;
  o.Kind = 5;
  o.Frame = 1;
  RectanglePass(t.g);
  // The new kind's size replaces the kept 34 only at this pass.
  EXPECT_EQ(o.HalfWidth, 6);
}

}  // namespace
