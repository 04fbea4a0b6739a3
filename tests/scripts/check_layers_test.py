#!/usr/bin/env python3
"""scripts/check_layers.py on small trees made for each case."""

import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check_layers.py")

# A tree that keeps the layers: one file a layer, each including the one
# below it, every source named in a CMakeLists.txt.
CLEAN = {
    "CMakeLists.txt": "add_subdirectory(rules)\n",
    "forms/core/include/zorpel/forms/form.h": "#pragma once\n",
    "dos/include/zorpel/dos/files.h": "#pragma once\n",
    "rules/CMakeLists.txt": "add_library(r wad.cpp)\n",
    "rules/wad.h": '#pragma once\n#include "zorpel/dos/files.h"\n',
    "rules/wad.cpp": '#include "rules/wad.h"\n',
    "ui/CMakeLists.txt": "add_library(u\n  program.cpp)\n",
    "ui/program.h": '#pragma once\n#include "rules/wad.h"\n#include <zorpel/forms/form.h>\n',
    "ui/program.cpp": '#include "ui/program.h"\n#include <vector>\n',
    "launcher/CMakeLists.txt": "add_library(l ${CMAKE_CURRENT_SOURCE_DIR}/zipcont.cpp)\n",
    "launcher/zipcont.h": "#pragma once\n",
    "launcher/zipcont.cpp": '#include "launcher/zipcont.h"\n#include "ui/program.h"\n',
    "dialogs/CMakeLists.txt": "add_library(d viewwndo.cpp)\n",
    "dialogs/viewwndo.cpp": '#include "ui/program.h"\n',
    "app/CMakeLists.txt": "add_executable(s main.cpp)  # the entry point\n",
    "app/main.cpp": '#include "launcher/zipcont.h"\n#include "dialogs/../ui/program.h"\n',
    "tests/CMakeLists.txt": "add_executable(t ${CMAKE_SOURCE_DIR}/tests/rules/wad_test.cpp)\n",
    "tests/rules/wad_test.cpp": '#include "launcher/zipcont.h"\n',
}


def run(changes):
    files = dict(CLEAN)
    files.update(changes)
    with tempfile.TemporaryDirectory() as root:
        for rel, text in files.items():
            if text is None:
                continue
            path = os.path.join(root, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as f:
                f.write(text)
        done = subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True)
    return done.returncode, done.stdout


class CheckLayersTest(unittest.TestCase):
    def test_a_tree_that_keeps_the_layers_passes(self):
        code, out = run({})
        self.assertEqual((code, out), (0, ""))

    def test_each_offence_fails_and_is_named(self):
        cases = [
            ("a form folder includes another",
             {"dialogs/viewwndo.cpp": '#include "launcher/zipcont.h"\n'},
             "dialogs/viewwndo.cpp:1: dialogs includes launcher/zipcont.h (launcher)"),
            ("a form folder includes the main window",
             {"launcher/zipcont.h": '#pragma once\n\n#include "app/main.cpp"\n'},
             "launcher/zipcont.h:3: launcher includes app/main.cpp (app)"),
            ("the shared layer includes a form folder",
             {"ui/program.cpp": '#include "dialogs/viewwndo.cpp"\n'},
             "ui/program.cpp:1: ui includes dialogs/viewwndo.cpp (dialogs)"),
            ("a rule includes the toolkit",
             {"rules/wad.cpp": '#include <zorpel/forms/form.h>\n'},
             "rules/wad.cpp:1: rules includes forms/core/include/zorpel/forms/form.h (forms)"),
            ("a rule includes the shared layer",
             {"rules/wad.h": '#include "../ui/program.h"\n'},
             "rules/wad.h:1: rules includes ui/program.h (ui)"),
            ("the platform includes the program",
             {"dos/include/zorpel/dos/files.h": '#include "rules/wad.h"\n'},
             "dos/include/zorpel/dos/files.h:1: dos includes rules/wad.h (rules)"),
            ("a source in no list",
             {"launcher/zipcont_level.cpp": ""},
             "launcher/zipcont_level.cpp: in no CMakeLists.txt"),
            ("a test in no list",
             {"tests/ui/program_test.cpp": ""},
             "tests/ui/program_test.cpp: in no CMakeLists.txt"),
            ("a source named only in a comment",
             {"dialogs/CMakeLists.txt": "add_library(d)  # viewwndo.cpp\n"},
             "dialogs/viewwndo.cpp: in no CMakeLists.txt"),
            ("globbing",
             {"ui/CMakeLists.txt": "add_library(u program.cpp)\nfile(GLOB more *.cpp)\n"},
             "ui/CMakeLists.txt:2: globs sources"),
            ("a folder that may drop out",
             {"CMakeLists.txt": "if(EXISTS ${CMAKE_SOURCE_DIR}/rules/CMakeLists.txt)\n  add_subdirectory(rules)\nendif()\n"},
             "CMakeLists.txt:1: skips what is missing with if(EXISTS)"),
        ]
        for name, changes, expected in cases:
            with self.subTest(name):
                code, out = run(changes)
                self.assertEqual(code, 1, out)
                self.assertIn(expected, out)
                self.assertEqual(len(out.splitlines()), 2, out)  # the offence and the summary


if __name__ == "__main__":
    unittest.main()
