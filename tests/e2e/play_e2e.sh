#!/usr/bin/env bash
# A one-player game in the real program: started from the menu by its access letters,
# played by real mouse clicks until the result box; then Ctrl+D shows the monitor
# holding 28 lines for every drop. Usage: play_e2e.sh /path/to/mofu
set -u
program=$1
. "$(dirname "$0")/e2e_lib.sh"

cd "$workdir"
start_game
keys_to "$main" alt+g s

play_game_to_the_end

open_monitor
# Copied out of the monitor, again until the copy has reached the clipboard.
monitor_text() {
    local text
    xdotool key ctrl+a ctrl+c
    text=$(xclip -o -selection clipboard 2>/dev/null) && grep -q '^-防御-' <<<"$text" && echo "$text"
}
text=$(wait_for monitor_text) ||
    fail "no drop in the monitor's text: \"$(xclip -o -selection clipboard 2>/dev/null | head -c 200)\""
drops=$(grep -c '^-防御-' <<<"$text")
lines=$(( $(wc -l <<<"$text") ))
[ "$drops" -ge 7 ] || fail "only $drops drops in the monitor"
# The copied text has no newline after its last, empty line.
[ "$lines" -eq $((28 * drops - 1)) ] || fail "$lines lines for $drops drops"

keys_to "$main" alt+g x
wait_exit
[ "$code" -eq 0 ] || fail "exit code $code"
echo "play_e2e: passed after $drops drops"
