// The highscore file "groar.dat": its byte layout, and that no state of the
// file can stop the game or lose the table already on disk.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fixture.h"
#include "flow_helpers.h"
#include "persist/highscore_file.h"
#include "run_helpers.h"
#include "screens/transitions.h"

namespace {

namespace fs = std::filesystem;

std::vector<unsigned char> ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& p, const std::vector<unsigned char>& bytes) {
  std::ofstream out(p, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

void SetTable(Game& g, const std::array<int, 5>& scores, const std::array<std::string, 5>& names) {
  for (int i = 1; i <= 5; ++i) {
    g.HighscoreScores[i] = scores[i - 1];
    g.HighscoreNames[i] = names[i - 1];
  }
}

TEST(HighscoreFile, LayoutOfTheRecords) {
  const auto dir = TempDir("hs-layout");
  const fs::path file = dir / "groar.dat";
  TestGame t;
  SetTable(t.g, {-1, 258, 0, 7, 1}, {"ABCDEFGHIJKLMNOP", "", "Q", "NAME-LONGER-THAN-16", "Z"});
  ASSERT_TRUE(WriteHighscores(t.g, file.string()));
  const std::vector<unsigned char> b = ReadBytes(file);
  ASSERT_EQ(b.size(), 144u);
  // Record 0 is a gap of zeros.
  for (int i = 0; i < 24; ++i) EXPECT_EQ(b[i], 0) << i;
  // Place 1 at byte 24: -1 as FF FF FF FF, a 16-character name.
  EXPECT_EQ(std::vector<unsigned char>(b.begin() + 24, b.begin() + 28),
            (std::vector<unsigned char>{0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(b[28], 16);
  EXPECT_EQ(std::string(b.begin() + 29, b.begin() + 45), "ABCDEFGHIJKLMNOP");
  // Place 2: 258 little-endian, the empty name with length 0.
  EXPECT_EQ(b[48], 2);
  EXPECT_EQ(b[49], 1);
  EXPECT_EQ(b[50], 0);
  EXPECT_EQ(b[52], 0);
  // Place 4: a longer name is cut to 16.
  EXPECT_EQ(b[24 * 4 + 4], 16);

  TestGame back;
  ASSERT_TRUE(ReadHighscores(back.g, file.string()));
  const std::array<int, 5> scores = {-1, 258, 0, 7, 1};
  const std::array<std::string, 5> names = {"ABCDEFGHIJKLMNOP", "", "Q", "NAME-LONGER-THAN", "Z"};
  for (int i = 1; i <= 5; ++i) {
    EXPECT_EQ(back.g.HighscoreScores[i], scores[i - 1]);
    EXPECT_EQ(back.g.HighscoreNames[i], names[i - 1]);
  }
  EXPECT_EQ(TemporariesIn(dir), std::vector<std::string>{});
}

TEST(HighscoreFile, RecordZeroAndPaddingAreIgnored) {
  const auto dir = TempDir("hs-record0");
  const fs::path file = dir / "groar.dat";
  TestGame t;
  SetTable(t.g, {50, 40, 30, 20, 10}, {"A", "B", "C", "D", "E"});
  ASSERT_TRUE(WriteHighscores(t.g, file.string()));
  std::vector<unsigned char> b = ReadBytes(file);
  for (int i = 0; i < 24; ++i) b[i] = static_cast<unsigned char>(0xA5 ^ i);
  b[24 + 21] = b[24 + 22] = 0x77;  // padding of place 1
  b[24 + 10] = 'X';                // a name byte beyond the length
  WriteBytes(file, b);
  TestGame back;
  ASSERT_TRUE(ReadHighscores(back.g, file.string()));
  EXPECT_EQ(back.g.HighscoreScores[1], 50);
  EXPECT_EQ(back.g.HighscoreNames[1], "A");
  EXPECT_EQ(back.g.HighscoreNames[5], "E");
}

TEST(HighscoreFile, NameLengthAbove16ReadsAtMost16Bytes) {
  const auto dir = TempDir("hs-long");
  const fs::path file = dir / "groar.dat";
  std::vector<unsigned char> b(144, 'N');
  for (int k = 1; k <= 5; ++k) {
    b[24 * k] = static_cast<unsigned char>(k);
    b[24 * k + 1] = b[24 * k + 2] = b[24 * k + 3] = 0;
    b[24 * k + 4] = 255;
  }
  WriteBytes(file, b);
  TestGame t;
  ASSERT_TRUE(ReadHighscores(t.g, file.string()));
  for (int k = 1; k <= 5; ++k) {
    EXPECT_EQ(t.g.HighscoreScores[k], k);
    EXPECT_EQ(t.g.HighscoreNames[k], std::string(16, 'N'));
  }
}

TEST(HighscoreFile, MissingFileLeavesTheTableQuietly) {
  const auto dir = TempDir("hs-missing");
  TestGame t;
  SetTable(t.g, {5, 4, 3, 2, 1}, {"A", "B", "C", "D", "E"});
  testing::internal::CaptureStderr();
  EXPECT_TRUE(ReadHighscores(t.g, (dir / "groar.dat").string()));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(t.g.HighscoreScores[1], 5);
  EXPECT_EQ(t.g.HighscoreNames[5], "E");
}

TEST(HighscoreFile, ShortOrUnreadableFileKeepsWhatWasReadAndSaysSoOnce) {
  const auto dir = TempDir("hs-short");
  const fs::path full = dir / "full.dat";
  TestGame writer;
  SetTable(writer.g, {900, 800, 700, 600, 500}, {"P", "Q", "R", "S", "T"});
  ASSERT_TRUE(WriteHighscores(writer.g, full.string()));
  std::vector<unsigned char> b = ReadBytes(full);
  b.resize(24 * 3 + 10);  // places 1 and 2 whole, place 3 cut
  const fs::path cut = dir / "cut.dat";
  WriteBytes(cut, b);
  const fs::path folder = dir / "folder.dat";
  fs::create_directories(folder);

  struct Case {
    fs::path file;
    int places_read;
  };
  for (const Case& c : {Case{cut, 2}, Case{folder, 0}, Case{dir / "empty.dat", 0}}) {
    SCOPED_TRACE(c.file.string());
    if (c.file.filename() == "empty.dat") WriteBytes(c.file, {});
    TestGame t;
    SetTable(t.g, {1, 1, 1, 1, 1}, {"o", "o", "o", "o", "o"});
    testing::internal::CaptureStderr();
    EXPECT_FALSE(ReadHighscores(t.g, c.file.string()));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find(c.file.filename().string()), std::string::npos) << err;
    for (int i = 1; i <= 5; ++i) {
      const bool read = i <= c.places_read;
      EXPECT_EQ(t.g.HighscoreScores[i], read ? 1000 - 100 * i : 1) << i;
    }
  }
}

TEST(HighscoreFile, FailedWriteKeepsTheOldFileAndSaysSo) {
  const auto dir = TempDir("hs-keep");
  const fs::path file = dir / "groar.dat";
  TestGame t;
  SetTable(t.g, {9, 8, 7, 6, 5}, {"OLD", "", "", "", ""});
  ASSERT_TRUE(WriteHighscores(t.g, file.string()));
  const std::vector<unsigned char> before = ReadBytes(file);
#ifndef _WIN32
  // The disk is full: the new table cannot be written beside the old one.
  SetTable(t.g, {99, 8, 7, 6, 5}, {"NEW", "", "", "", ""});
  const ChildRun run =
      InChildWithFullDisk([&] { return WriteHighscores(t.g, file.string()) ? "saved" : ""; });
  EXPECT_EQ(run.result, "");
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  EXPECT_NE(run.err.find("cannot write it"), std::string::npos) << run.err;
  EXPECT_EQ(ReadBytes(file), before);
  EXPECT_EQ(TemporariesIn(dir), std::vector<std::string>{});
#endif

  // No folder to write into at all: said, and the game plays on.
  testing::internal::CaptureStderr();
  EXPECT_FALSE(WriteHighscores(t.g, (dir / "no-such-folder" / "groar.dat").string()));
  EXPECT_NE(testing::internal::GetCapturedStderr(), "");
}

TEST(HighscoreFile, StartUpWithABrokenFileStillReachesTheMenu) {
  const auto dir = TempDir("hs-startup");
  TestGame t;
  t.g.HighscoreFile = (dir / "groar.dat").string();
  WriteBytes(dir / "groar.dat", {1, 2, 3});
  testing::internal::CaptureStderr();
  t.StartUp();
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(t.g.GameMode, kModeMainMenu);
}

// A table that cannot be read whole is the player's too: its bytes are kept
// as groar.dat.bad (the latest damaged one) before the next entry replaces
// it, and where no copy can be made the file is not replaced. A .bad from an
// earlier damage stays until a newer one takes its place.
TEST(HighscoreFile, DamagedTableIsKeptBesideItBeforeTheNextEntry) {
  const auto scratch = TempDir("hs-bad-ref");
  TestGame writer;
  SetTable(writer.g, {900, 800, 700, 600, 500}, {"P", "Q", "R", "S", "T"});
  ASSERT_TRUE(WriteHighscores(writer.g, (scratch / "whole.dat").string()));
  const std::vector<unsigned char> whole = ReadBytes(scratch / "whole.dat");
  const std::vector<unsigned char> cut(whole.begin(), whole.begin() + 58);  // place 1 whole
  const std::vector<unsigned char> old = {'o', 'l', 'd'};
  using Bytes = std::vector<unsigned char>;

  struct Case {
    const char* name;
    const Bytes* bad_before;  // groar.dat.bad before the start
    const Bytes* at_start;
    const Bytes* before_entry;  // written while playing (nullptr: unchanged)
    enum { kCopyPossible, kCopyBlocked, kFolderReadOnly } copy;
    const char* line_part;  // a part of the start-up's one line; "" for none
    bool replaced;          // the entry replaced the file
    const Bytes* bad_after;
  };
  const Case cases[] = {
      {"whole", nullptr, &whole, nullptr, Case::kCopyPossible, "", true, nullptr},
      {"short", nullptr, &cut, nullptr, Case::kCopyPossible, "kept as", true, &cut},
      {"short after start-up", nullptr, &whole, &cut, Case::kCopyPossible, "", true, &cut},
      {"newer damage replaces the copy", &old, &cut, nullptr, Case::kCopyPossible, "kept as", true,
       &cut},
      {"fixed by the player: the old copy stays", &old, &whole, nullptr, Case::kCopyPossible, "",
       true, &old},
      {"no copy possible", nullptr, &cut, nullptr, Case::kCopyBlocked, "cannot be kept", false,
       nullptr},
      {"read-only folder", nullptr, &cut, nullptr, Case::kFolderReadOnly, "cannot be kept", false,
       nullptr},
  };
  std::unique_ptr<Assets> sheets;  // loaded by the first game, handed on to the next
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.copy == Case::kFolderReadOnly && !FolderPermissionsHold()) {
      std::printf("skipped '%s': a folder without write permission can be written here\n", c.name);
      continue;
    }
    const fs::path dir = TempDir("hs-bad");
    const fs::path file = dir / "groar.dat";
    const fs::path bad = dir / "groar.dat.bad";
    if (c.bad_before) WriteBytes(bad, *c.bad_before);
    WriteBytes(file, *c.at_start);
    // As root no permission stops a write, so the copy's name is a folder.
    if (c.copy == Case::kCopyBlocked) fs::create_directories(dir / "groar.dat.bad/x");
    if (c.copy == Case::kFolderReadOnly)
      fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);

    TestGame t;
    t.g.HighscoreFile = file.string();
    t.g.PreloadedAssets = std::move(sheets);
    testing::internal::CaptureStderr();
    t.StartUp();
    const std::string line = testing::internal::GetCapturedStderr();
    if (*c.line_part == '\0') {
      EXPECT_EQ(line, "");
    } else {
      EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << line;
      EXPECT_NE(line.find(c.line_part), std::string::npos) << line;
      EXPECT_NE(line.find(bad.string()), std::string::npos) << line;
    }
    if (c.before_entry) WriteBytes(file, *c.before_entry);
    t.g.Score = 99999;
    testing::internal::CaptureStderr();
    ShowHighscoreEntry(t.g);
    t.Tick();  // the score takes place 1
    Type(t.g, "neu\r");
    const std::string later = testing::internal::GetCapturedStderr();
    fs::permissions(dir, fs::perms::owner_all);
    EXPECT_EQ(t.g.GameMode, kModeMainMenu);
    if (c.replaced) {
      TestGame back;
      ASSERT_TRUE(ReadHighscores(back.g, file.string()));
      EXPECT_EQ(back.g.HighscoreNames[1], "NEU");
      // The place read from the damaged table moved down with it.
      EXPECT_EQ(back.g.HighscoreNames[2], "P");
      EXPECT_EQ(back.g.HighscoreScores[2], 900);
    } else {
      EXPECT_EQ(ReadBytes(file), c.before_entry ? *c.before_entry : *c.at_start);
      EXPECT_NE(later.find("not replaced"), std::string::npos) << later;
    }
    if (c.bad_after)
      EXPECT_EQ(ReadBytes(bad), *c.bad_after);
    else
      EXPECT_FALSE(fs::is_regular_file(bad));
    sheets = std::make_unique<Assets>(std::move(t.g.assets));
  }
}

}  // namespace
