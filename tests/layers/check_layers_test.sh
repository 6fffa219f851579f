#!/bin/bash
# The layer check itself: a small tree with one include that goes up a layer,
# one that goes across folders of a layer the wrong way, and allowed ones.
set -euo pipefail
checker="$1"
tree="$(mktemp -d)"
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree"/{api,core,media,render/compose,render/text}
echo '#include "engine/api/velmora.h"'          > "$tree/core/allowed.cpp"
echo '#include "engine/core/allowed.h"'         > "$tree/media/down.cpp"
echo '#include "engine/media/down.h"'           > "$tree/core/up.cpp"
echo '#include "engine/render/compose/job.h"'   > "$tree/render/text/across_ok.cpp"
echo '#include "engine/render/text/title.h"'    > "$tree/render/compose/across_up.cpp"
set +e
out="$(python3 "$checker" "$tree")"
code=$?
set -e
echo "$out"
[ "$code" -eq 1 ] || { echo "expected exit 1, got $code"; exit 1; }
grep -q 'engine/core/up.cpp (core: core) includes engine/media/down.h (media: media)' <<<"$out"
grep -q 'engine/render/compose/across_up.cpp' <<<"$out"
[ "$(grep -c 'includes engine/' <<<"$out")" -eq 2 ] || { echo "expected exactly two faults"; exit 1; }
echo "layer check catches both faults"
