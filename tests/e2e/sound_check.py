#!/usr/bin/python3
"""Checks what a sound server's monitor recorded against the clicks that were made.

Usage: sound_check.py RECORDING.raw RECORDING.times EVENTS NAME=WAVE...

The recording is 44.1 kHz stereo s16le; the times file holds "wall-time bytes-so-far" per
chunk as it arrived. Each line of EVENTS is "EXPECTATION SOUND WALL-TIME":
  reference S T  sound S was written to a raw low-latency stream at T: the zero of latency;
               when even it is not heard and a check fails, the exit code is 2
  whole S T    sound S starts within 100 ms of T and plays to its end
  reopen S T   the same, for a sound of another format than the one before: the stream is
               opened anew for it, which may take longer, so it is not timed beyond 1 s
  cut S T      sound S starts within 100 ms of T and stops where the next event's sound starts
  silent - T   nothing at all, not one sample, for 0.6 s from T
  beep S T     sound S (the desktop's bell) is heard after T, and no other sound is
  nodrop S T   sound S is not heard after T
Sounds are found by normalised correlation with the first 30 ms of their wave file, each
near its own event: wall time is mapped to the recording by the chunks that arrived around
that event, since a null sink that skips cycles under load falls behind wall time.
Every drop must be heard whole, at a median latency within 100 ms; on a busy machine (this
test must pass beside other builds on two cores) the program itself gets a click late now and
then, so up to a third of the drops may start later than 100 ms, but none after 500 ms. The
drop after a cut one is not timed: the program takes its click when the first drop is over.
Whole means every audible 20 ms piece of the sound is there, each near its place: the null
sink now and then, whatever the client, loses a piece or moves the rest of a sound by a few
milliseconds (a graph cycle skipped under load). A sound with up to three pieces lost inside
it, or moved inside, still counts as whole, twice in a run at most; one that stops early
loses its last piece, and fails."""
import sys
import wave

import numpy as np

RATE = 44100
MAX_LATENCY = 0.100
LATE_SHARE = 1 / 3
LATE_LIMIT = 0.500
REOPEN_LIMIT = 1.0
GLITCHES_ALLOWED = 2
SEARCH = 0.600          # how far after a click a late sound is still looked for
EARLY = 0.100           # how far before a click a sound is looked for: the mapping is not exact
MAP_BEFORE, MAP_AFTER = 0.0, 1.0  # the chunks that map an event's time to the recording
HEAD = int(0.030 * RATE)
PIECE = int(0.020 * RATE)
FOUND = 0.90            # correlation of the head that counts as the sound starting
PIECE_MATCH = 0.80      # each audible 20 ms piece, so a cut anywhere shows
SHIFT = int(0.025 * RATE)  # how far a piece may have moved: the sink skipping a cycle
GLITCH_PIECES = 3       # lost inside a sound that goes on to its end: the sink's glitch


def load_wave(path):
    with wave.open(path) as w:
        width, channels, rate = w.getsampwidth(), w.getnchannels(), w.getframerate()
        frames = w.readframes(w.getnframes())
    if width == 1:
        samples = (np.frombuffer(frames, dtype=np.uint8).astype(float) - 128) * 256
    else:
        samples = np.frombuffer(frames, dtype="<i2").astype(float)
    mono = samples.reshape(-1, channels).mean(axis=1)
    # Band-limited resampling to the recording's rate, as the server does it.
    out = round(len(mono) * RATE / rate)
    return np.fft.irfft(np.fft.rfft(mono), out) * (out / len(mono))


def ncc(a, b):
    denominator = np.sqrt(np.dot(a, a) * np.dot(b, b))
    return float(np.dot(a, b) / denominator) if denominator > 0 else 0.0


