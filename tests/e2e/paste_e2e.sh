#!/usr/bin/env bash
# Pasting into the monitor when no program owns the clipboard or the selection (Ctrl+V,
# Shift+Insert, a middle click) leaves the game running and the memo editable.
# Usage: paste_e2e.sh /path/to/mofu
set -u
program=$1
. "$(dirname "$0")/e2e_lib.sh"

cd "$workdir"
start_game
open_monitor
xdotool key ctrl+v
sleep 0.3
[ -z "$(process_gone)" ] || fail "the game died of Ctrl+V"
xdotool key shift+Insert
sleep 0.3
[ -z "$(process_gone)" ] || fail "the game died of Shift+Insert"
xdotool click 2
sleep 0.3
[ -z "$(process_gone)" ] || fail "the game died of a middle click"

# Still an editable memo: typed text can be copied back out of it.
xdotool type typed
xdotool key ctrl+a ctrl+c
sleep 0.3
[ "$(xclip -o -selection clipboard)" = "typed" ] || fail "the memo did not take typed text"

keys_to "$main" alt+g x
wait_exit
[ "$code" -eq 0 ] || fail "exit code $code"
echo "paste_e2e: passed"
