#!/usr/bin/env bash
# The drop sound as a player hears it: a private sound server with a null sink (started as a
# desktop session starts it; a start that fails is tried once more, and says so), its monitor
# recorded while the real program plays a two-player game by real clicks. Checked (see
# sound_check.py): more than twenty drops each heard whole and within 100 ms of the click, the
# drops after a pause (the stream corked by then) too; a quick second drop cuts the first;
# Sound unchecked is exact silence; with the file gone the drop rings the desktop's bell
# (PulseAudio's X11 bell module plays a bell sample of ours); a changed file is played from
# the next drop on. The game's own log of its stream (MOFU_SOUND_LOG_FD) is checked with the
# recording, and tells the test when a sound has been played and has played out.
# Usage: sound_e2e.sh pulseaudio|pipewire /path/to/mofu DATA_DIR
set -u
server=$1 program=$(realpath "$2") data=$(realpath "$3")
here=$(cd "$(dirname "$0")" && pwd)
. "$here/e2e_lib.sh"
python=/usr/bin/python3  # Debian's, with numpy

. "$here/sound_server.sh"
trap 'stop_sound_server; cleanup' EXIT

# Test sounds: a falling bell, a rising sweep that a changed file plays, and a long sweep
# still playing when a quick second drop comes.
"$python" "$here/sound_test_sounds.py" "$workdir" || fail "no test sounds"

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
events=$workdir/events
game_log=$workdir/game.log
MOFU_SOUND_LOG_FD=3 ./mofu 3>"$game_log" >"$log" 2>&1 &
pid=$!

# What the game's log shows: every sound asked for so far played; the last one played out
# (its stream ran dry once it had had time to play: a stream runs dry for a moment after a
# cut's flush too, before the new sound's data reaches the server); the stream corked after it.
plays=0
played() { [ "$(grep -c '^play ' "$game_log")" -ge "$plays" ]; }
played_out() { awk '$1 == "play" {p = 1} $1 == "played_out" {p = 0} END {exit p}' "$game_log"; }
corked() { awk '$1 == "play" {c = 0} $1 == "cork" {c = 1} END {exit !c}' "$game_log"; }
recorded_past() { awk -v t="$1" 'END {exit !($1 >= t)}' "$workdir/recording.times"; }
# Waits for the state; a minute at most, which only a stuck game (or server) reaches.
wait_game() {  # WHAT COMMAND...
    local what=$1 tries=600
    shift
    until "$@"; do
        tries=$((tries - 1))
        if [ "$tries" -le 0 ]; then
            sed 's/^/  game log: /' "$game_log" | tail -8 >&2
            echo "what was heard so far:" >&2
            stop_sound_server
            check | sed 's/^/  /' >&2
            fail "$what"
        fi
        sleep 0.1
    done
}
check() {
    "$python" "$here/sound_check.py" --log "$game_log" "$workdir/recording.raw" "$workdir/recording.times" \
        "$events" mofu="$workdir/mofu.wav" other="$workdir/other.wav" long="$workdir/long.wav" \
        mofu-bell="$workdir/bell.wav"
}
main=$(wait_for visible_window "^もふつみき$") || fail "no main window"
start_two_player_game

start_recording || fail "the monitor never delivered any recording"
reference_sound "$workdir/bell.wav" mofu-bell "$workdir/events"

# A two-player game that no one wins in these moves.
columns=(1 4 1 7 2 4 1 6 5 2 2 2 2 3 5 4 6 3 4 4 2 1 1 6 4 1 3 7 7 3 3 7 7 5 7 3)
move=0
drop() {  # expectation sound
    local column=${columns[$move]}
    move=$((move + 1))
    xdotool mousemove $((left + 32 * column + 16)) "$board_y"
    echo "$1 $2 $(date +%s.%N)" >>"$events"
    xdotool click 1
    case $1 in
        whole | reopen)
            plays=$((plays + 1))
            wait_game "drop $move ($1 $2): the game did not play it" played
            ;;
    esac
}

# A drop every 0.7 s or so, as a quick player makes them.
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
plays=$((plays + 2))
wait_game "the quick second drop: the game did not play both" played
wait_game "the long sound did not play out" played_out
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
drop reopen mofu
# After a pause, as after a player's long thought: the stream corked by then.
wait_game "the stream was not corked after the sound played out" corked
drop whole mofu
wait_game "the last sound did not play out" played_out
# The recording holds the last sound's end once the monitor has delivered a little after it.
ended=$(awk '$1 == "played_out" {t = $2} END {print t}' "$game_log")
wait_game "the recording stopped before the last sound's end" recorded_past "$(awk -v t="$ended" 'BEGIN {printf "%.6f", t + 0.5}')"

kill -0 "$pid" 2>/dev/null || fail "the program died while playing"
for p in "${server_pids[@]}" "$recorder"; do
    kill -0 "$p" 2>/dev/null && continue
    sed 's/^/  server: /' "$workdir/server.log" | tail -20 >&2
    fail "the $server server died or dropped the recording during the run"
done
stop_sound_server

if ! check; then
    # MOFU_SOUND_KEEP=DIR keeps what a failed run heard, to look into.
    [ -n "${MOFU_SOUND_KEEP:-}" ] && mkdir -p "$MOFU_SOUND_KEEP" &&
        cp "$workdir"/recording.* "$events" "$game_log" "$workdir"/*.wav "$workdir/server.log" "$MOFU_SOUND_KEEP"/
    fail "the drop sound through $server was not what was expected"
fi

keys_to "$main" alt+g x
wait_exit
[ "$code" -eq 0 ] || fail "exit code $code"
echo "sound_e2e ($server): passed"
