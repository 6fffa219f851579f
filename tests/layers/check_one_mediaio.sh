#!/usr/bin/env bash
# Each library given must use the process's one mediaio: it names the shared
# library as a dependency and holds no copy of its code. A copy shows as a
# definition of mediaio's own functions (the log routing, opening a reader,
# creating a writer) in the library's dynamic or full symbol table; inline
# members of mediaio's structs may be emitted anywhere and are not copies.
#
#   check_one_mediaio.sh MEDIAIO_SONAME LIBRARY...
set -euo pipefail
soname=$1
shift
fail=0
for lib in "$@"; do
  if ! readelf -d "$lib" | grep -q "NEEDED.*\[$soname\]"; then
    echo "$lib: does not link $soname" >&2
    fail=1
  fi
  copies=$( { nm -DC --defined-only "$lib"; nm -C --defined-only "$lib" 2>/dev/null || true; } |
            grep -cE ' vl::mediaio::(InstallLogRouting|SetLogSink|Reader::Open|Writer::Create)\(' ||
            true)
  if ((copies > 0)); then
    echo "$lib: defines $copies mediaio symbols of its own" >&2
    fail=1
  fi
done
exit "$fail"
