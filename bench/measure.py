#!/usr/bin/env python3
"""Start-up, memory and CPU of the game beside the floor, a bare Qt window of the same shape.

After a release build:  bench/measure.py            (about eight minutes)
                        bench/measure.py --quick    (one run each, short windows, no targets)

Everything runs on a private Xvfb with no window manager. The game and the floor are started
alternately, run by run, and which goes first alternates too. Each run measures the wall time
from exec until the first frame that shows the program's settled picture on the screen (the
game's backdrop, the floor's bands), polled from the X server, then the memory two seconds
later. One long run of each then measures CPU over an idle window with no game, CPU over a
window with a game on, and the memory after ten one-player games played with real mouse clicks
and keys (the floor gets the same input). Inside the program a preloaded counter
(libxcb_round_trips.so) records every X request that waits for a reply and every picture put
on the screen, which gives the time of one present and the round trips per present.
Exits 1 when a target is missed (not with --quick).
"""
import argparse
import ctypes
import os
import shutil
import signal
import statistics
import struct
import subprocess
import sys
import tempfile
import time

PICTURE_W, PICTURE_H = 288, 256
CLK_TCK = os.sysconf("SC_CLK_TCK")


# ---------------------------------------------------------------- the screen, through libxcb
class Cookie(ctypes.Structure):
    _fields_ = [("sequence", ctypes.c_uint)]


class ScreenIterator(ctypes.Structure):
    _fields_ = [("data", ctypes.c_void_p), ("rem", ctypes.c_int), ("index", ctypes.c_int)]


class Screen:
    """Reads top-level windows and their pixels straight from the X server."""

    def __init__(self, display):
        self.xcb = xcb = ctypes.CDLL("libxcb.so.1")
        self.libc = ctypes.CDLL(None)
        self.libc.free.argtypes = [ctypes.c_void_p]
        vp, u32 = ctypes.c_void_p, ctypes.c_uint32
        xcb.xcb_connect.restype = vp
        xcb.xcb_connect.argtypes = [ctypes.c_char_p, ctypes.POINTER(ctypes.c_int)]
        xcb.xcb_connection_has_error.argtypes = [vp]
        xcb.xcb_get_setup.restype = vp
        xcb.xcb_get_setup.argtypes = [vp]
        xcb.xcb_setup_roots_iterator.restype = ScreenIterator
        xcb.xcb_setup_roots_iterator.argtypes = [vp]
        for name in ("xcb_query_tree", "xcb_get_window_attributes", "xcb_get_geometry"):
            getattr(xcb, name).restype = Cookie
            getattr(xcb, name).argtypes = [vp, u32]
            getattr(xcb, name + "_reply").restype = vp
            getattr(xcb, name + "_reply").argtypes = [vp, Cookie, ctypes.POINTER(vp)]
        xcb.xcb_query_tree_children.restype = ctypes.POINTER(u32)
        xcb.xcb_query_tree_children.argtypes = [vp]
        xcb.xcb_query_tree_children_length.argtypes = [vp]
        xcb.xcb_get_image.restype = Cookie
        xcb.xcb_get_image.argtypes = [vp, ctypes.c_uint8, u32, ctypes.c_int16, ctypes.c_int16,
                                      ctypes.c_uint16, ctypes.c_uint16, u32]
        xcb.xcb_get_image_reply.restype = vp
        xcb.xcb_get_image_reply.argtypes = [vp, Cookie, ctypes.POINTER(vp)]
        xcb.xcb_get_image_data.restype = ctypes.POINTER(ctypes.c_char)
        xcb.xcb_get_image_data.argtypes = [vp]
        xcb.xcb_get_image_data_length.argtypes = [vp]
        self.conn = xcb.xcb_connect(display.encode(), None)
        if not self.conn or xcb.xcb_connection_has_error(self.conn):
            raise SystemExit(f"cannot connect to {display}")
        root_screen = xcb.xcb_setup_roots_iterator(xcb.xcb_get_setup(self.conn)).data
        self.root = ctypes.c_uint32.from_address(root_screen).value

    def _reply(self, name, cookie):
        error = ctypes.c_void_p()
        reply = getattr(self.xcb, name + "_reply")(self.conn, cookie, ctypes.byref(error))
        if error:
            self.libc.free(error)
        return reply

    def picture_window(self):
        """The first mapped top-level window as wide as the picture: (id, x, y, w, h) or None."""
        xcb = self.xcb
        tree = self._reply("xcb_query_tree", xcb.xcb_query_tree(self.conn, self.root))
        if not tree:
            return None
        n = xcb.xcb_query_tree_children_length(tree)
        children = [xcb.xcb_query_tree_children(tree)[i] for i in range(n)]
        self.libc.free(tree)
        asked = [(w, xcb.xcb_get_window_attributes(self.conn, w), xcb.xcb_get_geometry(self.conn, w))
                 for w in children]
        found = None
        for window, attributes_cookie, geometry_cookie in asked:
            attributes = self._reply("xcb_get_window_attributes", attributes_cookie)
            geometry = self._reply("xcb_get_geometry", geometry_cookie)
            if attributes and geometry and found is None:
                viewable = ctypes.c_uint8.from_address(attributes + 26).value == 2
                x, y, w, h = struct.unpack_from("<hhHH", ctypes.string_at(geometry + 12, 8))
                if viewable and w == PICTURE_W and h >= PICTURE_H:
                    found = (window, x, y, w, h)
            for reply in (attributes, geometry):
                if reply:
                    self.libc.free(reply)
        return found

    def picture(self, window):
        """The bottom 288 x 256 pixels of the window (below its menu bar), or None."""
        win, _, _, _, h = window
        cookie = self.xcb.xcb_get_image(self.conn, 2, win, 0, h - PICTURE_H, PICTURE_W, PICTURE_H,
                                        0xFFFFFFFF)
        reply = self._reply("xcb_get_image", cookie)
        if not reply:
            return None
        data = self.xcb.xcb_get_image_data(reply)[:self.xcb.xcb_get_image_data_length(reply)]
        self.libc.free(reply)
        return data


