"""The project's files and what the checks read of each source: its includes and strings."""
import os
import re
import subprocess

SOURCE_ENDINGS = (".h", ".hh", ".hpp", ".hxx", ".inl", ".ipp", ".c", ".cc", ".cpp", ".cxx")
COMPILED_ENDINGS = (".c", ".cc", ".cpp", ".cxx")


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

def is_inside_build(root, real):
    d = os.path.dirname(real)
    while d.startswith(root) and d != root:
        if is_build_dir(d):
            return True
        d = os.path.dirname(d)
    return False
