#!/usr/bin/env bash
# End to end, under a private X server (with_xvfb.sh): Help in the real program opens the viewer with
# the help's contents, the version box opens and Enter closes it, and neither stops the
# game's timer. Usage: help_e2e.sh /path/to/mofu
set -eu

program=$1
. "$(dirname "$0")/e2e_lib.sh"

# The pieces on the board change their picture at every tick of the one-second timer: the
# board must come to show another picture than it shows now.
board_sum() { board_rgb "$main" "$workdir/now.rgb" && md5sum <"$workdir/now.rgb"; }
board_moved() { [ "$(board_sum)" != "$1" ] && echo moved; }
assert_timer_runs() {
    wait_for board_moved "$(board_sum)" >/dev/null || fail "the board stood still $1"
}

# Started from another directory: the help file must be found beside the program.
cd "$workdir"
"$program" >"$log" 2>&1 &
pid=$!

main=$(wait_for visible_window '^もふつみき$' | head -n 1) || fail "no main window"
# Keep the main window clear of the viewer and the box, so its pictures can be compared.
xdotool windowmove "$main" 0 0

# A game with pieces on the board: Game > Start, then a drop into column 4, drawn at the
# next tick, where the computer answers.
keys_to "$main" alt+g s
wait_for board_empty "$main" >/dev/null || fail "Game > Start showed no empty board"
xdotool mousemove 0 0 mousemove 144 150
wait_for cursor_shown "$main" 4 >/dev/null || fail "no column cursor over column 4"
xdotool click 1
wait_for box_or_pieces "$main" 1 >/dev/null || fail "the drop into column 4 was not drawn"
assert_timer_runs "during the game"

# Help > Help opens the viewer at its contents.
keys_to "$main" alt+h h
viewer=$(wait_for visible_window '^もふつみき Help' | head -n 1) || fail "Help opened no viewer"
assert_timer_runs "with the help open"

# Walking the contents tree with the keyboard shows every page of the help in turn: Home, then
# Down seven times, each key once the page before it shows.
titled() { [ "$(xdotool getwindowname "$viewer")" = "もふつみき Help - $1" ] && echo yes; }
xdotool windowfocus --sync "$viewer"
key=Home
while read -r title; do
    xdotool key "$key"
    wait_for titled "$title" >/dev/null ||
        fail "after $key the viewer shows \"$(xdotool getwindowname "$viewer")\", not the page \"$title\""
    key=Down
done <<'PAGES'
Welcome to もふつみき
The rules
The rules
Playing with the mouse
Two players
Menus and options
The evaluation monitor
The version box
PAGES

# Help again, then Help > Varsion: once the version box shows, the game has handled Help too,
# and there is still the one viewer. The game goes on behind the box; Enter closes it.
keys_to "$main" alt+h h
keys_to "$main" alt+h v
box=$(wait_for visible_window '^Version$' | head -n 1) || fail "Varsion opened no box"
[ "$(xdotool search --onlyvisible --name '^もふつみき Help')" = "$viewer" ] || fail "Help again opened another viewer"
assert_timer_runs "with the version box open"
keys_to "$box" Return
wait_for no_visible_window '^Version$' >/dev/null || fail "Enter did not close the version box"
assert_timer_runs "after the version box"

# Game > Exit ends the program, viewer and all, with exit code 0.
keys_to "$main" alt+g x
wait_exit
[ "$code" -eq 0 ] || fail "the program ended with exit code $code"
echo "PASS"
