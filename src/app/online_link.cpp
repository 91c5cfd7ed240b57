#include "app/online_link.h"

#include <cstdio>
#include <ctime>

#include "platform/system.h"

OnlineLink::OnlineLink(const std::string& server, const std::string& player_dir)
    : client_(HttpClient::Make()),
      outbox_(player_dir),
      sender_(outbox_, *client_, server, player_dir),
      keeper_(*client_, server, player_dir) {}

std::unique_ptr<OnlineLink> OnlineLink::Start(SessionOptions& session,
                                              const std::string& player_dir) {
  if (!session.online.send || player_dir.empty()) {
    // With no player's folder there is no outbox to keep a run in.
    session.online.send = false;
    return nullptr;
  }
  std::unique_ptr<OnlineLink> link(new OnlineLink(session.settings.online.server, player_dir));
  OnlineLink* l = link.get();
  // The first token may come during the first passes; a session started
  // before it plays its own seed, and its games go out unbound.
  session.online.take_seed = [l]() -> std::optional<SessionSeed> {
    const auto kept = l->keeper_.Take(std::time(nullptr));
    if (!kept) return std::nullopt;
    return SessionSeed{kept->seed, kept->token};
  };
  session.online.submit = [l](std::string body) {
    std::string error;
    if (!l->outbox_.Add(body, std::time(nullptr), error))
      std::fprintf(stderr, "zandrok: the run cannot wait in the outbox: %s\n", error.c_str());
  };
  session.online.latest_result = [l]() -> std::optional<WorldResult> {
    if (l->sender_.Held()) {
      WorldResult waiting;
      waiting.online = true;
      waiting.status = WorldResult::Status::Waiting;
      return waiting;
    }
    if (!l->sender_.LatestResult()) return std::nullopt;
    return WorldResultOf(l->sender_.LatestResult());
  };
  session.online.frame = [l] { l->Frame(); };
  return link;
}

void OnlineLink::Frame() {
  // Poll first, so that the ticks act on every answer that has come.
  client_->Poll();
  const int64_t now = std::time(nullptr);
  sender_.Tick(now);
  keeper_.Tick(now);
  // The game has no place for a passing line outside its screens, so a
  // notice goes to stderr, once for each new one.
  if (sender_.Notice() != shown_notice_) {
    shown_notice_ = sender_.Notice();
    if (!shown_notice_.empty())
      std::fprintf(stderr, "zandrok: world table: %s\n", shown_notice_.c_str());
  }
}

WorldResult WorldResultOf(const std::optional<JudgedRun>& judged) {
  WorldResult world;
  world.online = true;
  if (!judged) return world;
  if (judged->status == "verified" && judged->rank > 0) {
    world.status = WorldResult::Status::Ranked;
    world.rank = judged->rank;
    world.of = judged->of > 0 ? judged->of : 0;
  } else if (judged->status == "rejected") {
    world.status = WorldResult::Status::Rejected;
    world.reason = judged->reason;
  }
  return world;
}

FetchText FetchWithHttpClient(int timeout_ms) {
  return [timeout_ms](const std::string& url, std::string& text, std::string& error) {
    std::unique_ptr<HttpClient> client = HttpClient::Make();
    HttpRequest request;
    request.url = url;
    request.timeout_ms = timeout_ms;
    std::optional<HttpResponse> answer;
    client->Send(request, [&answer](HttpResponse r) { answer = std::move(r); });
    // The client times the call out itself; this wait only polls for it,
    // with a margin in case an answer is never delivered.
    const uint64_t give_up = MonotonicNs() + (static_cast<uint64_t>(timeout_ms) + 2000) * 1000000;
    while (!answer && MonotonicNs() < give_up) {
      client->Poll();
      if (!answer) SleepUntilNs(MonotonicNs() + 10 * 1000000);
    }
    if (!answer) {
      error = "no answer in time";
      return false;
    }
    if (answer->status != 200) {
      error = answer->status == 0 ? answer->error
                                  : "the server answered " + std::to_string(answer->status);
      return false;
    }
    text = std::move(answer->body);
    return true;
  };
}
