// Replacing a small file whole, on every system the same promise: the new
// contents go to a file beside the old one, are flushed to the disk, and only
// then take the old file's place in one rename. A crash or a full disk at any
// moment leaves either the complete old file or the complete new one.
#pragma once

#include <cstddef>
#include <string>

// Writes `size` bytes to `path` + ".tmp", flushes them and renames that over
// `path`. On failure the temporary file is removed, the old file is
// untouched, and `error` says in a few words what went wrong.
bool ReplaceFileWhole(const std::string& path, const unsigned char* data, size_t size,
                      std::string& error);
