#!/usr/bin/env bash
# Renders the game's seven pieces of music to OGG Vorbis for the browser,
# which has no MIDI synthesizer: the same synthesizer, sound font and gain as
# the Linux build (the native asset tool's --render-music), then oggenc.
#
#   bash scripts/web-music.sh NATIVE_BUILD_DIR OUT_DIR [QUALITY]
#
# NATIVE_BUILD_DIR is a Linux build whose asset tool has run (data/musik/*.mid,
# tools/assetgen/assetgen); OUT_DIR receives NAME.ogg for every NAME.mid.
# QUALITY is oggenc's -q, default -1 (about 50 kbit/s, 7 MB for all seven
# pieces; -q 0 takes 10.6 MB). The web release must stay at or under 20 MB,
# beside a wasm file of about 2.6 MB and the graphics (17 MB as BMP, 5.8 MB
# packed with LZ4). The rendering has next to nothing above 13 kHz, where -1
# starts to cut, and its coding noise is within about 1 dB of -q 0's.
#
# The level tracks are restarted by the game after their length in time, as
# the Linux build restarts the MIDI file: their OGG files last exactly as long
# as the MIDI file (cut where the piece ends, padded with silence where its
# last notes fall silent earlier). The menu and name-entry pieces play once
# and keep their natural ring-out. Every file is checked after encoding:
# decoded again, it must have the right length and no clipped sample.
set -euo pipefail
if [ $# -lt 2 ]; then
  echo "usage: $0 NATIVE_BUILD_DIR OUT_DIR [QUALITY]" >&2
  exit 2
fi
native=$(realpath "$1")
out=$(realpath -m "$2")
quality=${3:--1}
assetgen=$native/tools/assetgen/assetgen
soundfont=/usr/share/sounds/sf2/TimGM6mb.sf2
# The pieces the game loops by time: its five level tracks.
level_tracks=" freefall flatbeat outlook pan running "
rate=44100

[ -x "$assetgen" ] || { echo "web-music: no asset tool at $assetgen (build the Linux build's assets first)" >&2; exit 1; }
shopt -s nullglob
midis=("$native"/data/musik/*.mid)
[ "${#midis[@]}" -gt 0 ] || { echo "web-music: no MIDI files in $native/data/musik" >&2; exit 1; }
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# midi_seconds FILE: the length of a standard MIDI file (its last end of
# track, through its tempo changes).
midi_seconds() {
  python3 - "$1" <<'EOF'
import struct, sys
data = open(sys.argv[1], 'rb').read()
assert data[:4] == b'MThd'
hlen, fmt, ntracks, division = struct.unpack('>IHHH', data[4:14])
assert not division & 0x8000, 'SMPTE time is not used by our files'
pos, tempos, end = 8 + hlen, [(0, 500000)], 0
def varlen(p):
    v = 0
    while True:
        b = data[p]; p += 1; v = (v << 7) | (b & 0x7F)
        if not b & 0x80: return v, p
while pos < len(data):
    kind, length = data[pos:pos + 4], struct.unpack('>I', data[pos + 4:pos + 8])[0]
    p, stop, tick, status = pos + 8, pos + 8 + length, 0, 0
    pos = stop
    if kind != b'MTrk': continue
    while p < stop:
        delta, p = varlen(p); tick += delta
        if data[p] & 0x80: status = data[p]; p += 1
        if status == 0xFF:
            meta = data[p]; n, p = varlen(p + 1)
            if meta == 0x51: tempos.append((tick, int.from_bytes(data[p:p + 3], 'big')))
            p += n
        elif status in (0xF0, 0xF7):
            n, p = varlen(p); p += n
        else:
            p += 1 if status & 0xF0 in (0xC0, 0xD0) else 2
    end = max(end, tick)
tempos.sort(key=lambda t: t[0])  # stable: a tempo at tick 0 replaces the default
seconds, last_tick, us = 0.0, 0, 500000
for t, new_us in tempos:
    if t > end: break
    seconds += (t - last_tick) * us / division / 1e6; last_tick, us = t, new_us
print(f'{seconds + (end - last_tick) * us / division / 1e6:.6f}')
EOF
}

# fit_wav IN OUT FRAMES: IN cut or padded with silence to FRAMES frames.
fit_wav() {
  python3 - "$@" <<'EOF'
import sys, wave
src, dst, frames = sys.argv[1], sys.argv[2], int(sys.argv[3])
with wave.open(src, 'rb') as w:
    params, data = w.getparams(), w.readframes(w.getnframes())
size = params.nchannels * params.sampwidth
data = data[:frames * size].ljust(frames * size, b'\0')
with wave.open(dst, 'wb') as w:
    w.setparams(params); w.writeframes(data)
EOF
}

# check_ogg FILE [FRAMES]: decodes FILE and prints its frames, seconds, peak
# and clipped samples; fails on a clipped sample or a length other than FRAMES.
check_ogg() {
  oggdec -Q -b 16 -e 0 -R -o "$work/check.raw" "$1"
  python3 - "$work/check.raw" "${2:-}" <<'EOF'
import array, math, sys
pcm = array.array('h', open(sys.argv[1], 'rb').read())
frames = len(pcm) // 2
peak = max((abs(v) for v in pcm), default=0)
clipped = sum(1 for v in pcm if v >= 32767 or v <= -32768)
print(f'{frames} {frames / 44100:.3f} {20 * math.log10(max(peak, 1) / 32768):.1f} {clipped}')
if clipped or (sys.argv[2] and frames != int(sys.argv[2])):
    sys.exit(1)
EOF
}

total=0
printf '%-10s %10s %-6s %9s %7s %10s %8s\n' piece seconds kind bytes kbit/s "peak dBFS" clipped
for midi in "${midis[@]}"; do
  name=$(basename "$midi" .mid)
  "$assetgen" --render-music "$midi" --soundfont "$soundfont" --wav "$work/$name.wav" >"$work/$name.log"
  frames=
  kind=once
  if [[ $level_tracks == *" $name "* ]]; then
    kind=exact
    frames=$(python3 -c "print(round($(midi_seconds "$midi") * $rate))")
    fit_wav "$work/$name.wav" "$work/$name.fit.wav" "$frames"
    mv "$work/$name.fit.wav" "$work/$name.wav"
  fi
  # A fixed serial number: the same input gives the same bytes.
  oggenc -Q -q "$quality" --serial 1 -o "$out/$name.ogg" "$work/$name.wav"
  if ! result=$(check_ogg "$out/$name.ogg" "$frames"); then
    echo "web-music: $name.ogg is unsound: $result (frames, seconds, peak, clipped;" \
      "wanted ${frames:-any} frames, no clipping)" >&2
    exit 1
  fi
  read -r _ seconds peak clipped <<<"$result"
  bytes=$(stat -c %s "$out/$name.ogg")
  total=$((total + bytes))
  printf '%-10s %10s %-6s %9d %7.1f %10s %8s\n' "$name" "$seconds" "$kind" "$bytes" \
    "$(python3 -c "print($bytes * 8 / $seconds / 1000)")" "$peak" "$clipped"
done
echo "web-music: ${#midis[@]} pieces, $total bytes in $out (oggenc -q $quality)"