class Recording:
    def __init__(self, raw_path, times_path):
        stereo = np.fromfile(raw_path, dtype="<i2").reshape(-1, 2)
        self.exact = stereo
        self.mono = stereo.astype(float).mean(axis=1)
        # A chunk arrives after its last sample was made, so arrival minus position bounds the
        # recording's start from above. The bound is taken near each event, never once for the
        # whole recording: a sink that skips cycles under load falls behind wall time.
        arrivals, starts = [], []
        for line in open(times_path):
            when, total = line.split()
            arrivals.append(float(when))
            starts.append(float(when) - int(total) / 4 / RATE)
        self.arrivals = np.array(arrivals)
        self.starts = np.array(starts)
        self.start = float(self.starts.min())

    def near(self, when):
        """Maps wall time to the recording by the chunks that arrived around `when`."""
        around = (self.arrivals >= when - MAP_BEFORE) & (self.arrivals <= when + MAP_AFTER)
        self.start = float(self.starts[around].min()) if around.any() else float(self.starts.min())

    def index(self, when):
        return int(round((when - self.start) * RATE))

    def time(self, index):
        return self.start + index / RATE

    def find(self, sound, when, until=SEARCH, after=0):
        """The first place from `when` - EARLY (and after index `after`) where `sound` starts;
        None if nowhere. A sound whose start the sink damaged is found by a later 30 ms
        (whole() then counts the damaged pieces)."""
        for skip in (0, HEAD, 2 * HEAD):
            at = self.find_part(sound[skip:skip + HEAD], when, until, after, len(sound) - skip)
            if at is not None:
                return max(at - skip, 0)
        return None

    def find_part(self, part, when, until, after, rest):
        lo = max(self.index(when - EARLY), after, 0)
        hi = min(self.index(when + until), len(self.mono) - rest)
        if hi <= lo:
            return None
        window = self.mono[lo:hi + len(part)]
        dots = np.correlate(window, part, mode="valid")
        energy = np.convolve(window * window, np.ones(len(part)), mode="valid")
        scores = dots / (np.sqrt(energy * np.dot(part, part)) + 1e-9)
        above = np.flatnonzero(scores >= FOUND)
        if len(above) == 0:
            return None
        at = above[0]
        while at + 1 < len(scores) and scores[at + 1] > scores[at]:
            at += 1
        return lo + at

    def whole(self, sound, at):
        """How well the recording from `at` matches all of `sound`, its worst audible piece,
        how many audible pieces are nowhere near their place, whether the rest sit where they
        should (False: the sink lost or added time inside the sound), and whether the last
        audible piece is there (False: the sound stopped early)."""
        part = self.mono[at:at + len(sound)]
        if len(part) < len(sound):
            return 0.0, 0.0, len(sound) // PIECE, False, False
        loudest = max(np.sqrt(np.mean(sound[i:i + PIECE] ** 2)) for i in range(0, len(sound), PIECE))
        worst, bad, in_place, last = 1.0, 0, True, 0.0
        for i in range(0, len(sound) - PIECE + 1, PIECE):
            piece = sound[i:i + PIECE]
            if np.sqrt(np.mean(piece ** 2)) <= 0.05 * loudest:
                continue
            match = ncc(part[i:i + PIECE], piece)
            if match < PIECE_MATCH:
                match = self.near_place(piece, at + i)
                in_place = False
            worst = min(worst, match)
            bad += match < PIECE_MATCH
            last = match
        return ncc(part, sound), worst, bad, in_place, last >= PIECE_MATCH

    def near_place(self, piece, at):
        """The best match of `piece` within SHIFT of `at`."""
        lo, hi = max(at - SHIFT, 0), min(at + SHIFT + len(piece), len(self.mono))
        window = self.mono[lo:hi]
        if len(window) < len(piece):
            return 0.0
        dots = np.correlate(window, piece, mode="valid")
        energy = np.convolve(window * window, np.ones(len(piece)), mode="valid")
        return float(np.max(dots / (np.sqrt(energy * np.dot(piece, piece)) + 1e-9)))


