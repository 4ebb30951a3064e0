#!/usr/bin/env python3
"""Checks that the code keeps its layers (docs/architecture.md).

1. Every #include "x/y.h" goes to the folder's own layer or a lower one, and the folders of one
   layer include each other without a cycle.
2. Each library links, directly, exactly the project libraries whose headers it includes: no
   missing link that a transitive one happens to cover, and none that it does not use.

Usage: layering.py SOURCE_DIR [LINKS_FILE]
LINKS_FILE has one line per library, "target: dep;dep;...", as CMake writes it at configure time.
"""
import os
import re
import sys

# Lowest first. A folder may include its own layer and the layers below it. A new folder is
# added to the layer it belongs to; a folder not listed here fails the check.
LAYERS = [
    ("platform core", ["platform"]),
    ("platform backends", ["platform/tween", "platform/physics", "platform/render",
                           "platform/ui", "platform/audio", "platform/input",
                           "platform/services"]),
    ("foundation", ["foundation"]),
    ("market, sound, ads", ["market", "sound", "ads"]),
    ("level play", ["levelplay"]),
    # The win, chest and skin popups hand the next level back to the level controller.
    ("rewards, challenges", ["rewards", "challenges"]),
    ("the top", ["game", "app"]),
    ("programs and tests", ["tools", "bench", "tests"]),
]

# Folders whose sources build one library; its target name.
def target_of(folder):
    return "app_core" if folder == "app" else folder.replace("/", "_")

LIBRARY_FOLDERS = [f for _, fs in LAYERS[:-1] for f in fs]

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
SOURCE_ENDINGS = (".h", ".hpp", ".cpp", ".cc")


def layer_of(folder):
    """The listed folder that `folder` belongs to (its longest listed prefix) and its layer."""
    best = None
    for rank, (_, folders) in enumerate(LAYERS):
        for f in folders:
            if folder == f or folder.startswith(f + "/"):
                if best is None or len(f) > len(best[0]):
                    best = (f, rank)
    return best


def sources(root):
    for top in sorted({f.split("/")[0] for _, fs in LAYERS for f in fs}):
        base = os.path.join(root, top)
        for dirpath, dirnames, filenames in os.walk(base):
            dirnames[:] = sorted(d for d in dirnames if not d.startswith("."))
            for name in sorted(filenames):
                if name.endswith(SOURCE_ENDINGS):
                    yield os.path.relpath(os.path.join(dirpath, name), root)


def main():
    if len(sys.argv) not in (2, 3):
        print(__doc__.strip().splitlines()[-3], file=sys.stderr)
        return 2
    root = sys.argv[1]
    faults = []
    uses = {}  # library folder -> library folders it includes
    edges = {}  # (folder, folder) of one layer -> an include that makes it
    checked = 0
    for path in sources(root):
        owner = layer_of(os.path.dirname(path))
        if owner is None:
            faults.append(f"{path}: its folder is in no layer (add it to LAYERS in {sys.argv[0]})")
            continue
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m or not os.path.exists(os.path.join(root, m.group(1))):
                    continue  # a system header, or one beside the file
                checked += 1
                target = layer_of(os.path.dirname(m.group(1)))
                where = f"{path}:{number}: includes {m.group(1)}"
                if target is None:
                    faults.append(f"{where}, whose folder is in no layer")
                    continue
                if target[1] > owner[1]:
                    faults.append(f"{where}: {LAYERS[owner[1]][0]} must not include "
                                  f"{LAYERS[target[1]][0]}")
                if target[0] != owner[0]:
                    if target[1] == owner[1]:
                        edges.setdefault((owner[0], target[0]), where)
                    if owner[0] in LIBRARY_FOLDERS and target[0] in LIBRARY_FOLDERS:
                        uses.setdefault(owner[0], set()).add(target[0])
    # Cycles between folders of one layer.
    graph = {}
    for a, b in edges:
        graph.setdefault(a, set()).add(b)
    def reaches(start, goal):
        seen, todo = set(), [start]
        while todo:
            here = todo.pop()
            if here == goal:
                return True
            if here not in seen:
                seen.add(here)
                todo.extend(graph.get(here, ()))
        return False
    for (a, b), where in sorted(edges.items()):
        if a < b and reaches(b, a):
            faults.append(f"{where}: {a} and {b} include each other (a cycle)")

    if len(sys.argv) == 3:
        links = {}
        with open(sys.argv[2], encoding="utf-8") as f:
            for line in f:
                name, _, deps = line.strip().partition(": ")
                if name:
                    links[name] = {d for d in deps.split(";") if d}
        by_target = {target_of(f): f for f in LIBRARY_FOLDERS}
        for folder in LIBRARY_FOLDERS:
            name = target_of(folder)
            if name not in links:
                continue  # not built here (POD_SKIP, or the folder does not exist yet)
            linked = {by_target[d] for d in links[name] if d in by_target}
            used = uses.get(folder, set())
            for missing in sorted(used - linked):
                faults.append(f"{folder}: includes {missing} but does not link {target_of(missing)}")
            for unused in sorted(linked - used):
                faults.append(f"{folder}: links {target_of(unused)} but includes nothing of it")

    for fault in faults:
        print(fault)
    print(f"layering: {checked} includes checked, {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
