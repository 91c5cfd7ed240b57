// Typed characters, one per key press (key repeats included). The name-entry
// screen builds a name, the level-code screen builds a code, and everywhere
// else the characters collect for the typed commands. The event only records;
// the screens show the buffers on their next tick.
#include "tick/text_entry.h"

#include "audio/sound.h"
#include "core/game.h"
#include "persist/highscore_file.h"
#include "screens/transitions.h"
#include "texts/texts.h"
#include "tick/entry_picker.h"

namespace {

constexpr uint8_t kBackspace = 8;
constexpr uint8_t kEnter = 13;
constexpr int kMaxName = 10;
constexpr int kMaxCode = 5;

bool IsLetter(uint8_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool IsDigit(uint8_t c) {
  return c >= '0' && c <= '9';
}
char Capital(uint8_t c) {
  return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
}

bool AcceptedForName(uint8_t c) {
  return c == ' ' || c == '-' || c == '_' || IsLetter(c);
}
bool AcceptedForCommand(uint8_t c) {
  return AcceptedForName(c) || IsDigit(c);
}

void TypeCommand(Game& g, uint8_t c) {
  // Any key, accepted or not, postpones the emptying of the buffers.
  g.KeyIdleTicks = 0;
  if (!AcceptedForCommand(c)) return;
  (g.CommandTarget == 1 ? g.CommandBuffer : g.ArgumentBuffer) += Capital(c);
}

void TypeName(Game& g, uint8_t c) {
  // TypedCount counts the name's characters and only grows past 10 once the
  // name is full; nothing is appended then.
  g.TypedCount += 1;
  if (g.TypedCount <= kMaxName) {
    if (AcceptedForName(c))
      g.NameBuffer += Capital(c);
    else
      g.TypedCount -= 1;
  }
  if (c == kBackspace) {  // deletes the whole name
    g.TypedCount = 0;
    g.NameBuffer.clear();
  }
  if (c == kEnter) {
    ConfirmName(g);
    return;
  }
  EntryTyped(g);
}

void TypeCode(Game& g, uint8_t c) {
  g.TypedCount += 1;
  if (g.TypedCount <= kMaxCode) {
    if (IsDigit(c))
      g.CodeBuffer += static_cast<char>(c);
    else
      g.TypedCount -= 1;
  }
  if (c == kBackspace) {
    g.CodeBuffer.clear();
    g.TypedCount = 0;
  }
  EntryTyped(g);
}

}  // namespace

void ConfirmName(Game& g) {
  if (g.NameBuffer.empty()) g.NameBuffer = TextOf(g, TextId::NoName);
  if (g.HighscorePlace >= 1 && g.HighscorePlace <= kHighscorePlaces) {
    g.HighscoreScores[g.HighscorePlace] = g.Score;
    g.HighscoreNames[g.HighscorePlace] = g.NameBuffer;
  }
  if (g.HighscoreEntered) SaveHighscoreEntry(g, g.HighscoreFile);
  ShowMainMenu(g);
  // The held Enter that typed this finds the main menu's key delay and
  // stays silent, so the confirmation plays the select sound itself.
  RequestSoundKeepPan(g, kSlotExplodeLarge);
}

void DXDraw1KeyPress(Game& g, uint8_t c) {
  if (g.GameMode != kModeHighscoreEntry && g.GameMode != kModeLevelCode) TypeCommand(g, c);
  if (g.GameMode == kModeHighscoreEntry) TypeName(g, c);
  if (g.GameMode == kModeLevelCode) TypeCode(g, c);
}
