#!/usr/bin/env python3
"""A drop and an animation tick (fall_bench) at the scale factors 1, 1.25, 1.5, 2 and 3, in one run.

After a release build:  bench/fall_scales.py
Beside another build:   bench/fall_scales.py --before /path/to/other/build/release/bin/fall_bench

Runs on a private Xvfb with no window manager, large enough for the window at 3x. The scale
factor is fixed for a process, so fall_bench runs once per factor (and per build); with
--before the two builds alternate factor by factor, round by round, so that both see the same
machine. Prints the medians of every round, wall and CPU, and each scale's CPU against 1x;
with --before also this build's 1x CPU against the other's.
"""
import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

SCALES = ["1", "1.25", "1.5", "2", "3"]
BENCHMARKS = [("BM_DropIntoEmptyColumn", "drop"), ("BM_AnimationTick", "tick")]


def start_xvfb():
    display = None
    for number in range(140, 200):
        if not os.path.exists(f"/tmp/.X11-unix/X{number}") and not os.path.exists(f"/tmp/.X{number}-lock"):
            display = f":{number}"
            break
    if display is None:
        sys.exit("no free display number")
    server = subprocess.Popen(["Xvfb", display, "-screen", "0", "1920x1200x24", "-nolisten", "tcp"],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    socket = f"/tmp/.X11-unix/X{display[1:]}"
    for _ in range(100):
        if os.path.exists(socket):
            return server, display
        time.sleep(0.05)
    server.kill()
    sys.exit("Xvfb did not start")


def run(binary, scale, display, min_time):
    environment = dict(os.environ, DISPLAY=display, QT_SCALE_FACTOR=scale, QT_QPA_PLATFORM="xcb")
    with tempfile.NamedTemporaryFile(suffix=".json") as out:
        subprocess.run([binary, f"--benchmark_min_time={min_time}", f"--benchmark_out={out.name}",
                        "--benchmark_out_format=json"],
                       env=environment, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        results = json.load(open(out.name))["benchmarks"]
    return {entry["name"]: (entry["real_time"], entry["cpu_time"]) for entry in results}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--after", default=os.path.join(here, "..", "build", "release", "bin", "fall_bench"))
    parser.add_argument("--before", help="another build's fall_bench, measured alternately")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--min-time", default="0.5")
    arguments = parser.parse_args()
    if not shutil.which("Xvfb"):
        sys.exit("Xvfb is needed")
    builds = [("after", arguments.after)] + ([("before", arguments.before)] if arguments.before else [])
    server, display = start_xvfb()
    samples = {}  # (build, scale, benchmark) -> [(wall, cpu)]
    try:
        for round_number in range(arguments.rounds):
            for scale in SCALES:
                # Which build goes first alternates too.
                order = builds if round_number % 2 == 0 else list(reversed(builds))
                for name, binary in order:
                    for benchmark, value in run(binary, scale, display, arguments.min_time).items():
                        samples.setdefault((name, scale, benchmark), []).append(value)
    finally:
        server.kill()
        server.wait()

    def median(name, scale, benchmark, index):
        return statistics.median(value[index] for value in samples[(name, scale, benchmark)])

    print(f"fall_bench, medians of {arguments.rounds} rounds, milliseconds (wall / CPU); "
          "x1: CPU against the same build at scale 1")
    header = "| scale |"
    rule = "|---|"
    for _, short in BENCHMARKS:
        for name, _ in builds:
            header += f" {short} {name}: wall / CPU | x1 |"
            rule += "---|---|"
    print(header)
    print(rule)
    for scale in SCALES:
        line = f"| {scale} |"
        for benchmark, _ in BENCHMARKS:
            for name, _ in builds:
                wall = median(name, scale, benchmark, 0)
                cpu = median(name, scale, benchmark, 1)
                ratio = cpu / median(name, "1", benchmark, 1)
                line += f" {wall:.3f} / {cpu:.3f} | {ratio:.2f} |"
        print(line)
    if arguments.before:
        for benchmark, short in BENCHMARKS:
            ratio = median("after", "1", benchmark, 1) / median("before", "1", benchmark, 1)
            print(f"{short} at scale 1: this build's CPU is {ratio:.2f} x the other's")


if __name__ == "__main__":
    main()
