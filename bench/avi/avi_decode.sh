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

# shellcheck source=../mediaio/side_by_side.sh
source "$root/bench/mediaio/side_by_side.sh"
build_release_target vl_avi_decode_bench

video=$work/decode-1080p30.avi
make_decode_clip "$video"

ours=("$build/bin/vl_avi_decode_bench" "$video")
theirs=(ffmpeg -nostdin -loglevel error -threads "$threads" -i "$video" -pix_fmt bgr24 -f null -)
compare_alternately "$runs" \
  "AviGetFrame over 300 frames 1080p30 MPEG-4 to BGR24, $threads decoder threads" ours theirs "$work"
