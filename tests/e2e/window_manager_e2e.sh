#!/usr/bin/env bash
# End to end, under a private X server (with_xvfb.sh) with a real window manager: the game shows as one
# program among the desktop's windows. Its window class is the ASCII "mofu"; the monitor and
# the help viewer stay off the taskbar; the monitor opens at its place and the main window can
# still come in front of it; the viewer opens beside the main window with its whole frame on
# the screen; minimising the main window hides the open ones and restoring it brings them
# back where they were, while the main window keeps the keyboard.
# Usage: window_manager_e2e.sh openbox|xfwm4 /path/to/mofu  (xfwm4 wants a session bus)
set -eu

wm=$1
program=$2
. "$(dirname "$0")/e2e_lib.sh"

. "$(dirname "$0")/window_manager_lib.sh"

screen_width=1280
screen_height=1024

start_wm "$wm"
cd "$workdir"
start_game
class=$(xprop -id "$main" WM_CLASS)
[ "$class" = 'WM_CLASS(STRING) = "mofu", "mofu"' ] || fail "the window class is $class"
! skips_taskbar "$main" || fail "the main window is off the taskbar"
wait_for active_is "$main" >/dev/null || wmctrl -i -a "$main"
wait_for active_is "$main" >/dev/null || fail "$wm did not give the main window the keyboard"

# Ctrl+D: the monitor, at its place, off the taskbar, in front.
keys ctrl+d
monitor=$(wait_for visible_window '^MOFU Debug$') || fail "Ctrl+D opened no monitor"
skips_taskbar "$monitor" || fail "the monitor has a taskbar entry"
read -r x y _ < <(frame "$monitor")
[ "$x $y" = "560 126" ] || fail "the monitor's frame is at $x,$y"
wait_for above "$monitor" "$main" >/dev/null || fail "the monitor did not come to the front"

# The main window comes in front of the monitor when the player picks it.
wmctrl -i -a "$main"
wait_for above "$main" "$monitor" >/dev/null || fail "the main window stays behind the monitor"
wait_for active_is "$main" >/dev/null || fail "the main window did not get the keyboard back"

# Help > Help: the viewer beside the main window, off the taskbar, frame on the screen.
keys alt+h h
viewer=$(wait_for visible_window '^もふつみき Help') || fail "Help opened no viewer"
skips_taskbar "$viewer" || fail "the viewer has a taskbar entry"
# Framed, and placed again with its frame, which on a busy machine can take a while.
viewer_placed() {
    local mx mw vx vy vw vh
    xprop -id "$viewer" _NET_FRAME_EXTENTS | grep -q = || return 1
    read -r mx _ mw _ < <(frame "$main")
    read -r vx vy vw vh < <(frame "$viewer")
    [ "$vx" -ge 0 ] && [ "$vy" -ge 0 ] && [ $((vx + vw)) -le $screen_width ] &&
        [ $((vy + vh)) -le $screen_height ] || return 1
    [ "$vx" -ge $((mx + mw)) ] || [ $((vx + vw)) -le "$mx" ] || return 1
    echo yes
}
wait_for viewer_placed >/dev/null ||
    fail "the viewer's frame $(frame "$viewer") runs off the screen or covers the main window's $(frame "$main") (x y w h)"

# Minimised: both go; restored: both come back where they were, the main window in front
# with the keyboard.
monitor_frame=$(frame "$monitor")
viewer_frame=$(frame "$viewer")
xdotool windowminimize "$main"
wait_for unmapped "$monitor" >/dev/null || fail "the monitor stayed when the game was minimised"
wait_for unmapped "$viewer" >/dev/null || fail "the viewer stayed when the game was minimised"
wmctrl -i -a "$main"
wait_for mapped "$monitor" >/dev/null || fail "the monitor did not come back"
wait_for mapped "$viewer" >/dev/null || fail "the viewer did not come back"
# Each is placed again once the window manager has framed it, which on a busy machine and
# under the sanitizers can take a while.
framed_at() { [ "$(frame "$1")" = "$2" ] && echo yes; }
wait_for framed_at "$monitor" "$monitor_frame" >/dev/null ||
    fail "the monitor came back at $(frame "$monitor"), not $monitor_frame"
