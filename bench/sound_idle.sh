#!/usr/bin/env bash
# What an idle game costs the desktop's sound server, and how promptly the first drop after
# an idle spell is heard. On a private server with a null sink (tests/e2e/sound_server.sh),
# started as a desktop session starts it:
#   - the server's CPU over 20 s and the sink's state with no game, and with the game sitting
#     idle after three drops (from 3 s after them, and 20 s later: the servers suspend a sink
#     5 s after its last stream went quiet);
#   - the latency of a drop after 1, 5 and 30 s of silence (REPEATS of each), from the click
#     to the sound on the sink's monitor, relative to a raw low-latency reference sound, and
#     whether it was heard whole. The recorder keeps the sink running, so this is the
#     stream's part; a sink waking from suspension adds its device's own start-up.
# Usage: xvfb-run -a bench/sound_idle.sh pulseaudio|pipewire path/to/mofu [REPEATS]
set -u
server=$1 program=$(realpath "$2") repeats=${3:-4}
e2e=$(cd "$(dirname "$0")/../tests/e2e" && pwd)
data=$(cd "$(dirname "$0")/../data" && pwd)
. "$e2e/e2e_lib.sh"
. "$e2e/sound_server.sh"
trap 'stop_sound_server; cleanup' EXIT

ticks_per_second=$(getconf CLK_TCK)
cpu_over() {  # seconds: the server's share of one core over that time, in per cent
    local before after
    before=$(server_cpu_ticks)
    sleep "$1"
    after=$(server_cpu_ticks)
    awk -v t=$((after - before)) -v hz="$ticks_per_second" -v s="$1" \
        'BEGIN { printf "%.2f %% (%d ticks)", 100 * t / hz / s, t }'
}

start_sound_server_retrying "$server" || fail "the $server server did not start"
/usr/bin/python3 - "$workdir/bell.wav" <<'EOF'
import sys, wave, numpy as np
t = np.arange(int(44100 * 0.15)) / 44100
x = np.sin(2 * np.pi * (1800 * t - 1100 * t * t / 0.3)) * np.exp(-20 * t) * 0.6
with wave.open(sys.argv[1], "wb") as w:
    w.setnchannels(1); w.setsampwidth(2); w.setframerate(44100)
    w.writeframes(np.round(x * 32767).astype("<i2").tobytes())
EOF
sleep 5
echo "$server, no game: server CPU $(cpu_over 20), sink $(sink_state)"

cp "$data"/mofu.wav "$data"/mofudemo.bmp "$data"/mofupatn.bmp "$workdir"
cd "$workdir"
start_game
start_two_player_game
columns=(1 4 1 7 2 4 1 6 5 2 2 2 2 3 5 4 6 3 4 4 2 1 1 6 4 1 3 7 7 3 3 7 7 5 7 3)
move=0
events=$workdir/events
drop() {
    local column=${columns[$move]}
    move=$((move + 1))
    xdotool mousemove $((left + 32 * column + 16)) "$board_y"
    echo "whole mofu $(date +%s.%N)" >>"$events"
    xdotool click 1
}

for _ in 1 2 3; do drop; sleep 0.7; done
rm "$events"
sleep 3
echo "$server, game idle 3-23 s after 3 drops: server CPU $(cpu_over 20), sink $(sink_state)"
echo "$server, game idle 23-43 s after: server CPU $(cpu_over 20), sink $(sink_state)"

start_recording
reference_sound "$workdir/bell.wav" bell "$events"
idles=(-)  # per event: the silence before each drop, in seconds (the first is the reference)
before=-
for _ in $(seq "$repeats"); do
    for idle in 1 5 30; do
        drop
        idles+=("$before")
        before=$idle
        sleep "$idle"
    done
done
drop
idles+=("$before")
sleep 1
kill -0 "$pid" 2>/dev/null || fail "the program died"
stop_sound_server

# The checker numbers the events from 1; each drop's line is matched to the silence before it.
/usr/bin/python3 "$e2e/sound_check.py" "$workdir/recording.raw" "$workdir/recording.times" "$events" \
    mofu="$workdir/mofu.wav" bell="$workdir/bell.wav" >"$workdir/check.txt"
/usr/bin/python3 - "$workdir/check.txt" "${idles[@]}" <<'EOF'
import re, sys, statistics
idles = sys.argv[2:]
found = {}
for line in open(sys.argv[1]):
    m = re.match(r"event (\d+) \(whole mofu\): (-?\d+) ms after the click, whole match ([\d.]+), worst piece ([\d.]+)", line)
    if m:
        whole = float(m[3]) >= 0.97 and float(m[4]) >= 0.80
        found[int(m[1])] = (int(m[2]), whole)
    elif line.startswith("reference"):
        print(" ", line.strip())
for idle in ("1", "5", "30"):
    numbers = [i + 1 for i, x in enumerate(idles) if x == idle]
    heard = [found[n] for n in numbers if n in found]
    latencies = [ms for ms, _ in heard]
    whole = sum(w for _, w in heard)
    summary = (f"median {statistics.median(latencies):.0f} ms, worst {max(latencies)} ms ({latencies})"
               if latencies else "none heard")
    print(f"  first drop after {idle} s idle: heard whole {whole} of {len(numbers)}; {summary}")
EOF
keys_to "$main" alt+g x
wait_exit
