#!/usr/bin/env bash
# Sequential decode of a 10 s 1080p30 MPEG-4 AVI to packed BGR24: mediaio
# against `ffmpeg -pix_fmt bgr24 -f null -` with the same decoder threads.
# Prints both times (best of several runs) and their ratio.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD_DIR:-$root/build-release}
threads=${THREADS:-2}
runs=${RUNS:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVL_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j2 --target vl_mediaio_decode_bench >/dev/null

video=$work/decode-1080p30.avi
ffmpeg -nostdin -hide_banner -loglevel error -f lavfi -i testsrc2=size=1920x1080:rate=30:duration=10 \
  -c:v mpeg4 -vtag XVID -q:v 4 -g 30 "$video"

best() {  # best wall time of $runs runs of the command
  local best=""
  for _ in $(seq "$runs"); do
    local t0 t1
    t0=$(date +%s.%N)
    "$@" >/dev/null 2>&1
    t1=$(date +%s.%N)
    best=$(echo "$t0 $t1 $best" | awk '{d=$2-$1; if ($3=="" || d<$3) print d; else print $3}')
  done
  echo "$best"
}

ours=$(best "$build/bin/vl_mediaio_decode_bench" "$video" "$threads")
theirs=$(best ffmpeg -nostdin -threads "$threads" -i "$video" -pix_fmt bgr24 -f null -)
awk -v a="$ours" -v b="$theirs" -v t="$threads" 'BEGIN {
  printf "decode 300 frames 1080p30 MPEG-4 to BGR24, %d decoder threads\n", t
  printf "  mediaio: %.3f s\n  ffmpeg:  %.3f s\n  ratio:   %.3f\n", a, b, a / b
}'
