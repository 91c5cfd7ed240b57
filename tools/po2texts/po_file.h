// A gettext catalogue as this game's texts need it: its entries with their
// translator's comments, context, German msgid, translation, fuzzy flag and
// the line each starts on, and the header's fields.
#pragma once

#include <map>
#include <string>
#include <vector>

struct PoEntry {
  int line = 0;                       // of the entry's first line, for messages
  std::vector<std::string> comments;  // "#." lines, without the mark
  bool fuzzy = false;
  std::string context, id, text;  // msgctxt, msgid, msgstr (UTF-8)
};

struct PoFile {
  std::string path;
  std::map<std::string, std::string> header;  // "Language" -> "fr"
  std::vector<PoEntry> entries;               // without the header entry
};

// Reads `path`; false with "FILE:LINE: reason" in `error` when it does not
// read as a catalogue.
bool ReadPoFile(const std::string& path, PoFile& out, std::string& error);
