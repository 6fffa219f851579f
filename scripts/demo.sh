#!/usr/bin/env bash
# `make demo`: installs what is missing, builds velmora-render in Release,
# makes the demo media, renders the demo project to an MP4 and prints the
# report.
#
#   scripts/demo.sh [--seconds N] [--also-avi] [--build-dir DIR] [--out DIR]
#
# The media are made here, at demo time, with the ffmpeg command line, as a
# camera writes them: H.264 MP4 clips with B-frames and AAC sound, and a
# small logo bitmap. A data logger's lap log (tools/make_lap_log) is shown
# as the lap overlay: track map, ghost of the best lap, gauges and lap
# timer; two leaderboard files give the standings and their change, with
# the gainer's blinking arrow. --seconds shortens the demo (CI renders 2 s);
# --also-avi renders the project to an AVI as well, so that both writers
# are exercised.
set -euo pipefail
cd "$(dirname "$0")/.."

SECONDS_LONG=10
ALSO_AVI=0
BUILD_DIR=build-release
OUT_DIR=
while (($#)); do
  case "$1" in
    --seconds) SECONDS_LONG=$2; shift 2 ;;
    --also-avi) ALSO_AVI=1; shift ;;
    --build-dir) BUILD_DIR=$2; shift 2 ;;
    --out) OUT_DIR=$2; shift 2 ;;
    *) echo "demo: unknown argument '$1'" >&2; exit 2 ;;
  esac
done
[[ "$SECONDS_LONG" =~ ^[1-9][0-9]*$ ]] || { echo "demo: --seconds needs a whole number of seconds" >&2; exit 2; }
OUT_DIR=${OUT_DIR:-$BUILD_DIR/demo}

bash scripts/install-deps.sh
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
# The render program and the media modules the engine loads beside itself.
cmake --build "$BUILD_DIR" -j"${JOBS:-2}" --target velmora-render vl_backend_qt vl_backend_wm9 \
  vl_backend_ds make_lap_log

mkdir -p "$OUT_DIR"
MEDIA="$OUT_DIR/media"
mkdir -p "$MEDIA"
FONT=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf

ff() { ffmpeg -hide_banner -loglevel error -y "$@"; }

echo "demo: making the demo media in $MEDIA"
# Camera-like clips: H.264 (High profile, B-frames, a key frame every 2 s)
# with AAC sound in MP4.
camera() { # size rate pattern tone output
  ff -f lavfi -i "$3=size=$1:rate=$2" -f lavfi -i "sine=frequency=$4:sample_rate=48000" \
     -t "$SECONDS_LONG" -c:v libx264 -preset veryfast -crf 20 -bf 2 -g $(($2 * 2)) \
     -pix_fmt yuv420p -c:a aac -b:a 128k -ac 2 -movflags +faststart "$5"
}
# The main clip: a moving test pattern with a 440 Hz tone, 1280x720 at 30 fps.
camera 1280x720 30 testsrc2 440 "$MEDIA/track.mp4"
# The picture-in-picture: the older pattern with its frame counter, and a
# lower tone.
camera 640x360 30 testsrc 660 "$MEDIA/onboard.mp4"
# The logo: white letters on racing red, a 24-bit bitmap shaped like the
# small positions (16:9), so that it is not stretched.
ff -f lavfi -i "color=color=0xB01020:size=320x180" \
   -vf "drawtext=fontfile=$FONT:text=VELMORA:fontsize=52:fontcolor=white:x=(w-text_w)/2:y=(h-text_h)/2" \
   -frames:v 1 -pix_fmt bgr24 "$MEDIA/logo.bmp"

# The data logger's session: three laps of a small circuit at 20 Hz. The
# overlay starts so that lap 3 begins at 40 % of the demo: lap 2's time is
# then held on screen, and the ghost shows the best lap so far.
"$BUILD_DIR/bin/make_lap_log" "$MEDIA/session.csv" >"$MEDIA/laps.txt"
lap3=$(awk '$1 == "lap" && $2 == 3 { print $5 }' "$MEDIA/laps.txt")
[[ -n "$lap3" ]] || { echo "demo: the lap log has no third lap" >&2; exit 1; }
log_start=$(awk -v lap="$lap3" -v s="$SECONDS_LONG" 'BEGIN { printf "%.2f", lap - s * 0.4 }')
# The overlay's options: the standard gauges on a transparent background,
# the map with its start/finish marker, altitude shading and the ghost, and
# the lap counter and timer (DrawMap's bits).
cat >"$MEDIA/overlay.vllo" <<'OPTS'
VLLO1
# Velmora Datalogger Options
LoggerOpt.Layout = 6
LoggerOpt.MainBgColor = FFFFFFFFh
LoggerOpt.DrawMap = BDh
OPTS

