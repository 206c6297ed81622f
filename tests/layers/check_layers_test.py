#!/usr/bin/env python3
"""The layer check passes a tree that keeps its layers and names every breach.

Runs scripts/check-layers.py on a small tree shaped like src/ (one file of
each layer, each .cpp in its target, Qt header folders of three modules),
first as it is, then with one breach at a time.
"""

import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(__file__), "..", "..", "scripts", "check-layers.py")

TREE = {
    "src/main.cpp": '#include "shell/ui/app.h"\n#include "mainwindow/filebatch.h"\n',
    "src/framework/core/strings.h": "#include <QString>\n",
    "src/framework/core/strings.cpp": '#include "framework/core/strings.h"\n',
    "src/framework/ui/window.h": '#include "framework/core/strings.h"\n\n#include <QWidget>\n',
    "src/framework/ui/window.cpp": '#include "framework/ui/window.h"\n',
    "src/mainwindow/filebatch.h": '#include "framework/core/strings.h"\n\n#include <vector>\n',
    "src/mainwindow/filebatch.cpp": '#include "mainwindow/filebatch.h"\n#include "strings.h"\n',
    "src/mainwindow/strings.h": "#include <QtCore/QString>\n",
    "src/shell/ui/app.h": (
        '#include "framework/ui/window.h"\n#include "mainwindow/filebatch.h"\n\n'
        "#include <QPixmap>\n"
    ),
    "src/shell/ui/app.cpp": '#include "shell/ui/app.h"\n',
}

TARGETS = {
    "framework_core": ["framework/core/strings.cpp"],
    "framework_ui": ["framework/ui/window.cpp"],
    "quindle_core": ["mainwindow/filebatch.cpp"],
    "quindle_windows": ["shell/ui/app.cpp", "../data/quindle.qrc"],
    "quindle": ["main.cpp"],
}

QT = {"Core": ["QString", "qstring.h", "QtCore"], "Gui": ["QPixmap"], "Widgets": ["QWidget"]}

# What each case changes in the tree (files, then targets), and the breach the
# check must name.
WINDOW_IN_CORE = '#include "mainwindow/filebatch.h"\n#include "shell/ui/app.h"\n'
CORE_IN_FRAMEWORK_UI = '#include "framework/ui/window.h"\n\n#include "mainwindow/filebatch.h"\n'
BREACHES = [
    (
        "program core includes a window header",
        {"src/mainwindow/filebatch.cpp": WINDOW_IN_CORE},
        None,
        'src/mainwindow/filebatch.cpp:2: program core includes "shell/ui/app.h" of windows',
    ),
    (
        "program core reaches a window header by a relative path",
        {"src/mainwindow/filebatch.h": '#include "../shell/ui/app.h"\n'},
        None,
        'src/mainwindow/filebatch.h:1: program core includes "../shell/ui/app.h" of windows',
    ),
    (
        "framework core includes the framework's windows",
        {"src/framework/core/strings.h": '#include <QString>\n#include "framework/ui/window.h"\n'},
        None,
        'src/framework/core/strings.h:2: framework core includes "framework/ui/window.h" '
        "of framework ui",
    ),
    (
        "the framework's windows include program core",
        {"src/framework/ui/window.cpp": CORE_IN_FRAMEWORK_UI},
        None,
        'src/framework/ui/window.cpp:3: framework ui includes "mainwindow/filebatch.h" '
        "of program core",
    ),
    (
        "program core uses a Qt Gui header",
        {"src/mainwindow/filebatch.h": "#include <QString>\n#include <QPixmap>\n"},
        None,
        "src/mainwindow/filebatch.h:2: program core includes <QPixmap> of Qt Gui",
    ),
    (
        "framework core uses Qt Widgets through its module folder",
        {"src/framework/core/strings.cpp": "#include <QtWidgets/QWidget>\n"},
        None,
        "src/framework/core/strings.cpp:1: framework core includes <QtWidgets/QWidget> "
        "of Qt Widgets",
    ),
    (
        "an include of a file src/ does not have",
        {"src/shell/ui/app.cpp": '#include "shell/ui/app.h"\n#include "shell/ui/gone.h"\n'},
        None,
        'src/shell/ui/app.cpp:2: includes "shell/ui/gone.h", which is no file of src/',
    ),
    (
        "a file in a folder of no layer",
        {"src/framework/extra/thing.h": "#include <QString>\n"},
        None,
        "src/framework/extra/thing.h:1: lies in a folder of no layer",
    ),
    (
        "a window source compiled into the core target",
        {},
        {"quindle_core": ["mainwindow/filebatch.cpp", "shell/ui/app.cpp"], "quindle_windows": []},
        "src/shell/ui/app.cpp:1: windows source compiled into quindle_core; "
        "it belongs in quindle_windows",
    ),
    (
        "a core source compiled into the window target too",
        {},
        {"quindle_windows": ["shell/ui/app.cpp", "../src/mainwindow/filebatch.cpp"]},
        "src/mainwindow/filebatch.cpp:1: program core source compiled into quindle_windows too",
    ),
    (
        "a source compiled into no target",
        {"src/mainwindow/rows.cpp": '#include "mainwindow/filebatch.h"\n'},
        None,
        "src/mainwindow/rows.cpp:1: program core source compiled into no target; "
        "it belongs in quindle_core",
    ),
]


class LayerCheck(unittest.TestCase):
    def run_check(self, changes, targets):
        with tempfile.TemporaryDirectory() as top:
            for path, text in {**TREE, **changes}.items():
                os.makedirs(os.path.dirname(os.path.join(top, path)), exist_ok=True)
                with open(os.path.join(top, path), "w") as f:
                    f.write(text)
            src = os.path.join(top, "src")
            sources = os.path.join(top, "sources.txt")
            with open(sources, "w") as f:
                for target, files in {**TARGETS, **(targets or {})}.items():
                    for name in files:
                        f.write(f"{target}\t{src}\t{name}\n")
            qt = []
            for module, names in QT.items():
                folder = os.path.join(top, "qt", "Qt" + module)
                os.makedirs(folder)
                for name in names:
                    open(os.path.join(folder, name), "w").close()
                qt += ["--qt", f"{module}={folder}"]
            run = subprocess.run(
                [sys.executable, SCRIPT, "--root", src, "--sources", sources, *qt],
                capture_output=True,
                text=True,
            )
            return run.returncode, run.stdout + run.stderr

    def test_a_tree_that_keeps_its_layers_passes(self):
        status, output = self.run_check({}, None)
        self.assertEqual(status, 0, output)

    def test_each_breach_fails_the_check_and_is_named(self):
        for name, changes, targets, message in BREACHES:
            with self.subTest(name):
                status, output = self.run_check(changes, targets)
                self.assertEqual(status, 1, output)
                self.assertIn(message, output)
                self.assertEqual(
                    sum(line.startswith("src/") for line in output.splitlines()), 1, output
                )


if __name__ == "__main__":
    unittest.main()
