// Game controllers, pressed for real: SDL's virtual controllers plugged into
// the controller subsystem (no device, no window), their buttons and stick
// read into the key snapshot, and a game played and its menus worked by them.
#include <SDL.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "fixture.h"
#include "levels/level_start.h"
#include "platform/sdl_controllers.h"
#include "replay/dump.h"
#include "replay_helpers.h"
#include "runner/runner.h"
#include "screens/screens.h"
#include "screens/transitions.h"
#include "session/recorded_machines.h"
#include "tick/text_entry.h"

namespace {

// The controllers of the tests, and the game's view of them.
struct Pads : testing::Test {
  void SetUp() override {
    // No window has the focus here; controllers count all the same.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
  }
  void TearDown() override {
    while (!plugged.empty()) PullOut(plugged.back());
    pads.CloseAll();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  }

  // Plugs in a controller and lets the game see it arrive.
  SDL_Joystick* PlugIn() {
    SDL_VirtualJoystickDesc d{};
    d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    d.naxes = SDL_CONTROLLER_AXIS_MAX;
    d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    d.name = "Zandrok test pad";
    const int index = SDL_JoystickAttachVirtualEx(&d);
    EXPECT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* j = SDL_JoystickOpen(index);
    EXPECT_NE(j, nullptr) << SDL_GetError();
    plugged.push_back(j);
    Pump();
    return j;
  }
  void PullOut(SDL_Joystick* j) {
    const SDL_JoystickID id = SDL_JoystickInstanceID(j);
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
      if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
    SDL_JoystickClose(j);
    std::erase(plugged, j);
    Pump();
  }
  void Button(SDL_Joystick* j, SDL_GameControllerButton b, bool down) {
    SDL_JoystickSetVirtualButton(j, b, down ? 1 : 0);
    Pump();
  }
  void Axis(SDL_Joystick* j, SDL_GameControllerAxis a, Sint16 value) {
    SDL_JoystickSetVirtualAxis(j, a, value);
    Pump();
  }
  // What the window does between ticks: every pending event to the controllers.
  void Pump() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) pads.Handle(e, on_pause);
  }
  KeySnapshot Read() const {
    KeySnapshot k;
    pads.AddKeys(k);
    return k;
  }
  static KeySnapshot Only(std::vector<Key> keys) {
    KeySnapshot k;
    for (Key key : keys) k.Set(key, true);
    return k;
  }

  Controllers pads;
  std::vector<SDL_Joystick*> plugged;
  int pauses = 0;
  std::function<void()> on_pause = [this] { pauses += 1; };
};

bool Same(const KeySnapshot& a, const KeySnapshot& b) {
  return a.down == b.down;
}

