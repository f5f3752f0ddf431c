#!/usr/bin/python3
"""The layering check on the real tree and on copies of it with one trial change each, read as
text; then, with the compiler's view, on a small CMake project of the same layers with one trial
change each. Every trial that breaks a rule fails the check with exactly the reports named, and
nothing else."""
import concurrent.futures
import os
import shutil
import subprocess
import tempfile
import unittest

SOURCE = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
CHECK = os.path.join("tools", "check-layers.sh")
COMPILED = os.path.join("tools", "check-layers-compiled.py")
ALLOW = "tools/layering-allow.txt"
FAILED = "layering check failed"

CLASSIC = '#include "mahjong/screen/MjClassic.h"'
SCRIPT = '#include "mahjong/app/MjGameScript.h"'
HUD = "mahjong/screen/MjClassicHud.cpp"
TILE = "mahjong/board/MjTile.cpp"
TIMER = "framework/core/Timer.cpp"
TIMER_PAIR = TIMER + " framework/stage/GameTime.h"

# (what the trial does, its edits, the reports it must draw: (path, words) each, none to pass).
# An edit adds a line to a file (made if absent) or drops a line the file has.
TRIALS = [
    ("an angle include upward in the board",
     [("add", TILE, "#include <mahjong/screen/MjClassic.h>")],
     [(TILE, 'a project include is quoted: "mahjong/screen/MjClassic.h"'),
      (TILE, 'includes a higher layer: "mahjong/screen/MjClassic.h"')]),
    ("an angle include of a project header even downward",
     [("add", TILE, "#include <framework/core/Debug.h>")],
     [(TILE, 'a project include is quoted: "framework/core/Debug.h"')]),
    ("an allowed file including a second upward header",
     [("add", TIMER, '#include "framework/shell/AppScript.h"')],
     [(TIMER, 'includes a higher layer: "framework/shell/AppScript.h"')]),
    ("an upward include in a .hpp header",
     [("add", "mahjong/board/MjTrialShape.hpp", CLASSIC)],
     [("mahjong/board/MjTrialShape.hpp",
       'a header includes a higher layer: "mahjong/screen/MjClassic.h"')]),
    ("an upward include in a .inl file",
     [("add", "mahjong/scene/MjTrialFade.inl", SCRIPT)],
     [("mahjong/scene/MjTrialFade.inl",
       'a header includes a higher layer: "mahjong/app/MjGameScript.h"')]),
    ("an upward include in a .cc source not listed",
     [("add", "mahjong/board/MjTrialScore.cc", SCRIPT)],
     [("mahjong/board/MjTrialScore.cc", 'includes a higher layer: "mahjong/app/MjGameScript.h"')]),
    ("a header named in the allow list",
     [("add", "mahjong/screen/MjClassic.h", SCRIPT),
      ("add", ALLOW, "mahjong/screen/MjClassic.h mahjong/app/MjGameScript.h  # trial")],
     [(ALLOW, '"mahjong/screen/MjClassic.h" is a header'),
      ("mahjong/screen/MjClassic.h", 'a header includes a higher layer')]),
    ("an upward include climbing out of the file's folder",
     [("add", "framework/core/Timer.cpp", '#include "../shell/AppScript.h"')],
     [("framework/core/Timer.cpp", 'from the repository root: "framework/shell/AppScript.h"'),
      ("framework/core/Timer.cpp", 'includes a higher layer: "framework/shell/AppScript.h"')]),
    ("a header of the file's own folder not written from the root",
     [("add", HUD, '#include "MjClassic.h"')],
     [(HUD, 'written from the repository root: "mahjong/screen/MjClassic.h"')]),
    ("a source file included, which would carry its upward includes along",
     [("add", HUD, '#include "mahjong/screen/MjClassicClock.cpp"')],
     [(HUD, 'includes a source file')]),
    ("an include through a macro",
     [("add", TILE, "#include MJ_TRIAL_HEADER")],
     [(TILE, "cannot read")]),
    ("an absolute include",
     [("add", TILE, '#include "/usr/include/stdio.h"')],
     [(TILE, "an absolute include path")]),
    ("a game include outside the framework and the game",
     [("add", TILE, '#include "SDL/SDL.h"')],
     [(TILE, 'the game includes only the framework: "SDL/SDL.h"')]),
    ("a game source outside the game's folders",
     [("add", "mahjong/MjTrial.cpp", '#include "mahjong/board/MjTile.h"')],
     [("mahjong/MjTrial.cpp", "a source outside the layers' folders")]),
    ("a listed pair no longer included",
     [("drop", TIMER, '#include "framework/stage/GameTime.h"')],
     [(ALLOW, '"%s" is no longer' % TIMER_PAIR)]),
    ("a pair listed without its reason",
     [("add", HUD, SCRIPT), ("add", ALLOW, HUD + " mahjong/app/MjGameScript.h")],
     [(ALLOW, "gives no reason")]),
    ("a pair listed twice",
     [("add", ALLOW, TIMER_PAIR + "  # again")],
     [(ALLOW, '"%s" is listed twice' % TIMER_PAIR)]),
    ("a line naming a file alone",
     [("add", ALLOW, HUD + "  # trial")],
     [(ALLOW, "a line names one source file and one header")]),
    ("a new upward include listed with its file and reason",
     [("add", HUD, SCRIPT), ("add", ALLOW, HUD + " mahjong/app/MjGameScript.h  # trial")],
     []),
]


