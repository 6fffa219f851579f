#!/usr/bin/env bash
# Real-time preview of the standard scene: two 10 s 1080p30 MPEG-4 AVIs with
# sound (made here by the ffmpeg command line) played by vl_preview_bench at
# 1920x1080, 30 fps, into a frame sink that only counts and a null sound
# output. Prints the frames shown and dropped and the wall time. Builds
# nothing: point it at a Release build's program.
#
#   bench/preview_bench.sh [vl_preview_bench] [seconds]
#
# The program defaults to build-release/bin/vl_preview_bench, seconds to 20.
# The scene: a full-frame background, the second input scaled into a 960x540
# picture-in-picture at 30 % transparency with its name as a title.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
BENCH=${1:-$root/build-release/bin/vl_preview_bench}
SECONDS_TO_PLAY=${2:-20}

[[ -x "$BENCH" ]] || { echo "missing $BENCH (build the Release tree first)" >&2; exit 1; }
command -v ffmpeg >/dev/null || { echo "ffmpeg is not installed" >&2; exit 1; }

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

make_input() {  # video source, tone frequency, output
  ffmpeg -nostdin -hide_banner -loglevel error \
    -f lavfi -i "$1=s=1920x1080:r=30" -f lavfi -i "sine=frequency=$2:sample_rate=44100" -t 10 \
    -c:v mpeg4 -vtag XVID -q:v 3 -c:a pcm_s16le -ac 2 "$3"
}

echo "Making two 10 s 1080p30 MPEG-4 AVIs in $WORK ..."
make_input testsrc2 440 "$WORK/background.avi"
make_input mandelbrot 660 "$WORK/pip.avi"

echo "Playing $SECONDS_TO_PLAY s with $BENCH ..."
VL_AUDIO=null "$BENCH" "$WORK/background.avi" "$WORK/pip.avi" "$SECONDS_TO_PLAY"
