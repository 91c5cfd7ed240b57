#include "tick/entry_picker.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "audio/sound.h"
#include "core/game.h"

namespace {

constexpr int kMenuKeyDelay = 12;
// What each entry takes (the typed characters it accepts, letters as
// capitals), in the order Up steps through them.
constexpr std::string_view kNameLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ -_";
constexpr std::string_view kCodeDigits = "0123456789";
constexpr int kMaxName = 10;
constexpr int kMaxCode = 5;

struct Entry {
  std::string& text;
  std::string_view letters;
  int max;
};

Entry EntryOf(Game& g) {
  if (g.GameMode == kModeHighscoreEntry) return {g.NameBuffer, kNameLetters, kMaxName};
  return {g.CodeBuffer, kCodeDigits, kMaxCode};
}

// The last place the cursor may stand on: the empty place after the text,
// or the last letter when the text is full.
int LastPlace(const Entry& e) {
  return std::min(static_cast<int>(e.text.size()) + 1, e.max);
}

// TypedCount as typing leaves it: the length while the text is not full.
void CountAsTyped(Game& g, const Entry& e) {
  const int length = static_cast<int>(e.text.size());
  if (length < e.max || g.TypedCount < length) g.TypedCount = length;
}

// Up (+1) or Down (-1) on the letter under the cursor. The empty place after
// the text starts at the first or last letter; the last letter turns into
// the empty place again past either end, which is how a controller shortens
// a name.
void Step(Game& g, const Entry& e, int step) {
  const int place = g.EntryCursor;
  const int count = static_cast<int>(e.letters.size());
  if (place > static_cast<int>(e.text.size())) {
    e.text += step > 0 ? e.letters.front() : e.letters.back();
  } else {
    const size_t at = e.letters.find(e.text[place - 1]);
    const int next = (at == std::string_view::npos ? 0 : static_cast<int>(at)) + step;
    if (place == static_cast<int>(e.text.size()) && (next < 0 || next >= count))
      e.text.pop_back();
    else
      e.text[place - 1] = e.letters[(next + count) % count];
  }
  CountAsTyped(g, e);
}

bool AnyEntryKey(const KeySnapshot& k) {
  return k[Key::Up] || k[Key::Down] || k[Key::Left] || k[Key::Right] || k[Key::X] || k[Key::C] ||
         k[Key::Enter];
}

}  // namespace

bool PickEntryKeys(Game& g) {
  const bool name = g.GameMode == kModeHighscoreEntry;
  if (!name && g.GameMode != kModeLevelCode) return false;
  if (g.EntryTypedHold) return false;  // the keys are the typist's until let go
  const KeySnapshot& k = g.Keys;
  const bool on = k[Key::Right] || k[Key::X];
  const bool back = k[Key::Left] || k[Key::C];
  const Entry e = EntryOf(g);
  if (name && g.EntryCursor < 1) g.EntryCursor = 1;
  if (g.EntryCursor == 0) {
    // The code prompt's arrows move its highlight until "go on" takes the
    // cursor into the code, where Enter then tries the code.
    if (!on) return false;
    g.EntryCursor = 1;
    g.MenuCursor = 1;
  } else {
    g.EntryCursor = std::min(g.EntryCursor, LastPlace(e));
    if (!k[Key::Up] && !k[Key::Down] && !on && !back) return true;
    if (k[Key::Up]) Step(g, e, 1);
    if (k[Key::Down]) Step(g, e, -1);
    if (on && g.EntryCursor < LastPlace(e)) g.EntryCursor += 1;
    if (back) g.EntryCursor -= name && g.EntryCursor == 1 ? 0 : 1;  // 0: back to the menu
  }
  g.MenuKeyDelay = kMenuKeyDelay;
  RequestSoundKeepPan(g, kSlotMenuMove);
  return true;
}

void EntryKeysSeen(Game& g) {
  if (g.EntryTypedHold && !AnyEntryKey(g.Keys)) g.EntryTypedHold = 0;
}

void EntryTyped(Game& g) {
  g.EntryTypedHold = 1;
  const bool name = g.GameMode == kModeHighscoreEntry;
  if (name || g.EntryCursor > 0) g.EntryCursor = LastPlace(EntryOf(g));
}
