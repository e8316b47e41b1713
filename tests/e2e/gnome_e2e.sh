#!/usr/bin/env bash
# End to end inside GNOME's own compositor: headless mutter with one virtual monitor at a scale
# (1, or 1.5 with mutter's fractional scaling of monitor framebuffers), XWayland, PipeWire, all
# in a session of the test's own. The game runs as a GNOME session runs it (its default
# platform, both a Wayland and an X display). Pictures are mutter's screencast of the monitor,
# in physical pixels; input goes through mutter's remote desktop (both held by
# mutter_session.py). Checked: the board whole, at its size and sharp (the game's own scaling
# of its picture, pixel for pixel); Ctrl+D's monitor is the main window's child (no taskbar
# entry of its own) and stays above it after a click on the board; on Wayland a press on the
# main window's own title bar asks for a move; drops by clicks to a result box; Game > Exit
# (at 1.5 on Wayland the own title bar's close button) ends with code 0.
# Usage: gnome_e2e.sh SCALE /path/to/mofu /path/to/data QT_VERSION
set -eu

scale=$1
program=$2
data=$3
qt_version=$4
e2e_dir=$(cd "$(dirname "$0")" && pwd)

skip() { echo "SKIP: $*"; exit 77; }
for tool in mutter Xwayland pipewire wireplumber gst-launch-1.0 dbus-run-session xprop xdotool; do
    command -v "$tool" >/dev/null || skip "no $tool here"
done
gst-inspect-1.0 pipewiresrc >/dev/null 2>&1 || skip "GStreamer has no pipewiresrc (gstreamer1.0-pipewire)"
/usr/bin/python3 -c 'import dbus, gi, numpy' 2>/dev/null || skip "python3-dbus, python3-gi or python3-numpy missing"
# A session bus of the test's own, with everything that finds its settings and state through
# the environment pointed into the test's folder: the user's own are never read or written.
if [ -z "${MOFU_GNOME_E2E_SESSION:-}" ]; then
    export MOFU_GNOME_E2E_SESSION=1
    exec dbus-run-session -- "$0" "$@"
fi

. "$e2e_dir/e2e_lib.sh"
board="/usr/bin/python3 $e2e_dir/screen_board.py"

