// The frame tick. Its steps run in a fixed order; the order is part of the
// game (a handler that switches GameMode changes what the rest of the same
// tick does), so every test of GameMode below reads it afresh.
#include "tick/frame_tick.h"

#include <cstdint>
#include <numbers>

#include "audio/sound.h"
#include "core/game.h"
#include "levels/level_end.h"
#include "levels/level_tick.h"
#include "persist/highscore_file.h"
#include "render/draw_world.h"
#include "render/font.h"
#include "render/sheets.h"
#include "screens/screens.h"
#include "screens/transitions.h"
#include "texts/texts.h"
#include "tick/keyboard.h"
#include "world/behaviour.h"
#include "world/ship.h"
#include "world/world_objects.h"

namespace {

constexpr int kStartupTick = 10;

// The tenth tick: initialise, show the main menu, load the sheets.
bool StartUp(Game& g, std::string* error) {
  g.machine->FocusAndHideCursor();
  g.KeyboardFocus = true;
  g.FieldWidth = kFieldWidth;
  g.FieldHeight = kFieldHeight;
  InitialiseGame(g);
  ShowMainMenu(g);
  std::string message;
  if (!LoadAssets(g, message)) {
    if (error) *error = message;
    return false;
  }
  return true;
}

}  // namespace

void InitialiseGame(Game& g) {
  g.Paused = 0;
  BuildDirectionTable(g);
  g.MasterVolume = 50000;
  g.QuitRequested = 0;
  // The generator is seeded by whoever owns the machine (clock in the real
  // game, --seed in the runner) before the first tick, so replays are exact.
  ClearAllSlots(g);
  g.CursorFloor = 0;
  for (int i = 1; i <= kFloatingTextCount; ++i) g.FloatingTexts[i].Life = 0;
  g.WeaponPower = 1;
  g.Energy = 75;
  g.Score = 0;
  g.GameMode = kModeStartup;
  ReadHighscores(g, g.HighscoreFile);
}

void DispatchMode(Game& g) {
  if (g.GameMode == kModePlay) RunLevelTick(g);
  if (g.GameMode == kModeMainMenu) MainMenuTick(g);
  if (g.GameMode == kModeHelp) HelpTick(g);
  if (g.GameMode == kModeInfo) InfoTick(g);
  if (g.GameMode == kModeHighscores) HighscoreListTick(g);
  if (g.GameMode == kModeHighscoreEntry) HighscoreEntryTick(g);
  if (g.GameMode == kModeStatistics) StatisticsTick(g);
  if (g.GameMode == kModeLevelCode) LevelCodeTick(g);
  AgeFloatingTexts(g);
  g.ClickFlag = 0;
  g.TapFlag = 0;
}

void AgeFloatingTexts(Game& g) {
  for (int i = 1; i <= kFloatingTextCount; ++i) {
    FloatingText& t = g.FloatingTexts[i];
    if (t.Life <= 0) continue;
    t.Life -= 1;
    t.Y -= t.Life / 10;
    QueueText(g, t.X, t.Y, kAlignCentre, 2, t.Text);
  }
}

void DecayShake(Game& g) {
  if (g.ShakeAmount <= 0) return;
  g.ShakeAmount -= 1;
  if (g.ShakeAmount > 10) g.ShakeAmount = 10;
  if (g.ShakeLast == 0) g.ShakePhase = 0;
  g.ShakePhase += std::numbers::pi;
  g.ShakeLast = g.ShakeAmount;
}

void DXDraw1Click(Game& g) { g.ClickFlag = 1; }

void DXDraw1Tap(Game& g, int x, int y) {
  g.TapFlag = 1;
  g.TapX = x;
  g.TapY = y;
}

TickResult DXTimer1Timer(Game& g, std::string* error) {
  if (g.FrameCounter == kStartupTick && !StartUp(g, error)) return TickResult::Failed;
  if (g.FrameCounter >= kStartupTick) {
    g.AllocCursor = 599;
    g.EffectCursor = 1200;
    ClearGlyphQueue(g);
    KeyboardStep(g);
    CheckTypedCommands(g);
    // A pause belongs to play: once play is left (Escape, game over) the
    // screens must run, so the pause ends with it.
    if (g.GameMode != kModePlay) g.Paused = 0;
    if (g.Paused) {
      QueueText(g, 400, 300, kAlignCentre, 2, TextOf(g, TextId::Pause));
      QueueText(g, 400, 330, kAlignCentre, 1, TextOf(g, TextId::PauseHint));
    } else {
      DispatchMode(g);
      if (g.GameMode == kModePlay) ShipUpdate(g);
      WorldUpdate(g);
    }
    g.ClickFlag = 0;
    g.TapFlag = 0;
    DecayShake(g);
    if (g.GameMode == kModePlay) ClampShipHitPoints(g);
    // A picture nobody will see is not drawn: no step reads it back, so the
    // game goes on the same either way. The object pass starts the picture.
    if (g.DrawPicture) {
      DrawWorldObjects(g);
      DrawGlyphQueue(g);
      if (g.GameMode == kModePlay) DrawGauges(g);
    }
    FlushSounds(g);
  } else if (g.DrawPicture) {
    FillSurface(*g.BackBuffer, 0);  // the blank ticks before start-up
  }
  g.machine->Present(*g.BackBuffer);
  // A session left running for months (2^31 ticks, 248 days) would pass the
  // counter's largest value and turn negative, which is before the start-up
  // tick: nothing would run again. It goes on from the first tick after
  // start-up instead.
  g.FrameCounter = g.FrameCounter < INT32_MAX ? g.FrameCounter + 1 : kStartupTick + 1;
  return g.QuitRequested ? TickResult::Quit : TickResult::Running;
}
