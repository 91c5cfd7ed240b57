// The keyboard's half of the key snapshot: which game keys the player's
// keyboard keys hold, taps between two ticks, and that a recorded tap
// replays to the same game.
#include <SDL.h>
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "fixture.h"
#include "platform/keyboard_keys.h"
#include "replay/dump.h"
#include "replay/script.h"
#include "replay_helpers.h"
#include "runner/runner.h"
#include "session/recorded_machines.h"
#include "tick/text_entry.h"

namespace {

// A keyboard whose held keys a test decides.
struct Keyboard {
  KeyboardKeys keys;
  std::set<int32_t> held;
  KeySnapshot Read() const {
    return keys.Read([this](int32_t code) { return held.count(code) > 0; });
  }
  void Press(int32_t code) {
    keys.Pressed(code);
    held.insert(code);
  }
  void Release(int32_t code) { held.erase(code); }
};

KeySnapshot Only(std::initializer_list<Key> list) {
  KeySnapshot k;
  for (Key key : list) k.Set(key, true);
  return k;
}
bool Same(const KeySnapshot& a, const KeySnapshot& b) {
  return a.down == b.down;
}

TEST(KeyboardKeys, TheBindingsDecideWhichGameKeysAKeyboardKeyHolds) {
  const KeyboardKeys plain;
  EXPECT_EQ(plain.KeysOf(SDLK_x), 1u << static_cast<int>(Key::X));
  EXPECT_EQ(plain.KeysOf(SDLK_RETURN), 1u << static_cast<int>(Key::Enter));
  EXPECT_EQ(plain.KeysOf(SDLK_KP_ENTER), 1u << static_cast<int>(Key::Enter));
  EXPECT_EQ(plain.KeysOf(SDLK_SPACE), 1u << static_cast<int>(Key::Space));
  EXPECT_EQ(plain.KeysOf(SDLK_p), 0u);  // typed, never held

  // Fire on X and Left Ctrl, shield on X's old place's neighbour, the
  // arrows moved to WASD: each keyboard key holds its own game key.
  KeyBindings own = DefaultKeyBindings();
  own.keys[0] = {SDLK_a};
  own.keys[1] = {SDLK_d};
  own.keys[2] = {SDLK_w};
  own.keys[3] = {SDLK_s};
  own.keys[4] = {SDLK_x, SDLK_LCTRL};
  own.keys[5] = {SDLK_SPACE};
  Keyboard k{KeyboardKeys(own), {}};
  k.held = {SDLK_LCTRL, SDLK_w};
  EXPECT_TRUE(Same(k.Read(), Only({Key::X, Key::Up})));
  k.held = {SDLK_LEFT, SDLK_UP, SDLK_c};  // the old keys hold nothing now
  EXPECT_TRUE(Same(k.Read(), KeySnapshot{}));
  k.held = {SDLK_SPACE};  // the game's own Space stays beside the shield
  EXPECT_TRUE(Same(k.Read(), Only({Key::C, Key::Space})));
  k.held = {SDLK_a, SDLK_d, SDLK_s, SDLK_x, SDLK_ESCAPE, SDLK_KP_ENTER};
  EXPECT_TRUE(
      Same(k.Read(), Only({Key::Left, Key::Right, Key::Down, Key::X, Key::Escape, Key::Enter})));
}

TEST(KeyboardKeys, ATapCountsAsHeldForTheNextTickOnly) {
  Keyboard k;
  // Pressed and released between two ticks: every snapshot of the next
  // tick shows it, the tick after that does not.
  k.Press(SDLK_RETURN);
  k.Release(SDLK_RETURN);
  EXPECT_TRUE(Same(k.Read(), Only({Key::Enter})));
  EXPECT_TRUE(Same(k.Read(), Only({Key::Enter})));
  k.keys.EndTick();
  EXPECT_TRUE(Same(k.Read(), KeySnapshot{}));

  // Held across ticks: seen while held, gone as soon as it is let go.
  k.Press(SDLK_x);
  EXPECT_TRUE(Same(k.Read(), Only({Key::X})));
  k.keys.EndTick();
  EXPECT_TRUE(Same(k.Read(), Only({Key::X})));
  k.Release(SDLK_x);
  EXPECT_TRUE(Same(k.Read(), KeySnapshot{}));

  // A key of no game key taps nothing; losing the focus forgets a tap.
  k.Press(SDLK_q);
  k.Release(SDLK_q);
  EXPECT_TRUE(Same(k.Read(), KeySnapshot{}));
  k.Press(SDLK_c);
  k.Release(SDLK_c);
  k.keys.Forget();
  EXPECT_TRUE(Same(k.Read(), KeySnapshot{}));
}

// The window's keyboard for the game: the snapshot from the keyboard, and
// the flip that ends each tick.
class KeyboardMachine : public HeadlessMachine {
 public:
  KeySnapshot ReadKeys() override { return keyboard.Read(); }
  void Present(const Surface& s) override {
    HeadlessMachine::Present(s);
    keyboard.keys.EndTick();
  }
  Keyboard keyboard;
};

// Enter tapped on the main menu between two ticks starts a game; recorded,
// it is down for one tick and up the next, and the recording replays to
// the same state.
TEST(KeyboardKeys, ATapIsRecordedForOneTickAndReplaysAlike) {
  const auto dir = TempDir("tap-record");
  const std::string recording = (dir / "tap.txt").string();
  constexpr long kTapTick = 30, kEnd = 60;
  KeyboardMachine window;
  Game g;
  g.DataDir = ZANDROK_TEST_DATA_DIR;
  g.HighscoreFile = "";
  g.RecordTexts = true;
  {
    std::string error;
    RecordingMachine recorder(window, 0.5, 7, recording, error);
    ASSERT_TRUE(recorder.ok()) << error;
    g.machine = &recorder;
    g.rng.Seed(7);
    for (long tick = 0; tick < kEnd; ++tick) {
      if (tick == kTapTick) {  // press and release between ticks 29 and 30
        window.keyboard.Press(SDLK_RETURN);
        recorder.Typed(tick, 13);
        DXDraw1KeyPress(g, 13);
        window.keyboard.Release(SDLK_RETURN);
      }
      recorder.BeginTick(tick);
      window.sound.played.clear();
      DXTimer1Timer(g);
      recorder.clock.Advance();
    }
    recorder.Finish(kEnd);
  }
  EXPECT_EQ(g.GameMode, kModePlay);
  std::ifstream in(recording);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("30 down ENTER\n31 up ENTER\n"), std::string::npos) << text.str();

  EXPECT_EQ(ReplayedDump(recording, dir), DumpGame(g, window));
}

}  // namespace
