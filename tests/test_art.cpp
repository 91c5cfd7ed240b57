// The generated artwork: every cell the game can ask for lies inside its
// sheet and shows something, every mapped font glyph has ink, no pixel sits so
// close to a sheet's transparent colour that 16 bits would turn it see-through,
// the generator writes the same bytes every time, and its sound files are the
// compiled-in effects.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "audio/sound_bank.h"
#include "core/surface.h"
#include "render/atlas.h"
#include "render/font.h"

namespace {

namespace fs = std::filesystem;

// The build's generated data. The paths in these tests are relative to it, and the generator test
// expects a second run to lay its folder out the same way.
const fs::path kData = ZANDROK_TEST_DATA_DIR;

// The key is the colour that counts as see-through on that sheet; VisiblePixels needs it as a
// 16-bit pixel, through KeyPixel.
struct SheetInfo {
  const char* file;
  KeyColour key;
};

// The sheets by (Category, Family).
SheetInfo SheetOf(int category, int family) {
  // The pair is folded into one number, so category 10, family 1 becomes 1001. Category 11, family
  // 1 (1101) has no case of its own and takes the default, as would a pair missing here by
  // mistake.
  switch (category * 100 + family) {
    case 201:
      return {"grafik/h1.bmp", KeyColour::Black};
    case 202:
      return {"grafik/h2.bmp", KeyColour::Black};
    case 301:
      return {"grafik/schiff.bmp", KeyColour::Magenta};
    case 401:
      return {"grafik/schuesse.bmp", KeyColour::Magenta};
    case 501:
      return {"grafik/asteroidenset1.bmp", KeyColour::Magenta};
    case 502:
      return {"grafik/rses.bmp", KeyColour::Magenta};
    case 601:
      return {"grafik/effekte.bmp", KeyColour::Black};
    case 701:
      return {"grafik/goodies.bmp", KeyColour::Magenta};
    case 1001:
      return {"grafik/leiste.bmp", KeyColour::Black};
    default:
      return {"grafik/fschuesse.bmp", KeyColour::Magenta};
  }
}

// Sheets loaded once for the whole suite.
const Surface& Load(const std::string& file) {
  // References handed out stay valid while further sheets load, so a test can hold two fonts at
  // once.
  static std::map<std::string, SurfacePtr> cache;
  auto it = cache.find(file);
  if (it == cache.end()) {
    std::string error;
    SurfacePtr s = LoadSurfaceBmp((kData / file).string(), error);
    if (!s) ADD_FAILURE() << file << ": " << error;
    it = cache.emplace(file, std::move(s)).first;
  }
  // There is no surface to return a reference to, so the run stops here, after the failure above
  // has named the file and the error.
  if (!it->second) std::abort();
  return *it->second;
}

// Counts the pixels that differ from the key. Right and bottom are exclusive, and the rectangle is
// not checked against the sheet, so callers first make sure that it fits.
int VisiblePixels(const Surface& s, const SrcRect& r, uint16_t key) {
  int n = 0;
  for (int y = r.top; y < r.bottom; ++y) {
    for (int x = r.left; x < r.right; ++x) n += ReadPixel(s, x, y) != key;
  }
  return n;
}

// Every (Category, Family, Kind) the game creates, with the Pose and Frame
// ranges it runs through.
struct Produced {
  // Both ends of the pose and frame ranges are included.
  int category, family, kind;
  int pose_first, pose_last;
  int frame_first, frame_last;
};
// A new kind, or a longer animation, is tested only once its row here covers it. The asteroids
// (category 5, family 1) are missing because the test adds their 18 kinds in a loop.
const Produced kProduced[] = {
    {2, 1, 1, 0, 0, 1, 1},   {2, 2, 1, 0, 0, 1, 1},   {3, 1, 1, 1, 4, 1, 64},
    {3, 1, 2, 1, 1, 1, 63},  {4, 1, 1, 0, 0, 1, 64},  {4, 1, 2, 0, 0, 1, 64},
    {4, 1, 3, 0, 0, 1, 64},  {4, 1, 4, 0, 0, 1, 64},  {4, 1, 5, 0, 0, 1, 64},
    {4, 1, 6, 1, 16, 1, 1},  {4, 1, 7, 0, 0, 1, 15},  {11, 1, 1, 0, 0, 1, 64},
    {11, 1, 2, 0, 0, 1, 64}, {11, 1, 3, 0, 0, 1, 64}, {11, 1, 4, 0, 0, 1, 64},
    {11, 1, 5, 0, 0, 1, 64}, {5, 2, 1, 0, 0, 1, 32},  {5, 2, 2, 0, 0, 1, 32},
    {5, 2, 3, 0, 0, 1, 16},  {5, 2, 4, 0, 0, 1, 32},  {5, 2, 5, 0, 0, 1, 32},
    {5, 2, 6, 0, 0, 1, 16},  {5, 2, 7, 0, 0, 1, 8},   {5, 2, 8, 0, 0, 1, 16},
    {5, 2, 9, 0, 0, 1, 16},  {6, 1, 1, 0, 0, 1, 20},  {6, 1, 2, 0, 0, 1, 20},
    {6, 1, 3, 0, 0, 1, 20},  {6, 1, 4, 0, 0, 1, 20},  {7, 1, 1, 0, 0, 1, 8},
    {7, 1, 2, 0, 0, 1, 8},   {10, 1, 1, 0, 0, 1, 1},
};

TEST(Art, EveryCellTheGameProducesLiesInItsSheetAndShowsSomething) {
  std::vector<Produced> cases(std::begin(kProduced), std::end(kProduced));
  for (int kind = 1; kind <= 18; ++kind) cases.push_back({5, 1, kind, 0, 0, 1, 40});
  for (const Produced& p : cases) {
    const SheetInfo info = SheetOf(p.category, p.family);
    const Surface& sheet = Load(info.file);
    const uint16_t key = KeyPixel(info.key);
    for (int pose = p.pose_first; pose <= p.pose_last; ++pose) {
      for (int f = p.frame_first; f <= p.frame_last; ++f) {
        const SrcRect r = AtlasRect(p.category, p.family, f, p.kind, pose);
        const std::string where = std::string(info.file) + " kind " + std::to_string(p.kind) +
                                  " pose " + std::to_string(pose) + " frame " + std::to_string(f);
        // A cell of no width would make the least count below 0, and the pixel check would then
        // pass without looking at anything.
        ASSERT_GT(r.Width(), 0) << where;
        // Fatal, because VisiblePixels would otherwise read outside the sheet.
        ASSERT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= SurfaceWidth(sheet) &&
                    r.bottom <= SurfaceHeight(sheet))
            << where;
        // A sprite that fills only a sliver of its cell looks broken in play;
        // only an explosion's last frames, dying embers, may thin out further.
        const bool dying_embers = p.category == 6 && p.kind == 1 && f >= 18;
        // One twentieth of the cell, rounded down: a cell of 40 by 40 needs 80 visible pixels. The
        // embers need 10, whatever the size of their cell.
        const int least = dying_embers ? 10 : r.Width() * r.Height() / 20;
        EXPECT_GE(VisiblePixels(sheet, r, key), least) << where;
      }
    }
  }
}

