#!/usr/bin/env python3
"""Checks that the code and the data keep the layers of cmake/layers.txt (docs/architecture.md).

1. Every include is resolved as the compiler resolves it (the quoted form beside the including
   file first, then the include directories of its compile command, in their order; a symbolic
   link counts as the file it points to), and goes to the including folder's own layer or a lower
   one; folders of one layer include each other without a cycle. An include through a macro
   cannot be followed and is refused.
2. Every source folder has a layer: a top-level folder holding sources that the table does not
   name fails, as does an include of a file in a folder of no layer.
3. Each library links, directly, exactly the project libraries whose headers it includes, and
   builds only sources of its own folder; no library compiles sources of a layer above it.
4. Data: every component type a template holds is at or below the template's own layer (that of
   the types on its root object: the code it is made for, which finds and loads it), and a
   template that a component or a source opens by name is at or below the opener's layer, unless
   the table's `opens` lines say why not.
5. The layer diagram in docs/architecture.md is the one the table draws.

Usage: layering.py SOURCE_DIR [LINKS_FILE] [--compile-commands FILE] [--write-docs]
LINKS_FILE has one line per library, "target: dep;dep;...", as CMake writes it at configure
time, and a line "skipped: folder;..." for the folders left out of the build. Without
--compile-commands (CMake's compile_commands.json) every file is read with the source folder as
its one include directory. --write-docs redraws the diagram in docs/architecture.md and checks
nothing else.
"""
import argparse
import fnmatch
import json
import os
import re
import shlex
import subprocess
import sys

TABLE = "cmake/layers.txt"
DOCS = "docs/architecture.md"
DOCS_BEGIN = ("<!-- The layer diagram is drawn from cmake/layers.txt by scripts/layering.py "
              "--write-docs. -->")
DOCS_END = "<!-- End of the layer diagram. -->"
SOURCE_ENDINGS = (".h", ".hh", ".hpp", ".hxx", ".inl", ".ipp", ".c", ".cc", ".cpp", ".cxx")
COMPILED_ENDINGS = (".c", ".cc", ".cpp", ".cxx")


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


# ---------------------------------------------------------------------------------------------
# Reading the sources


def is_build_dir(path):
    return os.path.exists(os.path.join(path, "CMakeCache.txt"))


def project_files(root):
    """Every file of the project under `root`, relative: in a git work tree the tracked ones and
    the new ones git does not ignore (so no build tree, installed library or npm folder counts);
    elsewhere every file outside hidden folders and CMake build trees."""
    real = os.path.realpath(root)
    try:
        top = subprocess.run(["git", "-C", root, "rev-parse", "--show-toplevel"],
                             capture_output=True, text=True, timeout=60)
        if top.returncode == 0 and os.path.realpath(top.stdout.strip()) == real:
            listed = subprocess.run(["git", "-C", root, "ls-files", "-z", "--cached", "--others",
                                     "--exclude-standard"],
                                    capture_output=True, text=True, timeout=60, check=True)
            return sorted({f for f in listed.stdout.split("\0")
                           if f and os.path.isfile(os.path.join(root, f))})
    except (OSError, subprocess.SubprocessError):
        pass
    found = []
    for dirpath, dirnames, filenames in os.walk(root):
        dirnames[:] = sorted(d for d in dirnames if not d.startswith(".")
                             and not is_build_dir(os.path.join(dirpath, d)))
        for name in sorted(filenames):
            found.append(os.path.relpath(os.path.join(dirpath, name), root).replace(os.sep, "/"))
    return found


