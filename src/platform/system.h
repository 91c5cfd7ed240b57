// What the game needs of the operating system beyond SDL's window: clocks,
// sleeping, the player's folders and the process's own costs. The only place
// that knows which system it runs on.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

// ---- Time ----
// Monotonic clock in nanoseconds (from an arbitrary start).
uint64_t MonotonicNs();
// Sleeps until MonotonicNs() reaches `when`: asleep until just before, then at
// most a short spin, so waiting costs next to no processor time.
void SleepUntilNs(uint64_t when);
// The local time of day as a fraction of a day (0.5 is noon).
double LocalTimeOfDay();
std::tm LocalCalendarTime(std::time_t t);
std::tm UtcCalendarTime(std::time_t t);

// ---- Folders ----
// The folder that holds the running executable, with a trailing separator;
// empty when the system cannot tell.
std::string ExecutableDir();
// The player's own folder for this game's files (Linux: $XDG_DATA_HOME/zandrok/
// or ~/.local/share/zandrok/; Windows: %APPDATA%\zandrok\), created if needed,
// with a trailing separator. Empty and a one-line reason when there is none.
std::string UserDataDir(std::string& error);
// dir joined with name by the system's separator (dir may end in one).
std::string JoinPath(const std::string& dir, const std::string& name);

// ---- Language ----
// The system's preferred locales, most preferred first, as "fr_FR,en" (SDL's
// preferred locales: on Linux from LANG, then LANGUAGE);
// empty when the system names none.
std::string PreferredLocales();

// ---- The process's own costs ----
struct ProcessCosts {
  uint64_t cpu_ns = 0;          // user and system time of all threads so far
  uint64_t peak_rss_bytes = 0;  // the largest resident set so far
};
ProcessCosts ReadProcessCosts();

// ---- The system ----
// "linux", "windows" or "web": which system this build is for, as a sent
// run names its client.
const char* SystemName();
