# Shared helpers of the end-to-end tests; sourced, run under a private X server (with_xvfb.sh) with no window manager.

workdir=$(mktemp -d)
e2e_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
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

# How long a wait may take before the test gives up, in seconds: far more than the slowest
# machine needs under the sanitizers, as a wait ends as soon as its state is there.
wait_limit=${MOFU_E2E_WAIT_LIMIT:-60}

# Polls a command until it prints something, up to wait_limit seconds; prints its output.
# On giving up says on standard error what it waited for; the caller's message says what it saw.
wait_for() {
    local deadline=$((SECONDS + wait_limit)) out
    while :; do
        if out=$("$@" 2>/dev/null) && [ -n "$out" ]; then
            echo "$out"
            return 0
        fi
        [ "$SECONDS" -lt "$deadline" ] || break
        sleep 0.1
    done
    echo "gave up after $wait_limit s waiting for: $*" >&2
    return 1
}

# The same for a state that a lost input never brings (on Wayland a key sent while the keyboard
# is still on its way back to a window is lost): polls up to `1` seconds, so that the caller can
# send the input again.
wait_for_seconds() {
    local wait_limit=$1
    shift
    wait_for "$@" 2>/dev/null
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
focus_is() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ] && echo yes; }

# With no window manager keys go nowhere until a window has the focus. The game takes its
# input in order, however busy it is, so the keys need no pause between them: the caller
# waits for their effect.
keys_to() {
    local window=$1
    shift
    xdotool windowfocus --sync "$window"
    xdotool key "$@"
}

# The main window's client area as a PNG: the picture below the menu bar.
client_picture() {
    local window=$1 out=$2 height
    height=$(xwininfo -id "$window" | awk '/Height:/ {print $2}')
    xwd -id "$window" -silent | convert xwd:- -crop "288x256+0+$((height - 256))" +repage "$out"
}

# The program's process, its children, and the processes it traces (strace waits for them).
still_running() {
    local traced
    traced=$(grep -l "^TracerPid:[[:space:]]*$pid\$" /proc/[0-9]*/status 2>/dev/null | cut -d/ -f3 | tr '\n' ,)
    ps -o pid=,stat=,args= --pid "$pid${traced:+,${traced%,}}" --ppid "$pid" | tr '\n' ';'
}

# Waits until the window manager frames a window it is given. openbox loses what it is sent
# while it starts, after it has taken the screen (a map request, a click on the root), and
# starting says nothing else: a probe window is mapped again until the frame comes.
wm_frames_windows() {
    local probe window tries=0 framed=
    xmessage -name mofu-probe probe >/dev/null 2>&1 &
    probe=$!
    while [ "$tries" -lt $((wait_limit * 2)) ]; do
        window=$(xdotool search --classname '^mofu-probe$' 2>/dev/null | head -n 1)
        if [ -n "$window" ]; then
            xprop -id "$window" _NET_FRAME_EXTENTS | grep -q = && { framed=yes; break; }
            [ $((tries % 4)) -eq 3 ] && xdotool windowmap "$window" 2>/dev/null
        fi
        tries=$((tries + 1))
        sleep 0.5
    done
    kill "$probe" 2>/dev/null
    wait "$probe" 2>/dev/null
    [ -n "$framed" ]
}

# Waits for the program to end and sets `code` to its exit code.
wait_exit() {
    wait_for process_gone >/dev/null ||
        fail "the program did not end; still running: $(still_running)"
    code=0
    wait "$pid" || code=$?
    pid=
}

# The main window's client area is the backdrop in `data`, pixel for pixel, once it is drawn.
backdrop_differs() {
    client_picture "$1" "$workdir/shown.png"
    compare -metric AE "$workdir/expected.png" "$workdir/shown.png" null: 2>&1
}
backdrop_shown() { [ "$(backdrop_differs "$1")" = "0" ] && echo yes; }
expect_backdrop() {
    local window=$1 data=$2
    convert "$data/mofudemo.bmp" -crop 288x256+0+0 +repage "$workdir/expected.png"
    wait_for backdrop_shown "$window" >/dev/null ||
        fail "$(backdrop_differs "$window") pixels differ from the backdrop"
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
    wait_for focus_is "$monitor" >/dev/null ||
        fail "a click into the monitor did not give it the keyboard (it is with $(xdotool getwindowfocus))"
}

# Plays a one-player game to its result (see play_to_result) and answers the result box.
play_game_to_the_end() {
    local result
    result=$(play_to_result "$main") || exit 1
    xdotool windowfocus --sync "$result"
    xdotool key Return
    wait_for no_visible_window '^情報$' >/dev/null || fail "the result box stayed open"
}

