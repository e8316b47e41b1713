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
start_game
windows=$(xdotool search --onlyvisible --pid "$pid" | wc -l)
[ "$windows" -eq 1 ] || fail "$windows visible windows, expected 1"

expect_backdrop "$main" "$data"

keys_to "$main" alt+g x
wait_exit
[ "$code" -eq 0 ] || fail "exit code $code after Exit"

# Pictures that cannot be used, in the working directory where they are looked for first:
# a tile strip that is not a bitmap, one cut short, and a named pipe under the backdrop's
# name (which must not be opened: that would wait for ever). Each gives one error box, at
# once, and exit code 1; the window tests read what the box says.
cp "$data/mofudemo.bmp" "$workdir/"
expect_error_box() {
    local file=$1
    "$program" >"$log" 2>&1 &
    pid=$!
    box=$(wait_for visible_window "^もふつみき$") || fail "no error box for $file"
    [ "$(xdotool search --onlyvisible --pid "$pid" | wc -l)" -eq 1 ] || fail "more than the error box"
    xdotool windowfocus --sync "$box"
    xdotool key Return
    wait_exit
    [ "$code" -eq 1 ] || fail "exit code $code after an unusable $file"
}
echo "not a picture" >"$workdir/mofupatn.bmp"
expect_error_box mofupatn.bmp
head -c 5000 "$data/mofupatn.bmp" >"$workdir/mofupatn.bmp"
expect_error_box mofupatn.bmp
cp "$data/mofupatn.bmp" "$workdir/"
rm "$workdir/mofudemo.bmp"
mkfifo "$workdir/mofudemo.bmp"
expect_error_box mofudemo.bmp
echo "startup_e2e: passed"
