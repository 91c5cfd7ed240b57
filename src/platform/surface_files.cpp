// Pictures in and out of the RGB565 surfaces: sheets read from BMP (or PNG)
// files, screenshots written as PNG. Both colour conversions are our own
// loops rather than SDL's converters: those pick different code paths (and
// round differently) from one build of SDL to another, and the picture must
// be the same on every system, pixel for pixel.
#include <SDL.h>
#include <SDL_image.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "core/surface.h"
#include "platform/files.h"
#include "platform/surface_sdl.h"

namespace {

namespace fs = std::filesystem;

// Why a file the loader refused is of no use, in words a player can act on.
// SDL's own message names a parameter when the file could not be opened, so
// the file is looked at here; the loader's message only explains a file that
// opens but holds no usable picture.
std::string WhyNotLoaded(const std::string& path, const char* kind,
                         const std::string& loader_error) {
  const fs::path p = PathFromUtf8(path);
  std::error_code ec;
  const fs::file_status st = fs::status(p, ec);
  if (st.type() == fs::file_type::not_found) return "the file is missing";
  if (ec) return "the file is unreadable: " + ec.message();
  if (fs::is_directory(st)) return "the file is unreadable: it is a folder";
  errno = 0;
  if (!std::ifstream(p, std::ios::binary)) {
    const int e = errno;
    return "the file is unreadable: " +
           (e ? std::generic_category().message(e) : std::string("it cannot be opened"));
  }
  return std::string("the file is unreadable: it is no ") + kind + " picture the game can read (" +
         loader_error + ")";
}

// The browser's release carries its sheets as PNG (a fraction of the BMP
// files' size): where NAME.bmp is missing, NAME.png beside it is the sheet.
std::string PngInsteadOf(const std::string& bmp_path) {
  const std::string ext = ".bmp";
  if (bmp_path.size() < ext.size() || bmp_path.compare(bmp_path.size() - 4, 4, ext) != 0) return {};
  std::error_code ec;
  if (fs::exists(PathFromUtf8(bmp_path), ec)) return {};
  std::string png = bmp_path.substr(0, bmp_path.size() - 4) + ".png";
  return fs::is_regular_file(PathFromUtf8(png), ec) ? png : std::string();
}

}  // namespace

SDL_Surface* ReduceToRgb565(SDL_Surface* picture) {
  // To 8-bit RGB first: from 8-bit channels (or a palette of them) that is a
  // plain reordering of bytes, exact in every build of SDL.
  SDL_Surface* rgb = SDL_ConvertSurfaceFormat(picture, SDL_PIXELFORMAT_RGB24, 0);
  if (!rgb) return nullptr;
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, rgb->w, rgb->h, 16, SDL_PIXELFORMAT_RGB565);
  if (out) {
    for (int y = 0; y < rgb->h; ++y) {
      const uint8_t* from = static_cast<const uint8_t*>(rgb->pixels) + y * rgb->pitch;
      uint16_t* to =
          reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(out->pixels) + y * out->pitch);
      for (int x = 0; x < rgb->w; ++x, from += 3) to[x] = Rgb565(from[0], from[1], from[2]);
    }
  }
  SDL_FreeSurface(rgb);
  return out;
}

SDL_Surface* ExpandToRgb24(const SDL_Surface* rgb565) {
  SDL_Surface* out =
      SDL_CreateRGBSurfaceWithFormat(0, rgb565->w, rgb565->h, 24, SDL_PIXELFORMAT_RGB24);
  if (!out) return nullptr;
  for (int y = 0; y < rgb565->h; ++y) {
    const uint16_t* from = reinterpret_cast<const uint16_t*>(
        static_cast<const uint8_t*>(rgb565->pixels) + y * rgb565->pitch);
    uint8_t* to = static_cast<uint8_t*>(out->pixels) + y * out->pitch;
    for (int x = 0; x < rgb565->w; ++x, to += 3) {
      const unsigned p = from[x], r = p >> 11, g = (p >> 5) & 63, b = p & 31;
      to[0] = static_cast<uint8_t>(r * 255 / 31);
      to[1] = static_cast<uint8_t>(g * 255 / 63);
      to[2] = static_cast<uint8_t>(b * 255 / 31);
    }
  }
  return out;
}

