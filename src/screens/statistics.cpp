// The level statistics screen: the level's counters, six bonuses that flow
// into the score at 10 points per tick each, then the shield key goes on.
#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "core/game.h"
#include "levels/level_end.h"
#include "levels/level_start.h"
#include "levels/level_tick.h"
#include "render/font.h"
#include "screens/screens.h"
#include "screens/transitions.h"
#include "texts/texts.h"

namespace {

// Every bonus in kBonuses is a multiple of this, so its countdown ends on exactly 0; a bonus of
// 1005 would add 1010 to the score.
constexpr int kBonusStep = 10;
constexpr int kStatsDelayAfterCounting = 50;
constexpr double kFastLevelDays = 0.00208333;  // just under three minutes

struct Bonus {
  int points;
  bool (*earned)(const Game&);
};

// Bonuses 1..6, in the order of their rows.
constexpr std::array<Bonus, 6> kBonuses = {{
    {4000, [](const Game& g) { return g.HitRatio > 10; }},
    {2000, [](const Game& g) { return g.LivesCollected > 5; }},
    {3000, [](const Game& g) { return g.LivesLost == 0; }},
    {1000, [](const Game& g) { return g.LevelPoints > 20000; }},
    {1000, [](const Game& g) { return g.MaxPower == 8; }},
    {3000, [](const Game& g) { return g.LevelTime < kFastLevelDays; }},
}};
static_assert(kBonuses.size() == 6);

// bonus is the row's number in kBonuses, counted from 1, or 0 for a row without one. The figure
// shown is what is still to be counted, so it falls while the score rises; the condition is tested
// afresh on each tick, which keeps an earned row in style 4 even once it has reached 0.
void Row(Game& g, int y, TextId label, const std::string& value, int bonus) {
  QueueText(g, 100, y, kAlignLeft, 3, TextOf(g, label));
  QueueText(g, 600, y, kAlignRight, 3, value);
  if (bonus == 0) return;
  if (kBonuses[bonus - 1].earned(g))
    QueueText(g, 700, y, kAlignRight, 4, "+ " + std::to_string(g.LevelBonuses[bonus]));
  else
    QueueText(g, 700, y, kAlignRight, 3, "+ 0");
}

void DrawRows(Game& g) {
  using std::to_string;
  Row(g, 180, TextId::StatsShots, to_string(g.ShotsFired), 0);
  Row(g, 200, TextId::StatsHits, to_string(g.ShotsHit), 0);
  Row(g, 220, TextId::StatsHitRatio, TextWith(g, TextId::StatsPercent, to_string(g.HitRatio)), 1);
  Row(g, 240, TextId::StatsLivesCollected, to_string(g.LivesCollected), 2);
  Row(g, 260, TextId::StatsLivesLost, to_string(g.LivesLost), 3);
  Row(g, 280, TextId::StatsLevelPoints, to_string(g.LevelPoints), 4);
  Row(g, 300, TextId::StatsMaxPower, to_string(g.MaxPower), 5);
  Row(g, 320, TextId::StatsEnemies, to_string(g.EnemiesDestroyed), 0);
  Row(g, 340, TextId::StatsTime, FormatLevelTime(g.LevelTime), 6);
}

// StatsState 0 sets the bonuses, 1 counts them and 2 is done; the first step runs on into the
// second within one tick. The six count down side by side, so all of them together bring 14000
// points in 400 ticks, the time the 4000 bonus needs alone.
void CountBonuses(Game& g) {
  if (g.StatsState == 0) {
    for (int b = 1; b <= 6; ++b)
      g.LevelBonuses[b] = kBonuses[b - 1].earned(g) ? kBonuses[b - 1].points : 0;
    g.StatsState = 1;
  }
  if (g.StatsState == 1) {
    bool counted = false;
    for (int b = 1; b <= 6; ++b) {
      if (g.LevelBonuses[b] <= 0) continue;
      g.LevelBonuses[b] -= kBonusStep;
      g.Score += kBonusStep;
      counted = true;
    }
    // Each counting tick sets the delay anew, so the shield key cannot end the screen before the
    // last points are in the score. With no bonus earned, the delay set on entering the screen
    // runs on untouched.
    if (counted)
      g.StatsDelay = kStatsDelayAfterCounting;
    else
      g.StatsState = 2;
  }
}

}  // namespace

// Rounding to milliseconds first absorbs the error of the day fraction: 0.00208333 days are
// 179999.7 ms, taken as 180000 and shown as 00:03:00.
std::string FormatLevelTime(double days) {
  // Hours, minutes and seconds of the day fraction, as a clock shows them;
  // a part second is dropped.
  long ms = std::lround(days * 86400000.0);
  if (ms < 0) ms = 0;
  const long s = ms / 1000;
  char text[32];
  std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", s / 3600 % 24, s / 60 % 60, s % 60);
  return text;
}

void StatisticsTick(Game& g) {
  QueueStatusTexts(g, "0");
  QueueText(g, 400, 80, kAlignCentre, 4, TextOf(g, TextId::StatsTitle));
  DrawRows(g);
  CountBonuses(g);
  if (g.StatsState == 2) QueueText(g, 400, 500, kAlignCentre, 4, TextOf(g, TextId::ShieldPrompt));
  if (g.CurrentLevel == 25)
    QueueText(g, 400, 420, kAlignCentre, 4, TextOf(g, TextId::GameFinished));
  g.MenuCursor = 1;
  if (g.StatsDelay > 0) g.StatsDelay -= 1;
  if (g.StatsDelay != 0 || !g.ShieldKeyDown) return;
  if (g.CurrentLevel < 25) {
    StartLevel(g, g.CurrentLevel + 1);
    return;
  }
  ReportGameEnd(g, GameEndHow::FinalLevelCleared);
  // The score must beat the last place; an equal one goes back to the main menu.
  if (g.Score > g.HighscoreScores[kHighscorePlaces])
    ShowHighscoreEntry(g);
  else
    ShowMainMenu(g);
}