servers=()
session_pid=
stop_all() {
    cleanup_game
    if [ -n "$session_pid" ]; then kill "$session_pid" 2>/dev/null || true; fi
    # mutter first, then the sound servers; one that does not end on TERM is killed.
    local p i
    for p in $(printf '%s\n' "${servers[@]}" | tac); do
        kill "$p" 2>/dev/null || continue
        for i in $(seq 50); do kill -0 "$p" 2>/dev/null || break; sleep 0.1; done
        kill -KILL "$p" 2>/dev/null || true
        wait "$p" 2>/dev/null || true
    done
    [ -z "${MOFU_E2E_KEEP:-}" ] ||
        cp "$workdir"/*.log "$MOFU_E2E_KEEP/" 2>/dev/null || true
    rm -rf "$workdir"
}
cleanup_game() { if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi; }
trap stop_all EXIT
fail() {
    echo "FAIL: scale $scale: $*" >&2
    [ -f "$log" ] && grep -v -E '^\[|^ *(->|<-) ' "$log" | sed 's/^/  mofu: /' >&2
    [ -f "$log" ] && /usr/bin/python3 "$e2e_dir/wayland_toplevels.py" list "$log" | sed 's/^/  toplevel: /' >&2
    sed 's/^/  mutter: /' "$workdir/mutter.log" >&2
    [ -f "$workdir/session.log" ] && sed 's/^/  session: /' "$workdir/session.log" >&2
    [ -z "${MOFU_E2E_KEEP:-}" ] || cp "$workdir"/*.p?m "$MOFU_E2E_KEEP/" 2>/dev/null || true
    exit 1
}

export HOME="$workdir/home" XDG_RUNTIME_DIR="$workdir/runtime" XDG_CONFIG_HOME="$workdir/config"
export XDG_DATA_HOME="$workdir/data" XDG_STATE_HOME="$workdir/state" XDG_CACHE_HOME="$workdir/cache"
mkdir -p "$HOME" "$XDG_CONFIG_HOME/glib-2.0/settings" "$XDG_DATA_HOME" "$XDG_STATE_HOME" "$XDG_CACHE_HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"
# mutter reads its settings through GSettings: the key file backend keeps them in the test's
# configuration folder. Fractional scales are offered with mutter's framebuffer scaling only.
export GSETTINGS_BACKEND=keyfile
# Windows open without mutter's fade: a picture shows a window whole or not at all.
# Keys do not repeat: the test holds a key until its effect shows, which on a busy machine
# can take longer than the repeat's delay.
printf "[org/gnome/mutter]\nexperimental-features=['scale-monitor-framebuffer']\n%s\n%s\n%s\n%s\n" \
    "[org/gnome/desktop/interface]" "enable-animations=false" \
    "[org/gnome/desktop/peripherals/keyboard]" "repeat=false" >"$XDG_CONFIG_HOME/glib-2.0/settings/keyfile"
# The virtual monitor at its scale from the start, in mutter's own store of monitor
# configurations: a change of scale later sets the monitor up anew, which ends a screencast
# and on a busy machine can leave a new one without a picture for many seconds.
cat >"$XDG_CONFIG_HOME/monitors.xml" <<EOF
<monitors version="2">
  <configuration>
    <logicalmonitor>
      <x>0</x><y>0</y><scale>$scale</scale><primary>yes</primary>
      <monitor>
        <monitorspec>
          <connector>Meta-0</connector><vendor>MetaVendor</vendor>
          <product>MetaVirtualMonitor</product><serial>0x00</serial>
        </monitorspec>
        <mode><width>1920</width><height>1080</height><rate>60.000</rate></mode>
      </monitor>
    </logicalmonitor>
  </configuration>
</monitors>
EOF
unset DISPLAY WAYLAND_DISPLAY XAUTHORITY

# XWayland's sockets: a desktop's start-up makes their folder; a bare system (a build root with
# a /tmp of its own) may not have it, and mutter 48 then ends.
if [ ! -d /tmp/.X11-unix ]; then
    mkdir -m 1777 /tmp/.X11-unix 2>/dev/null || skip "no /tmp/.X11-unix for XWayland's sockets, and it cannot be made"
fi

pipewire >"$workdir/pipewire.log" 2>&1 &
servers+=($!)
pipewire_pid=$!
# WirePlumber links the screencast's stream to its reader. Started before PipeWire has made its
# socket (a busy machine) it ends at once ("Failed to connect to PipeWire"), and then no stream
# ever sends a picture: it starts once the socket is there.
pipewire_ready() {
    kill -0 "$pipewire_pid" 2>/dev/null || { echo ended; return; }
    [ -S "$XDG_RUNTIME_DIR/pipewire-0" ] && echo ready
}
[ "$(wait_for pipewire_ready)" = ready ] || fail "PipeWire made no socket: $(cat "$workdir/pipewire.log")"
wireplumber >"$workdir/wireplumber.log" 2>&1 &
servers+=($!)
wireplumber_pid=$!
socket_ready() {
    kill -0 "$mutter_pid" 2>/dev/null || { echo ended; return; }
    [ -S "$XDG_RUNTIME_DIR/mofu-e2e" ] && echo ready
}
# XWayland's display and its key, which mutter names in its log and keeps in the runtime folder.
x_display() {
    local auth
    auth=$(find "$XDG_RUNTIME_DIR" -maxdepth 1 -name '.mutter-Xwaylandauth.*' | head -n 1)
    [ -n "$auth" ] || return 1
    sed -n 's/.*Using public X11 display \(:[0-9]*\).*/\1/p' "$workdir/mutter.log" | head -n 1 |
        sed "s|\$| $auth|"
}
# mutter, and the one client that holds its screencast and input (mutter_session.py, its
# replies one a line), whose first reply says the screencast sends pictures.
start_mutter() {
    mutter --headless --wayland --wayland-display=mofu-e2e --virtual-monitor 1920x1080 \
        >"$workdir/mutter.log" 2>&1 &
    mutter_pid=$!
    servers+=("$mutter_pid")
    [ "$(wait_for socket_ready)" = ready ] || fail "mutter made no Wayland socket"
    read -r display auth < <(wait_for x_display) || fail "mutter started no XWayland"
    coproc session { exec /usr/bin/python3 "$e2e_dir/mutter_session.py" "$scale" 2>>"$workdir/session.log"; }
    session_pid=$session_PID
    # Up to five streams, in two sessions, each given ten seconds for its first picture.
    read -r -t $((wait_limit * 2)) reply <&"${session[0]}" || fail "no screencast: $(cat "$workdir/session.log")"
}
ask() {
    local reply
    echo "$*" >&"${session[1]}"
    read -r -t "$wait_limit" reply <&"${session[0]}" || fail "mutter_session.py gave no answer to: $* ($(cat "$workdir/session.log"))"
    [ "${reply%% *}" = ok ] || fail "mutter_session.py: $* -> $reply"
    echo "${reply#ok}"
}
start_mutter
kill -0 "$wireplumber_pid" 2>/dev/null || fail "WirePlumber ended: $(cat "$workdir/wireplumber.log")"
[ "${reply%% *}" = ok ] || fail "no screencast at scale $scale: $reply"
read -r screen_w screen_h <<<"${reply#ok }"
[ "$screen_w" = 1920 ] && [ "$screen_h" = 1080 ] ||
    fail "the screencast is $screen_w x $screen_h, not the monitor's 1920 x 1080 physical pixels"

