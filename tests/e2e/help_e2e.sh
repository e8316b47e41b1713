#!/usr/bin/env bash
# End to end, under a private X server (with_xvfb.sh): Help in the real program opens the viewer with
# the help's contents, the version box opens and Enter closes it, and neither stops the
# game's timer. Usage: help_e2e.sh /path/to/mofu
set -eu

program=$1
. "$(dirname "$0")/e2e_lib.sh"

# The pieces on the board change their picture at every tick of the one-second timer:
# over three seconds the board must show at least two different pictures.
assert_timer_runs() {
    pictures=$(for _ in 1 2 3 4 5 6 7; do
        xwd -id "$main" -silent | md5sum
        sleep 0.5
    done | sort -u | wc -l)
    [ "$pictures" -ge 2 ] || fail "the board stood still $1"
}

# Started from another directory: the help file must be found beside the program.
cd "$workdir"
"$program" >"$log" 2>&1 &
pid=$!

main=$(wait_for visible_window '^もふつみき$' | head -n 1) || fail "no main window"
# Keep the main window clear of the viewer and the box, so its pictures can be compared.
xdotool windowmove "$main" 0 0

# A game with pieces on the board: Game > Start, then a drop into column 4.
keys_to "$main" alt+g s
xdotool mousemove 144 150 click 1
sleep 2.5
assert_timer_runs "during the game"

# Help > Help opens the viewer at its contents.
keys_to "$main" alt+h h
viewer=$(wait_for visible_window '^もふつみき Help' | head -n 1) || fail "Help opened no viewer"
assert_timer_runs "with the help open"

# Walking the contents tree with the keyboard shows every page of the help in turn.
xdotool windowfocus --sync "$viewer"
xdotool key Home
sleep 0.3
titles=$(xdotool getwindowname "$viewer")
for _ in 1 2 3 4 5 6 7; do
    xdotool key Down
    sleep 0.3
    titles="$titles
$(xdotool getwindowname "$viewer")"
done
expected="もふつみき Help - Welcome to もふつみき
もふつみき Help - The rules
もふつみき Help - The rules
もふつみき Help - Playing with the mouse
もふつみき Help - Two players
もふつみき Help - Menus and options
もふつみき Help - The evaluation monitor
もふつみき Help - The version box"
[ "$titles" = "$expected" ] || fail "the contents tree showed:
$titles"

# Help again: the same viewer, no second one.
keys_to "$main" alt+h h
sleep 0.5
[ "$(visible_window '^もふつみき Help')" = "$viewer" ] || fail "Help again opened another viewer"

# Help > Varsion shows the version box; the game goes on behind it; Enter closes it.
keys_to "$main" alt+h v
box=$(wait_for visible_window '^Version$' | head -n 1) || fail "Varsion opened no box"
assert_timer_runs "with the version box open"
keys_to "$box" Return
wait_for no_visible_window '^Version$' >/dev/null || fail "Enter did not close the version box"
assert_timer_runs "after the version box"

# Game > Exit ends the program, viewer and all, with exit code 0.
keys_to "$main" alt+g x
wait_exit
[ "$code" -eq 0 ] || fail "the program ended with exit code $code"
echo "PASS"
