#include "online/sender.h"

#include <algorithm>
#include <utility>

#include "online/online_files.h"
#include "platform/system.h"

namespace {

constexpr const char* kResultFileName = "online-result.json";
// Asking after a sent run: first after 2 s, doubling up to 5 min.
constexpr int kFirstLook = 2, kLongestLook = 300;

std::string IdText(const nlohmann::json& id) {
  if (id.is_string()) return OneLine(id.get<std::string>(), 100);
  if (id.is_number_integer()) return std::to_string(id.get<int64_t>());
  return "";
}

int IntOr(const nlohmann::json& object, const char* key, int fallback) {
  const auto it = object.find(key);
  return it != object.end() && it->is_number_integer() ? it->get<int>() : fallback;
}

std::string StringOr(const nlohmann::json& object, const char* key) {
  const auto it = object.find(key);
  return it != object.end() && it->is_string() ? OneLine(it->get<std::string>()) : "";
}

// Only an id of letters, digits, '-' and '_' goes into an address.
bool SafeId(const std::string& id) {
  return !id.empty() && std::all_of(id.begin(), id.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' ||
           c == '_';
  });
}

}  // namespace

Sender::Sender(Outbox& outbox, HttpClient& client, std::string server,
               const std::string& player_dir)
    : outbox_(outbox),
      client_(client),
      server_(std::move(server)),
      result_path_(JoinPath(player_dir, kResultFileName)) {
  // What the last game left: the judged result, and a run still to be judged.
  const auto text = ReadWhole(result_path_, 64 * 1024);
  if (!text) return;
  const nlohmann::json saved = nlohmann::json::parse(*text, nullptr, false);
  if (!saved.is_object()) return;
  watching_ = StringOr(saved, "watching");
  if (!SafeId(watching_)) watching_.clear();
  look_wait_ = kFirstLook;
  const auto latest = saved.find("latest");
  if (latest != saved.end() && latest->is_object()) {
    latest_ =
        JudgedRun{StringOr(*latest, "id"), StringOr(*latest, "status"), IntOr(*latest, "rank", -1),
                  IntOr(*latest, "of", -1), StringOr(*latest, "reason")};
  }
}

void Sender::Tick(int64_t now) {
  if (const auto response = answer_.Take()) {
    const Asked asked = std::exchange(asked_, Asked::Nothing);
    if (asked == Asked::Post) {
      Posted(*response, now);
      looked_at_ = -1;  // the outbox changed: look again now
    }
    if (asked == Asked::Status) Judged(*response, now);
  }
  if (answer_.busy()) return;
  // Sending first: the runs wait in the outbox, the judgement on the server.
  // The folder is read once a second at most, not in every frame.
  if (now >= hold_until_ && now != looked_at_) {
    looked_at_ = now;
    const auto due = outbox_.Due(now);
    if (!due.empty()) return Post(due.front(), now);
  }
  if (!watching_.empty() && now >= next_look_) {
    asked_ = Asked::Status;
    answer_.Send(client_, {"GET", ApiUrl(server_, "/api/v1/runs/" + watching_), "", ""});
  }
}

void Sender::Post(const OutboxRun& run, int64_t now) {
  auto body = outbox_.Body(run.id);
  if (!body) {  // unreadable: it waits as if the server had been away
    outbox_.MarkRetry(run.id, now, -1);
    return;
  }
  posting_ = run.id;
  asked_ = Asked::Post;
  answer_.Send(client_, {"POST", ApiUrl(server_, "/api/v1/runs"), std::move(*body)});
}

void Sender::Posted(const HttpResponse& response, int64_t now) {
  const std::string id = std::exchange(posting_, "");
  const int status = response.status;
  if (status == 200 || status == 202) {
    notice_.clear();
    held_ = false;
    if (!outbox_.MarkSent(id)) Stuck(now);
    const nlohmann::json answer = AnswerObject(response);
    const std::string run = answer.is_object() ? IdText(answer.value("id", nlohmann::json())) : "";
    if (SafeId(run)) {
      watching_ = run;
      look_wait_ = kFirstLook;
      next_look_ = now + look_wait_;
      Save();
    }
    return;
  }
  if (status >= 400 && status < 500 && status != 429) {
    const std::string reason = ServerError(response);
    notice_ = "scores server refused the run: " + reason;
    held_ = false;
    if (!outbox_.MarkRefused(id, reason)) Stuck(now);
    return;
  }
  const int wait = outbox_.MarkRetry(id, now, response.retry_after_seconds);
  hold_until_ = now + wait;
  held_ = true;
  const std::string again = ": will try again in " + WaitText(wait);
  if (status == 0)  // with the client's reason: no network, no libcurl, ...
    notice_ = "scores server not reachable" +
              (response.error.empty() ? "" : " (" + response.error + ")") + again;
  else if (status == 429)
    notice_ = "scores server busy" + again;
  else
    notice_ = "scores server unavailable (" + ServerError(response) + ")" + again;
}

// The run stays where it was: posting it again at once would only have the
// same answer, so the outbox waits as after a failure.
void Sender::Stuck(int64_t now) {
  const int wait = RetryWaitSeconds(1, -1);
  hold_until_ = now + wait;
  held_ = true;
  notice_ =
      "cannot write the outbox in " + outbox_.folder() + ": will try again in " + WaitText(wait);
}

void Sender::Judged(const HttpResponse& response, int64_t now) {
  const nlohmann::json answer = AnswerObject(response);
  const std::string status = answer.is_object() ? StringOr(answer, "status") : "";
  if (response.status == 404) {  // deleted meanwhile: nothing left to wait for
    watching_.clear();
    Save();
    return;
  }
  if (response.status == 200 && (status == "verified" || status == "rejected")) {
    latest_ = JudgedRun{watching_, status, IntOr(answer, "rank", -1), IntOr(answer, "of", -1),
                        StringOr(answer, "reason")};
    watching_.clear();
    Save();
    return;
  }
  next_look_ = now + look_wait_;
  look_wait_ = std::min(look_wait_ * 2, kLongestLook);
}

void Sender::Save() {
  nlohmann::json saved = nlohmann::json::object();
  if (!watching_.empty()) saved["watching"] = watching_;
  if (latest_)
    saved["latest"] = {{"id", latest_->id},
                       {"status", latest_->status},
                       {"rank", latest_->rank},
                       {"of", latest_->of},
                       {"reason", latest_->reason}};
  std::string error;
  WriteWhole(result_path_, saved.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
             error);
}
