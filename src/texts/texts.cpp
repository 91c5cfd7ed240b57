// The game's texts, looked up in the table that tools/po2texts makes from
// the catalogues in po/ (text_table.h). The tool has checked every
// translation against the room its text has on screen, its "{}" and the
// characters the fonts have.
#include "texts/texts.h"

#include "core/game.h"
#include "texts/text_table.h"

namespace {
constexpr std::string_view kSlot = "{}";
}  // namespace

std::string_view TextOf(Language language, TextId id) {
  if (id >= TextId::Count) return {};
  return kTextTable[static_cast<size_t>(id)].text[LanguageIndex(language)];
}

// The language is read from the game on each call, so a change takes effect at the next lookup.
std::string_view TextOf(const Game& g, TextId id) {
  return TextOf(g.TextLanguage, id);
}

namespace {

// `text` with `value` where its first "{}" stands.
std::string Filled(std::string_view text, std::string_view value) {
  const size_t at = text.find(kSlot);
  if (at == std::string_view::npos) return std::string(text);
  std::string out(text.substr(0, at));
  out += value;
  out += text.substr(at + kSlot.size());
  return out;
}

}  // namespace

std::string TextWith(const Game& g, TextId id, std::string_view value) {
  return Filled(TextOf(g, id), value);
}

std::string TextWith(const Game& g, TextId id, std::string_view first, std::string_view second) {
  // The second slot is looked for after the first one, never in the first
  // value, so a value is never filled in itself.
  const std::string_view text = TextOf(g, id);
  const size_t at = text.find(kSlot);
  if (at == std::string_view::npos) return std::string(text);
  std::string out(text.substr(0, at));
  out += first;
  out += Filled(text.substr(at + kSlot.size()), second);
  return out;
}
