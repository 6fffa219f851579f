#!/usr/bin/env python3
"""Fails when an engine object calls a routine that only a higher layer defines.

The include check sees what a file includes; this one sees what its object
file needs at link time, so a call declared by hand (an `extern` or a copied
prototype) cannot go up a layer either. The layers and the order of folders
within a layer are those of check_layers.py.

Usage: check_layer_links.py OBJECT_LIST   (one object path per line, each
below a "<target>.dir/<folder>/" as CMake places them; exit 0 clean, 1 with
one line per fault)
"""
import pathlib
import re
import subprocess
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from check_layers import LAYERS, folder_of, rank_of  # noqa: E402

OBJECT_FOLDER = re.compile(r"\.dir/(.+)$")
# Symbols an object defines for others to use; weak ones (inline functions,
# templates, vtables) are emitted wherever they are used, so they prove
# nothing about who owns them.
STRONG = set("TDBRGS")


def symbols(objects, undefined):
    """{object: set of names}, defined strong or undefined, from one nm run."""
    args = ["nm", "-A", "-P", "-g"] + (["-u"] if undefined else ["--defined-only"])
    out = subprocess.run(args + objects, check=True, capture_output=True, text=True).stdout
    found = {o: set() for o in objects}
    for line in out.splitlines():
        where, _, rest = line.rpartition(": ")
        fields = rest.split()
        if len(fields) < 2 or where not in found:
            continue
        name, kind = fields[0], fields[1]
        if undefined or kind in STRONG:
            found[where].add(name)
    return found


def demangle(names):
    out = subprocess.run(["c++filt"], input="\n".join(names), capture_output=True, text=True)
    lines = out.stdout.splitlines() if out.returncode == 0 else []
    return dict(zip(names, lines)) if len(lines) == len(names) else {n: n for n in names}


def faults(objects):
    ranks = {}
    for obj in objects:
        match = OBJECT_FOLDER.search(obj)
        folder = folder_of(match.group(1)) if match else None
        ranks[obj] = (folder, rank_of(folder) if folder else None)
    found = [f"{obj}: object is in no layer" for obj, (_, r) in ranks.items() if r is None]
    layered = [obj for obj, (_, r) in ranks.items() if r is not None]
    if not layered:
        return found
    owner = {}
    for obj, names in symbols(layered, undefined=False).items():
        for name in names:
            owner[name] = obj
    upward = []
    for obj, names in symbols(layered, undefined=True).items():
        folder, rank = ranks[obj]
        for name in sorted(names):
            if name in owner and ranks[owner[name]][1] > rank:
                upward.append((obj, folder, rank, name, owner[name]))
    readable = demangle(sorted({u[3] for u in upward}))
    for obj, folder, rank, name, target in upward:
        target_folder, target_rank = ranks[target]
        found.append(f"{pathlib.Path(obj).name} ({LAYERS[rank[0]][0]}: {folder}) calls "
                     f"{readable.get(name, name)}, defined in {pathlib.Path(target).name} "
                     f"({LAYERS[target_rank[0]][0]}: {target_folder})")
    return found


def main():
    listing = pathlib.Path(sys.argv[1]).read_text().split()
    found = faults(listing)
    for line in found:
        print(line)
    if found:
        print(f"{len(found)} call(s) go up a layer; move the code down or pass a hook.")
    else:
        print(f"{len(listing)} engine objects call only their own layer and those below.")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
