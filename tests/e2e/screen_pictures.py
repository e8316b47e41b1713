#!/usr/bin/env python3
"""Finds the game's pictures in a screenshot, for end-to-end tests where no window can be
asked where it is (Wayland). Pictures are raw RGB files, 3 bytes a pixel, rows top down.

  screen_pictures.py find PICTURE W H SCREEN SW SH
      prints "x y", where the whole picture shows on the screen, or nothing
  screen_pictures.py uncovered PICTURE W H SCREEN SW SH X Y
      the picture belongs at X, Y: prints "x y", a screen point whose neighbourhood shows
      the picture (nothing covers it there), or nothing
  screen_pictures.py changed SCREEN1 SCREEN2
      prints how many pixels differ
"""
import sys


def load(path, width, height):
    data = open(path, "rb").read()
    if len(data) != width * height * 3:
        sys.exit(f"{path}: {len(data)} bytes, not {width} x {height} pixels")
    return data


def row(data, width, y, x=0, count=None):
    count = width - x if count is None else count
    start = (y * width + x) * 3
    return data[start:start + count * 3]


def shows(picture, w, h, screen, sw, x, y, rows):
    return all(row(screen, sw, y + r, x, w) == row(picture, w, r) for r in rows)


def find(picture, w, h, screen, sw, sh):
    # The most varied row of the picture is looked for first, then every row is compared.
    key = max(range(h), key=lambda r: len(set(row(picture, w, r)[i:i + 3]
                                              for i in range(0, w * 3, 3))))
    needle = row(picture, w, key)
    start = 0
    while (found := screen.find(needle, start)) >= 0:
        start = found + 1
        if found % 3:
            continue
        y, x = divmod(found // 3, sw)
        y -= key
        if 0 <= y <= sh - h and x <= sw - w and shows(picture, w, h, screen, sw, x, y, range(h)):
            return x, y
    return None


def uncovered(picture, w, h, screen, sw, sh, px, py):
    margin = 4
    for y in range(margin, h - margin, 8):
        for x in range(margin, w - margin, 8):
            sx, sy = px + x, py + y
            if not (0 <= sx - margin and sx + margin < sw and 0 <= sy - margin and sy + margin < sh):
                continue
            if all(row(screen, sw, sy + d, sx - margin, 2 * margin + 1) ==
                   row(picture, w, y + d, x - margin, 2 * margin + 1)
                   for d in range(-margin, margin + 1)):
                return sx, sy
    return None


def main(args):
    if args[0] in ("find", "uncovered"):
        w, h, sw, sh = int(args[2]), int(args[3]), int(args[5]), int(args[6])
        picture, screen = load(args[1], w, h), load(args[4], sw, sh)
        if args[0] == "find":
            point = find(picture, w, h, screen, sw, sh)
        else:
            point = uncovered(picture, w, h, screen, sw, sh, int(args[7]), int(args[8]))
        if point:
            print(*point)
    elif args[0] == "changed":
        a, b = open(args[1], "rb").read(), open(args[2], "rb").read()
        print(sum(a[i:i + 3] != b[i:i + 3] for i in range(0, min(len(a), len(b)), 3)))
    else:
        sys.exit(__doc__)


main(sys.argv[1:])
