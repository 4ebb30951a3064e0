"""Includes resolved as the compiler resolves them, under the flags of each compile command."""
import json
import os
import re
import shlex

from layercheck.sources import SourceFile, is_inside_build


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


def read_compile_commands(path, includes, faults):
    """Follows the includes of every project source in CMake's compile_commands.json under its
    own flags. Returns each source's (relative path, target, folder whose CMakeLists.txt makes
    the target) and the first command's flags of each folder."""
    built = []
    contexts = {}
    try:
        with open(path, encoding="utf-8") as f:
            entries = json.load(f)
    except (OSError, ValueError) as e:
        faults.append(f"{path}: cannot be read ({e})")
        return built, contexts
    build_dir = os.path.dirname(os.path.abspath(path))
    for entry in entries if isinstance(entries, list) else []:
        try:
            source, context, target, definer = parse_command(entry, build_dir)
        except (KeyError, TypeError, ValueError) as e:
            faults.append(f"{path}: an entry cannot be read ({e})")
            continue
        rel = includes.rel(os.path.realpath(source))
        if rel is None or rel not in includes.known:
            continue  # made by the build, or outside the project
        contexts.setdefault(os.path.dirname(rel), context)
        built.append((rel, target, definer))
        includes.follow(source, context)
        for forced in context.forced:
            if not os.path.isfile(forced):
                continue
            real = os.path.realpath(forced)
            t = includes.rel(real)
            if t is not None and is_inside_build(includes.root, real):
                t = None  # a file the build made: read as part of the source
            elif t not in includes.known:
                t = None
            edge = includes.edges.setdefault((rel, 0), [rel, set()])
            edge[1].add((t, "-include " + forced, "<"))
            includes.follow(forced, context, into=rel)
    return built, contexts


def follow_the_rest(root, sources, includes, contexts):
    """Reads the sources no compile command reached as their folder's sources are compiled (or,
    with none, with the source folder as the one include directory)."""
    default = Context(angle=[os.path.abspath(root)])
    real_root = os.path.realpath(root)
    for rel in sources:
        if rel in includes.seen_files:
            continue
        probe, context = os.path.dirname(rel), None
        while context is None:
            context = contexts.get(probe)
            if not probe:
                break
            probe = os.path.dirname(probe)
        includes.follow(os.path.join(real_root, rel), context or default)
