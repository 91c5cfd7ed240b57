/*
 * Reads a gettext catalogue line by line, building one entry at a time. Keyword lines fill the
 * entry's fields, quoted lines after them extend the field last opened, and the end of an entry
 * hands it to the list or, for the header, to ReadHeader. The first line that cannot be read ends
 * the work with its number in the error; entries stored before it remain in the result.
 */
#include "po_file.h"

#include <fstream>
#include <sstream>

namespace {

// The text between a line's quotes, with the escapes gettext writes.
bool Unquote(const std::string& s, std::string& out) {
  // The text runs from the first quote to the last one, so the keyword in front may stay on the
  // line. The decoded text is appended to out, which is not cleared here.
  const size_t open = s.find('"');
  const size_t close = s.rfind('"');
  if (open == std::string::npos || close == open) return false;
  for (size_t i = open + 1; i < close; ++i) {
    if (s[i] != '\\') {
      out += s[i];
      continue;
    }
    // A backslash right before the closing quote has nothing to escape, so the line is refused.
    if (++i >= close) return false;
    switch (s[i]) {
      case 'n':
        out += '\n';
        break;
      case 't':
        out += '\t';
        break;
      case '"':
        out += '"';
        break;
      case '\\':
        out += '\\';
        break;
      default:
        return false;
    }
  }
  return true;
}

// Carriage returns go too, so a file with Windows line ends reads the same.
std::string Trimmed(const std::string& s) {
  const size_t first = s.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

// The split is at the first colon, so a value may contain more of them. "Language: fr" becomes
// "Language" -> "fr"; a line without a colon is skipped.
void ReadHeader(const std::string& text, PoFile& out) {
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    const size_t colon = line.find(':');
    if (colon != std::string::npos)
      out.header[line.substr(0, colon)] = Trimmed(line.substr(colon + 1));
  }
}

}  // namespace

bool ReadPoFile(const std::string& path, PoFile& out, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = path + ": cannot be read";
    return false;
  }
  out.path = path;
  PoEntry entry;
  bool started = false;         // the entry has a keyword line
  bool translated = false;      // ... and its msgstr
  std::string* open = nullptr;  // the string that continuation lines extend
  int number = 0;
  auto finish = [&] {
    // Comments that no keyword line follows are dropped here with the reset below.
    if (started) {
      // Both must be empty for the header: an entry with a context but an empty msgid is kept as a
      // text.
      if (entry.context.empty() && entry.id.empty())
        ReadHeader(entry.text, out);
      else
        out.entries.push_back(entry);
    }
    entry = PoEntry{};
    started = translated = false;
    // With nothing open, a quoted line after a blank line or a comment is an error instead of
    // joining the previous entry.
    open = nullptr;
  };
  std::string line;
  while (std::getline(in, line)) {
    number += 1;
    const std::string t = Trimmed(line);
    const auto fail = [&](const std::string& why) {
      error = path + ":" + std::to_string(number) + ": " + why;
      return false;
    };
    if (t.empty()) {
      finish();
      continue;
    }
    if (t[0] == '#') {
      if (started) finish();  // a comment opens the next entry
      // The line of an entry is that of its first comment, if it has one.
      if (entry.line == 0) entry.line = number;
      if (t.rfind("#.", 0) == 0) entry.comments.push_back(Trimmed(t.substr(2)));
      if (t.rfind("#,", 0) == 0 && t.find("fuzzy") != std::string::npos) entry.fuzzy = true;
      continue;
    }
    if (entry.line == 0) entry.line = number;
    std::string value;
    if (t[0] == '"') {
      if (!open || !Unquote(t, value)) return fail("a string outside an entry or badly quoted");
      *open += value;
      continue;
    }
    const std::string keyword = t.substr(0, t.find_first_of(" \t"));
    std::string* field = keyword == "msgctxt"  ? &entry.context
                         : keyword == "msgid"  ? &entry.id
                         : keyword == "msgstr" ? &entry.text
                                               : nullptr;
    if (!field) return fail("'" + keyword + "' is not a keyword this game's catalogues use");
    // After a msgstr another msgctxt or msgid belongs to a new entry; without this it would
    // overwrite the finished one. The line is set again because finish has cleared it.
    if (translated && field != &entry.text) {
      // The next entry, without a blank line between.
      finish();
      entry.line = number;
      field = keyword == "msgctxt" ? &entry.context : &entry.id;
    }
    translated = translated || field == &entry.text;
    if (!Unquote(t, value)) return fail("badly quoted " + keyword);
    started = true;
    *field = value;
    open = field;
  }
  // The last entry needs no blank line after it, so it is stored here.
  finish();
  return true;
}