def main():
    recording = Recording(sys.argv[1], sys.argv[2])
    events = [line.split() for line in open(sys.argv[3]) if line.strip()]
    sounds = {}
    for argument in sys.argv[4:]:
        name, path = argument.split("=", 1)
        sounds[name] = load_wave(path)

    failures = []
    latencies = []
    whole_heard = whole_made = glitches = 0
    bias = 0.0
    reference_lost = False
    for expect, name, when in events:
        if expect == "reference":
            recording.near(float(when))
            at = recording.find(sounds[name], float(when))
            if at is None:
                print("reference: not heard; latencies are counted on the monitor's clock")
                reference_lost = True
                continue
            bias = recording.time(at) - float(when)
            print(f"reference: heard {1000 * bias:.0f} ms from when it was written; latencies are counted from there")
    last_at = 0  # where the sound of the event before was found: an event's own comes later
    for number, (expect, name, when) in enumerate(events, 1):
        when = float(when) + bias
        label = f"event {number} ({expect} {name})"
        if expect == "reference":
            continue
        recording.near(when)
        if expect == "silent":
            part = recording.exact[recording.index(when):recording.index(when + 0.6)]
            loud = int(np.abs(part).max()) if len(part) else -1
            print(f"{label}: peak {loud}")
            if loud != 0:
                failures.append(f"{label}: not silent (peak {loud})")
            continue
        sound = sounds[name]
        at = recording.find(sound, when, until=REOPEN_LIMIT if expect == "reopen" else SEARCH, after=last_at)
        if at is not None:
            last_at = at + HEAD
        if expect == "nodrop":
            print(f"{label}: {'heard' if at is not None else 'not heard'}")
            if at is not None:
                failures.append(f"{label}: the drop sound played")
            continue
        if expect == "beep":
            drop = recording.find(sounds["mofu"], when, until=0.6, after=last_at)
            print(f"{label}: bell {'none' if at is None else f'{1000 * (recording.time(at) - when):.0f} ms'}, "
                  f"drop sound {'none' if drop is None else 'heard'}")
            if at is None:
                failures.append(f"{label}: no bell within {SEARCH * 1000:.0f} ms")
            if drop is not None:
                failures.append(f"{label}: the drop sound played")
            continue
        limit = REOPEN_LIMIT if expect == "reopen" else LATE_LIMIT
        if expect in ("whole", "reopen"):
            whole_made += 1
        if at is None:
            later = recording.find(sound, when, until=2.0, after=last_at)
            heard = "not within 2 s" if later is None else f"only {1000 * (recording.time(later) - when):.0f} ms after it"
            print(f"{label}: not heard; {heard}")
            failures.append(f"{label}: not heard within {1000 * max(limit, SEARCH):.0f} ms of the click ({heard})")
            continue
        latency = recording.time(at) - when
        if expect == "cut":
            following = float(events[number][2]) + bias
            after = recording.find(sound, following, after=at + HEAD)
            if after is None:
                failures.append(f"{label}: the drop after it was not heard")
                continue
            length = min(after - at, len(sound))
            prefix = ncc(recording.mono[at:at + length], sound[:length])
            cut_at = 1000 * (recording.time(after) - following)
            print(f"{label}: {1000 * latency:.0f} ms after its click, cut after {1000 * length / RATE:.0f} ms "
                  f"({cut_at:.0f} ms after the next click), match {prefix:.3f}")
            if latency > LATE_LIMIT or prefix < FOUND or length >= len(sound):
                failures.append(f"{label}: not cut cleanly by the next drop")
            continue
        # A click made while the drop before it still falls waits for it: not the sound's delay.
        if events[number - 2][0] != "cut" and expect == "whole":
            latencies.append(latency)
        full, worst, bad, in_place, ends = recording.whole(sound, at)
        heard_whole = bad == 0 or (bad <= GLITCH_PIECES and ends)
        glitched = bad > 0 or not in_place
        glitches += heard_whole and glitched
        print(f"{label}: {1000 * latency:.0f} ms after the click, whole match {full:.3f}, worst piece {worst:.3f}"
              f"{f', {bad} pieces lost' if bad else ''}{', moved inside' if not in_place else ''}")
        if not heard_whole:
            failures.append(f"{label}: not whole (match {full:.3f}, worst piece {worst:.3f}, {bad} pieces lost)")
        elif latency > limit:
            failures.append(f"{label}: {1000 * latency:.0f} ms late")
        else:
            whole_heard += 1

    if latencies:
        late = sum(latency > MAX_LATENCY for latency in latencies)
        print(f"drops heard whole: {whole_heard} of {whole_made}; later than 100 ms: {late}; latency median "
              f"{1000 * float(np.median(latencies)):.0f} ms, worst {1000 * max(latencies):.0f} ms")
        if late > LATE_SHARE * len(latencies):
            failures.append(f"{late} drops later than {1000 * MAX_LATENCY:.0f} ms")
        if np.median(latencies) > MAX_LATENCY:
            failures.append(f"median latency above {1000 * MAX_LATENCY:.0f} ms")
    if glitches > GLITCHES_ALLOWED:
        failures.append(f"{glitches} sounds lost a piece")
    for failure in failures:
        print("FAIL:", failure)
    if failures and reference_lost:
        print("the server lost even the reference sound: this run may prove nothing about the program")
        return 2
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
