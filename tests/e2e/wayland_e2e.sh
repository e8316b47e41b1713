#!/usr/bin/env bash
# End to end on Wayland alone (weston nested in an X server, the game with no X display):
# the game starts there by itself; the monitor is a child of the main window at the protocol
# level (xdg_toplevel.set_parent, read from the client's own protocol log), which is what
# keeps it off a Wayland taskbar and above the board; the main window's menus still answer
# with the monitor open (weston leaves the keyboard with the child when the parent is
# clicked; a menu opened by the pointer takes it). The compositor places every window; nothing can be
# asked where a window is, so the main window is found in screenshots by its pictures.
# Usage: wayland_e2e.sh /path/to/mofu /path/to/data
set -eu

program=$1
data=$2
. "$(dirname "$0")/e2e_lib.sh"
pictures="$(cd "$(dirname "$0")" && pwd)/screen_pictures.py"
# The game's log holds its Wayland protocol log too: a failure shows the rest.
fail() {
    echo "FAIL: $*" >&2
    [ -f "$log" ] && grep -av '^\[ *[0-9.]*\] ' "$log" | sed 's/^/  mofu: /' >&2
    exit 1
}

weston_pid=
stop_all() {
    cleanup
    if [ -n "$weston_pid" ]; then kill "$weston_pid" 2>/dev/null || true; fi
}
trap stop_all EXIT

read -r width height < <(xdpyinfo | awk '/dimensions:/ { sub("x", " ", $2); print $2 }')
export XDG_RUNTIME_DIR="$workdir/xdg"
mkdir -m 700 "$XDG_RUNTIME_DIR"
# No on-screen keyboard: it would pop up over the windows whenever a text box has the focus.
printf '[input-method]\npath=\n[shell]\npanel-position=none\n' >"$workdir/weston.ini"
weston --config="$workdir/weston.ini" --backend=x11-backend.so --use-pixman --socket=mofu-e2e \
    --width="$width" --height="$height" >"$workdir/weston.log" 2>&1 &
weston_pid=$!
socket_ready() { [ -S "$XDG_RUNTIME_DIR/mofu-e2e" ] && echo ready; }
wait_for socket_ready >/dev/null || fail "weston did not start: $(cat "$workdir/weston.log")"

shot() { xwd -root -silent | convert xwd:- "rgb:$workdir/$1.rgb"; }
convert "$data/mofudemo.bmp" "rgb:$workdir/backdrop.rgb"
backdrop_at() {
    shot now
    "$pictures" find "$workdir/backdrop.rgb" 288 256 "$workdir/now.rgb" "$width" "$height"
}
# Whether the parts of the main window that other windows leave visible show a picture.
main_shows() {
    shot now
    "$pictures" uncovered "$workdir/$1.rgb" 288 256 "$workdir/now.rgb" "$width" "$height" "$x" "$y"
}
main_hides_backdrop() { [ -z "$(main_shows backdrop)" ] && echo yes; }
# The nested compositor follows the pointer's relative moves: a far corner, the origin, then
# the point.
click() {
    xdotool mousemove $((width - 1)) $((height - 1)) sleep 0.2 mousemove 0 0 sleep 0.2 \
        mousemove "$1" "$2" sleep 0.3 click 1
    sleep 0.5
}
# The caller waits for the keys' effect.
keys() { xdotool key "$@"; }
# Clicks a point of the main window that the other windows leave visible, given a picture of
# what it shows; fails when they cover all of it.
click_main() {
    local point
    shot now
    point=$("$pictures" uncovered "$workdir/$1.rgb" 288 256 "$workdir/now.rgb" "$width" "$height" "$x" "$y")
    [ -n "$point" ] || return 1
    # shellcheck disable=SC2086
    click $point
}
# Whether at least that many pixels (default: a window's worth) changed since `shot before`.
screen_changed() {
    shot after
    [ "$("$pictures" changed "$workdir/before.rgb" "$workdir/after.rgb")" -gt "${1:-20000}" ] &&
        echo yes
}
# Opens a menu by its Alt key and picks an item by its letter once the menu is up: on Wayland
# a menu takes a round trip to the compositor before it shows, and right after another menu
# has closed the keyboard comes back to the window a moment later, so a lost Alt key is sent
# again.
menu_item() {
    shot before
    for _ in 1 2 3; do
        xdotool key "alt+$1"
        if wait_for_seconds 2 screen_changed 300 >/dev/null; then
            xdotool key "$2"
            return
        fi
    done
    fail "Alt+$1 opened no menu"
}

# The toplevel (xdg_toplevel@N; libwayland 1.22 and later write xdg_toplevel#N) the game made
# for the window of this title, and the one that toplevel was made a child of; nothing while
# there is none.
toplevel_titled() {
    grep -a "xdg_toplevel[@#][0-9]*\.set_title(\"$1\")" "$log" | tail -n 1 |
        sed 's/.*xdg_toplevel[@#]\([0-9]*\)\.set_title.*/\1/'
}
parent_of() {
    local toplevel
    toplevel=$(toplevel_titled "$1")
    [ -n "$toplevel" ] || return 0
    grep -a "xdg_toplevel[@#]$toplevel\.set_parent(" "$log" | tail -n 1 |
        sed 's/.*set_parent(xdg_toplevel[@#]\([0-9]*\)).*/\1/'
}
# A click on the main window's menu bar over its first menu, Game, which opens it: with a
# child window open the compositor may leave the keyboard with the child, but a menu opened by
# the pointer takes it. The menu bar lies right above the picture.
open_game_menu() {
    shot before
    click $((x + 16)) $((y - 8))
    wait_for screen_changed 300 >/dev/null || fail "a click on the menu bar opened no Game menu"
}

# No platform chosen and no X display: the game comes up on Wayland by itself.
cd "$workdir"
# Mesa's graphics driver, which Qt's Wayland plugin loads, is unloaded before the leak checker
# looks: what it keeps is only told apart by the whole stack below it (see
# tests/lsan_suppressions.txt), which the sanitizers' slow unwinding gives.
env -u DISPLAY -u QT_QPA_PLATFORM WAYLAND_DISPLAY=mofu-e2e WAYLAND_DEBUG=client \
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}fast_unwind_on_malloc=0" "$program" >"$log" 2>&1 &
pid=$!
read -r x y < <(wait_for backdrop_at) || fail "the main window did not show on Wayland"
! grep -av '^\[ *[0-9.]*\] ' "$log" | grep -q "xcb" || fail "the game tried X first with no X display"
main=$(wait_for toplevel_titled "もふつみき") || fail "no toplevel for the main window in the protocol log"

# The monitor, a child of the main window.
menu_item g s
wait_for main_hides_backdrop >/dev/null || fail "Game > Start did not reach the main window"
shot before
keys ctrl+d
wait_for screen_changed >/dev/null || fail "Ctrl+D opened no monitor"
[ "$(wait_for parent_of "MOFU Debug")" = "$main" ] || fail "the monitor is not a child of the main window"

# With the monitor open the main window's menus answer: Game > Stop, by the pointer.
open_game_menu
keys p
wait_for main_shows backdrop >/dev/null ||
    fail "with the monitor open, Game > Stop did not reach the main window"

# Game > Exit ends the program, with the monitor open.
open_game_menu
keys x
wait_exit
[ "$code" -eq 0 ] || fail "the program ended with exit code $code"
echo "PASS"
