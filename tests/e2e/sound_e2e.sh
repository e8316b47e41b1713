#!/usr/bin/env bash
# The drop sound as a player hears it: a private sound server with a null sink (started as a
# desktop session starts it; a start that fails is tried once more, and says so), its monitor
# recorded while the real program plays a two-player game by real clicks. Checked (see
# sound_check.py): more than twenty drops each heard whole and within 100 ms of the click, the
# drops after a pause (the stream corked by then) too; a quick second drop cuts the first;
# Sound unchecked is exact silence; with the file gone the drop rings the desktop's bell
# (PulseAudio's X11 bell module plays a bell sample of ours); a changed file is played from
# the next drop on. Usage: sound_e2e.sh pulseaudio|pipewire /path/to/mofu DATA_DIR
set -u
server=$1 program=$(realpath "$2") data=$(realpath "$3")
here=$(cd "$(dirname "$0")" && pwd)
. "$here/e2e_lib.sh"
python=/usr/bin/python3  # Debian's, with numpy

. "$here/sound_server.sh"
trap 'stop_sound_server; cleanup' EXIT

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

start_sound_server_retrying "$server" || {
    sed 's/^/  server: /' "$workdir/server.log" >&2
    fail "the $server server did not start, twice"
}
server_pids=("${sound_pids[@]}")
if [ "$server" = pulseaudio ]; then
    pactl upload-sample "$workdir/bell.wav" mofu-test-bell &&
        pactl load-module module-x11-bell "display=$DISPLAY" sample=mofu-test-bell >/dev/null ||
        fail "no bell sample"
fi

# The program runs from a copy beside its data, so that removing the sound file removes it.
cp "$program" "$workdir/mofu"
cp "$data"/mofu.wav "$data"/mofudemo.bmp "$data"/mofupatn.bmp "$workdir"
cd "$workdir"
./mofu >"$log" 2>&1 &
pid=$!
main=$(wait_for visible_window "^もふつみき$") || fail "no main window"
start_two_player_game

start_recording
reference_sound "$workdir/bell.wav" mofu-bell "$workdir/events"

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
drop reopen other; sleep 0.8   # another format: the stream is opened anew, twice
mv mofu.wav.away mofu.wav
drop reopen mofu; sleep 3.5
drop whole mofu; sleep 1.0  # after a pause, as after a player's long thought

kill -0 "$pid" 2>/dev/null || fail "the program died while playing"
for p in "${server_pids[@]}" "$recorder"; do
    kill -0 "$p" 2>/dev/null && continue
    sed 's/^/  server: /' "$workdir/server.log" | tail -20 >&2
    fail "the $server server died or dropped the recording during the run"
done
stop_sound_server

if ! "$python" "$here/sound_check.py" "$workdir/recording.raw" "$workdir/recording.times" "$events" \
    mofu="$workdir/mofu.wav" other="$workdir/other.wav" long="$workdir/long.wav" mofu-bell="$workdir/bell.wav"; then
    # MOFU_SOUND_KEEP=DIR keeps what a failed run heard, to look into.
    [ -n "${MOFU_SOUND_KEEP:-}" ] && mkdir -p "$MOFU_SOUND_KEEP" &&
        cp "$workdir"/recording.* "$events" "$workdir"/*.wav "$workdir/server.log" "$MOFU_SOUND_KEEP"/
    fail "the drop sound through $server was not what was expected"
fi

keys_to "$main" alt+g x
wait_exit
[ "$code" -eq 0 ] || fail "exit code $code"
echo "sound_e2e ($server): passed"
