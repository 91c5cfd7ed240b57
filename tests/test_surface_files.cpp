// Pictures into and out of RGB565 surfaces give the same pixels on every
// system: the conversions are the game's own (each channel's top bits in,
// scaled to 255 and rounded down out), not whichever path a build of SDL takes.
// A sheet written as PNG (the browser's release) reads back to the picture
// its BMP gives.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "core/surface.h"
#include "platform/screenshot.h"
#include "run_helpers.h"

namespace {

namespace fs = std::filesystem;

// An 8-bit RGB picture (256 x 3): row 0 every red, row 1 every green, row 2
// every blue, the other channels a pattern across the values.
SDL_Surface* EveryChannelValue() {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 256, 3, 24, SDL_PIXELFORMAT_RGB24);
  for (int row = 0; row < 3; ++row) {
    auto* p = static_cast<uint8_t*>(s->pixels) + row * s->pitch;
    for (int v = 0; v < 256; ++v, p += 3) {
      p[0] = static_cast<uint8_t>(row == 0 ? v : (v * 7) & 255);
      p[1] = static_cast<uint8_t>(row == 1 ? v : (v * 13) & 255);
      p[2] = static_cast<uint8_t>(row == 2 ? v : (v * 29) & 255);
    }
  }
  return s;
}

TEST(SurfaceFiles, ABmpLoadsAsEachChannelsTopBits) {
  const auto dir = TempDir("surface-bmp");
  const std::string bmp = (dir / "every.bmp").string();
  SDL_Surface* source = EveryChannelValue();
  ASSERT_EQ(SDL_SaveBMP(source, bmp.c_str()), 0) << SDL_GetError();
  std::string error;
  SurfacePtr loaded = LoadSurfaceBmp(bmp, error);
  ASSERT_TRUE(loaded) << error;
  for (int row = 0; row < 3; ++row) {
    const auto* p = static_cast<const uint8_t*>(source->pixels) + row * source->pitch;
    for (int v = 0; v < 256; ++v, p += 3)
      ASSERT_EQ(ReadPixel(*loaded, v, row), Rgb565(p[0], p[1], p[2])) << "row " << row << " " << v;
  }
  SDL_FreeSurface(source);
}

TEST(SurfaceFiles, APngHoldsEveryPixelExactlyAndReadsBackTheSame) {
  const auto dir = TempDir("surface-png");
  // All 65536 RGB565 values.
  SurfacePtr every = CreateSurface(256, 256);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) WritePixel(*every, x, y, static_cast<uint16_t>(y * 256 + x));
  const std::string png = (dir / "every.png").string();
  std::string error;
  ASSERT_TRUE(SaveSurfacePng(*every, png, error)) << error;

  // In the file: 8 bits a channel, each scaled to 255 and rounded down, as the
  // desktop's screenshots always were.
  SDL_Surface* file = IMG_Load(png.c_str());
  ASSERT_TRUE(file) << IMG_GetError();
  SDL_Surface* rgb = SDL_ConvertSurfaceFormat(file, SDL_PIXELFORMAT_RGB24, 0);
  SDL_FreeSurface(file);
  ASSERT_TRUE(rgb);
  struct Case {
    uint16_t pixel;
    uint8_t r, g, b;
  };
  for (const Case& c : {Case{0x0000, 0, 0, 0}, Case{0xFFFF, 255, 255, 255}, Case{0xF800, 255, 0, 0},
                        Case{0x07E0, 0, 255, 0}, Case{0x001F, 0, 0, 255}, Case{0x0020, 0, 4, 0},
                        Case{0x0004, 0, 0, 32}, Case{0x0841, 8, 8, 8}, Case{0x8410, 131, 129, 131},
                        Case{0x7BEF, 123, 125, 123}, Case{0x03E0, 0, 125, 0}}) {
    const int x = c.pixel % 256, y = c.pixel / 256;
    const auto* p = static_cast<const uint8_t*>(rgb->pixels) + y * rgb->pitch + 3 * x;
    EXPECT_EQ(p[0], c.r) << std::hex << c.pixel;
    EXPECT_EQ(p[1], c.g) << std::hex << c.pixel;
    EXPECT_EQ(p[2], c.b) << std::hex << c.pixel;
  }
  SDL_FreeSurface(rgb);

  // Where the BMP the game asks for is missing, the PNG beside it is the sheet.
  SurfacePtr again = LoadSurfaceBmp((dir / "every.bmp").string(), error);
  ASSERT_TRUE(again) << error;
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x)
      ASSERT_EQ(ReadPixel(*again, x, y), ReadPixel(*every, x, y)) << x << "," << y;
}

