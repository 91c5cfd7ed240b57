/*
 * Keeps a damaged file's bytes beside it, skipping the write when the copy already matches, and
 * hands KeepSavedFile the same write to repeat.
 */
#include "persist/damaged_copy.h"

#include "platform/file_replace.h"

std::string DamagedCopyPath(const std::string& path) {
  return path + ".bad";
}

bool KeepDamagedCopy(const std::string& path, const std::string& bytes, std::string& error) {
  const std::string copy = DamagedCopyPath(path);
  const FileStart there = ReadFileStart(copy, bytes.size());
  // A longer copy that merely starts with these bytes does not count as the same.
  if (there.state == FileStart::State::Read && !there.longer && there.bytes == bytes) return true;
  auto write = [copy, bytes](std::string& why) {
    return ReplaceFileWhole(copy, reinterpret_cast<const unsigned char*>(bytes.data()),
                            bytes.size(), why);
  };
  if (!write(error)) return false;
  // The latest damaged file is this one, also where another tab kept one meanwhile.
  KeepSavedFile(copy, [write] {
    std::string ignored;
    write(ignored);
  });
  return true;
}
