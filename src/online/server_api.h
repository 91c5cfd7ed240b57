// What the sender and the seed keeper share of talking to the scores server
// (its API is under /api/v1/, errors as {"error": "one line"}).
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "platform/http_client.h"

// The address of `path` ("/api/v1/runs") on the server at `base`
// ("https://scores.example.org" or with a trailing slash).
std::string ApiUrl(const std::string& base, const std::string& path);

// The answer's JSON object; null when the body is not one.
nlohmann::json AnswerObject(const HttpResponse& response);

// Why the server said no, in one line: its `error`, else the status.
std::string ServerError(const HttpResponse& response);

// A wait as the notices say it: "40 s", "2 min", "1 h".
std::string WaitText(int seconds);

// One request at a time whose answer its owner takes in its own Tick, so
// that every change it makes happens there, at a time it knows. The
// answer may arrive after the owner is gone: it is then let go.
class PendingAnswer {
 public:
  bool busy() const { return state_->busy; }
  void Send(HttpClient& client, HttpRequest request);
  // The answer, once it has arrived (and then no more).
  std::optional<HttpResponse> Take();

 private:
  struct State {
    bool busy = false;
    std::optional<HttpResponse> answer;
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();
};