# The main window's client area at scale 1 as raw RGB, for board_cells.py.
board_rgb() {
    local height
    height=$(xwininfo -id "$1" | awk '/Height:/ {print $2}')
    xwd -id "$1" -silent | convert xwd:- -crop "288x256+0+$((height - 256))" +repage "rgb:$2"
}
# Prints "empty" once the board shows a new game, and keeps the empty cell's picture.
board_empty() {
    board_rgb "$1" "$workdir/board.rgb" &&
        "$e2e_dir/board_cells.py" empty-tile "$workdir/board.rgb" "$workdir/empty-cell.rgb"
}
# The cells that hold a piece at rest; the pieces' pictures are the tiles beside the program
# (a test of the installed game, which starts it from its menu entry, names the folder in
# `data`).
occupied_cells() {
    [ -s "$workdir/tiles.rgb" ] ||
        convert "${data:-$(dirname "$(readlink -f "$program")")}/mofupatn.bmp" "rgb:$workdir/tiles.rgb"
    board_rgb "$1" "$workdir/board.rgb" &&
        "$e2e_dir/board_cells.py" occupied "$workdir/board.rgb" "$workdir/empty-cell.rgb" \
            "$workdir/cursor-cell.rgb" "$workdir/tiles.rgb"
}
# The column cursor shows in the top row of `column`: keeps its picture.
cursor_shown() {
    board_rgb "$1" "$workdir/board.rgb"
    "$e2e_dir/board_cells.py" cell "$workdir/board.rgb" "$2" 1 "$workdir/cursor-cell.rgb"
    cmp -s "$workdir/cursor-cell.rgb" "$workdir/empty-cell.rgb" || echo shown
}
# The result box, or at least `count` pieces drawn on the board. The box is looked for after
# the picture is taken: a picture with the box over the board then never counts as pieces.
box_or_pieces() {
    local count box
    count=$(occupied_cells "$1" | wc -l)
    if box=$(visible_window '^情報$'); then echo "box $box"; return; fi
    [ "$count" -ge "$2" ] && echo pieces
}

# The column of move n of a scripted game, given the cells with pieces ("column row" lines):
# from the n-th by threes, the first whose second row is free, so that no click meets a full
# column.
free_column() {
    local move=$1 occupied=$2 k column
    for k in 0 1 2 3 4 5 6; do
        column=$(( (move * 3 + k) % 7 + 1 ))
        grep -qx "$column 2" <<<"$occupied" || { echo "$column"; return 0; }
    done
    return 1
}

# Plays a one-player game (the player moves first) by real clicks until the result box shows
# and prints that box's window. A piece is drawn at the timer's tick after its drop, and the
# computer drops at every tick where it is its turn, so once the player's n-th piece shows,
# the computer has answered it and a click is taken again: each move waits for 2n - 1 pieces.
# A column is clicked only while its second row is free, so never a full one; the clicks go
# to two heights by turns, so that two in one column are never taken for a double click.
play_to_result() {
    local main=$1 left top height board_top move column occupied state
    read -r left top < <(xwininfo -id "$main" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x, y}')
    height=$(xwininfo -id "$main" | awk '/Height:/ {print $2}')
    board_top=$((top + height - 256))
    wait_for board_empty "$main" >/dev/null || fail "Game > Start showed no empty board"
    occupied=
    for move in $(seq 1 21); do
        column=$(free_column "$move" "$occupied") ||
            fail "no free column after $((move - 1)) moves; pieces at: $occupied"
        xdotool windowraise "$main"
        if [ "$move" -eq 1 ]; then
            # From off the board, so that the pointer surely moves onto the column.
            xdotool mousemove 0 0 mousemove $((left + 32 * column + 16)) $((board_top + 120))
            wait_for cursor_shown "$main" "$column" >/dev/null || fail "no column cursor in column $column"
        fi
        xdotool mousemove $((left + 32 * column + 16)) $((board_top + 120 + 80 * (move % 2))) click 1
        state=$(wait_for box_or_pieces "$main" $((2 * move - 1))) ||
            fail "move $move (column $column): no result box and no more than $(occupied_cells "$main" | wc -l) pieces drawn, $((2 * move - 1)) awaited; pieces at: $(occupied_cells "$main" | tr '\n' ';')"
        occupied=$(occupied_cells "$main")
        state=$(box_or_pieces "$main" 0)
        if [ "${state%% *}" = box ]; then
            echo "${state#box }"
            return 0
        fi
    done
    fail "no result box after 21 moves; pieces at: $(occupied_cells "$main" | tr '\n' ';')"
}

# Starts a two-player game in $main, so that every drop is a click, and sets `left` and
# `board_y`: the main window's left edge and the height of the board's top row on screen.
start_two_player_game() {
    local top height
    keys_to "$main" alt+o p Down Return
    keys_to "$main" alt+g s
    # The first drop's click only once the game is on: a click before Start has drawn the
    # empty board drops nothing.
    wait_for board_empty "$main" >/dev/null || fail "Game > Start showed no empty board"
    read -r left top < <(xwininfo -id "$main" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x, y}')
    height=$(xwininfo -id "$main" | awk '/Height:/ {print $2}')
    board_y=$((top + height - 256 + 16))
}
