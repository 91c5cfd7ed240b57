// The highscore file: records of 24 bytes, record k (1..5) holding place k.
// Record 0 is never used, so the file is 144 bytes. A record is the score
// (32-bit signed, little-endian), the name length (0..16), 16 name bytes and
// 3 bytes of padding.
//
// The file never stops the game: a missing file is a first start and leaves
// the table as it is; a file that cannot be read whole keeps the places that
// were read and says once on stderr what was wrong, and its bytes are kept in
// "groar.dat.bad" beside it (a file that cannot be read at all is never
// replaced). Writing goes to a new file beside the old one which then
// replaces it, so a failed write never loses the table already on disk.
#include "persist/highscore_file.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/game.h"
#include "persist/damaged_copy.h"
#include "platform/file_replace.h"

namespace {

constexpr size_t kRecordSize = 24;
constexpr size_t kNameBytes = 16;
constexpr size_t kFileSize = kRecordSize * (kHighscorePlaces + 1);
static_assert(kFileSize == 144);

void Report(const std::string& path, const std::string& what) {
  std::fprintf(stderr, "zandrok: highscore file %s: %s\n", path.c_str(), what.c_str());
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
  const FileStart file = ReadFileStart(path, kFileSize);
  if (file.state == FileStart::State::Missing) return true;  // first start: the table stays
  const auto* data = reinterpret_cast<const unsigned char*>(file.bytes.data());
  const int place = DecodeHighscores(g, data, file.bytes.size()) + 1;
  if (place > kHighscorePlaces) return true;
  const std::string kept = "; places " + std::to_string(place) + " to 5 keep their scores";
  if (file.state == FileStart::State::Failed) {
    Report(path, "cannot read it: " + file.error + kept + "; the game leaves it as it is");
    return false;
  }
  std::string error;
  const std::string copy = DamagedCopyPath(path);
  Report(path, "only " + std::to_string(file.bytes.size()) + " of 144 bytes" + kept +
                   (KeepDamagedCopy(path, file.bytes, error)
                        ? "; the damaged table is kept as " + copy
                        : "; it cannot be kept as " + copy + " (" + error +
                              "), so the game leaves it as it is"));
  return false;
}

bool WriteHighscores(Game& g, const std::string& path) {
  if (path.empty()) return true;  // no file: the table lives for this session only
  std::array<unsigned char, kFileSize> data{};
  for (int place = 1; place <= kHighscorePlaces; ++place)
    EncodeRecord(g, place, data.data() + place * kRecordSize);

  // A table there that could not be read is the player's too: it is kept
  // beside it before it is replaced, or not replaced at all.
  const FileStart now = ReadFileStart(path, kFileSize);
  std::string error;
  if (now.state == FileStart::State::Failed) {
    Report(path, "cannot read it (" + now.error +
                     "), so it is not replaced; the new table lives for this session only");
    return false;
  }
  if (now.state == FileStart::State::Read && now.bytes.size() < kFileSize &&
      !KeepDamagedCopy(path, now.bytes, error)) {
    Report(path, "it cannot be kept as " + DamagedCopyPath(path) + " (" + error +
                     "), so it is not replaced; the new table lives for this session only");
    return false;
  }
  if (ReplaceFileWhole(path, data.data(), data.size(), error)) return true;
  Report(path, "cannot write it: " + error + "; the old table stays, playing on");
  return false;
}
