#include "screens/key_lines.h"

#include <algorithm>
#include <array>

#include "render/font.h"
#include "texts/texts.h"

namespace {

// Words for the keys whose one character the large font cannot draw
// (Windows-1252), in the game's language.
struct SpelledKey {
  char c;
  TextId name;
};
constexpr std::array<SpelledKey, 15> kSpelledKeys = {{
    {'#', TextId::KeyHash},
    {'$', TextId::KeyDollar},
    {'%', TextId::KeyPercent},
    {'\'', TextId::KeyApostrophe},
    {'"', TextId::KeyQuote},
    {'[', TextId::KeyLeftBracket},
    {']', TextId::KeyRightBracket},
    {'^', TextId::KeyCaret},
    {'`', TextId::KeyBackquote},
    {'|', TextId::KeyBar},
    {'\xB4', TextId::KeyAcute},
    {'\xDF', TextId::KeySharpS},
    {'\xA7', TextId::KeySection},
    {'\xB0', TextId::KeyDegree},
    {'\xB5', TextId::KeyMicro},
}};

bool Drawable(char c) {
  // The cast keeps bytes such as 0xDF from turning negative where char is signed.
  return Font2Glyph(static_cast<uint8_t>(c)) != 0;
}

std::string Marked(const std::string& name) {
  return "<<" + name + ">>";
}

}  // namespace

std::string DrawableKeyName(std::string_view name, Language language) {
  bool all = !name.empty();
  for (char c : name) all = all && Drawable(c);
  if (all) return std::string(name);
  if (name.size() == 1)
    for (const SpelledKey& s : kSpelledKeys)
      if (s.c == name[0]) return std::string(TextOf(language, s.name));
  std::string out;
  for (char c : name) out += Drawable(c) ? c : '?';
  return out.empty() ? "?" : out;
}

std::string KeyLineWithNames(std::string_view line, const std::vector<std::string>& names,
                             Language language) {
  const size_t open = line.find("<<");
  const size_t equals = line.find("= ");
  if (names.empty() || open == std::string_view::npos || equals == std::string_view::npos)
    return std::string(line);
  const size_t width = line.size();
  std::string explanation(line.substr(equals + 2));
  // For an explanation of blanks only, npos + 1 wraps to 0 and everything is erased.
  explanation.erase(explanation.find_last_not_of(' ') + 1);
  // The most the keys may take with a space, "= " and the explanation after them.
  const size_t room = width > explanation.size() + 3 ? width - explanation.size() - 3 : 0;

  std::string all;
  for (const std::string& name : names)
    all += (all.empty() ? "" : "/") + Marked(DrawableKeyName(name, language));
  std::string keys = std::string(line.substr(0, open)) + all;  // "Taste <<X>>/<<Left Ctrl>>"
  if (keys.size() > room) keys = all;
  if (keys.size() > room) {
    // Not even the names alone fit: the first one, as much of it as fits.
    const std::string first = DrawableKeyName(names.front(), language);
    // The brackets take four characters: a room of 10 leaves 6 for the name.
    keys = Marked(first.substr(0, room > 4 ? room - 4 : 0));
  }
  // Keeps at least one space before the "=". With width 40 and an explanation of 9, room is 28;
  // keys of 28 then give 29 + 2 + 9 = 40, exactly the width.
  keys.resize(std::max(keys.size() + 1, equals), ' ');
  std::string out = keys + "= " + explanation;
  out.resize(std::max(out.size(), width), ' ');
  return out;
}
