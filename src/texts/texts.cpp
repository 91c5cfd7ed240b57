// The table of the game's texts. Characters are Windows-1252 bytes, as the
// bitmap fonts read them; the English texts use only characters that the
// large font has (no umlauts, no apostrophes) and, where the small font draws
// them, that font's characters too. Each English text stands where its
// German one stands, so it is no wider than the room the German one leaves
// (the two-language screen test measures that on every screen).
#include "texts/texts.h"

#include <array>

#include "core/game.h"

namespace {

// A row pairs an id with its German and English wording. Lookups go by position and never read the
// id; it is there so that the compile-time checks below can prove that each row stands at its own
// index.
struct TextRow {
  TextId id;
  // Both views point at string literals, which live as long as the program, so TextOf can hand
  // them out without copying. A hex escape takes in every hex digit after it, so a literal is
  // split behind one where needed: "dr\xFC" "cken" in one piece would read the c as part of the
  // number.
  std::string_view de;
  std::string_view en;
};

// clang-format off
constexpr std::array<TextRow, kTextCount> kTexts = {{
    {TextId::MainMenuTitle, "Hauptmenue", "Main menu"},
    {TextId::MakerAddress, "WWW.ZANDROK.EXAMPLE.ORG", "WWW.ZANDROK.EXAMPLE.ORG"},
    {TextId::StartGame, "Spiel starten", "Start game"},
    {TextId::StartAtLevel, "Start bei Level X", "Start at level X"},
    {TextId::Highscores, "Highscores", "High scores"},
    {TextId::Help, "Hilfe", "Help"},
    {TextId::Info, "Info", "Info"},
    {TextId::Quit, "Ende", "Quit"},
    {TextId::Back, "Ende", "Back"},
    {TextId::CodeLabel, "Code:", "Code:"},
    {TextId::CodeEnter, "Bitte den Code f\xFC" "r das gew\xFC" "nschte Level eingeben.",
                        "Please enter the code of the level you want."},
    {TextId::CodeThenStart, "Dann <Spiel starten> ausw\xE4" "hlen und Enter dr\xFC" "cken.",
                            "Then choose <Start game> and press Enter."},
    {TextId::CodeFreeAt, "Die Levelcodes gibts kostenlos bei", "Get the level codes for free at"},
    {TextId::WrongCode, "Falscher Code !", "Wrong code!"},

    {TextId::HelpTitle, "Hilfe", "Help"},
    {TextId::HelpControls, "Steuerung", "Controls"},
    {TextId::HelpSteering, "Mit den Cursortasten wird das Schiff gesteuert.",
                           "The arrow keys steer the ship."},
    {TextId::HelpKeyUp,     "Taste <<Nach oben>>   = Beschleunigen                ",
                            "Key <<Up arrow>>      = Accelerate                   "},
    {TextId::HelpKeyDown,   "Taste <<Nach unten>>  = Bremsen/Negativ Beschleunigen",
                            "Key <<Down arrow>>    = Brake/Reverse thrust         "},
    {TextId::HelpKeyLeft,   "Taste <<Nach links>>  = Nach links drehen            ",
                            "Key <<Left arrow>>    = Turn left                    "},
    {TextId::HelpKeyRight,  "Taste <<Nach rechts>> = Nach rechts drehen           ",
                            "Key <<Right arrow>>   = Turn right                   "},
    {TextId::HelpKeyShield, "Taste <<C>>           = Schildtaste                  ",
                            "Key <<C>>             = Shield                       "},
    {TextId::HelpKeyFire,   "Taste <<X>>           = Schiessen                    ",
                            "Key <<X>>             = Fire                         "},
    {TextId::HelpKeyLeave,  "Taste <<Esc>>         = Spiel verlassen              ",
                            "Key <<Esc>>           = Leave the game               "},
    {TextId::HelpKeyPause,  "Taste <<P>>           = Pause an/aus                 ",
                            "Key <<P>>             = Pause on/off                 "},
    {TextId::HelpShield1, "Solange die Schildtaste gedr\xFC" "ckt wird, kann das",
                          "While the shield key is held down, the ship"},
    {TextId::HelpShield2, "Schiff nicht zerst\xF6" "rt werden. Powerups einsammeln",
                          "cannot be destroyed. But it can neither collect"},
    {TextId::HelpShield3, "und selber schiessen geht aber auch nicht.",
                          "powerups nor fire its own shots."},
    {TextId::HelpGoal, "Ziel", "Goal"},
    {TextId::HelpGoal1, "Alle Asteroiden und Gegner vernichten und m\xF6" "glichst",
                        "Destroy all asteroids and enemies and try"},
    {TextId::HelpGoal2, "selber nicht zerst\xF6" "rt werden.", "not to be destroyed yourself."},

    {TextId::InfoTitle, "Info", "Info"},
    {TextId::InfoGame, "Zandrok Version 1.0 (2026) von Team Zandrok",
                       "Zandrok version 1.0 (2026) by Team Zandrok"},
    {TextId::InfoMusic, "Musik komponiert von Team Zandrok", "Music composed by Team Zandrok"},
    {TextId::InfoMusicAddress, "WWW.MUSIK.ZANDROK.EXAMPLE.ORG", "WWW.MUSIK.ZANDROK.EXAMPLE.ORG"},
    {TextId::InfoMade, "Programm, Grafik und Sound von Team Zandrok",
                       "Program, graphics and sound by Team Zandrok"},
    {TextId::InfoMore, "Mehr Informationen zu Zandrok gibts bei",
                       "More information about Zandrok at"},
    {TextId::InfoCodes, "Dort k\xF6" "nnt ihr euch auch die Levelcodes runterladen.",
                        "You can download the level codes there, too."},
    {TextId::InfoNext1, "Ausserdem ist eine Version 2 von Zandrok geplant.",
                        "A version 2 of Zandrok is planned, too."},
    {TextId::InfoNext2, "Diese soll wieder Freeware sein, m\xF6" "glicherweise aber",
                        "It is to be freeware again, but perhaps sponsored"},
    {TextId::InfoNext3, "werbegesponsort. Wer gern mit Zandrok 2 f\xFC" "r sich",
                        "by advertising. If you would like to advertise"},
    {TextId::InfoNext4, "und/oder sein Unternehmen werben m\xF6" "chte schreibt an",
                        "yourself and/or your company in Zandrok 2, write to"},
    {TextId::InfoMail, "info@zandrok.example.org", "info@zandrok.example.org"},

    {TextId::HighscoreTitle, "Highscore", "High scores"},
    {TextId::HighscoreEntryTitle, "Highscoreeintrag", "New high score"},
    {TextId::NoName, "KEINNAME", "NO NAME"},

    {TextId::StatusScore, "Punkte", "Score"},
    {TextId::StatusLives, "Leben", "Lives"},
    {TextId::StatusLevel, "Level", "Level"},
    {TextId::StatusHostiles, "FP ", "HP "},
    {TextId::ShieldPrompt, "Bitte Schildtaste >>C<< druecken", "Please press the shield key >>C<<"},
    {TextId::LevelComplete, "L E V E L  {}  K O M P L E T T !", "L E V E L  {}  C O M P L E T E !"},
    {TextId::GameOver, "G A M E   O V E R !", "G A M E   O V E R !"},
    {TextId::ForHighscoreEntry, "fuer Highscoreeintrag !", "to enter your high score!"},
    {TextId::ForMainMenu, "fuers Hauptmenue", "for the main menu"},
    {TextId::Pause, "Pause", "Paused"},
    {TextId::PauseHint, "zum Weiterspielen <<P>> dr\xFC" "cken ", "Press <<P>> to continue"},
    {TextId::FullPower, "Volle Power 1.000 Punkte", "Full power 1,000 points"},
    {TextId::PowerUp, "Powerup", "Powerup"},
    {TextId::Repaired, "Genesung", "Repaired"},
    {TextId::ExtraLife, "plus 1 Leben", "Extra life"},

    {TextId::StatsTitle, "Statistik", "Statistics"},
    {TextId::StatsShots, "Anzahl Schuesse", "Shots fired"},
    {TextId::StatsHits, "Anzahl Treffer", "Hits"},
    {TextId::StatsHitRatio, "Trefferquote", "Hit ratio"},
    {TextId::StatsPercent, "{} Prozent", "{} percent"},
    {TextId::StatsLivesCollected, "Eingesammelte Leben", "Lives collected"},
    {TextId::StatsLivesLost, "Verlorene Leben", "Lives lost"},
    {TextId::StatsLevelPoints, "Punkte in diesem Level", "Points in this level"},
    {TextId::StatsMaxPower, "Maximale Power", "Maximum power"},
    {TextId::StatsEnemies, "Vernichtete Gegner", "Enemies destroyed"},
    {TextId::StatsTime, "Zeit", "Time"},
    {TextId::GameFinished, "Spiel beendet !!!", "Game complete!!!"},
}};
// clang-format on

constexpr std::string_view kSlot = "{}";

// Runs at compile time, for SlotsAgree. Each search resumes one character past the last match, so
// the loop moves on and ends at npos. In "L E V E L  {}  K O M P L E T T !" the slot is found at
// 11, the search from 12 finds nothing, and the count is 1.
constexpr int CountSlots(std::string_view text) {
  int n = 0;
  for (size_t at = text.find(kSlot); at != std::string_view::npos; at = text.find(kSlot, at + 1))
    n += 1;
  return n;
}

// TextOf uses an id as an array index, so a swapped or forgotten row would show the wrong text.
// StartGame, for instance, has the value 2 and must be in the third row. Rows missing at the end
// are zero-filled and carry the id MainMenuTitle, which matches index 0 only, so they fail here
// too.
constexpr bool RowsInIdOrder() {
  for (size_t i = 0; i < kTexts.size(); ++i)
    if (static_cast<size_t>(kTexts[i].id) != i) return false;
  return true;
}

// A value goes into at most one place, the same in both languages.
constexpr bool SlotsAgree() {
  // Testing the German count against 1 is enough for both languages, because the second condition
  // demands equal counts. TextWith fills only the first slot, so a second one would reach the
  // screen as a bare "{}".
  for (const TextRow& r : kTexts)
    if (CountSlots(r.de) > 1 || CountSlots(r.de) != CountSlots(r.en)) return false;
  return true;
}

// 53 cells of the large font (15 pixels each) are the widest text that fits
// the 800-pixel picture.
constexpr size_t kWidestText = 53;
constexpr bool AllFitThePicture() {
  // The size in bytes is the number of cells, since each character is a single Windows-1252 byte;
  // in UTF-8 an umlaut would count twice. 53 cells take 795 pixels, while 54 would need 810. Slots
  // count as the two characters "{}", not as the value that replaces them.
  for (const TextRow& r : kTexts)
    if (r.de.size() > kWidestText || r.en.size() > kWidestText) return false;
  return true;
}

// The help page's key lines are 53 characters with "=" as the 23rd, so that
// the explanations stand in one column.
constexpr bool KeyLinesLineUp() {
  // The loop covers every id from HelpKeyUp to HelpKeyPause, so a new key line is checked only if
  // its id stands between these two, and any other id put there must meet the same layout.
  // Indexing by id relies on RowsInIdOrder.
  for (int id = static_cast<int>(TextId::HelpKeyUp); id <= static_cast<int>(TextId::HelpKeyPause);
       ++id)
    for (std::string_view line : {kTexts[id].de, kTexts[id].en})
      if (line.size() != kWidestText || line.find('=') != 22) return false;
  return true;
}

static_assert(kTexts.size() == static_cast<size_t>(TextId::Count), "one row per text");
// A new id needs its row at the same place in the table, or the build stops here.
static_assert(RowsInIdOrder(), "the rows follow the order of TextId");
static_assert(SlotsAgree(), "a text's value slot \"{}\" is the same in both languages");
static_assert(AllFitThePicture(), "a text wider than the picture");
static_assert(KeyLinesLineUp(), "a help key line is not 53 characters with \"=\" as the 23rd");

}  // namespace

