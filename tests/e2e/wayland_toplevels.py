#!/usr/bin/python3
"""Reads a Wayland client's own record of its requests (its output with WAYLAND_DEBUG=client)
for the toplevel windows it has now: their titles and parents. A compositor's taskbar lists a
toplevel with a parent under that parent, not as an entry of its own, and places it over it;
a compositor without a shell to ask (mutter alone) can only be told so by the client.

  wayland_toplevels.py parent LOG TITLE
      prints the title of the parent of the last toplevel shown with TITLE that still
      exists; nothing when it has no parent (or there is no such toplevel)
  wayland_toplevels.py list LOG
      prints each toplevel that exists: "id<TAB>title<TAB>parent's id"
"""
import re
import sys

# A request as libwayland prints it: "-> interface@id.request(args)", "#" for "@" since 1.23.
REQUEST = re.compile(r"-> (xdg_toplevel|xdg_surface)[@#](\d+)\.(\w+)\((.*)\)\s*$")


def toplevels(path):
    alive = {}
    with open(path, encoding="utf-8", errors="replace") as log:
        for line in log:
            found = REQUEST.search(line)
            if not found:
                continue
            kind, number, request, args = found.groups()
            if kind == "xdg_surface":
                made = re.search(r"new id xdg_toplevel[@#](\d+)", args)
                if request == "get_toplevel" and made:
                    alive[made.group(1)] = {"title": "", "parent": None}
                continue
            window = alive.get(number)
            if window is None:
                continue
            if request == "set_title":
                window["title"] = args[1:-1] if args.startswith('"') else args
            elif request == "set_parent":
                parent = re.search(r"xdg_toplevel[@#](\d+)", args)
                window["parent"] = parent.group(1) if parent else None
            elif request == "destroy":
                del alive[number]
    return alive


def main(args):
    alive = toplevels(args[1])
    if args[0] == "parent":
        named = [w for w in alive.values() if w["title"] == args[2]]
        if named and named[-1]["parent"] in alive:
            print(alive[named[-1]["parent"]]["title"])
    elif args[0] == "list":
        for number, window in alive.items():
            print(number, window["title"], window["parent"], sep="\t")
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv[1:])
