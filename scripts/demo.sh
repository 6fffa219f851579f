#!/usr/bin/env bash
# `make demo`: installs what is missing, builds velmora-render in Release,
# makes the demo media, renders the demo project and prints the report.
#
#   scripts/demo.sh [--seconds N] [--build-dir DIR] [--out DIR]
#
# The media are made here, at demo time, with the ffmpeg command line:
# a test-pattern clip with a tone, a second clip for the picture-in-picture
# and a small logo bitmap. --seconds shortens the demo (CI renders 2 s).
set -euo pipefail
cd "$(dirname "$0")/.."

SECONDS_LONG=10
BUILD_DIR=build-release
OUT_DIR=
while (($#)); do
  case "$1" in
    --seconds) SECONDS_LONG=$2; shift 2 ;;
    --build-dir) BUILD_DIR=$2; shift 2 ;;
    --out) OUT_DIR=$2; shift 2 ;;
    *) echo "demo: unknown argument '$1'" >&2; exit 2 ;;
  esac
done
[[ "$SECONDS_LONG" =~ ^[1-9][0-9]*$ ]] || { echo "demo: --seconds needs a whole number of seconds" >&2; exit 2; }
OUT_DIR=${OUT_DIR:-$BUILD_DIR/demo}

bash scripts/install-deps.sh
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$BUILD_DIR" -j"${JOBS:-2}" --target velmora-render

mkdir -p "$OUT_DIR"
MEDIA="$OUT_DIR/media"
mkdir -p "$MEDIA"
FONT=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf

ff() { ffmpeg -hide_banner -loglevel error -y "$@"; }

echo "demo: making the demo media in $MEDIA"
# The main clip: a moving test pattern with a 440 Hz tone, 1280x720 at 30 fps.
ff -f lavfi -i "testsrc2=size=1280x720:rate=30" \
   -f lavfi -i "sine=frequency=440:sample_rate=48000" \
   -t "$SECONDS_LONG" -c:v mpeg4 -vtag XVID -q:v 3 -c:a pcm_s16le -ac 2 "$MEDIA/track.avi"
# The picture-in-picture: the older pattern with its frame counter, and a
# lower tone.
ff -f lavfi -i "testsrc=size=640x360:rate=30" \
   -f lavfi -i "sine=frequency=660:sample_rate=48000" \
   -t "$SECONDS_LONG" -c:v mpeg4 -vtag XVID -q:v 3 -c:a pcm_s16le -ac 2 "$MEDIA/onboard.avi"
# The logo: white letters on racing red, a 24-bit bitmap shaped like the
# small positions (16:9), so that it is not stretched.
ff -f lavfi -i "color=color=0xB01020:size=320x180" \
   -vf "drawtext=fontfile=$FONT:text=VELMORA:fontsize=52:fontcolor=white:x=(w-text_w)/2:y=(h-text_h)/2" \
   -frames:v 1 -pix_fmt bgr24 "$MEDIA/logo.bmp"

# The project: the clip full frame, the second one as a picture-in-picture
# with its title, the logo fading in, a flash on the picture-in-picture.
flash_at=$(awk -v s="$SECONDS_LONG" 'BEGIN { printf "%.2f", s * 0.4 }')
OUTPUT="$OUT_DIR/velmora-demo.avi"
REPORT="$OUT_DIR/report.json"
echo "demo: rendering $SECONDS_LONG s to $OUTPUT"
"$BUILD_DIR/bin/velmora-render" \
  --source "$MEDIA/track.avi@_Full" --name Track \
  --source "$MEDIA/onboard.avi@Quarter - Top Right" --name Onboard --title top --volume 40 \
  --source "$MEDIA/logo.bmp@Small - Bottom Left" --name Logo \
  --event "0:FadeIn:Logo" \
  --event "$flash_at:Flash:Onboard" \
  --event "$SECONDS_LONG:EndVideo" \
  -o "$OUTPUT" --size 1280x720 --fps 30 --rate 48000 --quality 3 --json >"$REPORT"

echo "demo: wrote $OUTPUT"
echo "demo: report $(cat "$REPORT")"
