#!/usr/bin/env python3
"""Checks that the source tree keeps its layers (docs/architecture.md).

1. Every #include of a project header points down the layer table below: a
   folder includes only its own headers and those of the folders it may use.
2. Every .cpp under a source folder, tests/ or bench/ is named in a
   CMakeLists.txt, and no CMakeLists.txt globs sources or skips a folder with
   if(EXISTS ...).

Exits 1 and names each offence when either fails; 0 otherwise.
Usage: scripts/check_layers.py [ROOT]   (ROOT defaults to the repository)
"""

import os
import re
import sys

PLATFORM = ["cli", "cells", "terminal", "forms", "dos", "command", "archivers"]
FORM_FOLDERS = ["config", "launcher", "savedit", "zipmaint", "dialogs"]

# unit -> (folder, units it may include besides itself). Lowest layer first.
LAYERS = {
    "cli": ("cli", []),
    "cells": ("forms/cells", []),
    "terminal": ("forms/terminal", ["cells"]),
    "forms": ("forms/core", ["terminal", "cells"]),
    "dos": ("dos", []),
    "command": ("command", ["dos", "cli"]),
    "archivers": ("archivers", ["dos", "cli"]),
    # The pure rules: no toolkit.
    "rules": ("rules", ["dos"]),
    # zorpel --setup and the entry command: the interpreter and the record.
    "setup": ("setup", ["rules", "command", "dos", "cli"]),
    "ui": ("ui", ["rules"] + PLATFORM),
    # The form folders: ui/ and below, never each other.
    **{name: (name, ["ui", "rules"] + PLATFORM) for name in FORM_FOLDERS},
    "app": ("app", FORM_FOLDERS + ["ui", "rules"] + PLATFORM),
}

# Where a quoted or angled project include is looked for, after the
# including file's own directory.
INCLUDE_ROOTS = ["", "forms/cells/include", "forms/terminal/include", "forms/core/include",
                 "dos/include", "command/include", "archivers/include",
                 "cli/include", "setup/include"]

INCLUDE_RE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*([<"])([^>"]+)[>"]', re.M)
SOURCE_EXTS = (".cpp", ".h")
SKIP_DIRS = {".git", ".ci"}


def unit_of(rel):
    """The unit a repository-relative path belongs to, or None."""
    best = None
    for unit, (folder, _) in LAYERS.items():
        if rel == folder or rel.startswith(folder + "/"):
            if best is None or len(folder) > len(LAYERS[best][0]):
                best = unit
    return best


def walk(root, top):
    base = os.path.join(root, top)
    for dirpath, dirnames, filenames in os.walk(base):
        dirnames[:] = sorted(d for d in dirnames
                             if d not in SKIP_DIRS and not d.startswith("build"))
        for name in sorted(filenames):
            yield os.path.relpath(os.path.join(dirpath, name), root)


def resolve(root, including, quote, target):
    candidates = []
    if quote == '"':
        candidates.append(os.path.join(os.path.dirname(including), target))
    candidates += [os.path.join(r, target) for r in INCLUDE_ROOTS]
    for c in candidates:
        if os.path.isfile(os.path.join(root, c)):
            return os.path.normpath(c)
    return None


def check_includes(root):
    problems = []
    for unit, (folder, allowed) in LAYERS.items():
        for rel in walk(root, folder):
            if not rel.endswith(SOURCE_EXTS) or unit_of(rel) != unit:
                continue
            with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
                text = f.read()
            for match in INCLUDE_RE.finditer(text):
                header = resolve(root, rel, match.group(1), match.group(2))
                if header is None:
                    continue  # a system or library header
                to = unit_of(header)
                if to is None or to == unit or to in allowed:
                    continue
                line = text.count("\n", 0, match.start()) + 1
                problems.append(f"{rel}:{line}: {unit} includes {header} ({to}); "
                                f"{unit} may include {', '.join(allowed) or 'nothing else'}")
    return problems


CPP_TOKEN_RE = re.compile(r'[\w${}./+-]+\.cpp\b')


def check_cmake(root):
    problems = []
    listed = set()
    tops = sorted({folder.split("/")[0] for folder, _ in LAYERS.values()} | {"tests", "bench"})
    cmake_files = ["CMakeLists.txt"] + [rel for top in tops for rel in walk(root, top)
                                        if os.path.basename(rel) == "CMakeLists.txt"]
    for rel in cmake_files:
        with open(os.path.join(root, rel), encoding="utf-8") as f:
            text = f.read()
        here = os.path.dirname(rel)
        code = re.sub(r"#.*", "", text)
        for pattern, what in ((r"file\s*\(\s*GLOB", "globs sources"),
                              (r"if\s*\([^)]*\bEXISTS\b", "skips what is missing with if(EXISTS)")):
            for m in re.finditer(pattern, code, re.I):
                line = code.count("\n", 0, m.start()) + 1
                problems.append(f"{rel}:{line}: {what}; name each source and folder instead")
        for token in CPP_TOKEN_RE.findall(code):
            token = token.replace("${CMAKE_CURRENT_SOURCE_DIR}/", "")
            if token.startswith("${CMAKE_SOURCE_DIR}/"):
                path = token[len("${CMAKE_SOURCE_DIR}/"):]
            else:
                path = os.path.join(here, token)
            listed.add(os.path.normpath(path))
    for top in tops:
        for rel in walk(root, top):
            if rel.endswith(".cpp") and rel not in listed:
                problems.append(f"{rel}: in no CMakeLists.txt")
    return problems


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                           os.path.join(os.path.dirname(__file__), ".."))
    problems = check_includes(root) + check_cmake(root)
    for p in problems:
        print(p)
    if problems:
        print(f"check_layers: {len(problems)} problem(s); the layers are in docs/architecture.md")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
