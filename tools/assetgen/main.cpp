// assetgen: writes the game's generated data. Deterministic: the same source
// gives the same bytes.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <string>

#include "art.h"
#include "audio.h"

int main(int argc, char** argv) {
  CLI::App app{"Generates the sheets, music and sound effects of Zandrok"};
  std::string out_dir, sound_source;
  app.add_option("--out", out_dir, "data folder to write (grafik/, musik/)");
  app.add_option("--sound-source", sound_source, "C++ file to write with the sound effects");
  CLI11_PARSE(app, argc, argv);

  std::string error;
  if (!out_dir.empty()) {
    if (!WriteArt(out_dir, error) || !WriteMusic(out_dir, error)) {
      std::fprintf(stderr, "assetgen: %s\n", error.c_str());
      return 1;
    }
  }
  if (!sound_source.empty() && !WriteSoundSource(sound_source, error)) {
    std::fprintf(stderr, "assetgen: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
