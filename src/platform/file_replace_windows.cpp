// The player's files on Windows: write a temporary file of its own name,
// FlushFileBuffers, then MoveFileExW, which with MOVEFILE_WRITE_THROUGH
// returns only once the move is on the disk; LockFileEx on a lock file
// beside it. Paths are UTF-8 and may use either separator; every call is a
// wide one.
#include <atomic>
#include <cstdio>
#include <string>

#include "platform/file_replace.h"
#include "platform/wide_text.h"

namespace {

// The system's own words for an error code, on one line.
std::string Describe(DWORD code) {
  wchar_t* text = nullptr;
  const DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string message = n && text ? Utf8Text(text, n) : "error " + std::to_string(code);
  if (text) LocalFree(text);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                              message.back() == ' ' || message.back() == '.'))
    message.pop_back();
  return message;
}

// Where `path` leads when it is a link: the file at its end, by the name the
// system gives it. A file that is not there (yet) is its own path.
std::wstring ResolveLinks(const std::string& path) {
  const std::wstring wide = WideText(path);
  const HANDLE file =
      CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return wide;
  std::wstring final(MAX_PATH, L'\0');
  DWORD n = GetFinalPathNameByHandleW(file, final.data(), static_cast<DWORD>(final.size()), 0);
  if (n >= final.size()) {
    final.resize(n + 1);
    n = GetFinalPathNameByHandleW(file, final.data(), static_cast<DWORD>(final.size()), 0);
  }
  CloseHandle(file);
  if (n == 0 || n >= final.size()) return wide;
  final.resize(n);
  // The name comes as \\?\C:\... or \\?\UNC\server\...: back to the usual forms.
  if (final.rfind(L"\\\\?\\UNC\\", 0) == 0) return L"\\" + final.substr(7);
  if (final.rfind(L"\\\\?\\", 0) == 0) return final.substr(4);
  return final;
}

// The temporary file for `target` with `data` in it, flushed to the disk.
// False with the reason in `code`; nothing is left behind then.
bool WriteTemporary(const std::wstring& target, const unsigned char* data, size_t size,
                    std::wstring& temp, DWORD& code) {
  static std::atomic<unsigned> counter{0};
  HANDLE file = INVALID_HANDLE_VALUE;
  for (int attempt = 0; attempt < 100 && file == INVALID_HANDLE_VALUE; ++attempt) {
    wchar_t suffix[48];
    std::swprintf(suffix, 48, L".tmp-%lx-%x-%llx", GetCurrentProcessId(), ++counter,
                  GetTickCount64() & 0xffffffULL);
    temp = target + suffix;
    file = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
    code = file == INVALID_HANDLE_VALUE ? GetLastError() : 0;
    if (code != ERROR_FILE_EXISTS && code != ERROR_ALREADY_EXISTS) break;
  }
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  bool ok = WriteFile(file, data, static_cast<DWORD>(size), &written, nullptr) && written == size &&
            FlushFileBuffers(file);
  code = ok ? 0 : GetLastError();
  if (!CloseHandle(file) && ok) {
    ok = false;
    code = GetLastError();
  }
  if (!ok) DeleteFileW(temp.c_str());
  return ok;
}

// The temporary file for `target`, then moved to `target` with `flags`
// (which say whether it may replace a file there). 0, else the error code;
// nothing is left behind then.
DWORD WriteAndMove(const std::wstring& target, const unsigned char* data, size_t size,
                   DWORD flags) {
  std::wstring temp;
  DWORD code = 0;
  if (!WriteTemporary(target, data, size, temp, code)) return code;
  if (MoveFileExW(temp.c_str(), target.c_str(), flags | MOVEFILE_WRITE_THROUGH)) return 0;
  code = GetLastError();
  DeleteFileW(temp.c_str());
  return code;
}

}  // namespace

bool ReplaceFileWhole(const std::string& path, const unsigned char* data, size_t size,
                      std::string& error) {
  const DWORD code = WriteAndMove(ResolveLinks(path), data, size, MOVEFILE_REPLACE_EXISTING);
  if (code != 0) error = Describe(code);
  return code == 0;
}

NewFile WriteNewFile(const std::string& path, const unsigned char* data, size_t size,
                     std::string& error) {
  const DWORD code = WriteAndMove(WideText(path), data, size, 0);
  if (code == 0) return NewFile::Written;
  error = Describe(code);
  return code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS ? NewFile::Exists
                                                                   : NewFile::Failed;
}

struct FileLock::Handle {
  HANDLE file = INVALID_HANDLE_VALUE;
  OVERLAPPED whole{};
};

FileLock::FileLock(const std::string& path) : handle_(std::make_unique<Handle>()) {
  const std::wstring lock = ResolveLinks(path) + L".lock";
  handle_->file = CreateFileW(lock.c_str(), GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle_->file == INVALID_HANDLE_VALUE) return;
  if (!LockFileEx(handle_->file, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &handle_->whole)) {
    CloseHandle(handle_->file);  // a file system without locks: on without one
    handle_->file = INVALID_HANDLE_VALUE;
  }
}

FileLock::~FileLock() {
  if (handle_->file == INVALID_HANDLE_VALUE) return;
  UnlockFileEx(handle_->file, 0, 1, 0, &handle_->whole);
  CloseHandle(handle_->file);
}

void KeepSavedFile(const std::string&, std::function<void()>) {}