TEST_F(Pads, EachButtonAndTheStickGiveTheKeysTheReadmePromises) {
  SDL_Joystick* pad = PlugIn();
  ASSERT_EQ(pads.Count(), 1u);
  struct Case {
    SDL_GameControllerButton button;
    std::vector<Key> keys;
  };
  const Case buttons[] = {
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, {Key::Left}},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, {Key::Right}},
      {SDL_CONTROLLER_BUTTON_DPAD_UP, {Key::Up}},
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, {Key::Down}},
      {SDL_CONTROLLER_BUTTON_A, {Key::X}},
      {SDL_CONTROLLER_BUTTON_B, {Key::C}},
      {SDL_CONTROLLER_BUTTON_START, {Key::Enter}},
      {SDL_CONTROLLER_BUTTON_BACK, {Key::Escape}},
      {SDL_CONTROLLER_BUTTON_Y, {}},
      {SDL_CONTROLLER_BUTTON_GUIDE, {}},
      {SDL_CONTROLLER_BUTTON_X, {}},
      {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, {}},
      {SDL_CONTROLLER_BUTTON_RIGHTSTICK, {}},
  };
  for (const Case& c : buttons) {
    SCOPED_TRACE(SDL_GameControllerGetStringForButton(c.button));
    pauses = 0;
    Button(pad, c.button, true);
    pads.EndTick();  // held across a tick, not only tapped
    EXPECT_TRUE(Same(Read(), Only(c.keys)));
    const bool pause =
        c.button == SDL_CONTROLLER_BUTTON_Y || c.button == SDL_CONTROLLER_BUTTON_GUIDE;
    EXPECT_EQ(pauses, pause ? 1 : 0);
    Button(pad, c.button, false);
    EXPECT_TRUE(Same(Read(), KeySnapshot{}));
  }

  // The left stick leans outside its dead zone; inside it gives nothing, and
  // the right stick and the triggers nothing at all.
  constexpr Sint16 dead = Controllers::kStickDeadZone;
  struct Lean {
    SDL_GameControllerAxis axis;
    Sint16 value;
    std::vector<Key> keys;
  };
  const Lean leans[] = {
      {SDL_CONTROLLER_AXIS_LEFTX, -32768, {Key::Left}},
      {SDL_CONTROLLER_AXIS_LEFTX, dead + 1, {Key::Right}},
      {SDL_CONTROLLER_AXIS_LEFTY, -dead - 1, {Key::Up}},
      {SDL_CONTROLLER_AXIS_LEFTY, 32767, {Key::Down}},
      {SDL_CONTROLLER_AXIS_LEFTX, dead, {}},
      {SDL_CONTROLLER_AXIS_LEFTX, -dead, {}},
      {SDL_CONTROLLER_AXIS_LEFTY, dead, {}},
      {SDL_CONTROLLER_AXIS_LEFTY, -dead, {}},
      {SDL_CONTROLLER_AXIS_RIGHTX, 32767, {}},
      {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767, {}},
  };
  for (const Lean& l : leans) {
    SCOPED_TRACE(std::string(SDL_GameControllerGetStringForAxis(l.axis)) + " " +
                 std::to_string(l.value));
    Axis(pad, l.axis, l.value);
    pads.EndTick();
    EXPECT_TRUE(Same(Read(), Only(l.keys)));
    Axis(pad, l.axis, 0);
    EXPECT_TRUE(Same(Read(), KeySnapshot{}));
  }
}

TEST_F(Pads, PluggedInOrPulledOutWhileHeldChangesNothingElse) {
  SDL_Joystick* first = PlugIn();
  Button(first, SDL_CONTROLLER_BUTTON_A, true);
  pads.EndTick();
  const KeySnapshot fire = Only({Key::X});
  EXPECT_TRUE(Same(Read(), fire));

  // A second controller comes and goes: the first one's key stays, nothing else.
  SDL_Joystick* second = PlugIn();
  EXPECT_EQ(pads.Count(), 2u);
  EXPECT_TRUE(Same(Read(), fire));
  PullOut(second);
  EXPECT_EQ(pads.Count(), 1u);
  EXPECT_TRUE(Same(Read(), fire));
  EXPECT_EQ(pauses, 0);

  // Two controllers add up, each with its own keys.
  second = PlugIn();
  Axis(second, SDL_CONTROLLER_AXIS_LEFTX, -32768);
  Button(second, SDL_CONTROLLER_BUTTON_B, true);
  pads.EndTick();
  EXPECT_TRUE(Same(Read(), Only({Key::X, Key::Left, Key::C})));
  Button(first, SDL_CONTROLLER_BUTTON_A, false);
  EXPECT_TRUE(Same(Read(), Only({Key::Left, Key::C})));

  // Pulled out with the stick leaning and a button held: no key stays down.
  PullOut(second);
  EXPECT_TRUE(Same(Read(), KeySnapshot{}));
  pads.EndTick();
  EXPECT_TRUE(Same(Read(), KeySnapshot{}));
  // The same controller plugged in again works as before.
  second = PlugIn();
  Button(second, SDL_CONTROLLER_BUTTON_START, true);
  EXPECT_TRUE(Same(Read(), Only({Key::Enter})));
}