# The standings: ten drivers, then the same with Lindqvist past Moreau
# (positions 4 and 5 swapped) and his up arrow on, as two leaderboard
# files. The second applies at the same moment as the flash.
standings() { # output swap
  local -a drivers=("7|A. Keller|1010D0" "12|M. Oduya|D07010" "3|J. Varga|10A010"
    "44|L. Moreau|E0E0E0" "21|S. Lindqvist|2080F0" "9|R. Castell|F0C000"
    "16|T. Brandt|808080" "5|K. Ishida|10D0D0" "31|P. Nowak|D010D0" "88|D. Reyes|4040A0")
  if (($2)); then
    local moved=${drivers[3]}
    drivers[3]=${drivers[4]}
    drivers[4]=$moved
  fi
  {
    printf 'VLLB1\nRows = 10\nDisplayStart = 1\nDisplayCount = 10\nBackColor = 202020h\n'
    printf 'ShowRank = 1\nRankColor = FFFFFFh\nNameColor = FFFFFFh\nUpArrowColor = 00C000h\nUpArrowOpt = 1\n'
    local row=0 entry number name colour
    for entry in "${drivers[@]}"; do
      IFS='|' read -r number name colour <<<"$entry"
      printf '*** Start Position ***\nPosCarColor = %sh\nPosNumColor = 000000h\n' "$colour"
      printf 'PosNum = %s\nPosName = "%s"\nPosIconOpt = %d\n' "$number" "$name" \
        $(($2 && row == 3))
      row=$((row + 1))
    done
  } >"$1"
}
standings "$MEDIA/standings.vllb" 0
standings "$MEDIA/standings-later.vllb" 1

# The project: the clip full frame, the second one as a picture-in-picture
# with its title, the logo fading in, a flash on the picture-in-picture.
flash_at=$(awk -v s="$SECONDS_LONG" 'BEGIN { printf "%.2f", s * 0.4 }')
PROJECT="$OUT_DIR/demo.vlp"
# The project, composed from arguments and saved next to the media folder,
# so that it names them relative to itself.
compose() {
  "$BUILD_DIR/bin/velmora-render" \
    --source "$MEDIA/track.mp4@_Full" --name Track \
    --source "$MEDIA/onboard.mp4@Quarter - Top Right" --name Onboard --title top --volume 40 \
    --source "$MEDIA/logo.bmp@Small - Bottom Left" --name Logo \
    --source "$MEDIA/session.csv@Quarter - Bottom Right" --name Laps --start "$log_start" \
      --logger-opts "$MEDIA/overlay.vllo" \
    --source "$MEDIA/standings.vllb@Small - Top Left" --name Standings \
      --leader-event "$flash_at:$MEDIA/standings-later.vllb" \
    --event "0:FadeIn:Logo" \
    --event "$flash_at:Flash:Onboard" \
    --event "$SECONDS_LONG:EndVideo" \
    "$@"
}
RENDER_OPTIONS=(--size 1280x720 --fps 30 --rate 48000 --quality 3 --json)

# What a player needs to find in the file: the codecs named, and a length.
check_output() { # file video-codec audio-codec
  local found
  found=$(ffprobe -v error -show_entries stream=codec_name -of csv=p=0 "$1" | tr '\n' ' ')
  [[ "$found" == *"$2"* && "$found" == *"$3"* ]] || {
    echo "demo: $1 holds '$found', not $2 with $3" >&2; exit 1; }
}

compose --save-project "$PROJECT" --quiet
echo "demo: saved the project to $PROJECT"

OUTPUT="$OUT_DIR/velmora-demo.mp4"
REPORT="$OUT_DIR/report.json"
echo "demo: rendering $SECONDS_LONG s of $PROJECT to $OUTPUT"
"$BUILD_DIR/bin/velmora-render" "$PROJECT" -o "$OUTPUT" "${RENDER_OPTIONS[@]}" >"$REPORT"
check_output "$OUTPUT" h264 aac
echo "demo: wrote $OUTPUT"
echo "demo: report $(cat "$REPORT")"

if ((ALSO_AVI)); then
  # The same project from its arguments and from the saved file: the two
  # files must agree in frames, length and picture.
  direct="$OUT_DIR/velmora-demo.avi"
  loaded="$OUT_DIR/velmora-demo-project.avi"
  echo "demo: rendering $SECONDS_LONG s to $direct, and from $PROJECT to $loaded"
  compose -o "$direct" "${RENDER_OPTIONS[@]}" >"$OUT_DIR/report-avi.json"
  "$BUILD_DIR/bin/velmora-render" "$PROJECT" -o "$loaded" "${RENDER_OPTIONS[@]}" \
    >"$OUT_DIR/report-project.json"
  check_output "$direct" mpeg4 pcm_s16le
  check_output "$loaded" mpeg4 pcm_s16le
  describe() { # file: frames, duration and the middle frame's checksum
    ffprobe -v error -count_frames -select_streams v:0 \
      -show_entries stream=nb_read_frames:format=duration -of csv=p=0 "$1" | tr '\n' ' '
    ffmpeg -v error -ss "$(awk -v s="$SECONDS_LONG" 'BEGIN { print s / 2 }')" -i "$1" \
      -frames:v 1 -f rawvideo -pix_fmt rgb24 - | md5sum | cut -d' ' -f1
  }
  a=$(describe "$direct")
  b=$(describe "$loaded")
  [[ "$a" == "$b" ]] || { echo "demo: the project renders '$b', its arguments '$a'" >&2; exit 1; }
  echo "demo: the project file renders as its arguments do ($a)"
  echo "demo: report $(cat "$OUT_DIR/report-project.json")"
fi
