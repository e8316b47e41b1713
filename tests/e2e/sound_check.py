#!/usr/bin/python3
"""Checks what a sound server's monitor recorded against the clicks that were made.

Usage: sound_check.py [--log GAME.log] RECORDING.raw RECORDING.times EVENTS NAME=WAVE...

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

Whole means every audible sample of the sound is heard once, in order, where it belongs
(each cycle-long piece matching), but for the server's own xrun: when the server is late for
a graph cycle, the sink mixes nothing from the stream for it, and the recording has digital
silence (exact zeros) of one or two cycles inside the sound; the rest of the sound then stays
in place (what fell in the silence is lost) or comes later by no more than the silence. Such
a gap is counted and printed and fails nothing; so is a start heard as up to two cycles of
silence with the rest in place, which PulseAudio's null sink gives about half the drops (its
monitor, it seems, passes on the silence before the sink rewinds for the stream that ran
dry), and the last 2 ms of a sound, which a stream's resampler keeps. Everything else fails: a
silence longer than two cycles (the game's stream ran dry, or a sound stopped early), the
rest coming later than the silence (a piece heard twice) or earlier than in place (a piece
skipped), a piece that is not the sound's (garbled), more than three gaps in one sound.

With --log, the game's own account of its stream (see the program's sound test log: play,
write, underflow, played_out, flush, cork, uncork and ready lines) is checked too: the stream
may run dry only once the whole sound is written; an underflow before then is the game's own
and fails whatever the recording shows. The log also tells which xruns came where the stream
started again (a new stream, an uncork or a cut), where the server is more likely to be late."""
import sys
import wave

import numpy as np

RATE = 44100
MAX_LATENCY = 0.100
LATE_SHARE = 1 / 3
LATE_LIMIT = 0.500
REOPEN_LIMIT = 1.0
SEARCH = 0.600          # how far after a click a late sound is still looked for
EARLY = 0.100           # how far before a click a sound is looked for: the mapping is not exact
MAP_BEFORE, MAP_AFTER = 0.0, 1.0  # the chunks that map an event's time to the recording
HEAD = int(0.030 * RATE)
FOUND = 0.90            # correlation of the head that counts as the sound starting
PIECE_MATCH = 0.95      # each audible cycle-long piece at its place, so garbling anywhere shows
STRETCH_MATCH = 0.90    # each stretch between two gaps, as a whole

# The server's graph cycle as heard here: 256 frames at 48 kHz, 5.3 ms. The limits below give
# a cycle's tenth on top for where a gap's edge falls inside the sound's own zero crossings.
CYCLE = 256 / 48000
SLACK = int(0.1 * CYCLE * RATE)
XRUN_GAP = int(2 * CYCLE * RATE) + SLACK     # the longest silence that is the server's
XRUN_LATER = int(3 * CYCLE * RATE) + SLACK   # how far off its place a stretch is looked for
XRUNS_PER_SOUND = 3
# A stream's resampler keeps a sound's last 1-2 ms when the stream runs dry (heard with
# sounds of other rates than the sink's): that much of the end is neither judged nor missed.
END_SLACK = int(0.002 * RATE)
PIECE = int(CYCLE * RATE)
MIN_GAP = int(0.0005 * RATE)  # exact zeros shorter than this are the sound's own crossings
MIN_STRETCH = int(0.001 * RATE)  # shorter stretches between gaps are too short to place
QUIET = 0.02            # of the sound's loudest 1 ms: a part whose loss no one hears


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


def ms(samples):
    return 1000 * samples / RATE


def levels(sound):
    """Per sample: the sound's level over 1 ms around it."""
    window = int(0.001 * RATE)
    return np.sqrt(np.convolve(sound * sound, np.ones(window) / window, mode="same"))


def audible(sound):
    """Per sample: whether the sound is heard there, from where its level first rises above
    QUIET to where it last falls below (a fading tail goes over and under it)."""
    level = levels(sound)
    loud = np.flatnonzero(level > QUIET * level.max())
    heard = np.zeros(len(sound), dtype=bool)
    heard[loud[0]:loud[-1] + 1] = True
    return heard


