#!/usr/bin/env bash
# End to end inside KWin, the compositor of a Plasma session, at one scale: KWin runs in a
# window of the X server this test is given (so a picture of that window is the output's
# physical pixels, and the X server's pointer and keys are KWin's), with XWayland, in a
# session bus of its own, and the game starts as in a Plasma Wayland session, on its default
# platform.
# Checked: the board is whole, at its size in physical pixels, and pixel for pixel the game's
# own scaling of its picture; Ctrl+D's monitor, the version box, the help viewer and the result
# box are the main window's transients (so without taskbar entries of their own), the monitor
# stays above it when the board is clicked; KWin finds the game's icon for every window by its
# desktop file; a click drops a piece; a one-player game to its result box; Game > Exit ends
# it with code 0. What KWin reports of its windows comes from a KWin script
# (kwin_windows.js). KWin missing or unable to start here: the test says why and skips (77).
# At a fractional scale a Qt older than 6.5 cannot draw at the output's pixels (it has no
# fractional scaling protocol; the compositor shrinks what it draws at twice the size), so
# there the pixel-exact comparison is left out, after every other check, with a skip.
# Usage: plasma_e2e.sh SCALE /path/to/mofu /path/to/data
set -eu

# A session bus of its own, always: on the desktop's own bus the test would talk to the
# desktop's KWin.
if [ -z "${MOFU_E2E_OWN_BUS:-}" ]; then
    MOFU_E2E_OWN_BUS=1 exec dbus-run-session -- "$0" "$@"
fi

scale=$1
program=$2
data=$3
. "$(dirname "$0")/e2e_lib.sh"
. "$(dirname "$0")/compositor_lib.sh"
source_dir=$(cd "$e2e_dir/../.." && pwd)

skip() { echo "SKIP: $*"; exit 77; }

kwin_pid=
stop_all() {
    if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi
    pid=
    if [ -n "$kwin_pid" ]; then
        kill "$kwin_pid" 2>/dev/null || true
        wait "$kwin_pid" 2>/dev/null || true
    fi
    cleanup
}
trap stop_all EXIT

[ -x /usr/bin/kwin_wayland ] || skip "KWin is not installed (/usr/bin/kwin_wayland, package kwin-wayland)"

# The output's logical size; its physical size is that times the scale.
output_w=1280
output_h=720
read -r screen_w screen_h < <(xdpyinfo | awk '/dimensions:/ { sub("x", " ", $2); print $2 }')
awk -v s="$scale" -v w="$screen_w" -v h="$screen_h" -v ow="$output_w" -v oh="$output_h" \
    'BEGIN { exit !(ow * s <= w && oh * s <= h) }' ||
    fail "the X server's screen (${screen_w}x$screen_h) is smaller than KWin's output at $scale"
px() { awk -v v="$1" -v s="$scale" 'BEGIN { printf "%d", v * s + 0.5 }'; }

# A session of its own: runtime folder, configuration, data (the desktop file and icons as
# the package installs them) and caches.
export HOME="$workdir/home" XDG_RUNTIME_DIR="$workdir/xdg" XDG_CONFIG_HOME="$workdir/config"
export XDG_DATA_HOME="$workdir/share" XDG_CACHE_HOME="$workdir/cache"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME/applications" "$XDG_DATA_HOME/icons"
mkdir -m 700 "$XDG_RUNTIME_DIR"
# KWin's screen locker would lock the idle session, and so end the test, after a while.
printf '[Daemon]\nAutolock=false\nLockOnResume=false\n' >"$XDG_CONFIG_HOME/kscreenlockerrc"
# Keys do not repeat: on a busy machine a key's release can reach the game later than the
# repeat's delay, and the repeats would be keys the test never typed.
printf '[Keyboard]\nKeyRepeat=nothing\n' >"$XDG_CONFIG_HOME/kcminputrc"
cp "$source_dir/dist/io.github.mofu.Mofu.desktop" "$XDG_DATA_HOME/applications/"
# KWin 6 takes the output's scale from its output configuration, not from --scale (with which
# it sizes its window only): the one output of its window at the scale, made before it starts.
cat >"$XDG_CONFIG_HOME/kwinoutputconfig.json" <<EOF
[
    {"name": "outputs", "data": [{"connectorName": "X11-0", "scale": $scale,
        "mode": {"width": $(px "$output_w"), "height": $(px "$output_h"), "refreshRate": 60000}}]},
    {"name": "setups", "data": [{"lidClosed": false, "outputs": [{"enabled": true, "outputIndex": 0,
        "position": {"x": 0, "y": 0}, "priority": 0}]}]}
]
EOF
cp -r "$source_dir/data/icons/hicolor" "$XDG_DATA_HOME/icons/"