wait_for framed_at "$viewer" "$viewer_frame" >/dev/null ||
    fail "the viewer came back at $(frame "$viewer"), not $viewer_frame"
skips_taskbar "$monitor" && skips_taskbar "$viewer" || fail "a taskbar entry came back"
wait_for active_is "$main" >/dev/null || fail "the restored game's keyboard went elsewhere"
wait_for above "$main" "$viewer" >/dev/null || fail "the restored main window is not in front"

# The monitor minimised by its own title-bar button: the first Ctrl+D in the main window closes
# it, as it would a shown one, and the next brings it back un-minimised, in front, still off
# the taskbar. Minimised again, it comes back un-minimised when the game is restored.
xdotool windowminimize "$monitor"
wait_for minimised "$monitor" >/dev/null || fail "$wm did not minimise the monitor"
wmctrl -i -a "$main"
wait_for active_is "$main" >/dev/null || fail "the main window did not get the keyboard back"
keys ctrl+d
wait_for no_visible_window '^MOFU Debug$' >/dev/null || fail "the first Ctrl+D showed the monitor"
keys ctrl+d
monitor=$(wait_for visible_window '^MOFU Debug$') || fail "Ctrl+D did not bring the monitor back"
wait_for not_minimised "$monitor" >/dev/null || fail "the monitor came back minimised"
skips_taskbar "$monitor" || fail "the monitor came back with a taskbar entry"
wait_for above "$monitor" "$main" >/dev/null || fail "the monitor came back behind the main window"
xdotool windowminimize "$monitor"
wait_for minimised "$monitor" >/dev/null || fail "$wm did not minimise the monitor again"
xdotool windowminimize "$main"
wait_for unmapped "$viewer" >/dev/null || fail "the viewer stayed when the game was minimised"
wmctrl -i -a "$main"
monitor=$(wait_for visible_window '^MOFU Debug$') || fail "the minimised monitor stayed away"
wait_for not_minimised "$monitor" >/dev/null || fail "the monitor came back minimised with the game"

# The viewer minimised by itself comes back un-minimised when Help is chosen again.
xdotool windowminimize "$viewer"
wait_for minimised "$viewer" >/dev/null || fail "$wm did not minimise the viewer"
wmctrl -i -a "$main"
wait_for active_is "$main" >/dev/null || fail "the main window did not get the keyboard back"
keys alt+h h
wait_for mapped "$viewer" >/dev/null || fail "Help did not bring the minimised viewer back"
wait_for not_minimised "$viewer" >/dev/null || fail "the viewer came back minimised"
wmctrl -i -a "$main"
wait_for active_is "$main" >/dev/null || fail "the main window did not get the keyboard back"

# Ctrl+D reaches the main window: the monitor closes. A closed window stays closed across
# the next minimise and restore.
keys ctrl+d
wait_for no_visible_window '^MOFU Debug$' >/dev/null || fail "Ctrl+D did not reach the main window"
xdotool windowminimize "$main"
wait_for unmapped "$viewer" >/dev/null || fail "the viewer stayed the second time"
wmctrl -i -a "$main"
wait_for mapped "$viewer" >/dev/null || fail "the viewer did not come back the second time"
# The version box, opened after the restore has been handled, shows once the window manager
# has mapped everything the restore brought back.
wait_for active_is "$main" >/dev/null || fail "the main window lost the keyboard"
keys alt+h v
box=$(wait_for visible_window '^Version$') || fail "Varsion opened no box"
visible_window '^MOFU Debug$' >/dev/null && fail "the closed monitor came back"
wmctrl -i -a "$box"
wait_for active_is "$box" >/dev/null || fail "the version box did not get the keyboard"
keys Return
wait_for no_visible_window '^Version$' >/dev/null || fail "Enter did not close the version box"

# Game > Exit ends the program, viewer and all.
wait_for active_is "$main" >/dev/null || fail "the main window lost the keyboard"
keys alt+g x
wait_exit
[ "$code" -eq 0 ] || fail "the program ended with exit code $code"
echo "PASS ($wm)"
