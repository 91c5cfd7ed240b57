/*
 * Checks the texts of a catalogue against the fonts' character set and the room on screen.
 * ReadRooms goes first, over the .pot; CheckedTranslations then measures a .po against the rooms
 * it returned and follows their order. Both convert with ToWindows1252 before measuring, so that
 * one byte is one character. Faults are added to the caller's list and the work goes on, so one
 * run can report many of them.
 */
#include "checks.h"

#include <array>
#include <cstdio>
#include <map>

namespace {

// Windows-1252's bytes 0x80..0x9F that are not the same as Unicode's
// (0 where the byte has no character).
constexpr std::array<unsigned, 32> kHighControls = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// ASCII and 0xA0 to 0xFF have the same number in both sets; the rest is looked up by position.
// U+2019 stands at index 18 and gives 0x80 + 18 = 0x92. The result is -1 when there is no such
// character.
int ByteOf(unsigned code) {
  if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) return static_cast<int>(code);
  for (size_t i = 0; i < kHighControls.size(); ++i)
    if (kHighControls[i] == code && code != 0) return static_cast<int>(0x80 + i);
  return -1;
}

// "{}" stands for a value of up to three digits.
int Cells(const std::string& text) {
  int n = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 2, "{}") == 0) {
      n += 3;
      // Steps over the closing brace, so "Bonus {}" counts 6 + 3 = 9 cells.
      ++i;
    } else {
      n += 1;
    }
  }
  return n;
}

int Slots(const std::string& text) {
  int n = 0;
  for (size_t at = text.find("{}"); at != std::string::npos; at = text.find("{}", at + 1)) n += 1;
  return n;
}

std::string Where(const std::string& path, int line, const std::string& id) {
  return path + ":" + std::to_string(line) + ": " + id + ": ";
}

// Why `text` cannot stand in `room`; empty when it can.
std::string LayoutFault(const std::string& text, const TextRoom& room) {
  // In the large font 22 cells take 330 px and fit a room of 340, while 23 take 345 and do not. A
  // text exactly as wide as its room fits.
  const int wide = Cells(text) * room.advance;
  if (wide > room.pixels)
    return "too wide: " + std::to_string(wide) + " px in a room of " + std::to_string(room.pixels) +
           " px";
  // The length is tested first because compare throws when the text is shorter than its start
  // position. Here "{}" counts as its two characters, not as three cells.
  if (room.key_line && (text.size() != 53 || text.compare(22, 2, "= ") != 0))
    return "a key line has 53 characters with \"= \" from the 23rd";
  return {};
}

}  // namespace

// On failure out keeps what was converted before the bad character.
bool ToWindows1252(const std::string& utf8, std::string& out, std::string& bad) {
  out.clear();
  for (size_t i = 0; i < utf8.size();) {
    const unsigned char lead = static_cast<unsigned char>(utf8[i]);
    // The lead byte's top bits tell how many bytes follow: 110 one, 1110 two, 11110 three. Others,
    // such as a stray continuation byte, give -1.
    const int extra = lead < 0x80         ? 0
                      : (lead >> 5) == 6  ? 1
                      : (lead >> 4) == 14 ? 2
                      : (lead >> 3) == 30 ? 3
                                          : -1;
    // Keeps the lead byte's share of the code; the loop below adds six bits per following byte.
    // For C3 A4 that is 3, then 3 * 64 + 0x24 = 0xE4, the letter ä.
    unsigned code = extra == 0   ? lead
                    : extra == 1 ? lead & 0x1F
                    : extra == 2 ? lead & 0x0F
                                 : lead & 0x07;
    // The last byte of the sequence must still be inside the string, or the loop would read past
    // its end.
    bool ok = extra >= 0 && i + extra < utf8.size();
    for (int k = 1; ok && k <= extra; ++k) {
      const unsigned char c = static_cast<unsigned char>(utf8[i + k]);
      ok = (c & 0xC0) == 0x80;
      code = (code << 6) | (c & 0x3F);
    }
    if (!ok) {
      bad = "a byte that is not UTF-8";
      return false;
    }
    const int byte = ByteOf(code);
    // Codes 1 to 31 are refused, so a line break or tab written as an escape in the catalogue is a
    // fault.
    if (byte < 0 || (byte < 0x20 && byte != 0)) {
      char name[16];
      std::snprintf(name, sizeof name, "U+%04X", code);
      bad = "'" + utf8.substr(i, extra + 1) + "' (" + name + ")";
      return false;
    }
    out += static_cast<char>(byte);
    i += extra + 1;
  }
  return true;
}

