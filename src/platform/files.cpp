/*
 * Turns UTF-8 paths into what the system's file calls take: converted to UTF-16 on Windows, passed
 * on as they stand elsewhere. ReadFileStart opens through OpenFile and so needs no system branch
 * of its own. Nothing is kept between calls, and a stream from OpenFile is the caller's to close.
 */
#include "platform/files.h"

#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include "platform/wide_text.h"
// after windows.h, whose types it uses
#include <shellapi.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

FileStart ReadFileStart(const std::string& path, size_t limit) {
  FileStart f;
  // fopen sets errno only when it fails, so an older value is cleared first; if it stays 0, EIO
  // stands in below.
  errno = 0;
  std::FILE* file = OpenFile(path, "rb");
  if (!file) {
    if (errno == ENOENT || errno == ENOTDIR) return f;
    f.state = FileStart::State::Failed;
    f.error = std::strerror(errno ? errno : EIO);
    return f;
  }
  // One byte past the limit tells whether the file goes on.
  f.bytes.resize(limit + 1);
  errno = 0;
  const size_t got = std::fread(f.bytes.data(), 1, f.bytes.size(), file);
  // A short read is normal at the end of a file; only ferror tells it from a failure.
  const bool failed = got < f.bytes.size() && std::ferror(file);
  // Taken before fclose, which may change errno.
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
  // With a limit of 4, a 6-byte file gives got = 5: longer is true and the extra byte is cut off.
  // A 4-byte file gives got = 4 and longer stays false.
  f.bytes.resize(got > limit ? limit : got);
  return f;
}

bool CreateNewFile(const std::string& path) {
#ifdef _WIN32
  const HANDLE h = CreateFileW(WideText(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  CloseHandle(h);
  return true;
#else
  // O_EXCL makes the check and the creation one step, so two processes cannot both succeed.
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  close(fd);
  return true;
#endif
}

std::FILE* OpenFile(const std::string& path, const char* mode) {
#ifdef _WIN32
  return _wfopen(WideText(path).c_str(), WideText(mode).c_str());
#else
  return std::fopen(path.c_str(), mode);
#endif
}

std::filesystem::path PathFromUtf8(const std::string& path) {
  // The char8_t string tells the library that the bytes are UTF-8; a plain std::string would be
  // read in the system's narrow encoding.
  return std::filesystem::path(std::u8string(path.begin(), path.end()));
}

std::string Utf8FromPath(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
#ifdef _WIN32
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide) {
    std::vector<std::string> args;
    for (int i = 0; i < count; ++i) args.push_back(Utf8Text(wide[i]));
    // The strings lie in the same block as the array, so they are copied before this single free.
    LocalFree(wide);
    return args;
  }
#endif
  return std::vector<std::string>(argv, argv + argc);
}
