/*
 * Turns the time a server names into seconds a caller can wait. ParseRetryAfter reads a plain
 * count itself and hands other text to ParseUtcTime, which checks the fixed layout, reads the
 * digits and leaves ranges and arithmetic to FromParts. The system's locale and time zone play no
 * part, and -1 is passed up for text that cannot be read.
 */
#include "platform/http_client.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

namespace {

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
int64_t DaysFromCivil(int64_t y, int m, int d) {
  // Years are counted from March, so that a leap day comes last. 1970-01-01 becomes year 1969 with
  // era 4, yoe 369, doy 306 and doe 135080; 4 * 146097 + 135080 - 719468 = 0.
  y -= m <= 2;
  // Division rounds toward zero, so a negative year is shifted by 399 first to round down: -1
  // belongs to era -1.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// Reads exactly `width` digits at `at`.
bool Digits(std::string_view text, size_t at, size_t width, int& value) {
  if (at + width > text.size()) return false;
  value = 0;
  for (size_t i = at; i < at + width; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
  }
  return true;
}

int64_t FromParts(int year, int month, int day, int hour, int minute, int second) {
  // Digits yields no negative numbers, so the time needs upper bounds only. Second 60 admits a
  // leap second, which counts as the first second of the next minute.
  if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60)
    return -1;
  return DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
}

}  // namespace

int64_t ParseUtcTime(std::string_view t) {
  int year, month, day, hour, minute, second;
  // ISO 8601: 1994-11-06T08:49:37Z (fractions of a second are let go).
  if (t.size() >= 20 && t[4] == '-' && t[7] == '-' && (t[10] == 'T' || t[10] == ' ') &&
      t[13] == ':' && t[16] == ':' && t.back() == 'Z' && Digits(t, 0, 4, year) &&
      Digits(t, 5, 2, month) && Digits(t, 8, 2, day) && Digits(t, 11, 2, hour) &&
      Digits(t, 14, 2, minute) && Digits(t, 17, 2, second))
    return FromParts(year, month, day, hour, minute, second);
  // IMF-fixdate: Sun, 06 Nov 1994 08:49:37 GMT
  static constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // The exact length comes first: it keeps substr(25) and the fixed indexes below in range. The
  // weekday's name is not checked.
  if (t.size() != 29 || t.substr(3, 2) != ", " || t.substr(25) != " GMT") return -1;
  month = 0;
  for (size_t i = 0; i < kMonths.size(); ++i)
    if (t.substr(8, 3) == kMonths[i]) month = static_cast<int>(i) + 1;
  if (month == 0 || t[7] != ' ' || t[11] != ' ' || t[16] != ' ' || t[19] != ':' || t[22] != ':' ||
      !Digits(t, 5, 2, day) || !Digits(t, 12, 4, year) || !Digits(t, 17, 2, hour) ||
      !Digits(t, 20, 2, minute) || !Digits(t, 23, 2, second))
    return -1;
  return FromParts(year, month, day, hour, minute, second);
}

int ParseRetryAfter(std::string_view value, int64_t now_unix) {
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
  while (!value.empty() && (value.back() == ' ' || value.back() == '\t' || value.back() == '\r'))
    value.remove_suffix(1);
  if (value.empty()) return -1;
  // A day at most: a server that asks for longer is asked again tomorrow.
  constexpr int64_t kLongest = 86400;
  if (value.front() >= '0' && value.front() <= '9') {
    int64_t seconds = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), seconds);
    // A count too large for 64 bits is still a number, so it gets the longest wait and not -1.
    if (ec == std::errc::result_out_of_range) return static_cast<int>(kLongest);
    // Digits must fill the whole value: "120x" stops at the x and is refused.
    if (ec != std::errc() || end != value.data() + value.size()) return -1;
    return static_cast<int>(std::min(seconds, kLongest));
  }
  const int64_t when = ParseUtcTime(value);
  if (when < 0) return -1;
  // A date already past gives 0, meaning no wait. Clamping in 64 bits comes before the narrowing
  // to int.
  return static_cast<int>(std::clamp<int64_t>(when - now_unix, 0, kLongest));
}