# The installed KWin carries a file capability, which a container refuses to run; a copy has
# none, and keeps its name, which KWin's own platform plugin is looked up by.
mkdir "$workdir/kwin"
cp /usr/bin/kwin_wayland "$workdir/kwin/kwin_wayland"
socket=mofu-kwin
(cd "$workdir/kwin" && exec env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u QT_SCALE_FACTOR \
    ./kwin_wayland --x11-display "$DISPLAY" --width "$output_w" --height "$output_h" \
    --scale "$scale" --xwayland --socket "$socket") >"$workdir/kwin.log" 2>&1 &
kwin_pid=$!
kwin_says() { sed 's/^/  kwin: /' "$workdir/kwin.log" | tail -n 30; }
kwin_gone() { kill -0 "$kwin_pid" 2>/dev/null || echo gone; }

# KWin is up once its output window, its Wayland socket, XWayland's display and its scripting
# answer. KWin makes XWayland's socket itself, and its lock file holds KWin's process id
# (KWin 6 starts XWayland only once a client connects).
kwin_window() {
    [ -z "$(kwin_gone)" ] || { echo gone; return; }
    xwininfo -root -tree | awk '/"KDE Wayland Compositor/ { print $1; exit }'
}
xwayland_display() {
    local lock
    for lock in /tmp/.X*-lock; do
        [ "$(tr -d ' \n' <"$lock" 2>/dev/null)" = "$kwin_pid" ] || continue
        lock=${lock#/tmp/.X}
        echo ":${lock%-lock}"
        return
    done
}
kwin_up() {
    [ -z "$(kwin_gone)" ] || { echo gone; return; }
    [ -S "$XDG_RUNTIME_DIR/$socket" ] && [ -n "$(xwayland_display)" ] || return 0
    gdbus call --session -d org.kde.KWin -o /Scripting \
        -m org.freedesktop.DBus.Peer.Ping >/dev/null 2>&1 && echo up
}
state=$(wait_for kwin_up) || { kwin_says >&2; skip "KWin did not come up here"; }
[ "$state" = up ] || { kwin_says >&2; skip "KWin could not start here"; }
output=$(wait_for kwin_window) || fail "KWin shows no output window"
[ "$output" != gone ] || { kwin_says >&2; skip "KWin could not start here"; }
xwayland=$(xwayland_display)
read -r shown_w shown_h < <(xwininfo -id "$output" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w, h }')
[ "$shown_w" -eq "$(px "$output_w")" ] && [ "$shown_h" -eq "$(px "$output_h")" ] ||
    fail "KWin's output at scale $scale is ${shown_w}x$shown_h physical pixels, not $(px "$output_w")x$(px "$output_h")"

# KWin's windows, as kwin_windows.js lists them on KWin's standard error: each line
# pid, id, caption, skipTaskbar, transient, transientFor's id, resourceClass, desktopFileName,
# stackingOrder, active, client area "x y w h" (logical), icon, frame "x y w h", noBorder (KWin
# draws no title bar for it); tab-separated.
# Given a window's id, the script also closes that window, as its title bar's close button does.
list_windows() {
    local tag=$RANDOM$RANDOM script reply id tries=0
    script="$workdir/windows-$tag.js"
    sed -e "s/@TAG@/$tag/" -e "s/@CLOSE@/${1:-}/" "$e2e_dir/kwin_windows.js" >"$script"
    reply=$(gdbus call --session -d org.kde.KWin -o /Scripting \
        -m org.kde.kwin.Scripting.loadScript "$script" "mofu-$tag") || return 1
    id=$(tr -dc 0-9 <<<"$reply")
    # KWin 6 names a loaded script /Scripting/ScriptN, KWin 5 /N.
    gdbus call --session -d org.kde.KWin -o "/Scripting/Script$id" -m org.kde.kwin.Script.run >/dev/null 2>&1 ||
        gdbus call --session -d org.kde.KWin -o "/$id" -m org.kde.kwin.Script.run >/dev/null || return 1
    until grep -aq "mofu-windows $tag end" "$workdir/kwin.log"; do
        tries=$((tries + 1))
        [ "$tries" -lt 100 ] || return 1
        sleep 0.1
    done
    gdbus call --session -d org.kde.KWin -o /Scripting -m org.kde.kwin.Scripting.unloadScript "mofu-$tag" >/dev/null
    rm -f "$script"
    grep -a "mofu-windows $tag"$'\t' "$workdir/kwin.log" | cut -f2-
}
# The game's windows whose caption is the given one (a regular expression; KWin may add a
# number to a caption it already shows).
game_window() {
    list_windows | awk -F'\t' -v pid="$pid" -v caption="$1" '$1 == pid && $3 ~ caption'
}
field() { cut -f"$2" <<<"$1"; }
window_named() {
    local found
    found=$(game_window "$1") && [ -n "$found" ] && echo "${found%%$'\n'*}"
}
no_window_named() { [ -z "$(game_window "$1")" ] && echo gone; }

# The X server's pointer and keys reach KWin's output: a point of it in physical pixels.
point_at() { xdotool mousemove --sync "$1" "$2"; }
# Keys go to the window KWin has made active, once it has: a key sent while the keyboard is
# still on its way to a window is lost on Wayland.
is_active() { [ "$(field "$(window_named "$1")" 10)" = true ] && echo yes; }
keys_when_active() {
    local caption=$1
    shift
    wait_for is_active "$caption" >/dev/null || fail "KWin did not make \"$caption\" active for the keys $*"
    xdotool key "$@"
}

# The game, on its default platform, as a Plasma Wayland session starts it.
cd "$workdir"
# Mesa's graphics driver, which Qt's Wayland plugin loads, is told apart by the leak checker
# only by the whole stack below it (see tests/lsan_suppressions.txt).
env -u QT_QPA_PLATFORM -u QT_SCALE_FACTOR ${MOFU_E2E_QT_QPA_PLATFORM:+QT_QPA_PLATFORM=$MOFU_E2E_QT_QPA_PLATFORM} \
    WAYLAND_DISPLAY="$socket" DISPLAY="$xwayland" \
    XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=KDE \
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}fast_unwind_on_malloc=0" "$program" >"$log" 2>&1 &
pid=$!
main_or_end() { [ -n "$(process_gone)" ] && echo gone || window_named '^もふつみき'; }
main=$(wait_for main_or_end) || fail "no main window in KWin's list: $(list_windows)"
[ "$main" != gone ] || fail "the game ended at start"
main_id=$(field "$main" 2)
# KWin draws the title bars (it offers server-side decorations): the game draws none of its own,
# so over the board there is the menu bar alone (the game's own title bar would add some 24 more).
over_board=$(awk -v a="$(field "$main" 11)" 'BEGIN { split(a, c, " "); printf "%d", c[4] - 256 + 0.5 }')
[ "$(field "$main" 14)" = false ] && [ "$over_board" -lt 40 ] ||
    fail "the main window draws its own title bar under KWin's, or KWin draws none (noBorder $(field "$main" 14)): its client area has $over_board logical pixels over the board"

