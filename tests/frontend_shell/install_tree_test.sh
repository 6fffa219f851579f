#!/usr/bin/env bash
# Installs the build tree below a scratch prefix and checks that the
# result stands on its own: every file in its place, libraries found
# relative to themselves (no LD_LIBRARY_PATH, no build tree), and a render
# through the installed program reaching the installed media modules -
# also after the whole prefix has been moved.
#   install_tree_test.sh CMAKE BUILD_DIR SCRATCH_DIR
set -euo pipefail
cmake=$1 build=$2 scratch=$3

rm -rf "$scratch"
mkdir -p "$scratch"
prefix=$scratch/prefix
"$cmake" --install "$build" --prefix "$prefix" >"$scratch/install.log"

fail() { echo "FAIL: $*" >&2; exit 1; }

for f in bin/velmora-render lib/libvelmora.so lib/VLWM9.so lib/VLQT.so lib/VLDS.so lib/VLHook.so \
         share/applications/velmora.desktop share/mime/packages/velmora-project.xml \
         share/icons/hicolor/scalable/apps/velmora.svg \
         share/icons/hicolor/48x48/apps/velmora.png share/icons/hicolor/256x256/apps/velmora.png; do
  [[ -f $prefix/$f ]] || fail "$f was not installed"
done
compgen -G "$prefix/lib/libvelmora-mediaio.so*" >/dev/null || fail "the media library was not installed"

readelf -d "$prefix/bin/velmora-render" | grep -E 'R(UN)?PATH' | grep -qF '[$ORIGIN/../lib]' ||
  fail "velmora-render does not look for its libraries in ../lib"

unset LD_LIBRARY_PATH VL_PLUGIN_DIR
for f in "$prefix"/bin/* "$prefix"/lib/*.so*; do
  if ldd "$f" | grep -q 'not found'; then
    ldd "$f" >&2
    fail "$f misses a library"
  fi
  if ldd "$f" | grep -qF "$build/bin/"; then
    ldd "$f" >&2
    fail "$f loads a library from the build tree"
  fi
done

ffmpeg -loglevel error -f lavfi -i color=c=orange:s=64x48 -frames:v 1 "$scratch/still.png"
render() {
  local root=$1 out=$2
  # MP4 is written by a media module: the engine must find it beside itself.
  (cd "$scratch" && "$root/bin/velmora-render" --source still.png -o "$out" --size 64x48 --fps 10 \
      --end 1 --audio none --quiet) || fail "the render from $root failed"
  [[ -s $scratch/$out ]] || fail "the render from $root wrote nothing"
}
render "$prefix" first.mp4
mv "$prefix" "$scratch/moved"
render "$scratch/moved" moved.mp4

rm -rf "$scratch"
echo "install tree: OK"
