#!/usr/bin/python3
"""Copies a recording from stdin to a file and notes when each chunk arrived, so that
sample positions can be mapped to wall-clock time. Usage: parec ... | sound_record.py OUT.raw OUT.times"""
import sys
import time

raw_path, times_path = sys.argv[1], sys.argv[2]
total = 0
with open(raw_path, "wb") as raw, open(times_path, "w") as times:
    while True:
        chunk = sys.stdin.buffer.read1(65536)
        if not chunk:
            break
        now = time.time()
        raw.write(chunk)
        total += len(chunk)
        times.write(f"{now:.6f} {total}\n")
        raw.flush()
        times.flush()
