# Helpers of the end-to-end tests that run a real window manager; sourced after e2e_lib.sh.

wm_pid=
stop_all() {
    cleanup
    if [ -n "$wm_pid" ]; then kill "$wm_pid" 2>/dev/null || true; fi
}
trap stop_all EXIT

# Ready once it says which hints it supports: Qt reads that list when it starts.
wm_ready() { xprop -root _NET_SUPPORTED 2>/dev/null | grep -q _NET_FRAME_EXTENTS && echo ready; }

# Starts openbox or xfwm4 ($wm_pid) and waits until it is ready and frames windows.
start_wm() {
    case "$1" in
        openbox) openbox --sm-disable >"$workdir/wm.log" 2>&1 & ;;
        xfwm4) NO_AT_BRIDGE=1 xfwm4 --compositor=off --sm-client-disable >"$workdir/wm.log" 2>&1 & ;;
        *) fail "unknown window manager $1" ;;
    esac
    wm_pid=$!
    wait_for wm_ready >/dev/null || fail "$1 did not start: $(cat "$workdir/wm.log")"
    wm_frames_windows || fail "$1 framed no window: $(cat "$workdir/wm.log")"
}

hex() { printf '0x%x' "$1"; }
active_is() { xprop -root _NET_ACTIVE_WINDOW | grep -q "# $(hex "$1")\b" && echo yes; }
mapped() { xwininfo -id "$1" 2>/dev/null | grep -q IsViewable && echo yes; }
unmapped() { xwininfo -id "$1" 2>/dev/null | grep -q IsUnMapped && echo yes; }
skips_taskbar() { xprop -id "$1" _NET_WM_STATE | grep -q _NET_WM_STATE_SKIP_TASKBAR; }
minimised() { xprop -id "$1" _NET_WM_STATE | grep -q _NET_WM_STATE_HIDDEN && echo yes; }
# A window comes back shown first and un-minimised after: its state settles once it is mapped.
not_minimised() { minimised "$1" >/dev/null || echo yes; }

# The window manager's frame around a window: "x y width height".
frame() {
    local extents
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
    xwininfo -id "$1" | awk -v e="$extents" '
        BEGIN { split(e, f, " ") }  # left right top bottom
        /Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
        /Width:/ { w = $2 } /Height:/ { h = $2 }
        END { print x - f[1], y - f[3], w + f[1] + f[2], h + f[3] + f[4] }'
}

# True when the first window is above the second in the window manager's stacking order.
above() {
    local order
    order=$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/, /\n/g' | grep -n .)
    [ "$(grep -i ":$(hex "$1")$" <<<"$order" | cut -d: -f1)" -gt \
      "$(grep -i ":$(hex "$2")$" <<<"$order" | cut -d: -f1)" ] && echo yes
}

# Menu keys and Ctrl+D go to whatever window has the keyboard, as a player's would. The game
# takes them in order however busy it is; the caller waits for their effect.
keys() { xdotool key "$@"; }

# The menus on screen: the game's viewable override-redirect windows, which sit straight under
# the root (a menu's window type is not always set). The server gives each client a range of
# ids of its own: the main window's, with its low 21 bits cleared, is the game's.
open_menus() {
    local window count=0
    for window in $(xwininfo -root -children | awk '$1 ~ /^0x/ {print $1}'); do
        [ $((window & ~0x1fffff)) -eq $((main & ~0x1fffff)) ] || continue
        [ "$(xwininfo -id "$window" 2>/dev/null |
            grep -c -e 'Map State: IsViewable' -e 'Override Redirect State: yes')" -eq 2 ] &&
            count=$((count + 1))
    done
    echo "$count"
}
menus_open() { [ "$(open_menus)" -eq "$1" ] && echo yes; }

# Keys into the menus, each group once the last has shown its effect ("KEYS MENUS": the keys,
# then how many menus they leave open), so that a failure says which key went astray.
menu_keys() {
    local step
    for step in "$@"; do
        # shellcheck disable=SC2086  # the keys are words
        keys ${step% *}
        wait_for menus_open "${step##* }" >/dev/null ||
            fail "${FUNCNAME[1]}: after ${step% *}, $(open_menus) menus open, ${step##* } awaited"
    done
}

# Game > Start in a two-player game, by the menus.
menu_start_two_players() {
    menu_keys "alt+o 1" "p 2" "Down Return 0" "alt+g 1" "s 0"
}
