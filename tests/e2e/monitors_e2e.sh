#!/usr/bin/env bash
# End to end on one screen split into two monitors (as RandR monitors, the way a desktop with
# two outputs side by side looks), under openbox, once with the primary monitor on the right
# and once on the left: the main window opens centred on the primary monitor; the version box
# opens centred on the monitor that holds the main window, also after the main window has
# been moved to the other one; the monitor window opens at its place, which is on the left
# monitor either way. Every frame lies wholly on one monitor. Once more with a scale factor
# of 2 on the right monitor only, for the main window.
# Usage: monitors_e2e.sh /path/to/mofu  (under an X server of 3286x1080)
set -eu

program=$1
. "$(dirname "$0")/e2e_lib.sh"
. "$(dirname "$0")/window_manager_lib.sh"

# The monitors "x y w h", left and right.
left_monitor="0 0 1366 768"
right_monitor="1366 0 1920 1080"

# The frame "x y w h" is centred on the monitor "x y w h", to within a few pixels of rounding.
centred_on() {
    local x y w h mx my mw mh dx dy
    read -r x y w h <<<"$1"
    read -r mx my mw mh <<<"$2"
    dx=$((2 * (x - mx) + w - mw))
    dy=$((2 * (y - my) + h - mh))
    [ "${dx#-}" -le 4 ] && [ "${dy#-}" -le 4 ]
}
expect_centred_on() {
    centred_on "$2" "$3" || fail "primary $primary: the $1's frame $2 is not centred on the monitor $3"
}

# Waits for the frame of `window` to be centred on `monitor`: the main window is placed a
# second time once the window manager's frame is known.
centred_now() { centred_on "$(frame "$1")" "$2" && echo yes; }
wait_centred_on() {
    wait_for centred_now "$2" "$3" >/dev/null || expect_centred_on "$1" "$(frame "$2")" "$3"
}

expect_on_monitor() {
    local x y w h mx my mw mh
    read -r x y w h <<<"$2"
    read -r mx my mw mh <<<"$3"
    [ "$x" -ge "$mx" ] && [ "$y" -ge "$my" ] && [ $((x + w)) -le $((mx + mw)) ] &&
        [ $((y + h)) -le $((my + mh)) ] ||
        fail "primary $primary: the $1's frame $2 is not wholly on the monitor $3"
}

version_box_on() {
    wmctrl -i -a "$main"
    wait_for active_is "$main" >/dev/null || fail "primary $primary: the main window has no keyboard"
    keys alt+h v
    box=$(wait_for visible_window '^Version$') || fail "primary $primary: no version box"
    wait_centred_on "version box" "$box" "$1"
    keys Return
    wait_for no_visible_window '^Version$' >/dev/null || fail "primary $primary: the version box stayed"
}

# Game > Exit from the main window: the program ends with code 0.
exit_game() {
    wmctrl -i -a "$main"
    wait_for active_is "$main" >/dev/null || fail "primary $primary: the main window has no keyboard"
    keys alt+g x
    wait_exit
    [ "$code" -eq 0 ] || fail "primary $primary: exit code $code"
}

start_wm openbox
# The last pass gives the right monitor a scale factor of 2 of its own.
for primary in right left right-at-2; do
    xrandr --delmonitor L >/dev/null 2>&1 || true
    xrandr --delmonitor R >/dev/null 2>&1 || true
    unset QT_SCREEN_SCALE_FACTORS
    [ "$primary" = right-at-2 ] && export QT_SCREEN_SCALE_FACTORS="L=1;R=2"
    if [ "$primary" != left ]; then
        xrandr --setmonitor L 1366/361x768/203+0+0 none
        xrandr --setmonitor '*R' 1920/508x1080/286+1366+0 screen
        primary_monitor=$right_monitor
        other_monitor=$left_monitor
    else
        xrandr --setmonitor '*L' 1366/361x768/203+0+0 none
        xrandr --setmonitor R 1920/508x1080/286+1366+0 screen
        primary_monitor=$left_monitor
        other_monitor=$right_monitor
    fi
    start_game
    wait_for active_is "$main" >/dev/null || fail "primary $primary: the main window has no keyboard"
    wait_centred_on "main window" "$main" "$primary_monitor"
    if [ "$primary" = right-at-2 ]; then
        # (The boxes on a monitor with a factor of its own are not placed right yet.)
        read -r _ _ w _ < <(frame "$main")
        [ "$w" -ge 576 ] || fail "the main window's frame is $w wide on the monitor at 2"
        exit_game
        continue
    fi
    version_box_on "$primary_monitor"

    # The main window moved onto the other monitor: the version box follows it.
    read -r ox oy _ _ <<<"$other_monitor"
    wmctrl -i -r "$main" -e "0,$((ox + 100)),$((oy + 100)),-1,-1"
    on_other() {
        local x
        read -r x _ _ _ < <(frame "$main")
        [ "$x" -ge "$ox" ] && [ "$x" -lt $((ox + 400)) ] && echo yes
    }
    wait_for on_other >/dev/null || true  # the check below says where it is
    expect_on_monitor "main window" "$(frame "$main")" "$other_monitor"
    version_box_on "$other_monitor"

    # The monitor window at its place, on the left monitor.
    wmctrl -i -a "$main"
    wait_for active_is "$main" >/dev/null || fail "primary $primary: the main window has no keyboard"
    keys ctrl+d
    monitor=$(wait_for visible_window '^MOFU Debug$') || fail "primary $primary: Ctrl+D opened no monitor"
    at_place() {
        local x y
        read -r x y _ _ < <(frame "$monitor")
        [ "$x" -ge 559 ] && [ "$x" -le 561 ] && [ "$y" -ge 125 ] && [ "$y" -le 127 ] && echo yes
    }
    wait_for at_place >/dev/null ||
        fail "primary $primary: the monitor window is at $(frame "$monitor"), not at its place"
    expect_on_monitor "monitor window" "$(frame "$monitor")" "$left_monitor"

    exit_game
done
echo "monitors_e2e: passed"
