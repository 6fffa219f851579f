#!/usr/bin/env bash
# Scenes rendered end to end, from MPEG-4 AVIs with sound to an MPEG-4 AVI
# with sound, through velmora-render and through the ffmpeg command line
# doing the same work, alternately. For each scene: the median wall and CPU
# times of both, their ratios ours/ffmpeg, the peak memory of both, and how
# alike the pictures are (PSNR). Every output is probed (frames decoded,
# picture size, sound length) and a wrong one fails the run; a low PSNR is
# printed, never failed on.
#
#   bench/end_to_end.sh [--render PATH] [--runs N] [--seconds S] [SCENE...]
#
# --render defaults to build-release/bin/velmora-render (a Release build),
# --runs to 5, --seconds (the clips' and the render's length) to 10. The
# scenes, all of them by default:
#   title    a 1920x1080 background filling the frame, a second clip scaled
#            into the 960x540 top-right quarter at 30 % transparency with its
#            name as a title at the top of it, both sound tracks mixed
#   notitle  the same without the title
#   one      one 1920x1080 clip decoded and encoded again, filling the frame 1:1
#   pip4     the background and four clips scaled into the small corner
#            positions (596x335) at 30 % transparency, five sound tracks mixed
#   4k       one 3840x2160 clip decoded and encoded again
#   mp4      the notitle scene as a user meets it: both clips H.264 MP4 with
#            AAC, rendered to MP4 (x264 at CRF 23, its default preset, AAC
#            at 128 kbit/s) on both sides
# AVI scenes' output: the source's size at 30 fps, the AVI writer's default preset
# (mpeg4 tagged XVID, 786,432 bytes/s, a key frame every second, no
# B-frames) and 16-bit stereo PCM at 48 kHz. The preset's quality (8000)
# picks a fixed quantiser only when no data rate is set, so both sides
# encode at 6,291,456 bit/s. Both sides run 2 threads wherever there is a
# knob: decoders, compositor (VL_CPUS), filters and encoder.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=paired_runs.sh
source "$root/bench/paired_runs.sh"
# shellcheck source=test_clips.sh
source "$root/bench/test_clips.sh"

render=$root/build-release/bin/velmora-render
runs=5
seconds=10
scenes=()
while (($#)); do
  case $1 in
    --render) render=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    title | notitle | one | pip4 | 4k | mp4) scenes+=("$1"); shift ;;
    *) echo "unknown argument '$1' (scenes: title notitle one pip4 4k mp4)" >&2; exit 2 ;;
  esac
