#!/usr/bin/env python3
"""Includes between the product's folders point one way: each folder and each of the
platform's rooms includes only its own headers and those of the folders below it, and the
X server's and the sound server's headers are included in their own rooms alone.

    include_layers.py SOURCE_ROOT

Prints every include that goes the wrong way and fails when there is one. The order is the
one README.md and platform/README.md state; change them together.
"""
import pathlib
import re
import sys

# Each folder and what it may include besides itself.
PLATFORM = ["platform/files", "platform/x11", "platform/wayland", "platform/sound", "platform/text", "platform/help"]
MAY_USE = {
    "game": [],
    "platform/files": [],
    "platform/x11": [],
    "platform/wayland": [],
    "platform/sound": ["platform/files"],
    "platform/text": ["platform/x11"],
    "platform/help": ["platform/files", "platform/x11"],
    "window": ["game"] + PLATFORM,
    "shell": ["window", "game"] + PLATFORM,
}
# System headers that only one room talks to.
SYSTEM_HEADERS = {"xcb/": "platform/x11", "pulse/": "platform/sound"}

QUOTED = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)
ANGLED = re.compile(r'^\s*#\s*include\s+<([^>]+)>', re.MULTILINE)


def folder_of(relative):
    """The folder (or platform room) a path inside the tree belongs to, or None."""
    for folder in sorted(MAY_USE, key=len, reverse=True):
        if relative == folder or relative.startswith(folder + "/"):
            return folder
    return None


def main():
    root = pathlib.Path(sys.argv[1]).resolve()
    faults = []
    platform = root / "platform"
    for entry in sorted(platform.iterdir()):
        if entry.is_file() and entry.name not in ("README.md", "CMakeLists.txt"):
            faults.append(f"platform/{entry.name}: a file beside the rooms, in none of them")
        elif entry.is_dir() and f"platform/{entry.name}" not in MAY_USE:
            faults.append(f"platform/{entry.name}/: a room the include order does not know")
    checked = 0
    for folder, allowed in MAY_USE.items():
        for source in sorted((root / folder).rglob("*")):
            if source.suffix not in (".h", ".cpp") or not source.is_file():
                continue
            checked += 1
            relative = source.relative_to(root).as_posix()
            text = source.read_text(encoding="utf-8")
            for name in QUOTED.findall(text):
                if (source.parent / name).is_file():
                    target = folder_of((source.parent / name).resolve().relative_to(root).as_posix())
                elif (root / name).is_file():
                    target = folder_of(name)
                else:
                    faults.append(f'{relative}: "{name}" is not a header of this tree '
                                  "(name another room's header by its path from the top)")
                    continue
                if target != folder and target not in allowed:
                    faults.append(f'{relative}: includes "{name}" of {target}/, '
                                  f"which {folder}/ may not use")
            for name in ANGLED.findall(text):
                for prefix, owner in SYSTEM_HEADERS.items():
                    if name.startswith(prefix) and folder != owner:
                        faults.append(f"{relative}: includes <{name}>, which only {owner}/ may")
    for fault in faults:
        print(fault)
    if checked == 0:
        print("no sources found under", root)
        return 1
    print(f"include layers: {checked} files, {len(faults)} includes the wrong way")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
