// The player's files on POSIX systems (Linux, and the browser's and Node's
// file systems): write a temporary file of its own name, fsync, rename, then
// fsync the folder so that the rename itself survives a power cut; flock on
// a lock file beside it. In a web page the player's folder lives in the
// browser's storage, where each saved file goes on its own.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/file_replace.h"
#ifdef __EMSCRIPTEN__
#include "platform/web_page.h"
#endif

namespace {

constexpr int kMaxLinks = 40;  // as the kernel's own limit on a path's links

bool WriteAll(int fd, const unsigned char* buf, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = write(fd, buf + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash + 1);
}

// A failure here is not worth a word: the data itself is safe already.
void SyncFolderOf(const std::string& path) {
  const int fd = open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

// Where `path` leads: the file at the end of its links (which need not exist
// yet). A link that cannot be read, or too many of them, ends the walk there.
std::string ResolveLinks(std::string path) {
  for (int hop = 0; hop < kMaxLinks; ++hop) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::string target(static_cast<size_t>(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
    const ssize_t n = readlink(path.c_str(), target.data(), target.size());
    if (n <= 0 || static_cast<size_t>(n) >= target.size()) return path;
    target.resize(static_cast<size_t>(n));
    path = target[0] == '/' ? target : FolderOf(path) + target;
  }
  return path;
}

// A temporary file beside `target` whose name no other writer uses; -1 with
// errno set when none can be made.
int CreateTemporary(const std::string& target, std::string& temp) {
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    char suffix[48];
    std::snprintf(suffix, sizeof suffix, ".tmp-%x-%x-%llx", static_cast<unsigned>(getpid()),
                  ++counter, static_cast<unsigned long long>(now) & 0xffffffULL);
    temp = target + suffix;
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// The temporary file for `target` with `data` in it, flushed to the disk,
// with the permissions (and, where allowed, the owner) of the file it is to
// replace. False with errno set; nothing is left behind then.
bool WriteTemporary(const std::string& target, const unsigned char* data, size_t size,
                    std::string& temp) {
  const int fd = CreateTemporary(target, temp);
  if (fd < 0) return false;
  struct stat old;
  if (stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
    fchmod(fd, old.st_mode & 07777);
    if (old.st_uid != geteuid()) (void)!fchown(fd, old.st_uid, old.st_gid);
  }
  bool ok = WriteAll(fd, data, size) && fsync(fd) == 0;
  int code = errno;
  if (close(fd) != 0 && ok) {
    ok = false;
    code = errno;
  }
  if (!ok) {
    unlink(temp.c_str());
    errno = code;
  }
  return ok;
}

// Renames temp to target unless target exists: 0, else errno (EEXIST when it
// exists).
int RenameNoReplace(const std::string& temp, const std::string& target) {
#ifdef RENAME_NOREPLACE
  if (renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // A file system that cannot rename this way: a second name, then the first goes.
  if (link(temp.c_str(), target.c_str()) == 0) {
    unlink(temp.c_str());
    return 0;
  }
  if (errno != EPERM && errno != ENOTSUP) return errno;
#endif
  // No way to do it in one step (nor a second writer in the page's file system).
  if (access(target.c_str(), F_OK) == 0) return EEXIST;
  return rename(temp.c_str(), target.c_str()) == 0 ? 0 : errno;
}

}  // namespace

bool ReplaceFileWhole(const std::string& path, const unsigned char* data, size_t size,
                      std::string& error) {
  const std::string target = ResolveLinks(path);
  std::string temp;
  if (!WriteTemporary(target, data, size, temp)) {
    error = std::strerror(errno);
    return false;
  }
  if (rename(temp.c_str(), target.c_str()) != 0) {
    error = std::strerror(errno);
    unlink(temp.c_str());
    return false;
  }
  SyncFolderOf(target);
  return true;
}

NewFile WriteNewFile(const std::string& path, const unsigned char* data, size_t size,
                     std::string& error) {
  std::string temp;
  if (!WriteTemporary(path, data, size, temp)) {
    error = std::strerror(errno);
    return NewFile::Failed;
  }
  const int code = RenameNoReplace(temp, path);
  if (code != 0) {
    unlink(temp.c_str());
    error = std::strerror(code);
    return code == EEXIST ? NewFile::Exists : NewFile::Failed;
  }
  SyncFolderOf(path);
  return NewFile::Written;
}

struct FileLock::Handle {
  int fd = -1;
};

FileLock::FileLock(const std::string& path) : handle_(std::make_unique<Handle>()) {
#ifdef __EMSCRIPTEN__
  // One program at a time uses the page's (or Node's) file system; between
  // the page's tabs the browser's storage itself takes turns.
  (void)path;
#else
  const std::string lock = ResolveLinks(path) + ".lock";
  handle_->fd = open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (handle_->fd < 0) return;
  while (flock(handle_->fd, LOCK_EX) != 0) {
    if (errno == EINTR) continue;
    close(handle_->fd);  // a file system without locks: on without one
    handle_->fd = -1;
    return;
  }
#endif
}

FileLock::~FileLock() {
  if (handle_->fd >= 0) close(handle_->fd);  // which lets go of the lock
}

void KeepSavedFile(const std::string& path, std::function<void()> again) {
#ifdef __EMSCRIPTEN__
  PersistPlayerFile(path, std::move(again));
#else
  (void)path;
  (void)again;
#endif
}
