# Helpers of the tests inside a real desktop's compositor, where the board is seen in the
# output's physical pixels, at any scale; sourced after e2e_lib.sh. The caller defines:
#   board_shot FILE        writes the board's physical pixels ($board_w x $board_h) as PPM
#   click_board X Y        clicks the board at that physical point of the board
#   result_box             prints something once the result box shows
# and sets board_w and board_h.

# The game's own scaling of a picture to W x H: enlarged by the next whole factor (nearest
# neighbour), then shrunk by bilinear sampling, as ImageMagick does it.
sharp_scaled() {
    local in=$1 width=$2 out=$3 height=$4 factor
    factor=$(identify -format '%w' "$in" | awk -v w="$width" '{ f = int(w / $1); if (f * $1 < w) f++; print f * 100 }')
    convert "$in" -filter point -resize "$factor%" -interpolate bilinear \
        -distort Resize "${width}x$height!" +repage "$out"
}

# How many pixels of a picture differ from the expected one beyond the tolerance of a
# pixel-exact comparison (as the X11 screen test compares).
pixels_differ() {
    compare -metric AE -fuzz 2% "$1" "$2" null: 2>&1 || true
}
# How far a picture is from the expected one as a whole: the root mean square of the
# differences, of 1. A board drawn at its size and place is within a few hundredths however
# softly a compositor enlarges it; one cut, shifted or of another size is far off.
picture_distance() {
    compare -metric RMSE "$1" "$2" null: 2>&1 | sed -n 's/.*(\([0-9.e+-]*\)).*/\1/p'
}
near_enough() { awk -v d="$1" 'BEGIN { exit !(d != "" && d < 0.05) }'; }

# The tile sheet beside the program, for screen_board.py.
tile_sheet() { echo "${data:-$(dirname "$(readlink -f "$program")")}/mofupatn.bmp"; }
# The board's cells read from its picture (screen_board.py, as the GNOME test reads them), the
# board at the scale its width says.
board_says() {
    local what=$1 scale
    shift
    scale=$(awk -v w="$board_w" 'BEGIN { printf "%.9g", w / 288 }')
    board_shot "$workdir/board.ppm" &&
        /usr/bin/python3 "$e2e_dir/screen_board.py" "$what" "$workdir/board.ppm" 0 0 "$scale" "$(tile_sheet)" "$@"
}
board_empty() { board_says empty; }
cursor_in() { board_says cursor "$1"; }
pieces_at_rest() { board_says occupied; }

# A board point in physical pixels: the centre of a column, at a height in logical pixels.
column_x() { awk -v c="$1" -v w="$board_w" 'BEGIN { printf "%d", (32 * c + 16) * w / 288 }'; }
board_y_at() { awk -v y="$1" -v w="$board_w" 'BEGIN { printf "%d", y * w / 288 }'; }

# The result box, or at least `count` pieces at rest on the board; the box is looked for after
# the picture is taken, so that a picture with the box over the board never counts as pieces.
box_or_pieces_shown() {
    local count
    count=$(pieces_at_rest | wc -l)
    if result_box >/dev/null; then echo box; return; fi
    [ "$count" -ge "$1" ] && echo pieces
}

# Plays a one-player game (the player first) by clicks to its result, as play_to_result does
# on X11: the n-th click waits for 2n - 1 pieces at rest, a column is clicked only while its
# second row is free, and the clicks go to two heights by turns. Returns once the result box
# shows.
play_to_result_scaled() {
    local move column occupied state
    wait_for board_empty >/dev/null || fail "Game > Start showed no empty board"
    occupied=
    for move in $(seq 1 21); do
        column=$(free_column "$move" "$occupied") ||
            fail "no free column after $((move - 1)) moves; pieces at: $occupied"
        if [ "$move" -eq 1 ]; then
            point_board "$(column_x "$column")" "$(board_y_at 120)"
            wait_for cursor_in "$column" >/dev/null || fail "no column cursor in column $column"
        fi
        click_board "$(column_x "$column")" "$(board_y_at $((120 + 80 * (move % 2))))"
        state=$(wait_for box_or_pieces_shown $((2 * move - 1))) ||
            fail "move $move (column $column): no result box and no more than $(pieces_at_rest | wc -l) pieces at rest, $((2 * move - 1)) awaited; pieces at: $(pieces_at_rest | tr '\n' ';')"
        [ "$state" = box ] && return 0
        occupied=$(pieces_at_rest)
    done
    fail "no result box after 21 moves; pieces at: $(pieces_at_rest | tr '\n' ';')"
}
