#include "persist/session_runs.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <set>
#include <vector>

#include "platform/files.h"
#include "platform/system.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kBaseLength = 19;  // "2027-01-01_22-51-07"
constexpr int kMaxSameSecond = 1000;

// Where a recording of ours stands among the others: its start time, then its
// number within that second (1 for the name without "-N"). Files of other
// names have none and are never touched.
struct RunOrder {
  std::string base;
  int number = 1;
  std::string name;
  bool operator<(const RunOrder& o) const {
    return base != o.base ? base < o.base : number < o.number;
  }
};

std::optional<RunOrder> OrderOf(const std::string& name) {
  const std::string pattern = "dddd-dd-dd_dd-dd-dd";
  if (name.size() < kBaseLength + 4 || name.compare(name.size() - 4, 4, ".txt") != 0)
    return std::nullopt;
  for (size_t i = 0; i < kBaseLength; ++i) {
    const bool digit = name[i] >= '0' && name[i] <= '9';
    if (pattern[i] == 'd' ? !digit : name[i] != pattern[i]) return std::nullopt;
  }
  RunOrder order{name.substr(0, kBaseLength), 1, name};
  const std::string rest = name.substr(kBaseLength, name.size() - 4 - kBaseLength);
  if (rest.empty()) return order;
  if (rest.size() < 2 || rest.size() > 5 || rest[0] != '-') return std::nullopt;
  order.number = 0;
  for (char c : rest.substr(1)) {
    if (c < '0' || c > '9') return std::nullopt;
    order.number = order.number * 10 + (c - '0');
  }
  return order;
}

std::set<std::string> KeptNames(const std::string& dir) {
  std::set<std::string> names;
  const FileStart index = ReadFileStart(JoinPath(dir, kKeptIndexName), 1 << 20);
  if (index.state != FileStart::State::Read) return names;
  size_t at = 0;
  while (at < index.bytes.size()) {
    const size_t end = std::min(index.bytes.find('\n', at), index.bytes.size());
    // A line ended CR LF (an index written in text mode on Windows, or edited
    // there) names the same file.
    const size_t stop = end > at && index.bytes[end - 1] == '\r' ? end - 1 : end;
    if (stop > at) names.insert(index.bytes.substr(at, stop - at));
    at = end + 1;
  }
  return names;
}

}  // namespace

std::string RunBaseName(const std::tm& t) {
  char name[80];
  std::snprintf(name, sizeof name, "%04d-%02d-%02d_%02d-%02d-%02d", t.tm_year + 1900, t.tm_mon + 1,
                t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
  return name;
}

std::string CreateRunFile(const std::string& dir, const std::tm& local, std::string& error) {
  std::error_code ec;
  fs::create_directories(PathFromUtf8(dir), ec);
  const std::string base = RunBaseName(local);
  for (int n = 1; n <= kMaxSameSecond; ++n) {
    const std::string path = JoinPath(dir, base + (n == 1 ? "" : "-" + std::to_string(n)) + ".txt");
    // Created here or not at all, so two games started in the same second
    // never share a file.
    if (CreateNewFile(path)) return path;
    if (!fs::exists(PathFromUtf8(path), ec)) break;
  }
  error = "cannot make a recording in " + dir;
  return {};
}

bool KeepRun(const std::string& dir, const std::string& path, std::string& error) {
  const std::string name = Utf8FromPath(PathFromUtf8(path).filename());
  if (KeptNames(dir).count(name)) return true;
  const std::string index = JoinPath(dir, kKeptIndexName);
  std::FILE* f = OpenFile(index, "ab");  // the same bytes on every system
  if (!f) {
    error = "cannot write " + index;
    return false;
  }
  std::fprintf(f, "%s\n", name.c_str());
  const bool written = std::fclose(f) == 0;
  if (!written) error = "cannot write " + index;
  return written;
}

int PruneRuns(const std::string& dir, int keep) {
  std::error_code ec;
  std::vector<RunOrder> unmarked;
  const std::set<std::string> kept = KeptNames(dir);
  for (const auto& entry : fs::directory_iterator(PathFromUtf8(dir), ec)) {
    const std::string name = Utf8FromPath(entry.path().filename());
    if (kept.count(name)) continue;
    if (auto order = OrderOf(name)) unmarked.push_back(*order);
  }
  std::sort(unmarked.begin(), unmarked.end());
  int removed = 0;
  for (size_t i = 0; i + keep < unmarked.size(); ++i)
    if (fs::remove(PathFromUtf8(JoinPath(dir, unmarked[i].name)), ec)) ++removed;
  return removed;
}
