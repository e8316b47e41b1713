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
  screen_board.py piece SCREEN EMPTY X Y SCALE SHEET COLUMN ROW
      the board shown at X, Y at SCALE: prints "piece SIDE DIFFERENCE" when the cell shows a
      piece of side 1 or 2 at rest, else "none DIFFERENCE". The cell is compared with the tile
      SHEET's pieces, nearest-neighbour scaled, away from their outlines (where scaling changes
      colours least), and with the same pixels of the cell in the picture EMPTY of the empty
      board: a piece is far nearer the tile than the empty cell, however the compositor has
      scaled it.
  screen_board.py cursor SCREEN X Y SCALE SHEET COLUMN
      prints "cursor DIFFERENCE" when the top row of COLUMN shows the column cursor, else
      "none DIFFERENCE": where the SHEET's cursor tile differs from its empty cell, nearest-
      neighbour scaled, the cell is far nearer the cursor than the empty cell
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
import subprocess
import sys

import numpy

CELL = 32
MASK = (0, 128, 128)
SIDES = ((0, 1, 2), (3, 4, 5))  # the animation frames of each side's piece
EMPTY_TILE, CURSOR_TILE = 6, 7


def load(path):
    with open(path, "rb") as picture:
        ppm = picture.read()
    if not ppm.startswith(b"P6"):
        ppm = subprocess.run(["convert", path, "-depth", "8", "-alpha", "off", "ppm:-"],
                             check=True, capture_output=True).stdout
    # The header: P6, width, height, maximum, each after white space.
    fields, at = [], 0
    while len(fields) < 4:
        while ppm[at:at + 1].isspace():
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


def piece(screen, empty, x, y, scale, sheet, column, row):
    cx, cy, w, h = cell_box(x, y, scale, column, row)
    shown = screen[cy:cy + h, cx:cx + w]
    before = empty[cy:cy + h, cx:cx + w]
    # Each tile enlarged to the cell's size, nearest neighbour, and the pixels at least 2
    # physical pixels inside its outline.
    ys = numpy.minimum((numpy.arange(h) / scale).astype(int), CELL - 1)
    xs = numpy.minimum((numpy.arange(w) / scale).astype(int), CELL - 1)
    best = (None, 1e9, 0)
    for side, frames in enumerate(SIDES, 1):
        for frame in frames:
            tile = sheet[:, CELL * frame:CELL * (frame + 1)][ys][:, xs]
            opaque = ~numpy.all(tile == MASK, axis=2)
            inner = opaque.copy()
            for dy in (-2, -1, 0, 1, 2):
                for dx in (-2, -1, 0, 1, 2):
                    inner &= numpy.roll(numpy.roll(opaque, dy, 0), dx, 1)
            inner[:2, :] = inner[-2:, :] = inner[:, :2] = inner[:, -2:] = False
            if inner.sum() < 16:
                continue
            d = numpy.abs(shown[inner] - tile[inner]).mean()
            if d < best[1]:
                best = (side, d, numpy.abs(shown[inner] - before[inner]).mean())
    side, d, from_empty = best
    found = d < 30 and 3 * d < from_empty
    print(f"piece {side} {d:.1f} {from_empty:.1f}" if found else f"none {d:.1f} {from_empty:.1f}")


def cursor(screen, x, y, scale, sheet, column):
    cx, cy, w, h = cell_box(x, y, scale, column, 1)
    shown = screen[cy:cy + h, cx:cx + w]
    ys = numpy.minimum((numpy.arange(h) / scale).astype(int), CELL - 1)
    xs = numpy.minimum((numpy.arange(w) / scale).astype(int), CELL - 1)
    tiles = [sheet[:, CELL * t:CELL * (t + 1)][ys][:, xs] for t in (EMPTY_TILE, CURSOR_TILE)]
    empty, mark = tiles
    # The cursor is drawn over the empty cell: its own opaque pixels that differ from the
    # cell's, 2 physical pixels away from where they stop (where scaling mixes colours).
    differ = ~numpy.all(mark == MASK, axis=2) & (numpy.abs(mark - empty).max(axis=2) > 40)
    inner = differ.copy()
    for dy in (-2, -1, 0, 1, 2):
        for dx in (-2, -1, 0, 1, 2):
            inner &= numpy.roll(numpy.roll(differ, dy, 0), dx, 1)
    inner[:2, :] = inner[-2:, :] = inner[:, :2] = inner[:, -2:] = False
    if inner.sum() < 8:
        inner = differ
    d = numpy.abs(shown[inner] - mark[inner]).mean()
    from_empty = numpy.abs(shown[inner] - empty[inner]).mean()
    found = d < 30 and 3 * d < from_empty
    print(f"cursor {d:.1f} {from_empty:.1f}" if found else f"none {d:.1f} {from_empty:.1f}")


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
    elif args[0] == "piece":
        piece(load(args[1]), load(args[2]), int(args[3]), int(args[4]), float(args[5]),
              load(args[6]), int(args[7]), int(args[8]))
    elif args[0] == "cursor":
        cursor(load(args[1]), int(args[2]), int(args[3]), float(args[4]), load(args[5]),
               int(args[6]))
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