TEST(SurfaceFiles, ABmpWinsOverThePngBesideItAndAMissingSheetNamesTheBmp) {
  const auto dir = TempDir("surface-both");
  SurfacePtr red = CreateSurface(2, 2), blue = CreateSurface(2, 2);
  FillSurface(*red, Rgb565(255, 0, 0));
  FillSurface(*blue, Rgb565(0, 0, 255));
  std::string error;
  ASSERT_TRUE(SaveSurfacePng(*blue, (dir / "sheet.png").string(), error)) << error;
  SDL_Surface* bmp = SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 24, SDL_PIXELFORMAT_RGB24);
  SDL_FillRect(bmp, nullptr, SDL_MapRGB(bmp->format, 255, 0, 0));
  ASSERT_EQ(SDL_SaveBMP(bmp, (dir / "sheet.bmp").string().c_str()), 0);
  SDL_FreeSurface(bmp);
  SurfacePtr loaded = LoadSurfaceBmp((dir / "sheet.bmp").string(), error);
  ASSERT_TRUE(loaded) << error;
  EXPECT_EQ(ReadPixel(*loaded, 1, 1), Rgb565(255, 0, 0));

  EXPECT_FALSE(LoadSurfaceBmp((dir / "none.bmp").string(), error));
  EXPECT_NE(error.find("none.bmp: the file is missing"), std::string::npos) << error;
}

// Screenshots never replace a file: four in one second are four files, the
// later ones numbered after the second. One that cannot be written (a full
// disk) says so and leaves nothing behind, neither a cut picture nor its
// temporary file.
TEST(Screenshots, EveryOneIsKeptAndAFailedOneLeavesNothing) {
  const auto dir = TempDir("screenshots");
  SurfacePtr picture = CreateSurface(800, 600);
  FillSurface(*picture, Rgb565(40, 80, 200));
  const std::time_t when = std::time(nullptr);
  std::vector<std::string> saved;
  for (int i = 0; i < 4; ++i) {
    std::string path, error;
    ASSERT_TRUE(SaveScreenshot(*picture, dir.string(), when, path, error)) << error;
    saved.push_back(fs::path(path).filename().string());
  }
  const std::string first = saved[0].substr(0, saved[0].size() - 4);
  EXPECT_EQ(saved, (std::vector<std::string>{first + ".png", first + "-2.png", first + "-3.png",
                                             first + "-4.png"}));
  for (const std::string& name : saved) EXPECT_EQ(ReadFile(dir / name), ReadFile(dir / saved[0]));
  EXPECT_EQ(ReadFile(dir / saved[0]).substr(1, 3), "PNG");
  EXPECT_EQ(TemporariesIn(dir), std::vector<std::string>{});
#ifndef _WIN32
  const fs::path full = dir / "full";
  fs::create_directories(full);
  const ChildRun run = InChildWithFullDisk([&] {
    std::string path, why;
    return SaveScreenshot(*picture, full.string(), when, path, why) ? "saved" : why;
  });
  EXPECT_NE(run.result.find("cannot write"), std::string::npos) << run.result;
  EXPECT_TRUE(fs::is_empty(full));
#endif
}

}  // namespace
