#!/usr/bin/python3
"""The sound check's own test: recordings made up of the sound test's run, clean, with the
server's xruns, and with each fault of the game's that the check must fail, every time.
Usage: sound_check_test.py DATA_DIR"""
import contextlib
import io
import os
import sys
import tempfile

import numpy as np

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
import sound_check  # noqa: E402
import sound_test_sounds  # noqa: E402

RATE = sound_check.RATE
CYCLE = round(sound_check.CYCLE * RATE)  # one graph cycle, in the recording's samples
T0 = 1_800_000_000.0  # the recording's first sample, in wall time


def samples(seconds):
    return int(round(seconds * RATE))


class Play:
    """One sound as the game plays it: the event it answers, when it is heard, and what of it."""

    def __init__(self, event, name, click, delay, flags=()):
        self.event, self.name, self.click, self.delay = event, name, click, delay
        self.flags = set(flags)  # "cut", "ready", "uncork": how the stream started for it
        self.changes = []        # what happens to it on its way, in order
        self.heard = True
        self.underflow_at = None  # written bytes when the stream ran dry, if before its end


class Run:
    """The sound test's run: the events it notes and the plays the game makes for them."""

    def __init__(self):
        self.events, self.plays = [], []
        t = T0 + 3.0
        self.events.append(("reference", "mofu-bell", t))
        self.plays.append(Play(1, "mofu-bell", t, 0.001))
        t += 1.0
        for _ in range(22):
            self.drop("whole", "mofu", t, 0.012)
            t += 0.7
        self.drop("cut", "long", t, 0.015, ["cut"])
        self.drop("whole", "long", t + 0.1, 0.110, ["cut"])
        t += 1.6
        for _ in range(3):
            self.events.append(("silent", "-", t))
            t += 0.7
        self.events.append(("nodrop", "mofu", t))
        t += 0.8
        self.drop("reopen", "other", t, 0.035, ["ready"])
        t += 0.8
        self.drop("reopen", "mofu", t, 0.035, ["ready"])
        t += 3.5
        self.drop("whole", "mofu", t, 0.010, ["uncork"])
        self.length = t + 1.5 - T0

    def drop(self, expect, name, click, delay, flags=()):
        self.events.append((expect, name, click))
        self.plays.append(Play(len(self.events), name, click, delay, flags))

    def play(self, event):
        return next(p for p in self.plays if p.event == event)

    def write(self, folder, sounds):
        mono = np.zeros(samples(self.length))
        plays = [p for p in self.plays if p.heard]
        for number, play in enumerate(plays):
            sound = np.round(sounds[play.name])
            for change in play.changes:
                sound = change(sound)
            start = samples(play.click + play.delay - T0)
            stop = min(start + len(sound), len(mono))
            following = plays[number + 1] if number + 1 < len(plays) else None
            if following and "cut" in following.flags and "mixed" not in following.flags:
                stop = min(stop, samples(following.click + following.delay - T0))
            if "mixed" in play.flags:
                mono[start:stop] += sound[:stop - start]
            else:
                mono[start:stop] = sound[:stop - start]
        stereo = np.repeat(np.clip(mono, -32768, 32767).astype("<i2"), 2)
        stereo.tofile(folder + "/recording.raw")
        with open(folder + "/recording.times", "w") as times:
            for end in range(441, len(mono) + 441, 441):
                times.write(f"{T0 + end / RATE + 0.003:.6f} {4 * min(end, len(mono))}\n")
        with open(folder + "/events", "w") as events:
            for expect, name, when in self.events:
                events.write(f"{expect} {name} {when:.6f}\n")
        with open(folder + "/game.log", "w") as log:
            for play in self.plays[1:]:
                total = 2 * len(sounds[play.name])
                when = play.click + 0.005
                for flag in sorted(play.flags & {"ready"}):
                    log.write(f"{flag} {when - 0.02:.6f} 0 0\n")
                log.write(f"play {when:.6f} 0 {total}\n")
                for flag in sorted(play.flags & {"cut", "uncork"}):
                    log.write(f"{'flush' if flag == 'cut' else flag} {when:.6f} 0 0\n")
                if play.underflow_at is not None:
                    written = play.underflow_at
                    log.write(f"write {when:.6f} {written} {total}\n")
                    log.write(f"underflow {when + 0.05:.6f} {written} {total}\n")
                log.write(f"write {when + 0.06:.6f} {total} {total}\n")
                log.write(f"underflow {when + len(sounds[play.name]) / RATE + 0.01:.6f} {total} {total}\n")


