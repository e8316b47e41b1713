#!/usr/bin/env bash
# An idle game costs the sound server nothing: through PipeWire started as a desktop session
# starts it, the real program makes a few drops and then sits in its game; over the next
# 20 s the server's CPU and the sink's state are read, and the sink must be suspended by
# then, as with no game at all. The game's own log of its stream (MOFU_SOUND_LOG_FD) tells the
# test when each drop has played and when the stream corked.
# Usage: sound_idle_e2e.sh /path/to/mofu DATA_DIR
set -u
program=$(realpath "$1") data=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
. "$here/e2e_lib.sh"
. "$here/sound_server.sh"
trap 'stop_sound_server; cleanup' EXIT

start_sound_server_retrying pipewire || {
    sed 's/^/  server: /' "$workdir/server.log" >&2
    fail "the PipeWire server did not start, twice"
}

cp "$data"/mofu.wav "$data"/mofudemo.bmp "$data"/mofupatn.bmp "$workdir"
cd "$workdir"
game_log=$workdir/game.log
exec 3>"$game_log"
MOFU_SOUND_LOG_FD=3 start_game
exec 3>&-
start_two_player_game
log_count() { [ "$(grep -c "^$1 " "$game_log")" -ge "$2" ] && echo yes; }
plays=0
for column in 1 4 1 7; do
    xdotool mousemove $((left + 32 * column + 16)) "$board_y" click 1
    plays=$((plays + 1))
    wait_for log_count play "$plays" >/dev/null || fail "drop $plays: the game did not play it"
    sleep 0.7  # a player's pace
done
corked() { awk '$1 == "play" {c = 0} $1 == "cork" {c = 1} END {if (c) print "yes"}' "$game_log"; }
wait_for corked >/dev/null || fail "the game never corked its stream after the last drop"

before=$(server_cpu_ticks)
states=()
for _ in $(seq 20); do
    sleep 1
    states+=("$(sink_state)")
done
ticks=$(($(server_cpu_ticks) - before))
hz=$(getconf CLK_TCK)
echo "server CPU over 20 s with the game idle: $ticks ticks ($(awk -v t="$ticks" -v hz="$hz" 'BEGIN { printf "%.2f", 100 * t / hz / 20 }') % of a core)"
echo "sink state each second: ${states[*]}"
kill -0 "$pid" 2>/dev/null || fail "the program died"
[ "${states[-1]}" = SUSPENDED ] || fail "the sink is ${states[-1]} after 20 s with the game idle"

keys_to "$main" alt+g x
wait_exit
[ "$code" -eq 0 ] || fail "exit code $code"
echo "sound_idle_e2e: passed"
