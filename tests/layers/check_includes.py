#!/usr/bin/env python3
"""Fails when an #include points the wrong way between the program's layers.

The layers, from the bottom: engine/ (the correction, no GUI); gui/ (the layer's public headers,
toolkit-free), gui/core/ (what every backend shares) and one backend folder (gui/qt/, gui/win32/,
gui/web/, the only places a toolkit is included); ui/ (the windows, on gui/ and engine/ only); app/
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
    if first == "emscripten" or name == "emscripten.h":
        return "web"
    return None


# For each folder: the project folders its files may include, and the toolkit they may use.
# The most specific prefix wins. Only the layer itself sees gui/core/ and the backend folders,
# and the public headers in gui/ see neither.
RULES = [
    ("engine/", ("engine/",), None),
    ("gui/core/", ("gui/", "gui/core/"), None),
    ("gui/qt/", ("gui/", "gui/core/", "gui/qt/"), "qt"),
    ("gui/win32/", ("gui/", "gui/core/", "gui/win32/"), "win32"),
    ("gui/web/", ("gui/", "gui/core/", "gui/web/"), "web"),
    ("gui/", ("gui/",), None),
    ("ui/", ("ui/", "gui/", "engine/", "resources/"), None),
    ("app/", ("app/", "ui/", "gui/", "engine/", "resources/"), None),
    ("cli/", ("cli/", "engine/"), None),
]
PROJECT = ("engine/", "gui/", "ui/", "app/", "cli/", "resources/")
SUBFOLDERS = ("gui/core/", "gui/qt/", "gui/win32/", "gui/web/")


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
