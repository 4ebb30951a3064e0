#!/usr/bin/env python3
"""The layering check (scripts/layering.py) fed each fault it must catch, in a small source tree
of four layers, with the compile commands and links CMake would write for it."""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "..", "..", "scripts", "layering.py")

TABLE = """\
# lowest first
low      | base  | base  | the base of everything
mid      | core  | core  |
mid      | extra | extra |
high     | game  | game  | the game itself
programs | tests | -     |

opens | Opener.popup* | it opens what it is given, as a popup
"""

FILES = {
    "base/Base.h": "#pragma once\nstruct BaseThing {};\n",
    "base/Base.cpp": ('#include "base/Base.h"\n\n'
                      'void Register() { RegisterType<BaseThing>("BaseThing"); }\n'),
    "core/Core.h": '#pragma once\n#include "base/Base.h"\n',
    "core/Core.cpp": ('#include "core/Core.h"\n\n#include <vector>\n\n'
                      'void RegisterCore() {\n  RegisterType<CoreThing>("CoreThing");\n'
                      '  RegisterType<Opener>(\n      "Opener");\n}\n'
                      '// "popups/Big" in a comment opens nothing.\n'),
    "extra/Extra.h": '#pragma once\n#include "core/Core.h"\n',
    "extra/Extra.cpp": '#include "extra/Extra.h"\n',
    "game/Game.h": '#pragma once\n#include "extra/Extra.h"\n',
    "game/Game.cpp": ('#include "game/Game.h"\n\n#include "base/Base.h"\n#include "core/Core.h"\n\n'
                      'void RegisterGame() { RegisterType<GameThing>("GameThing"); }\n'
                      'const char* kBig = "popups/Big";\n'),
    "tests/GameTest.cpp": '#include "game/Game.h"\n',
    "docs/architecture.md": ("# Architecture\n\n"
                             "<!-- The layer diagram is drawn from cmake/layers.txt by "
                             "scripts/layering.py --write-docs. -->\n"
                             "<!-- End of the layer diagram. -->\n\nMore text.\n"),
    "data/templates/ui/Panel.json": json.dumps({
        "name": "Panel",
        "components": [{"type": "CoreThing"}],
        "children": [{"name": "Inner", "components": [{"type": "BaseThing"}]}],
    }),
    "data/templates/popups/Big.json": json.dumps({
        "name": "Big", "components": [{"type": "GameThing"}]}),
    "data/templates/core/Opens.json": json.dumps({
        "name": "Opens", "components": [{"type": "Opener", "popupBig": "popups/Big"}]}),
    "data/scenes/Main.json": json.dumps({"objects": [
        {"template": "ui/Panel"}, {"template": "popups/Big"},
        {"name": "Loose", "components": [{"type": "GameThing", "next": "popups/Big"}]}]}),
    "scripts/tool.py": "print('not C++: no layer needed')\n",
}

# (source, target, folder whose CMakeLists.txt makes the target)
BUILT = [
    ("base/Base.cpp", "base", "base"),
    ("core/Core.cpp", "core", "core"),
    ("extra/Extra.cpp", "extra", "extra"),
    ("game/Game.cpp", "game", "game"),
    ("tests/GameTest.cpp", "game_tests", "tests"),
]

LINKS = {"base": [], "core": ["base"], "extra": ["core"],
         "game": ["base", "core", "extra", "Ext::lib"]}


