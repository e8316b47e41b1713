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
  wayland_toplevels.py keyboard LOG
      prints the title of the toplevel whose surface has the keyboard now (the compositor's
      last wl_keyboard.enter not yet followed by its leave), "popup" for a menu's surface;
      nothing while no surface of the client has it
  wayland_toplevels.py active LOG
      the same, once the client has taken the keyboard's last move: Qt makes a window active
      only when the compositor answers a round trip (wl_display.sync) it asks for at a
      keyboard enter or leave, and a key that comes before then is no shortcut; nothing while
      a round trip is unanswered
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


SURFACE_ROLE = re.compile(r"-> xdg_wm_base[@#]\d+\.get_xdg_surface\(new id xdg_surface[@#](\d+), "
                          r"wl_surface[@#](\d+)\)")
ROLE = re.compile(r"-> xdg_surface[@#](\d+)\.get_(toplevel|popup)\(new id xdg_\w+[@#](\d+)")
KEYBOARD = re.compile(r"wl_keyboard[@#]\d+\.(enter|leave)\(\d+, (?:wl_surface[@#](\d+)|nil)")
SYNC = re.compile(r"-> wl_display[@#]\d+\.sync\(new id wl_callback[@#](\d+)\)")
# An event line (no "->"; newer libwayland puts its queue's name before the object).
DONE = re.compile(r"^[^>]*\bwl_callback[@#](\d+)\.done\(")


def round_trips_open(path):
    """Whether a round trip the client asked for (wl_display.sync) is not yet answered."""
    waiting = set()
    with open(path, encoding="utf-8", errors="replace") as log:
        for line in log:
            if (found := SYNC.search(line)):
                waiting.add(found.group(1))
            elif (found := DONE.search(line)):
                waiting.discard(found.group(1))
    return bool(waiting)


def keyboard_focus(path):
    """The title of the toplevel (or "popup") whose surface the keyboard last entered and has
    not left, or None. Ids are used again once their object is gone: each is read as the log
    had it at that moment."""
    surface_of = {}   # xdg_surface id -> wl_surface id
    role_of = {}      # wl_surface id -> ("toplevel", id) or ("popup", id)
    titles = {}       # xdg_toplevel id -> title
    focused = None
    with open(path, encoding="utf-8", errors="replace") as log:
        for line in log:
            if (found := SURFACE_ROLE.search(line)):
                surface_of[found.group(1)] = found.group(2)
            elif (found := ROLE.search(line)):
                surface = surface_of.get(found.group(1))
                if surface is not None:
                    role_of[surface] = (found.group(2), found.group(3))
                    if found.group(2) == "toplevel":
                        titles[found.group(3)] = ""
            elif (found := REQUEST.search(line)):
                kind, number, request, args = found.groups()
                if kind == "xdg_toplevel" and request == "set_title":
                    titles[number] = args[1:-1] if args.startswith('"') else args
            elif (found := KEYBOARD.search(line)):
                event, surface = found.groups()
                if event == "enter":
                    focused = surface
                elif surface is None or surface == focused:
                    focused = None
    role = role_of.get(focused)
    if role is None:
        return None
    return "popup" if role[0] == "popup" else titles.get(role[1], "")


def main(args):
    if args[0] in ("keyboard", "active"):
        if args[0] == "active" and round_trips_open(args[1]):
            return
        title = keyboard_focus(args[1])
        if title is not None:
            print(title)
        return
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
