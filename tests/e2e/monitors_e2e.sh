#!/usr/bin/env bash
# End to end on one screen split into two monitors (as RandR monitors, the way a desktop with
# two outputs side by side looks), under openbox: with the primary monitor on the right and on
# the left, and again with a scale factor of 2 on the right monitor only (Qt's per-monitor
# factors). The main window opens centred on the primary monitor, its board at that monitor's
# factor; the version box and the result box open centred on the monitor that holds the main
# window, and the help viewer wholly on it, also after the main window has been moved to the
# other one, where its board is redrawn at the other monitor's factor; the monitor window
# opens at its place, which is on the left monitor either way. Every frame lies wholly on its monitor, borders included.
# Usage: monitors_e2e.sh /path/to/mofu  (under an X server of 3286x1080)
set -eu

program=$1
. "$(dirname "$0")/e2e_lib.sh"
. "$(dirname "$0")/window_manager_lib.sh"

# The monitors "x y w h", left and right; each pass sets their scale factors.
left_monitor="0 0 1366 768"
right_monitor="1366 0 1920 1080"

# The frame "x y w h" is centred on the monitor "x y w h", to within a few device pixels of
# rounding at the monitor's factor `f`.
centred_on() {
    local x y w h mx my mw mh dx dy
    read -r x y w h <<<"$1"
    read -r mx my mw mh <<<"$2"
    dx=$((2 * (x - mx) + w - mw))
    dy=$((2 * (y - my) + h - mh))
    [ "${dx#-}" -le $((4 * f)) ] && [ "${dy#-}" -le $((4 * f)) ]
}
expect_centred_on() {
    centred_on "$2" "$3" || fail "$pass: the $1's frame $2 is not centred on the monitor $3"
}

# Waits for the frame of `window` to be centred on `monitor`: a window is placed a second time
# once the window manager's frame is known.
centred_now() { centred_on "$(frame "$1")" "$2" && echo yes; }
wait_centred_on() {
    wait_for centred_now "$2" "$3" >/dev/null || expect_centred_on "$1" "$(frame "$2")" "$3"
    expect_on_monitor "$1" "$(frame "$2")" "$3"
}

expect_on_monitor() {
    local x y w h mx my mw mh
    read -r x y w h <<<"$2"
    read -r mx my mw mh <<<"$3"
    [ "$x" -ge "$mx" ] && [ "$y" -ge "$my" ] && [ $((x + w)) -le $((mx + mw)) ] &&
        [ $((y + h)) -le $((my + mh)) ] ||
        fail "$pass: the $1's frame $2 is not wholly on the monitor $3"
}

raise_main() {
    wmctrl -i -a "$main"
    wait_for active_is "$main" >/dev/null || fail "$pass: the main window has no keyboard"
}

# The main window's client area in device pixels: "x y w h".
client_area() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
        /Width:/ { w = $2 } /Height:/ { h = $2 } END { print x, y, w, h }'
}

# The board, the client area's last 256 rows at the factor `f`, as a picture.
board_picture() {
    local height
    read -r _ _ _ height < <(client_area "$main")
    xwd -id "$main" -silent |
        convert xwd:- -crop "$((288 * f))x$((256 * f))+0+$((height - 256 * f))" +repage "$1"
}
differs_from() { compare -metric AE -fuzz 2% "$1" "$2" null: 2>&1 || true; }

# The client area is as wide as the board at the factor `f` of the main window's monitor, and
# shows the backdrop repeated `f` times, once it is redrawn there.
convert "$(dirname "$(readlink -f "$program")")/mofudemo.bmp" -crop 288x256+0+0 +repage \
    "$workdir/backdrop.png"
board_is_backdrop() {
    local width
    read -r _ _ width _ < <(client_area "$main")
    [ "$width" -eq $((288 * f)) ] || return 1
    board_picture "$workdir/board.png"
    [ "$(differs_from "$workdir/backdrop-at-$f.png" "$workdir/board.png")" = "0" ] && echo yes
}
expect_backdrop_at() {
    f=$1
    convert "$workdir/backdrop.png" -filter point -resize "$((100 * f))%" "$workdir/backdrop-at-$f.png"
    wait_for board_is_backdrop >/dev/null ||
        fail "$pass: the client area $(client_area "$main") does not show the backdrop at $f x ($(differs_from "$workdir/backdrop-at-$f.png" "$workdir/board.png") pixels differ)"
}

version_box_on() {
    raise_main
    keys alt+h v
    box=$(wait_for visible_window '^Version$') || fail "$pass: no version box"
    wait_centred_on "version box" "$box" "$1"
    keys Return
    wait_for no_visible_window '^Version$' >/dev/null || fail "$pass: the version box stayed"
}

