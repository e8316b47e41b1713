#!/usr/bin/python3
"""Writes the sound tests' own sounds into DIR: a falling bell (the desktop's bell and the
reference), a rising sweep in another format that a changed file plays, and a long sweep still
playing when a quick second drop comes. Usage: sound_test_sounds.py DIR"""
import sys
import wave

import numpy as np


def write(path, rate, channels, width, seconds, f0, f1):
    t = np.arange(int(rate * seconds)) / rate
    phase = 2 * np.pi * (f0 * t + (f1 - f0) * t * t / (2 * seconds))
    x = np.sin(phase) * np.exp(-3 * t / seconds) * 0.6
    if width == 1:
        data = np.round(x * 127 + 128).astype(np.uint8)
    else:
        data = np.round(x * 32767).astype("<i2")
    with wave.open(path, "wb") as w:
        w.setnchannels(channels)
        w.setsampwidth(width)
        w.setframerate(rate)
        w.writeframes(np.repeat(data, channels).tobytes())


def write_all(folder):
    write(folder + "/bell.wav", 44100, 1, 2, 0.15, 1800, 700)
    write(folder + "/other.wav", 16000, 2, 1, 0.25, 300, 1400)
    write(folder + "/long.wav", 22050, 1, 2, 1.0, 200, 2000)


if __name__ == "__main__":
    write_all(sys.argv[1])
