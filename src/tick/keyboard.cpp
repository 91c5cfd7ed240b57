// Held keys, read once per tick by snapshot. In play they act every tick; on
// the menu screens an accepted key blocks the menu keys for 12 ticks, which is
// what gives the menus their key repeat.
#include "tick/keyboard.h"

#include "audio/sound.h"
#include "core/game.h"
#include "levels/level_end.h"
#include "screens/transitions.h"
#include "tick/entry_picker.h"
#include "tick/text_entry.h"

namespace {

constexpr int kMenuKeyDelay = 12;

bool IsMenuMode(int mode) {
  switch (mode) {
    case kModeMainMenu:
    case kModeHelp:
    case kModeInfo:
    case kModeHighscores:
    case kModeHighscoreEntry:
    case kModeStatistics:
    case kModeLevelCode:
      return true;
    default:
      return false;
  }
}

void PlayKeys(Game& g) {
  const KeySnapshot& k = g.Keys;
  if (g.PlayerSlot != kNoShip) {
    WorldObject& ship = g.WorldObjects[g.PlayerSlot];
    if (k[Key::Left]) ship.Frame += 1;
    if (k[Key::Right]) ship.Frame -= 1;
    if (!g.ShipBounced) {
      if (k[Key::Up]) {
        ship.Thrust += 0.1;
        g.ThrustDirection = 1;
      }
      if (k[Key::Down]) {
        ship.Thrust -= 0.1;
        g.ThrustDirection = -1;
      }
    }
  }
  if (k[Key::Escape]) {
    ReportGameEnd(g, GameEndHow::Left);
    ShowMainMenu(g);
  }
  g.FireKeyDown = k[Key::X] ? 1 : 0;
  g.ShieldKeyDown = k[Key::C] ? 1 : 0;
  ReadKeyboard(g);
}

void MenuKeys(Game& g) {
  if (g.MenuKeyDelay == 0) {
    // On the name and code entries the arrows may pick letters instead.
    const bool picking = PickEntryKeys(g);
    if (g.Keys[Key::Up] && !picking) {
      g.MenuCursor -= 1;
      g.MenuKeyDelay = kMenuKeyDelay;
    }
    if (g.Keys[Key::Down] && !picking) {
      g.MenuCursor += 1;
      g.MenuKeyDelay = kMenuKeyDelay;
    }
    if (g.Keys[Key::Enter]) {
      g.MenuChoice = g.MenuCursor;
      g.MenuKeyDelay = kMenuKeyDelay;
      RequestSoundKeepPan(g, kSlotExplodeLarge);
      ReadKeyboard(g);
      // Enter typed confirms a name before its held key is seen; Enter held
      // without typing (a controller's Start) confirms it here.
      if (g.GameMode == kModeHighscoreEntry && !g.EntryTypedHold) ConfirmName(g);
    }
    if (g.GameMode != kModeHighscoreEntry && g.Keys[Key::Escape]) {
      // Between two levels a game is still on: leaving it ends it.
      if (g.GameMode == kModeStatistics) ReportGameEnd(g, GameEndHow::Left);
      ShowMainMenu(g);
    }
  }
  if (g.MenuKeyDelay > 0) g.MenuKeyDelay -= 1;
  g.ShieldKeyDown = g.Keys[Key::C] ? 1 : 0;
  ReadKeyboard(g);
  EntryKeysSeen(g);
}

}  // namespace

void ReadKeyboard(Game& g) {
  g.Keys = g.machine->ReadKeys();
}

void KeyboardStep(Game& g) {
  if (g.GameMode == kModePlay)
    PlayKeys(g);
  else if (IsMenuMode(g.GameMode))
    MenuKeys(g);
  else
    ReadKeyboard(g);
}