# The board in physical pixels: the client area's bottom 256 logical rows.
board_place() {
    local x y w h
    read -r x y w h <<<"$(field "$(window_named '^もふつみき')" 11)"
    [ "$w" = 288 ] || fail "the main window's client area is $w logical pixels wide, not 288"
    board_w=$(px 288)
    board_h=$(px 256)
    board_x=$(px "$x")
    board_y=$(($(px "$(awk -v y="$y" -v h="$h" 'BEGIN { printf "%.9f", y + h }')") - board_h))
}
board_place
board_shot() {
    xwd -id "$output" -silent |
        convert xwd:- -crop "${board_w}x$board_h+$board_x+$board_y" +repage "ppm:$1"
}
board_png() {
    xwd -id "$output" -silent | convert xwd:- -crop "${board_w}x$board_h+$board_x+$board_y" +repage "$1"
}
point_board() { point_at $((board_x + $1)) $((board_y + $2)); }
click_board() { point_board "$1" "$2"; xdotool click 1; }
result_box() { window_named '^情報$'; }

# The title picture fills the board: whole and at its size, and pixel for pixel the game's
# own scaling of it where the game draws at the output's pixels.
convert "$data/mofudemo.bmp" -crop 288x256+0+0 +repage "$workdir/backdrop.png"
sharp_scaled "$workdir/backdrop.png" "$board_w" "$workdir/expected.png" "$board_h"
board_near() { board_png "$workdir/shown.png"; near_enough "$(picture_distance "$workdir/expected.png" "$workdir/shown.png")" && echo yes; }
board_exact() { board_png "$workdir/shown.png"; [ "$(pixels_differ "$workdir/expected.png" "$workdir/shown.png")" = 0 ] && echo yes; }
wait_for board_near >/dev/null ||
    fail "scale $scale: the board at ${board_w}x$board_h+$board_x+$board_y is not the title picture at its size (distance $(picture_distance "$workdir/expected.png" "$workdir/shown.png"))"