# The small project: a header and a source in each of a few layers, the screen's source reaching
# the script above it as its allow list says. Each file includes the one below it.
PROJECT = {
    "CMakeLists.txt": "cmake_minimum_required(VERSION 3.25)\nproject(LayersTrial LANGUAGES CXX)\n"
                      "add_subdirectory(framework)\nadd_subdirectory(mahjong)\n",
    "framework/CMakeLists.txt":
        "add_library(framework STATIC core/Core.cpp media/Media.cpp shell/Shell.cpp)\n"
        "target_include_directories(framework PUBLIC ${PROJECT_SOURCE_DIR})\n",
    "mahjong/CMakeLists.txt":
        "add_library(mahjong_game STATIC board/Board.cpp screen/Screen.cpp app/Script.cpp)\n"
        "target_link_libraries(mahjong_game PUBLIC framework)\n",
    "framework/core/Core.h": "#pragma once\nint core();\n",
    "framework/core/Core.cpp": '#include "framework/core/Core.h"\n',
    "framework/media/Media.h": '#pragma once\n#include "framework/core/Core.h"\n',
    "framework/media/Media.cpp": '#include "framework/media/Media.h"\n',
    "framework/shell/Shell.h": '#pragma once\n#include "framework/media/Media.h"\n',
    "framework/shell/Shell.cpp": '#include "framework/shell/Shell.h"\n',
    "mahjong/board/Board.h": '#pragma once\n#include "framework/shell/Shell.h"\n',
    "mahjong/board/Board.cpp": '#include "mahjong/board/Board.h"\n',
    "mahjong/screen/Screen.h": '#pragma once\n#include "mahjong/board/Board.h"\n',
    "mahjong/screen/Screen.cpp":
        '#include "mahjong/screen/Screen.h"\n#include "mahjong/app/Script.h"\n',
    "mahjong/app/Script.h": "#pragma once\nint script();\n",
    "mahjong/app/Script.cpp":
        '#include "mahjong/app/Script.h"\n#include "mahjong/screen/Screen.h"\n',
    ALLOW: "mahjong/screen/Screen.cpp mahjong/app/Script.h  # the screen calls its script\n",
}
UP = '#include "mahjong/app/Script.h"'
BOARD = "mahjong/board/Board.cpp"
CORE = "framework/core/Core.cpp"
FRAMEWORK_CMAKE = "framework/CMakeLists.txt"
BOARD_UP = 'includes a higher layer: "mahjong/app/Script.h" (not listed with it in %s)' % ALLOW
CORE_UP = BOARD_UP
HEADER_UP = 'a header includes a higher layer: "mahjong/app/Script.h"'