def scan(text):
    """The text with comments blanked (lines kept) and its string literals with line numbers."""
    out = []
    strings = []
    i, n, line = 0, len(text), 1
    while i < n:
        c = text[i]
        if c == "\n":
            line += 1
            out.append(c)
            i += 1
        elif text.startswith("//", i):
            while i < n and text[i] != "\n":
                if text[i] == "\\" and text.startswith("\\\n", i):
                    out.append("\n")
                    line += 1
                    i += 2
                    continue
                i += 1
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            newlines = text.count("\n", i, end)
            out.append(" " + "\n" * newlines)
            line += newlines
            i = end
        elif c == '"' or (c == "R" and text.startswith('R"', i)):
            raw = c == "R" and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")
                                or text[i - 1] in "uUL8")
            if c == "R" and not raw:
                out.append(c)
                i += 1
                continue
            start = i
            if raw:
                open_paren = text.find("(", i + 2)
                delim = text[i + 2:open_paren] if open_paren >= 0 else ""
                close = text.find(")" + delim + '"', open_paren + 1) if open_paren >= 0 else -1
                end = n if close < 0 else close + len(delim) + 2
                value = text[open_paren + 1:close] if close >= 0 else ""
            else:
                j = i + 1
                while j < n and text[j] != '"' and text[j] != "\n":
                    j += 2 if text[j] == "\\" else 1
                end = min(j + 1, n)
                value = text[i + 1:j]
            strings.append((line, value))
            chunk = text[start:end]
            # A raw string's lines are no directives: only its line breaks are kept.
            out.append('""' + "\n" * chunk.count("\n") if raw else chunk)
            line += chunk.count("\n")
            i = end
        elif c == "'" and not (i > 0 and (text[i - 1].isalnum() or text[i - 1] == "_")):
            j = i + 1
            while j < n and text[j] != "'" and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(text[i:j + 1])
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out), strings


INCLUDE = re.compile(r"^[ \t]*#[ \t]*(include|include_next|import)\b[ \t]*(.*)$")


class SourceFile:
    def __init__(self, path):
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read()
        code, self.strings = scan(text)
        self.includes = []  # (line, form '"' or '<' or '', name, next)
        lines = code.split("\n")
        for number, raw in enumerate(lines, 1):
            m = INCLUDE.match(raw)
            if not m:
                continue
            rest = m.group(2).strip()
            # A directive continued on the next line.
            k = number
            while rest.endswith("\\") and k < len(lines):
                rest = rest[:-1] + lines[k].strip()
                k += 1
            form, name = "", rest
            if rest.startswith('"') and '"' in rest[1:]:
                form, name = '"', rest[1:rest.index('"', 1)]
            elif rest.startswith("<") and ">" in rest:
                form, name = "<", rest[1:rest.index(">")]
            self.includes.append((number, form, name, m.group(1) == "include_next"))


class Context:
    """The include directories of one compile command."""

    def __init__(self, quote=(), angle=(), forced=()):
        self.quote = tuple(quote)  # -iquote directories
        self.angle = tuple(angle)  # -I, then -isystem, then -idirafter directories, in order
        self.forced = tuple(forced)  # -include files
        self.key = (self.quote, self.angle, self.forced)


def parse_command(entry, build_dir):
    directory = entry.get("directory", build_dir)
    if "arguments" in entry:
        args = list(entry["arguments"])
    else:
        args = shlex.split(entry.get("command", ""))
    expanded = []
    for a in args:
        if a.startswith("@") and os.path.isfile(os.path.join(directory, a[1:])):
            with open(os.path.join(directory, a[1:]), encoding="utf-8") as f:
                expanded.extend(shlex.split(f.read()))
        else:
            expanded.append(a)
    args = expanded

    def absolute(p):
        return os.path.normpath(os.path.join(directory, p))

    kinds = {"-I": [], "-iquote": [], "-isystem": [], "-idirafter": [], "-include": [],
             "-imacros": []}
    output = entry.get("output")
    i = 0
    while i < len(args):
        a = args[i]
        matched = False
        for flag in ("-iquote", "-isystem", "-idirafter", "-include", "-imacros", "-I"):
            if a == flag and i + 1 < len(args):
                kinds[flag].append(absolute(args[i + 1]))
                i += 1
                matched = True
                break
            if a.startswith(flag) and len(a) > len(flag) and not (flag == "-I" and a == "-I-"):
                value = a[len(flag):]
                if flag != "-I" and value.startswith("="):
                    value = value[1:]
                kinds[flag].append(absolute(value))
                matched = True
                break
        if not matched and a == "-o" and i + 1 < len(args) and output is None:
            output = args[i + 1]
            i += 1
        i += 1
    # GCC searches the -I directories, then the -isystem ones it was not given as -I, then the
    # -idirafter ones.
    system = [d for d in kinds["-isystem"] if d not in kinds["-I"]]
    angle = kinds["-I"] + system + kinds["-idirafter"]
    context = Context(kinds["-iquote"], angle, kinds["-imacros"] + kinds["-include"])
    source = absolute(entry["file"])
    target = None
    definer = None
    if output:
        out = os.path.relpath(absolute(output), build_dir).replace(os.sep, "/")
        m = re.search(r"(?:^|/)CMakeFiles/([^/]+)\.dir/", out)
        if m:
            target = m.group(1)
            definer = out[:m.start()].strip("/")
    return source, context, target, definer


