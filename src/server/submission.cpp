/*
 * Turns a submitted JSON body into a checked Submission, or into a Refusal holding an HTTP status
 * and a reason. The body passes through a quick reader first and a full parser when that one
 * declines; both fill the same fields, so the checks after them don't depend on which reader ran.
 * Checks run in a fixed order and the first failure ends the work, which decides the reason a
 * client sees. A separate function cuts a recording's text down to the lines before a given tick.
 */
#include "server/submission.h"

#include <charconv>

#include "server/submission_body.h"

namespace {

constexpr size_t kMaxClientString = 64;
constexpr int kMaxNesting = 8;  // as the quick reader's

// Deep nesting is refused before parsing: a valid submission is two deep.
bool NestingWithin(std::string_view body, int limit) {
  // Brackets are counted without matching their kinds, which is left to the parser. With a limit
  // of 8 the eighth open bracket passes and the ninth is refused.
  int depth = 0;
  bool in_string = false, escaped = false;
  for (char c : body) {
    if (in_string) {
      // An escaped character can't end the string: in "a\"[" the middle quote is skipped, so the
      // bracket after it still counts as text.
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) return false;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return true;
}

// An empty string passes, so callers test for that themselves. The casts matter where char is
// signed: bytes from 0x80 up would otherwise be negative.
bool Printable(const std::string& s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7e) return false;
  return true;
}

bool Fail(Refusal& refusal, int status, std::string reason) {
  refusal = {status, std::move(reason)};
  return false;
}

// The last line that is neither blank nor a comment.
std::string_view LastLine(std::string_view text) {
  while (!text.empty()) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
      text.remove_suffix(1);
    const auto nl = text.rfind('\n');
    std::string_view line = nl == std::string_view::npos ? text : text.substr(nl + 1);
    const auto start = line.find_first_not_of(" \t");
    if (start != std::string_view::npos && line[start] != '#') return line.substr(start);
    // Without a newline left, the view becomes empty and ends the loop.
    text = nl == std::string_view::npos ? std::string_view() : text.substr(0, nl);
  }
  return {};
}

// For end_tick 500, "500 end" passes, also with trailing blanks; "500  end" with two spaces or
// "501 end" doesn't. An empty recording fails at the number.
bool ClosesAt(std::string_view recording, long end_tick) {
  std::string_view line = LastLine(recording);
  long tick = -1;
  const auto [p, ec] = std::from_chars(line.data(), line.data() + line.size(), tick);
  if (ec != std::errc() || tick != end_tick) return false;
  std::string_view rest(p, line.data() + line.size() - p);
  while (!rest.empty() && (rest.back() == '\r' || rest.back() == ' ' || rest.back() == '\t'))
    rest.remove_suffix(1);
  return rest == " end";
}

bool ClientString(BodyMember& member, const char* key, std::string& out, Refusal& refusal) {
  if (member.kind != BodyMember::Kind::String)
    return Fail(refusal, 400, std::string("client.") + key + " must be a string");
  out = std::move(member.text);
  if (out.empty() || out.size() > kMaxClientString || !Printable(out))
    return Fail(refusal, 400,
                std::string("client.") + key + " must be 1 to 64 printable ASCII characters");
  return true;
}

}  // namespace

// Fields of out are written as their checks pass, and some before, so after false it may be partly
// filled and must not be used.
bool ParseSubmission(std::string_view body, Submission& out, Refusal& refusal) {
  // A body the quick reader takes is nested no deeper than that; the
  // others are measured before nlohmann's parser sees them.
  BodyFields f;
  if (!ReadBodyQuickly(body, f)) {
    if (!NestingWithin(body, kMaxNesting))
      return Fail(refusal, 400, "the body is nested too deeply");
    if (!ReadBodyWithNlohmann(body, f)) return Fail(refusal, 400, "the body is not JSON in UTF-8");
  }
  if (!f.object) return Fail(refusal, 400, "the body must be a JSON object");

  using Kind = BodyMember::Kind;
  if (f.recording.kind != Kind::String) return Fail(refusal, 400, "recording must be a string");
  out.recording = std::move(f.recording.text);  // 20 KB or so: taken, not copied
  if (out.recording.size() > kMaxRecordingBytes)
    return Fail(refusal, 413, "the recording is larger than 1 MiB");
  if (out.recording.find('\0') != std::string::npos)
    return Fail(refusal, 400, "the recording holds a NUL character");

  if (f.end_tick.kind != Kind::Integer) return Fail(refusal, 400, "end_tick must be an integer");
  // The range is checked before the cast, since long has only 32 bits on some platforms.
  if (f.end_tick.number < 1 || f.end_tick.number > kMaxRunTicks)
    return Fail(refusal, 400, "end_tick must be 1 to " + std::to_string(kMaxRunTicks));
  out.end_tick = static_cast<long>(f.end_tick.number);

  if (f.name.kind != Kind::String) return Fail(refusal, 400, "name must be a string");
  const auto normal = NormalizeRunName(f.name.text);
  if (!normal) return Fail(refusal, 400, "the name must be 1 to 10 of A-Z, space, '-' and '_'");
  out.name = *normal;

  if (f.client.kind != Kind::Object) return Fail(refusal, 400, "client must be an object");
  if (!ClientString(f.version, "version", out.client_version, refusal) ||
      !ClientString(f.system, "system", out.client_system, refusal))
    return false;

  std::string reason;
  out.facts = {};
  if (!CheckRecording(out.recording, out.facts, reason)) return Fail(refusal, 400, reason);
  // An input on the end tick itself is allowed: with end_tick 500, 500 passes and 501 is refused.
  if (out.facts.last_tick > out.end_tick)
    return Fail(refusal, 400,
                "an input at tick " + std::to_string(out.facts.last_tick) + " comes after the end");
  if (!ClosesAt(out.recording, out.end_tick))
    return Fail(refusal, 400,
                "the recording must close with '" + std::to_string(out.end_tick) + " end'");
  return true;
}

// Each kept line is trimmed and ends in one newline: with before 100, "  99 x\r" becomes "99 x",
// while a line at tick 100 is dropped.
std::string EventsBefore(std::string_view recording, long before) {
  std::string out;
  while (!recording.empty()) {
    const auto nl = recording.find('\n');
    std::string_view line = recording.substr(0, nl);
    recording = nl == std::string_view::npos ? std::string_view() : recording.substr(nl + 1);
    const auto start = line.find_first_not_of(" \t");
    if (start == std::string_view::npos) continue;
    line = line.substr(start);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
      line.remove_suffix(1);
    long tick = 0;
    const auto [p, ec] = std::from_chars(line.data(), line.data() + line.size(), tick);
    // Comments fail to parse as a number and are dropped here. The scan goes on past a late tick,
    // so the lines needn't be in order.
    if (ec != std::errc() || tick >= before) continue;
    out.append(line);
    out += '\n';
  }
  return out;
}