TEST(Art, EveryMappedGlyphHasInkAndSpaceIsEmpty) {
  const Surface& f1 = Load("grafik/schriftz/font1.bmp");
  const Surface& f2 = Load("grafik/schriftz/font2.bmp");
  const uint16_t magenta = KeyPixel(KeyColour::Magenta), white = KeyPixel(KeyColour::White);
  ASSERT_GE(SurfaceWidth(f1), 70);
  ASSERT_GE(SurfaceHeight(f1), 63);
  ASSERT_GE(SurfaceWidth(f2), 150);
  ASSERT_GE(SurfaceHeight(f2), 180);
  auto cell = [](int g, int c) {
    return SrcRect{(g - 1) % 10 * c, (g - 1) / 10 * c, (g - 1) % 10 * c + c, (g - 1) / 10 * c + c};
  };
  for (int ch = 1; ch < 256; ++ch) {
    const int g1 = Font1Glyph(static_cast<uint8_t>(ch)), g2 = Font2Glyph(static_cast<uint8_t>(ch));
    const bool blank = ch == ' ' || ch == 0xA0;  // the no-break space is a space too
    if (g1 > 0) {
      const int ink = VisiblePixels(f1, cell(g1, 7), magenta);
      if (blank)
        EXPECT_EQ(ink, 0) << "font 1 space";
      else
        EXPECT_GT(ink, 0) << "font 1 character " << ch;
    }
    if (g2 > 0) {
      // Font 2 is a stencil: white shows the fill, magenta is see-through.
      const SrcRect r = cell(g2, 15);
      int fill = 0, shown = 0;
      for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x < r.right; ++x) {
          const uint16_t p = ReadPixel(f2, x, y);
          fill += p == white;
          shown += p != magenta;
        }
      }
      if (blank) {
        EXPECT_EQ(shown, 0) << "font 2 space";
      } else {
        EXPECT_GT(fill, 0) << "font 2 character " << ch;
        EXPECT_GT(shown, fill) << "font 2 character " << ch << " has no outline";
      }
    }
  }
}

