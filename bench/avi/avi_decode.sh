#!/usr/bin/env bash
# Sequential AviGetFrame over a 10 s 1080p30 MPEG-4 AVI (packed BGR24,
# bottom-up) against `ffmpeg -pix_fmt bgr24 -f null -` with the same decoder
# threads (2, the AVI reader's setting). Prints both times (medians) and
# their ratio.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD_DIR:-$root/build-release}
threads=2
runs=${RUNS:-10}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVL_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j2 --target vl_avi_decode_bench >/dev/null

video=$work/decode-1080p30.avi
ffmpeg -nostdin -hide_banner -loglevel error -f lavfi -i testsrc2=size=1920x1080:rate=30:duration=10 \
  -c:v mpeg4 -vtag XVID -q:v 4 -g 30 "$video"

ours=("$build/bin/vl_avi_decode_bench" "$video")
theirs=(ffmpeg -nostdin -loglevel error -threads "$threads" -i "$video" -pix_fmt bgr24 -f null -)
# shellcheck source=../mediaio/side_by_side.sh
source "$root/bench/mediaio/side_by_side.sh"
compare_alternately "$runs" \
  "AviGetFrame over 300 frames 1080p30 MPEG-4 to BGR24, $threads decoder threads" ours theirs "$work"
