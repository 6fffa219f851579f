#!/bin/bash
# The link check itself: a core object that calls a routine only the
# playback layer defines, beside allowed calls down and within a folder.
set -euo pipefail
checker="$1"
compiler="${2:-c++}"
tree="$(mktemp -d)"
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree"/vl_core.dir/core "$tree"/vl_playback.dir/playback
cat > "$tree/low.cpp" <<'CODE'
int PlaybackOnly();
int CoreHelper() { return 1; }
int CallsUp() { return PlaybackOnly(); }
CODE
cat > "$tree/high.cpp" <<'CODE'
int CoreHelper();
int PlaybackOnly() { return CoreHelper(); }
inline int Shared() { return 2; }
int UsesInline() { return Shared(); }
CODE
"$compiler" -c "$tree/low.cpp" -o "$tree/vl_core.dir/core/low.cpp.o"
"$compiler" -c "$tree/high.cpp" -o "$tree/vl_playback.dir/playback/high.cpp.o"
# As CMake lists them, with a "./" after the target's folder.
printf '%s\n' "$tree/vl_core.dir/./core/low.cpp.o" "$tree/vl_playback.dir/./playback/high.cpp.o" \
  > "$tree/objects.txt"
set +e
out="$(python3 "$checker" "$tree/objects.txt")"
code=$?
set -e
echo "$out"
[ "$code" -eq 1 ] || { echo "expected exit 1, got $code"; exit 1; }
grep -q 'low.cpp.o (core: core) calls PlaybackOnly(), defined in high.cpp.o (playback: playback)' <<<"$out"
[ "$(grep -c ' calls ' <<<"$out")" -eq 1 ] || { echo "expected exactly one fault"; exit 1; }
echo "link check catches the upward call"
