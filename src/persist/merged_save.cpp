/*
 * Reads, merges and replaces under one lock, so the merge sees exactly what gets overwritten.
 */
#include "persist/merged_save.h"

#include "platform/file_replace.h"

bool SaveMerged(const std::string& path, size_t limit, const MergeChange& merge,
                std::string& contents, std::string& error) {
  {
    const FileLock lock(path);
    if (!merge(ReadFileStart(path, limit), contents, error)) return false;
    std::string why;
    if (!ReplaceFileWhole(path, reinterpret_cast<const unsigned char*>(contents.data()),
                          contents.size(), why)) {
      error = "cannot write it: " + why;
      return false;
    }
  }
  // The inner block has released the lock by now, as this callback takes it again and merges with
  // the file anew.
  KeepSavedFile(path, [path, limit, merge] {
    std::string again, ignored;
    SaveMerged(path, limit, merge, again, ignored);
  });
  return true;
}
