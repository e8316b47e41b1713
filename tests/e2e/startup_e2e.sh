#!/usr/bin/env bash
# The real program starts from any working directory with one visible window whose
# client area is the backdrop pixel for pixel; Exit ends it with code 0; a broken
# picture gives one error box and a non-zero exit code.
# Usage: startup_e2e.sh /path/to/mofu /path/to/data
set -u
program=$1
data=$2
. "$(dirname "$0")/e2e_lib.sh"

cd "$workdir"  # not the program's directory: the data is found beside the program
"$program" >"$log" 2>&1 &
pid=$!
main=$(wait_for visible_window "^もふつみき$") || fail "no main window"
windows=$(xdotool search --onlyvisible --pid "$pid" | wc -l)
[ "$windows" -eq 1 ] || fail "$windows visible windows, expected 1"

expect_backdrop "$main" "$data"

keys_to "$main" alt+g x
wait_exit
[ "$code" -eq 0 ] || fail "exit code $code after Exit"

# A tile strip that is not a bitmap, in the working directory where it is looked for first.
cp "$data/mofudemo.bmp" "$workdir/"
echo "not a picture" >"$workdir/mofupatn.bmp"
"$program" >"$log" 2>&1 &
pid=$!
box=$(wait_for visible_window "^もふつみき$") || fail "no error box"
[ "$(xdotool search --onlyvisible --pid "$pid" | wc -l)" -eq 1 ] || fail "more than the error box"
xdotool windowfocus --sync "$box"
xdotool key Return
wait_exit
[ "$code" -ne 0 ] || fail "exit code 0 after a broken picture"
echo "startup_e2e: passed"
