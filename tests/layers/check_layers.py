#!/usr/bin/env python3
"""Fails when an engine file includes a header from a layer above its own.

The engine's folders are layered, lowest first; a file may include headers
of its own layer and those below. Within a layer, folders may use each
other only in the order listed, so that no two folders include each other.
engine/api/velmora.h is the contract every layer may include.

Usage: check_layers.py ENGINE_DIR   (exit 0 clean, 1 with one line per fault)
"""
import pathlib
import re
import sys

# (layer, its folders in the order they may use each other)
LAYERS = [
    ("platform", ["platform"]),
    ("core", ["core"]),
    ("formats", ["datalogger", "leaderboard"]),
    ("media", ["media"]),
    ("script", ["script"]),
    ("render", ["render/compose", "render/text", "render/audio", "render"]),
    ("playback", ["playback"]),
    ("session", ["session"]),
]
CONTRACT = {"api"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"engine/([^"]+)"', re.M)


def rank_of(folder):
    """(layer index, position in the layer) of a folder under engine/."""
    for layer_index, (_, folders) in enumerate(LAYERS):
        if folder in folders:
            return layer_index, folders.index(folder)
    return None


def folder_of(relative):
    parts = pathlib.PurePosixPath(relative).parts[:-1]
    for depth in (2, 1):
        candidate = "/".join(parts[:depth])
        if rank_of(candidate) is not None or candidate in CONTRACT:
            return candidate
    return "/".join(parts)


def faults(engine):
    found = []
    for path in sorted(engine.rglob("*")):
        if path.suffix not in (".h", ".cpp", ".c"):
            continue
        relative = path.relative_to(engine).as_posix()
        own = folder_of(relative)
        if own in CONTRACT:
            continue
        own_rank = rank_of(own)
        if own_rank is None:
            found.append(f"engine/{relative}: folder '{own}' is in no layer")
            continue
        for included in INCLUDE.findall(path.read_text(errors="replace")):
            target = folder_of(included)
            if target in CONTRACT or target == own:
                continue
            target_rank = rank_of(target)
            if target_rank is None:
                found.append(f"engine/{relative}: includes engine/{included}, in no layer")
            elif target_rank > own_rank:
                found.append(f"engine/{relative} ({LAYERS[own_rank[0]][0]}: {own}) "
                             f"includes engine/{included} ({LAYERS[target_rank[0]][0]}: {target})")
    return found


def main():
    engine = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "engine")
    found = faults(engine)
    for line in found:
        print(line)
    if found:
        print(f"{len(found)} include(s) go up a layer; move the code or the record down.")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
