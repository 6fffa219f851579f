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
#
# compare_alternately RUNS TITLE OURS THEIRS WORKDIR
# runs the commands held in the arrays named OURS and THEIRS alternately
# (so that load from other work on the machine falls on both alike), after
# one warm-up round, and prints the medians of wall and CPU time and their
# ratios.
compare_alternately() {
  local runs=$1 title=$2 work=$5
  local -n first=$3 second=$4
  local TIMEFORMAT='%R %U %S' i line
  : >"$work/ours.times"
  : >"$work/theirs.times"
  for i in $(seq 0 "$runs"); do
    line=$( { time "${first[@]}" >/dev/null 2>&1; } 2>&1 )
    ((i == 0)) || echo "$line" >>"$work/ours.times"
    line=$( { time "${second[@]}" >/dev/null 2>&1; } 2>&1 )
    ((i == 0)) || echo "$line" >>"$work/theirs.times"
  done
  awk -v ow="$(_median "$work/ours.times" 1)" -v oc="$(_median "$work/ours.times" 0)" \
      -v fw="$(_median "$work/theirs.times" 1)" -v fc="$(_median "$work/theirs.times" 0)" \
      -v title="$title" -v n="$runs" 'BEGIN {
    printf "%s, median of %d runs\n", title, n
    printf "  mediaio: %.3f s wall, %.3f s CPU\n", ow, oc
    printf "  ffmpeg:  %.3f s wall, %.3f s CPU\n", fw, fc
    printf "  ratio:   %.3f wall, %.3f CPU\n", ow / fw, oc / fc
  }'
}

# Median of column $2 of file $1 (column 0: user + system time).
_median() {
  awk -v c="$2" '{ print (c == 0 ? $2 + $3 : $c) }' "$1" | sort -g |
    awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'
}