# ---------------------------------------------------------------- the programs
class Program:
    def __init__(self, name, path, env, shim):
        self.name, self.path, self.env, self.shim = name, path, env, shim
        self.reference = None  # its settled picture, from a first run that is not counted
        self.proc = None
        self.counts_file = None

    def start(self, counts_file):
        env = dict(self.env, LD_PRELOAD=self.shim, XCB_COUNTS=counts_file)
        self.counts_file = counts_file
        started = time.perf_counter()
        self.proc = subprocess.Popen([self.path], env=env, cwd=env["HOME"],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return started

    def stop(self):
        if self.proc and self.proc.poll() is None:
            self.proc.send_signal(signal.SIGTERM)
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        self.proc = None

    def memory(self):
        fields = {}
        with open(f"/proc/{self.proc.pid}/smaps_rollup") as f:
            for line in f:
                parts = line.split()
                if len(parts) == 3 and parts[2] == "kB":
                    fields[parts[0].rstrip(":")] = int(parts[1]) / 1024
        return {"rss": fields["Rss"], "pss": fields["Pss"], "dirty": fields["Private_Dirty"]}

    def cpu(self):
        """(clock ticks, nanoseconds) the process has run so far, all its threads."""
        with open(f"/proc/{self.proc.pid}/stat") as f:
            stat = f.read().rsplit(")", 1)[1].split()
        ticks = int(stat[11]) + int(stat[12])
        ns = 0
        task_dir = f"/proc/{self.proc.pid}/task"
        for task in os.listdir(task_dir):
            try:
                with open(f"{task_dir}/{task}/schedstat") as f:
                    ns += int(f.read().split()[0])
            except (FileNotFoundError, ProcessLookupError):
                pass
        return ticks, ns

    def counts(self):
        """(round trips, syncs, [(ns, round trips so far) per picture put])."""
        with open(self.counts_file, "rb") as f:
            data = f.read()
        trips, syncs, puts = struct.unpack_from("<3Q", data)
        n = min(puts, (len(data) // 8 - 3) // 2)
        pairs = struct.unpack_from(f"<{2 * n}Q", data, 24)
        return trips, syncs, list(zip(pairs[0::2], pairs[1::2]))


def wait_first_frame(screen, program, started, timeout=20.0, poll=0.001):
    """Seconds from exec to the first poll that sees the reference picture, and the window."""
    deadline = started + timeout
    window = None
    while time.perf_counter() < deadline:
        if window is None:
            window = screen.picture_window()
        if window is not None:
            picture = screen.picture(window)
            if picture is None:
                window = None
            elif picture == program.reference:
                return time.perf_counter() - started, window
        time.sleep(poll)
    raise SystemExit(f"{program.name}: no settled picture within {timeout} s")


def settle(screen, program, started):
    """Learns the program's settled picture: the same for half a second, 1.5 s after exec."""
    window = None
    while window is None and time.perf_counter() - started < 20:
        window = screen.picture_window()
        time.sleep(0.05)
    if window is None:
        raise SystemExit(f"{program.name}: no window")
    time.sleep(max(0.0, started + 1.5 - time.perf_counter()))
    last, since = None, time.perf_counter()
    while time.perf_counter() - since < 0.5:
        picture = screen.picture(window)
        if picture != last:
            last, since = picture, time.perf_counter()
        time.sleep(0.05)
    program.reference = last


def shows_backdrop(picture, bmp):
    """Whether the picture (X's blue-green-red-pad pixels) is the top left of the bitmap."""
    raw = subprocess.run(["convert", bmp, "-crop", f"{PICTURE_W}x{PICTURE_H}+0+0", "+repage",
                          "bgra:-"], capture_output=True, check=True).stdout
    return len(raw) == len(picture) and all(
        picture[i::4] == raw[i::4] for i in range(3))


# ---------------------------------------------------------------- real input
class Input:
    def __init__(self, env):
        self.env = env

    def xdotool(self, *args):
        return subprocess.run(["xdotool", *map(str, args)], env=self.env, capture_output=True,
                              text=True).stdout.strip()

    def keys(self, window, *keys):
        self.xdotool("windowfocus", "--sync", window[0])
        for key in keys:
            self.xdotool("key", key)
            time.sleep(0.3)

    def click_column(self, window, column):
        _, x, y, _, h = window
        self.xdotool("windowraise", window[0])
        self.xdotool("mousemove", x + 32 * column + 16, y + h - PICTURE_H + 120, "sleep", 0.05,
                     "click", 1)

    def result_box(self):
        found = self.xdotool("search", "--onlyvisible", "--name", "^情報$")
        return found.split("\n")[0] if found else None


def play_games(inputs, window, games, moves_per_game=None):
    """Ten one-player games by clicks; the floor replays the game's number of moves instead."""
    played = []
    inputs.keys(window, "alt+g", "s")
    for game in range(games):
        moves = 0
        while True:
            moves += 1
            inputs.click_column(window, (moves * 3) % 7 + 1)
            if moves_per_game is not None:
                time.sleep(1.3)
                if moves >= moves_per_game[game]:
                    break
                continue
            box = None
            for _ in range(13):  # the computer answers within a second of a drop
                box = inputs.result_box()
                if box:
                    break
                time.sleep(0.1)
            if box:
                inputs.xdotool("windowfocus", "--sync", box)
                inputs.xdotool("key", "Return")
                time.sleep(0.3)
                break
            if moves > 60:
                raise SystemExit("a game did not end after 60 moves")
        played.append(moves)
        inputs.keys(window, "alt+g", "s")
    return played


# ---------------------------------------------------------------- figures
def summary(values):
    return statistics.median(values), min(values), max(values)


def bursts(puts, gap_ns=5_000_000):
    """Pictures put back to back (less than 5 ms apart) grouped: a fall, a tick, one move."""
    groups, current = [], []
    for put in puts:
        if current and put[0] - current[-1][0] > gap_ns:
            groups.append(current)
            current = []
        current.append(put)
    if current:
        groups.append(current)
    return groups


def per_present(groups):
    """Microseconds and round trips of one present, for each burst."""
    us = [(g[-1][0] - g[0][0]) / 1000 / (len(g) - 1) for g in groups]
    trips = [(g[-1][1] - g[0][1]) / (len(g) - 1) for g in groups]
    return us, trips


def long_run(screen, program, inputs, window_s, games, moves_per_game, counts_file):
    """CPU idle and with a game on, presents, memory after ten games; one process."""
    result = {}
    started = program.start(counts_file)
    _, window = wait_first_frame(screen, program, started)
    time.sleep(3)
    for key in ("idle", "game"):
        if key == "game":
            inputs.keys(window, "alt+g", "s")
            for column in (4, 3):  # a few pieces to animate; it is then the player's turn
                inputs.click_column(window, column)
                time.sleep(1.6)
            time.sleep(1.2)
        trips0, _, puts0 = program.counts()
        cpu0, at0 = program.cpu(), time.perf_counter()
        time.sleep(window_s)
        cpu1, at1 = program.cpu(), time.perf_counter()
        trips1, _, puts1 = program.counts()
        seconds = at1 - at0
        result[key] = {
            "ticks": cpu1[0] - cpu0[0], "of_ticks": round(seconds * CLK_TCK),
            "percent": 100 * (cpu1[1] - cpu0[1]) / 1e9 / seconds,
            "trips_per_s": (trips1 - trips0) / seconds,
            "presents_per_s": (len(puts1) - len(puts0)) / seconds,
            "ticks_bursts": [g for g in bursts(puts1[len(puts0):]) if len(g) == 42],
        }
    inputs.keys(window, "alt+g", "p")  # Stop, so the ten games start from the backdrop
    played = play_games(inputs, window, games, moves_per_game)
    time.sleep(2)
    result["after_games"] = program.memory()
    _, syncs, puts = program.counts()
    result["syncs"], result["puts"] = syncs, len(puts)
    result["fall_bursts"] = [g for g in bursts(puts) if len(g) >= 34 and (len(g) - 2) % 32 == 0]
    result["played"] = played
    program.stop()
    return result


def fmt(values, unit, digits=1):
    m, lo, hi = summary(values)
    return f"{m:.{digits}f} {unit} (min {lo:.{digits}f}, max {hi:.{digits}f})"


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default=os.path.join(here, "..", "build", "release"))
    parser.add_argument("--runs", type=int, default=7, help="start-ups of each program")
    parser.add_argument("--window", type=float, default=30, help="seconds of each CPU window")
    parser.add_argument("--games", type=int, default=10)
    parser.add_argument("--env", action="append", default=[], metavar="NAME=VALUE",
                        help="an environment variable for both programs (to try a setting)")
    parser.add_argument("--only-startup", action="store_true",
                        help="start-up and memory runs only, no CPU windows or games")
    parser.add_argument("--game", help="another build of the game to measure (to try a change)")
    parser.add_argument("--quick", action="store_true",
                        help="one start-up each, 3 s windows, one game, no targets")
    args = parser.parse_args()
    if args.quick:
        args.runs, args.window, args.games = 1, 3, 1
    bin_dir = os.path.join(os.path.abspath(args.build), "bin")
    game_path = os.path.abspath(args.game) if args.game else os.path.join(bin_dir, "mofu")
    floor_path = os.path.join(bin_dir, "qt_floor")
    shim = os.path.join(bin_dir, "libxcb_round_trips.so")
    for path in (game_path, floor_path, shim):
        if not os.path.exists(path):
            raise SystemExit(f"missing {path}: build the release preset first")

    tmp = tempfile.mkdtemp(prefix="mofu-measure-")
    read_fd, write_fd = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1280x1024x24",
                             "-nolisten", "tcp", "-auth", "/dev/null"],
                            pass_fds=[write_fd], stderr=subprocess.DEVNULL)
    os.close(write_fd)
    with os.fdopen(read_fd) as f:
        display = ":" + f.readline().strip()
    try:
        return measure(args, tmp, display, game_path, floor_path, shim)
    finally:
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(tmp, ignore_errors=True)


