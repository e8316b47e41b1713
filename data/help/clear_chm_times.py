#!/usr/bin/env python3
"""Clears the two time stamps chmcmd writes into a help file, in place: the header's
(bytes 0x10 to 0x13) and the one among the #SYSTEM file's entries (code 10). With them
zero the same pages give the same bytes on every run. Usage: clear_chm_times.py FILE.chm"""
import struct
import sys


def encint(data, pos):
    """The help format's variable-length number: seven bits a byte, high bit = more."""
    value = 0
    while True:
        byte = data[pos]
        pos += 1
        value = (value << 7) | (byte & 0x7F)
        if byte < 0x80:
            return value, pos


def directory_entry(data, wanted):
    """Section, offset and length of the file named `wanted` in the listing chunks."""
    directory = struct.unpack_from("<Q", data, 0x48)[0]
    if data[directory:directory + 4] != b"ITSP":
        raise ValueError("no directory header")
    header_length, = struct.unpack_from("<I", data, directory + 8)
    chunk_size, = struct.unpack_from("<I", data, directory + 0x10)
    chunks, = struct.unpack_from("<I", data, directory + 0x2C)
    for index in range(chunks):
        chunk = directory + header_length + index * chunk_size
        if data[chunk:chunk + 4] != b"PMGL":
            continue
        free, = struct.unpack_from("<I", data, chunk + 4)
        pos, end = chunk + 0x14, chunk + chunk_size - free
        while pos < end:
            name_length, pos = encint(data, pos)
            name = bytes(data[pos:pos + name_length])
            pos += name_length
            section, pos = encint(data, pos)
            offset, pos = encint(data, pos)
            length, pos = encint(data, pos)
            if name == wanted:
                return section, offset, length
    raise ValueError(f"no {wanted.decode()} in the file")


def clear_times(data):
    if data[:4] != b"ITSF" or struct.unpack_from("<I", data, 4)[0] != 3:
        raise ValueError("not a version 3 help file")
    data[0x10:0x14] = bytes(4)
    section, offset, length = directory_entry(data, b"/#SYSTEM")
    if section != 0:
        raise ValueError("#SYSTEM is not stored uncompressed")
    start = struct.unpack_from("<Q", data, 0x58)[0] + offset
    pos, end = start + 4, start + length  # after the #SYSTEM version
    while pos + 4 <= end:
        code, size = struct.unpack_from("<HH", data, pos)
        if code == 10 and size == 4:
            data[pos + 4:pos + 8] = bytes(4)
            return
        pos += 4 + size
    raise ValueError("no time stamp entry in #SYSTEM")


def main(path):
    with open(path, "rb") as f:
        data = bytearray(f.read())
    clear_times(data)
    with open(path, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main(sys.argv[1])
