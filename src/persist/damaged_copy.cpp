#include "persist/damaged_copy.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/file_replace.h"

FileStart ReadFileStart(const std::string& path, size_t limit) {
  FileStart f;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) {
    if (errno == ENOENT || errno == ENOTDIR) return f;
    f.state = FileStart::State::Failed;
    f.error = std::strerror(errno);
    return f;
  }
  // One byte past the limit tells whether the file goes on.
  f.bytes.resize(limit + 1);
  errno = 0;
  const size_t got = std::fread(f.bytes.data(), 1, f.bytes.size(), file);
  const bool failed = got < f.bytes.size() && std::ferror(file);
  const int code = errno != 0 ? errno : EIO;
  std::fclose(file);
  if (failed) {
    f.state = FileStart::State::Failed;
    f.error = std::strerror(code);
    f.bytes.clear();
    return f;
  }
  f.state = FileStart::State::Read;
  f.longer = got > limit;
  f.bytes.resize(got > limit ? limit : got);
  return f;
}

std::string DamagedCopyPath(const std::string& path) {
  return path + ".bad";
}

bool KeepDamagedCopy(const std::string& path, const std::string& bytes, std::string& error) {
  const std::string copy = DamagedCopyPath(path);
  const FileStart there = ReadFileStart(copy, bytes.size());
  if (there.state == FileStart::State::Read && !there.longer && there.bytes == bytes) return true;
  return ReplaceFileWhole(copy, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                          error);
}
