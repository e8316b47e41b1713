# Shared helpers of the end-to-end tests; sourced, run under a private X server (with_xvfb.sh) with no window manager.

workdir=$(mktemp -d)
log="$workdir/mofu.log"
pid=
cleanup() {
    if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi
    rm -rf "$workdir"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    [ -f "$log" ] && sed 's/^/  mofu: /' "$log" >&2
    exit 1
}

# Polls a command for up to `tries` tenths of a second (default 50); prints its output on success.
wait_for() {
    local tries=50
    if [ "$1" = "--tries" ]; then tries=$2; shift 2; fi
    while [ "$tries" -gt 0 ]; do
        if out=$("$@" 2>/dev/null) && [ -n "$out" ]; then
            echo "$out"
            return 0
        fi
        tries=$((tries - 1))
        sleep 0.1
    done
    return 1
}

# Window names are regular expressions.
# Prints the first visible window of that name; fails when there is none.
visible_window() {
    local found
    found=$(xdotool search --onlyvisible --name "$1") || return 1
    echo "${found%%$'\n'*}"
}
no_visible_window() { visible_window "$1" >/dev/null || echo gone; }
process_gone() { kill -0 "$pid" 2>/dev/null || echo gone; }

# With no window manager keys go nowhere until a window has the focus.
keys_to() {
    local window=$1
    shift
    xdotool windowfocus --sync "$window"
    for key in "$@"; do
        xdotool key "$key"
        sleep 0.3
    done
}

# The main window's client area as a PNG: the picture below the menu bar.
client_picture() {
    local window=$1 out=$2 height
    height=$(xwininfo -id "$window" | awk '/Height:/ {print $2}')
    xwd -id "$window" -silent | convert xwd:- -crop "288x256+0+$((height - 256))" +repage "$out"
}

# Waits up to ten seconds for the program to end and sets `code` to its exit code.
wait_exit() {
    wait_for --tries 100 process_gone >/dev/null || fail "the program did not end"
    code=0
    wait "$pid" || code=$?
    pid=
}

# The main window's client area is the backdrop in `data`, pixel for pixel.
expect_backdrop() {
    local window=$1 data=$2
    convert "$data/mofudemo.bmp" -crop 288x256+0+0 +repage "$workdir/expected.png"
    client_picture "$window" "$workdir/shown.png"
    differing=$(compare -metric AE "$workdir/expected.png" "$workdir/shown.png" null: 2>&1)
    [ "$differing" = "0" ] || fail "$differing pixels differ from the backdrop"
}

# Help > Help opens the viewer, which shows the help file's first page; prints its window.
expect_help_opens() {
    local window=$1 viewer
    keys_to "$window" alt+h h
    viewer=$(wait_for visible_window '^もふつみき Help' | head -n 1) || fail "Help opened no viewer"
    [ "$(xdotool getwindowname "$viewer")" = "もふつみき Help - Welcome to もふつみき" ] ||
        fail "the viewer shows \"$(xdotool getwindowname "$viewer")\""
    echo "$viewer"
}

# Starts the game in the background ($pid) and waits for its main window ($main).
start_game() {
    "$program" >"$log" 2>&1 &
    pid=$!
    main=$(wait_for visible_window "^もふつみき$") || fail "no main window"
}

# Ctrl+D in the main window; waits for the monitor ($monitor, its corner $mx $my), raises it
# and clicks into its text so that keys land there.
open_monitor() {
    keys_to "$main" ctrl+d
    monitor=$(wait_for visible_window "^MOFU Debug$") || fail "Ctrl+D did not show the monitor"
    xdotool windowraise "$monitor"
    read -r mx my < <(xwininfo -id "$monitor" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x, y}')
    xdotool mousemove $((mx + 60)) $((my + 60)) click 1
    sleep 0.3
}

# Plays a one-player game to its result (see play_to_result) and answers the result box.
play_game_to_the_end() {
    local result
    result=$(play_to_result "$main") || fail "no result box after 30 moves"
    xdotool windowfocus --sync "$result"
    xdotool key Return
    wait_for no_visible_window '^情報$' >/dev/null || fail "the result box stayed open"
}

# Plays a one-player game by real clicks through the columns until the result box shows,
# and prints that box's window; the computer answers within a second of every drop, and a
# click on a full column does nothing.
play_to_result() {
    local main=$1 left top height board_top column box
    read -r left top < <(xwininfo -id "$main" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x, y}')
    height=$(xwininfo -id "$main" | awk '/Height:/ {print $2}')
    board_top=$((top + height - 256))
    for move in $(seq 1 30); do
        column=$(( (move * 3) % 7 + 1 ))
        xdotool windowraise "$main"
        xdotool mousemove $((left + 32 * column + 16)) $((board_top + 120)) sleep 0.05 click 1
        if box=$(wait_for --tries 13 visible_window "^情報$"); then
            echo "$box"
            return 0
        fi
    done
    return 1
}

# Starts a two-player game in $main, so that every drop is a click, and sets `left` and
# `board_y`: the main window's left edge and the height of the board's top row on screen.
start_two_player_game() {
    local top height
    keys_to "$main" alt+o p Down Return
    keys_to "$main" alt+g s
    read -r left top < <(xwininfo -id "$main" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x, y}')
    height=$(xwininfo -id "$main" | awk '/Height:/ {print $2}')
    board_y=$((top + height - 256 + 16))
}
