#!/usr/bin/env bash
# The media modules against the ffmpeg command line doing the same work, in
# alternating runs:
#   decode  every frame of a 20 s 1080p30 H.264 MP4 (B-frames, a key frame
#           every 2 s) to BGRA, in order, with prepare; against
#           `ffmpeg -pix_fmt bgra -f null`; 2 decoder threads each
#   scrub   200 seeded random frame fetches in the same clip (median and 95th
#           percentile), against `ffmpeg -ss T -frames:v 1` for 20 of them
#   encode  300 1080p frames with 48 kHz stereo sound, to MP4 (x264 CRF 23,
#           its default preset, AAC 128 kbit/s) and to WMV (wmv2 at 4 Mbit/s
#           with a key frame every 3 s, wmav2 128 kbit/s); 2 threads each
# Prints both sides' medians and the ratios ours/ffmpeg.
#
#   bench/backends/backends.sh [--runs N] [decode] [scrub] [encode]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD_DIR:-$root/build-release}
runs=5
parts=()
while (($#)); do
  case $1 in
    --runs) runs=$2; shift 2 ;;
    decode | scrub | encode) parts+=("$1"); shift ;;
    *) echo "unknown argument '$1'" >&2; exit 2 ;;
  esac
done
((${#parts[@]})) || parts=(decode scrub encode)
threads=2

# shellcheck source=../mediaio/side_by_side.sh
source "$root/bench/mediaio/side_by_side.sh"
need_count runs "$runs"
build_release_target vl_backend_bench
bench=$build/bin/vl_backend_bench

work=$(mktemp -d /dev/shm/vl-backends.XXXXXX)
trap 'rm -rf "$work"' EXIT
clip=$work/camera.mp4
echo "Making the 20 s 1080p30 H.264 clip ..." >&2
ffmpeg -nostdin -hide_banner -loglevel error -f lavfi -i testsrc2=size=1920x1080:rate=30:duration=20 \
  -f lavfi -i sine=frequency=440:sample_rate=48000:duration=20 \
  -c:v libx264 -preset veryfast -crf 20 -bf 2 -g 60 -pix_fmt yuv420p -c:a aac "$clip"

for part in "${parts[@]}"; do
  case $part in
    decode)
      ours=("$bench" decode "$clip")
      theirs=(ffmpeg -nostdin -loglevel error -threads "$threads" -i "$clip" -an -pix_fmt bgra
              -f null -)
      check_decode() {  # every frame delivered
        [[ $1 == peer ]] || grep -q "^600 frames" "$work/ours.times.out" ||
          { echo "the module did not deliver 600 frames" >&2; exit 1; }
      }
      compare_alternately "$runs" "decode 600 frames 1080p30 H.264 to BGRA, $threads decoder threads" \
        ours theirs "$work" check_decode
      ;;
    scrub)
      echo "scrub: 200 random fetches through the module (seed 7)"
      "$bench" scrub "$clip" 200 7
      times=()
      for seek in $(awk 'BEGIN { srand(7); for (i = 0; i < 20; i++) printf "%.3f ", rand() * 19.9 }'); do
        start=$(date +%s.%N)
        ffmpeg -nostdin -loglevel error -threads "$threads" -ss "$seek" -i "$clip" -frames:v 1 \
          -pix_fmt bgra -f null -
        times+=("$(awk -v s="$start" -v e="$(date +%s.%N)" 'BEGIN { printf "%.1f", (e - s) * 1000 }')")
      done
      printf '%s\n' "${times[@]}" | sort -g | awk '{ v[NR] = $1 } END {
        printf "scrub: ffmpeg -ss T -frames:v 1, 20 whole processes: median %.1f ms p95 %.1f ms\n",
               v[int((NR + 1) / 2)], v[int(NR * 0.95 + 0.999)] }'
      ;;
    encode)
      raw=$work/frames.bgra
      make_raw_frames "$raw"
      for kind in qt wm; do
        if [[ $kind == qt ]]; then
          out=$work/ours.mp4 peer_out=$work/peer.mp4
          codec=(-c:v libx264 -crf 23 -pix_fmt yuv420p -c:a aac -b:a 128k)
        else
          out=$work/ours.wmv peer_out=$work/peer.wmv
          codec=(-c:v wmv2 -b:v 4000k -g 90 -c:a wmav2 -b:a 128k)
        fi
        ours=("$bench" encode "$kind" "$raw" 1920 1080 300 "$out")
        theirs=(ffmpeg -nostdin -loglevel error -y -f rawvideo -pix_fmt bgra -s 1920x1080 -r 30
                -stream_loop 9 -i "$raw" -f lavfi -i sine=frequency=440:sample_rate=48000
                -frames:v 300 -shortest -vf vflip -threads "$threads" "${codec[@]}" "$peer_out")
        check_encode() {  # 300 frames and sound in each file
          local file=$out
          [[ $1 == peer ]] && file=$peer_out
          local n
          n=$(ffprobe -v error -select_streams v:0 -count_packets -show_entries stream=nb_read_packets \
            -of csv=p=0 "$file")
          [[ $n == 300 ]] || { echo "$file holds $n frames, not 300" >&2; exit 1; }
          ffprobe -v error -select_streams a:0 -show_entries stream=codec_name -of csv=p=0 "$file" |
            grep -q . || { echo "$file has no sound" >&2; exit 1; }
        }
        compare_alternately "$runs" "encode 300 frames 1080p30 with sound to $kind" ours theirs \
          "$work" check_encode
        printf '  output sizes: ours %d bytes, ffmpeg %d bytes\n' "$(stat -c %s "$out")" \
          "$(stat -c %s "$peer_out")"
      done
      ;;
  esac
done
