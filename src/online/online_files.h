// The small files of the online room, read and written as the player's
// other files are: whole, by UTF-8 paths, kept in the browser's storage.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

// Replaces `path` whole with `text` (and keeps it where the browser stores
// the player's files). False and `error` when it could not be written.
bool WriteWhole(const std::string& path, const std::string& text, std::string& error);
// The whole file, when it is there, readable and at most `limit` bytes.
std::optional<std::string> ReadWhole(const std::string& path, size_t limit);
// Removes `path`; false when it is still there. Emptied whole first: where
// the browser keeps the player's files its storage never deletes one, and
// an empty file is one that is not there.
bool ForgetFile(const std::string& path);
// `text` as one line of at most `limit` bytes: line breaks and other control
// characters become spaces.
std::string OneLine(const std::string& text, size_t limit = 200);
