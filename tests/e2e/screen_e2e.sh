#!/usr/bin/env bash
# End to end on one screen size, under openbox, at the scale factors 1, 1.25, 1.5 and 2 (or
# those given), with a panel along the bottom edge when its height is given: the
# board fills the client area, scaled as ImageMagick scales it by the same method (enlarged by
# the next whole factor, nearest neighbour, then shrunk by bilinear sampling); the column
# under the pointer (its last device pixel too) gets the ring and the piece; the main window,
# the version box and the result box are centred on the screen's available area by their
# frames; the monitor and the help viewer open with their whole frames on the available area,
# the monitor at its place where that fits. Leaves a screenshot of the board at every scale in the screenshot folder,
# and beside the fractional ones the candidates (nearest neighbour, bilinear, the game's)
# side by side.
# Usage: screen_e2e.sh WIDTHxHEIGHT /path/to/mofu /path/to/data /path/to/screenshots
#        [SCALES [PANEL_HEIGHT]]
set -eu

size=$1
program=$2
data=$3
shots=$4
scales=${5:-1 1.25 1.5 2}
panel=${6:-0}
. "$(dirname "$0")/e2e_lib.sh"
. "$(dirname "$0")/window_manager_lib.sh"

screen_width=${size%x*}
screen_height=${size#*x}
# The available area: the screen above the panel.
area_height=$((screen_height - panel))
mkdir -p "$shots"

# A logical length at the current scale, in device pixels.
px() { awk -v v="$1" -v s="$scale" 'BEGIN { printf "%d", v * s + 0.5 }'; }

# The frame "x y w h" lies wholly on the available area, borders and all.
on_screen() {
    local x y w h
    read -r x y w h <<<"$1"
    [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le "$screen_width" ] &&
        [ $((y + h)) -le "$area_height" ]
}

# The frame "x y w h" is centred on the available area, to within the rounding of the scale.
centred() {
    local x y w h dx dy
    read -r x y w h <<<"$1"
    on_screen "$1" || return 1
    dx=$((2 * x + w - screen_width))
    dy=$((2 * y + h - area_height))
    [ "${dx#-}" -le "$(px 4)" ] && [ "${dy#-}" -le "$(px 4)" ]
}

# The monitor's frame is at its place where that fits on the screen. Its place is in logical
# pixels, and so is the frame as Qt knows it: at a fractional scale each may round to a
# device pixel either way.
at_monitor_place() {
    local x y w h dx dy
    read -r x y w h <<<"$1"
    [ $(($(px 560) + w)) -le "$screen_width" ] && [ $(($(px 126) + h)) -le "$area_height" ] ||
        return 0
    dx=$((x - $(px 560)))
    dy=$((y - $(px 126)))
    [ "${dx#-}" -le 1 ] && [ "${dy#-}" -le 1 ]
}

# At scale 1 on a screen with room the viewer's frame leaves the main window's uncovered.
beside_main() {
    local mx mw vx vw
    [ "$scale" = 1 ] && [ "$screen_width" -ge 1280 ] || return 0
    read -r mx _ mw _ < <(frame "$main")
    read -r vx _ vw _ <<<"$1"
    [ "$vx" -ge $((mx + mw)) ] || [ $((vx + vw)) -le "$mx" ]
}

# Prints the window's frame once the window manager has framed it and the frame passes every
# test given (a window is placed again when its frame comes, which under the sanitizers on a
# busy machine may be a while after it shows).
placed() {
    local window=$1 test now
    shift
    xprop -id "$window" _NET_FRAME_EXTENTS | grep -q = || return 1
    now=$(frame "$window")
    for test in "$@"; do "$test" "$now" || return 1; done
    echo "$now"
}
# Waits for that and prints the frame; fails saying what the frame was.
expect_placed() {
    local what=$1 window=$2
    shift 2
    wait_for placed "$window" "$@" ||
        fail "scale $scale: the $what's frame is not $* on ${size}: $(frame "$window") (x y w h), frame extents: $(xprop -id "$window" _NET_FRAME_EXTENTS)"
}

# The board's device pixels in the main window: sets board_x board_y board_w board_h.
find_board() {
    local left top width height
    read -r left top width height < <(xwininfo -id "$main" | awk '
        /Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
        /Width:/ { w = $2 } /Height:/ { h = $2 } END { print x, y, w, h }')
    board_w=$(px 288)
    [ "$width" -eq "$board_w" ] || fail "scale $scale: the client area is $width wide, not $board_w"
    # Its device rows run from the menu bar's bottom edge rounded to the window's: the
    # logical edges rounded, as the window's own are.
    local menu
    menu=$(awk -v h="$height" -v s="$scale" 'BEGIN { printf "%d", h / s + 0.5 }')
    board_offset=$(px $((menu - 256)))
    board_h=$((height - board_offset))
    board_x=$left
    board_y=$((top + board_offset))
}

# The last device pixel across that shows picture column x - 1 (the one under the centre of
# each device pixel, as the picture is drawn).
last_pixel_before() {
    awk -v w="$board_w" -v x="$1" 'BEGIN { v = (2 * x * w / 288 - 1) / 2; i = int(v); if (i == v) i--; print i }'
}

# How many pixels of a board picture differ from the backdrop as scaled.
differs_from_backdrop() {
    compare -metric AE -fuzz 2% "$workdir/expected.png" "$1" null: 2>&1 || true
}

board_picture() {
    xwd -id "$main" -silent |
        convert xwd:- -crop "${board_w}x${board_h}+0+$board_offset" +repage "$1"
}

# How many pixels of the cell (column, row) differ between two board pictures.
cell_differs() {
    local a=$1 b=$2 column=$3 row=$4 x y w
    x=$(( $(px $((32 * column))) + 3 ))
    y=$(( $(px $((32 * row))) + 3 ))
    w=$(( $(px 32) - 6 ))
    convert "$a" -crop "${w}x$w+$x+$y" +repage "$workdir/cell-a.png"
    convert "$b" -crop "${w}x$w+$x+$y" +repage "$workdir/cell-b.png"
    compare -metric AE -fuzz 3% "$workdir/cell-a.png" "$workdir/cell-b.png" null: 2>&1 || true
}

# Only `column` changed in `row` between two board pictures.
expect_only_column_changed() {
    local a=$1 b=$2 row=$3 column=$4 what=$5 c n
    for c in 1 2 3 4 5 6 7; do
        n=$(cell_differs "$a" "$b" "$c" "$row")
        if [ "$c" -eq "$column" ]; then
            [ "$n" != "0" ] || fail "scale $scale: no $what in column $column"
        else
            [ "$n" = "0" ] || fail "scale $scale: $what in column $c, the pointer was over $column"
        fi
    done
}

# Takes board pictures into `picture` until the cell (column, row) differs from `before`,
# as a drop under the sanitizers on a busy machine can take seconds; the caller's check of
# the picture says what it shows.
cell_changed() {
    local before=$1 picture=$2 row=$3 column=$4
    board_picture "$picture"
    [ "$(cell_differs "$before" "$picture" "$column" "$row")" != "0" ] && echo changed
}
picture_once_cell_changed() { wait_for cell_changed "$@" >/dev/null || true; }

# Two-player drops, each waited for until its piece shows in its cell: the lowest free one
# of the column (`height` counts the pieces in each). A piece is drawn at the timer's tick
# after its drop, so that is where the game has taken the click.
declare -A height
click_column() {
    local column=$1 row
    row=$((6 - ${height[$column]:-0}))
    cp "$workdir/board-now.png" "$workdir/board-before.png"
    xdotool mousemove $((board_x + $(px $((32 * column + 16))))) $((board_y + $(px 112))) click 1
    wait_for cell_changed "$workdir/board-before.png" "$workdir/board-now.png" "$row" "$column" >/dev/null ||
        fail "scale $scale: a click in column $column drew no piece in row $row"
    height[$column]=$((${height[$column]:-0} + 1))
}

start_wm openbox
cd "$workdir"
if [ "$panel" -gt 0 ]; then
    # A panel: a window that reserves the screen's bottom rows (a strut), which the window
    # manager takes off the available area it announces.
    xmessage -name mofu-panel panel >/dev/null 2>&1 &
    panel_window=$(wait_for xdotool search --classname '^mofu-panel$') || fail "no panel window"
    panel_window=${panel_window%%$'\n'*}
    xprop -id "$panel_window" -f _NET_WM_STRUT_PARTIAL 32c -set _NET_WM_STRUT_PARTIAL \
        "0, 0, 0, $panel, 0, 0, 0, 0, 0, 0, 0, $((screen_width - 1))"
    xdotool windowmove "$panel_window" 0 "$area_height"
    area_reserved() { xprop -root _NET_WORKAREA | grep -q "= 0, 0, $screen_width, $area_height\b" && echo yes; }
    wait_for area_reserved >/dev/null ||
        fail "the window manager did not take the panel off the available area: $(xprop -root _NET_WORKAREA)"
fi
convert "$data/mofudemo.bmp" -crop 288x256+0+0 +repage "$workdir/backdrop.png"

for scale in $scales; do
    export QT_SCALE_FACTOR=$scale
    start_game
    wait_for active_is "$main" >/dev/null || fail "scale $scale: the main window has no keyboard"
    expect_placed "main window" "$main" centred >/dev/null

    # The backdrop fills the client area, scaled by the chosen method.
    find_board
    factor=$(awk -v s="$scale" 'BEGIN { f = int(s); if (f < s) f++; print f * 100 }')
    convert "$workdir/backdrop.png" -filter point -resize "$factor%" \
        -interpolate bilinear -distort Resize "${board_w}x$board_h!" +repage "$workdir/expected.png"
    shot="$shots/board-$size-scale-$scale.png"
    shows_backdrop() { board_picture "$shot"; [ "$(differs_from_backdrop "$shot")" = "0" ] && echo yes; }
    wait_for shows_backdrop >/dev/null ||
        fail "scale $scale: $(differs_from_backdrop "$shot") pixels differ from the backdrop scaled to ${board_w}x$board_h"
    if [ "$factor" != "${scale}00" ]; then
        # The candidates side by side, whole and a corner enlarged four times.
        convert "$workdir/backdrop.png" -filter point -resize "${board_w}x$board_h!" "$workdir/nearest.png"
        convert "$workdir/backdrop.png" -filter point -interpolate bilinear \
            -distort Resize "${board_w}x$board_h!" +repage "$workdir/bilinear.png"
        convert "$workdir/nearest.png" "$workdir/bilinear.png" "$shot" +append \
            "$shots/candidates-$size-scale-$scale.png"
        for picture in nearest bilinear; do
            convert "$workdir/$picture.png" -crop "$(px 64)x$(px 64)+$(px 96)+$(px 160)" +repage \
                -filter point -resize 400% "$workdir/$picture-zoom.png"
        done
        convert "$shot" -crop "$(px 64)x$(px 64)+$(px 96)+$(px 160)" +repage -filter point \
            -resize 400% "$workdir/game-zoom.png"
        convert "$workdir/nearest-zoom.png" "$workdir/bilinear-zoom.png" "$workdir/game-zoom.png" \
            +append "$shots/candidates-$size-scale-$scale-zoom.png"
    fi

    # The monitor: whole on the screen, at its place where that fits.
    keys ctrl+d
    monitor=$(wait_for visible_window '^MOFU Debug$') || fail "scale $scale: Ctrl+D opened no monitor"
    expect_placed monitor "$monitor" on_screen at_monitor_place >/dev/null
    wmctrl -i -a "$main"
    wait_for active_is "$main" >/dev/null || fail "scale $scale: the main window lost the keyboard"
    keys ctrl+d
    wait_for no_visible_window '^MOFU Debug$' >/dev/null || fail "scale $scale: the monitor stayed"

    # The version box, centred.
    keys alt+h v
    box=$(wait_for visible_window '^Version$') || fail "scale $scale: no version box"
    expect_placed "version box" "$box" centred >/dev/null
    keys Return
    wait_for no_visible_window '^Version$' >/dev/null || fail "scale $scale: the version box stayed"

    # The help viewer: whole on the screen; beside the main window where the screen has room.
    wmctrl -i -a "$main"
    wait_for active_is "$main" >/dev/null || fail "scale $scale: the main window lost the keyboard"
    keys alt+h h
    viewer=$(wait_for visible_window '^もふつみき Help') || fail "scale $scale: Help opened no viewer"
    expect_placed "help viewer" "$viewer" on_screen beside_main >/dev/null
    wmctrl -i -c "$viewer"
    wait_for no_visible_window '^もふつみき Help' >/dev/null || fail "scale $scale: the viewer stayed"

    # Two players: the ring and the piece go to the column under the pointer.
    wmctrl -i -a "$main"
    wait_for active_is "$main" >/dev/null || fail "scale $scale: the main window lost the keyboard"
    menu_start_two_players
    # Game > Start has drawn the empty board: no longer the backdrop.
    started() {
        board_picture "$workdir/empty.png"
        [ "$(differs_from_backdrop "$workdir/empty.png")" -gt $((board_w * board_h / 2)) ] && echo yes
    }
    wait_for started >/dev/null ||
        fail "scale $scale: Game > Start left the backdrop (only $(differs_from_backdrop "$workdir/empty.png") pixels differ)"
    # Onto the last device pixel of column 5, from the first of column 6.
    edge=$(last_pixel_before 192)
    xdotool mousemove $((board_x + edge + 1)) $((board_y + $(px 112))) \
        mousemove $((board_x + edge)) $((board_y + $(px 112)))
    picture_once_cell_changed "$workdir/empty.png" "$workdir/ring.png" 1 5
    expect_only_column_changed "$workdir/empty.png" "$workdir/ring.png" 1 5 "ring"
    height=()
    cp "$workdir/ring.png" "$workdir/board-now.png"
    click_column 5
    cp "$workdir/board-now.png" "$workdir/dropped.png"
    expect_only_column_changed "$workdir/ring.png" "$workdir/dropped.png" 6 5 "piece"

    # Four in column 1 for the first player; the result box is centred on the screen.
    for column in 2 1 2 1 2 1 6 1; do click_column "$column"; done
    box=$(wait_for visible_window '^情報$') || fail "scale $scale: no result box"
    expect_placed "result box" "$box" centred >/dev/null
    xdotool windowfocus --sync "$box"
    xdotool key Return
    wait_for no_visible_window '^情報$' >/dev/null || fail "scale $scale: the result box stayed"

    wmctrl -i -a "$main"
    wait_for active_is "$main" >/dev/null || fail "scale $scale: the main window lost the keyboard"
    keys alt+g x
    wait_exit
    [ "$code" -eq 0 ] || fail "scale $scale: exit code $code"
done
if [ "$panel" -gt 0 ]; then
    echo "screen_e2e: passed on $size with a panel of $panel at $scales"
else
    echo "screen_e2e: passed on $size at $scales"
fi
