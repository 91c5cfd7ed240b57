// Writing the player's small files, on every system the same promises:
//   - A file is replaced whole: the new contents go to a temporary file of
//     a name no other writer uses, beside the file, are flushed to the disk,
//     and only then take the file's place in one rename. A crash or a full
//     disk at any moment leaves the complete old file or the complete new one,
//     and a reader never sees a part of one.
//   - A link is followed: the file it leads to is replaced, the link stays.
//     The new file keeps the old one's permissions.
//   - Two games saving the same file take turns (FileLock), so that each one
//     can read what the other saved before it writes its own.
// Paths are UTF-8 (on Windows every call goes through the UTF-16 APIs).
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

// Replaces `path` whole with `size` bytes. On failure the temporary file is
// removed, the old file is untouched, and `error` says in a few words what
// went wrong.
bool ReplaceFileWhole(const std::string& path, const unsigned char* data, size_t size,
                      std::string& error);

// Writes a file that must not replace another (a screenshot): the same
// temporary file and flush, then a rename that fails where `path` exists.
enum class NewFile { Written, Exists, Failed };
NewFile WriteNewFile(const std::string& path, const unsigned char* data, size_t size,
                     std::string& error);

// Held while a game reads, merges and replaces one of the player's files:
// an exclusive lock on `path`.lock beside the file (where a link leads), made
// when first needed and never removed. A second game that wants the same
// lock waits until the first lets go, which it does within its save. Where
// no lock can be had (a folder that cannot be written), the save goes on
// without it and fails or not on its own.
class FileLock {
 public:
  explicit FileLock(const std::string& path);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  struct Handle;
  std::unique_ptr<Handle> handle_;
};

// After one of the player's files was saved (under its FileLock): where the
// files live in a browser's storage, the file goes there now. `again` makes
// the same save once more over what the file holds then; the web page calls
// it when another tab saved the file since this one read it. Elsewhere the
// file is on the disk already and nothing happens.
void KeepSavedFile(const std::string& path, std::function<void()> again);