shot() { ask shot "$workdir/$1.ppm" >/dev/null; }
# Consecutive pictures alike but for a text cursor: the windows have drawn.
settled() {
    shot settle-a
    shot settle-b
    local count
    read -r count _ < <($board changed "$workdir/settle-a.ppm" "$workdir/settle-b.ppm")
    [ "$count" -lt 400 ] && cp "$workdir/settle-b.ppm" "$workdir/$1.ppm" && echo yes
}
px() { awk -v v="$1" -v s="$scale" 'BEGIN { printf "%d", v * s + 0.5 }'; }
board_w=$(px 288)
board_h=$(px 256)

# The board as it should show at start: the title picture as the game scales it (enlarged by
# the next whole factor, nearest neighbour, then shrunk by bilinear sampling).
factor=$(awk -v s="$scale" 'BEGIN { f = int(s); if (f < s) f++; print f * 100 }')
convert "$data/mofudemo.bmp" -crop 288x256+0+0 +repage -filter point -resize "$factor%" \
    -interpolate bilinear -distort Resize "${board_w}x$board_h!" +repage "$workdir/expected.png"
convert "$data/mofupatn.bmp" "$workdir/tiles.png"

# The game as a GNOME session starts it: no platform chosen, both displays there.
start=$SECONDS
env -u QT_QPA_PLATFORM WAYLAND_DISPLAY=mofu-e2e DISPLAY="$display" XAUTHORITY="$auth" \
    XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=GNOME WAYLAND_DEBUG=client \
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}fast_unwind_on_malloc=0" \
    "$program" >"$log" 2>&1 &
pid=$!

# The board whole, at its size in physical pixels: where the expected picture matches best,
# it differs by little more than what a compositor's own scaling leaves.
board_found() {
    settled board >/dev/null || return 1
    local found
    found=$($board locate "$workdir/board.ppm" "$workdir/expected.png")
    awk -v d="${found##* }" 'BEGIN { exit !(d < 6) }' && echo "$found"
}
read -r bx by difference < <(wait_for board_found) ||
    fail "no board of ${board_w}x$board_h shows: best match $($board locate "$workdir/board.ppm" "$workdir/expected.png")"