class Includes:
    """Resolves and follows includes as the compiler does, per compile command."""

    def __init__(self, root, known):
        self.root = os.path.realpath(root)
        self.known = known  # the project's files, relative; others are read as system headers
        self.files = {}  # real path -> SourceFile
        self.edges = {}  # (from rel, line) -> set of (to rel or None, name, form)
        self.macro = {}  # (from rel, line) -> text
        self.scanned = set()  # (real path, context key)
        self.seen_files = set()

    def rel(self, real):
        if real == self.root or real.startswith(self.root + os.sep):
            return os.path.relpath(real, self.root).replace(os.sep, "/")
        return None

    def source(self, real):
        if real not in self.files:
            self.files[real] = SourceFile(real)
        return self.files[real]

    def resolve(self, name, form, here, context, skip_dir=None):
        if os.path.isabs(name):
            return name if os.path.isfile(name) else None
        dirs = []
        if form == '"':
            dirs.append(here)
            dirs.extend(context.quote)
        dirs.extend(context.angle)
        passed = skip_dir is None
        for d in dirs:
            if not passed:
                passed = os.path.realpath(d) == skip_dir
                continue
            candidate = os.path.normpath(os.path.join(d, name))
            if os.path.isfile(candidate):
                return candidate
        return None

    def follow(self, start, context, into=None):
        """Reads `start` and what it includes under `context`. A file the build made (a
        precompiled header, a configured one) is read as part of the source `into` that
        includes it: its includes count as that source's."""
        todo = [(start, into)]
        while todo:
            path, via = todo.pop()
            real = os.path.realpath(path)
            rel = self.rel(real)
            if rel is None:
                continue  # outside the source folder: a system header
            generated = is_inside_build(self.root, real)
            if (generated and via is None) or (not generated and rel not in self.known):
                continue
            attributed = via if generated else rel
            key = (real, context.key, attributed)
            if key in self.scanned:
                continue
            self.scanned.add(key)
            if not generated:
                self.seen_files.add(rel)
            try:
                src = self.source(real)
            except OSError:
                continue
            here = os.path.dirname(path)
            for line, form, name, is_next in src.includes:
                if not form:
                    self.macro[(rel, line)] = name
                    continue
                skip = os.path.realpath(here) if is_next else None
                found = self.resolve(name, form, here, context, skip)
                target = None
                if found:
                    found_real = os.path.realpath(found)
                    target = self.rel(found_real)
                    if target is not None and is_inside_build(self.root, found_real):
                        target = None  # read below as part of `attributed`
                    elif target not in self.known:
                        target = None  # outside the project: a system header
                    todo.append((found, attributed))
                self.edges.setdefault((rel, line), [attributed, set()])[1].add((target, name, form))


def is_inside_build(root, real):
    d = os.path.dirname(real)
    while d.startswith(root) and d != root:
        if is_build_dir(d):
            return True
        d = os.path.dirname(d)
    return False


