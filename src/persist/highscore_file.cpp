// The highscore file: records of 24 bytes, record k (1..5) holding place k.
// Record 0 is never used, so the file is 144 bytes. A record is the score
// (32-bit signed, little-endian), the name length (0..16), 16 name bytes and
// 3 bytes of padding.
//
// The file never stops the game: a missing file is a first start and leaves
// the table as it is; a file that cannot be read whole keeps the places that
// were read and says once on stderr what was wrong. Writing goes to a new
// file beside the old one which then replaces it, so a failed write never
// loses the table already on disk.
#include "persist/highscore_file.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/game.h"
#include "platform/file_replace.h"

namespace {

constexpr size_t kRecordSize = 24;
constexpr size_t kNameBytes = 16;
constexpr size_t kFileSize = kRecordSize * (kHighscorePlaces + 1);
static_assert(kFileSize == 144);

void Report(const std::string& path, const std::string& what) {
  std::fprintf(stderr, "zandrok: highscore file %s: %s\n", path.c_str(), what.c_str());
}

// Reads up to `want` bytes; stops early at the end of the file or at an
// error, which it leaves in `error` (0 for none).
size_t ReadUpTo(std::FILE* file, unsigned char* buf, size_t want, int& error) {
  errno = 0;
  const size_t got = std::fread(buf, 1, want, file);
  error = got < want && std::ferror(file) ? (errno != 0 ? errno : EIO) : 0;
  return got;
}

void DecodeRecord(Game& g, int place, const unsigned char* r) {
  const uint32_t bits = static_cast<uint32_t>(r[0]) | static_cast<uint32_t>(r[1]) << 8 |
                        static_cast<uint32_t>(r[2]) << 16 | static_cast<uint32_t>(r[3]) << 24;
  g.HighscoreScores[place] = static_cast<int32_t>(bits);
  size_t length = r[4];
  if (length > kNameBytes) length = kNameBytes;  // never past the name field
  g.HighscoreNames[place].assign(reinterpret_cast<const char*>(r + 5), length);
}

void EncodeRecord(const Game& g, int place, unsigned char* r) {
  const uint32_t bits = static_cast<uint32_t>(g.HighscoreScores[place]);
  for (int b = 0; b < 4; ++b) r[b] = static_cast<unsigned char>(bits >> (8 * b));
  const std::string& name = g.HighscoreNames[place];
  const size_t length = name.size() < kNameBytes ? name.size() : kNameBytes;
  r[4] = static_cast<unsigned char>(length);
  std::memcpy(r + 5, name.data(), length);
}

}  // namespace

int DecodeHighscores(Game& g, const unsigned char* data, size_t size) {
  int place = 1;
  for (; place <= kHighscorePlaces && (place + 1) * kRecordSize <= size; ++place)
    DecodeRecord(g, place, data + place * kRecordSize);
  return place - 1;
}

bool ReadHighscores(Game& g, const std::string& path) {
  if (path.empty()) return true;  // no file: the table lives for this session only
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) {
    if (errno == ENOENT) return true;  // first start: the table stays as it is
    Report(path, std::string("cannot open it: ") + std::strerror(errno));
    return false;
  }
  std::array<unsigned char, kFileSize> data{};
  int read_error = 0;
  const size_t got = ReadUpTo(file, data.data(), data.size(), read_error);
  std::fclose(file);
  const int place = DecodeHighscores(g, data.data(), got) + 1;
  if (place > kHighscorePlaces) return true;
  const std::string kept = "; places " + std::to_string(place) + " to 5 keep their scores";
  if (read_error != 0)
    Report(path, std::string("cannot read it: ") + std::strerror(read_error) + kept);
  else
    Report(path, "only " + std::to_string(got) + " of 144 bytes" + kept);
  return false;
}

bool WriteHighscores(Game& g, const std::string& path) {
  if (path.empty()) return true;  // no file: the table lives for this session only
  std::array<unsigned char, kFileSize> data{};
  for (int place = 1; place <= kHighscorePlaces; ++place)
    EncodeRecord(g, place, data.data() + place * kRecordSize);

  std::string error;
  if (ReplaceFileWhole(path, data.data(), data.size(), error)) return true;
  Report(path, "cannot write it: " + error + "; the old table stays, playing on");
  return false;
}
