#!/usr/bin/env bash
# A whole session of the real program writes nothing: a one-player game to its result,
# the monitor, Help and the version box, then Exit; afterwards the working directory
# (holding the pictures and the sound, which the game reads from there) and the program's
# own directory hold the same files with the same sizes and times as before.
# Usage: no_files_e2e.sh /path/to/mofu /path/to/data
set -u
program=$1
data=$2
. "$(dirname "$0")/e2e_lib.sh"

run_dir="$workdir/run"  # the log stays outside the directories watched
mkdir "$run_dir"
cp "$data/mofudemo.bmp" "$data/mofupatn.bmp" "$data/mofu.wav" "$run_dir/"
program_dir=$(dirname "$(readlink -f "$program")")
snapshot() {
    find "$run_dir" "$program_dir" -maxdepth 1 -printf '%p %s %T@\n' | sort
}
before=$(snapshot)

cd "$run_dir"
start_game
keys_to "$main" alt+g s
play_game_to_the_end

keys_to "$main" ctrl+d
wait_for visible_window "^MOFU Debug$" >/dev/null || fail "Ctrl+D did not show the monitor"
keys_to "$main" alt+h h
wait_for visible_window '^もふつみき Help' >/dev/null || fail "Help opened no viewer"
keys_to "$main" alt+h v
box=$(wait_for visible_window '^Version$') || fail "Varsion opened no box"
keys_to "$box" Return
wait_for no_visible_window '^Version$' >/dev/null || fail "Enter did not close the version box"
keys_to "$main" alt+g s  # a second game, left running
sleep 1.5
keys_to "$main" alt+g x
wait_exit
[ "$code" -eq 0 ] || fail "exit code $code"

after=$(snapshot)
[ "$before" = "$after" ] || fail "files changed:
$(diff <(echo "$before") <(echo "$after"))"
echo "no_files_e2e: passed; $(wc -l <<<"$after") entries unchanged"
