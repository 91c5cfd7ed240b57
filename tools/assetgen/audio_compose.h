// The game's seven music pieces, composed procedurally from hand-written
// motifs and chord progressions with a fixed-seed generator.
#pragma once

#include <array>

#include "audio_midi.h"

struct PieceInfo {
  const char* file;  // under musik/
  double seconds;    // exact length of the piece
};

// Menu, name entry, then the five level tracks in the order of the level table.
constexpr std::array<PieceInfo, 7> kPieces = {{
    {"wallsof.mid", 142.0},
    {"2k.mid", 64.0},
    {"freefall.mid", 310.0},
    {"flatbeat.mid", 200.0},
    {"outlook.mid", 176.0},
    {"pan.mid", 292.0},
    {"running.mid", 210.0},
}};
static_assert(kPieces.size() == 7);

// The notes and controls of piece `index` (0..6 as in kPieces). Deterministic.
MidiSong ComposePiece(int index);
