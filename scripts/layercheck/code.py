"""The code's side of the layers: where each source sits, what it includes, what each target
builds and links."""
import os

from layercheck.sources import COMPILED_ENDINGS
from layercheck.table import TABLE, layer_name, owner


def place_sources(table, sources, faults):
    """The sources of each table folder; a top-level folder of sources the table lacks fails."""
    files_by_folder = {}
    unplaced = {}
    for rel in sources:
        folder = os.path.dirname(rel)
        o = owner(table, folder)
        if o is None:
            unplaced.setdefault(folder.split("/")[0] if folder else ".", rel)
        else:
            files_by_folder.setdefault(o, []).append(rel)
    for top, example in sorted(unplaced.items()):
        what = "the source folder's root" if top == "." else f"{top}/"
        faults.append(f"{what}: holds sources ({example}) but has no layer; give it a line in "
                      f"{TABLE}")
    return files_by_folder


def check_includes(table, includes, faults):
    """Faults of the includes followed; returns how many were checked and, per library folder,
    the library folders it includes."""
    for (rel, line), text in sorted(includes.macro.items()):
        faults.append(f"{rel}:{line}: includes through a macro ({text}), which this check cannot "
                      f"follow; name the header")
    uses = {}
    edges = {}  # (folder, folder) of one layer -> an include that makes it
    checked = 0
    for (rel, line), (attributed, targets) in sorted(includes.edges.items()):
        src_owner = owner(table, os.path.dirname(attributed))
        for target, name, form in sorted(targets, key=lambda t: (t[0] or "", t[1])):
            if target is None:
                continue  # a system header
            checked += 1
            if src_owner is None:
                continue  # its folder's fault is reported already
            shown = f'"{name}"' if form == '"' else f"<{name}>"
            where = f"{rel}:{line}" + (f" (read into {attributed})" if attributed != rel else "")
            where += f": includes {shown}" + (f" ({target})" if target != name else "")
            dst_owner = owner(table, os.path.dirname(target))
            if dst_owner is None:
                faults.append(f"{where}, whose folder has no layer")
                continue
            a, b = table.rank[src_owner], table.rank[dst_owner]
            if b > a:
                faults.append(f"{where}: {table.layers[a][0]} must not include "
                              f"{table.layers[b][0]}")
            if dst_owner != src_owner:
                if a == b:
                    edges.setdefault((src_owner, dst_owner), where)
                if src_owner in table.library and dst_owner in table.library:
                    uses.setdefault(src_owner, set()).add(dst_owner)
    check_cycles(edges, faults)
    return checked, uses


def check_cycles(edges, faults):
    graph = {}
    for x, y in edges:
        graph.setdefault(x, set()).add(y)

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

    for (x, y), where in sorted(edges.items()):
        if x < y and reaches(y, x):
            faults.append(f"{where}: {x} and {y} include each other (a cycle)")


def check_targets(table, built, files_by_folder, skipped, faults):
    """A library builds its own folder's sources, no target builds a higher layer's, and every
    library the table names is built (unless left out on purpose)."""
    by_library = {lib: folder for folder, lib in table.library.items()}
    compiled = set()
    for rel, target, definer in built:
        folder = owner(table, os.path.dirname(rel))
        if folder is None or target is None:
            continue
        if target in by_library:
            compiled.add(target)
            if folder != by_library[target]:
                faults.append(f"{rel}: is built into {target}, the library of "
                              f"{by_library[target]}/; a library builds its own folder's sources")
            continue
        home = owner(table, definer) if definer is not None else None
        if home is not None and table.rank[folder] > table.rank[home]:
            faults.append(f"{rel}: is built into {target}, which {definer}/CMakeLists.txt makes: "
                          f"{layer_name(table, home)} must not build {layer_name(table, folder)}")
        elif home in table.library and folder != home:
            faults.append(f"{rel}: is built into {target}, which {definer}/CMakeLists.txt makes; "
                          f"a source folder's targets build its own sources")
    for folder, library in sorted(table.library.items()):
        compiles = any(r.endswith(COMPILED_ENDINGS) and os.path.dirname(r) == folder
                       for r in files_by_folder.get(folder, []))
        left_out = folder in skipped or folder.split("/")[-1] in skipped
        if compiles and library not in compiled and not left_out:
            faults.append(f"{folder}/: {TABLE} names its library {library}, but the build "
                          f"compiles no source into a target of that name")


def read_links(path, faults):
    """The direct links of each library as CMake wrote them, and the folders left out."""
    links, skipped = {}, set()
    try:
        with open(path, encoding="utf-8") as f:
            for line in f:
                name, _, deps = line.partition(":")
                name, deps = name.strip(), {d for d in deps.strip().split(";") if d}
                if name == "skipped":
                    skipped = deps
                elif name:
                    links[name] = deps
    except OSError as e:
        faults.append(f"{path}: cannot be read ({e.strerror})")
    return links, skipped


def check_links(table, links, uses, faults):
    """Each library links, directly, exactly the project libraries whose headers it includes."""
    by_library = {lib: folder for folder, lib in table.library.items()}
    for folder, name in sorted(table.library.items()):
        if name not in links:
            continue  # not built here (left out, or the folder does not exist yet)
        linked = {by_library[d] for d in links[name] if d in by_library}
        used = uses.get(folder, set())
        for missing in sorted(used - linked):
            faults.append(f"{folder}: includes {missing} but does not link "
                          f"{table.library[missing]}")
        for unused in sorted(linked - used):
            faults.append(f"{folder}: links {table.library[unused]} but includes nothing of it")
