#!/usr/bin/env bash
# The one-mediaio check on planted libraries: one that links the shared
# library passes; one with a copy of mediaio's code inside, and one that
# does not link it, fail.
#   check_one_mediaio_test.sh CHECKER CXX
set -euo pipefail
checker=$1
cxx=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/mediaio.cpp" <<'CPP'
namespace vl::mediaio { void SetLogSink(void (*)(int, const char*), int) {} }
CPP
cat >"$work/user.cpp" <<'CPP'
namespace vl::mediaio { void SetLogSink(void (*)(int, const char*), int); }
void Use() { vl::mediaio::SetLogSink(nullptr, 0); }
CPP
"$cxx" -shared -fPIC -o "$work/libvelmora-mediaio.so" -Wl,-soname,libvelmora-mediaio.so "$work/mediaio.cpp"
"$cxx" -shared -fPIC -o "$work/good.so" "$work/user.cpp" -L"$work" -lvelmora-mediaio
"$cxx" -shared -fPIC -o "$work/copy.so" "$work/user.cpp" "$work/mediaio.cpp"
"$cxx" -shared -fPIC -o "$work/unlinked.so" "$work/mediaio.cpp"
bash "$checker" libvelmora-mediaio.so "$work/good.so" || { echo "a library using the shared mediaio was refused" >&2; exit 1; }
for bad in copy unlinked; do
  if bash "$checker" libvelmora-mediaio.so "$work/$bad.so" 2>/dev/null; then
    echo "the $bad library was let through" >&2
    exit 1
  fi
done
echo "ok"