# ---------------------------------------------------------------------------------------------
# Data


def registered_types(root, table, files_by_folder):
    """Component type name -> the table folder whose source registers it."""
    types = {}
    pattern = re.compile(r"RegisterType\s*<[^;]*?>\s*\(\s*\"([^\"]+)\"")
    for folder, files in files_by_folder.items():
        if folder not in table.library:
            continue
        for rel in files:
            with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
                code, _ = scan(f.read())
            for m in pattern.finditer(code):
                types.setdefault(m.group(1), folder)
    return types


def load_json(path, faults, shown):
    try:
        with open(path, encoding="utf-8") as f:
            return json.load(f)
    except (OSError, ValueError) as e:
        faults.append(f"{shown}: cannot be read as JSON ({e})")
        return None


def template_name(value, templates):
    if isinstance(value, str):
        name = value.split("#", 1)[0]
        if name in templates:
            return name
    return None


def check_data(root, table, types, code_strings, faults):
    data = os.path.join(root, "data")
    tdir = os.path.join(data, "templates")
    if not os.path.isdir(tdir):
        return 0
    templates = {}
    for dirpath, _, filenames in os.walk(tdir):
        for name in sorted(filenames):
            if name.endswith(".json"):
                path = os.path.join(dirpath, name)
                key = os.path.relpath(path, tdir)[:-5].replace(os.sep, "/")
                doc = load_json(path, faults, os.path.relpath(path, root))
                if isinstance(doc, dict):
                    templates[key] = doc
    top = len(table.layers) - 1
    unknown = set()

    def type_rank(type_name, where):
        folder = types.get(type_name)
        if folder is None:
            if (where, type_name) not in unknown:
                unknown.add((where, type_name))
                faults.append(f"{where}: uses {type_name}, a component type no library registers")
            return None
        return table.rank[folder]

    own = {}  # template -> (rank, why)
    resolving = set()

    def template_rank(name):
        """A template's own layer: that of the highest type on its root object."""
        if name in own:
            return own[name]
        if name in resolving:
            return (0, "it holds itself")
        resolving.add(name)
        doc = templates[name]
        best, why = 0, "its root holds no component"
        comps = doc.get("components")
        for comp in comps if isinstance(comps, list) else []:
            t = comp.get("type") if isinstance(comp, dict) else None
            r = type_rank(t, f"data/templates/{name}.json") if isinstance(t, str) else None
            if r is not None and (r > best or why.startswith("its root holds no")):
                best, why = r, f"its root's {t}"
        inner = template_name(doc.get("template"), templates)
        if inner:
            r, _ = template_rank(inner)
            if r > best:
                best, why = r, f"its root, the template {inner}"
        resolving.discard(name)
        own[name] = (best, why)
        return own[name]

    def opened_ok(type_name, field):
        for t, pattern, _ in table.opens:
            if t == type_name and fnmatch.fnmatchcase(field, pattern):
                return True
        return False

    def check_opens(component, type_name, loader_rank, where, path):
        # Every string under the component that names a template is opened by its code.
        def visit(value, key):
            if isinstance(value, dict):
                for k, v in value.items():
                    visit(v, k)
            elif isinstance(value, list):
                for v in value:
                    visit(v, key)
            else:
                name = template_name(value, templates)
                if name is None or key == "type":
                    return
                r, _ = template_rank(name)
                if r > loader_rank and not opened_ok(type_name, key):
                    faults.append(
                        f"{where}: {path} {type_name}.{key} opens {name}, of layer "
                        f"'{table.layers[r][0]}', above {type_name}'s layer "
                        f"'{table.layers[loader_rank][0]}' (or add an 'opens' line with the reason "
                        f"to {TABLE})")
        visit(component, None)

    def walk_object(obj, path, where, limit, limit_why, is_scene):
        if not isinstance(obj, dict):
            return
        name = obj.get("name") if isinstance(obj.get("name"), str) else None
        nested = template_name(obj.get("template"), templates)
        shown = name or (nested.rsplit("/", 1)[-1] if nested else "?")
        here = path + ("/" if path else "") + shown
        if nested and not is_scene:
            r, _ = template_rank(nested)
            if r > limit:
                faults.append(f"{where}: {here} is the template {nested}, of layer "
                              f"'{table.layers[r][0]}', above the template's own layer "
                              f"'{table.layers[limit][0]}' ({limit_why})")
        comps = obj.get("components")
        for comp in comps if isinstance(comps, list) else []:
            if not isinstance(comp, dict) or not isinstance(comp.get("type"), str):
                continue
            t = comp["type"]
            r = type_rank(t, where)
            if r is None:
                continue
            if not is_scene and r > limit:
                faults.append(f"{where}: {here} holds {t}, of layer '{table.layers[r][0]}', above "
                              f"the template's own layer '{table.layers[limit][0]}' ({limit_why}); "
                              f"move the type or the object to where it belongs")
            check_opens(comp, t, r, where, here)
        kids = obj.get("children")
        for child in kids if isinstance(kids, list) else []:
            walk_object(child, here, where, limit, limit_why, is_scene)

    for name in sorted(templates):
        r, why = template_rank(name)
        walk_object(templates[name], "", f"data/templates/{name}.json", r, why, False)

    sdir = os.path.join(data, "scenes")
    if os.path.isdir(sdir):
        for fname in sorted(os.listdir(sdir)):
            if not fname.endswith(".json"):
                continue
            shown = f"data/scenes/{fname}"
            doc = load_json(os.path.join(sdir, fname), faults, shown)
            objects = doc.get("objects") if isinstance(doc, dict) else None
            for obj in objects if isinstance(objects, list) else []:
                # A scene is the game's own composition (the top): what it holds is free, but
                # what its components open by name is checked against them.
                walk_object(obj, "", shown, top, "", True)

    # Templates opened by name from the code.
    for rel, folder, line, value in code_strings:
        name = template_name(value, templates)
        if name is None or folder not in table.library:
            continue
        r, _ = template_rank(name)
        if r > table.rank[folder]:
            faults.append(f"{rel}:{line}: opens the template {name}, of layer "
                          f"'{table.layers[r][0]}', above {folder}'s layer "
                          f"'{layer_name(table, folder)}'")
    return len(templates)


