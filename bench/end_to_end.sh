#!/usr/bin/env bash
# The standard scene rendered end to end, from two MPEG-4 AVIs with sound to
# an MPEG-4 AVI with sound, through velmora-render and through the ffmpeg
# command line in the same run. Prints the median wall and CPU times of both,
# their ratio ours/ffmpeg, and the output sizes. Every output is probed
# (frames decoded, picture size, sound length), so a broken render cannot
# pass for a fast one.
#
#   bench/end_to_end.sh [velmora-render] [runs]
#
# velmora-render defaults to build-release/bin/velmora-render (a Release
# build); runs defaults to 3, taken alternately, ours first.
#
# The scene: a 1920x1080 background filling the frame, a second clip scaled
# bilinear into the 960x540 top-right quarter at 30 % transparency, its name
# as a title at the top of it, and both sound tracks mixed at full volume.
# Output: 1920x1080 at 30 fps, the AVI writer's default preset (mpeg4 tagged
# XVID, 786,432 bytes/s, a key frame every second, no B-frames) and 16-bit
# stereo PCM at 48 kHz. The preset's quality (8000) picks a fixed quantiser
# only when no data rate is set, so both sides encode at 6,291,456 bit/s.
# Both sides run 2 threads wherever there is a knob: decoders, compositor
# (VL_CPUS), filters and encoder.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
render=${1:-$root/build-release/bin/velmora-render}
runs=${2:-3}
threads=2
seconds=10
fps=30
frames=$((seconds * fps))
font=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
# The compositor's title: the built-in caption font at its large size (DejaVu
# Sans Bold at 21 px for outputs taller than 600 rows), 25 per mille of the
# picture-in-picture's height below its top edge, centred on it.
title_px=21
title_margin=$((540 * 25 / 1000))

[[ -x "$render" ]] || { echo "missing $render (build the Release tree first)" >&2; exit 1; }
for tool in ffmpeg ffprobe; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed" >&2; exit 1; }
done
[[ -f "$font" ]] || { echo "missing $font" >&2; exit 1; }
[[ "$runs" =~ ^[1-9][0-9]*$ ]] || { echo "runs must be a positive number" >&2; exit 2; }

work=$(mktemp -d /dev/shm/vl-e2e.XXXXXX)
trap 'rm -rf "$work"' EXIT

# Two clips of distinct content and pitch, as a camera would give them:
# MPEG-4 Part 2 in AVI with 16-bit stereo PCM.
make_clip() {  # video-source tone-hz output
  ffmpeg -nostdin -hide_banner -loglevel error -y \
    -f lavfi -i "$1=s=1920x1080:r=$fps" \
    -f lavfi -i "sine=frequency=$2:sample_rate=48000" \
    -t "$seconds" -c:v mpeg4 -vtag XVID -q:v 3 -c:a pcm_s16le -ar 48000 -ac 2 "$3"
}
echo "Making two ${seconds} s 1920x1080 ${fps} fps clips in $work ..."
make_clip testsrc2 440 "$work/bg.avi"
make_clip mandelbrot 660 "$work/pip.avi"

# The render's end excludes it: 0 to 10 s is 300 frames, as ffmpeg writes.
ours=(env VL_CPUS="$threads" "$render" --quiet --end "$seconds"
      --source "$work/bg.avi@_Full"
      --source "$work/pip.avi@Quarter - Top Right" --transparency 30 --title top
      -o "$work/ours.avi" --size 1920x1080 --fps "$fps" --rate 48000)

# The same scene as ffmpeg users write it, in its own pixel format (the
# overlay blends in YUV; the title goes on after the overlay, opaque, as the
# compositor draws it). normalize=0 sums the tracks as the mixer does.
filter="[1:v]scale=960:540:flags=bilinear,format=yuva420p,lut=a=val*0.7[pip];\
[0:v][pip]overlay=x=W-w:y=0,drawtext=fontfile=$font:text=pip:fontsize=$title_px:\
fontcolor=white:x=960+(960-text_w)/2:y=$title_margin[v];\
[0:a][1:a]amix=inputs=2:duration=longest:normalize=0[a]"
theirs=(ffmpeg -nostdin -hide_banner -loglevel error -y
        -threads "$threads" -i "$work/bg.avi" -threads "$threads" -i "$work/pip.avi"
        -filter_complex_threads "$threads" -filter_complex "$filter" -map "[v]" -map "[a]"
        -c:v mpeg4 -vtag XVID -b:v $((786432 * 8)) -g "$fps" -bf 0 -threads "$threads"
        -c:a pcm_s16le -ar 48000 -ac 2 -f avi "$work/theirs.avi")