# As TRIALS, on the small project and with the compiler's view; an edit may also make a link.
COMPILED_TRIALS = [
    ("the project as it is", [], []),
    ("an upward include in a .inc file",
     [("add", "mahjong/board/BoardRules.inc", UP),
      ("add", BOARD, '#include "mahjong/board/BoardRules.inc"')],
     [("mahjong/board/BoardRules.inc", HEADER_UP)]),
    ("an upward include in a file read after the header it includes",
     [("add", "mahjong/board/BoardLate.inc", UP),
      ("add", "mahjong/app/Script.cpp", '#include "mahjong/board/BoardLate.inc"')],
     [("mahjong/board/BoardLate.inc", HEADER_UP)]),
    ("an upward include in a .tcc file",
     [("add", "framework/core/CoreImpl.tcc", '#include "framework/shell/Shell.h"'),
      ("add", "framework/core/Core.h", '#include "framework/core/CoreImpl.tcc"')],
     [("framework/core/CoreImpl.tcc",
       'a header includes a higher layer: "framework/shell/Shell.h"')]),
    ("an upward include in a .c++ source",
     [("add", "mahjong/board/BoardMore.c++", UP),
      ("add", "mahjong/CMakeLists.txt",
       "target_sources(mahjong_game PRIVATE board/BoardMore.c++)")],
     [("mahjong/board/BoardMore.c++", BOARD_UP)]),
    ("an upward include in a .CPP source",
     [("add", "framework/media/MediaMore.CPP", '#include "framework/shell/Shell.h"'),
      ("add", FRAMEWORK_CMAKE, "target_sources(framework PRIVATE media/MediaMore.CPP)")],
     [("framework/media/MediaMore.CPP", 'includes a higher layer: "framework/shell/Shell.h"')]),
    ("an upward include through an extra include folder",
     [("add", FRAMEWORK_CMAKE,
       "target_include_directories(framework PRIVATE ${PROJECT_SOURCE_DIR}/mahjong/app)"),
      ("add", CORE, '#include "Script.h"')],
     [(CORE, CORE_UP)]),
    ("a header forced in from the command line",
     [("add", FRAMEWORK_CMAKE, "set_source_files_properties(core/Core.cpp PROPERTIES "
       'COMPILE_OPTIONS "-include;${PROJECT_SOURCE_DIR}/mahjong/app/Script.h")')],
     [(CORE, CORE_UP)]),
    ("a bridge header at the root leading up",
     [("add", "Bridge.h", "#pragma once\n" + UP), ("add", CORE, '#include "Bridge.h"')],
     [(CORE, 'reaches a higher layer: "mahjong/app/Script.h" through "Bridge.h"')]),
    ("a bridge header at the root leading down",
     [("add", "Bridge.h", '#pragma once\n#include "framework/core/Core.h"'),
      ("add", "mahjong/app/Script.cpp", '#include "Bridge.h"')],
     []),
    ("a link in a lower folder to a higher header",
     [("link", "framework/core/Alias.h", "../../mahjong/app/Script.h"),
      ("add", CORE, '#include "framework/core/Alias.h"')],
     [(CORE, CORE_UP)]),
    ("an upward include behind a line splice",
     [("add", BOARD, '#inc\\\nlude "mahjong/app/Script.h"')],
     [(BOARD, BOARD_UP)]),
    ("an upward include with a comment between # and include",
     [("add", BOARD, '#/* the script */include "mahjong/app/Script.h"')],
     [(BOARD, BOARD_UP)]),
    ("an upward include with a comment before the #",
     [("add", BOARD, '/* the script */ #include "mahjong/app/Script.h"')],
     [(BOARD, BOARD_UP)]),
    ("an upward include with a comment before the name",
     [("add", BOARD, '#include /* the script */ "mahjong/app/Script.h"')],
     [(BOARD, "cannot read")]),
    ("an upward include spelled with the %: digraph",
     [("add", BOARD, '%:include "mahjong/app/Script.h"')],
     [(BOARD, BOARD_UP)]),
    ("a game source compiled into the framework",
     [("add", FRAMEWORK_CMAKE,
       "target_sources(framework PRIVATE ${PROJECT_SOURCE_DIR}/mahjong/board/Board.cpp)")],
     [(FRAMEWORK_CMAKE, 'target "framework" compiles a game source beside framework sources: '
       '"mahjong/board/Board.cpp"')]),
    ("the framework linking the game",
     [("add", FRAMEWORK_CMAKE, "target_link_libraries(framework PRIVATE mahjong_game)")],
     [(FRAMEWORK_CMAKE, 'target "framework" links "mahjong_game", which compiles game sources')]),
    ("a listed pair the compiler no longer follows",
     [("drop", "mahjong/screen/Screen.cpp", UP),
      ("add", "mahjong/screen/Screen.cpp", "#if 0\n" + UP + "\n#endif")],
     [(ALLOW, '"mahjong/screen/Screen.cpp mahjong/app/Script.h" is no longer an upward include '
       "the compiler follows")]),
]


