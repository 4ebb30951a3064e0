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
import os
import sys

# The check's parts sit beside it; they leave no compiled copies in the source folder.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from layercheck.code import (check_includes, check_links, check_targets,  # noqa: E402
                             place_sources, read_links)
from layercheck.data import check_data, code_strings, registered_types  # noqa: E402
from layercheck.docs import check_docs, write_docs  # noqa: E402
from layercheck.includes import Includes, follow_the_rest, read_compile_commands  # noqa: E402
from layercheck.sources import SOURCE_ENDINGS, project_files  # noqa: E402
from layercheck.table import read_table  # noqa: E402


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
    if table is None or args.write_docs:
        for fault in faults:
            print(fault)
        if table is None:
            print(f"layering: {len(faults)} faults")
            return 1
        return 0 if write_docs(root, table) and not faults else 1
    check_docs(root, table, faults)

    known = project_files(root)
    sources = [f for f in known if f.endswith(SOURCE_ENDINGS)]
    files_by_folder = place_sources(table, sources, faults)

    includes = Includes(root, set(known))
    built, contexts = [], {}
    if args.compile_commands:
        built, contexts = read_compile_commands(args.compile_commands, includes, faults)
    follow_the_rest(root, sources, includes, contexts)
    checked, uses = check_includes(table, includes, faults)

    links, skipped = read_links(args.links, faults) if args.links else (None, set())
    if args.compile_commands:
        check_targets(table, built, files_by_folder, skipped, faults)
    if links is not None:
        check_links(table, links, uses, faults)

    types = registered_types(root, table, files_by_folder)
    strings = code_strings(root, files_by_folder, includes)
    templates = check_data(root, table, types, strings, faults)

    for fault in faults:
        print(fault)
    print(f"layering: {checked} includes and {templates} templates checked, {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