# ---------------------------------------------------------------------------------------------
# The diagram


def wrap(text, first, rest, width):
    """`text` in lines of at most `width` characters, the first led by `first`, others by `rest`."""
    lines, current = [], first
    for word in text.split(" "):
        if current.strip() and len(current) + 1 + len(word) > width:
            lines.append(current.rstrip())
            current = rest + word
        else:
            current += ("" if current == first or current == rest else " ") + word
    lines.append(current.rstrip())
    return lines


def diagram(table):
    """The layers as a box per layer, the top one first, as docs/architecture.md shows them."""
    width = 80  # inside the box, less its margins
    rule = "  +" + "-" * (width + 4) + "+"
    rows = [rule]
    for name, folders in reversed(table.layers):
        label = f"{name}:  "
        lines = []
        if any(table.what.get(f) for f in folders):
            pad = max(len(f) for f in folders) + 1
            for k, f in enumerate(folders):
                lead = (label if k == 0 else " " * len(label)) + (f + "/").ljust(pad)
                what = f"  ({table.what[f]})" if table.what.get(f) else ""
                lines += wrap(what.strip(), lead + "  " if what else lead, " " * (len(lead) + 3),
                              width)
        else:
            lines += wrap("   ".join(f + "/" for f in folders), label, " " * len(label), width)
        rows += ["  |  " + line.ljust(width) + "  |" for line in lines]
        rows.append(rule)
    return "\n".join(["```"] + rows + ["```"])