def run_check(tree, *options):
    return subprocess.run(["bash", os.path.join(tree, CHECK), *options], cwd=tree,
                          capture_output=True, text=True, check=False)


def tree_files():
    listed = subprocess.run(["git", "ls-files", "-co", "--exclude-standard", "--", "framework",
                             "mahjong"], cwd=SOURCE, capture_output=True, text=True, check=True)
    return listed.stdout.split() + [CHECK, COMPILED, ALLOW]


def edit(tree, kind, path, line):
    name = os.path.join(tree, path)
    if kind == "link":
        os.symlink(line, name)
        return
    if kind == "add":
        with open(name, "a", encoding="utf-8") as out:
            out.write(line + "\n")
        return
    with open(name, encoding="utf-8") as source:
        lines = source.read().split("\n")
    if line not in lines:
        raise AssertionError("%s has no line %r to drop" % (path, line))
    with open(name, "w", encoding="utf-8") as out:
        out.write("\n".join(kept for kept in lines if kept != line))


class CheckLayersTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.mkdtemp(prefix="check-layers-")
        cls.pristine = os.path.join(cls.scratch, "pristine")
        for path in tree_files():
            if os.path.isfile(os.path.join(SOURCE, path)):
                os.makedirs(os.path.dirname(os.path.join(cls.pristine, path)), exist_ok=True)
                shutil.copy2(os.path.join(SOURCE, path), os.path.join(cls.pristine, path))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.scratch)

    def trial_tree(self, name):
        tree = os.path.join(self.scratch, name)
        shutil.copytree(self.pristine, tree)
        subprocess.run(["git", "init", "-q", tree], check=True)
        return tree

    # The compiler's view of the real tree is CI's to run: it preprocesses the whole project.
    def test_real_tree_passes(self):
        result = run_check(SOURCE, "--text-only")
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        copy = run_check(self.trial_tree("copy"), "--text-only")
        self.assertEqual(copy.returncode, 0, copy.stdout + copy.stderr)

    def run_trial(self, number):
        tree = self.trial_tree("trial-%d" % number)
        for kind, path, line in TRIALS[number][1]:
            edit(tree, kind, path, line)
        return run_check(tree, "--text-only")

    def run_compiled_trial(self, number):
        tree = os.path.join(self.scratch, "compiled-%d" % number)
        for path, text in PROJECT.items():
            os.makedirs(os.path.dirname(os.path.join(tree, path)), exist_ok=True)
            with open(os.path.join(tree, path), "w", encoding="utf-8") as out:
                out.write(text)
        for path in (CHECK, COMPILED):
            shutil.copy2(os.path.join(SOURCE, path), os.path.join(tree, path))
        subprocess.run(["git", "init", "-q", tree], check=True)
        for kind, path, line in COMPILED_TRIALS[number][1]:
            edit(tree, kind, path, line)
        return run_check(tree, "-j", "1")

    def test_trials(self):
        self.check_trials(TRIALS, self.run_trial)

    def test_compiled_trials(self):
        self.check_trials(COMPILED_TRIALS, self.run_compiled_trial)

    def check_trials(self, trials, run):
        # The trials are apart from each other, so a few run at once.
        with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
            results = list(pool.map(run, range(len(trials))))
        for (what, _, reports), result in zip(trials, results):
            with self.subTest(what):
                output = result.stdout + result.stderr
                if not reports:
                    self.assertEqual(result.returncode, 0, output)
                    continue
                self.assertEqual(result.returncode, 1, output)
                lines = result.stdout.splitlines()
                self.assertEqual(lines[-1:], [FAILED], output)
                found = lines[:-1]
                for path, words in reports:
                    self.assertTrue(any(line.startswith(path + ":") and words in line
                                        for line in found), "no %s: %s in\n%s" % (path, words,
                                                                                 output))
                self.assertEqual(len(found), len(reports), output)


if __name__ == "__main__":
    unittest.main()
