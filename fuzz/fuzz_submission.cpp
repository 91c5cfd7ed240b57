// A submission's body on any bytes, through the JSON, the recording's line
// checks and the claimed end: never a crash, every refusal a 400 or a 413
// with one line, and whatever is taken within every bound the server
// promises its store and its verifiers; and the body's quick reader reads
// every body it takes as nlohmann's parser does. The first byte chooses
// whether the rest is the whole body or a recording sent in an otherwise good
// one (what is past ASCII written as it is or as \u escapes), so that the
// line checks are reached as often as the JSON's.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "server/submission.h"
#include "server/submission_body.h"

namespace {

void Fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "fuzz_submission: %s: %s\n", what, detail.c_str());
  std::abort();
}

bool OneLine(const std::string& s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
  return !s.empty();
}

bool Printable(const std::string& s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7e) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::string body = rest;
  if (data[0] & 1) {
    // The rest as the recording; the end tick is its last line's, when it has one.
    long end = 1;
    const auto last = rest.find_last_of('\n', rest.size() >= 2 ? rest.size() - 2 : 0);
    const std::string tail = rest.substr(last == std::string::npos ? 0 : last + 1);
    end = std::strtol(tail.c_str(), nullptr, 10);
    const nlohmann::json j = {{"recording", rest},
                              {"end_tick", end},
                              {"name", "ACE"},
                              {"client", {{"version", "1.0.0"}, {"system", "linux"}}}};
    const bool ascii = data[0] & 2;
    body = j.dump(-1, ' ', ascii, nlohmann::json::error_handler_t::replace);
  }

  BodyFields quick, parsed;
  if (ReadBodyQuickly(body, quick)) {
    if (!ReadBodyWithNlohmann(body, parsed))
      Fail("the quick reader took a body that is not JSON", "");
    if (!(quick == parsed)) Fail("the quick reader read a body otherwise than nlohmann", "");
  }

  Submission sub;
  Refusal refusal;
  if (!ParseSubmission(body, sub, refusal)) {
    if (refusal.status != 400 && refusal.status != 413)
      Fail("a refusal that is neither 400 nor 413", std::to_string(refusal.status));
    if (!OneLine(refusal.reason)) Fail("a reason that is not one line", refusal.reason);
    return 0;
  }
  if (sub.recording.size() > kMaxRecordingBytes) Fail("a recording past 1 MiB taken", "");
  if (sub.end_tick < 1 || sub.end_tick > kMaxRunTicks)
    Fail("an end tick out of range taken", std::to_string(sub.end_tick));
  if (sub.facts.last_tick > sub.end_tick) Fail("an input after the end taken", "");
  const auto normal = NormalizeRunName(sub.name);
  if (!normal || *normal != sub.name) Fail("a name outside the rule taken", sub.name);
  for (const std::string* s : {&sub.client_version, &sub.client_system})
    if (s->empty() || s->size() > 64 || !Printable(*s)) Fail("a client string unbounded", *s);
  // The recording read again gives the same facts: what is stored is what was checked.
  RecordingFacts again;
  std::string reason;
  if (!CheckRecording(sub.recording, again, reason)) Fail("the stored recording fails", reason);
  if (again.token != sub.facts.token || again.seed != sub.facts.seed)
    Fail("the recording's facts differ when read again", "");
  // A session's shared inputs are a part of the recording.
  if (EventsBefore(sub.recording, sub.end_tick).size() > sub.recording.size() + 1)
    Fail("the events before the end outgrow the recording", "");
  return 0;
}
