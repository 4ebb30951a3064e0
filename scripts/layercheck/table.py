"""The layer table, cmake/layers.txt: the layers lowest first, the folders of each, the library
each folder builds, and the templates a lower opener may open ("opens" lines)."""
import os

TABLE = "cmake/layers.txt"


class Table:
    """The layer table: layers lowest first, each folder's library and description, the opens."""

    def __init__(self):
        self.layers = []  # [(name, [folder, ...])]
        self.rank = {}  # folder -> index into layers
        self.library = {}  # folder -> library target, for library folders
        self.what = {}  # folder -> description
        self.opens = []  # [(type, field pattern, reason)]


def read_table(root, faults):
    table = Table()
    path = os.path.join(root, TABLE)
    try:
        with open(path, encoding="utf-8") as f:
            lines = f.read().splitlines()
    except OSError as e:
        faults.append(f"{TABLE}: cannot be read ({e.strerror})")
        return None
    names = {}
    for number, line in enumerate(lines, 1):
        if not line.strip() or line.lstrip().startswith("#"):
            continue
        where = f"{TABLE}:{number}"
        fields = [part.strip() for part in line.split("|")]
        if ";" in line:
            faults.append(f"{where}: a ';' would split the line in CMake; use a comma")
            continue
        if fields[0] == "opens":
            if len(fields) != 3 or "." not in fields[1] or not fields[2]:
                faults.append(f"{where}: expected 'opens | TYPE.FIELD | why'")
                continue
            type_name, _, field = fields[1].rpartition(".")
            table.opens.append((type_name, field, fields[2]))
            continue
        if len(fields) != 4 or not all(fields[:3]):
            faults.append(f"{where}: expected 'layer | folder | library | what it holds'")
            continue
        layer, folder, library, what = fields
        folder = folder.strip("/")
        if folder in table.rank:
            faults.append(f"{where}: {folder} has a line already")
            continue
        if layer not in names:
            names[layer] = len(table.layers)
            table.layers.append((layer, []))
        elif names[layer] != len(table.layers) - 1:
            faults.append(f"{where}: the lines of layer '{layer}' must stand together")
        table.layers[names[layer]][1].append(folder)
        table.rank[folder] = names[layer]
        table.what[folder] = what
        if library != "-":
            if library in table.library.values():
                faults.append(f"{where}: library {library} is named twice")
            table.library[folder] = library
    if not table.layers:
        faults.append(f"{TABLE}: no layers")
        return None
    return table


def owner(table, folder):
    """The table's folder that `folder` belongs to (its longest listed prefix), or None."""
    best = None
    for f in table.rank:
        if folder == f or folder.startswith(f + "/"):
            if best is None or len(f) > len(best):
                best = f
    return best


def layer_name(table, folder):
    return table.layers[table.rank[folder]][0]
