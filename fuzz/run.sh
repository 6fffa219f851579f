#!/usr/bin/env bash
# Runs every fuzz target of a built fuzz tree for a while from its seeds
# and the corpus earlier runs grew. Any finding (a crash, a sanitizer
# report, a leak, a timeout, running out of memory) fails the run; the
# input that caused it is kept under <tree>/findings/<target>/, and every
# later run starts from it too, so it fails again until the bug is fixed.
#
#   fuzz/run.sh <tree> [seconds per target]
set -euo pipefail

tree=${1:?usage: fuzz/run.sh <tree> [seconds]}
seconds=${2:-30}
# Every target the tree built (fuzz/CMakeLists.txt lists them).
targets=()
for program in "$tree"/fuzz/*_fuzz; do
  if [[ -f "$program" && -x "$program" ]]; then targets+=("$(basename "$program")"); fi
done
if ((${#targets[@]} == 0)); then
  echo "fuzz: no fuzz targets in $tree/fuzz" >&2
  exit 1
fi

"$tree/fuzz/fuzz_seeds" "$tree/seeds"

# A UBSan report (fatal in this build) comes with its stack.
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

failed=()
for target in "${targets[@]}"; do
  corpus=$tree/corpus/$target
  findings=$tree/findings/$target
  mkdir -p "$corpus" "$findings" "$tree/seeds/$target"
  echo "fuzz: $target for ${seconds}s"
  if ! "$tree/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$findings/" \
      "$corpus" "$tree/seeds/$target" "$findings" \
      >"$tree/$target.log" 2>&1; then
    # The fuzzer's own report: the sanitizer's stack and the input kept.
    tail -n 60 "$tree/$target.log" >&2
    failed+=("$target")
  else
    grep -E '^(stat::number_of_executed_units|stat::new_units_added|stat::peak_rss_mb)' \
      "$tree/$target.log" | sed "s/^/fuzz: $target /" || true
  fi
done

if ((${#failed[@]})); then
  echo "fuzz: FAILED: ${failed[*]} (inputs in $tree/findings/, logs in $tree/<target>.log)" >&2
  exit 1
fi
echo "fuzz: all targets ran ${seconds}s without a finding"