def docs_block(root):
    path = os.path.join(root, DOCS)
    try:
        with open(path, encoding="utf-8") as f:
            text = f.read()
    except OSError:
        return None, None, None
    a = text.find(DOCS_BEGIN)
    b = text.find(DOCS_END)
    if a < 0 or b < a:
        return text, None, None
    return text, a + len(DOCS_BEGIN), b


# ---------------------------------------------------------------------------------------------


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("root")
    parser.add_argument("links", nargs="?")
    parser.add_argument("--compile-commands")
    parser.add_argument("--write-docs", action="store_true")
    args = parser.parse_args()
    root = args.root
    faults = []
    table = read_table(root, faults)
    if table is None:
        for fault in faults:
            print(fault)
        print(f"layering: {len(faults)} faults")
        return 1

    text, a, b = docs_block(root)
    drawn = "\n" + diagram(table) + "\n"
    if args.write_docs:
        if a is None:
            print(f"{DOCS}: has no diagram between the lines '{DOCS_BEGIN}' and '{DOCS_END}'")
            return 1
        with open(os.path.join(root, DOCS), "w", encoding="utf-8") as f:
            f.write(text[:a] + drawn + text[b:])
        print(f"{DOCS}: the layer diagram is drawn from {TABLE}")
        return 0
    if text is not None:
        if a is None:
            faults.append(f"{DOCS}: has no layer diagram between the lines '{DOCS_BEGIN}' and "
                          f"'{DOCS_END}'")
        elif text[a:b] != drawn:
            faults.append(f"{DOCS}: the layer diagram differs from {TABLE}; redraw it with "
                          f"scripts/layering.py . --write-docs")

    # Every source folder has a layer.
    real_root = os.path.realpath(root)
    known = project_files(root)
    sources = [f for f in known if f.endswith(SOURCE_ENDINGS)]
    files_by_folder = {}
    unplaced = {}
    for rel in sources:
        folder = os.path.dirname(rel).replace(os.sep, "/")
        o = owner(table, folder)
        if o is None:
            top = folder.split("/")[0] if folder else "."
            unplaced.setdefault(top, rel)
        else:
            files_by_folder.setdefault(o, []).append(rel)
    for top, example in sorted(unplaced.items()):
        what = "the source folder's root" if top == "." else f"{top}/"
        faults.append(f"{what}: holds sources ({example}) but has no layer; give it a line in "
                      f"{TABLE}")

    # Compile commands: the include directories of each source, and the target it goes into.
    includes = Includes(root, set(known))
    contexts_by_folder = {}
    built = []  # (source rel, target, defining folder)
    default = Context(angle=[os.path.abspath(root)])
    if args.compile_commands:
        try:
            with open(args.compile_commands, encoding="utf-8") as f:
                entries = json.load(f)
        except (OSError, ValueError) as e:
            faults.append(f"{args.compile_commands}: cannot be read ({e})")
            entries = []
        build_dir = os.path.dirname(os.path.abspath(args.compile_commands))
        for entry in entries:
            try:
                source, context, target, definer = parse_command(entry, build_dir)
            except (KeyError, ValueError) as e:
                faults.append(f"{args.compile_commands}: an entry cannot be read ({e})")
                continue
            rel = includes.rel(os.path.realpath(source))
            if rel is None or rel not in includes.known:
                continue  # made by the build, or outside the project
            folder = os.path.dirname(rel)
            contexts_by_folder.setdefault(folder, context)
            built.append((rel, target, definer))
            includes.follow(source, context)
            for forced in context.forced:
                if not os.path.isfile(forced):
                    continue
                real = os.path.realpath(forced)
                t = includes.rel(real)
                if t is not None and is_inside_build(includes.root, real):
                    t = None  # a file the build made: read below as part of the source
                elif t not in includes.known:
                    t = None
                edge = includes.edges.setdefault((rel, 0), [rel, set()])
                edge[1].add((t, "-include " + forced, "<"))
                includes.follow(forced, context, into=rel)
    # Files no compile command reaches are read as their folder's sources are compiled.
    for rel in sources:
        if rel in includes.seen_files:
            continue
        folder = os.path.dirname(rel)
        context = None
        probe = folder
        while context is None:
            context = contexts_by_folder.get(probe)
            if not probe:
                break
            probe = os.path.dirname(probe)
        includes.follow(os.path.join(real_root, rel), context or default)

    for (rel, line), text in sorted(includes.macro.items()):
        faults.append(f"{rel}:{line}: includes through a macro ({text}), which this check cannot "
                      f"follow; name the header")

    uses = {}
    edges = {}
    checked = 0
    for (rel, line), (attributed, targets) in sorted(includes.edges.items()):
        src_owner = owner(table, os.path.dirname(attributed))
        for target, name, form in sorted(targets, key=lambda t: (t[0] or "", t[1])):
            if target is None:
                continue
            checked += 1
            shown = f'"{name}"' if form == '"' else f"<{name}>"
            where = f"{rel}:{line}" + (f" (read into {attributed})" if attributed != rel else "")
            where += f": includes {shown}"
            if target != name:
                where += f" ({target})"
            if src_owner is None:
                continue  # reported above
            dst_owner = owner(table, os.path.dirname(target))
            if dst_owner is None:
                faults.append(f"{where}, whose folder has no layer")
                continue
            a_rank, b_rank = table.rank[src_owner], table.rank[dst_owner]
            if b_rank > a_rank:
                faults.append(f"{where}: {table.layers[a_rank][0]} must not include "
                              f"{table.layers[b_rank][0]}")
            if dst_owner != src_owner:
                if a_rank == b_rank:
                    edges.setdefault((src_owner, dst_owner), where)
                if src_owner in table.library and dst_owner in table.library:
                    uses.setdefault(src_owner, set()).add(dst_owner)

    # Cycles between folders of one layer.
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

    # What each target compiles.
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

    skipped = set()
    links = None
    if args.links:
        links = {}
        try:
            with open(args.links, encoding="utf-8") as f:
                for line in f:
                    name, _, deps = line.strip().partition(":")
                    name, deps = name.strip(), deps.strip()
                    if name == "skipped":
                        skipped = {d for d in deps.split(";") if d}
                    elif name:
                        links[name] = {d for d in deps.split(";") if d}
        except OSError as e:
            faults.append(f"{args.links}: cannot be read ({e.strerror})")
    if args.compile_commands:
        for folder, library in sorted(table.library.items()):
            has_sources = any(r.endswith(COMPILED_ENDINGS) and os.path.dirname(r) == folder
                              for r in files_by_folder.get(folder, []))
            if has_sources and library not in compiled and folder.split("/")[-1] not in skipped \
                    and folder not in skipped:
                faults.append(f"{folder}/: {TABLE} names its library {library}, but the build "
                              f"compiles no source into a target of that name")
    if links is not None:
        for folder, name in sorted(table.library.items()):
            if name not in links:
                continue  # not built here (POD_SKIP, or the folder does not exist yet)
            linked = {by_library[d] for d in links[name] if d in by_library}
            used = uses.get(folder, set())
            for missing in sorted(used - linked):
                faults.append(f"{folder}: includes {missing} but does not link "
                              f"{table.library[missing]}")
            for unused in sorted(linked - used):
                faults.append(f"{folder}: links {table.library[unused]} but includes nothing of it")

    # Data.
    types = registered_types(root, table, files_by_folder)
    code_strings = []
    for folder, files in files_by_folder.items():
        for rel in files:
            real = os.path.realpath(os.path.join(root, rel))
            src = includes.files.get(real)
            if src is None:
                continue
            for line, value in src.strings:
                code_strings.append((rel, folder, line, value))
    templates = check_data(root, table, types, code_strings, faults)

    for fault in faults:
        print(fault)
    print(f"layering: {checked} includes and {templates} templates checked, {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