TEST(Art, GaugeSheetAndFills) {
  const Surface& g = Load("grafik/schriftz/balken2.bmp");
  const uint16_t magenta = KeyPixel(KeyColour::Magenta);
  // The size covers every rectangle read below, the furthest ending at column 107 and row 78.
  ASSERT_GE(SurfaceWidth(g), 107);
  ASSERT_GE(SurfaceHeight(g), 78);
  // The frame must show on more than half of its area (1070 of 2140 pixels), the icons on more
  // than a quarter of theirs (95 and 85).
  EXPECT_GT(VisiblePixels(g, {0, 0, 107, 20}, magenta), 107 * 20 / 2) << "frame";
  EXPECT_GT(VisiblePixels(g, {0, 20, 19, 40}, magenta), 19 * 20 / 4) << "power icon";
  EXPECT_GT(VisiblePixels(g, {0, 60, 19, 78}, magenta), 19 * 18 / 4) << "energy icon";
  // Bars are copied 1..87 columns wide, so every column of a bar row shows.
  const int rows[][2] = {{20, 40}, {40, 60}, {60, 78}};
  // Top and bottom of each bar; the last is 18 rows high, not 20. Columns 20 to 106 are the 87
  // that can be copied.
  for (const auto& row : rows) {
    for (int x = 20; x < 107; ++x) {
      EXPECT_GT(VisiblePixels(g, {x, row[0], x + 1, row[1]}, magenta), 0)
          << "bar row " << row[0] << " column " << x;
    }
  }
  // The fills pass through a magenta-keyed scratch cell: none may vanish there,
  // and the four must differ.
  const Surface& fills = Load("grafik/schriftz/sfeuer2.bmp");
  ASSERT_GE(SurfaceWidth(fills), 60);
  ASSERT_GE(SurfaceHeight(fills), 15);
  for (int k = 0; k < 4; ++k) {
    // 225 is the whole 15 by 15 cell, so a single magenta pixel fails.
    EXPECT_EQ(VisiblePixels(fills, {k * 15, 0, k * 15 + 15, 15}, magenta), 225) << "fill " << k;
  }
  for (int a = 0; a < 4; ++a) {
    for (int b = a + 1; b < 4; ++b) {
      // Only the middle pixel of each fill is compared, so two fills must differ there and not
      // merely somewhere else.
      EXPECT_NE(ReadPixel(fills, a * 15 + 7, 7), ReadPixel(fills, b * 15 + 7, 7))
          << "fills " << a + 1 << " and " << b + 1;
    }
  }
}

// A 24-bit BMP read byte by byte (the 16-bit loader would hide near-key
// colours by turning them into the key).
struct RawBmp {
  int w = 0, h = 0;
  std::vector<uint8_t> rgb;
};
// Takes uncompressed 24-bit files and returns false for a wrong signature, another depth or a file
// too short for its pixels. The result is in RGB order with the top row first, however the file
// stores it.
bool ReadRawBmp(const fs::path& path, RawBmp& out) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), {});
  // The file header (14 bytes) and the info header (40) must be there before their fields are
  // read.
  if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return false;
  auto u32 = [&](size_t o) { return b[o] | b[o + 1] << 8 | b[o + 2] << 16 | b[o + 3] << 24; };
  const int offset = u32(10), bpp = b[28] | b[29] << 8;
  out.w = u32(18);
  // A negative height marks a file stored top row first; a positive one is stored bottom row
  // first. The sign is kept in h to choose the source row below.
  const int h = static_cast<int>(u32(22));
  out.h = h < 0 ? -h : h;
  if (bpp != 24) return false;
  // Each row in the file is padded to a multiple of 4 bytes: 70 pixels take 210 bytes and are
  // stored in 212.
  const int stride = (out.w * 3 + 3) & ~3;
  if (b.size() < static_cast<size_t>(offset + stride * out.h)) return false;
  out.rgb.resize(static_cast<size_t>(out.w) * out.h * 3);
  for (int y = 0; y < out.h; ++y) {
    const int src_row = h < 0 ? y : out.h - 1 - y;
    for (int x = 0; x < out.w; ++x) {
      const uint8_t* p = &b[offset + src_row * stride + x * 3];
      uint8_t* d = &out.rgb[(static_cast<size_t>(y) * out.w + x) * 3];
      // The file stores blue, green, red.
      d[0] = p[2], d[1] = p[1], d[2] = p[0];
    }
  }
  return true;
}

