#!/usr/bin/python3
"""Finds and reads the game's board in a picture of a whole monitor in physical pixels, at any
scale, for end-to-end tests inside a compositor that no window can be asked where it is
(Wayland) and that may have enlarged or shrunk the game's picture. Pictures are any file
ImageMagick reads.

  screen_board.py locate SCREEN REFERENCE
      prints "x y difference" where the REFERENCE picture (the board as it should show,
      already scaled) matches SCREEN best, and the mean difference of a colour channel there
      (0-255): 0 for a picture shown pixel for pixel, a few units for one that a compositor
      has scaled once more
  screen_board.py edges SCREEN REFERENCE X Y
      prints the mean difference (0-255) of the outermost rows and columns of the board shown
      at X, Y from the REFERENCE's, the largest of the four: a board cut short by a pixel, or
      shown a pixel off, shows something else there
  screen_board.py cell SCREEN X Y SCALE SHEET COLUMN ROW
      the board shown at X, Y at SCALE: prints what the cell shows, "empty", "cursor",
      "piece SIDE" (1 or 2, at rest) or "none", and its mean difference (0-255) from that
      picture. The tile SHEET's pictures of an empty cell, the column cursor and each side's
      pieces (over one another as the animation draws its frames) are scaled to the cell's
      size the way the game scales (enlarged by the next whole factor, nearest neighbour, then
      shrunk by bilinear sampling), and the nearest one taken if it is near. A compositor that
      scales the game's window once more softens its edges, which the nearness allows for;
      the cells' edges, which take their neighbours' colour there, are left out.
  screen_board.py empty SCREEN X Y SCALE SHEET
      prints "empty" when every cell of rows 2-6 shows the empty cell: a new game
  screen_board.py cursor SCREEN X Y SCALE SHEET COLUMN
      prints "shown" when the top row of COLUMN shows the column cursor
  screen_board.py occupied SCREEN X Y SCALE SHEET
      prints "column row" for every playing cell that shows a piece at rest (a piece on its
      way down, drawn off the cell's grid, is near none of the pictures)
  screen_board.py alike SCREEN X Y SCALE
      prints the largest mean difference between the cells of rows 2-6: 0 (or nearly, when
      scaled once more) on an empty board
  screen_board.py changed SCREEN1 SCREEN2 [X Y W H]
      prints how many pixels differ (by more than 2 % in a channel), in the whole picture or
      only inside the rectangle; and the rectangle that holds them, "x y w h"
  screen_board.py outside SCREEN1 SCREEN2 X Y W H
      the same for the pixels outside the rectangle
  screen_board.py top SCREEN1 SCREEN2 X Y
      from X, Y (a pixel that differs) upwards: prints the height of the topmost pixel that
      differs without a gap of more than 3 pixels between: a window's top edge
"""
import itertools
import math
import subprocess
import sys

import numpy

CELL, TILES = 32, 9
MASK = (0, 128, 128)
SIDES = ((0, 1, 2), (3, 4, 5))  # the animation frames of each side's piece
EMPTY_TILE, CURSOR_TILE, FRAME_TILE = 6, 7, 8
# The mean difference of a cell from its picture, of 255, below which the cell shows it; the
# pictures differ from one another by far more.
NEAR = 10.0
INSET = 2  # physical pixels left out at each edge of a cell


def load(path):
    with open(path, "rb") as picture:
        ppm = picture.read()
    if not ppm.startswith(b"P6"):
        ppm = subprocess.run(["convert", path, "-depth", "8", "-alpha", "off", "ppm:-"],
                             check=True, capture_output=True).stdout
    # The header: P6, width, height, maximum, each after white space; a comment ("#" to the
    # line's end, as ImageMagick writes one) may come between.
    fields, at = [], 0
    while len(fields) < 4:
        while ppm[at:at + 1].isspace() or ppm[at:at + 1] == b"#":
            if ppm[at:at + 1] == b"#":
                at = ppm.index(b"\n", at)
            at += 1
        end = at
        while not ppm[end:end + 1].isspace():
            end += 1
        fields.append(ppm[at:end])
        at = end
    width, height = int(fields[1]), int(fields[2])
    return numpy.frombuffer(ppm[at + 1:], numpy.uint8).reshape(height, width, 3).astype(numpy.int32)


def locate(screen, reference):
    s = screen.mean(axis=2)
    t = reference.mean(axis=2)
    h, w = t.shape
    big_h, big_w = s.shape
    # Sum of squared differences at every place = window sum of s² - 2 correlation + sum of t².
    spectrum = numpy.fft.rfft2(s) * numpy.conj(numpy.fft.rfft2(t, s.shape))
    correlation = numpy.fft.irfft2(spectrum, s.shape)
    squares = numpy.pad((s * s).cumsum(0).cumsum(1), ((1, 0), (1, 0)))
    window = squares[h:, w:] - squares[:-h, w:] - squares[h:, :-w] + squares[:-h, :-w]
    ssd = window - 2 * correlation[:big_h - h + 1, :big_w - w + 1] + (t * t).sum()
    y, x = numpy.unravel_index(numpy.argmin(ssd), ssd.shape)
    # The neighbourhood again, in colour, for the exact place.
    best = None
    for yy in range(max(0, y - 2), min(big_h - h, y + 2) + 1):
        for xx in range(max(0, x - 2), min(big_w - w, x + 2) + 1):
            d = numpy.abs(screen[yy:yy + h, xx:xx + w] - reference).mean()
            if best is None or d < best[2]:
                best = (xx, yy, d)
    return best


