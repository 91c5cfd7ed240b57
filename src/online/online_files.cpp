/*
 * Writes replace the file whole and register it with KeepSavedFile; reads are bounded and treat an
 * empty file as absent, which lets ForgetFile empty a file before removing it.
 */
#include "online/online_files.h"

#include <filesystem>
#include <system_error>

#include "platform/file_replace.h"
#include "platform/files.h"

bool WriteWhole(const std::string& path, const std::string& text, std::string& error) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  if (!ReplaceFileWhole(path, bytes, text.size(), error)) return false;
  // The callback captures copies of both strings, so it does not depend on the caller's.
  KeepSavedFile(path, [path, text] {
    std::string again_error;
    ReplaceFileWhole(path, reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                     again_error);
  });
  return true;
}

std::optional<std::string> ReadWhole(const std::string& path, size_t limit) {
  FileStart start = ReadFileStart(path, limit);
  // Missing, unreadable, too long and empty all give the same nullopt.
  if (start.state != FileStart::State::Read || start.longer || start.bytes.empty())
    return std::nullopt;
  return std::move(start.bytes);
}

bool ForgetFile(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::exists(PathFromUtf8(path), ec)) return true;
  std::string error;
  WriteWhole(path, "", error);
  std::filesystem::remove(PathFromUtf8(path), ec);
  return !std::filesystem::exists(PathFromUtf8(path), ec);
}

std::string OneLine(const std::string& text, size_t limit) {
  std::string line = text.substr(0, limit);
  for (char& c : line)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
  // Not ending in the middle of a UTF-8 character.
  if (text.size() > limit)
    while (!line.empty() && (static_cast<unsigned char>(line.back()) & 0xC0) == 0x80)
      line.pop_back();
  // The loop above dropped trailing continuation bytes; a lead byte left bare goes too: "aé" cut
  // at 2 bytes is 61 C3 and becomes "a".
  if (text.size() > limit && !line.empty() && static_cast<unsigned char>(line.back()) >= 0xC0)
    line.pop_back();
  return line;
}