# A two-player game to its end, four in column 1 for the first player, by clicks at the
# factor `f`; the result box opens centred on the monitor given. Game > Stop then brings the
# backdrop back.
result_box_on() {
    local left top height board_top column started
    raise_main
    board_picture "$workdir/before.png"
    menu_start_two_players
    # Clicked only once the empty board is drawn, so that no click goes to a menu.
    started_now() {
        board_picture "$workdir/started.png"
        [ "$(differs_from "$workdir/before.png" "$workdir/started.png")" -gt $((288 * 256 * f * f / 2)) ] &&
            echo yes
    }
    wait_for started_now >/dev/null || fail "$pass: Game > Start drew no empty board"
    read -r left top _ height < <(client_area "$main")
    board_top=$((top + height - 256 * f))
    # Neighbouring columns by turns: two clicks in a row are never a double click.
    for column in 1 2 1 2 1 2 1; do
        xdotool mousemove $((left + f * (32 * column + 16))) $((board_top + f * 112)) click 1
    done
    box=$(wait_for visible_window '^情報$') || fail "$pass: no result box after seven drops"
    wait_centred_on "result box" "$box" "$1"
    xdotool windowfocus --sync "$box"
    xdotool key Return
    wait_for no_visible_window '^情報$' >/dev/null || fail "$pass: the result box stayed"
    raise_main
    keys alt+g p
}

# Help > Help: the viewer opens wholly on the monitor given, which holds the main window.
viewer_on() {
    local viewer
    raise_main
    keys alt+h h
    viewer=$(wait_for visible_window '^もふつみき Help') || fail "$pass: Help opened no viewer"
    on_monitor_now() {
        local x y w h mx my mw mh
        read -r x y w h < <(frame "$viewer")
        read -r mx my mw mh <<<"$1"
        [ "$x" -ge "$mx" ] && [ "$y" -ge "$my" ] && [ $((x + w)) -le $((mx + mw)) ] &&
            [ $((y + h)) -le $((my + mh)) ] && echo yes
    }
    wait_for on_monitor_now "$1" >/dev/null || true  # the check below says where it is
    expect_on_monitor "help viewer" "$(frame "$viewer")" "$1"
    wmctrl -i -c "$viewer"
    wait_for no_visible_window '^もふつみき Help' >/dev/null || fail "$pass: the viewer stayed"
}

# Game > Exit from the main window: the program ends with code 0.
exit_game() {
    raise_main
    keys alt+g x
    wait_exit
    [ "$code" -eq 0 ] || fail "$pass: exit code $code"
}

start_wm openbox
# The last two passes give the right monitor a scale factor of 2 of its own.
for pass in primary-right primary-left primary-right-at-2 primary-left-at-2; do
    xrandr --delmonitor L >/dev/null 2>&1 || true
    xrandr --delmonitor R >/dev/null 2>&1 || true
    unset QT_SCREEN_SCALE_FACTORS
    left_factor=1
    right_factor=1
    case "$pass" in *-at-2) export QT_SCREEN_SCALE_FACTORS="L=1;R=2"; right_factor=2 ;; esac
    case "$pass" in
        primary-right*)
            xrandr --setmonitor L 1366/361x768/203+0+0 none
            xrandr --setmonitor '*R' 1920/508x1080/286+1366+0 screen
            primary_monitor=$right_monitor primary_factor=$right_factor
            other_monitor=$left_monitor other_factor=$left_factor
            ;;
        primary-left*)
            xrandr --setmonitor '*L' 1366/361x768/203+0+0 none
            xrandr --setmonitor R 1920/508x1080/286+1366+0 screen
            primary_monitor=$left_monitor primary_factor=$left_factor
            other_monitor=$right_monitor other_factor=$right_factor
            ;;
    esac
    start_game
    wait_for active_is "$main" >/dev/null || fail "$pass: the main window has no keyboard"
    f=$primary_factor
    wait_centred_on "main window" "$main" "$primary_monitor"
    expect_backdrop_at "$primary_factor"
    version_box_on "$primary_monitor"
    viewer_on "$primary_monitor"
    result_box_on "$primary_monitor"

    # The main window moved onto the other monitor: redrawn at its factor, and the boxes
    # follow it.
    read -r ox oy _ _ <<<"$other_monitor"
    wmctrl -i -r "$main" -e "0,$((ox + 100)),$((oy + 100)),-1,-1"
    on_other() {
        local x
        read -r x _ _ _ < <(frame "$main")
        [ "$x" -ge "$ox" ] && [ "$x" -lt $((ox + 400)) ] && echo yes
    }
    wait_for on_other >/dev/null || true  # the checks below say where it is
    expect_backdrop_at "$other_factor"
    expect_on_monitor "main window" "$(frame "$main")" "$other_monitor"
    version_box_on "$other_monitor"
    viewer_on "$other_monitor"
    result_box_on "$other_monitor"

    # The monitor window at its place, on the left monitor.
    raise_main
    keys ctrl+d
    monitor=$(wait_for visible_window '^MOFU Debug$') || fail "$pass: Ctrl+D opened no monitor"
    at_place() {
        local x y
        read -r x y _ _ < <(frame "$monitor")
        [ "$x" -ge 559 ] && [ "$x" -le 561 ] && [ "$y" -ge 125 ] && [ "$y" -le 127 ] && echo yes
    }
    wait_for at_place >/dev/null ||
        fail "$pass: the monitor window is at $(frame "$monitor"), not at its place"
    expect_on_monitor "monitor window" "$(frame "$monitor")" "$left_monitor"

    exit_game
done
echo "monitors_e2e: passed"
