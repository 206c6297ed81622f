#!/usr/bin/env python3
"""Checks that src/ keeps its layers (src/README.md has the table).

A file's layer is told by its place (PLACES). Every #include of a file of src/
must reach a layer its own layer may use (LAYERS), the layers without
windows use no Qt module but Qt Core, and every .cpp is compiled into its
layer's target and no other. Each breach is named by file, line and what is
wrong; any breach makes the exit status 1.

  check-layers.py --root SRC --sources FILE [--qt MODULE=DIR]...

FILE has one line per compiled source: target, the target's folder and the
source as CMake lists it, separated by tabs. Each --qt names a Qt module and
the folder of its headers, so that its header names are known.
"""

import argparse
import os
import re
import sys
from typing import NamedTuple

# The first pattern that matches a path below src/ gives the file's layer;
# None: no layer, so no file belongs there.
PLACES = [
    (r"main\.cpp", "app"),
    (r"process/.+", "process"),
    (r"framework/core/.+", "framework core"),
    (r"files/.+", "files"),
    (r"framework/ui/.+", "framework ui"),
    (r"framework/.+", None),
    (r"[^/]+/ui/.+", "windows"),
    (r"[^/]+/.+", "program core"),
]


class Layer(NamedTuple):
    target: str
    uses: tuple  # the layers its files may include, its own among them
    qt: tuple | None  # the Qt modules it may use; None: any


LAYERS = {
    "process": Layer("process", ("process",), ("Core",)),
    "framework core": Layer("framework_core", ("process", "framework core"), ("Core",)),
    "files": Layer("files", ("process", "framework core", "files"), ("Core",)),
    "program core": Layer(
        "quindle_core", ("process", "framework core", "files", "program core"), ("Core",)
    ),
    "framework ui": Layer(
        "framework_ui", ("process", "framework core", "files", "framework ui"), None
    ),
    "windows": Layer(
        "quindle_windows",
        ("process", "framework core", "files", "program core", "framework ui", "windows"),
        None,
    ),
    "app": Layer(
        "quindle",
        ("process", "framework core", "files", "program core", "framework ui", "windows", "app"),
        None,
    ),
}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
QT_MODULE_PATH = re.compile(r"^Qt(\w+)/")


def layer_of(rel):
    for pattern, layer in PLACES:
        if re.fullmatch(pattern, rel):
            return layer
    return None


class Checker:
    def __init__(self, root, qt_headers, sources):
        self.root = os.path.realpath(root)
        self.shown_root = os.path.basename(self.root)
        self.qt_headers = qt_headers  # header name -> module
        self.qt_modules = set(qt_headers.values())
        self.sources = sources  # real path -> set of targets
        self.breaches = []
        self.includes = 0

    def shown(self, path):
        return os.path.join(self.shown_root, os.path.relpath(path, self.root))

    def breach(self, path, line, text):
        self.breaches.append((self.shown(path), line, text))

    def files(self):
        for folder, dirs, names in os.walk(self.root):
            dirs.sort()
            for name in sorted(names):
                if name.endswith((".cpp", ".h")):
                    yield os.path.join(folder, name)

    def check(self):
        count = 0
        for path in self.files():
            count += 1
            rel = os.path.relpath(path, self.root)
            layer = layer_of(rel)
            if layer is None:
                self.breach(path, 1, "lies in a folder of no layer")
                continue
            self.check_includes(path, layer)
            if path.endswith(".cpp"):
                self.check_target(path, layer)
        return count

    def check_includes(self, path, layer):
        rules = LAYERS[layer]
        with open(path, encoding="utf-8", errors="replace") as f:
            for number, text in enumerate(f, 1):
                match = INCLUDE.match(text)
                if not match:
                    continue
                self.includes += 1
                quoted, name = match.group(1) == '"', match.group(2)
                written = f'"{name}"' if quoted else f"<{name}>"
                if quoted and self.check_own_include(path, number, layer, rules, name):
                    continue
                module = self.qt_module(name)
                if module is not None and rules.qt is not None and module not in rules.qt:
                    self.breach(
                        path,
                        number,
                        f"{layer} includes {written} of Qt {module}; "
                        f"{layer} may use only Qt {', '.join(rules.qt)}",
                    )
                elif quoted and module is None:
                    where = self.shown_root
                    self.breach(path, number, f"includes {written}, which is no file of {where}/")

    # Returns whether the include names a file of src/ (and checks it if so).
    def check_own_include(self, path, number, layer, rules, name):
        for base in (os.path.dirname(path), self.root):
            target = os.path.realpath(os.path.join(base, name))
            if os.path.isfile(target):
                break
        else:
            return False
        if os.path.commonpath([target, self.root]) != self.root:
            return False
        used = layer_of(os.path.relpath(target, self.root))
        if used is None:
            self.breach(path, number, f'includes "{name}", which lies in a folder of no layer')
        elif used not in rules.uses:
            self.breach(
                path,
                number,
                f'{layer} includes "{name}" of {used}; '
                f"{layer} may include only {', '.join(rules.uses)}",
            )
        return True

    def qt_module(self, name):
        prefixed = QT_MODULE_PATH.match(name)
        if prefixed:
            return prefixed.group(1)
        return self.qt_headers.get(name)

    def check_target(self, path, layer):
        expected = LAYERS[layer].target
        targets = self.sources.get(path, set())
        if expected not in targets:
            where = ", ".join(sorted(targets)) or "no target"
            self.breach(path, 1, f"{layer} source compiled into {where}; it belongs in {expected}")
            return
        for other in sorted(targets - {expected}):
            self.breach(path, 1, f"{layer} source compiled into {other} too")


def read_sources(path):
    sources = {}
    with open(path, encoding="utf-8") as f:
        for text in f:
            fields = text.rstrip("\n").split("\t")
            if len(fields) != 3 or not fields[2]:
                continue
            target, folder, source = fields
            real = os.path.realpath(os.path.join(folder, source))
            sources.setdefault(real, set()).add(target)
    return sources


def read_qt_headers(modules):
    headers = {}
    # Qt Core last, so that a name two modules share counts as Qt Core's.
    for module, folder in sorted(modules, key=lambda m: m[0] == "Core"):
        for name in os.listdir(folder):
            headers[name] = module
    return headers


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", required=True, help="the src/ folder")
    parser.add_argument("--sources", required=True, help="the targets' sources, as above")
    parser.add_argument("--qt", action="append", default=[], metavar="MODULE=DIR")
    args = parser.parse_args()

    modules = []
    for spec in args.qt:
        module, sep, folder = spec.partition("=")
        if not sep or not os.path.isdir(folder):
            parser.error(f"--qt {spec}: no folder of Qt headers")
        modules.append((module, folder))
    if "Core" not in [m for m, _ in modules] or len(modules) < 2:
        parser.error("--qt must name Qt Core and the modules the core layers may not use")

    checker = Checker(args.root, read_qt_headers(modules), read_sources(args.sources))
    files = checker.check()
    for path, line, text in sorted(checker.breaches):
        print(f"{path}:{line}: {text}")
    if checker.breaches:
        count = len(checker.breaches)
        breaches = "breaches" if count > 1 else "breach"
        print(f"{count} {breaches} of the layers; src/README.md has the table")
        return 1
    print(f"{files} files, {checker.includes} includes: every layer uses only what it may")
    return 0


if __name__ == "__main__":
    sys.exit(main())
