// What runs in every unpaused tick of play.
#pragma once

#include <string>

struct Game;

void RunLevelTick(Game& g);

// The reinforcement of a level: its period in ticks (0: none) and enemy kind.
int TimedSpawnPeriod(int level);
int TimedSpawnEnemy(int level);
// "Level   9", "Level  10": nine characters either way, in the game's language.
std::string LevelLabel(const Game& g, int level);
// Score, lives, level and the hit points left, over the status bar; the
// statistics screen shows the same lines.
void QueueStatusTexts(Game& g, const std::string& hit_points);
