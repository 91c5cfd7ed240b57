// The version of the game's rules that a recording is played by. A scores
// server verifies a run only by the rules it has, so raise this number
// whenever a change alters what a recording replays to (the score, the
// level, the table, the flow of the screens): the old recordings then name
// the old rules and are no longer judged by the new ones.
#pragma once

constexpr int kRulesVersion = 1;