TEST_F(Pads, ATapBetweenTwoTicksCountsForTheNextTickOnly) {
  SDL_Joystick* pad = PlugIn();
  Button(pad, SDL_CONTROLLER_BUTTON_START, true);
  Button(pad, SDL_CONTROLLER_BUTTON_START, false);
  EXPECT_TRUE(Same(Read(), Only({Key::Enter})));  // every snapshot of the next tick
  EXPECT_TRUE(Same(Read(), Only({Key::Enter})));
  pads.EndTick();
  EXPECT_TRUE(Same(Read(), KeySnapshot{}));

  // A flick of the stick there and back, likewise; a lean kept across ticks
  // is seen as it is and ends when the stick comes back.
  Axis(pad, SDL_CONTROLLER_AXIS_LEFTY, 32767);
  Axis(pad, SDL_CONTROLLER_AXIS_LEFTY, 0);
  EXPECT_TRUE(Same(Read(), Only({Key::Down})));
  pads.EndTick();
  EXPECT_TRUE(Same(Read(), KeySnapshot{}));
  Axis(pad, SDL_CONTROLLER_AXIS_LEFTY, 30000);
  pads.EndTick();
  Axis(pad, SDL_CONTROLLER_AXIS_LEFTY, 25000);  // moving, still leaning
  pads.EndTick();
  Axis(pad, SDL_CONTROLLER_AXIS_LEFTY, 20000);
  Axis(pad, SDL_CONTROLLER_AXIS_LEFTY, 0);
  EXPECT_TRUE(Same(Read(), KeySnapshot{}));
}

// The game with only controllers: the machine's snapshot is theirs, and the
// pause button types the pause as the window does.
class PadMachine : public HeadlessMachine {
 public:
  explicit PadMachine(Controllers& pads) : pads_(pads) {}
  KeySnapshot ReadKeys() override {
    KeySnapshot k;
    pads_.AddKeys(k);
    return k;
  }
  void Present(const Surface& s) override {
    HeadlessMachine::Present(s);
    pads_.EndTick();
  }

 private:
  Controllers& pads_;
};

struct PadGame : Pads {
  void SetUp() override {
    Pads::SetUp();
    g.machine = &machine;
    g.rng.Seed(1);
    g.DataDir = ZANDROK_TEST_DATA_DIR;
    g.HighscoreFile = "/nonexistent-dir/groar.dat";
    g.RecordTexts = true;
    on_pause = [this] { DXDraw1KeyPress(g, 'P'); };
    Tick(11);  // the main menu is up
  }
  void Tick(int n = 1) {
    for (int i = 0; i < n; ++i) {
      Pump();
      DXTimer1Timer(g);
      machine.AdvanceTick();
    }
  }
  PadMachine machine{pads};
  Game g;
};

