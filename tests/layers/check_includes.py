#!/usr/bin/env python3
"""Fails when an #include points the wrong way between the program's layers.

The layers, from the bottom: base/ (small helpers every layer may use: UTF-8, powers of two);
engine/ (the correction, no GUI); gui/ (the layer's public headers,
toolkit-free), gui/core/ (what every backend shares) and one backend folder (gui/qt/, gui/win32/,
the only places a toolkit is included); ui/ (the windows, on gui/ and engine/ only); app/
(start-up, on ui/); cli/ (the command-line tool, on engine/ only).

Usage: check_includes.py SOURCE_ROOT [--expect N]
"""

import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.MULTILINE)
WIN32_HEADERS = {
    "windows.h", "windowsx.h", "winuser.h", "wingdi.h", "commctrl.h", "commdlg.h", "wincodec.h",
    "objbase.h", "ole2.h", "oleacc.h", "shellapi.h", "shlwapi.h", "shlobj.h", "uxtheme.h",
    "dwmapi.h", "shellscalingapi.h",
}


def toolkit(name):
    """The toolkit a system include belongs to, or None."""
    first = name.split("/")[0]
    if re.match(r"^Q[A-Z]\w*$", first) or first.lower().startswith("qt"):
        return "qt"
    if name.lower() in WIN32_HEADERS:
        return "win32"
    return None


# For each folder: the project folders its files may include, and the toolkit they may use.
# The most specific prefix wins. Only the layer itself sees gui/core/ and the backend folders,
# and the public headers in gui/ see neither.
RULES = [
    ("base/", ("base/",), None),
    ("engine/", ("base/", "engine/"), None),
    ("gui/core/", ("base/", "gui/", "gui/core/"), None),
    ("gui/qt/", ("base/", "gui/", "gui/core/", "gui/qt/"), "qt"),
    ("gui/win32/", ("base/", "gui/", "gui/core/", "gui/win32/"), "win32"),
    ("gui/", ("base/", "gui/"), None),
    ("ui/", ("base/", "ui/", "gui/", "engine/", "resources/"), None),
    ("app/", ("base/", "app/", "ui/", "gui/", "engine/", "resources/"), None),
    ("cli/", ("base/", "cli/", "engine/"), None),
]
PROJECT = ("base/", "engine/", "gui/", "ui/", "app/", "cli/", "resources/")
SUBFOLDERS = ("gui/core/", "gui/qt/", "gui/win32/")


def folder_of(name):
    """The most specific folder a project include names: gui/core/ rather than gui/."""
    for sub in SUBFOLDERS:
        if name.startswith(sub):
            return sub
    return name.split("/")[0] + "/"


def problems(root):
    found = []
    for file in sorted(root.rglob("*")):
        if file.suffix not in {".h", ".hpp", ".cpp", ".cc"} or not file.is_file():
            continue
        path = file.relative_to(root).as_posix()
        rule = next((r for r in RULES if path.startswith(r[0])), None)
        if rule is None:
            continue
        prefix, allowed, kit = rule
        for kind, name in INCLUDE.findall(file.read_text(encoding="utf-8", errors="replace")):
            where = f"{path}: #include {kind}{name}{'>' if kind == '<' else chr(34)}"
            if kind == "<":
                used = toolkit(name)
                if used is not None and used != kit:
                    found.append(f"{where}: {prefix} may not use the {used} toolkit")
            elif name.startswith(PROJECT) and folder_of(name) not in allowed:
                found.append(f"{where}: {prefix} may not include {folder_of(name)}")
    return found


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".")
    found = problems(root)
    for line in found:
        print(line)
    print(f"{len(found)} include(s) pointing the wrong way" if found else "layers point one way")
    # --expect N: the check itself is under test, on a tree made to break N rules.
    if len(sys.argv) > 3 and sys.argv[2] == "--expect":
        return 0 if len(found) == int(sys.argv[3]) else 1
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
