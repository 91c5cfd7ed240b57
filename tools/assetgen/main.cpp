// assetgen: writes the game's generated data. Deterministic: the same source
// gives the same bytes.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app_icons.h"
#include "art.h"
#include "audio.h"
#include "audio_render.h"
#include "icon.h"
#include "page_art.h"

// Returns 0 when what was asked for is written, 1 when a step fails and 2 when --wav is missing
// for a rendering. The steps run in a fixed order and the first failure ends the run, so files
// written by earlier steps stay on disk.
int main(int argc, char** argv) {
  CLI::App app{"Generates the sheets, music and sound effects of Zandrok"};
  std::string out_dir, sound_source, contact_dir;
  app.add_option("--out", out_dir, "data folder to write (grafik/, musik/)");
  app.add_option("--sound-source", sound_source, "C++ file to write with the sound effects");
  std::string sound_dir;
  app.add_option("--sound-files", sound_dir, "folder to write the sound effects to as WAVE files");
  std::string icon_file;
  app.add_option("--icon", icon_file, "PNG to write the desktop icon to, 64x64 (after --out)");
  std::string icon_theme;
  app.add_option("--icon-theme", icon_theme,
                 "folder to write the icon to at every size, SIZExSIZE/apps/zandrok.png");
  std::string app_icons_dir;
  app.add_option("--app-icons", app_icons_dir, "folder to write the web app's icons to");
  std::string page_art_dir;
  app.add_option("--page-art", page_art_dir,
                 "folder to write the scores page's pictures to (after --out)");
  app.add_option("--contact-sheet", contact_dir, "folder to write PNG previews of every sheet");
  // Listening without the game: render one piece or one sound to a WAVE file.
  std::string render_music, render_sound, wav_file;
  std::string soundfont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
  app.add_option("--render-music", render_music, "MIDI file to render through FluidSynth");
  app.add_option("--render-sound", render_sound, "sound effect to write, by name");
  app.add_option("--wav", wav_file, "WAVE file to write the rendering to");
  app.add_option("--soundfont", soundfont, "sound font for --render-music");
  // The macro returns from main by itself on a bad option and on --help, so nothing below runs
  // then.
  CLI11_PARSE(app, argc, argv);
  // Rendering is a mode of its own: it returns before the steps that write data, so --out given
  // beside it has no effect.
  if (!render_music.empty() || !render_sound.empty()) {
    if (wav_file.empty()) {
      std::fprintf(stderr, "assetgen: --wav OUT.wav is needed to render\n");
      return 2;
    }
    // With both options given the music is rendered and --render-sound is ignored.
    return render_music.empty() ? RenderSoundCommand(render_sound, wav_file)
                                : RenderMusicCommand(render_music, wav_file, soundfont);
  }

  std::string error;
  if (!out_dir.empty()) {
    // The music is not tried when the art fails, so the message printed is that of the step that
    // failed.
    if (!WriteArt(out_dir, error) || !WriteMusic(out_dir, error)) {
      std::fprintf(stderr, "assetgen: %s\n", error.c_str());
      return 1;
    }
  }
  // The page's pictures are made from sheets on disk, which is why this comes after the --out
  // step: a run with --out reads the sheets it has just written. Without it they are read from
  // "data", relative to the working directory.
  const std::string icon_data = out_dir.empty() ? "data" : out_dir;
  // Each half reads "asked for, and failed", so an option left empty is no failure. The theme is
  // not tried once the single icon has failed.
  if ((!icon_file.empty() && !WriteIcon(icon_data, icon_file, 64, error)) ||
      (!icon_theme.empty() && !WriteIconTheme(icon_data, icon_theme, error))) {
    std::fprintf(stderr, "assetgen: %s\n", error.c_str());
    return 1;
  }
  if (!page_art_dir.empty() && !WritePageArt(icon_data, page_art_dir, error)) {
    std::fprintf(stderr, "assetgen: %s\n", error.c_str());
    return 1;
  }
  // This step and the ones below take no data folder, so they need no --out.
  if (!app_icons_dir.empty() && !WriteAppIcons(app_icons_dir, error)) {
    std::fprintf(stderr, "assetgen: %s\n", error.c_str());
    return 1;
  }
  if (!contact_dir.empty() && !WriteContactSheets(contact_dir, error)) {
    std::fprintf(stderr, "assetgen: %s\n", error.c_str());
    return 1;
  }
  if (!sound_source.empty() && !WriteSoundSource(sound_source, error)) {
    std::fprintf(stderr, "assetgen: %s\n", error.c_str());
    return 1;
  }
  if (!sound_dir.empty() && !WriteSoundFiles(sound_dir, error)) {
    std::fprintf(stderr, "assetgen: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
