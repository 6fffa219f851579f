#!/usr/bin/env bash
# The compositor alone against libavfilter: the standard scene composited by
# vl_scene_bench and by the ffmpeg command line from the same raw frames on
# tmpfs, 2 threads each side, alternately. ffmpeg runs it twice: in BGRA, the
# compositor's own format, and in YUV 4:2:0 from YUV inputs (its fastest
# path, as its users would build the graph). Prints for each the median
# whole-process wall and CPU times, peak memory and the ratios ours/ffmpeg,
# and how far frame 0 of each is from ours.
#
#   bench/side_by_side.sh [--build DIR] [--frames N] [--runs N]
#
# --build is a Release build holding bin/vl_scene_bench (default
# build-release), --frames defaults to 300, --runs to 5.
# The scene: a 1920x1080 background placed 1:1, a 1920x1080 source scaled
# bilinear into a 960x540 picture-in-picture at 30 % transparency 40 pixels
# from the top right corner, and a 320x240 overlay with alpha placed 1:1 40
# pixels from the bottom left corner; output 1920x1080.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=paired_runs.sh
source "$root/bench/paired_runs.sh"

build=$root/build-release
frames=300
runs=5
while (($#)); do
  case $1 in
    --build) build=$2; shift 2 ;;
    --frames) frames=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    *) echo "unknown argument '$1'" >&2; exit 2 ;;
  esac
done
threads=2
scene_bench=$build/bin/vl_scene_bench

[[ -x "$scene_bench" ]] || { echo "missing $scene_bench (build the Release tree first)" >&2; exit 1; }
need_tools ffmpeg python3 /usr/bin/time
need_count frames "$frames"
need_count runs "$runs"

work=$(mktemp -d /dev/shm/vl-scene.XXXXXX)
trap 'rm -rf "$work"' EXIT

# Converts raw frames between BGRA and YUV with one stated matrix and range,
# so that the YUV graph's output can be set beside ours.
to_yuv="scale=out_color_matrix=bt709:out_range=tv"
from_yuv="scale=in_color_matrix=bt709:in_range=tv"

make_frames() {  # source size pixel-format file [filters]
  ffmpeg -nostdin -hide_banner -loglevel error -f lavfi -i "$1=s=$2:r=30" \
    -frames:v "$frames" ${5:+-vf "$5"} -pix_fmt "$3" -f rawvideo "$4"
}
echo "Making $frames raw frames of each input in $work ..." >&2
make_frames testsrc2 1920x1080 bgra "$work/background.bgra"
make_frames mandelbrot 1920x1080 bgra "$work/pip.bgra"
# An overlay whose left half is opaque and right half transparent.
make_frames testsrc 320x240 bgra "$work/overlay.bgra" \
  "format=rgba,geq=r='r(X,Y)':g='g(X,Y)':b='b(X,Y)':a='if(lt(X,160),255,0)',format=bgra"
# The same frames for the YUV graph.
raw_bgra() { echo -f rawvideo -pix_fmt bgra -s "$1" -framerate 30; }
for name in background pip overlay; do
  size=1920x1080 format=yuv420p
  [[ $name == overlay ]] && size=320x240 format=yuva420p
  # shellcheck disable=SC2046
  ffmpeg -nostdin -hide_banner -loglevel error $(raw_bgra "$size") -i "$work/$name.bgra" \
    -vf "$to_yuv" -pix_fmt "$format" -f rawvideo "$work/$name.yuv"
done
# Both sides read exactly these frames: a short input would show as a short
# run, not a fast one.
for file in "$work"/*.bgra "$work"/*.yuv; do
  frame_bytes=$((1920 * 1080 * 4))
  case $file in
    */overlay.bgra) frame_bytes=$((320 * 240 * 4)) ;;
    */overlay.yuv) frame_bytes=$((320 * 240 * 5 / 2)) ;;
    *.yuv) frame_bytes=$((1920 * 1080 * 3 / 2)) ;;
  esac
  (($(stat -c %s "$file") == frames * frame_bytes)) || { echo "$file is short" >&2; exit 1; }
done

# Our side, writing $1 ($2 frames).
our_command() {  # output frames
  ours=("$scene_bench" "$work/background.bgra" "$work/pip.bgra" "$work/overlay.bgra" "$1" "$2"
        "$threads")
}

# ffmpeg's side in the pixel format $1 (bgra or yuv), writing $2 ($3 frames).
peer_command() {  # bgra|yuv output frames
  local graph main=yuv420p alpha=yuva420p blend=yuv420
  if [[ $1 == bgra ]]; then main=bgra alpha=bgra blend=rgb; fi
  graph="[1:v]scale=960:540:flags=bilinear,format=$alpha,"
  if [[ $1 == bgra ]]; then graph+="colorchannelmixer=aa=0.7[pip];"; else graph+="lut=a=val*0.7[pip];"; fi
  graph+="[0:v][pip]overlay=x=W-w-40:y=40:format=$blend[base];"
  graph+="[base][2:v]overlay=x=40:y=H-h-40:format=$blend,format=$main[out]"
  peer=(ffmpeg -nostdin -hide_banner -loglevel error -threads "$threads"
        -filter_complex_threads "$threads"
        -f rawvideo -pix_fmt "$main" -s 1920x1080 -framerate 30 -i "$work/background.$1"
        -f rawvideo -pix_fmt "$main" -s 1920x1080 -framerate 30 -i "$work/pip.$1"
        -f rawvideo -pix_fmt "$alpha" -s 320x240 -framerate 30 -i "$work/overlay.$1"
        -filter_complex "$graph" -map "[out]" -frames:v "$3" -f rawvideo -pix_fmt "$main" -y "$2")
}

# Frame 0 of each side, to show that both composite the same picture.
our_command "$work/ours.frame0" 1
"${ours[@]}" >/dev/null
declare -A frame0
for format in bgra yuv; do
  peer_command "$format" "$work/peer-$format.frame0" 1
  "${peer[@]}"
done
ffmpeg -nostdin -hide_banner -loglevel error -f rawvideo -pix_fmt yuv420p -s 1920x1080 \
  -i "$work/peer-yuv.frame0" -vf "$from_yuv" -pix_fmt bgra -f rawvideo "$work/peer-yuv-as-bgra.frame0"
frame0[bgra]=$(python3 "$root/bench/frame_diff.py" "$work/ours.frame0" "$work/peer-bgra.frame0" 1920 1080)
frame0[yuv]=$(python3 "$root/bench/frame_diff.py" "$work/ours.frame0" "$work/peer-yuv-as-bgra.frame0" 1920 1080)
rm -f "$work"/*.frame0

our_command /dev/null "$frames"
for format in bgra yuv; do
  peer_command "$format" /dev/null "$frames"
  echo "Compositing against ffmpeg's $format graph ..." >&2
  mkdir -p "$work/$format"
  run_paired "$runs" ours peer "$work/$format"
done

declare -A label=([bgra]="BGRA graph" [yuv]="YUV 4:2:0 graph from YUV inputs")
for format in bgra yuv; do
  echo
  report_paired "standard scene, compositor alone vs ffmpeg's ${label[$format]}, $frames frames, $threads threads each" \
    "$work/$format" vl_scene_bench ffmpeg
  echo "  frame 0, ours vs ffmpeg: ${frame0[$format]}"
done