def edges(screen, reference, x, y):
    h, w, _ = reference.shape
    shown = screen[y:y + h, x:x + w].astype(float)
    reference = reference.astype(float)
    lines = [(0, slice(None)), (h - 1, slice(None)), (slice(None), 0), (slice(None), w - 1)]
    print(f"{max(numpy.abs(shown[line] - reference[line]).mean() for line in lines):.1f}")


def cell_box(x, y, scale, column, row):
    left, top = round(CELL * column * scale), round(CELL * row * scale)
    right, bottom = round(CELL * (column + 1) * scale), round(CELL * (row + 1) * scale)
    return x + left, y + top, right - left, bottom - top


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
    """What a cell can show, scaled: (name, picture) pairs."""
    tiles = [sheet[:, CELL * i:CELL * (i + 1)] for i in range(TILES)]
    empty = over(tiles[FRAME_TILE], tiles[EMPTY_TILE])
    cursor = over(empty, tiles[CURSOR_TILE])
    found = [("empty", empty), ("cursor", cursor)]
    # The animation draws each frame over the last: every order of up to three of them.
    for side, frames_of_side in enumerate(SIDES, 1):
        for count in (1, 2, 3):
            for frames in itertools.product(frames_of_side, repeat=count):
                for under in (empty, cursor):
                    shown = under
                    for frame in frames:
                        shown = over(shown, tiles[frame])
                    found.append((f"piece {side}", shown))
    return [(name, sample(picture, factor, CELL)) for name, picture in found]


class Board:
    """The board shown at x, y of a picture at a scale, read cell by cell."""

    def __init__(self, screen, x, y, scale, sheet):
        self.screen, self.x, self.y, self.scale = screen, x, y, scale
        self.known = pictures(sheet, scale)

    def cell(self, column, row):
        """What the cell shows and its difference from that picture ("none" when near none)."""
        cx, cy, w, h = cell_box(self.x, self.y, self.scale, column, row)
        shown = self.screen[cy:cy + h, cx:cx + w]
        inner = (slice(INSET, -INSET), slice(INSET, -INSET))
        best, kind = float("inf"), "none"
        for name, picture in self.known:
            if picture.shape != shown.shape:
                continue
            distance = numpy.abs(picture[inner] - shown[inner]).mean()
            if distance < best:
                best, kind = distance, name
        return (kind if best < NEAR else "none"), best


def alike(screen, x, y, scale):
    cells = []
    for row in range(2, 7):
        for column in range(1, 8):
            cx, cy, w, h = cell_box(x, y, scale, column, row)
            cells.append(screen[cy + 2:cy + h - 2, cx + 2:cx + w - 2])
    size = min(c.shape[0] for c in cells), min(c.shape[1] for c in cells)
    cells = [c[:size[0], :size[1]] for c in cells]
    print(f"{max(numpy.abs(c - cells[0]).mean() for c in cells):.1f}")


def changed(a, b, box, outside=False):
    differ = numpy.abs(a - b).max(axis=2) > 5
    if box:
        x, y, w, h = box
        x0, y0 = max(x, 0), max(y, 0)
        if outside:
            differ[y0:y + h, x0:x + w] = False
        else:
            differ = differ[y0:y + h, x0:x + w]
    count = int(differ.sum())
    if not count:
        print(0)
        return
    ys, xs = numpy.nonzero(differ)
    left, top = (x0, y0) if box and not outside else (0, 0)
    print(count, left + xs.min(), top + ys.min(), xs.max() - xs.min() + 1, ys.max() - ys.min() + 1)


def top(a, b, x, y):
    differ = numpy.abs(a[:, x] - b[:, x]).max(axis=1) > 5
    edge, gap = y, 0
    while y > 0 and gap <= 3:
        y -= 1
        if differ[y]:
            edge, gap = y, 0
        else:
            gap += 1
    print(edge)


def main(args):
    if args[0] == "locate":
        x, y, d = locate(load(args[1]), load(args[2]))
        print(x, y, f"{d:.2f}")
    elif args[0] == "edges":
        edges(load(args[1]), load(args[2]), int(args[3]), int(args[4]))
    elif args[0] in ("cell", "empty", "cursor", "occupied"):
        board = Board(load(args[1]), int(args[2]), int(args[3]), float(args[4]), load(args[5]))
        if args[0] == "cell":
            kind, distance = board.cell(int(args[6]), int(args[7]))
            print(kind, f"{distance:.1f}")
        elif args[0] == "empty":
            if all(board.cell(c, r)[0] == "empty" for c in range(1, 8) for r in range(2, 7)):
                print("empty")
        elif args[0] == "cursor":
            if board.cell(int(args[6]), 1)[0] == "cursor":
                print("shown")
        else:
            for c in range(1, 8):
                for r in range(1, 7):
                    if board.cell(c, r)[0].startswith("piece"):
                        print(c, r)
    elif args[0] == "alike":
        alike(load(args[1]), int(args[2]), int(args[3]), float(args[4]))
    elif args[0] == "changed":
        changed(load(args[1]), load(args[2]), [int(v) for v in args[3:7]])
    elif args[0] == "outside":
        changed(load(args[1]), load(args[2]), [int(v) for v in args[3:7]], outside=True)
    elif args[0] == "top":
        top(load(args[1]), load(args[2]), int(args[3]), int(args[4]))
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv[1:])
