#!/usr/bin/env bash
# Real-time preview: vl_preview_bench plays scenes into a frame sink that
# only counts and a null sound output, from 10 s MPEG-4 AVIs with sound made
# here by the ffmpeg command line. For each scene it prints the frames shown
# and dropped, the wall time and the CPU time per frame shown. Builds
# nothing: point it at a Release build's program.
#
#   bench/preview_bench.sh [--bench PATH] [--seconds S] [SCENE...]
#
# --bench defaults to build-release/bin/vl_preview_bench, --seconds (how
# long each scene plays) to 20. The scenes, all of them by default:
#   standard  1920x1080 at 30 fps: a full-frame background and a second
#             clip in a 960x540 picture-in-picture at 30 % transparency with
#             its name as a title
#   pip4      1920x1080 at 60 fps from 60 fps clips: a background and four
#             pictures-in-picture in the small corner positions
#   4k        one 3840x2160 clip filling the frame at 30 fps
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=paired_runs.sh
source "$root/bench/paired_runs.sh"
# shellcheck source=test_clips.sh
source "$root/bench/test_clips.sh"

bench=$root/build-release/bin/vl_preview_bench
seconds=20
scenes=()
while (($#)); do
  case $1 in
    --bench) bench=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    standard | pip4 | 4k) scenes+=("$1"); shift ;;
    *) echo "unknown argument '$1' (scenes: standard pip4 4k)" >&2; exit 2 ;;
  esac
done
((${#scenes[@]})) || scenes=(standard pip4 4k)

[[ -x "$bench" ]] || { echo "missing $bench (build the Release tree first)" >&2; exit 1; }
need_tools ffmpeg
need_count seconds "$seconds"
# The clips are laid end to end for a longer preview; a shorter one needs
# no more than it plays.
clip_seconds=$((seconds < 10 ? seconds : 10))

work=$(mktemp -d /dev/shm/vl-preview.XXXXXX)
trap 'rm -rf "$work"' EXIT

clip() {  # source size fps tone-hz; prints the clip's path
  local path=$work/$1-$2-$3.avi
  if [[ ! -f "$path" ]]; then
    echo "Making the ${clip_seconds} s $2 $3 fps clip $1 ..." >&2
    make_test_clip "$1" "$2" "$3" "$clip_seconds" "$4" 44100 "$path"
  fi
  echo "$path"
}

for scene in "${scenes[@]}"; do
  case $scene in
    standard)
      play=(--layout standard --size 1920x1080 --fps 30
            "$(clip testsrc2 1920x1080 30 440)" "$(clip mandelbrot 1920x1080 30 660)") ;;
    pip4)
      play=(--layout pip4 --size 1920x1080 --fps 60 "$(clip testsrc2 1920x1080 60 440)"
            "$(clip mandelbrot 1920x1080 60 660)" "$(clip smptehdbars 1920x1080 60 550)"
            "$(clip rgbtestsrc 1920x1080 60 770)" "$(clip testsrc 1920x1080 60 880)") ;;
    4k)
      play=(--layout one --size 3840x2160 --fps 30 "$(clip testsrc2 3840x2160 30 440)") ;;
  esac
  echo "Playing the $scene scene for $seconds s ..." >&2
  VL_AUDIO=null "$bench" --seconds "$seconds" "${play[@]}"
  echo
done
