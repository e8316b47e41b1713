#!/usr/bin/env bash
# The drop sound as a player hears it: a private sound server with a null sink, its monitor
# recorded while the real program plays a two-player game by real clicks. Checked: more than
# twenty drops each heard whole and within 100 ms of the click; a quick second drop cuts
# the first; Sound unchecked is exact silence; with the file gone the drop rings the
# desktop's bell (PulseAudio's X11 bell module plays a bell sample of ours); a changed file
# is played from the next drop on. Usage: sound_e2e.sh pulseaudio|pipewire /path/to/mofu DATA_DIR
set -u
server=$1 program=$(realpath "$2") data=$(realpath "$3")
args=("$server" "$program" "$data")
here=$(cd "$(dirname "$0")" && pwd)
. "$here/e2e_lib.sh"
python=/usr/bin/python3  # Debian's, with numpy

audio_pids=()
stop_audio() {
    local p
    for p in "${audio_pids[@]}"; do kill "$p" 2>/dev/null || true; done
    for p in "${audio_pids[@]}"; do wait "$p" 2>/dev/null || true; done
}
trap 'stop_audio; cleanup' EXIT

export XDG_RUNTIME_DIR=$workdir/xdg HOME=$workdir/home
export PULSE_RUNTIME_PATH=$XDG_RUNTIME_DIR/pulse PULSE_SERVER=unix:$XDG_RUNTIME_DIR/pulse/native
mkdir -p -m 700 "$XDG_RUNTIME_DIR" "$PULSE_RUNTIME_PATH" "$HOME"

# Test sounds: a falling bell, a rising sweep that a changed file plays, and a long sweep
# still playing when a quick second drop comes.
"$python" - "$workdir" <<'EOF'
import sys, wave, numpy as np
def write(path, rate, channels, width, seconds, f0, f1):
    t = np.arange(int(rate * seconds)) / rate
    phase = 2 * np.pi * (f0 * t + (f1 - f0) * t * t / (2 * seconds))
    x = np.sin(phase) * np.exp(-3 * t / seconds) * 0.6
    if width == 1:
        data = np.round(x * 127 + 128).astype(np.uint8)
    else:
        data = np.round(x * 32767).astype("<i2")
    with wave.open(path, "wb") as w:
        w.setnchannels(channels); w.setsampwidth(width); w.setframerate(rate)
        w.writeframes(np.repeat(data, channels).tobytes())
write(sys.argv[1] + "/bell.wav", 44100, 1, 2, 0.15, 1800, 700)
write(sys.argv[1] + "/other.wav", 16000, 2, 1, 0.25, 300, 1400)
write(sys.argv[1] + "/long.wav", 22050, 1, 2, 1.0, 200, 2000)
EOF

bus_ready() { [ -S "$XDG_RUNTIME_DIR/bus" ] && echo ready; }
null_sink() { pactl list short sinks | grep nullsink; }
start_server() {
    case $server in
        pulseaudio)
            pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit=yes --use-pid-file=no \
                --log-target=file:"$workdir/server.log" \
                -L "module-null-sink sink_name=nullsink rate=44100 channels=2" \
                -L "module-native-protocol-unix auth-anonymous=1 socket=$PULSE_RUNTIME_PATH/native" &
            audio_pids+=($!)
            ;;
        pipewire)
            # The session manager wants a session bus: a private one.
            export DBUS_SESSION_BUS_ADDRESS=unix:path=$XDG_RUNTIME_DIR/bus
            dbus-daemon --session --nofork --address="$DBUS_SESSION_BUS_ADDRESS" >"$workdir/server.log" 2>&1 &
            audio_pids+=($!)
            wait_for bus_ready >/dev/null || return 1
            pipewire >>"$workdir/server.log" 2>&1 &
            audio_pids+=($!)
            wireplumber >>"$workdir/server.log" 2>&1 &
            audio_pids+=($!)
            pipewire-pulse >>"$workdir/server.log" 2>&1 &
            audio_pids+=($!)
            ;;
    esac
    wait_for --tries 100 pactl info >/dev/null || return 1
    if [ "$server" = pipewire ]; then
        pactl load-module module-null-sink sink_name=nullsink rate=44100 channels=2 >/dev/null || return 1
        wait_for null_sink >/dev/null || return 1
        pactl set-default-sink nullsink
        return
    fi
    pactl set-default-sink nullsink && pactl upload-sample "$workdir/bell.wav" mofu-test-bell &&
        pactl load-module module-x11-bell "display=$DISPLAY" sample=mofu-test-bell >/dev/null
}
started=
for attempt in 1 2 3; do
    if start_server; then
        started=yes
        server_pids=("${audio_pids[@]}")
        break
    fi
    stop_audio
    audio_pids=()
    sleep 1
done
[ -n "$started" ] || { sed 's/^/  server: /' "$workdir/server.log" >&2; fail "the $server server did not start"; }

# The program runs from a copy beside its data, so that removing the sound file removes it.
cp "$program" "$workdir/mofu"
cp "$data"/mofu.wav "$data"/mofudemo.bmp "$data"/mofupatn.bmp "$workdir"
cd "$workdir"
./mofu >"$log" 2>&1 &
pid=$!
main=$(wait_for visible_window "^もふつみき$") || fail "no main window"
keys_to "$main" alt+o p Down Return   # Play Mode: 2 Player, so that every drop is a click
keys_to "$main" alt+g s
read -r left top < <(xwininfo -id "$main" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x, y}')
height=$(xwininfo -id "$main" | awk '/Height:/ {print $2}')
board_y=$((top + height - 256 + 16))