def zero_runs(silent, minimum):
    """(start, end) of each run of True in `silent` at least `minimum` long."""
    edges = np.flatnonzero(np.diff(np.concatenate(([0], silent.astype(np.int8), [0]))))
    return [(int(a), int(b)) for a, b in zip(edges[::2], edges[1::2]) if b - a >= minimum]


class Heard:
    """What one sound's analysis found: its xruns as (place in the sound, silence, how much
    later the rest came) in samples, and its faults."""

    def __init__(self):
        self.xruns = []
        self.start_lost = 0  # samples of the sound's start heard as silence, the rest in place
        self.faults = []
        self.worst = 1.0

    def describe(self):
        said = [f"its first {ms(self.start_lost):.1f} ms silent"] if self.start_lost else []
        said += [f"xrun at {ms(at):.0f} ms: {ms(gap):.1f} ms silent, the rest {ms(later):.1f} ms later"
                 for at, gap, later in self.xruns]
        return "; " + ", ".join(said) if said else ""


class Recording:
    def __init__(self, raw_path, times_path):
        stereo = np.fromfile(raw_path, dtype="<i2").reshape(-1, 2)
        self.exact = stereo
        self.mono = stereo.astype(float).mean(axis=1)
        self.silent = (stereo == 0).all(axis=1)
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
        None if nowhere. A sound whose start an xrun damaged is found by a later 30 ms."""
        for skip in (0, HEAD, 2 * HEAD):
            # The sound's start, not only the part, comes after `after`: else a later part of
            # the sound before would pass for the start of this one.
            at = self.find_part(sound[skip:skip + HEAD], when, until, after + skip, len(sound) - skip)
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

    def place(self, sound, lo, hi, at, low, high, likely):
        """The offset d in [low, high] at which the recording's [lo, hi) best matches the sound
        placed at `at` + d, and that match. One of the `likely` offsets (within two samples)
        is taken when it matches: a short stretch may match elsewhere too."""
        base = lo - at - high  # the sound's index that the recording's lo meets at d = high
        n = (hi - lo) + (high - low)
        window = np.zeros(n)
        a, b = max(base, 0), min(base + n, len(sound))
        if b > a:
            window[a - base:b - base] = sound[a:b]
        part = self.mono[lo:hi]
        dots = np.correlate(window, part, mode="valid")
        cumulative = np.concatenate(([0.0], np.cumsum(window * window)))
        energy = np.maximum(cumulative[len(part):] - cumulative[:-len(part)], 0.0)
        scores = dots / (np.sqrt(energy * np.dot(part, part)) + 1e-9)
        # scores[k] is the match at d = high - k.
        near = [high - d for offset in likely for d in range(offset - 2, offset + 3) if low <= d <= high]
        best = int(np.argmax(scores))
        if near:
            k = max(near, key=lambda k: scores[k])
            if scores[k] >= STRETCH_MATCH and scores[k] >= scores[best] - 0.01:
                return high - k, float(scores[k])
        return high - best, float(scores[best])

    def heard(self, sound, at, until=None):
        """How the sound placed at `at` was heard: played out to its end, or with `until` (a
        recording index) cut there by the next sound."""
        result = Heard()
        loud = audible(sound)
        quiet = QUIET * levels(sound).max()
        audible_at = np.flatnonzero(loud)
        first, last = int(audible_at[0]), int(audible_at[-1]) + 1
        end = min(at + len(sound) + XRUNS_PER_SOUND * XRUN_LATER, len(self.mono))
        if until is not None:
            end = min(end, until)
        lo = max(at, 0)
        gaps = [(lo + a, lo + b) for a, b in zero_runs(self.silent[lo:end], MIN_GAP)]
        # The stretches of sound between runs of exact silence, in order.
        stretches, start = [], lo
        for a, b in gaps + [(end, end)]:
            if a - start >= MIN_STRETCH:
                stretches.append((start, a))
            start = max(start, b)
        covered, shift, placed = first, 0, False
        for s, e in stretches:
            if placed:
                low, high = shift - 2 * XRUN_GAP, shift + 2 * XRUN_LATER
            else:
                low, high = -XRUN_LATER, XRUN_LATER
            if s - at - high >= len(sound):
                break  # after the sound's end: the next one, or nothing
            e = min(e, at + high + len(sound))
            if np.sqrt(np.mean(self.mono[s:e] ** 2)) < quiet:
                continue  # a stretch of the sound's faint tail or lead-in, between xruns
            if placed:
                # Of the silence before this stretch, what fell where the sound is audible.
                silence = s - previous_end
                silent_there = int(loud[max(previous_end - at - shift, 0):max(s - at - shift, 0)].sum())
                if silent_there > XRUN_GAP:
                    result.faults.append(f"{ms(silence):.1f} ms of silence at {ms(covered):.0f} ms")
                    return result
            likely = [shift, s - at - covered] if placed else [0]
            d, match = self.place(sound, s, e, at, low, high, likely)
            if e > at + d + len(sound):  # what follows the sound's end is not judged
                e = at + d + len(sound)
                match = ncc(self.mono[s:e], sound[s - at - d:])
            begin, finish = s - at - d, e - at - d  # the stretch's place in the sound
            if finish <= first and not placed:
                continue
            worst, worst_at = self.worst_piece(sound, loud, s, e, at + d)
            result.worst = min(result.worst, match, worst)
            where = f"at {ms(max(begin, 0)):.0f} ms"
            if match < STRETCH_MATCH or worst < PIECE_MATCH:
                result.faults.append(f"garbled at {ms(worst_at if worst < PIECE_MATCH else max(begin, 0)):.0f} ms "
                                     f"(match {match:.3f}, worst piece {worst:.3f})")
                return result
            lost = int(loud[covered:max(begin, covered)].sum())
            if not placed:
                if lost > XRUN_GAP:
                    result.faults.append(f"its first {ms(begin - first):.0f} ms not heard")
                elif lost > 0:
                    result.start_lost = begin - first
            else:
                later = d - shift
                if begin < covered - SLACK:
                    result.faults.append(f"{ms(covered - begin):.1f} ms heard twice {where}")
                elif later < -SLACK:
                    result.faults.append(f"{ms(-later):.1f} ms skipped {where}, without silence")
                elif silent_there > 0:
                    result.xruns.append((covered, silence, later))
            if result.faults:
                return result
            covered, shift, placed, previous_end = max(covered, finish), d, True, e
        if not placed:
            result.faults.append("nothing of it heard")
            return result
        lost = int(loud[covered:last].sum()) if covered < last and until is None else 0
        if lost > XRUN_GAP:
            result.faults.append(f"stopped early: its last {ms(last - covered):.0f} ms not heard")
        elif lost > END_SLACK:
            result.xruns.append((covered, last - covered, 0))
        if len(result.xruns) > XRUNS_PER_SOUND:
            result.faults.append(f"{len(result.xruns)} gaps in one sound")
        return result

    def worst_piece(self, sound, loud, s, e, placed_at):
        """The worst match of an audible cycle-long piece of the recording's [s, e) with the
        sound placed at `placed_at`, and where in the sound it is."""
        worst, worst_at = 1.0, 0
        for lo in range(s, e, PIECE):
            hi = min(lo + PIECE, e)
            i, j = lo - placed_at, hi - placed_at
            if j > len(sound) - END_SLACK:
                hi, j = hi - (j - (len(sound) - END_SLACK)), len(sound) - END_SLACK
            if hi - lo < MIN_STRETCH or i < 0 or loud[i:j].mean() < 0.5:
                continue
            match = ncc(self.mono[lo:hi], sound[i:j])
            if match < worst:
                worst, worst_at = match, i
        return worst, worst_at


class GameLog:
    """The game's own account of its stream: (event, wall time, written, total) lines."""

    def __init__(self, path):
        self.lines = []
        for line in open(path):
            event, when, written, total = line.split()
            self.lines.append((event, float(when), int(written), int(total)))

    def faults(self):
        """The stream running dry before its sound was all written: the game's own underflow."""
        found = []
        for event, when, written, total in self.lines:
            if event == "underflow" and written < total:
                found.append(f"the game's stream ran dry at {when:.3f} with {written} of {total} bytes written")
        return found

    def play_after(self, when):
        """The first play after wall time `when`, and whether the stream started again for it:
        a new stream is ready just before it, a cut's flush and an uncork come with its first
        write. None if none within 2 s."""
        for number, (event, at, _, _) in enumerate(self.lines):
            if event == "play" and when <= at <= when + 2.0:
                before = self.lines[number - 1][0] if number else ""
                with_it = [e for e, _, _, _ in self.lines[number + 1:number + 4]]
                if "play" in with_it:
                    with_it = with_it[:with_it.index("play")]
                return at, before == "ready" or "flush" in with_it or "uncork" in with_it
        return None


