// Files by their UTF-8 paths on every system. Inside the game every path is
// UTF-8 (SDL names the player's folder so, and the command line arrives so);
// on Windows each of these goes through the UTF-16 APIs, so that a profile
// folder such as C:\Users\Jürgen works, whatever the system's code page.
#pragma once

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

struct FileStart {
  enum class State { Missing, Read, Failed } state = State::Missing;
  std::string bytes;    // Read: the first `limit` bytes (the whole file when !longer)
  bool longer = false;  // Read: the file goes on past `limit`
  std::string error;    // Failed: the system's reason
};

// Reads at most `limit` bytes of `path`. A file that is not there (nor its
// folder) is Missing; one that cannot be opened or read is Failed.
FileStart ReadFileStart(const std::string& path, size_t limit);

// Creates `path` as an empty file, only where nothing is there yet (of two
// games creating one name, one gets it). False when it exists or cannot be made.
bool CreateNewFile(const std::string& path);

// std::fopen for a UTF-8 path.
std::FILE* OpenFile(const std::string& path, const char* mode);

// The standard library's paths from and to UTF-8.
std::filesystem::path PathFromUtf8(const std::string& path);
std::string Utf8FromPath(const std::filesystem::path& path);

// The program's arguments in UTF-8 (on Windows taken from the UTF-16 command
// line; main's own argv is in the system's code page there).
std::vector<std::string> Utf8Arguments(int argc, char** argv);