qt_version=$(qtpaths6 --qt-version 2>/dev/null || /usr/lib/qt6/bin/qtpaths --qt-version)
exact=yes
if awk -v s="$scale" 'BEGIN { exit !(s != int(s)) }' &&
    [ "$(printf '%s\n' 6.5 "$qt_version" | sort -V | head -n 1)" != 6.5 ]; then
    exact=
fi
if [ -n "$exact" ]; then
    wait_for board_exact >/dev/null ||
        fail "scale $scale: $(pixels_differ "$workdir/expected.png" "$workdir/shown.png") pixels of the board differ from the game's scaling of the title picture"
fi

# Ctrl+D: the monitor, the main window's transient, and so without a taskbar entry of its
# own: Plasma's task manager lists a window transient for another under that one, as it leaves
# out one that skips the taskbar (which a Wayland client cannot ask for).
point_board 8 8
keys_when_active '^もふつみき$' ctrl+d
monitor=$(wait_for window_named '^MOFU Debug$') || fail "Ctrl+D showed no monitor"
[ "$(field "$monitor" 5)" = true ] && [ "$(field "$monitor" 6)" = "$main_id" ] ||
    fail "the monitor is not the main window's transient, so it has a taskbar entry of its own: $monitor (main window $main_id)"

# A click on the board where the monitor leaves it uncovered: the main window takes the
# keyboard, the monitor stays above it.
# (KWin 6 tells logical places in fractions of a pixel.)
spot=$(awk -v monitor="$(field "$monitor" 13)" -v client="$(field "$main" 11)" -v s="$scale" 'BEGIN {
    split(monitor, m, " "); split(client, c, " ")
    n = split("16 40 272 40 16 240 272 240 144 40 144 240", p, " ")
    for (i = 1; i < n; i += 2) {
        x = c[1] + p[i]; y = c[2] + c[4] - 256 + p[i + 1]
        if (x < m[1] || x >= m[1] + m[3] || y < m[2] || y >= m[2] + m[4]) {
            printf "%d %d\n", p[i] * s + 0.5, p[i + 1] * s + 0.5; exit
        }
    }
}')
[ -n "$spot" ] || fail "the monitor covers the whole board: monitor at $(field "$monitor" 13)"
# shellcheck disable=SC2086
click_board $spot
wait_for is_active '^もふつみき$' >/dev/null || fail "a click on the board did not make the main window active"
read -r main_order monitor_order < <(list_windows | awk -F'\t' -v m="$main_id" -v d="$(field "$monitor" 2)" \
    '$2 == m { a = $9 } $2 == d { b = $9 } END { print a, b }')
