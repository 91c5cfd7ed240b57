/*
 * Encodes the picture in memory first, so a failed encoding leaves no file behind, then offers
 * WriteNewFile one name after another until it reports one written.
 */
#include "platform/screenshot.h"

#include "platform/file_replace.h"
#include "platform/surface_sdl.h"
#include "platform/system.h"

namespace {

// Far more than anyone takes in one second; past it a failed name is no
// longer worth another.
constexpr int kMaxPerSecond = 1000;

}  // namespace

bool SaveScreenshot(const Surface& picture, const std::string& folder, std::time_t when,
                    std::string& path, std::string& error) {
  std::string png;
  if (!EncodeSurfacePng(picture, png, error)) return false;
  const std::tm local = LocalCalendarTime(when);
  char second[32];
  std::strftime(second, sizeof second, "zandrok-%Y%m%d-%H%M%S", &local);
  // The first try has no number, the second ends in -2, the last in -1000. Only a taken name leads
  // to another try; a failed write ends the search.
  for (int n = 1; n <= kMaxPerSecond; ++n) {
    const std::string name = std::string(second) + (n > 1 ? "-" + std::to_string(n) : "") + ".png";
    // Set on each try, so after a failed write it holds the name last tried.
    path = folder.empty() ? name : JoinPath(folder, name);
    std::string why;
    switch (
        WriteNewFile(path, reinterpret_cast<const unsigned char*>(png.data()), png.size(), why)) {
      case NewFile::Written:
        return true;
      case NewFile::Exists:
        continue;
      case NewFile::Failed:
        error = "cannot write " + path + ": " + why;
        return false;
    }
  }
  error = "cannot write " + path + ": every name of this second is taken";
  return false;
}