# Fails loudly unless FILE decodes to the expected frames, size and sound.
verify() {  # file label
  local video audio_bytes
  video=$(ffprobe -v error -select_streams v:0 -count_frames \
    -show_entries stream=codec_name,codec_tag_string,width,height,nb_read_frames -of csv=p=0 "$1")
  if [[ "$video" != "mpeg4,XVID,1920,1080,$frames" ]]; then
    echo "$2 wrote a bad video stream: '$video' (want mpeg4,XVID,1920,1080,$frames)" >&2
    exit 1
  fi
  audio_bytes=$(ffprobe -v error -select_streams a:0 -show_entries packet=size -of csv=p=0 "$1" |
    awk '{ n += $1 } END { print n + 0 }')
  if ((audio_bytes != seconds * 48000 * 4)); then
    echo "$2 wrote $audio_bytes bytes of sound, want $((seconds * 48000 * 4))" >&2
    exit 1
  fi
}

# Runs the command in the array named $1; appends "wall cpu" to $2.
timed() {
  local -n command=$1
  local TIMEFORMAT='%R %U %S' line
  line=$( { time "${command[@]}" >/dev/null 2>"$work/stderr"; } 2>&1 ) || {
    echo "${command[0]} failed:" >&2
    cat "$work/stderr" >&2
    exit 1
  }
  awk '{ printf "%.3f %.3f\n", $1, $2 + $3 }' <<<"$line" >>"$2"
}

median() {  # file column
  awk -v c="$2" '{ print $c }' "$1" | sort -g |
    awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'
}

: >"$work/ours.times"
: >"$work/theirs.times"
for ((i = 1; i <= runs; i++)); do
  echo "Run $i of $runs ..."
  rm -f "$work/ours.avi" "$work/theirs.avi"
  timed ours "$work/ours.times"
  verify "$work/ours.avi" velmora-render
  timed theirs "$work/theirs.times"
  verify "$work/theirs.avi" ffmpeg
done

# How alike the two pictures are, so that a scene gone astray shows.
psnr=$(ffmpeg -nostdin -hide_banner -i "$work/ours.avi" -i "$work/theirs.avi" \
  -lavfi "[0:v][1:v]psnr" -f null - 2>&1 | sed -n 's/.*PSNR.*average:\([0-9.inf]*\).*/\1/p')

runs_of() { awk '{ printf "%s%s/%s", (NR > 1 ? "  " : ""), $1, $2 }' "$1"; }
echo "runs (wall/CPU s), velmora-render: $(runs_of "$work/ours.times")"
echo "runs (wall/CPU s), ffmpeg:         $(runs_of "$work/theirs.times")"
awk -v ow="$(median "$work/ours.times" 1)" -v oc="$(median "$work/ours.times" 2)" \
    -v fw="$(median "$work/theirs.times" 1)" -v fc="$(median "$work/theirs.times" 2)" \
    -v os="$(stat -c %s "$work/ours.avi")" -v fs="$(stat -c %s "$work/theirs.avi")" \
    -v n="$runs" -v frames="$frames" -v threads="$threads" -v psnr="$psnr" 'BEGIN {
  printf "standard scene end to end, %d frames 1920x1080 at 30 fps with 48 kHz stereo, %d threads each, median of %d\n", frames, threads, n
  printf "  velmora-render: %6.3f s wall, %6.3f s CPU, %d bytes\n", ow, oc, os
  printf "  ffmpeg:         %6.3f s wall, %6.3f s CPU, %d bytes\n", fw, fc, fs
  printf "  ratio ours/ffmpeg: %.3f wall, %.3f CPU\n", ow / fw, oc / fc
  printf "  pictures agree to %s dB PSNR\n", psnr
}'