TEST_F(PadGame, PlaysAndWorksEveryMenu) {
  SDL_Joystick* pad = PlugIn();
  auto press = [&](SDL_GameControllerButton b, int ticks) {
    Button(pad, b, true);
    Tick(ticks);
    Button(pad, b, false);
  };
  // Screens whose key delay has run out; play with the ship placed by B.
  auto show = [&](void (*screen)(Game&)) {
    return [this, screen] {
      screen(g);
      g.MenuKeyDelay = 0;
    };
  };
  int frame = 0;
  auto play = [&] {
    SetNewGameValues(g);
    StartLevel(g, 1);
    Tick(50);
    press(SDL_CONTROLLER_BUTTON_B, 2);
    Tick(20);
    ASSERT_NE(g.PlayerSlot, kNoShip);
    frame = g.WorldObjects[g.PlayerSlot].Frame;
  };
  auto mode = [this](int m) { return [this, m] { return g.GameMode == m; }; };
  auto ship = [this] { return g.WorldObjects[g.PlayerSlot]; };
  struct Case {
    const char* what;
    std::function<void()> open;
    SDL_GameControllerButton button;
    int ticks;
    std::function<bool()> done;
  };
  const Case cases[] = {
      {"menu: down moves the highlight", show(ShowMainMenu), SDL_CONTROLLER_BUTTON_DPAD_DOWN, 3,
       [this] { return g.MenuCursor == 2; }},
      {"menu: start starts a game", show(ShowMainMenu), SDL_CONTROLLER_BUTTON_START, 3,
       mode(kModePlay)},
      {"help: start leads back", show(ShowHelp), SDL_CONTROLLER_BUTTON_START, 3,
       mode(kModeMainMenu)},
      {"info: back leads back", show(ShowInfo), SDL_CONTROLLER_BUTTON_BACK, 3, mode(kModeMainMenu)},
      {"list: start leads back", show(ShowHighscores), SDL_CONTROLLER_BUTTON_START, 3,
       mode(kModeMainMenu)},
      {"code: back leads back", show(ShowLevelCode), SDL_CONTROLLER_BUTTON_BACK, 3,
       mode(kModeMainMenu)},
      {"code: down moves to Ende", show(ShowLevelCode), SDL_CONTROLLER_BUTTON_DPAD_DOWN, 3,
       [this] { return g.MenuCursor == 2; }},
      {"code: A takes the cursor into the code", show(ShowLevelCode), SDL_CONTROLLER_BUTTON_A, 3,
       [this] { return g.EntryCursor == 1 && g.GameMode == kModeLevelCode; }},
      {"entry: up picks the first letter", show(ShowHighscoreEntry), SDL_CONTROLLER_BUTTON_DPAD_UP,
       3, [this] { return g.NameBuffer == "A"; }},
      {"entry: start confirms", show(ShowHighscoreEntry), SDL_CONTROLLER_BUTTON_START, 3,
       mode(kModeMainMenu)},
      {"statistics: B is its confirm key", show(ShowLevelStatistics), SDL_CONTROLLER_BUTTON_B, 3,
       [this] { return g.ShieldKeyDown == 1; }},
      {"play: left turns", play, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 10,
       [&] { return ship().Frame == frame + 9 || ship().Frame == frame + 9 - 64; }},
      {"play: up thrusts", play, SDL_CONTROLLER_BUTTON_DPAD_UP, 10,
       [&] { return ship().VelX != 0 || ship().VelY != 0; }},
      {"play: A fires", play, SDL_CONTROLLER_BUTTON_A, 30, [this] { return g.ShotsFired > 0; }},
      {"play: B shields", play, SDL_CONTROLLER_BUTTON_B, 3,
       [this] { return g.ShieldKeyDown == 1; }},
      {"play: back leaves", play, SDL_CONTROLLER_BUTTON_BACK, 3, mode(kModeMainMenu)},
      {"play: Y pauses", play, SDL_CONTROLLER_BUTTON_Y, 3, [this] { return g.Paused == 1; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.open();
    Button(pad, c.button, true);
    Tick(c.ticks);
    EXPECT_TRUE(c.done());
    Button(pad, c.button, false);
    Tick(2);
    g.Paused = 0;
    ShowMainMenu(g);
    Tick(13);
  }
}

// A controller player, recorded and replayed: the snapshot is recorded once
// per tick, so the level code picked digit by digit replays to the same game.
TEST_F(Pads, ARecordedControllerPlayerReplaysAlike) {
  SDL_Joystick* pad = PlugIn();
  const auto dir = TempDir("pad-record");
  const std::string recording = (dir / "pad.txt").string();
  PadMachine window(pads);
  Game g;
  g.DataDir = ZANDROK_TEST_DATA_DIR;
  g.HighscoreFile = "";
  g.RecordTexts = true;
  long tick = 0;
  {
    std::string error;
    RecordingMachine recorder(window, 0.5, 5, recording, error);
    ASSERT_TRUE(recorder.ok()) << error;
    g.machine = &recorder;
    g.rng.Seed(5);
    auto run = [&](int ticks) {
      for (int i = 0; i < ticks; ++i, ++tick) {
        Pump();
        recorder.BeginTick(tick);
        window.sound.played.clear();
        DXTimer1Timer(g);
        recorder.clock.Advance();
      }
    };
    auto press = [&](SDL_GameControllerButton b) {
      Button(pad, b, true);
      run(3);
      Button(pad, b, false);
      run(14);  // past the menu's key delay
    };
    run(30);
    press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);  // "Start bei Level X"
    press(SDL_CONTROLLER_BUTTON_START);
    ASSERT_EQ(g.GameMode, kModeLevelCode);
    press(SDL_CONTROLLER_BUTTON_A);  // into the code
    int code = 0;
    while (LevelForCode(++code) != 2) {
    }
    for (char digit : std::to_string(code)) {
      for (int i = 0; i <= digit - '0'; ++i) press(SDL_CONTROLLER_BUTTON_DPAD_UP);
      press(SDL_CONTROLLER_BUTTON_A);
    }
    EXPECT_EQ(g.CodeBuffer, std::to_string(code));
    press(SDL_CONTROLLER_BUTTON_START);
    run(20);
    recorder.Finish(tick);
  }
  EXPECT_EQ(g.GameMode, kModePlay);
  EXPECT_EQ(g.CurrentLevel, 2);

  EXPECT_EQ(ReplayedDump(recording, dir), DumpGame(g, window));
}

}  // namespace