done
((${#scenes[@]})) || scenes=(title notitle one pip4 4k mp4)

threads=2
fps=30
rate=48000
font=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
# The compositor's title: the built-in caption font at its large size (DejaVu
# Sans Bold at 21 px for outputs taller than 600 rows), 25 per mille of the
# picture-in-picture's height below its top edge, centred on it.
title_px=21
title_margin=$((540 * 25 / 1000))

[[ -x "$render" ]] || { echo "missing $render (build the Release tree first)" >&2; exit 1; }
need_tools ffmpeg ffprobe /usr/bin/time
[[ -f "$font" ]] || { echo "missing $font" >&2; exit 1; }
need_count runs "$runs"
need_count seconds "$seconds"
frames=$((seconds * fps))
sound_bytes=$((seconds * rate * 4))

work=$(mktemp -d /dev/shm/vl-e2e.XXXXXX)
trap 'rm -rf "$work"' EXIT

# The test clips, made when a scene first needs one, each of distinct
# content and pitch. The file name (without .avi) is the source's name.
# Names ending in "m" are camera-like MP4s (make_camera_clip).
declare -A clip_source=([bg]=testsrc2 [pip]=mandelbrot [pip2]=smptehdbars [pip3]=rgbtestsrc
                        [pip4]=testsrc [uhd]=testsrc2 [bgm]=testsrc2 [pipm]=mandelbrot)
declare -A clip_tone=([bg]=440 [pip]=660 [pip2]=550 [pip3]=770 [pip4]=880 [uhd]=440 [bgm]=440
                      [pipm]=660)
clip() {  # name; prints the clip's path
  local path=$work/$1.avi size=1920x1080 make=make_test_clip
  [[ $1 == uhd ]] && size=3840x2160
  [[ $1 == *m ]] && path=$work/$1.mp4 make=make_camera_clip
  if [[ ! -f "$path" ]]; then
    echo "Making the ${seconds} s $size ${fps} fps clip $1 ..." >&2
    "$make" "${clip_source[$1]}" "$size" "$fps" "$seconds" "${clip_tone[$1]}" "$rate" "$path"
  fi
  echo "$path"
}

# The peer's graph for a background and pictures laid over it, in the
# peer's own pixel format (the overlay blends in YUV): input 0 fills the
# frame, input k is scaled bilinear into the k-th rectangle "x:y:w:h" at 30 %
# transparency; then the filters in $1 (empty for none) on the result; all
# sound tracks summed at full volume (normalize=0, as the mixer does).
overlay_graph() {  # after-filters rectangle...
  local after=$1 graph="" last="0:v" k=0 rect x y w h
  shift
  for rect in "$@"; do
    k=$((k + 1))
    IFS=: read -r x y w h <<<"$rect"
    graph+="[$k:v]scale=$w:$h:flags=bilinear,format=yuva420p,lut=a=val*0.7[p$k];"
    graph+="[$last][p$k]overlay=x=$x:y=$y[o$k];"
    last="o$k"
  done
  graph+="[$last]${after:-null}[v];"
  local a=""
  for ((k = 0; k <= $#; k++)); do a+="[$k:a]"; done
  graph+="${a}amix=inputs=$(($# + 1)):duration=longest:normalize=0[a]"
  echo "$graph"
}

# Sets the scene $1: ours (the velmora-render command), peer (the ffmpeg
# command), width and height (the output's), and reference (the clip the
# output should reproduce, or empty when it is a composition).
set_scene() {  # name
  local bg pip transparency=(--transparency 30) sources=() peer_inputs=() peer_graph=()
  reference=""
  width=1920 height=1080 out=avi
  case $1 in
    mp4)
      bg=$(clip bgm) pip=$(clip pipm) out=mp4
      sources=(--source "$bg@_Full" --source "$pip@Quarter - Top Right" "${transparency[@]}")
      peer_inputs=("$bg" "$pip")
      peer_graph=(-filter_complex "$(overlay_graph "" 960:0:960:540)" -map "[v]" -map "[a]")
      ;;
    title | notitle)
      bg=$(clip bg) pip=$(clip pip)
      local title=() drawtext=""
      if [[ $1 == title ]]; then
        title=(--title top)
        # The title goes on after the overlay, opaque, as the compositor draws it.
        drawtext="drawtext=fontfile=$font:text=pip:fontsize=$title_px:fontcolor=white:"
        drawtext+="x=960+(960-text_w)/2:y=$title_margin"
      fi
      sources=(--source "$bg@_Full" --source "$pip@Quarter - Top Right" "${transparency[@]}"
               "${title[@]}")
      peer_inputs=("$bg" "$pip")
      peer_graph=(-filter_complex "$(overlay_graph "$drawtext" 960:0:960:540)"
                  -map "[v]" -map "[a]")
      ;;
    pip4)
      # A small position's sides are 2 % and 33 % (or 67 % and 98 %) of the
      # frame's extent (n - 1), rounded: 38..633 and 1286..1881 across,
      # 22..356 and 723..1057 down.
      bg=$(clip bg)
      local corners=("Top Left" "Top Right" "Bottom Left" "Bottom Right")
      local rects=(38:22:596:335 1286:22:596:335 38:723:596:335 1286:723:596:335)
      sources=(--source "$bg@_Full")
      peer_inputs=("$bg")
      local names=(pip pip2 pip3 pip4) k
      for k in 0 1 2 3; do
        pip=$(clip "${names[k]}")
        sources+=(--source "$pip@Small - ${corners[k]}" "${transparency[@]}")
        peer_inputs+=("$pip")
      done
      peer_graph=(-filter_complex "$(overlay_graph "" "${rects[@]}")" -map "[v]" -map "[a]")
      ;;
    one)
      bg=$(clip bg)
      sources=(--source "$bg@_Full")
      peer_inputs=("$bg")
      reference=$bg
      ;;
    4k)
      bg=$(clip uhd)
      width=3840 height=2160
      sources=(--source "$bg@_Full")
      peer_inputs=("$bg")
      reference=$bg
      ;;
  esac
  # The render's end excludes it: 0 to 10 s is 300 frames, as ffmpeg writes.
  ours=(env VL_CPUS="$threads" "$render" --quiet --end "$seconds" "${sources[@]}"
        -o "$work/ours.$out" --size "${width}x$height" --fps "$fps" --rate "$rate")
  peer=(ffmpeg -nostdin -hide_banner -loglevel error -y)
  local input
  for input in "${peer_inputs[@]}"; do peer+=(-threads "$threads" -i "$input"); done
  peer+=(-filter_complex_threads "$threads" "${peer_graph[@]}")
  if [[ $out == mp4 ]]; then
    # What velmora-render's MP4 writer uses: x264 at CRF 23 with its default
    # preset, BT.709 tags, AAC at 128 kbit/s.
    peer+=(-c:v libx264 -crf 23 -pix_fmt yuv420p -threads "$threads" "${test_clip_colour_tags[@]}"
           -c:a aac -b:a 128k -ar "$rate" -ac 2 "$work/peer.mp4")
  else
    peer+=(-c:v mpeg4 -vtag XVID -b:v $((786432 * 8)) -g "$fps" -bf 0 -threads "$threads"
           "${test_clip_colour_tags[@]}" -c:a pcm_s16le -ar "$rate" -ac 2 -f avi "$work/peer.avi")
  fi
}

check_output() {  # ours | peer
  local writer=ffmpeg
  [[ $1 == ours ]] && writer=velmora-render
  if [[ $out == mp4 ]]; then
    verify_movie "$work/$1.mp4" "$writer" "$width" "$height" "$frames" h264 aac
  else
    verify_avi "$work/$1.avi" "$writer" "$width" "$height" "$frames" "$sound_bytes"
  fi
}

for scene in "${scenes[@]}"; do
  set_scene "$scene"
  echo "Scene $scene ..." >&2
  run_paired "$runs" ours peer "$work" check_output
  echo
  report_paired "scene $scene end to end, $frames frames ${width}x$height at $fps fps with 48 kHz stereo, $threads threads each" \
    "$work" velmora-render ffmpeg
  printf '  output sizes: velmora-render %d bytes, ffmpeg %d bytes\n' \
    "$(stat -c %s "$work/ours.$out")" "$(stat -c %s "$work/peer.$out")"
  printf '  PSNR velmora-render vs ffmpeg: %s dB\n' "$(psnr_between "$work/ours.$out" "$work/peer.$out")"
  if [[ -n "$reference" ]]; then
    printf '  PSNR velmora-render vs source: %s dB\n' "$(psnr_between "$work/ours.$out" "$reference")"
    printf '  PSNR ffmpeg vs source:         %s dB\n' "$(psnr_between "$work/peer.$out" "$reference")"
  fi
done
