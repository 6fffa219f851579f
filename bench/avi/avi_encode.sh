#!/usr/bin/env bash
# Writing 300 pre-made 1080p BGRA frames (bottom-up rows) through the AVI
# writer with the default preset (MPEG-4 Part 2 tagged "XVID", a key frame
# every 30 frames at 30 fps, 786,432 bytes/s, no B-frames, 2 encoder
# threads) against `ffmpeg -f rawvideo ... -c:v mpeg4` with the same
# settings. Prints both times (medians) and their ratio.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD_DIR:-$root/build-release}
threads=2
runs=${RUNS:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shellcheck source=../mediaio/side_by_side.sh
source "$root/bench/mediaio/side_by_side.sh"
build_release_target vl_avi_encode_bench

raw=$work/frames.bgra
make_raw_frames "$raw"

bitrate=$((786432 * 8))
ours=("$build/bin/vl_avi_encode_bench" "$raw" 1920 1080 300 "$work/ours.avi")
theirs=(ffmpeg -nostdin -loglevel error -y -stream_loop 9 -f rawvideo -pix_fmt bgra
        -s 1920x1080 -r 30 -i "$raw" -vf vflip -c:v mpeg4 -vtag XVID -g 30 -bf 0 -b:v "$bitrate"
        -threads "$threads" "$work/peer.avi")
# Both files must hold all the frames, at the size given.
check_output() { verify_avi "$work/$1.avi" "$1" 1920 1080 300 0; }
compare_alternately "$runs" \
  "encode 300 frames 1080p BGRA to MPEG-4 AVI (default preset), $threads encoder threads" \
  ours theirs "$work" check_output