std::vector<TextRoom> ReadRooms(const PoFile& pot, std::vector<std::string>& faults) {
  std::vector<TextRoom> rooms;
  for (const PoEntry& e : pot.entries) {
    TextRoom r{e.context, {}, e.line};
    const std::string where = Where(pot.path, e.line, e.context);
    for (const std::string& c : e.comments) {
      char font[16] = {};
      // Both the number and the font word must be read for the advance to be set. The 15 in the
      // format leaves a byte of font for the terminator.
      if (std::sscanf(c.c_str(), "room: %d px, %15s font", &r.pixels, font) == 2)
        r.advance = std::string(font) == "small" ? 8 : 15;
      if (c.rfind("key line:", 0) == 0) r.key_line = true;
    }
    std::string bad;
    if (e.context.empty()) faults.push_back(where + "no msgctxt (the text's id)");
    if (r.pixels <= 0) faults.push_back(where + "no \"#. room: N px, large|small font\" comment");
    // The layout is judged once the text is converted and the room is known; otherwise a missing
    // room would be reported as too narrow as well.
    if (!ToWindows1252(e.id, r.german, bad))
      faults.push_back(where + "the fonts cannot have " + bad);
    else if (const std::string why = LayoutFault(r.german, r); r.pixels > 0 && !why.empty())
      faults.push_back(where + "the German is " + why);
    // A faulty text gets its room too, so the list keeps one room per entry of the .pot.
    rooms.push_back(r);
  }
  return rooms;
}

std::vector<std::string> CheckedTranslations(const PoFile& po, const std::vector<TextRoom>& rooms,
                                             std::vector<std::string>& faults) {
  // The map points into po.entries, which must stay unchanged while it is used. Of two entries
  // with the same id the first is kept.
  std::map<std::string, const PoEntry*> by_id;
  for (const PoEntry& e : po.entries) {
    if (!by_id.emplace(e.context, &e).second)
      faults.push_back(Where(po.path, e.line, e.context) + "translated twice");
  }
  std::vector<std::string> texts;
  for (const TextRoom& room : rooms) {
    // The place is made before any check, so texts[i] belongs to rooms[i] even when the
    // translation is missing.
    texts.emplace_back();
    const auto found = by_id.find(room.id);
    if (found == by_id.end()) {
      faults.push_back(po.path + ": " + room.id + ": missing (msgmerge it from the .pot)");
      continue;
    }
    const PoEntry& e = *found->second;
    // What has been matched leaves the map, so the entries left at the end are those the .pot does
    // not have.
    by_id.erase(found);
    const std::string where = Where(po.path, e.line, e.context);
    std::string german, bad;
    ToWindows1252(e.id, german, bad);
    // The chain reports one reason per text, and its order matters: the conversion in the fourth
    // test fills texts.back(), which the slot and layout tests then read.
    if (german != room.german) {
      faults.push_back(where + "its msgid is not the German of the .pot any more");
    } else if (e.text.empty()) {
      faults.push_back(where + "not translated");
    } else if (e.fuzzy) {
      faults.push_back(where + "fuzzy: check the translation and remove the flag");
    } else if (!ToWindows1252(e.text, texts.back(), bad)) {
      faults.push_back(where + "the fonts cannot have " + bad);
    } else if (Slots(texts.back()) != Slots(room.german)) {
      faults.push_back(where + "\"{}\" (the value) must stand in it as often as in the German");
    } else if (const std::string why = LayoutFault(texts.back(), room); !why.empty()) {
      faults.push_back(where + why);
    }
  }
  for (const auto& [id, e] : by_id)
    faults.push_back(Where(po.path, e->line, id) + "no such text in the .pot");
  return texts;
}
