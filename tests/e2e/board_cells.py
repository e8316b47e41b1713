#!/usr/bin/env python3
"""Reads the board's cells from a picture of the main window's client area at scale 1 (a raw
RGB file of 288 x 256 pixels, 3 bytes a pixel, rows top down), so that a test can wait for a
piece in its cell instead of for a time. The playing cells are columns 1-7, rows 1-6 (the top
row also shows the column cursor), each 32 pixels square.

  board_cells.py empty-tile BOARD OUT
      the board is empty below the top row (every cell of rows 2-6 alike, a picture of more
      than one colour and not the frame's around it: not a window still undrawn): writes that
      empty cell's picture to OUT and prints "empty"; otherwise prints nothing
  board_cells.py cell BOARD COLUMN ROW OUT
      writes the picture of that cell to OUT
  board_cells.py occupied BOARD EMPTY CURSOR SHEET
      prints "column row" for every playing cell that shows a piece at rest: a picture other
      than the EMPTY cell and the CURSOR over it, each pixel of which is that of one of a
      side's pieces in the tile SHEET (the game's mofupatn.bmp as raw RGB: pieces 0-2 and 3-5,
      the mask colour clear) or of the cell under them. A piece on its way down, drawn off the
      cell's grid, is not one: every move waits for pieces that have landed.
"""
import sys

WIDTH, HEIGHT, CELL = 288, 256, 32
COLUMNS, ROWS = range(1, 8), range(1, 7)
MASK = b"\x00\x80\x80"
SIDES = ((0, 1, 2), (3, 4, 5))  # the animation frames of each side's piece


def load(path, size):
    data = open(path, "rb").read()
    if len(data) != size:
        sys.exit(f"{path}: {len(data)} bytes, not {size}")
    return data


def cell(board, column, row):
    x, y = CELL * column, CELL * row
    return b"".join(board[((y + r) * WIDTH + x) * 3:((y + r) * WIDTH + x + CELL) * 3]
                    for r in range(CELL))


def pixels(tile):
    return [tile[i:i + 3] for i in range(0, len(tile), 3)]


def sheet_tile(sheet, index):
    width = CELL * 9
    return b"".join(sheet[(r * width + CELL * index) * 3:(r * width + CELL * index + CELL) * 3]
                    for r in range(CELL))


def at_rest(picture, empty, cursor, sides):
    if picture in (empty, cursor):
        return False
    shown, under, over = pixels(picture), pixels(empty), pixels(cursor)
    for frames in sides:
        if all(p in (under[i], over[i]) or any(f[i] == p for f in frames)
               for i, p in enumerate(shown)):
            return True
    return False


def main(args):
    board = load(args[1], WIDTH * HEIGHT * 3)
    if args[0] == "empty-tile":
        tiles = {cell(board, c, r) for c in COLUMNS for r in ROWS if r > 1}
        if len(tiles) != 1:
            return
        tile = tiles.pop()
        if len({tile[i:i + 3] for i in range(0, len(tile), 3)}) > 1 and tile != cell(board, 0, 0):
            open(args[2], "wb").write(tile)
            print("empty")
    elif args[0] == "cell":
        open(args[4], "wb").write(cell(board, int(args[2]), int(args[3])))
    elif args[0] == "occupied":
        empty, cursor = (load(path, CELL * CELL * 3) for path in args[2:4])
        sheet = load(args[4], CELL * 9 * CELL * 3)
        # Each frame's opaque pixels; clear ones stand for none.
        sides = [[[p if p != MASK else None for p in pixels(sheet_tile(sheet, f))] for f in side]
                 for side in SIDES]
        for c in COLUMNS:
            for r in ROWS:
                if at_rest(cell(board, c, r), empty, cursor, sides):
                    print(c, r)
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv[1:])
