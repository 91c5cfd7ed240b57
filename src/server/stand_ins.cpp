// Stand-ins for pieces other rooms are still building, so that the server
// links meanwhile; each falls away on its own once its real source exists
// (this file is to be deleted then).
#include <cctype>
#include <charconv>
#include <string>

#if !__has_include("runner/verify_run.cpp")
#include "runner/verify_run.h"

// Checks a recording line by line and gathers its facts on the way. A line that opens with a
// number is an event, such as "120 down 5" (tick, word, argument); others are heads, such as "seed
// 42". Blank lines and '#' comments are skipped but still counted, so reasons give the true line
// number. On false, facts may already hold values from earlier lines.
bool CheckRecording(std::string_view text, RecordingFacts& facts, std::string& reason) {
  static const char* const kHeads[] = {"seed", "time", "rules", "token", "highscore"};
  static const char* const kEvents[] = {"down", "up", "type", "click", "tap", "end"};
  if (text.size() > kMaxRecordingBytes) {
    reason = "the recording is larger than 1 MiB";
    return false;
  }
  int number = 0;
  while (!text.empty()) {
    ++number;
    const auto nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
    const auto start = line.find_first_not_of(" \t");
    if (start == std::string_view::npos || line[start] == '#') continue;
    line = line.substr(start);
    long tick = -1;
    // A number too large for long also sets ec, so the line is treated as a head and refused below
    // with its digits as the unknown word. "-5 down" does parse, and fails the range check
    // instead.
    const auto [p, ec] = std::from_chars(line.data(), line.data() + line.size(), tick);
    std::string_view rest = ec == std::errc() ? std::string_view(p, line.end() - p) : line;
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    const std::string word(rest.substr(0, rest.find(' ')));
    const std::string arg(rest.size() > word.size() ? rest.substr(word.size() + 1) : "");
    bool known = false;
    if (ec == std::errc()) {
      for (const char* e : kEvents) known = known || word == e;
      if (known && (tick < 0 || tick > kMaxRunTicks)) {
        reason = "line " + std::to_string(number) + ": the tick is out of range";
        return false;
      }
      // Keeps the highest tick, not the latest one read, so lines out of order do not lower it.
      if (known && tick > facts.last_tick) facts.last_tick = tick;
    } else {
      for (const char* h : kHeads) known = known || word == h;
      // An argument without digits gives 0 rather than an error, and a repeated head overwrites
      // the earlier value. "time" and "highscore" are accepted without being kept.
      if (word == "seed") facts.seed = std::strtoull(arg.c_str(), nullptr, 10);
      if (word == "rules") facts.rules = std::atoi(arg.c_str());
      if (word == "token") facts.token = arg;
    }
    if (!known) {
      // The word comes from the client, so the message shows at most 20 characters of it, with '?'
      // for unprintable ones.
      std::string shown;
      for (char c : word.substr(0, 20))
        shown += std::isprint(static_cast<unsigned char>(c)) ? c : '?';
      reason = "line " + std::to_string(number) + ": '" + shown + "' is not an input";
      return false;
    }
  }
  return true;
}

// Upper-cases the name and allows letters, space, '-' and '_' only: "ann-b" becomes "ANN-B", while
// "ann1" is refused. Spaces are kept as they are, also at the ends.
std::optional<std::string> NormalizeRunName(std::string_view name) {
  if (name.empty() || name.size() > 10) return std::nullopt;
  std::string out;
  for (char c : name) {
    const char u = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (!((u >= 'A' && u <= 'Z') || u == ' ' || u == '-' || u == '_')) return std::nullopt;
    out += u;
  }
  return out;
}

RunVerdict VerifyRun(std::string_view, long, std::string_view, const std::string&) {
  RunVerdict v;
  v.reason = "this server cannot replay runs yet";
  return v;
}
#endif