class Tree:
    """A fresh copy of the small tree, its build folder beside it, and a run of the check."""

    def __init__(self):
        self.top = tempfile.mkdtemp(prefix="layering-test-")
        self.root = os.path.join(self.top, "src")
        self.build = os.path.join(self.top, "build")
        os.makedirs(self.build)
        self.write("cmake/layers.txt", TABLE)
        for path, text in FILES.items():
            self.write(path, text)
        self.built = list(BUILT)
        self.flags = {}  # source -> extra flags
        self.links = {k: list(v) for k, v in LINKS.items()}
        self.skipped = []
        self.run("--write-docs")

    def write(self, path, text):
        full = os.path.join(self.root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write(text)

    def read(self, path):
        with open(os.path.join(self.root, path), encoding="utf-8") as f:
            return f.read()

    def edit(self, path, old, new):
        text = self.read(path)
        assert old in text, f"{old!r} not in {path}"
        self.write(path, text.replace(old, new, 1))

    def run(self, *extra):
        commands = []
        for source, target, definer in self.built:
            prefix = f"{definer}/" if definer else ""
            commands.append({
                "directory": self.build,
                "command": " ".join(["/usr/bin/c++", f"-I{self.root}", "-isystem", "/usr/include/x"]
                                    + self.flags.get(source, [])
                                    + ["-o", f"{prefix}CMakeFiles/{target}.dir/{source}.o",
                                       "-c", os.path.join(self.root, source)]),
                "file": os.path.join(self.root, source),
                "output": f"{prefix}CMakeFiles/{target}.dir/{source}.o",
            })
        cc = os.path.join(self.build, "compile_commands.json")
        with open(cc, "w", encoding="utf-8") as f:
            json.dump(commands, f)
        links = os.path.join(self.build, "layering-links.txt")
        with open(links, "w", encoding="utf-8") as f:
            for name, deps in self.links.items():
                f.write(f"{name}: {';'.join(deps)}\n")
            f.write(f"skipped: {';'.join(self.skipped)}\n")
        args = [sys.executable, SCRIPT, self.root]
        if not extra:
            args += [links, "--compile-commands", cc]
        return subprocess.run(args + list(extra), capture_output=True, text=True, timeout=60)

    def close(self):
        shutil.rmtree(self.top, ignore_errors=True)


class LayeringCheckTest(unittest.TestCase):
    def setUp(self):
        self.tree = Tree()
        self.addCleanup(self.tree.close)

    def assertFails(self, *fragments):
        r = self.tree.run()
        self.assertEqual(r.returncode, 1, r.stdout + r.stderr)
        for fragment in fragments:
            self.assertIn(fragment, r.stdout)
        return r.stdout

    def test_the_clean_tree_passes(self):
        r = self.tree.run()
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        self.assertIn(" 0 faults", r.stdout)
        # Every include of the tree's own files was followed, the system ones left alone.
        self.assertIn("layering: 10 includes and 3 templates checked", r.stdout)

    def test_includes_up_the_layers_fail_in_every_spelling(self):
        cases = [
            ("angle brackets", "base/Base.h", "#include <game/Game.h>\n",
             "base/Base.h:3: includes <game/Game.h>: low must not include high"),
            ("a relative path", "core/Core.h", '#include "../game/Game.h"\n',
             'core/Core.h:3: includes "../game/Game.h" (game/Game.h): mid must not include high'),
            ("a path through the folder itself", "base/Base.h",
             '#include "../base/../game/Game.h"\n',
             "low must not include high"),
            ("spaces in the directive", "extra/Extra.h", "  #  include   <game/Game.h>\n",
             "extra/Extra.h:3: includes <game/Game.h>: mid must not include high"),
            ("a continued line", "base/Base.h", '#include \\\n  "game/Game.h"\n',
             "low must not include high"),
        ]
        for what, path, line, fault in cases:
            with self.subTest(what):
                tree = Tree()
                self.addCleanup(tree.close)
                tree.write(path, tree.read(path) + line)
                r = tree.run()
                self.assertEqual(r.returncode, 1, r.stdout)
                self.assertIn(fault, r.stdout)

    def test_an_include_in_a_comment_or_a_string_is_no_include(self):
        self.tree.edit("base/Base.h", "struct",
                       '// #include "game/Game.h"\n/* #include <game/Game.h>\n*/\n'
                       'const char* k = "#include <game/Game.h>";\n'
                       'const char* r = R"x(\n#include <game/Game.h>\n)x";\nstruct')
        r = self.tree.run()
        self.assertEqual(r.returncode, 0, r.stdout)

    def test_an_include_directory_the_build_gives_is_followed(self):
        for flag in (["-I", "{root}/game"], ["-I{root}/game"], ["-isystem", "{root}/game"],
                     ["-iquote", "{root}/game"], ["-idirafter", "{root}/game"]):
            with self.subTest(" ".join(flag)):
                tree = Tree()
                self.addCleanup(tree.close)
                tree.flags["base/Base.cpp"] = [f.format(root=tree.root) for f in flag]
                tree.edit("base/Base.cpp", '#include "base/Base.h"',
                          '#include "base/Base.h"\n#include "Game.h"')
                out = tree.run().stdout
                self.assertIn('base/Base.cpp:2: includes "Game.h" (game/Game.h): low must not '
                              'include high', out)

    def test_the_same_header_is_checked_under_each_command_that_reads_it(self):
        # base/Base.h includes "Hud.h"; only the game's command finds one, in the game's folder.
        self.tree.write("game/ui/Hud.h", "#pragma once\n")
        self.tree.edit("base/Base.h", "struct", '#if 0\n#include "Hud.h"\n#endif\nstruct')
        self.tree.flags["game/Game.cpp"] = [f"-I{self.tree.root}/game/ui"]
        self.assertFails('base/Base.h:3: includes "Hud.h" (game/ui/Hud.h): low must not '
                         'include high')

    def test_a_forced_include_counts(self):
        self.tree.flags["core/Core.cpp"] = ["-include", f"{self.tree.root}/game/Game.h"]
        self.assertFails("core/Core.cpp:0: includes <-include", "mid must not include high")

    def test_a_header_the_build_made_counts_as_part_of_the_source_it_goes_into(self):
        # A precompiled header, as CMake writes one into the build tree and forces it in.
        self.tree.write("build/CMakeCache.txt", "")
        self.tree.write("build/core/cmake_pch.hxx", "#include <game/Game.h>\n")
        pch = f"{self.tree.root}/build/core/cmake_pch.hxx"
        self.tree.flags["core/Core.cpp"] = ["-include", pch]
        self.assertFails("build/core/cmake_pch.hxx:1 (read into core/Core.cpp): includes "
                         "<game/Game.h>: mid must not include high")

    def test_a_symbolic_link_counts_as_the_file_it_points_to(self):
        os.symlink(os.path.join("..", "game", "Game.h"),
                   os.path.join(self.tree.root, "base", "Alias.h"))
        self.tree.edit("base/Base.cpp", '#include "base/Base.h"',
                       '#include "base/Base.h"\n#include "base/Alias.h"')
        self.assertFails('base/Base.cpp:2: includes "base/Alias.h" (game/Game.h): low must not '
                         'include high')

    def test_an_include_through_a_macro_is_refused(self):
        self.tree.edit("core/Core.cpp", "#include <vector>", "#define H <vector>\n#include H")
        self.assertFails("core/Core.cpp:4: includes through a macro (H)")

    def test_a_source_folder_without_a_layer_fails(self):
        cases = [("a new top-level folder", "shop/Shop.cpp",
                  "shop/: holds sources (shop/Shop.cpp)"),
                 ("a deep one", "shop/deep/Shop.h", "shop/: holds sources (shop/deep/Shop.h)"),
                 ("a source at the root", "Main.cpp",
                  "the source folder's root: holds sources (Main.cpp)")]
        for what, path, fault in cases:
            with self.subTest(what):
                tree = Tree()
                self.addCleanup(tree.close)
                tree.write(path, "int x;\n")
                self.assertIn(fault, tree.run().stdout)
        # A subfolder of a listed folder belongs to it; a build tree is no source folder.
        self.tree.write("core/parts/Part.h", '#pragma once\n#include "base/Base.h"\n')
        self.tree.write("build-web/CMakeCache.txt", "")
        self.tree.write("build-web/gen/Made.cpp", '#include "game/Game.h"\n')
        self.assertEqual(self.tree.run().returncode, 0)

    @unittest.skipUnless(shutil.which("git"), "needs git")
    def test_in_a_git_work_tree_what_git_ignores_is_no_source(self):
        def git(*args):
            subprocess.run(["git", "-C", self.tree.root, *args], check=True, capture_output=True)

        git("init", "-q")
        self.tree.write(".gitignore", "/build-web/\n")
        git("add", "-A")
        # Installed libraries of a browser build and an npm folder, with no CMake cache.
        self.tree.write("build-web/sysroot/include/Lib.h", '#include "game/Game.h"\n')
        self.tree.write("build-web/npm/node_modules/x/binding.cc", "int x;\n")
        sysroot = f"{self.tree.root}/build-web/sysroot/include"
        self.tree.flags["base/Base.cpp"] = ["-isystem", sysroot]
        self.tree.edit("base/Base.cpp", '#include "base/Base.h"',
                       '#include "base/Base.h"\n#include <Lib.h>')
        r = self.tree.run()
        self.assertEqual(r.returncode, 0, r.stdout)
        # A new folder git does not ignore is a source folder, tracked yet or not.
        self.tree.write("shop/Shop.cpp", "int y;\n")
        self.assertFails("shop/: holds sources (shop/Shop.cpp) but has no layer")

    def test_a_cycle_between_folders_of_one_layer_fails(self):
        self.tree.edit("core/Core.h", '#include "base/Base.h"',
                       '#include "base/Base.h"\n#include "extra/Extra.h"')
        self.tree.links["core"].append("extra")
        self.assertFails("core and extra include each other (a cycle)")

    def test_links_follow_the_includes(self):
        self.tree.links["extra"] = []
        self.tree.links["base"] = ["core"]
        self.assertFails("extra: includes core but does not link core",
                         "base: links core but includes nothing of it")

    def test_each_library_builds_its_own_folder(self):
        cases = [
            ("a lower library builds a higher source", ("game/Game.cpp", "base", "base"),
             "game/Game.cpp: is built into base, the library of base/"),
            ("a target of a lower folder builds a higher source",
             ("game/Game.cpp", "sneaky", "base"),
             "game/Game.cpp: is built into sneaky, which base/CMakeLists.txt makes: low must not "
             "build high"),
            ("a folder's other target builds another folder",
             ("extra/Extra.cpp", "core_more", "core"),
             "extra/Extra.cpp: is built into core_more, which core/CMakeLists.txt makes; a source "
             "folder's targets build its own sources"),
        ]
        for what, entry, fault in cases:
            with self.subTest(what):
                tree = Tree()
                self.addCleanup(tree.close)
                tree.built.append(entry)
                self.assertIn(fault, tree.run().stdout)

    def test_a_library_the_table_names_but_the_build_does_not_make_fails(self):
        self.tree.built = [(s, "core2" if t == "core" else t, d) for s, t, d in self.tree.built]
        self.assertFails("core/: cmake/layers.txt names its library core, but the build "
                         "compiles no source into a target of that name")
        # Left out of the build on purpose, it is fine.
        self.tree.built = [b for b in self.tree.built if b[1] != "core2"]
        self.tree.skipped = ["core"]
        self.tree.links.pop("core")
        r = self.tree.run()
        self.assertNotIn("names its library", r.stdout)

    def test_templates_hold_only_types_of_their_own_layer_and_below(self):
        self.tree.edit("data/templates/ui/Panel.json", '"BaseThing"', '"GameThing"')
        self.assertFails("data/templates/ui/Panel.json: Panel/Inner holds GameThing, of layer "
                         "'high', above the template's own layer 'mid' (its root's CoreThing)")

    def test_a_template_inside_a_template_is_held_as_its_types_are(self):
        self.tree.edit("data/templates/ui/Panel.json", '"children": [',
                       '"children": [{"template": "popups/Big"}, ')
        self.assertFails("data/templates/ui/Panel.json: Panel/Big is the template popups/Big, of "
                         "layer 'high', above the template's own layer 'mid'")

    def test_a_template_opened_by_name_is_at_or_below_the_opener(self):
        cases = [
            ("a component's field", "data/templates/ui/Panel.json", '{"type": "CoreThing"}',
             '{"type": "CoreThing", "child": {"list": ["popups/Big#Part"]}}',
             "data/templates/ui/Panel.json: Panel: CoreThing.list opens popups/Big, of layer "
             "'high', above CoreThing's layer 'mid'"),
            ("a field in a scene", "data/scenes/Main.json", '"template": "ui/Panel"}',
             '"template": "ui/Panel", "components": [{"type": "BaseThing", "open": "ui/Panel"}]}',
             "data/scenes/Main.json: Panel: BaseThing.open opens ui/Panel, of layer 'mid', above "
             "BaseThing's layer 'low'"),
            ("a field the opens line does not cover", "data/templates/core/Opens.json",
             '"popupBig"', '"bigOne"', "Opens: Opener.bigOne opens popups/Big"),
            ("a string in the code", "extra/Extra.cpp", '#include "extra/Extra.h"\n',
             '#include "extra/Extra.h"\nconst char* kName = R"(popups/Big)";\n',
             "extra/Extra.cpp:2: opens the template popups/Big, of layer 'high', above extra's "
             "layer 'mid'"),
        ]
        for what, path, old, new, fault in cases:
            with self.subTest(what):
                tree = Tree()
                self.addCleanup(tree.close)
                tree.edit(path, old, new)
                r = tree.run()
                self.assertEqual(r.returncode, 1, r.stdout)
                self.assertIn(fault, r.stdout)

    def test_a_type_no_library_registers_fails(self):
        self.tree.edit("data/templates/popups/Big.json", '"GameThing"', '"Mystery"')
        self.assertFails("data/templates/popups/Big.json: uses Mystery, a component type no "
                         "library registers")

    def test_unreadable_data_is_named(self):
        self.tree.write("data/templates/ui/Broken.json", '{"name": ')
        self.assertFails("data/templates/ui/Broken.json: cannot be read as JSON")

    def test_the_docs_diagram_follows_the_table(self):
        self.tree.edit("cmake/layers.txt", "the game itself", "the whole game")
        self.assertFails("docs/architecture.md: the layer diagram differs from cmake/layers.txt; "
                         "redraw it with scripts/layering.py . --write-docs")
        self.assertEqual(self.tree.run("--write-docs").returncode, 0)
        self.assertIn("game/  (the whole game)", self.tree.read("docs/architecture.md"))
        self.assertIn("More text.", self.tree.read("docs/architecture.md"))
        self.assertEqual(self.tree.run().returncode, 0)

    def test_a_bad_table_is_named(self):
        cases = [
            ("a layer split in two", "high     | game", "low      | game",
             "cmake/layers.txt:5: the lines of layer 'low' must stand together"),
            ("a line of three fields", "| the game itself", "",
             "expected 'layer | folder | library"),
            ("a semicolon", "the game itself", "the game; itself",
             "a ';' would split the line in CMake"),
            ("a folder twice", "mid      | extra | extra |", "mid      | core | extra |",
             "cmake/layers.txt:4: core has a line already"),
        ]
        for what, old, new, fault in cases:
            with self.subTest(what):
                tree = Tree()
                self.addCleanup(tree.close)
                tree.edit("cmake/layers.txt", old, new)
                r = tree.run()
                self.assertEqual(r.returncode, 1, r.stdout)
                self.assertIn(fault, r.stdout)


@unittest.skipUnless(shutil.which("cmake") and shutil.which("ninja"), "needs cmake and ninja")
class WithCMakeTest(unittest.TestCase):
    """The tree built by CMake itself: its compile commands carry the include directories."""

    def test_a_target_include_directory_is_followed(self):
        tree = Tree()
        self.addCleanup(tree.close)
        tree.write("CMakeLists.txt", """\
cmake_minimum_required(VERSION 3.20)
project(Tree LANGUAGES CXX)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
include_directories(${CMAKE_SOURCE_DIR})
add_subdirectory(base)
""")
        tree.write("base/CMakeLists.txt", """\
add_library(base STATIC Base.cpp)
target_include_directories(base PRIVATE ${CMAKE_SOURCE_DIR}/game)
""")
        tree.edit("base/Base.cpp", '#include "base/Base.h"',
                  '#include "base/Base.h"\n#include <Game.h>')
        build = os.path.join(tree.top, "cmake-build")
        made = subprocess.run(["cmake", "-S", tree.root, "-B", build, "-G", "Ninja"],
                              capture_output=True, text=True, timeout=120)
        self.assertEqual(made.returncode, 0, made.stdout + made.stderr)
        r = subprocess.run([sys.executable, SCRIPT, tree.root, "--compile-commands",
                            os.path.join(build, "compile_commands.json")],
                           capture_output=True, text=True, timeout=60)
        self.assertEqual(r.returncode, 1, r.stdout)
        self.assertIn("base/Base.cpp:2: includes <Game.h> (game/Game.h): low must not include high",
                      r.stdout)


if __name__ == "__main__":
    unittest.main(verbosity=2)