# Where the time goes, for the report of a slow run.
elapsed() { echo "$1 after $((SECONDS - start)) s"; }
elapsed "board at $bx,$by (physical pixels), mean difference $difference,"
if grep -q 'xdg_toplevel' "$log"; then platform=wayland; else platform=xcb; fi
echo "the game runs on $platform"
# Pixel for pixel, with screen_e2e.sh's tolerance. At a whole scale, and on Wayland at any
# (the game's own title bar starts its content on a whole pixel there), it is so once the
# game's last picture of the board shows: on a busy machine the pictures can settle on an
# earlier one first, so that one is waited for (and its absence then reported below). The
# picture kept here is also what the checks below tell the monitor's pixels from: one of
# those earlier pictures (at 1.5 on mutter 43, 4,774 pixels off) read as a monitor that
# covers some of the board when there is none.
board_exact() {
    settled board >/dev/null || return 1
    convert "$workdir/board.ppm" -crop "${board_w}x$board_h+$bx+$by" +repage "$workdir/shown.png"
    [ "$(compare -metric AE -fuzz 2% "$workdir/expected.png" "$workdir/shown.png" null: 2>&1 || true)" = 0 ] && echo yes
}
if [ "$factor" = "${scale}00" ] || [ "$platform" = wayland ]; then
    wait_for board_exact >/dev/null || true
fi
convert "$workdir/board.ppm" -crop "${board_w}x$board_h+$bx+$by" +repage "$workdir/shown.png"
exact=$(compare -metric AE -fuzz 2% "$workdir/expected.png" "$workdir/shown.png" null: 2>&1 || true)
echo "pixels that differ from the game's own scaling: $exact"
[ -n "${MOFU_E2E_KEEP:-}" ] && convert "$workdir/board.ppm" "$MOFU_E2E_KEEP/board-$platform-$scale.png"
# At a fractional scale only a Wayland client that draws at the monitor's own pixels (Qt 6.5's
# fractional scaling) shows them pixel for pixel: with an older Qt the verdict is a skip, once
# every other check has passed.
sharp_skip=
# Whole: the outermost rows and columns are the board's too (a board a pixel short or shifted
# shows the window's edge or the desktop there).
edges=$($board edges "$workdir/board.ppm" "$workdir/expected.png" "$bx" "$by")
awk -v d="$edges" 'BEGIN { exit !(d < 60) }' ||
    fail "the board at $bx,$by is cut short or shifted: its outermost rows and columns differ from the board's by $edges (of 255)"
if [ "$exact" != 0 ]; then
    if [ "$factor" = "${scale}00" ]; then
        fail "the board at a whole scale is not the game's own scaling: $exact pixels differ"
    elif [ "$(printf '%s\n6.5\n' "$qt_version" | sort -V | head -n 1)" = 6.5 ]; then
        fail "the board on $platform is not the game's own scaling: $exact pixels differ"
    elif [ "$platform" = xcb ]; then
        sharp_skip="the game runs on X11, whose windows mutter draws at scale 1 and enlarges, and Qt $qt_version has no fractional scaling on Wayland either (wp_fractional_scale_v1, Qt 6.5)"
    else
        sharp_skip="Qt $qt_version has no fractional scaling on Wayland (wp_fractional_scale_v1, Qt 6.5): it draws at scale $((factor / 100)) and mutter shrinks it"
    fi
fi

