#!/usr/bin/env python3
"""favicon.ico from the icon's PNG pictures: make_favicon.py OUT.ico 16.png 32.png 48.png.

An icon file may hold PNG pictures as they are; each entry names its size (0 stands for 256)."""
import struct
import sys


def main():
    out, pictures = sys.argv[1], sys.argv[2:]
    blobs = [open(p, "rb").read() for p in pictures]
    header = struct.pack("<HHH", 0, 1, len(blobs))
    offset = 6 + 16 * len(blobs)
    entries, body = b"", b""
    for blob in blobs:
        if blob[:8] != b"\x89PNG\r\n\x1a\n" or blob[12:16] != b"IHDR":
            sys.exit("make_favicon: not a PNG picture")
        w, h = struct.unpack(">II", blob[16:24])
        entries += struct.pack("<BBBBHHII", w % 256, h % 256, 0, 0, 1, 32, len(blob),
                               offset + len(body))
        body += blob
    with open(out, "wb") as f:
        f.write(header + entries + body)


if __name__ == "__main__":
    main()