def measure(args, tmp, display, game_path, floor_path, shim):
    home = os.path.join(tmp, "home")
    runtime = os.path.join(tmp, "xdg")
    os.makedirs(home)
    os.makedirs(runtime, mode=0o700)
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": home, "DISPLAY": display,
           "XDG_RUNTIME_DIR": runtime, "LANG": os.environ.get("LANG", "C.UTF-8"),
           "QT_QPA_PLATFORM": "xcb"}
    env.update(setting.split("=", 1) for setting in args.env)
    screen = Screen(display)
    inputs = Input(env)
    game = Program("game", game_path, env, shim)
    floor = Program("floor", floor_path, env, shim)
    counts = os.path.join(tmp, "counts")
    with open("/proc/loadavg") as f:
        load_before = f.read().split()[:3]

    for program in (game, floor):  # not counted: learns the settled pictures, warms the caches
        started = program.start(counts)
        settle(screen, program, started)
        program.stop()
    if not shows_backdrop(game.reference, os.path.join(os.path.dirname(game_path), "mofudemo.bmp")):
        raise SystemExit("the game's settled picture is not its backdrop")

    startup = {"game": [], "floor": []}
    startup_cpu = {"game": [], "floor": []}
    startup_trips = {"game": [], "floor": []}
    memory = {"game": [], "floor": []}
    for run in range(args.runs):
        for program in ((game, floor) if run % 2 == 0 else (floor, game)):
            started = program.start(counts)
            seconds, _ = wait_first_frame(screen, program, started)
            startup_cpu[program.name].append(program.cpu()[1] / 1e6)
            startup_trips[program.name].append(program.counts()[0])
            time.sleep(2)
            startup[program.name].append(seconds * 1000)
            memory[program.name].append(program.memory())
            program.stop()
            time.sleep(0.3)

    long = {}
    if not args.only_startup:
        long["game"] = long_run(screen, game, inputs, args.window, args.games, None, counts)
        long["floor"] = long_run(screen, floor, inputs, args.window, args.games,
                                 long["game"]["played"], counts)
    with open("/proc/loadavg") as f:
        load_after = f.read().split()[:3]

    # ------------------------------------------------------------ report
    print(f"mofu start-up, memory and CPU beside the floor (private Xvfb {display}, "
          f"{args.runs} runs each, alternating)")
    print(f"load average before {' '.join(load_before)}, after {' '.join(load_after)}; "
          f"{os.cpu_count()} cores")
    print()
    ms = {k: summary(v) for k, v in startup.items()}
    print("start-up, exec to first frame of the settled picture (polled every 1 ms):")
    for k in ("game", "floor"):
        print(f"  {k:5}  {fmt(startup[k], 'ms')}   by then: CPU {fmt(startup_cpu[k], 'ms')}, "
              f"{statistics.median(startup_trips[k]):.0f} round trips")
    startup_ratio = ms["game"][0] / ms["floor"][0]
    print(f"  ratio {startup_ratio:.2f} x (of the fastest runs {ms['game'][1] / ms['floor'][1]:.2f} x)")
    print()
    mem = {k: {f: summary([m[f] for m in v]) for f in ("rss", "pss", "dirty")}
           for k, v in memory.items()}
    print("memory 2 s after the first frame, MB (median, min-max):")
    for k in ("game", "floor"):
        print(f"  {k:5}  " + "   ".join(
            f"{f} {mem[k][f][0]:.1f} ({mem[k][f][1]:.1f}-{mem[k][f][2]:.1f})"
            for f in ("rss", "pss", "dirty")))
    print("  game - floor: " + "   ".join(
        f"{f} {mem['game'][f][0] - mem['floor'][f][0]:+.1f}" for f in ("rss", "pss", "dirty")))
    checks = [
        ("start-up <= 1.1 x floor", startup_ratio <= 1.1, f"{startup_ratio:.2f} x"),
        ("rss <= floor + 10 MB", mem["game"]["rss"][0] <= mem["floor"]["rss"][0] + 10,
         f"{mem['game']['rss'][0] - mem['floor']['rss'][0]:+.1f} MB"),
        ("private dirty <= floor + 2 MB", mem["game"]["dirty"][0] <= mem["floor"]["dirty"][0] + 2,
         f"{mem['game']['dirty'][0] - mem['floor']['dirty'][0]:+.1f} MB"),
    ]
    if long:
        checks += report_long(args, long)
    print()
    missed = 0
    for name, ok, figure in checks:
        print(f"  {'met   ' if ok else 'MISSED'}  {name}: {figure}")
        missed += not ok
    if args.quick or args.only_startup:
        print("(targets not enforced in this mode)")
        return 0
    return 1 if missed else 0