# The game asks mutter to move a window (xdg_toplevel.move) when a press on a title bar it
# draws itself asks for one; mutter takes it only while the button is down.
moves_asked() { grep -c -E -- '-> xdg_toplevel[@#][0-9]+\.move\(' "$log" || true; }
move_asked() { [ "$(moves_asked)" -gt "$1" ] && echo yes; }
# mutter draws no title bars for Wayland clients: the main window draws its own, above its menu
# bar. A press on it (on the window's top rows, found above the board against the blue desktop)
# makes the game ask for a move; let go where it was pressed, the window stays.
if [ "$platform" = wayland ]; then
    window_top=$(/usr/bin/python3 -c '
import sys
sys.path.insert(0, sys.argv[1])
import screen_board
picture = screen_board.load(sys.argv[2])
x, y = int(sys.argv[3]), int(sys.argv[4]) - 1
def desktop(pixel):
    red, _, blue = (int(value) for value in pixel[:3])
    return blue - red > 40 and red < 100
while y > 0 and not desktop(picture[y - 1, x]):
    y -= 1
print(y)
' "$e2e_dir" "$workdir/board.ppm" $((bx + $(px 2))) "$by")
    [ "$window_top" -lt $((by - $(px 30))) ] ||
        fail "no title bar of the game's own above the menu bar: the window's top is at $window_top, the board's at $by"
    asked=$(moves_asked)
    ask move $((bx + $(px 2))) $((window_top + $(px 4))) >/dev/null
    ask button 1 1 >/dev/null
    wait_for move_asked "$asked" >/dev/null || fail "a press on the game's own title bar asked mutter for no move"
    ask button 1 0 >/dev/null
    echo "a press on the game's own title bar ($((by - window_top)) physical pixels over the board) asked for a move"
fi

# Whether the window titled $1 has the keyboard: on Wayland, the compositor's last keyboard
# enter in the game's own record of the protocol (WAYLAND_DEBUG) was for that window's surface,
# and the game has taken it. Where the compositor gives the keyboard once a menu, a box or a
# window of the game closes is its own choice, and a key sent while no surface of the game has
# it goes nowhere.
has_keyboard() {
    [ "$platform" = wayland ] || { echo yes; return; }
    [ "$(/usr/bin/python3 "$e2e_dir/wayland_toplevels.py" active "$log")" = "$1" ] && echo yes
}
main_has_keyboard() {
    wait_for_seconds 5 has_keyboard "もふつみき" >/dev/null && return
    # A click on the menu bar's empty end gives the main window the keyboard.
    ask click $((bx + board_w - $(px 12))) $((by - $(px 10))) >/dev/null
    wait_for has_keyboard "もふつみき" >/dev/null ||
        fail "the main window did not get the keyboard, even after a click on its menu bar: it is with $(/usr/bin/python3 "$e2e_dir/wayland_toplevels.py" keyboard "$log" || true)"
}
# Keys go to the window with the keyboard: a click on the board gives it that first.
click_board() { ask click $((bx + $1)) $((by + $2)) >/dev/null; }
click_board "$(px 8)" "$(px 8)"

# The main window's frame, about: the board with room for a title bar, menu bar and shadows.
frame_rect="$((bx - $(px 40))) $((by - $(px 100))) $((board_w + $(px 80))) $((board_h + $(px 140)))"
# How many pixels of the board something covers, against a picture of it uncovered.
covered() { $board changed "$workdir/board.ppm" "$1" "$bx" "$by" "$board_w" "$board_h" | cut -d' ' -f1; }
monitor_exists() {
    if [ "$platform" = wayland ]; then
        /usr/bin/python3 "$e2e_dir/wayland_toplevels.py" list "$log" | grep -q $'\tMOFU Debug\t'
    else
        DISPLAY=$display XAUTHORITY=$auth xdotool search --onlyvisible --name '^MOFU Debug$' >/dev/null
    fi
}
# The monitor is up once it exists and something new shows outside the main window or over the
# board.
monitor_shown() {
    monitor_exists || return 1
    settled now >/dev/null || return 1
    local outside
    read -r outside _ < <($board outside "$workdir/board.ppm" "$workdir/now.ppm" $frame_rect)
    [ "$outside" -gt 20000 ] || [ "$(covered "$workdir/now.ppm")" -gt 2000 ] && echo yes
}
# Ctrl+D once the main window has the keyboard (a key sent while the keyboard is on its way to
# a window is lost).
main_has_keyboard
ask key ctrl+d >/dev/null
wait_for monitor_shown >/dev/null || fail "Ctrl+D opened no monitor"
elapsed "the monitor open"

# The monitor is the main window's own: on Wayland a toplevel with a parent (which the shell
# lists with its parent, not on its own, and keeps above it), on X11 transient for the main
# window or kept from the taskbar.
if [ "$platform" = wayland ]; then
    parent=$(/usr/bin/python3 "$e2e_dir/wayland_toplevels.py" parent "$log" "MOFU Debug")
    [ "$parent" = "もふつみき" ] ||
        fail "the monitor's toplevel has ${parent:+the parent \"$parent\"}${parent:-no parent}, not the main window"
else
    monitor=$(DISPLAY=$display XAUTHORITY=$auth xdotool search --onlyvisible --name '^MOFU Debug$' | head -n 1)
    hints=$(DISPLAY=$display XAUTHORITY=$auth xprop -id "$monitor" WM_TRANSIENT_FOR _NET_WM_STATE)
    grep -q -E 'window id|_NET_WM_STATE_SKIP_TASKBAR' <<<"$hints" ||
        fail "the monitor is neither transient nor kept from the taskbar: $hints"
fi

# Over the board: where the compositor opened it elsewhere, it is dragged there by its title bar.
if [ "$(covered "$workdir/now.ppm")" -lt 2000 ]; then
    # The monitor's title bar is the game's own on Wayland (mutter's for an X11 window): a press
    # there makes the game ask the compositor to move the window, and mutter takes that only
    # while the button is still down. The button is
    # held until the game has asked (its record of the protocol shows the request) and the
    # window shows over the board, so that a busy game cannot read the press too late.
    # Pressed on the title bar where a settled picture shows it. A new window can still move
    # as mutter places it: where the game asked for no move, the press met something else,
    # so the button is let go and the title bar looked for again.
    press_title_bar() {
        local mx my mw x y asked
        settled now >/dev/null || return 1
        read -r _ mx my mw _ < <($board outside "$workdir/board.ppm" "$workdir/now.ppm" $frame_rect)
        [ -n "$mw" ] || return 1
        # Its top edge may lie beside the main window's.
        my=$($board top "$workdir/board.ppm" "$workdir/now.ppm" $((mx + mw / 2)) "$my")
        x=$((mx + mw / 2)) y=$((my + $(px 12)))
        asked=$(moves_asked)
        ask move "$x" "$y" >/dev/null
        ask button 1 1 >/dev/null
        if [ "$platform" != wayland ] || wait_for_seconds 5 move_asked "$asked" >/dev/null; then
            echo "$x $y"
            return
        fi
        ask button 1 0 >/dev/null
        return 1
    }
    read -r from_x from_y < <(wait_for press_title_bar) ||
        fail "no press on the monitor's title bar made the game ask for a move"
    to_x=$((bx + board_w / 2)) to_y=$((by + board_h / 3))
    for step in 1 2 3 4 5 6 7 8; do
        ask move $((from_x + (to_x - from_x) * step / 8)) $((from_y + (to_y - from_y) * step / 8)) >/dev/null
    done
    # The compositor moves the window at the pointer's motions once it has taken the move: the
    # pointer goes on moving by a pixel there until the window shows over the board.
    over_board() {
        ask move $((to_x + SECONDS % 2)) "$to_y" >/dev/null
        settled now >/dev/null && [ "$(covered "$workdir/now.ppm")" -gt 2000 ] && echo yes
    }
    wait_for over_board >/dev/null || fail "the monitor could not be dragged over the board"
    ask button 1 0 >/dev/null
    wait_for settled now >/dev/null || fail "the pictures did not settle once the monitor was let go"
fi
cp "$workdir/now.ppm" "$workdir/with-monitor.ppm"
hidden=$(covered "$workdir/with-monitor.ppm")
# A click on a part of the board the monitor leaves uncovered, then Alt+G: the Game menu opens,
# so the main window has the keyboard, and the monitor still covers as much of the board.
point=$(/usr/bin/python3 -c '
import sys
sys.path.insert(0, sys.argv[1])
import screen_board
a, b = screen_board.load(sys.argv[2]), screen_board.load(sys.argv[3])
bx, by, w, h = map(int, sys.argv[4:8])
m = 6
for y in range(by + h - m - 1, by + m, -4):
    for x in range(bx + m, bx + w - m, 4):
        if (abs(a[y - m:y + m, x - m:x + m] - b[y - m:y + m, x - m:x + m]).max() == 0):
            print(x, y)
            sys.exit()
' "$e2e_dir" "$workdir/board.ppm" "$workdir/with-monitor.ppm" "$bx" "$by" "$board_w" "$board_h")
[ -n "$point" ] || fail "the monitor covers the whole board"
ask click $point >/dev/null
cp "$workdir/with-monitor.ppm" "$workdir/before.ppm"
# Whether a menu shows below the menu bar, against the picture `1`: over the board's top left
# corner, where nothing else changes (the bar itself and the title bar do as the window takes
# or loses the keyboard, the pieces below breathe: the picture never settles).
menu_shown() {
    shot now
    read -r count _ < <($board changed "$workdir/$1.ppm" "$workdir/now.ppm" \
        $((bx + $(px 2))) $((by + $(px 2))) "$(px 100)" "$(px 40)")
    [ "$count" -gt 200 ] && echo yes
}
# Opens the menu by Alt and its letter once the main window has the keyboard, then types the
# rest of the keys, each once the last one has changed the picture (a submenu is a window of
# its own, which a key must not overtake). Each key is held until its effect shows, as a hand
# holds it: a menu on Wayland grabs the keyboard naming the key press that opened it, and
# mutter 48 refuses (closes at once) a menu whose key was already let go, which a press and
# release sent together would be by the time a busy game reads them. The session's keys do
# not repeat, so a held key acts once.
picture_changed() {
    shot now
    read -r count _ < <($board changed "$workdir/$1.ppm" "$workdir/now.ppm")
    [ "$count" -gt 30 ] && echo yes
}
menu() {
    local key
    shot menu-before
    main_has_keyboard
    ask press "alt+$1" >/dev/null
    wait_for menu_shown menu-before >/dev/null || fail "Alt+$1 opened no menu"
    ask release "alt+$1" >/dev/null
    shift
    for key in "$@"; do
        cp "$workdir/now.ppm" "$workdir/menu-before.ppm"
        ask press "$key" >/dev/null
        wait_for picture_changed menu-before >/dev/null || fail "the key $key in the menu changed nothing"
        ask release "$key" >/dev/null
    done
}
menu g
now_hidden=$(covered "$workdir/now.ppm")
[ "$now_hidden" -ge $((hidden * 9 / 10)) ] ||
    fail "after a click on the board the monitor covers $now_hidden pixels of it, no longer $hidden: it went behind"
echo "the monitor stays above the main window, over $hidden of the board's pixels"
# Escape closes the menu, Ctrl+D the monitor again: the whole board shows.
ask key Escape >/dev/null
board_uncovered() { settled now >/dev/null && [ "$(covered "$workdir/now.ppm")" -lt 50 ] && echo yes; }
main_has_keyboard
ask key ctrl+d >/dev/null
wait_for board_uncovered >/dev/null || fail "Ctrl+D did not close the monitor"
# Where the compositor gives the keyboard next is its own choice: a click gives it to the main
# window again. On the frame's bottom right corner, which no menu reaches: a menu that opens
# under the pointer takes the pointer's entering as a move and lights the item there, which a
# busy game may do after a key has lit another (Return then chose one player).
click_board "$(px 280)" "$(px 250)"

# Two players, Game > Start: the board empties.
menu o p Down Return
menu g s
board_empty() {
    shot now
    local d
    d=$($board alike "$workdir/now.ppm" "$bx" "$by" "$scale")
    awk -v d="$d" 'BEGIN { exit !(d < 3) }' || return 1
    convert "$workdir/now.ppm" -crop "${board_w}x$board_h+$bx+$by" +repage "$workdir/shown.png"
    [ "$(compare -metric AE -fuzz 2% "$workdir/expected.png" "$workdir/shown.png" null: 2>&1 || true)" -gt \
        $((board_w * board_h / 2)) ] && echo yes
}
wait_for board_empty >/dev/null || fail "Game > Start showed no empty board"
elapsed "a two-player game started"

# A click drops into the column the cursor marks, which follows the pointer's motions: the
# pointer is moved over the column until the cursor shows there (a motion the game has not
# read yet cannot move it, nor one that only brought the pointer into the window), then
# pressed and let go.
click_column() {
    local x=$((bx + $(px $((32 * $1 + 16))))) y=$((by + $(px 112)))
    cursor_in_column() {
        ask move $((x + SECONDS % 2)) "$y" >/dev/null
        shot now
        $board cursor "$workdir/now.ppm" "$bx" "$by" "$scale" "$workdir/tiles.png" "$1"
    }
    wait_for cursor_in_column "$1" >/dev/null ||
        fail "the pointer over column $1 showed no cursor there: the cell shows $($board cell "$workdir/now.ppm" "$bx" "$by" "$scale" "$workdir/tiles.png" "$1" 1)"
    ask button 1 1 >/dev/null
    ask button 1 0 >/dev/null
}
# Drops by clicks, each waited for until its piece rests in the lowest free cell of the column:
# four in column 1 for the first player.
declare -A height
drop() {
    local column=$1 row side
    row=$((6 - ${height[$column]:-0}))
    side=$(( ${drops:-0} % 2 + 1 ))
    click_column "$column"
    landed() {
        shot now
        local found
        found=$($board cell "$workdir/now.ppm" "$bx" "$by" "$scale" "$workdir/tiles.png" "$column" "$row")
        [ "$(cut -d' ' -f1-2 <<<"$found")" = "piece $side" ] && echo "$found"
    }
    wait_for landed >/dev/null ||
        fail "a click in column $column drew no piece of player $side in row $row: $($board cell "$workdir/now.ppm" "$bx" "$by" "$scale" "$workdir/tiles.png" "$column" "$row")"
    height[$column]=$((${height[$column]:-0} + 1))
    drops=$(( ${drops:-0} + 1 ))
}
for column in 2 1 2 1 2 1 6; do drop "$column"; done
click_column 1
cp "$workdir/now.ppm" "$workdir/before.ppm"
# The result box: a window of its own, the main window's child.
box_shown() {
    if [ "$platform" = wayland ]; then
        [ "$(/usr/bin/python3 "$e2e_dir/wayland_toplevels.py" parent "$log" "情報")" = "もふつみき" ] || return 1
    else
        DISPLAY=$display XAUTHORITY=$auth xdotool search --onlyvisible --name '^情報$' >/dev/null || return 1
    fi
    settled now >/dev/null || return 1
    local count
    read -r count _ < <($board changed "$workdir/before.ppm" "$workdir/now.ppm")
    [ "$count" -gt 2000 ] && echo yes
}
elapsed "seven drops"
# For a look at the pictures: the board with its pieces, and where it is.
if [ -n "${MOFU_E2E_KEEP:-}" ]; then
    convert "$workdir/now.ppm" "$MOFU_E2E_KEEP/pieces-$platform-$scale.png"
    echo "$bx $by" >"$MOFU_E2E_KEEP/pieces-$platform-$scale.txt"
fi
wait_for box_shown >/dev/null || fail "the fourth piece in column 1 brought no result box (as the main window's child)"
cp "$workdir/now.ppm" "$workdir/with-box.ppm"
# For a look at the companions' title bars: the monitor over the board, and the result box.
if [ -n "${MOFU_E2E_KEEP:-}" ]; then
    convert "$workdir/with-monitor.ppm" "$MOFU_E2E_KEEP/monitor-$platform-$scale.png"
    convert "$workdir/with-box.ppm" "$MOFU_E2E_KEEP/box-$platform-$scale.png"
fi
# Return goes to the box once mutter has given it the keyboard and the game has taken that.
wait_for has_keyboard "情報" >/dev/null ||
    fail "the result box did not get the keyboard: it is with $(/usr/bin/python3 "$e2e_dir/wayland_toplevels.py" keyboard "$log" || true)"
ask key Return >/dev/null
box_gone() {
    shot now
    local count
    read -r count _ < <($board changed "$workdir/with-box.ppm" "$workdir/now.ppm")
    [ "$count" -gt 5000 ] && echo yes
}
wait_for box_gone >/dev/null || fail "Return did not close the result box"

# Game > Exit by the menu's keys: code 0. At 1.5 on Wayland the game's own title bar's close
# button ends it instead, as the compositor's close (Alt+F4) does: the same code. The button is
# the bar's right end, a square as high as the bar (24 logical pixels and more).
if [ "$platform" = wayland ] && [ "$scale" = 1.5 ]; then
    ask click $((bx + board_w - $(px 10))) $((window_top + $(px 10))) >/dev/null
else
    menu g x
fi
wait_exit
[ "$code" -eq 0 ] || fail "the program ended with exit code $code"
echo "gnome_e2e at scale $scale on $platform: passed in $((SECONDS - start)) s"
if [ -n "$sharp_skip" ]; then
    echo "SKIP: the board is $exact pixels off the game's own scaling, as it cannot be pixel for pixel here: $sharp_skip"
    exit 77
fi
echo PASS
