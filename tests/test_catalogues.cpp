// The catalogue tool: a translation that cannot go into the game stops the
// build with the file, the line and the reason, and a good one comes out as
// the Windows-1252 bytes the fonts read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "run_helpers.h"

#ifdef ZANDROK_PO2TEXTS
namespace {

namespace fs = std::filesystem;

constexpr const char* kHeader =
    "msgid \"\"\nmsgstr \"\"\n\"Language: %s\\n\"\n\"Language-Team: %s\\n\"\n"
    "\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";

std::string Header(const std::string& code, const std::string& team) {
  char text[256];
  std::snprintf(text, sizeof text, kHeader, code.c_str(), team.c_str());
  return text;
}

// Two texts: a menu item with a room of eight cells of the large font, and
// a statistics value with its "{}".
const std::string kPot = Header("de", "German") +
                         "#. room: 120 px, large font\n"
                         "msgctxt \"Help\"\nmsgid \"Hilfe\"\nmsgstr \"\"\n\n"
                         "#. room: 255 px, large font\n"
                         "msgctxt \"StatsPercent\"\nmsgid \"{} Prozent\"\nmsgstr \"\"\n";

std::string Po(const std::string& help, const std::string& percent, const std::string& flags = "") {
  return Header("fr", "French") + flags + "msgctxt \"Help\"\nmsgid \"Hilfe\"\nmsgstr \"" + help +
         "\"\n\n" + "msgctxt \"StatsPercent\"\nmsgid \"{} Prozent\"\nmsgstr \"" + percent + "\"\n";
}

// A file that cannot be opened reads as an empty string, so a missing output fails the caller's
// search.
std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

RunOutput Make(const fs::path& dir, const std::string& fr) {
  WriteText(dir / "zandrok.pot", kPot);
  WriteText(dir / "en.po", Header("en", "English") +
                               "msgctxt \"Help\"\nmsgid \"Hilfe\"\nmsgstr \"Help\"\n\n"
                               "msgctxt \"StatsPercent\"\nmsgid \"{} Prozent\"\n"
                               "msgstr \"{} percent\"\n");
  WriteText(dir / "fr.po", fr);
  return RunCommand(std::string(ZANDROK_PO2TEXTS) + " --pot " + (dir / "zandrok.pot").string() +
                    " --table " + (dir / "table.cpp").string() + " --languages " +
                    (dir / "list.h").string() + " " + (dir / "en.po").string() + " " +
                    (dir / "fr.po").string());
}

TEST(Catalogues, AFaultyTranslationNamesFileLineAndReason) {
  struct Case {
    const char* name;
    std::string po;
    const char* fault;  // a part of the message, after the file's name
  };
  const Case cases[] = {
      {"missing", Header("fr", "French") + "msgctxt \"Help\"\nmsgid \"Hilfe\"\nmsgstr \"Aide\"\n",
       "fr.po: StatsPercent: missing"},
      {"untranslated", Po("", "{} pour cent"), "fr.po:7: Help: not translated"},
      {"fuzzy", Po("Aide", "{} pour cent", "#, fuzzy\n"), "fr.po:7: Help: fuzzy"},
      {"too wide", Po("Aide et conseils", "{} pour cent"),
       "fr.po:7: Help: too wide: 240 px in a room of 120 px"},
      {"outside Windows-1252", Po("Aide \xE2\x86\x92", "{} pour cent"),
       "fr.po:7: Help: the fonts cannot have"},
      {"value lost", Po("Aide", "pour cent"), "fr.po:11: StatsPercent: \"{}\""},
  };
  const auto dir = TempDir("catalogues");
  for (const Case& c : cases) {
    const RunOutput r = Make(dir, c.po);
    EXPECT_EQ(r.exit_code, 1) << c.name;
    EXPECT_NE(r.output.find(c.fault), std::string::npos) << c.name << ": " << r.output;
  }
}

TEST(Catalogues, TranslationsBecomeWindows1252Bytes) {
  const auto dir = TempDir("catalogues-good");
  const RunOutput r = Make(dir, Po("Aide \xC3\xA0 \xC5\x93", "{} pour cent"));  // à, œ
  ASSERT_EQ(r.exit_code, 0) << r.output;
  const std::string table = ReadBytes(dir / "table.cpp");
  // The texts stand in the order de, en, fr. The literal is closed and reopened after each hex
  // escape, because C++ would otherwise take following hex digits into the escape.
  EXPECT_NE(table.find("\"Hilfe\", \"Help\", \"Aide \\xE0\"\" \\x9C\"\"\""), std::string::npos)
      << table;
  EXPECT_NE(ReadBytes(dir / "list.h").find("{\"de\", \"en\", \"fr\", }"), std::string::npos);
}

}  // namespace
#endif
