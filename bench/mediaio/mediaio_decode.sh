#!/usr/bin/env bash
# Sequential decode of a 10 s 1080p30 MPEG-4 AVI to packed BGR24: mediaio
# against `ffmpeg -pix_fmt bgr24 -f null -` with the same decoder threads.
# Prints both times (medians) and their ratio.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD_DIR:-$root/build-release}
threads=${THREADS:-2}
runs=${RUNS:-10}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVL_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j2 --target vl_mediaio_decode_bench >/dev/null

video=$work/decode-1080p30.avi
ffmpeg -nostdin -hide_banner -loglevel error -f lavfi -i testsrc2=size=1920x1080:rate=30:duration=10 \
  -c:v mpeg4 -vtag XVID -q:v 4 -g 30 "$video"

# The two commands run alternately, so that load from other work on the
# machine falls on both alike; medians of wall time and of CPU time.
ours=("$build/bin/vl_mediaio_decode_bench" "$video" "$threads")
theirs=(ffmpeg -nostdin -loglevel error -threads "$threads" -i "$video" -pix_fmt bgr24 -f null -)
TIMEFORMAT='%R %U %S'
for i in $(seq 0 "$runs"); do
  for side in ours theirs; do
    declare -n cmd=$side
    line=$( { time "${cmd[@]}" >/dev/null 2>&1; } 2>&1 )
    ((i == 0)) || echo "$line" >>"$work/$side.times"  # the first round warms up
  done
done

median() {  # median of column $2 of file $1 (column 0: user + system)
  awk -v c="$2" '{ print (c == 0 ? $2 + $3 : $c) }' "$1" | sort -g |
    awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'
}
awk -v ow="$(median "$work/ours.times" 1)" -v oc="$(median "$work/ours.times" 0)" \
    -v fw="$(median "$work/theirs.times" 1)" -v fc="$(median "$work/theirs.times" 0)" \
    -v t="$threads" -v n="$runs" 'BEGIN {
  printf "decode 300 frames 1080p30 MPEG-4 to BGR24, %d decoder threads, median of %d runs\n", t, n
  printf "  mediaio: %.3f s wall, %.3f s CPU\n", ow, oc
  printf "  ffmpeg:  %.3f s wall, %.3f s CPU\n", fw, fc
  printf "  ratio:   %.3f wall, %.3f CPU\n", ow / fw, oc / fc
}'