[ "$monitor_order" -gt "$main_order" ] ||
    fail "after a click on the board the monitor is below the main window (stacking $monitor_order, main $main_order)"

# KWin finds the game's icon for every window by its desktop file: not the plain Wayland one,
# not none.
has_icon() {
    local icon
    icon=$(field "$1" 12)
    [[ "$icon" == *QSize* && "$icon" != *'QIcon("wayland"'* ]]
}
for window in "$main" "$monitor"; do
    has_icon "$window" || fail "KWin shows no icon of the game's for: $window"
done

# Ctrl+D again closes the monitor, which a transient would put over the board.
keys_when_active '^もふつみき$' ctrl+d
wait_for no_window_named '^MOFU Debug$' >/dev/null || fail "Ctrl+D did not close the monitor"

# The version box and the help viewer: the main window's too, with the icon.
is_child() {
    [ "$(field "$1" 5)" = true ] && [ "$(field "$1" 6)" = "$main_id" ] ||
        fail "the $2 is not the main window's transient: $1 (main window $main_id)"
    has_icon "$1" || fail "KWin shows no icon of the game's for the $2: $1"
}
keys_when_active '^もふつみき$' alt+h v
version=$(wait_for window_named '^Version$') || fail "Help > Version showed no box"
is_child "$version" "version box"
keys_when_active '^Version$' Return
wait_for no_window_named '^Version$' >/dev/null || fail "the version box stayed open"
keys_when_active '^もふつみき$' alt+h h
viewer=$(wait_for window_named '^もふつみき Help') || fail "Help > Help showed no viewer"
is_child "$viewer" "help viewer"
list_windows "$(field "$viewer" 2)" >/dev/null
wait_for no_window_named '^もふつみき Help' >/dev/null || fail "the help viewer did not close"

# A one-player game by clicks to its result; the box answered by its key.
keys_when_active '^もふつみき$' alt+g s
play_to_result_scaled
box=$(result_box)
has_icon "$box" || fail "KWin shows no icon of the game's for the result box: $box"
[ "$(field "$box" 5)" = true ] && [ "$(field "$box" 6)" = "$main_id" ] ||
    fail "the result box is not the main window's transient: $box (main window $main_id)"
# The last click may have come after the box showed and given the main window the keyboard
# back: then a click on the box's title bar gives it to the box.
if ! wait_for_seconds 5 is_active '^情報$' >/dev/null; then
    read -r tx ty < <(awk -v f="$(field "$(result_box)" 13)" -v s="$scale" \
        'BEGIN { split(f, g, " "); printf "%d %d\n", (g[1] + g[3] / 2) * s, (g[2] + 8) * s }')
    echo "note: the result box showed without the keyboard; clicked its title bar"
    point_at "$tx" "$ty"
    xdotool click 1
fi
keys_when_active '^情報$' Return
wait_for no_window_named '^情報$' >/dev/null || fail "the result box stayed open"
# For pictures of what the player sees: the output and where the board is on it.
if [ -n "${MOFU_E2E_EVIDENCE:-}" ]; then
    xwd -id "$output" -silent | convert xwd:- "$MOFU_E2E_EVIDENCE/plasma-$scale.png"
    echo "$board_x $board_y $board_w $board_h" >"$MOFU_E2E_EVIDENCE/plasma-$scale.board"
fi

keys_when_active '^もふつみき$' alt+g x
wait_exit
[ "$code" -eq 0 ] || fail "Game > Exit ended the program with exit code $code"

[ -n "$exact" ] ||
    skip "scale $scale: all else passed; the pixel-exact comparison needs Qt 6.5 or later (here $qt_version): an older Qt has no fractional scaling on Wayland and draws at twice the size for KWin to shrink, and XWayland's windows are drawn at 1x and enlarged"
echo "PASS"
