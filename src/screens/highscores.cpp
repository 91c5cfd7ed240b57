// The highscore list and the name entry. The entry screen puts the new score
// into its place in its first tick (with the name "-"); typing the name and
// confirming it with Enter is the text entry's part.
#include <algorithm>
#include <array>
#include <string>

#include "core/game.h"
#include "persist/highscore_file.h"
#include "render/font.h"
#include "screens/menu.h"
#include "screens/screens.h"
#include "screens/transitions.h"
#include "texts/texts.h"

namespace {

constexpr std::array<MenuItem, 1> kBackItem = {{{TextId::Back, 500}}};

void InsertScore(Game& g) {
  g.HighscorePlace = InsertHighscore(g.HighscoreScores, g.HighscoreNames, g.Score, "-");
  if (g.HighscorePlace >= 1) g.HighscoreEntered = 1;
}

// The place under the cursor that picks the name letter by letter, drawn
// over the name line in the fill of the typed code: its letter, or where the
// name is still empty the "-" it shows, or "_" on the empty place after it.
void DrawNameCursor(Game& g, const std::string& line, int y) {
  const int length = static_cast<int>(g.NameBuffer.size());
  const int place = std::min(g.EntryCursor, std::min(length + 1, 10));
  if (place < 1) return;
  const char c = place <= length ? g.NameBuffer[place - 1] : length == 0 ? '-' : '_';
  const int cell = 15;
  const int first = 400 - (static_cast<int>(line.size()) * cell) / 2 - cell;  // before place 1
  QueueText(g, first + (place - 1) * cell, y, kAlignLeft, 5, std::string(1, c));
}

// Beneath the table, while games are sent to a scores server: the world rank
// of the latest judged one, or that it was not accepted and the server's
// reason as far as the line has room (it is English, and only its glyphs of
// the font are drawn), or that games wait for the server to answer.
constexpr int kWorldLineY = 480;
constexpr size_t kWorldLineCells = 53;  // 795 px of the large font

void DrawWorldLine(Game& g) {
  const WorldResult& w = g.World;
  if (!w.online || w.status == WorldResult::Status::None) return;
  std::string line;
  if (w.status == WorldResult::Status::Ranked) {
    line = TextWith(g, TextId::WorldRank, std::to_string(w.rank), std::to_string(w.of));
  } else if (w.status == WorldResult::Status::Waiting) {
    line = TextOf(g, TextId::WorldWaiting);
  } else {
    line = TextOf(g, TextId::WorldNotAccepted);
    if (!w.reason.empty()) line += " - ";
    for (char c : w.reason) line += FontHasGlyph(2, static_cast<uint8_t>(c)) ? c : ' ';
  }
  if (line.size() > kWorldLineCells) line = line.substr(0, kWorldLineCells - 3) + "...";
  QueueText(g, 400, kWorldLineY, kAlignCentre, 2, line);
}

}  // namespace

void HighscoreListTick(Game& g) {
  BeginMenu(g, 1);
  QueueText(g, 400, 340, kAlignCentre, 4, TextOf(g, TextId::HighscoreTitle));
  for (int i = 1; i <= kHighscorePlaces; ++i)
    QueueText(g, 400, 360 + 20 * i, kAlignCentre, 2,
              std::to_string(i) + ". " + g.HighscoreNames[i] + "..." +
                  std::to_string(g.HighscoreScores[i]));
  DrawWorldLine(g);
  g.MenuCursor = 1;
  TakeClick(g, kBackItem);
  DrawMenuItems(g, kBackItem);
  if (g.MenuChoice == 1) ShowMainMenu(g);
}

void HighscoreEntryTick(Game& g) {
  BeginMenu(g, 1);
  QueueText(g, 400, 340, kAlignCentre, 4, TextOf(g, TextId::HighscoreEntryTitle));
  g.MenuCursor = 1;
  TakeClick(g, kBackItem);  // the choice is not acted on here: only Enter typed ends the entry
  DrawMenuItems(g, kBackItem);
  if (!g.HighscoreEntered) InsertScore(g);
  for (int i = 1; i <= kHighscorePlaces; ++i) {
    const int y = 350 + 20 * i;
    if (i != g.HighscorePlace) {
      QueueText(g, 400, y, kAlignCentre, 2,
                g.HighscoreNames[i] + " " + std::to_string(g.HighscoreScores[i]));
      continue;
    }
    const std::string name = g.NameBuffer.empty() ? "-" : g.NameBuffer;
    const std::string line = name + " " + std::to_string(g.Score);
    QueueText(g, 400, y, kAlignCentre, 4, line);
    QueueText(g, 400, y, kAlignCentre, 4, "<                 >");
    DrawNameCursor(g, line, y);
  }
}
