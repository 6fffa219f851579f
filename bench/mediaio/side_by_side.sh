# Sourced by the mediaio benchmark scripts.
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
