// po2texts: turns the game's catalogues (po/zandrok.pot and po/LANG.po) into
// the table of texts the game is built with, so that the game needs no
// gettext at run time. Every translation is checked on the way: a missing,
// fuzzy, outdated or too-wide one, a character the fonts cannot have
// (outside Windows-1252) or a lost "{}" stops the build with the file, line
// and reason.
//
// Usage: po2texts --pot po/zandrok.pot --table OUT.cpp --languages OUT.h LANG.po...
// German is the msgid itself and comes first, English second, then the
// others in the order given.
#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "checks.h"
#include "po_file.h"

namespace {

// A C++ string literal of Windows-1252 bytes; bytes beyond ASCII as escapes.
std::string Literal(const std::string& bytes) {
  std::string out = "\"";
  for (unsigned char c : bytes) {
    if (c >= 0x80 || c < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02X\"\"", c);
      out += escape;
    } else {
      if (c == '"' || c == '\\') out += '\\';
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

struct Language {
  std::string code, name;
  std::vector<std::string> texts;  // Windows-1252, in the .pot's order
};

bool WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out);
}

std::string LanguageList(const std::vector<Language>& languages) {
  std::string codes, names;
  for (const Language& l : languages) {
    codes += "\"" + l.code + "\", ";
    names += "\"" + l.name + "\", ";
  }
  const std::string n = std::to_string(languages.size());
  return "// Made by po2texts from po/*.po: the languages the game has, German first.\n"
         "#pragma once\n\n#include <array>\n#include <string_view>\n\n"
         "inline constexpr int kLanguageCount = " +
         n +
         ";\n"
         "// The codes of the settings, the command line and the catalogues' names.\n"
         "inline constexpr std::array<std::string_view, " +
         n + "> kLanguageCodes = {" + codes +
         "};\n// In English, for --help.\n"
         "inline constexpr std::array<std::string_view, " +
         n + "> kLanguageNames = {" + names + "};\n";
}

std::string Table(const std::vector<TextRoom>& rooms, const std::vector<Language>& languages) {
  std::string out =
      "// Made by po2texts from po/zandrok.pot and po/*.po: edit those, not this.\n"
      "#include \"texts/text_table.h\"\n\n"
      "const std::array<TextRow, kTextCount> kTextTable = {{\n";
  std::string order;
  for (size_t i = 0; i < rooms.size(); ++i) {
    out += "    {TextId::" + rooms[i].id + ", {";
    for (const Language& l : languages) out += Literal(l.texts[i]) + ", ";
    out += "}},\n";
    order += "static_assert(static_cast<int>(TextId::" + rooms[i].id + ") == " + std::to_string(i) +
             ");\n";
  }
  return out + "}};\n\n// The rows follow the order of TextId.\n" + order;
}

}  // namespace

int main(int argc, char** argv) {
  std::string pot_path, table_path, list_path;
  std::vector<std::string> po_paths;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--pot" && i + 1 < argc)
      pot_path = argv[++i];
    else if (a == "--table" && i + 1 < argc)
      table_path = argv[++i];
    else if (a == "--languages" && i + 1 < argc)
      list_path = argv[++i];
    else
      po_paths.push_back(a);
  }
  if (pot_path.empty() || table_path.empty() || list_path.empty()) {
    std::fprintf(stderr,
                 "usage: po2texts --pot FILE --table OUT.cpp --languages OUT.h LANG.po...\n");
    return 2;
  }
  std::vector<std::string> faults;
  PoFile pot;
  std::string error;
  if (!ReadPoFile(pot_path, pot, error)) faults.push_back(error);
  const std::vector<TextRoom> rooms = ReadRooms(pot, faults);

  std::vector<Language> languages;
  Language german{"de", "German", {}};
  for (const TextRoom& r : rooms) german.texts.push_back(r.german);
  languages.push_back(german);
  std::set<std::string> codes{"de"};
  for (const std::string& path : po_paths) {
    PoFile po;
    if (!ReadPoFile(path, po, error)) {
      faults.push_back(error);
      continue;
    }
    Language l{po.header["Language"], po.header["Language-Team"], {}};
    if (l.code.empty() || l.name.empty() || !codes.insert(l.code).second) {
      faults.push_back(path + ": its header needs a 'Language' of its own and a 'Language-Team'");
      continue;
    }
    l.texts = CheckedTranslations(po, rooms, faults);
    if (l.code == "en")
      languages.insert(languages.begin() + 1, l);
    else
      languages.push_back(l);
  }
  if (languages.size() < 2 || languages[1].code != "en")
    faults.push_back("po/: the English catalogue en.po is missing");

  for (const std::string& f : faults) std::fprintf(stderr, "%s\n", f.c_str());
  if (!faults.empty()) return 1;
  if (!WriteFile(list_path, LanguageList(languages)) ||
      !WriteFile(table_path, Table(rooms, languages))) {
    std::fprintf(stderr, "po2texts: cannot write %s or %s\n", list_path.c_str(),
                 table_path.c_str());
    return 1;
  }
  return 0;
}
