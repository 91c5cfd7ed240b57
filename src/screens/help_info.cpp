// The help and info pages: fixed texts over the menu background and one item
// that leads back to the main menu.
#include <array>
#include <string>

#include "core/game.h"
#include "render/font.h"
#include "screens/key_lines.h"
#include "screens/menu.h"
#include "screens/screens.h"
#include "screens/transitions.h"
#include "texts/texts.h"

namespace {

// One centred text row. Its y is more than a position: HelpLineText finds the row's key by it.
struct PageLine {
  int y;
  int style;
  TextId text;
};

// The eight key lines are rows of their own, one per key.
constexpr std::array<PageLine, 16> kHelpLines = {{
    {80, 3, TextId::HelpControls},
    {120, 2, TextId::HelpSteering},
    {160, 2, TextId::HelpKeyUp},
    {180, 2, TextId::HelpKeyDown},
    {200, 2, TextId::HelpKeyLeft},
    {220, 2, TextId::HelpKeyRight},
    {240, 2, TextId::HelpKeyShield},
    {260, 2, TextId::HelpKeyFire},
    {280, 2, TextId::HelpKeyLeave},
    {300, 2, TextId::HelpKeyPause},
    {320, 2, TextId::HelpShield1},
    {340, 2, TextId::HelpShield2},
    {360, 2, TextId::HelpShield3},
    {400, 3, TextId::HelpGoal},
    {440, 2, TextId::HelpGoal1},
    {460, 2, TextId::HelpGoal2},
}};

// Rows 180, 200, 240 and 260 also occur in kKeyLines, so this page must run without own_keys, or
// HelpLineText would take those rows for key lines.
constexpr std::array<PageLine, 13> kInfoLines = {{
    {80, 3, TextId::InfoGame},
    {120, 2, TextId::InfoMusic},
    {140, 4, TextId::InfoMusicAddress},
    {180, 2, TextId::InfoMade},
    {200, 4, TextId::MakerAddress},
    {240, 2, TextId::InfoMore},
    {260, 4, TextId::MakerAddress},
    {300, 2, TextId::InfoCodes},
    {340, 2, TextId::InfoNext1},
    {360, 2, TextId::InfoNext2},
    {380, 2, TextId::InfoNext3},
    {400, 2, TextId::InfoNext4},
    {440, 4, TextId::InfoMail},
}};
static_assert(kHelpLines.size() == 16 && kInfoLines.size() == 13);

// The help page's lines that name a key, and that key: a player's own keys
// show there instead of the defaults.
struct KeyLine {
  // Must equal the y of the matching row in kHelpLines; if only one of them moves, that row falls
  // back to its default text.
  int y;
  Key key;
};
constexpr std::array<KeyLine, 7> kKeyLines = {{{160, Key::Up},
                                               {180, Key::Down},
                                               {200, Key::Left},
                                               {220, Key::Right},
                                               {240, Key::C},
                                               {260, Key::X},
                                               {280, Key::Escape}}};

// Finds the key by row, not by text: the line at y 240 matches Key::C and gets the names stored at
// that key's index. A row without a match, such as 320, keeps its text.
std::string HelpLineText(const Game& g, const PageLine& line) {
  const std::string_view text = TextOf(g, line.text);
  for (const KeyLine& k : kKeyLines)
    if (k.y == line.y)
      return KeyLineWithNames(text, g.KeyNames[static_cast<int>(k.key)], g.TextLanguage);
  return std::string(text);
}

// With no neighbouring item, a tap counts from y 490 to 524: the 15-pixel cell and 10 pixels on
// either side.
constexpr std::array<MenuItem, 1> kBackItem = {{{TextId::Back, 500}}};

// Runs one tick of a page. The cursor has to be set before TakeClick, which copies it into the
// choice, and before DrawMenuItems, which highlights by it.
template <size_t N>
void RunPage(Game& g, TextId title, const std::array<PageLine, N>& lines, bool own_keys = false) {
  BeginMenu(g, 1);
  QueueText(g, 400, 40, kAlignCentre, 4, TextOf(g, title));
  g.MenuCursor = 1;
  TakeClick(g, kBackItem);
  for (const PageLine& line : lines)
    QueueText(g, 400, line.y, kAlignCentre, line.style,
              own_keys ? HelpLineText(g, line) : std::string(TextOf(g, line.text)));
  DrawMenuItems(g, kBackItem);
  // Tested last, so the page is still queued in full on the tick that leaves it.
  if (g.MenuChoice == 1) ShowMainMenu(g);
}

}  // namespace

void HelpTick(Game& g) {
  RunPage(g, TextId::HelpTitle, kHelpLines, true);
}
void InfoTick(Game& g) {
  RunPage(g, TextId::InfoTitle, kInfoLines);
}
