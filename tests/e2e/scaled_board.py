#!/usr/bin/python3
"""Reads the board's cells from a picture of it in a compositor's physical pixels, at any
scale: the board is 288 x 256 pixels of the game's own drawing, shown W x H. The picture of
each cell is told apart from the tile sheet's: the sheet's pictures of an empty cell, the
column cursor and each side's pieces (over one another as the animation draws its frames)
are scaled to the cell's size the way the game scales (enlarged by the next whole factor,
nearest neighbour, then shrunk by bilinear sampling) and the nearest one taken, if it is
near. A compositor that scales the game's window itself softens its edges, which a nearness
allows for; the cells' edges, which take their neighbours' colour there, are left out.
Pictures are raw RGB files, 3 bytes a pixel, rows top down; SHEET is the game's mofupatn.bmp
as raw RGB.

  scaled_board.py empty BOARD W H SHEET
      prints "empty" once every cell of rows 2-6 shows the empty cell: a new game
  scaled_board.py cursor BOARD W H SHEET COLUMN
      prints "shown" once the top row of COLUMN shows the column cursor
  scaled_board.py occupied BOARD W H SHEET
      prints "column row" for every playing cell that shows a piece at rest (a piece on its
      way down, drawn off the cell's grid, is near none of the pictures)
"""
import itertools
import math
import sys

import numpy

CELL, TILES = 32, 9
EMPTY_TILE, CURSOR_TILE, FRAME_TILE = 6, 7, 8
SIDES = ((0, 1, 2), (3, 4, 5))
MASK = (0x00, 0x80, 0x80)
# The mean difference of a cell from its picture, of 255, below which the cell shows it; the
# pictures differ from one another by far more.
NEAR = 10.0
INSET = 2  # physical pixels left out at each edge of a cell


def load(path, width, height):
    data = numpy.fromfile(path, dtype=numpy.uint8)
    if data.size != width * height * 3:
        sys.exit(f"{path}: {data.size} bytes, not {width} x {height} pixels")
    return data.reshape(height, width, 3).astype(numpy.float64)


def over(under, tile):
    clear = numpy.all(tile == MASK, axis=2, keepdims=True)
    return numpy.where(clear, under, tile)


def sample(picture, factor, size):
    """The game's scaling of a picture of size x size pixels at 1x to `size` x the factor."""
    whole = math.ceil(factor - 1e-9)
    big = picture.repeat(whole, axis=0).repeat(whole, axis=1)
    n, out = big.shape[0], round(size * factor)
    # Each output pixel's centre in the enlarged picture, sampled bilinearly.
    at = numpy.clip((numpy.arange(out) + 0.5) * n / out - 0.5, 0, n - 1)
    low = numpy.floor(at).astype(int)
    high = numpy.minimum(low + 1, n - 1)
    part = at - low
    rows = big[low] * (1 - part)[:, None, None] + big[high] * part[:, None, None]
    return rows[:, low] * (1 - part)[None, :, None] + rows[:, high] * part[None, :, None]


def pictures(sheet, factor):
    tiles = [sheet[:, CELL * i:CELL * (i + 1)] for i in range(TILES)]
    empty = over(tiles[FRAME_TILE], tiles[EMPTY_TILE])
    cursor = over(empty, tiles[CURSOR_TILE])
    found = {"empty": [empty], "cursor": [cursor], "piece": []}
    # The animation draws each frame over the last: every order of up to three of them.
    for side in SIDES:
        for count in (1, 2, 3):
            for frames in itertools.product(side, repeat=count):
                for under in (empty, cursor):
                    shown = under
                    for frame in frames:
                        shown = over(shown, tiles[frame])
                    found["piece"].append(shown)
    return {kind: [sample(p, factor, CELL) for p in shown] for kind, shown in found.items()}


def cell(board, factor, column, row):
    x0, x1 = round(CELL * column * factor), round(CELL * (column + 1) * factor)
    y0, y1 = round(CELL * row * factor), round(CELL * (row + 1) * factor)
    return board[y0:y1, x0:x1]


def nearest(shown, known):
    """The kind of picture the cell shows, or None when it is near none."""
    best, kind = None, None
    inner = (slice(INSET, -INSET), slice(INSET, -INSET))
    for name, candidates in known.items():
        for picture in candidates:
            if picture.shape != shown.shape:
                continue
            distance = numpy.abs(picture[inner] - shown[inner]).mean()
            if best is None or distance < best:
                best, kind = distance, name
    return kind if best is not None and best < NEAR else None


def main(args):
    if len(args) < 5:
        sys.exit(__doc__)
    width, height = int(args[2]), int(args[3])
    board = load(args[1], width, height)
    factor = width / 288
    known = pictures(load(args[4], CELL * TILES, CELL), factor)
    if args[0] == "empty":
        if all(nearest(cell(board, factor, c, r), known) == "empty"
               for c in range(1, 8) for r in range(2, 7)):
            print("empty")
    elif args[0] == "cursor":
        if nearest(cell(board, factor, int(args[5]), 1), known) == "cursor":
            print("shown")
    elif args[0] == "occupied":
        for c in range(1, 8):
            for r in range(1, 7):
                if nearest(cell(board, factor, c, r), known) == "piece":
                    print(c, r)
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv[1:])