TEST(Art, NoPixelTurnsSeeThroughIn16Bits) {
  struct Case {
    const char* file;
    std::vector<KeyColour> keys;  // colours that are see-through somewhere on its way
  };
  const Case cases[] = {
      {"grafik/schriftz/font1.bmp", {KeyColour::Magenta}},
      {"grafik/schriftz/font2.bmp", {KeyColour::White, KeyColour::Magenta}},
      {"grafik/schriftz/balken2.bmp", {KeyColour::Magenta}},
      {"grafik/schriftz/sfeuer2.bmp", {KeyColour::Magenta}},
      {"grafik/h1.bmp", {KeyColour::Black}},
      {"grafik/h2.bmp", {KeyColour::Black}},
      {"grafik/schiff.bmp", {KeyColour::Magenta}},
      {"grafik/schuesse.bmp", {KeyColour::Magenta}},
      {"grafik/asteroidenset1.bmp", {KeyColour::Magenta}},
      {"grafik/rses.bmp", {KeyColour::Magenta}},
      {"grafik/effekte.bmp", {KeyColour::Black}},
      {"grafik/goodies.bmp", {KeyColour::Magenta}},
      {"grafik/leiste.bmp", {KeyColour::Black}},
      {"grafik/fschuesse.bmp", {KeyColour::Magenta}},
  };
  for (const Case& c : cases) {
    RawBmp bmp;
    ASSERT_TRUE(ReadRawBmp(kData / c.file, bmp)) << c.file;
    int near_key = 0;
    for (size_t i = 0; i < bmp.rgb.size(); i += 3) {
      const int r = bmp.rgb[i], g = bmp.rgb[i + 1], b = bmp.rgb[i + 2];
      for (KeyColour k : c.keys) {
        // Gives black as 0, 0, 0, white as 255, 255, 255 and magenta as 255, 0, 255; blue equals
        // red in all three. A further KeyColour would need its own values here.
        const int kr = k == KeyColour::Black ? 0 : 255, kg = k == KeyColour::White ? 255 : 0;
        const int kb = kr;
        const bool exact = r == kr && g == kg && b == kb;
        // Pixels of exactly the key colour are meant to be see-through and do not count. Only a
        // different colour that ends up as the same 16-bit value does, as (250, 2, 250) would for
        // magenta if the low bits are cut off.
        near_key += !exact && Rgb565(r, g, b) == Rgb565(kr, kg, kb);
      }
    }
    EXPECT_EQ(near_key, 0) << c.file;
  }
}

// A file that cannot be opened gives an empty vector, so one that the generator failed to write
// shows up as a difference from its counterpart.
std::vector<uint8_t> Bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(Art, GeneratorWritesTheSameBytesEveryRun) {
  // The build has already run the generator once; run it again and compare.
  const fs::path dir = fs::temp_directory_path() / ("zandrok_art_" + std::to_string(::getpid()));
  // The process id keeps simultaneous runs apart, but ids are reused, so an old folder of the same
  // name has to go first.
  fs::remove_all(dir);
  const std::string cmd = std::string(ZANDROK_ASSETGEN) + " --out " + dir.string();
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  int compared = 0;
  for (const auto& e : fs::recursive_directory_iterator(kData / "grafik")) {
    if (!e.is_regular_file()) continue;
    const fs::path rel = fs::relative(e.path(), kData);
    EXPECT_TRUE(Bytes(e.path()) == Bytes(dir / rel)) << rel;
    ++compared;
  }
  // Without the count, a folder with no files in it would pass with nothing compared. It matches
  // the 14 sheets listed in the colour test, and both change when a sheet is added.
  EXPECT_EQ(compared, 14);
  fs::remove_all(dir);
}

TEST(Art, SoundFilesHoldTheBanksWaves) {
  // The web page reads its effects from these files instead of the bank.
  const fs::path dir = fs::temp_directory_path() / ("zandrok_sounds_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  const std::string cmd = std::string(ZANDROK_ASSETGEN) + " --sound-files " + dir.string();
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  // The whole file must equal the wave in memory, length included, under the name the bank gives
  // it.
  for (const SoundAsset& s : kSoundBank)
    EXPECT_TRUE(Bytes(dir / s.name) == std::vector<uint8_t>(s.wave, s.wave + s.size)) << s.name;
  fs::remove_all(dir);
}

}  // namespace
