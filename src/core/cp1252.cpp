/*
 * Converts text between Windows-1252 and UTF-8 by way of Unicode code points. Only bytes 0x80 to
 * 0x9F need the table; the others equal their code point. Both UTF-8 readers share one decoder and
 * differ only in what they do with a character that cannot be converted. They append to the output
 * string and leave what it already holds.
 */
#include "core/cp1252.h"

#include <array>

namespace {

// Code points of bytes 0x80..0x9F; the rest of the page equals Latin-1.
constexpr std::array<uint16_t, 32> kHighC1 = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

}  // namespace

void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    // The euro sign U+20AC takes this branch and becomes E2 82 AC.
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

uint32_t Cp1252ToCodePoint(uint8_t byte) {
  if (byte >= 0x80 && byte < 0xA0) return kHighC1[byte - 0x80];
  return byte;
}

int CodePointToCp1252(uint32_t cp) {
  // Code points 0x80 to 0x9F are left to the search below, which does not find them and gives -1.
  // U+20AC is found at index 0 and gives byte 0x80.
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
  for (int i = 0; i < 32; ++i)
    if (kHighC1[i] != 0 && kHighC1[i] == cp) return 0x80 + i;
  return -1;
}

std::string Cp1252ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) {
    const uint32_t cp = Cp1252ToCodePoint(static_cast<uint8_t>(c));
    // Zero marks an unassigned byte, which becomes the replacement character U+FFFD; a zero byte
    // in the input takes the same way.
    AppendUtf8(out, cp == 0 ? 0xFFFD : cp);
  }
  return out;
}

namespace {

// Shared by both conversions: `missing` receives every character the code
// page lacks and every invalid sequence.
template <typename Missing>
bool ConvertUtf8(std::string_view utf8, std::string& out, Missing missing) {
  bool all = true;
  size_t i = 0;
  while (i < utf8.size()) {
    const uint8_t b = static_cast<uint8_t>(utf8[i]);
    uint32_t cp = 0;
    int extra = 0;
    if (b < 0x80)
      cp = b;
    else if ((b & 0xE0) == 0xC0)
      cp = b & 0x1F, extra = 1;
    else if ((b & 0xF0) == 0xE0)
      cp = b & 0x0F, extra = 2;
    else if ((b & 0xF8) == 0xF0)
      cp = b & 0x07, extra = 3;
    else {
      all = false;
      missing(out);
      i += 1;
      continue;
    }
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      if (i + k >= utf8.size()) {
        ok = false;
        break;
      }
      const uint8_t cont = static_cast<uint8_t>(utf8[i + k]);
      if ((cont & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (cont & 0x3F);
    }
    if (!ok) {
      all = false;
      missing(out);
      // Only the lead byte is skipped, so decoding resumes at the next one. E2 82 41 reports E2,
      // then the stray 82, and still keeps the A.
      i += 1;
      continue;
    }
    // The sequence is complete, so it is passed over whole: a character the code page lacks is
    // reported once, not once per byte.
    i += 1 + extra;
    const int byte = CodePointToCp1252(cp);
    if (byte < 0) {
      all = false;
      missing(out);
      continue;
    }
    out += static_cast<char>(byte);
  }
  return all;
}

}  // namespace

bool Utf8ToCp1252(std::string_view utf8, std::string& out) {
  return ConvertUtf8(utf8, out, [](std::string&) {});
}

void Utf8ToCp1252(std::string_view utf8, std::string& out, char substitute) {
  ConvertUtf8(utf8, out, [substitute](std::string& o) { o += substitute; });
}
