/*
 * Builds HTML by appending to a string the caller owns, so a page grows in one buffer from
 * AppendPageStart through its tables to AppendPageEnd. Text from outside goes through
 * AppendEscaped, which relies on Utf8Length to tell whole characters from stray bytes. Numbers,
 * dates and links made here are appended as they are, since they hold no character HTML treats
 * specially.
 */
#include "server/page_html.h"

#include <ctime>

namespace {

// The length of the UTF-8 sequence at text[i] (1..4), or 0 when the bytes
// there are no whole, shortest, valid sequence.
size_t Utf8Length(std::string_view text, size_t i) {
  const auto c = static_cast<unsigned char>(text[i]);
  size_t n = 0;
  uint32_t code = 0;
  if (c < 0x80) return 1;
  // C0 and C1 could only begin overlong forms, and F5 upwards would pass U+10FFFF, so these lead
  // bytes fall through to 0.
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2, code = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3, code = c & 0x0F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4, code = c & 0x07;
  } else {
    return 0;
  }
  if (i + n > text.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    const auto d = static_cast<unsigned char>(text[i + k]);
    if ((d & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC, the euro
    // sign.
    code = (code << 6) | (d & 0x3F);
  }
  // Overlong forms spell a character in more bytes than it needs: E0 80 BC decodes to 0x3C, a '<'.
  // Two-byte ones were already excluded by the lead byte.
  const bool overlong = (n == 3 && code < 0x800) || (n == 4 && code < 0x10000);
  const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
  return overlong || surrogate || code > 0x10FFFF ? 0 : n;
}

std::string FormatUtc(int64_t seconds, const char* format) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  gmtime_r(&t, &tm);
  // The formats used here give at most 20 characters. strftime leaves the buffer unspecified when
  // the result does not fit, so a longer format needs a larger one.
  char text[40];
  std::strftime(text, sizeof text, format, &tm);
  return text;
}

}  // namespace

void AppendEscaped(std::string& out, std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    const size_t n = Utf8Length(text, i);
    if (n == 0 || (static_cast<unsigned char>(c) < 0x20 && c != '\t')) {
      out += "\xEF\xBF\xBD";
      // A bad byte is skipped alone, so reading resumes at the next one: E2 82 41 gives two U+FFFD
      // and then "A". Stepping at least one byte also ensures the loop ends.
      i += n == 0 ? 1 : n;
      continue;
    }
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        // Copies the whole sequence at once; lead bytes of longer sequences are above 0x7F and
        // never match the cases above.
        out.append(text.substr(i, n));
    }
    i += n;
  }
}

std::string Escaped(std::string_view text) {
  std::string out;
  AppendEscaped(out, text);
  return out;
}

std::string DateUtc(int64_t seconds) {
  return FormatUtc(seconds, "%Y-%m-%d");
}
std::string TimeUtc(int64_t seconds) {
  return FormatUtc(seconds, "%Y-%m-%d %H:%M UTC");
}

std::string WatchHref(int64_t id) {
  return "/play/?replay=/api/v1/runs/" + std::to_string(id) + "/recording";
}

// Leaves <main> open, so the caller must finish with AppendPageEnd.
void AppendPageStart(std::string& out, std::string_view title, int refresh_seconds) {
  out +=
      "<!doctype html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
  if (refresh_seconds > 0) {
    out += "<meta http-equiv=\"refresh\" content=\"" + std::to_string(refresh_seconds) + "\">\n";
  }
  out += "<title>";
  AppendEscaped(out, title);
  out +=
      "</title>\n<link rel=\"icon\" type=\"image/png\" href=\"/static/icon.png\">\n"
      "<link rel=\"stylesheet\" href=\"/static/page.css\">\n</head>\n<body>\n"
      "<header><a class=\"home\" href=\"/\"><img src=\"/static/title.png\" alt=\"Zandrok\" "
      "width=\"420\" height=\"60\"></a>\n"
      "<p class=\"lede\">The world table: every score proven by replaying its run.</p>\n"
      "<nav><a href=\"/\">Scores</a> <a href=\"/play/\">Play</a></nav></header>\n<main>\n";
}

void AppendPageEnd(std::string& out) {
  out += "</main>\n<footer>Dates and days in UTC.</footer>\n</body>\n</html>\n";
}

void AppendEntries(std::string& out, const std::vector<ScoreEntry>& entries, int64_t marked) {
  if (entries.empty()) {
    out += "<p class=\"empty\">No runs yet.</p>\n";
    return;
  }
  out +=
      "<table>\n<thead><tr><th class=\"rank\">#</th><th class=\"name\">Name</th>"
      "<th class=\"score\">Score</th><th class=\"level\">Level</th><th class=\"date\">Date</th>"
      "<th class=\"system\">System</th><th class=\"watch\"></th></tr></thead>\n<tbody>\n";
  for (const ScoreEntry& e : entries) {
    const std::string id = std::to_string(e.id);
    out += e.id == marked ? "<tr class=\"this-run\">" : "<tr>";
    // The rank comes from the entry, not from the row's position, so a list that starts mid-table
    // still shows true ranks.
    out += "<td class=\"rank\">" + std::to_string(e.rank) +
           "</td><td class=\"name\"><a href=\"/runs/" + id + "\">";
    AppendEscaped(out, e.name);
    out += "</a></td><td class=\"score\">" + std::to_string(e.score) + "</td><td class=\"level\">" +
           std::to_string(e.level) + "</td><td class=\"date\"><time datetime=\"" +
           FormatUtc(e.judged_at, "%Y-%m-%dT%H:%M:%SZ") + "\">" + DateUtc(e.judged_at) +
           "</time></td><td class=\"system\">";
    AppendEscaped(out, e.client_system);
    out += "</td><td class=\"watch\"><a href=\"" + WatchHref(e.id) + "\">Watch</a></td></tr>\n";
  }
  out += "</tbody>\n</table>\n";
}
