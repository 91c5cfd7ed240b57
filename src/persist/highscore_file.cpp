// The highscore file: records of 24 bytes, record k (1..5) holding place k.
// Record 0 is never used, so the file is 144 bytes. A record is the score
// (32-bit signed, little-endian), the name length (0..16), 16 name bytes and
// 3 bytes of padding.
//
// The file never stops the game: a missing file is a first start and leaves
// the table as it is; a file that is not a whole table of 144 bytes keeps
// the places that could not be read, says once on stderr what was wrong, and
// its bytes are kept in "groar.dat.bad" beside it (a file that cannot be read
// at all, or is larger than any copy the game keeps, is never replaced).
// Saving an entry reads the file again under its lock and puts the entry
// into the table as it is then (merged_save.h), so that two games at once
// both keep theirs.
#include "persist/highscore_file.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "persist/damaged_copy.h"
#include "persist/merged_save.h"

namespace {

constexpr size_t kRecordSize = 24;
constexpr size_t kNameBytes = 16;
constexpr size_t kFileSize = kRecordSize * (kHighscorePlaces + 1);
static_assert(kFileSize == 144);
// A file larger than this is no table the game keeps a copy of: it reads its
// start and never replaces it.
constexpr size_t kMaxKeptSize = 1 << 20;

void Report(const std::string& path, const std::string& what) {
  std::fprintf(stderr, "zandrok: highscore file %s: %s\n", path.c_str(), what.c_str());
}

void DecodeRecord(HighscoreScoreTable& scores, HighscoreNameTable& names, int place,
                  const unsigned char* r) {
  const uint32_t bits = static_cast<uint32_t>(r[0]) | static_cast<uint32_t>(r[1]) << 8 |
                        static_cast<uint32_t>(r[2]) << 16 | static_cast<uint32_t>(r[3]) << 24;
  scores[place] = static_cast<int32_t>(bits);
  size_t length = r[4];
  if (length > kNameBytes) length = kNameBytes;  // never past the name field
  names[place].assign(reinterpret_cast<const char*>(r + 5), length);
}

int Decode(HighscoreScoreTable& scores, HighscoreNameTable& names, const unsigned char* data,
           size_t size) {
  int place = 1;
  for (; place <= kHighscorePlaces && (place + 1) * kRecordSize <= size; ++place)
    DecodeRecord(scores, names, place, data + place * kRecordSize);
  return place - 1;
}

int Decode(HighscoreScoreTable& scores, HighscoreNameTable& names, const std::string& bytes) {
  return Decode(scores, names, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

std::string Encode(const HighscoreScoreTable& scores, const HighscoreNameTable& names) {
  std::string data(kFileSize, '\0');
  for (int place = 1; place <= kHighscorePlaces; ++place) {
    char* r = data.data() + place * kRecordSize;
    const uint32_t bits = static_cast<uint32_t>(scores[place]);
    for (int b = 0; b < 4; ++b) r[b] = static_cast<char>(bits >> (8 * b));
    const std::string& name = names[place];
    const size_t length = name.size() < kNameBytes ? name.size() : kNameBytes;
    r[4] = static_cast<char>(length);
    std::memcpy(r + 5, name.data(), length);
  }
  return data;
}

bool Whole(const FileStart& file) {
  return file.state == FileStart::State::Read && !file.longer && file.bytes.size() == kFileSize;
}

// The table as the file holds it now, ready to be replaced; false and why
// where the file must be left as it is: it cannot be read, it is too large to
// keep a copy of, or it is damaged and its copy cannot be made.
bool TableNow(const std::string& path, const FileStart& now, HighscoreScoreTable& scores,
              HighscoreNameTable& names, std::string& error) {
  if (now.state == FileStart::State::Failed) {
    error = "cannot read it (" + now.error + "), so it is not replaced";
    return false;
  }
  if (now.longer) {
    error = "it is larger than any highscore table, so it is not replaced";
    return false;
  }
  std::string why;
  if (now.state == FileStart::State::Read && !Whole(now) &&
      !KeepDamagedCopy(path, now.bytes, why)) {
    error =
        "it cannot be kept as " + DamagedCopyPath(path) + " (" + why + "), so it is not replaced";
    return false;
  }
  scores = {};
  names = {};
  Decode(scores, names, now.bytes);
  return true;
}

bool Save(Game& g, const std::string& path, const MergeChange& merge) {
  std::string contents, error;
  if (SaveMerged(path, kMaxKeptSize, merge, contents, error)) {
    Decode(g.HighscoreScores, g.HighscoreNames, contents);
    return true;
  }
  Report(path, error + "; the new table lives for this session only");
  return false;
}

}  // namespace

int DecodeHighscores(Game& g, const unsigned char* data, size_t size) {
  return Decode(g.HighscoreScores, g.HighscoreNames, data, size);
}

int InsertHighscore(HighscoreScoreTable& scores, HighscoreNameTable& names, int32_t score,
                    const std::string& name) {
  int p = 0;
  for (int k = kHighscorePlaces; k >= 1; --k)
    if (score > scores[k]) p = k;
  if (p == 0) return 0;
  for (int k = kHighscorePlaces - 1; k >= p; --k) {
    scores[k + 1] = scores[k];
    names[k + 1] = names[k];
  }
  scores[p] = score;
  names[p] = name;
  return p;
}

bool ReadHighscores(Game& g, const std::string& path) {
  if (path.empty()) return true;  // no file: the table lives for this session only
  const FileStart file = ReadFileStart(path, kMaxKeptSize);
  if (file.state == FileStart::State::Missing) return true;  // first start: the table stays
  const int place = Decode(g.HighscoreScores, g.HighscoreNames, file.bytes) + 1;
  if (Whole(file)) return true;
  const std::string kept = place > kHighscorePlaces
                               ? ""
                               : "; places " + std::to_string(place) + " to 5 keep their scores";
  if (file.state == FileStart::State::Failed) {
    Report(path, "cannot read it: " + file.error + kept + "; the game leaves it as it is");
    return false;
  }
  const std::string size = file.longer ? "more than " + std::to_string(kMaxKeptSize) + " bytes"
                           : file.bytes.size() < kFileSize
                               ? "only " + std::to_string(file.bytes.size()) + " of 144 bytes"
                               : std::to_string(file.bytes.size()) + " bytes instead of 144";
  if (file.longer) {
    Report(path, size + ", no highscore table; the game leaves it as it is");
    return false;
  }
  std::string error;
  const std::string copy = DamagedCopyPath(path);
  Report(path, size + kept +
                   (KeepDamagedCopy(path, file.bytes, error)
                        ? "; the damaged table is kept as " + copy
                        : "; it cannot be kept as " + copy + " (" + error +
                              "), so the game leaves it as it is"));
  return false;
}

bool SaveHighscoreEntry(Game& g, const std::string& path) {
  if (path.empty()) return true;  // no file: the table lives for this session only
  const int place = g.HighscorePlace;
  if (place < 1 || place > kHighscorePlaces) return true;
  const int32_t score = g.HighscoreScores[place];
  const std::string name = g.HighscoreNames[place];
  return Save(g, path,
              [path, score, name](const FileStart& now, std::string& contents, std::string& error) {
                HighscoreScoreTable scores;
                HighscoreNameTable names;
                if (!TableNow(path, now, scores, names, error)) return false;
                InsertHighscore(scores, names, score, name);
                contents = Encode(scores, names);
                return true;
              });
}

bool WriteHighscores(Game& g, const std::string& path) {
  if (path.empty()) return true;  // no file: the table lives for this session only
  const std::string table = Encode(g.HighscoreScores, g.HighscoreNames);
  return Save(g, path,
              [path, table](const FileStart& now, std::string& contents, std::string& error) {
                HighscoreScoreTable scores;
                HighscoreNameTable names;
                if (!TableNow(path, now, scores, names, error)) return false;
                contents = table;
                return true;
              });
}
