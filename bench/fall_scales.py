#!/usr/bin/env python3
"""A drop and an animation tick (fall_bench) at the scale factors 1, 1.25, 1.5, 2 and 3, in one run.

After a release build:  bench/fall_scales.py
Beside another build:   bench/fall_scales.py --before /path/to/other/build/release/bin/fall_bench

Runs on a private Xvfb with no window manager, large enough for the window at 3x. The scale
factor is fixed for a process, so fall_bench runs once per factor (and per build) in every
round. A busy machine changes speed from one second to the next, the figure at 1 with it, so
in a round every other factor runs between two runs at 1 and is set against their mean,
taken a second before and after it: 1, 1.25, 1, 1.5, 1, 2, 1, 3, 1, forwards in one round and
backwards in the next; with --before the two builds alternate run by run, which goes first
alternating too. Prints the medians over the rounds of wall and CPU time (at 1 over all its
runs), and of each round's CPU against 1x with the lowest and highest of those; with
--before also this build's 1x CPU against the other's.

--apart puts Xvfb on one of the processor cores this runs on and fall_bench on another, so
that every round sees the same placement (the scheduler may otherwise put the two on one
core in some runs and apart in others, and the server's reading of the window's pixels costs
the game more when it is apart).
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


def start_xvfb(cores):
    display = None
    for number in range(140, 200):
        if not os.path.exists(f"/tmp/.X11-unix/X{number}") and not os.path.exists(f"/tmp/.X{number}-lock"):
            display = f":{number}"
            break
    if display is None:
        sys.exit("no free display number")
    server = subprocess.Popen(["Xvfb", display, "-screen", "0", "1920x1200x24", "-nolisten", "tcp"],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                              preexec_fn=(lambda: os.sched_setaffinity(0, cores)) if cores else None)
    socket = f"/tmp/.X11-unix/X{display[1:]}"
    for _ in range(100):
        if os.path.exists(socket):
            return server, display
        time.sleep(0.05)
    server.kill()
    sys.exit("Xvfb did not start")


def run(binary, scale, display, min_time, cores):
    environment = dict(os.environ, DISPLAY=display, QT_SCALE_FACTOR=scale, QT_QPA_PLATFORM="xcb")
    with tempfile.NamedTemporaryFile(suffix=".json") as out:
        subprocess.run([binary, f"--benchmark_min_time={min_time}", f"--benchmark_out={out.name}",
                        "--benchmark_out_format=json"],
                       env=environment, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       preexec_fn=(lambda: os.sched_setaffinity(0, cores)) if cores else None)
        results = json.load(open(out.name))["benchmarks"]
    return {entry["name"]: (entry["real_time"], entry["cpu_time"]) for entry in results}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--after", default=os.path.join(here, "..", "build", "release", "bin", "fall_bench"))
    parser.add_argument("--before", help="another build's fall_bench, measured alternately")
    parser.add_argument("--rounds", type=int, default=9)
    parser.add_argument("--min-time", default="0.2")
    parser.add_argument("--apart", action="store_true",
                        help="Xvfb on one of this process's cores, fall_bench on another")
    arguments = parser.parse_args()
    if not shutil.which("Xvfb"):
        sys.exit("Xvfb is needed")
    server_cores = bench_cores = None
    if arguments.apart:
        allowed = sorted(os.sched_getaffinity(0))
        if len(allowed) < 2:
            sys.exit("--apart needs two processor cores")
        server_cores, bench_cores = {allowed[0]}, {allowed[1]}
    builds = [("after", arguments.after)] + ([("before", arguments.before)] if arguments.before else [])
    server, display = start_xvfb(server_cores)
    others = SCALES[1:]
    rounds = []  # per round: (build, scale, benchmark) -> [(wall, cpu)], in the order run
    try:
        for round_number in range(arguments.rounds):
            measured = {}
            scales = others if round_number % 2 == 0 else list(reversed(others))
            sequence = ["1"]
            for scale in scales:
                sequence += [scale, "1"]
            for slot, scale in enumerate(sequence):
                order = builds if (round_number + slot) % 2 == 0 else list(reversed(builds))
                for name, binary in order:
                    for benchmark, value in run(binary, scale, display, arguments.min_time, bench_cores).items():
                        measured.setdefault((name, scale, benchmark), []).append(value)
            rounds.append((scales, measured))
    finally:
        server.kill()
        server.wait()

    def median(name, scale, benchmark, index):
        return statistics.median(value[index] for _, measured in rounds
                                 for value in measured[(name, scale, benchmark)])

    def ratios(name, scale, benchmark):
        # The runs at 1 just before and just after this factor's.
        each = []
        for scales, measured in rounds:
            at = scales.index(scale) if scale != "1" else None
            ones = measured[(name, "1", benchmark)]
            if at is None:
                each.append(1.0)
                continue
            cpu = measured[(name, scale, benchmark)][0][1]
            each.append(cpu / ((ones[at][1] + ones[at + 1][1]) / 2))
        return each

    placement = "Xvfb and fall_bench on two cores of their own" if arguments.apart else "placed by the scheduler"
    print(f"fall_bench, medians of {arguments.rounds} rounds ({placement}), milliseconds (wall / CPU); "
          "x1: the median of each round's CPU against the same build's at scale 1 in that round, "
          "[lowest-highest]")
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
                each = ratios(name, scale, benchmark)
                line += f" {wall:.3f} / {cpu:.3f} | {statistics.median(each):.2f} [{min(each):.2f}-{max(each):.2f}] |"
        print(line)
    if arguments.before:
        for benchmark, short in BENCHMARKS:
            each = [after[1] / before[1] for _, measured in rounds
                    for after, before in zip(measured[("after", "1", benchmark)],
                                             measured[("before", "1", benchmark)])]
            print(f"{short} at scale 1: this build's CPU is {statistics.median(each):.2f} x the other's "
                  f"[{min(each):.2f}-{max(each):.2f}]")


if __name__ == "__main__":
    main()
