// The help and info pages: fixed texts over the menu background and one item,
// "~Ende~", which leads back to the main menu.
#include <array>
#include <string>

#include "core/game.h"
#include "render/font.h"
#include "screens/key_lines.h"
#include "screens/menu.h"
#include "screens/screens.h"
#include "screens/transitions.h"

namespace {

struct PageLine {
  int y;
  int style;
  const char* text;
};

// The key lines are 53 characters each with "=" as the 23rd, so the
// explanations stand in one column.
// clang-format off
constexpr std::array<PageLine, 16> kHelpLines = {{
    {80, 3, "Steuerung"},
    {120, 2, "Mit den Cursortasten wird das Schiff gesteuert."},
    {160, 2, "Taste <<Nach oben>>   = Beschleunigen                "},
    {180, 2, "Taste <<Nach unten>>  = Bremsen/Negativ Beschleunigen"},
    {200, 2, "Taste <<Nach links>>  = Nach links drehen            "},
    {220, 2, "Taste <<Nach rechts>> = Nach rechts drehen           "},
    {240, 2, "Taste <<C>>           = Schildtaste                  "},
    {260, 2, "Taste <<X>>           = Schiessen                    "},
    {280, 2, "Taste <<Esc>>         = Spiel verlassen              "},
    {300, 2, "Taste <<P>>           = Pause an/aus                 "},
    {320, 2, "Solange die Schildtaste gedr\xFC" "ckt wird, kann das"},
    {340, 2, "Schiff nicht zerst\xF6" "rt werden. Powerups einsammeln"},
    {360, 2, "und selber schiessen geht aber auch nicht."},
    {400, 3, "Ziel"},
    {440, 2, "Alle Asteroiden und Gegner vernichten und m\xF6" "glichst"},
    {460, 2, "selber nicht zerst\xF6" "rt werden."},
}};

constexpr std::array<PageLine, 13> kInfoLines = {{
    {80, 3, "Zandrok Version 1.0 (2026) von Team Zandrok"},
    {120, 2, "Musik komponiert von Team Zandrok"},
    {140, 4, "WWW.MUSIK.ZANDROK.EXAMPLE.ORG"},
    {180, 2, "Programm, Grafik und Sound von Team Zandrok"},
    {200, 4, kMakerAddress},
    {240, 2, "Mehr Informationen zu Zandrok gibts bei"},
    {260, 4, kMakerAddress},
    {300, 2, "Dort k\xF6" "nnt ihr euch auch die Levelcodes runterladen."},
    {340, 2, "Ausserdem ist eine Version 2 von Zandrok geplant."},
    {360, 2, "Diese soll wieder Freeware sein, m\xF6" "glicherweise aber"},
    {380, 2, "werbegesponsort. Wer gern mit Zandrok 2 f\xFC" "r sich"},
    {400, 2, "und/oder sein Unternehmen werben m\xF6" "chte schreibt an"},
    {440, 4, "info@zandrok.example.org"},
}};
// clang-format on
static_assert(kHelpLines.size() == 16 && kInfoLines.size() == 13);

// The help page's lines that name a key, and that key: a player's own keys
// show there instead of the defaults.
struct KeyLine {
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

std::string HelpLineText(const Game& g, const PageLine& line) {
  for (const KeyLine& k : kKeyLines)
    if (k.y == line.y) return KeyLineWithNames(line.text, g.KeyNames[static_cast<int>(k.key)]);
  return line.text;
}

constexpr std::array<MenuItem, 1> kEndItem = {{{"Ende", 500}}};

template <size_t N>
void RunPage(Game& g, const char* title, const std::array<PageLine, N>& lines,
             bool own_keys = false) {
  BeginMenu(g, 1);
  QueueText(g, 400, 40, kAlignCentre, 4, title);
  g.MenuCursor = 1;
  TakeClick(g);
  for (const PageLine& line : lines)
    QueueText(g, 400, line.y, kAlignCentre, line.style,
              own_keys ? HelpLineText(g, line) : std::string(line.text));
  DrawMenuItems(g, kEndItem);
  if (g.MenuChoice == 1) ShowMainMenu(g);
}

}  // namespace

void HelpTick(Game& g) {
  RunPage(g, "Hilfe", kHelpLines, true);
}
void InfoTick(Game& g) {
  RunPage(g, "Info", kInfoLines);
}
