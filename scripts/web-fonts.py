#!/usr/bin/env python3
"""Cuts the label fonts down to the characters the browser build can draw: every character of
every text in the data folder's JSON files, and all of Latin-1 for what the code puts together
(numbers, names, messages). Each font keeps its hinting and kerning, so the glyphs it keeps are
drawn exactly as the whole font draws them. Used by scripts/web and the font test.

  scripts/web-fonts.py --data DATA_DIR --out OUT_DIR FONT.ttf...
writes OUT_DIR/<name of each FONT>, and OUT_DIR/characters.txt with the characters kept."""
import argparse
import json
import os
import shutil
import subprocess
import sys

# Printable ASCII and the rest of Latin-1.
LATIN1 = [chr(c) for c in range(0x20, 0x7F)] + [chr(c) for c in range(0xA0, 0x100)]


def strings_of(value):
    if isinstance(value, str):
        yield value
    elif isinstance(value, dict):
        for k, v in value.items():
            yield k
            yield from strings_of(v)
    elif isinstance(value, list):
        for v in value:
            yield from strings_of(v)


def characters(data_dir):
    chars = set(LATIN1)
    for root, dirs, files in os.walk(data_dir):
        dirs.sort()
        for name in sorted(files):
            if not name.endswith(".json"):
                continue
            path = os.path.join(root, name)
            try:
                with open(path, encoding="utf-8") as f:
                    doc = json.load(f)
            except (OSError, ValueError) as e:
                raise SystemExit(f"web-fonts: cannot read {path}: {e}")
            for s in strings_of(doc):
                chars.update(c for c in s if c.isprintable() or c == "\u00a0")
    return "".join(sorted(chars))


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--data", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("fonts", nargs="+")
    args = parser.parse_args()
    if not os.path.isdir(args.data):
        print(f"web-fonts: the data folder {args.data} does not exist", file=sys.stderr)
        return 2
    tool = shutil.which("pyftsubset")
    if not tool:
        print("web-fonts: pyftsubset is missing (Debian's fonttools; scripts/deps installs it)",
              file=sys.stderr)
        return 1
    os.makedirs(args.out, exist_ok=True)
    text = characters(args.data)
    text_file = os.path.join(args.out, "characters.txt")
    with open(text_file, "w", encoding="utf-8") as f:
        f.write(text)
    for font in args.fonts:
        if not os.path.isfile(font):
            print(f"web-fonts: the font {font} does not exist", file=sys.stderr)
            return 1
        out = os.path.join(args.out, os.path.basename(font))
        # The font's own table of kerning pairs and its hinting stay: the game's text engine
        # reads both. Names and the glyph names a browser never shows go.
        result = subprocess.run(
            [tool, font, f"--text-file={text_file}", f"--output-file={out}.new",
             "--layout-features=*", "--drop-tables+=FFTM", "--no-glyph-names",
             "--name-IDs=0,1,2,3,4,5,6"],
            capture_output=True, text=True)
        if result.returncode != 0:
            print(f"web-fonts: pyftsubset failed on {font}:\n{result.stderr}", file=sys.stderr)
            return 1
        os.replace(out + ".new", out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
