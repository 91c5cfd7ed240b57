#include "online/outbox.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <system_error>

#include "online/online_files.h"
#include "platform/file_replace.h"
#include "platform/files.h"
#include "platform/system.h"

namespace {

// A run's body is the whole recording: generous, but never unbounded.
constexpr size_t kMaxBodyBytes = 64u << 20;

// Ids come from this folder's own names; anything else never becomes a path.
bool IsRunId(const std::string& id) {
  if (id.empty() || id.size() > 64) return false;
  return std::all_of(id.begin(), id.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
  });
}

// "attempts next_try"; a missing or unreadable one is a run never tried.
void ReadRetry(const std::string& path, OutboxRun& run) {
  const auto text = ReadWhole(path, 64);
  long long attempts = 0, next = 0;
  if (text && std::sscanf(text->c_str(), "%lld %lld", &attempts, &next) == 2 && attempts >= 0) {
    run.attempts = static_cast<int>(std::min<long long>(attempts, 1000000));
    run.next_try = next;
  }
}

bool MakeFolder(const std::string& dir) {
  std::error_code ec;
  std::filesystem::create_directories(PathFromUtf8(dir), ec);
  return std::filesystem::is_directory(PathFromUtf8(dir), ec);
}

}  // namespace

Outbox::Outbox(const std::string& player_dir) : folder_(JoinPath(player_dir, "outbox")) {}

std::string Outbox::RefusedFolder() const {
  return JoinPath(folder_, "refused");
}

std::optional<std::string> Outbox::Add(const std::string& body, int64_t now, std::string& error) {
  if (body.size() > kMaxBodyBytes) {
    error = "the run is larger than " + std::to_string(kMaxBodyBytes) + " bytes";
    return std::nullopt;
  }
  if (!MakeFolder(folder_)) {
    error = "cannot make the folder " + folder_;
    return std::nullopt;
  }
  // Named by the time it was added, so the names sort oldest first; a new
  // file never replaces one another game added in the same second.
  const std::tm utc = UtcCalendarTime(static_cast<std::time_t>(now));
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
  const auto* bytes = reinterpret_cast<const unsigned char*>(body.data());
  for (int n = 0; n < 1000; ++n) {
    char id[48];
    std::snprintf(id, sizeof id, "%s-%03d", stamp, n);
    const std::string path = JoinPath(folder_, std::string(id) + ".json");
    switch (WriteNewFile(path, bytes, body.size(), error)) {
      case NewFile::Written:
        KeepSavedFile(path, nullptr);
        return std::string(id);
      case NewFile::Exists:
        continue;
      case NewFile::Failed:
        return std::nullopt;
    }
  }
  error = "a thousand runs were added in the same second";
  return std::nullopt;
}

std::vector<OutboxRun> Outbox::Waiting() const {
  std::vector<OutboxRun> runs;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(PathFromUtf8(folder_), ec), end; !ec && it != end;
       it.increment(ec)) {
    const auto& path = it->path();
    if (path.extension() != ".json" || !it->is_regular_file(ec)) continue;
    if (it->file_size(ec) == 0) {  // sent or refused (see ForgetFile)
      std::filesystem::remove(path, ec);
      continue;
    }
    OutboxRun run;
    run.id = Utf8FromPath(path.stem());
    if (!IsRunId(run.id)) continue;
    ReadRetry(JoinPath(folder_, run.id + ".retry"), run);
    runs.push_back(std::move(run));
  }
  std::sort(runs.begin(), runs.end(),
            [](const OutboxRun& a, const OutboxRun& b) { return a.id < b.id; });
  return runs;
}

std::vector<OutboxRun> Outbox::Due(int64_t now) const {
  std::vector<OutboxRun> runs = Waiting();
  std::erase_if(runs, [now](const OutboxRun& run) { return run.next_try > now; });
  return runs;
}

std::optional<std::string> Outbox::Body(const std::string& id) const {
  if (!IsRunId(id)) return std::nullopt;
  return ReadWhole(JoinPath(folder_, id + ".json"), kMaxBodyBytes);
}

bool Outbox::MarkSent(const std::string& id) {
  if (!IsRunId(id)) return false;
  // The body first: a retry file left alone is let go of by the next look.
  const bool gone = ForgetFile(JoinPath(folder_, id + ".json"));
  ForgetFile(JoinPath(folder_, id + ".retry"));
  return gone;
}

bool Outbox::MarkRefused(const std::string& id, const std::string& reason) {
  if (!IsRunId(id)) return false;
  const std::string refused = RefusedFolder();
  std::string error;
  // The reason first, so that a refused run is never without one.
  if (!MakeFolder(refused) ||
      !WriteWhole(JoinPath(refused, id + ".reason"), OneLine(reason) + "\n", error))
    return false;
  std::error_code ec;
  std::filesystem::rename(PathFromUtf8(JoinPath(folder_, id + ".json")),
                          PathFromUtf8(JoinPath(refused, id + ".json")), ec);
  if (ec) return false;
  KeepSavedFile(JoinPath(refused, id + ".json"), nullptr);
  ForgetFile(JoinPath(folder_, id + ".json"));  // the browser's storage still has it
  ForgetFile(JoinPath(folder_, id + ".retry"));
  return true;
}

int Outbox::MarkRetry(const std::string& id, int64_t now, int retry_after_seconds) {
  if (!IsRunId(id)) return RetryWaitSeconds(1, retry_after_seconds);
  OutboxRun run;
  ReadRetry(JoinPath(folder_, id + ".retry"), run);
  const int wait = RetryWaitSeconds(run.attempts + 1, retry_after_seconds);
  std::string error;
  WriteWhole(JoinPath(folder_, id + ".retry"),
             std::to_string(run.attempts + 1) + " " + std::to_string(now + wait) + "\n", error);
  return wait;
}

int RetryWaitSeconds(int attempts, int retry_after_seconds) {
  if (retry_after_seconds > 0) return std::min(retry_after_seconds, 86400);
  constexpr int kFirst = 30, kLongest = 3600;
  int wait = kFirst;
  for (int i = 1; i < attempts && wait < kLongest; ++i) wait *= 2;
  return std::min(wait, kLongest);
}

std::string MakeRunBody(const std::string& recording, int64_t end_tick, const std::string& name,
                        const std::string& version, const std::string& system) {
  const nlohmann::json body = {{"recording", recording},
                               {"end_tick", end_tick},
                               {"name", name},
                               {"client", {{"version", version}, {"system", system}}}};
  // A byte that is not UTF-8 is sent as U+FFFD rather than not at all.
  return body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