parec --device=nullsink.monitor --format=s16le --rate=44100 --channels=2 --latency-msec=10 |
    "$python" "$here/sound_record.py" "$workdir/recording.raw" "$workdir/recording.times" &
recorder=$!  # ends early only when the server drops the recording's connection
audio_pids+=($!)
sleep 2.5  # the monitor starts delivering a while after parec starts
# A reference: the bell written to a raw low-latency stream at a known time. Latencies are
# given relative to it, so that the null sink rendering ahead of the clock flatters none.
"$python" - "$workdir/bell.wav" "$workdir/events" <<'EOF'
import subprocess, sys, time, wave
with wave.open(sys.argv[1]) as w:
    pcm = w.readframes(w.getnframes())
player = subprocess.Popen(["pacat", "--raw", "--format=s16le", "--rate=44100", "--channels=1",
                           "--latency-msec=10"], stdin=subprocess.PIPE)
time.sleep(0.5)
with open(sys.argv[2], "a") as events:
    events.write(f"reference mofu-bell {time.time():.6f}\n")
player.stdin.write(pcm)
player.stdin.close()
player.wait()
EOF
sleep 0.5

# A two-player game that no one wins in these moves.
columns=(1 4 1 7 2 4 1 6 5 2 2 2 2 3 5 4 6 3 4 4 2 1 1 6 4 1 3 7 7 3 3 7 7 5 7 3)
move=0
events=$workdir/events
drop() {  # expectation sound
    local column=${columns[$move]}
    move=$((move + 1))
    xdotool mousemove $((left + 32 * column + 16)) "$board_y"
    echo "$1 $2 $(date +%s.%N)" >>"$events"
    xdotool click 1
}

for _ in $(seq 22); do drop whole mofu; sleep 0.7; done
# Two drops 100 ms apart, clicked by one command so that the gap holds on a busy machine.
# The game handles the second click only when the first drop's fall is over, so the sound
# is a long one: it is surely still playing when the second drop cuts it.
cp long.wav mofu.wav.long && mv mofu.wav mofu.wav.away && mv mofu.wav.long mofu.wav
first=${columns[$move]} second=${columns[$((move + 1))]}
move=$((move + 2))
xdotool mousemove $((left + 32 * first + 16)) "$board_y"
now=$(date +%s.%N)
awk -v t="$now" 'BEGIN { printf "cut long %.6f\nwhole long %.6f\n", t, t + 0.1 }' >>"$events"
xdotool click 1 sleep 0.1 mousemove $((left + 32 * second + 16)) "$board_y" click 1
sleep 1.5
mv mofu.wav.away mofu.wav

keys_to "$main" alt+o s   # Sound off
for _ in 1 2 3; do drop silent -; sleep 0.7; done
keys_to "$main" alt+o s   # Sound on again

mv mofu.wav mofu.wav.away
# PulseAudio's X11 bell module turns the X bell into our bell sample. PipeWire's plays the
# desktop theme's bell through its event-sound library and was not heard here: there, the
# check is only that the drop sound is gone and the program goes on.
if [ "$server" = pulseaudio ]; then drop beep mofu-bell; else drop nodrop mofu; fi
sleep 0.8
cp "$workdir/other.wav" mofu.wav
drop whole other; sleep 0.8
mv mofu.wav.away mofu.wav
drop whole mofu; sleep 3.5
drop whole mofu; sleep 1.0  # after a pause, as after a player's long thought

kill -0 "$pid" 2>/dev/null || fail "the program died while playing"
# When the server itself fails (PipeWire's was seen to crash now and then here; on a
# starved machine either may lose the start of the reference sound), the run proves
# nothing about the game: it is run once more, and a second such failure fails the test.
run_again() {
    [ -n "${MOFU_SOUND_RETRIED:-}" ] && fail "$1, twice"
    echo "$1; running the test once more" >&2
    stop_audio
    cleanup
    trap - EXIT
    cd /
    MOFU_SOUND_RETRIED=1 exec "$here/sound_e2e.sh" "${args[@]}"
}
for p in "${server_pids[@]}" "$recorder"; do
    kill -0 "$p" 2>/dev/null && continue
    sed 's/^/  server: /' "$workdir/server.log" | tail -20 >&2
    # A server that crashes, or drops its clients, in both runs leaves nothing to judge the
    # game by: skipped, not passed (CTest shows it), while the game staying alive is still
    # required above.
    if [ -n "${MOFU_SOUND_RETRIED:-}" ]; then
        echo "SKIP: the $server server failed in both runs" >&2
        exit 77
    fi
    run_again "the $server server died or dropped the recording during the run"
done
stop_audio
audio_pids=()

"$python" "$here/sound_check.py" "$workdir/recording.raw" "$workdir/recording.times" "$events" \
    mofu="$workdir/mofu.wav" other="$workdir/other.wav" long="$workdir/long.wav" mofu-bell="$workdir/bell.wav"
checked=$?
[ "$checked" -eq 2 ] && run_again "the $server server lost the reference sound as well"
[ "$checked" -eq 0 ] || fail "the drop sound through $server was not what was expected"

keys_to "$main" alt+g x
wait_exit
[ "$code" -eq 0 ] || fail "exit code $code"
echo "sound_e2e ($server): passed"
