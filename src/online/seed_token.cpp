#include "online/seed_token.h"

#include <algorithm>
#include <utility>

#include "online/online_files.h"
#include "online/outbox.h"
#include "platform/system.h"

namespace {

constexpr const char* kTokenFileName = "seed-token.json";
// A token is not started on this close to its end: a game takes a while.
constexpr int64_t kMargin = 60;

}  // namespace

std::optional<SeedToken> SeedTokenFromJson(const nlohmann::json& object) {
  if (!object.is_object()) return std::nullopt;
  const auto seed = object.find("seed");
  const auto token = object.find("token");
  const auto expires = object.find("expires");
  if (seed == object.end() || !seed->is_number_unsigned() || token == object.end() ||
      !token->is_string() || expires == object.end())
    return std::nullopt;
  SeedToken kept{seed->get<uint64_t>(), token->get<std::string>(), -1};
  if (expires->is_number_integer()) kept.expires = expires->get<int64_t>();
  if (expires->is_string()) kept.expires = ParseUtcTime(expires->get<std::string>());
  // The token goes into a recording's line as it is: one word, bounded.
  const bool one_word =
      !kept.token.empty() && kept.token.size() <= 512 &&
      std::all_of(kept.token.begin(), kept.token.end(), [](char c) { return c > ' ' && c < 0x7f; });
  if (!one_word || kept.expires < 0) return std::nullopt;
  return kept;
}

SeedKeeper::SeedKeeper(HttpClient& client, std::string server, const std::string& player_dir)
    : client_(client), server_(std::move(server)), path_(JoinPath(player_dir, kTokenFileName)) {
  const auto text = ReadWhole(path_, 4096);
  if (!text) return;
  // A token binds its runs to the server that issued it: one kept for
  // another server (the player has changed servers since) would have this
  // one refuse every game of the session, so it is not played.
  const auto kept = nlohmann::json::parse(*text, nullptr, false);
  if (kept.is_object() && kept.contains("server") && kept["server"] == server_)
    kept_ = SeedTokenFromJson(kept);
}

void SeedKeeper::Tick(int64_t now) {
  if (const auto response = answer_.Take()) {
    const auto token = response->status == 200 || response->status == 201
                           ? SeedTokenFromJson(AnswerObject(*response))
                           : std::nullopt;
    if (token && token->expires > now + kMargin) {
      kept_ = token;
      failures_ = 0;
      Store();
    } else {
      ++failures_;
      next_ask_ = now + RetryWaitSeconds(failures_, response->retry_after_seconds);
    }
  }
  if (kept_ && kept_->expires <= now + kMargin) {
    kept_.reset();
    ForgetFile(path_);
  }
  if (!kept_ && !answer_.busy() && now >= next_ask_)
    answer_.Send(client_, {"POST", ApiUrl(server_, "/api/v1/seeds"), "{}"});
}

std::optional<SeedToken> SeedKeeper::Take(int64_t now) {
  std::optional<SeedToken> token = std::exchange(kept_, std::nullopt);
  // Forgotten on the disk as well, before the session plays it.
  ForgetFile(path_);
  if (token && token->expires <= now + kMargin) return std::nullopt;
  return token;
}

void SeedKeeper::Store() {
  const nlohmann::json kept = {{"server", server_},
                               {"seed", kept_->seed},
                               {"token", kept_->token},
                               {"expires", kept_->expires}};
  std::string error;
  WriteWhole(path_, kept.dump(), error);
}
