/*
 * Turns percent escapes back into bytes and vets URL paths on top of that. CleanPath scans the raw
 * text, decodes it, then checks the decoded bytes and segments, so an escaped dot counts like a
 * plain one. On false the caller's string may hold a partial or refused result.
 */
#include "server/url.h"

namespace {

int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool PercentDecode(std::string_view in, std::string& out, bool plus_is_space) {
  out.clear();
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] == '%') {
      // Both digits must be present: "%4" has size 2, so 0 + 2 >= 2 refuses it.
      if (i + 2 >= in.size()) return false;
      const int hi = Hex(in[i + 1]), lo = Hex(in[i + 2]);
      if (hi < 0 || lo < 0) return false;
      out += static_cast<char>(hi * 16 + lo);
      i += 2;
    } else {
      out += (plus_is_space && in[i] == '+') ? ' ' : in[i];
    }
  }
  return true;
}

bool CleanPath(std::string_view raw_path, std::string& decoded) {
  if (raw_path.empty() || raw_path[0] != '/') return false;
  // An encoded slash or backslash would be one segment to the router and
  // two to the file system.
  for (size_t i = 0; i + 2 < raw_path.size(); ++i) {
    if (raw_path[i] != '%') continue;
    // Bit 0x20 folds the letter's case, so %2F and %2f both match. After decoding, neither could
    // be told from a real slash.
    const char a = raw_path[i + 1], b = static_cast<char>(raw_path[i + 2] | 0x20);
    if ((a == '2' && b == 'f') || (a == '5' && b == 'c')) return false;
  }
  if (!PercentDecode(raw_path, decoded, false)) return false;
  for (char c : decoded)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f || c == '\\') return false;
  // Segment by segment: no empty (a doubled slash) but the last, no "." or "..".
  size_t start = 1;
  // "/a/" passes with its empty last segment at 3; "/a//b" is refused there, as another slash
  // follows.
  while (start <= decoded.size()) {
    const auto slash = decoded.find('/', start);
    const size_t end = slash == std::string::npos ? decoded.size() : slash;
    const std::string_view seg(decoded.data() + start, end - start);
    if (seg == "." || seg == "..") return false;
    if (seg.empty() && slash != std::string::npos) return false;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return true;
}
