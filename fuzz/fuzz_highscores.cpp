// The highscore reader on any bytes of any length: never reads outside the
// data, takes only whole records, never makes a name longer than its field,
// and leaves the places it could not read as they were.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/game.h"
#include "persist/highscore_file.h"

namespace {

void Fail(const char* what, int place) {
  std::fprintf(stderr, "fuzz_highscores: %s (place %d)\n", what, place);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The bytes in a buffer of their own size, so ASan sees every overread.
  auto* bytes = new unsigned char[size ? size : 1];
  if (size) std::memcpy(bytes, data, size);

  static Game g;  // one game for all runs: it is big, and every place is reset here
  for (int k = 1; k <= kHighscorePlaces; ++k) {
    g.HighscoreScores[k] = -7;
    g.HighscoreNames[k] = "before";
  }
  const int read = DecodeHighscores(g, bytes, size);
  const int whole = size >= 48 ? static_cast<int>(size / 24) - 1 : 0;
  if (read != (whole < kHighscorePlaces ? whole : kHighscorePlaces)) Fail("count", read);
  for (int k = 1; k <= kHighscorePlaces; ++k) {
    if (k > read) {
      if (g.HighscoreScores[k] != -7 || g.HighscoreNames[k] != "before")
        Fail("unread place changed", k);
      continue;
    }
    const unsigned char* r = bytes + 24 * k;
    const size_t n = r[4] < 16 ? r[4] : 16;
    if (g.HighscoreNames[k] != std::string(reinterpret_cast<const char*>(r + 5), n))
      Fail("name", k);
    const uint32_t bits = r[0] | r[1] << 8 | r[2] << 16 | static_cast<uint32_t>(r[3]) << 24;
    if (g.HighscoreScores[k] != static_cast<int32_t>(bits)) Fail("score", k);
  }
  delete[] bytes;
  return 0;
}
