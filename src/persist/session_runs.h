// The recordings of the player's sessions: every window session writes one
// into runs/ in the player's folder, named by the local date and time it
// started ("2027-01-01_22-51-07.txt", "-2" and on when that name is taken).
// Kept for good: those marked in the folder's index (a game that made a
// local highscore or was sent); of the others only the newest ones.
#pragma once

#include <ctime>
#include <string>

constexpr const char* kRunsFolderName = "runs";
constexpr const char* kKeptIndexName = "kept.list";  // one kept file name a line
constexpr int kUnmarkedRunsKept = 20;

// "2027-01-01_22-51-07": a session's name by the local time it started.
std::string RunBaseName(const std::tm& local);

// Makes `dir` if need be and creates an empty recording there named by
// `local`, never one that exists (the name with "-2", "-3", ... then).
// Returns its path; empty with the reason in `error` when none can be made.
std::string CreateRunFile(const std::string& dir, const std::tm& local, std::string& error);

// Marks the recording `path` (in `dir`) as one to keep.
bool KeepRun(const std::string& dir, const std::string& path, std::string& error);

// Deletes the oldest unmarked recordings of `dir` beyond the newest `keep`;
// marked ones and files of other names stay. Returns how many went.
int PruneRuns(const std::string& dir, int keep = kUnmarkedRunsKept);