# What may happen to a sound on its way, in its own samples.
def gap(at_ms, length, later):
    """Silence of `length` samples from `at_ms` into the sound; the rest `later` samples later
    than in place (0: in place, what fell in the silence lost; later > length: heard twice)."""
    def change(sound):
        at = samples(at_ms / 1000)
        return np.concatenate((sound[:at], np.zeros(length), sound[at + length - later:]))
    return change


def stopped_early(length):
    """The sound ends `length` samples before its last audible one."""
    def change(sound):
        return sound[:np.flatnonzero(sound_check.audible(sound))[-1] + 1 - length]
    return change


def noise(at_ms, length):
    def change(sound):
        at = samples(at_ms / 1000)
        out = sound.copy()
        level = np.sqrt(np.mean(sound[at:at + length] ** 2))
        out[at:at + length] = np.random.default_rng(1).normal(0, level, length)
        return out
    return change


def swapped(at_ms, length):
    """Two neighbouring pieces of the sound in the wrong order."""
    def change(sound):
        at = samples(at_ms / 1000)
        a, b = sound[at:at + length], sound[at + length:at + 2 * length]
        return np.concatenate((sound[:at], b, a, sound[at + 2 * length:]))
    return change


def repeated(at_ms, length):
    def change(sound):
        at = samples(at_ms / 1000)
        return np.concatenate((sound[:at], sound[at - length:at], sound[at:]))
    return change


def skipped(at_ms, length):
    def change(sound):
        at = samples(at_ms / 1000)
        return np.concatenate((sound[:at], sound[at + length:]))
    return change


def start_silent(length):
    def change(sound):
        out = sound.copy()
        out[:length] = 0
        return out
    return change