std::string_view TextOf(Language language, TextId id) {
  // Count is a valid enum value but has no row; it and anything above give an empty view instead
  // of a read past the table. The underlying type is unsigned, so no id can be below zero.
  if (id >= TextId::Count) return {};
  const TextRow& row = kTexts[static_cast<size_t>(id)];
  // German is the fallback for any value other than English.
  return language == Language::English ? row.en : row.de;
}

// The language is read from the game on each call, so a change takes effect at the next lookup.
std::string_view TextOf(const Game& g, TextId id) {
  return TextOf(g.TextLanguage, id);
}

// Returns a string of its own, since the joined text exists in no literal. StatsPercent with "75"
// gives "75 percent": the slot is at 0, so the front part is empty and the rest starts at 2.
std::string TextWith(const Game& g, TextId id, std::string_view value) {
  const std::string_view text = TextOf(g, id);
  const size_t at = text.find(kSlot);
  // A text without a slot comes back unchanged and the value is dropped.
  if (at == std::string_view::npos) return std::string(text);
  std::string out(text.substr(0, at));
  out += value;
  // A slot at the very end makes the start equal to the text's length, which substr accepts and
  // answers with an empty view. The inserted value is not searched, so a "{}" inside it stays as
  // it is.
  out += text.substr(at + kSlot.size());
  return out;
}
