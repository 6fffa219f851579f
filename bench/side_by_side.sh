#!/usr/bin/env bash
# The standard scene through our engine and through the ffmpeg command line,
# on the same raw BGRA frames on tmpfs, 2 threads each side, median of 5.
#
#   bench/side_by_side.sh [build-dir] [frames]
#
# build-dir is a Release build holding bin/vl_scene_bench (default build-rel).
# The scene: a 1920x1080 background placed 1:1, a 1920x1080 source scaled
# bilinear into a 960x540 picture-in-picture at 30 % transparency, and a
# 320x240 overlay with alpha placed 1:1; output 1920x1080 BGRA.
set -euo pipefail

BUILD_DIR=${1:-build-rel}
FRAMES=${2:-300}
RUNS=5
THREADS=2
SCENE_BENCH="$BUILD_DIR/bin/vl_scene_bench"

[[ -x "$SCENE_BENCH" ]] || { echo "missing $SCENE_BENCH (build the Release tree first)" >&2; exit 1; }
command -v ffmpeg >/dev/null || { echo "ffmpeg is not installed" >&2; exit 1; }

WORK=$(mktemp -d /dev/shm/vl-scene.XXXXXX)
trap 'rm -rf "$WORK"' EXIT

echo "Making $FRAMES raw frames in $WORK ..."
ffmpeg -hide_banner -loglevel error -f lavfi -i "testsrc2=s=1920x1080:r=30" \
  -frames:v "$FRAMES" -pix_fmt bgra -f rawvideo "$WORK/background.raw"
ffmpeg -hide_banner -loglevel error -f lavfi -i "mandelbrot=s=1920x1080:r=30" \
  -frames:v "$FRAMES" -pix_fmt bgra -f rawvideo "$WORK/pip.raw"
# An overlay whose left half is opaque and right half transparent.
ffmpeg -hide_banner -loglevel error -f lavfi -i "testsrc=s=320x240:r=30" \
  -frames:v "$FRAMES" -vf "format=rgba,geq=r='r(X,Y)':g='g(X,Y)':b='b(X,Y)':a='if(lt(X,160),255,0)',format=bgra" \
  -f rawvideo "$WORK/overlay.raw"

raw_input() {  # size
  echo -f rawvideo -pix_fmt bgra -s "$1" -framerate 30
}

run_ours() {
  "$SCENE_BENCH" "$WORK/background.raw" "$WORK/pip.raw" "$WORK/overlay.raw" /dev/null \
    "$FRAMES" "$THREADS"
}

FFMPEG_FILTER="[1:v]scale=960:540:flags=bilinear,format=bgra,colorchannelmixer=aa=0.7[pip];\
[0:v][pip]overlay=x=W-w-40:y=40:format=rgb[base];\
[base][2:v]overlay=x=40:y=H-h-40:format=rgb,format=bgra[out]"

run_ffmpeg() {
  local start end
  start=$(date +%s.%N)
  ffmpeg -hide_banner -loglevel error -threads "$THREADS" -filter_complex_threads "$THREADS" \
    $(raw_input 1920x1080) -i "$WORK/background.raw" \
    $(raw_input 1920x1080) -i "$WORK/pip.raw" \
    $(raw_input 320x240) -i "$WORK/overlay.raw" \
    -filter_complex "$FFMPEG_FILTER" -map "[out]" -frames:v "$FRAMES" \
    -f rawvideo -pix_fmt bgra -y /dev/null
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f\n", b - a }'
}

median() { sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

ours=(); theirs=()
for ((i = 1; i <= RUNS; i++)); do
  ours+=("$(run_ours)")
  theirs+=("$(run_ffmpeg)")
done
OURS=$(printf '%s\n' "${ours[@]}" | median)
FFMPEG=$(printf '%s\n' "${theirs[@]}" | median)
RATIO=$(awk -v a="$OURS" -v b="$FFMPEG" 'BEGIN { printf "%.3f", a / b }')

echo "runs (s), ours:   ${ours[*]}"
echo "runs (s), ffmpeg: ${theirs[*]}"
printf 'standard scene, %d frames, %d threads each, median of %d\n' "$FRAMES" "$THREADS" "$RUNS"
printf 'ours:   %.3f s\nffmpeg: %.3f s\nratio ours/ffmpeg: %.3f\n' "$OURS" "$FFMPEG" "$RATIO"