def xruns(run):
    """The server's xruns as heard: in place, the rest later, in the last piece of the long
    sound, at a sound's start, in a cut sound, three in one sound, and in more sounds than
    any fixed share would allow."""
    run.play(3).changes.append(gap(50, CYCLE, 0))
    run.play(5).changes.append(gap(80, 2 * CYCLE, 2 * CYCLE))
    run.play(6).changes.append(gap(120, 2 * CYCLE, CYCLE))
    run.play(7).changes.append(start_silent(2 * CYCLE))
    run.play(8).changes.append(gap(175, CYCLE, CYCLE))
    run.play(9).changes += [gap(20, CYCLE, 0), gap(70, CYCLE, CYCLE), gap(140, 2 * CYCLE, 0)]
    for event in range(10, 20):
        run.play(event).changes.append(gap(30 + 10 * (event - 10), CYCLE, (event % 3) * CYCLE // 2))
    run.play(24).changes.append(gap(40, CYCLE, CYCLE))
    run.play(25).changes.append(gap(985, 2 * CYCLE, 0))
    run.play(30).changes.append(gap(100, CYCLE, CYCLE))


def change(event, what):
    return lambda run: run.play(event).changes.append(what)


def not_heard(event):
    def fault(run):
        run.play(event).heard = False
    return fault


def late(event, seconds):
    def fault(run):
        run.play(event).delay += seconds
    return fault


def all_late(seconds):
    def fault(run):
        for play in run.plays[1:]:
            play.delay += seconds
    return fault


def mixed(event):
    def fault(run):
        run.play(event).flags.add("mixed")
    return fault


def underflow(event, written):
    def fault(run):
        run.play(event).underflow_at = written
    return fault


def both(*faults):
    def fault(run):
        for f in faults:
            f(run)
    return fault


def silent_fault(run):
    """The drop sound played in the middle of the silent ones, with no event of its own."""
    play = Play(0, "mofu", run.events[26][2] + 0.1, 0.0)
    run.plays.insert(next(i for i, p in enumerate(run.plays) if p.event == 30), play)



# (what, exit code, what the output must say, what happens)
CASES = [
    ("clean", 0, "server xruns: 0 in 0 sounds", None),
    ("the server's xruns", 0, "server xruns: 19 in 17 sounds", xruns),
    ("a sound stopped early", 1, "event 4 (whole mofu): stopped early", change(4, stopped_early(samples(0.030)))),
    ("a sound stopped three cycles early", 1, "event 4 (whole mofu): stopped early",
     change(4, stopped_early(3 * CYCLE))),
    ("the long sound stopped early, beside xruns", 1, "event 25 (whole long): stopped early",
     both(xruns, change(25, stopped_early(samples(0.2))))),
    ("a drop not heard", 1, "event 12 (whole mofu): not heard", not_heard(12)),
    ("the drop after a cut not heard", 1, "event 24 (cut long): the drop after it was not heard", not_heard(25)),
    ("a sound after a new stream not heard", 1, "event 30 (reopen other): not heard", not_heard(30)),
    ("a garbled piece", 1, "event 6 (whole mofu): garbled", change(6, noise(90, samples(0.02)))),
    ("two pieces swapped", 1, "event 6 (whole mofu): garbled", change(6, swapped(60, 2 * CYCLE))),
    ("a piece heard twice", 1, "event 8 (whole mofu)", change(8, repeated(100, 2 * CYCLE))),
    ("a cycle heard twice after a silent one", 1, "event 8 (whole mofu): 5.3 ms heard twice",
     change(8, gap(100, CYCLE, 2 * CYCLE))),
    ("a piece skipped", 1, "event 8 (whole mofu)", change(8, skipped(100, 2 * CYCLE))),
    ("a piece of the cut sound heard twice", 1, "event 24 (cut long)", change(24, repeated(60, 2 * CYCLE))),
    ("every drop late", 1, "median latency above 100 ms", all_late(0.15)),
    ("one drop very late", 1, "event 10 (whole mofu): not heard within 600 ms", late(10, 0.65)),
    ("a drop late past the limit", 1, "event 32 (whole mofu): 520 ms late", late(32, 0.51)),
    ("the game's stream ran dry inside a sound", 1, "event 14 (whole mofu): 40.0 ms of silence",
     change(14, gap(60, samples(0.04), samples(0.04)))),
    ("a silence three cycles long", 1, "event 14 (whole mofu): 16.0 ms of silence", change(14, gap(60, 3 * CYCLE, 0))),
    ("the game's underflow, heard as one cycle", 1, "the game's stream ran dry",
     both(change(14, gap(60, CYCLE, CYCLE)), underflow(14, 4000))),
    ("four gaps in one sound", 1, "event 9 (whole mofu): 4 gaps in one sound",
     both(xruns, change(9, gap(165, CYCLE, 0)))),
    ("a sound's start lost", 1, "event 16 (whole mofu): its first", change(16, start_silent(samples(0.02)))),
    ("the next drop queued after a sound, not cutting it", 1, "event 24 (cut long): the drop after it was not heard",
     late(25, 1.0)),
    ("the next drop played over a sound, not cutting it", 1, "FAIL: event 24 (cut long)", mixed(25)),
    ("a drop while sound is off", 1, "event 27 (silent -): not silent", silent_fault),
]


def main():
    data = sys.argv[1]
    failed = []
    with tempfile.TemporaryDirectory() as folder:
        sound_test_sounds.write_all(folder)
        paths = {"mofu": data + "/mofu.wav", "other": folder + "/other.wav",
                 "long": folder + "/long.wav", "mofu-bell": folder + "/bell.wav"}
        sounds = {name: sound_check.load_wave(path) for name, path in paths.items()}
        for what, code, said, fault in CASES:
            run = Run()
            if fault:
                fault(run)
            run.write(folder, sounds)
            out = io.StringIO()
            with contextlib.redirect_stdout(out):
                got = sound_check.main(["--log", folder + "/game.log", folder + "/recording.raw",
                                        folder + "/recording.times", folder + "/events"]
                                       + [f"{name}={path}" for name, path in paths.items()])
            text = out.getvalue()
            ok = got == code and said in text
            print(f"{'ok   ' if ok else 'WRONG'} {what}: exit {got}")
            for line in text.splitlines():
                if line.startswith(("FAIL", "server xruns")) or not ok and ("xrun" in line or "silent" in line):
                    print("        " + line)
            if not ok:
                failed.append(what)
                print(f"        wanted exit {code} and \"{said}\"")
    if failed:
        print(f"FAIL: {len(failed)} cases: {', '.join(failed)}")
        return 1
    print(f"all {len(CASES)} cases as expected")
    return 0


if __name__ == "__main__":
    sys.exit(main())
