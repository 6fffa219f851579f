#!/usr/bin/env bash
# The datalogger on a one-hour 100 Hz log of 30 columns (360,000 rows, about
# 80 MB): import time and peak memory against the value table, next to the
# time `wc -l` takes to read the same file; sample lookup against walking
# the rows; the prepare's data steps; the overlay's prepare and frames. The
# import figure is the median of RUNS.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD_DIR:-$root/build-release}
runs=${RUNS:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVL_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j2 --target vl_logger_bench >/dev/null
bench=$build/bin/vl_logger_bench

log=$work/track-day.csv
"$bench" make "$log"
echo "log: $(du -m "$log" | cut -f1) MB"

median() { sort -g | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }

imports=() reads=()
for ((i = 0; i < runs; i++)); do
  line=$("$bench" import "$log")
  imports+=("$(awk '{print $2}' <<<"$line")")
  start=$(date +%s.%N)
  wc -l "$log" >/dev/null
  reads+=("$(awk -v a="$(date +%s.%N)" -v b="$start" 'BEGIN {print a - b}')")
done
echo "$line"
ours=$(printf '%s\n' "${imports[@]}" | median)
theirs=$(printf '%s\n' "${reads[@]}" | median)
awk -v a="$ours" -v b="$theirs" \
  'BEGIN {printf "import median %.3f s; wc -l median %.3f s; ratio %.1f\n", a, b, a / b}'
"$bench" lookup "$log"
"$bench" prepare "$log"
"$bench" draw "$log"
