#!/usr/bin/env python3
"""The CPU of a game in play at the scale factors 1, 1.25, 1.5, 2 and 3, in one run.

After a release build:  bench/play_scales.py            (about three minutes)

Runs on a private Xvfb with no window manager, large enough for the window at 3x. For each
factor (in turn, round by round) the game is started, a one-player game begun by its menu keys
and two pieces dropped by real clicks (the computer answers each), and the CPU of the game's
process, all threads, is read over a window while the pieces animate and the game waits for
the player: the ticks of a game in play. Prints the median per factor against the target of
1 % of a core.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

SCALES = ["1", "1.25", "1.5", "2", "3"]
TARGET_PERCENT = 1.0


def cpu_ns(pid):
    """Nanoseconds the process has run so far, all its threads."""
    total = 0
    task_dir = f"/proc/{pid}/task"
    for task in os.listdir(task_dir):
        try:
            with open(f"{task_dir}/{task}/schedstat") as f:
                total += int(f.read().split()[0])
        except (FileNotFoundError, ProcessLookupError):
            pass
    return total


def xdotool(env, *args):
    return subprocess.run(["xdotool", *map(str, args)], env=env, capture_output=True,
                          text=True, timeout=30).stdout.strip()


def xwininfo(env, *args):
    return subprocess.run(["xwininfo", *args], env=env, capture_output=True, text=True,
                          timeout=30).stdout


def find_window(env, timeout=30.0):
    """The game's main window once it is mapped (from the window tree: xdotool's search
    now and then hangs on a window that goes away under it)."""
    deadline = time.perf_counter() + timeout
    while time.perf_counter() < deadline:
        for line in xwininfo(env, "-root", "-children").splitlines():
            fields = line.split()
            if len(fields) > 1 and fields[0].startswith("0x") and '"もふつみき":' in line:
                if "IsViewable" in xwininfo(env, "-id", fields[0]):
                    return fields[0]
        time.sleep(0.1)
    sys.exit("no main window")


def client_area(env, window):
    """The window's inside on the screen, device pixels: x, y, width, height."""
    info = xwininfo(env, "-id", window)
    values = {}
    for line in info.splitlines():
        key, _, value = line.strip().partition(":")
        values[key] = value.strip()
    return (int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"]),
            int(values["Width"]), int(values["Height"]))


def game_in_play(game, env, scale, window_s):
    """Per cent of a core that the game takes over `window_s` seconds with a game on."""
    process = subprocess.Popen([game], env=env, cwd=os.path.dirname(game),
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        window = find_window(env)
        time.sleep(3)  # settled, the drop sound's library loaded
        xdotool(env, "windowfocus", "--sync", window)
        for key in ("alt+g", "s"):
            xdotool(env, "key", key)
            time.sleep(0.3)
        x, y, _, height = client_area(env, window)
        factor = float(scale)
        board_top = y + height - round(256 * factor)
        for column in (4, 3):  # a few pieces to animate; it is then the player's turn
            xdotool(env, "mousemove", x + round((32 * column + 16) * factor),
                    board_top + round(120 * factor), "sleep", 0.05, "click", 1)
            time.sleep(1.6)
        time.sleep(1.2)
        before, at = cpu_ns(process.pid), time.perf_counter()
        time.sleep(window_s)
        after, until = cpu_ns(process.pid), time.perf_counter()
        return 100 * (after - before) / 1e9 / (until - at)
    finally:
        process.terminate()
        process.wait()


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--game", default=os.path.join(here, "..", "build", "release", "bin", "mofu"))
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--window", type=float, default=10, help="seconds of each CPU window")
    arguments = parser.parse_args()
    for tool in ("Xvfb", "xdotool", "xwininfo"):
        if not shutil.which(tool):
            sys.exit(f"{tool} is needed")
    game = os.path.abspath(arguments.game)
    tmp = tempfile.mkdtemp(prefix="mofu-play-")
    read_fd, write_fd = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1920x1200x24",
                               "-nolisten", "tcp", "-auth", "/dev/null"],
                              pass_fds=[write_fd], stderr=subprocess.DEVNULL)
    os.close(write_fd)
    with os.fdopen(read_fd) as f:
        display = ":" + f.readline().strip()
    runtime = os.path.join(tmp, "xdg")
    os.makedirs(runtime, mode=0o700)
    base = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": tmp, "DISPLAY": display,
            "XDG_RUNTIME_DIR": runtime, "LANG": os.environ.get("LANG", "C.UTF-8"),
            "QT_QPA_PLATFORM": "xcb"}
    samples = {scale: [] for scale in SCALES}
    try:
        for _ in range(arguments.rounds):
            for scale in SCALES:
                env = dict(base, QT_SCALE_FACTOR=scale)
                samples[scale].append(game_in_play(game, env, scale, arguments.window))
    finally:
        server.terminate()
        server.wait()
        shutil.rmtree(tmp, ignore_errors=True)

    print(f"a game in play, per cent of a core over {arguments.window:g} s, "
          f"medians of {arguments.rounds} rounds (min-max)")
    print("| scale | CPU | target |")
    print("|---|---|---|")
    missed = False
    for scale in SCALES:
        median = statistics.median(samples[scale])
        met = median <= TARGET_PERCENT
        missed |= not met
        print(f"| {scale} | {median:.2f} % ({min(samples[scale]):.2f}-{max(samples[scale]):.2f}) "
              f"| ≤ {TARGET_PERCENT:g} %: {'met' if met else 'MISSED'} |")
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main())
