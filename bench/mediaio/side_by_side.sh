# Sourced by the mediaio and AVI benchmark scripts.

# Configures the Release tree $build (tests off) from $root and builds the
# benchmark program named $1.
build_release_target() {
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVL_BUILD_TESTS=OFF >/dev/null
  cmake --build "$build" -j2 --target "$1" >/dev/null
}

# The decode benchmarks' input at $1: 10 s of 1080p30 MPEG-4 ("XVID") AVI,
# a key frame a second.
make_decode_clip() {
  ffmpeg -nostdin -hide_banner -loglevel error \
    -f lavfi -i testsrc2=size=1920x1080:rate=30:duration=10 \
    -c:v mpeg4 -vtag XVID -q:v 4 -g 30 "$1"
}

# The encode benchmarks' input at $1: 30 distinct 1080p BGRA frames with
# bottom-up rows; both sides cycle through them ten times.
make_raw_frames() {
  ffmpeg -nostdin -hide_banner -loglevel error -f lavfi -i testsrc2=size=1920x1080:rate=30 \
    -frames:v 30 -vf vflip -pix_fmt bgra -f rawvideo "$1"
}

# shellcheck source=../paired_runs.sh
source "$root/bench/paired_runs.sh"
need_tools ffmpeg ffprobe /usr/bin/time

# compare_alternately RUNS TITLE OURS THEIRS WORKDIR [CHECK]
# runs the commands held in the arrays named OURS and THEIRS alternately
# (so that load from other work on the machine falls on both alike), after
# one warm-up round, and prints the medians of wall and CPU time, the peak
# memory and their ratios. CHECK, when given, names a function that is
# called with "ours" or "peer" after each run and stops on a wrong output.
compare_alternately() {
  local runs=$1 title=$2 work=$5
  run_paired 1 "$3" "$4" "$work"
  run_paired "$runs" "$3" "$4" "$work" "${6:-}"
  report_paired "$title" "$work"
}