def report_long(args, long):
    """Prints the figures of the long runs; returns their checks."""
    g, fl = long["game"], long["floor"]
    print(f"memory after {args.games} games ({'+'.join(map(str, g['played']))} moves; "
          "the floor got the same clicks and keys), MB:")
    for k in ("game", "floor"):
        m = long[k]["after_games"]
        print(f"  {k:5}  rss {m['rss']:.1f}   pss {m['pss']:.1f}   dirty {m['dirty']:.1f}")
    a, b = g["after_games"], fl["after_games"]
    print(f"  game - floor: rss {a['rss'] - b['rss']:+.1f}   pss {a['pss'] - b['pss']:+.1f}   "
          f"dirty {a['dirty'] - b['dirty']:+.1f}   (the targets apply 2 s after start-up)")
    print()
    print(f"CPU over {args.window:.0f} s, % of one core (schedstat ns; clock ticks of "
          f"1/{CLK_TCK} s, resolution {100 / (args.window * CLK_TCK):.3f} %):")
    for k in ("game", "floor"):
        for w, label in (("idle", "no game"), ("game", "game on")):
            c = long[k][w]
            print(f"  {k:5} {label:7}  {c['percent']:.3f} %   {c['ticks']}/{c['of_ticks']} ticks"
                  f"   {c['presents_per_s']:.1f} presents/s   {c['trips_per_s']:.1f} round trips/s")
    print()
    print("per present inside the game (from the pictures it puts; the floor presents none):")
    for label, groups in (("fall", g["fall_bursts"]), ("tick", g["game"]["ticks_bursts"])):
        if not groups:
            print(f"  {label}: none seen")
            continue
        us, trips = per_present(groups)
        print(f"  {label}: {len(groups)} seen, {fmt(us, 'us')} per present, "
              f"{fmt(trips, 'round trips', 2)} per present")
    print(f"  GetInputFocus syncs {g['syncs']} for {g['puts']} presents in the long run")
    return [
        ("idle CPU within 2 clock ticks of the floor's",
         g["idle"]["ticks"] <= fl["idle"]["ticks"] + 2,
         f"{g['idle']['ticks']} vs {fl['idle']['ticks']} ticks"),
        ("CPU with a game on <= 1 % of a core", g["game"]["percent"] <= 1.0,
         f"{g['game']['percent']:.3f} %"),
    ]


if __name__ == "__main__":
    sys.exit(main())