SurfacePtr LoadSurfaceBmp(const std::string& path, std::string& error) {
  const std::string png = PngInsteadOf(path);
  SDL_Surface* loaded = png.empty() ? SDL_LoadBMP(path.c_str()) : IMG_Load(png.c_str());
  const std::string& file = png.empty() ? path : png;
  if (!loaded) {
    error = "cannot load " + file + ": " +
            WhyNotLoaded(file, png.empty() ? "BMP" : "PNG", SDL_GetError());
    return nullptr;
  }
  SDL_Surface* converted = ReduceToRgb565(loaded);
  SDL_FreeSurface(loaded);
  if (!converted) {
    error = "cannot convert " + file + ": " + SDL_GetError();
    return nullptr;
  }
  SurfacePtr s(new Surface);
  s->sdl = converted;
  return s;
}

namespace {

// An SDL stream that collects what is written into a string, for a PNG that
// is written to its file only once it is whole.
class StringStream {
 public:
  explicit StringStream(std::string& bytes) : bytes_(bytes), rw_(SDL_AllocRW()) {
    if (!rw_) return;
    rw_->type = SDL_RWOPS_UNKNOWN;
    rw_->hidden.unknown.data1 = this;
    rw_->size = [](SDL_RWops* rw) { return static_cast<Sint64>(Of(rw).bytes_.size()); };
    rw_->seek = [](SDL_RWops* rw, Sint64 offset, int whence) -> Sint64 {
      StringStream& s = Of(rw);
      const Sint64 base = whence == RW_SEEK_SET   ? 0
                          : whence == RW_SEEK_CUR ? static_cast<Sint64>(s.at_)
                                                  : static_cast<Sint64>(s.bytes_.size());
      if (base + offset < 0) return SDL_SetError("seek before the start");
      s.at_ = static_cast<size_t>(base + offset);
      return static_cast<Sint64>(s.at_);
    };
    rw_->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw_->write = [](SDL_RWops* rw, const void* data, size_t size, size_t count) -> size_t {
      StringStream& s = Of(rw);
      const size_t n = size * count;
      if (s.bytes_.size() < s.at_ + n) s.bytes_.resize(s.at_ + n);
      s.bytes_.replace(s.at_, n, static_cast<const char*>(data), n);
      s.at_ += n;
      return count;
    };
    rw_->close = [](SDL_RWops*) { return 0; };
  }
  ~StringStream() {
    if (rw_) SDL_FreeRW(rw_);
  }
  StringStream(const StringStream&) = delete;
  StringStream& operator=(const StringStream&) = delete;
  SDL_RWops* rw() { return rw_; }

 private:
  static StringStream& Of(SDL_RWops* rw) {
    return *static_cast<StringStream*>(rw->hidden.unknown.data1);
  }
  std::string& bytes_;
  SDL_RWops* rw_;
  size_t at_ = 0;
};

}  // namespace

bool EncodeSurfacePng(const Surface& s, std::string& png, std::string& error) {
  png.clear();
  StringStream out(png);
  SDL_Surface* rgb = ExpandToRgb24(s.sdl);
  const bool ok = rgb && out.rw() && IMG_SavePNG_RW(rgb, out.rw(), 0) == 0;
  if (!ok) error = rgb && out.rw() ? IMG_GetError() : SDL_GetError();
  SDL_FreeSurface(rgb);
  return ok;
}

bool SaveSurfacePng(const Surface& s, const std::string& path, std::string& error) {
  std::string png;
  if (!EncodeSurfacePng(s, png, error)) {
    error = "cannot write " + path + ": " + error;
    return false;
  }
  errno = 0;
  std::FILE* file = OpenFile(path, "wb");
  bool ok = file && std::fwrite(png.data(), 1, png.size(), file) == png.size();
  if (file && std::fclose(file) != 0) ok = false;
  if (!ok) {
    error = "cannot write " + path + ": " + std::generic_category().message(errno ? errno : EIO);
    std::error_code ec;
    if (file) fs::remove(PathFromUtf8(path), ec);  // nothing half written stays
    return false;
  }
  return true;
}