def main(arguments):
    log = None
    if arguments[:1] == ["--log"]:
        log = GameLog(arguments[1])
        arguments = arguments[2:]
    recording = Recording(arguments[0], arguments[1])
    events = [line.split() for line in open(arguments[2]) if line.strip()]
    sounds = {}
    for argument in arguments[3:]:
        name, path = argument.split("=", 1)
        sounds[name] = load_wave(path)

    failures = []
    latencies = []
    whole_heard = whole_made = 0
    xruns = xrun_sounds = xruns_again = starts_lost = 0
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
        click = float(when)
        when = click + bias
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
        play = log.play_after(click) if log else None
        game = ""
        if log:
            game = (" (the game did not play it)" if play is None
                    else f" (the game played it {1000 * (play[0] - click):.0f} ms after the click)")
        if at is None:
            later = recording.find(sound, when, until=2.0, after=last_at)
            heard = "not within 2 s" if later is None else f"only {1000 * (recording.time(later) - when):.0f} ms after it"
            print(f"{label}: not heard; {heard}{game}")
            failures.append(f"{label}: not heard within {1000 * max(limit, SEARCH):.0f} ms of the click ({heard}){game}")
            continue
        latency = recording.time(at) - when
        if expect == "cut":
            following = float(events[number][2]) + bias
            after = recording.find(sound, following, after=at + HEAD)
            if after is None:
                failures.append(f"{label}: the drop after it was not heard")
                continue
            # Judged up to two cycles before the next sound: where that one was found, an xrun
            # in its first milliseconds may have moved.
            heard = recording.heard(sound, at, until=after - XRUN_GAP)
            length = after - at
            print(f"{label}: {1000 * latency:.0f} ms after its click, cut after {ms(length):.0f} ms "
                  f"({1000 * (recording.time(after) - following):.0f} ms after the next click), "
                  f"worst {heard.worst:.3f}{heard.describe()}")
        else:
            # A click made while the drop before it still falls waits for it: not the sound's delay.
            if events[number - 2][0] != "cut" and expect == "whole":
                latencies.append(latency)
            heard = recording.heard(sound, at)
            print(f"{label}: {1000 * latency:.0f} ms after the click, worst {heard.worst:.3f}{heard.describe()}")
        starts_lost += heard.start_lost > 0
        if heard.xruns:
            xruns += len(heard.xruns)
            xrun_sounds += 1
            xruns_again += bool(play and play[1])
        for fault in heard.faults:
            failures.append(f"{label}: {fault}{game}")
        if expect == "cut":
            if latency > LATE_LIMIT or length >= len(sound):
                failures.append(f"{label}: not cut cleanly by the next drop")
        elif not heard.faults and latency > limit:
            failures.append(f"{label}: {1000 * latency:.0f} ms late{game}")
        elif not heard.faults:
            whole_heard += 1

    if latencies:
        late = sum(latency > MAX_LATENCY for latency in latencies)
        print(f"drops heard whole: {whole_heard} of {whole_made}; later than 100 ms: {late}; latency median "
              f"{1000 * float(np.median(latencies)):.0f} ms, worst {1000 * max(latencies):.0f} ms")
        if late > LATE_SHARE * len(latencies):
            failures.append(f"{late} drops later than {1000 * MAX_LATENCY:.0f} ms")
        if np.median(latencies) > MAX_LATENCY:
            failures.append(f"median latency above {1000 * MAX_LATENCY:.0f} ms")
    print(f"server xruns: {xruns} in {xrun_sounds} sounds"
          + (f" ({xruns_again} of them where the stream started again)" if log else "")
          + f"; sounds whose first milliseconds the server left silent: {starts_lost}")
    if log:
        failures += log.faults()
    for failure in failures:
        print("FAIL:", failure)
    if failures and reference_lost:
        print("the server lost even the reference sound: this run may prove nothing about the program")
        return 2
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
