#include "platform/system.h"

#include <SDL.h>

#include <chrono>
#include <thread>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <cstdlib>
#include <filesystem>
#endif

#ifdef _WIN32
// windows.h first: psapi.h builds on its types (kept in this order by hand:
// clang-format would sort them).
// clang-format off
#include <windows.h>
#include <psapi.h>
// clang-format on
#else
#include <sys/resource.h>
#include <time.h>
#endif

uint64_t MonotonicNs() {
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}

void SleepUntilNs(uint64_t when) {
#ifdef _WIN32
  // Windows sleeps in whole milliseconds (SDL asks for 1 ms timer
  // resolution): sleep to within two of them, then spin the rest.
  constexpr uint64_t kSpin = 2'000'000;
#else
  // Linux wakes within tens of microseconds of the time asked for.
  constexpr uint64_t kSpin = 200'000;
#endif
  uint64_t now = MonotonicNs();
  if (when > now + kSpin) {
#ifdef _WIN32
    SDL_Delay(static_cast<Uint32>((when - now - kSpin) / 1'000'000));
#else
    // Absolute sleep on the same clock as MonotonicNs (steady_clock is
    // CLOCK_MONOTONIC): no drift from the time it took to get here.
    const uint64_t until = when - kSpin;
    timespec ts{static_cast<time_t>(until / 1'000'000'000),
                static_cast<long>(until % 1'000'000'000)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) != 0) {
    }
#endif
  }
  while ((now = MonotonicNs()) < when) std::this_thread::yield();
}

namespace {

std::tm CalendarTime(std::time_t t, bool utc) {
  std::tm out{};
#ifdef _WIN32
  if (utc)
    gmtime_s(&out, &t);
  else
    localtime_s(&out, &t);
#else
  if (utc)
    gmtime_r(&t, &out);
  else
    localtime_r(&t, &out);
#endif
  return out;
}

}  // namespace

std::tm LocalCalendarTime(std::time_t t) {
  return CalendarTime(t, false);
}
std::tm UtcCalendarTime(std::time_t t) {
  return CalendarTime(t, true);
}

double LocalTimeOfDay() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t t = system_clock::to_time_t(now);
  const std::tm local = LocalCalendarTime(t);
  const double frac =
      duration<double>(now - system_clock::from_time_t(t)).count();  // below one second
  return (local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + frac) / 86400.0;
}

std::string ExecutableDir() {
#ifdef __EMSCRIPTEN__
  // Under Node the folder of the program's script; in a page the root of
  // its file system, where the page's data is unpacked.
  char dir[4096] = {};
  EM_ASM(stringToUTF8(ENVIRONMENT_IS_NODE ? scriptDirectory : '/', $0, $1), dir, sizeof dir);
  return dir;
#else
  char* base = SDL_GetBasePath();
  if (!base) return {};
  std::string dir = base;
  SDL_free(base);
  return dir;
#endif
}

std::string PreferredLocales() {
  std::string out;
  SDL_Locale* locales = SDL_GetPreferredLocales();
  if (!locales) return out;
  for (const SDL_Locale* l = locales; l->language; ++l) {
    if (!out.empty()) out += ',';
    out += l->language;
    if (l->country) out += std::string("_") + l->country;
  }
  SDL_free(locales);
  return out;
}

std::string UserDataDir(std::string& error) {
#ifdef __EMSCRIPTEN__
  // Linux's rule, under Node on the real file system (SDL would name a
  // folder at its root) and in a page in its own file system, whose HOME is
  // /home/web_user: the page keeps that folder in the browser's storage.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  std::string base = xdg && *xdg ? xdg : home && *home ? std::string(home) + "/.local/share" : "";
  if (base.empty()) {
    error = "no folder for the player's files (neither XDG_DATA_HOME nor HOME is set)";
    return {};
  }
  const std::string dir = JoinPath(base, "zandrok/");
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    error = "no folder for the player's files (" + dir + ": " + ec.message() + ")";
    return {};
  }
  return dir;
#else
  // No organisation folder: the game's files sit directly in the per-user
  // data folder, under the game's name.
  char* path = SDL_GetPrefPath("", "zandrok");
  if (!path) {
    error = std::string("no folder for the player's files (") + SDL_GetError() + ")";
    return {};
  }
  std::string dir = path;
  SDL_free(path);
  return dir;
#endif
}

std::string JoinPath(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  const char last = dir.back();
  if (last == '/' || last == '\\') return dir + name;
#ifdef _WIN32
  return dir + "\\" + name;
#else
  return dir + "/" + name;
#endif
}

ProcessCosts ReadProcessCosts() {
  ProcessCosts c;
#ifdef _WIN32
  FILETIME created, exited, kernel, user;
  if (GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) {
    auto ticks = [](const FILETIME& f) {
      return (static_cast<uint64_t>(f.dwHighDateTime) << 32) | f.dwLowDateTime;
    };
    c.cpu_ns = (ticks(kernel) + ticks(user)) * 100;  // 100-ns units
  }
  PROCESS_MEMORY_COUNTERS m{};
  if (GetProcessMemoryInfo(GetCurrentProcess(), &m, sizeof m))
    c.peak_rss_bytes = m.PeakWorkingSetSize;
#else
  rusage u{};
  if (getrusage(RUSAGE_SELF, &u) == 0) {
    auto ns = [](const timeval& t) {
      return static_cast<uint64_t>(t.tv_sec) * 1'000'000'000 +
             static_cast<uint64_t>(t.tv_usec) * 1000;
    };
    c.cpu_ns = ns(u.ru_utime) + ns(u.ru_stime);
    c.peak_rss_bytes = static_cast<uint64_t>(u.ru_maxrss) * 1024;  // kilobytes on Linux
  }
#endif
  return c;
}

const char* SystemName() {
#if defined(__EMSCRIPTEN__)
  return "web";
#elif defined(_WIN32)
  return "windows";
#else
  return "linux";
#endif
}
