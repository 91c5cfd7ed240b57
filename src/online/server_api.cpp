/*
 * Shapes addresses, answers and waits for the callers, and passes one HTTP response from the
 * client's callback to its owner: Send marks the shared state busy, the callback fills it, Take
 * empties it.
 */
#include "online/server_api.h"

#include "online/online_files.h"

std::string ApiUrl(const std::string& base, const std::string& path) {
  std::string url = base;
  while (!url.empty() && url.back() == '/') url.pop_back();
  return url + path;
}

nlohmann::json AnswerObject(const HttpResponse& response) {
  // With exceptions off, a malformed body parses to a discarded value, which is no object and so
  // becomes null.
  nlohmann::json answer = nlohmann::json::parse(response.body, nullptr, false);
  return answer.is_object() ? answer : nlohmann::json();
}

std::string ServerError(const HttpResponse& response) {
  const nlohmann::json answer = AnswerObject(response);
  if (answer.is_object() && answer.contains("error") && answer["error"].is_string() &&
      !answer["error"].get<std::string>().empty())
    return OneLine(answer["error"].get<std::string>());
  return "HTTP " + std::to_string(response.status);
}

std::string WaitText(int seconds) {
  if (seconds < 120) return std::to_string(seconds) + " s";
  // Rounded up: 121 s reads "3 min".
  if (seconds < 7200) return std::to_string((seconds + 59) / 60) + " min";
  return std::to_string((seconds + 3599) / 3600) + " h";
}

void PendingAnswer::Send(HttpClient& client, HttpRequest request) {
  state_->busy = true;
  state_->answer.reset();
  client.Send(std::move(request), [weak = std::weak_ptr<State>(state_)](HttpResponse response) {
    if (const auto state = weak.lock()) state->answer = std::move(response);
  });
}

std::optional<HttpResponse> PendingAnswer::Take() {
  if (!state_->answer) return std::nullopt;
  std::optional<HttpResponse> answer = std::move(state_->answer);
  // A moved-from optional still holds a value; without the reset the next Take would return it.
  state_->answer.reset();
  state_->busy = false;
  return answer;
}
