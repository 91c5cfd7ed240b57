// ReplaceFileWhole on POSIX: write, fsync, rename, then fsync the folder so
// that the rename itself survives a power cut. In a web page the player's
// folder lives in the browser's storage, written back after every file.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/file_replace.h"
#ifdef __EMSCRIPTEN__
#include "platform/web_page.h"
#endif

namespace {

bool WriteAll(int fd, const unsigned char* buf, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = write(fd, buf + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// A failure here is not worth a word: the data itself is safe already.
void SyncFolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

}  // namespace

bool ReplaceFileWhole(const std::string& path, const unsigned char* data, size_t size,
                      std::string& error) {
  const std::string temp = path + ".tmp";
  const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  bool ok = WriteAll(fd, data, size) && fsync(fd) == 0;
  int code = errno;
  if (close(fd) != 0 && ok) {
    ok = false;
    code = errno;
  }
  if (ok && rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    code = errno;
  }
  if (!ok) {
    unlink(temp.c_str());
    error = std::strerror(code);
    return false;
  }
  SyncFolderOf(path);
#ifdef __EMSCRIPTEN__
  PersistPlayerFiles(path);
#endif
  return true;
}
