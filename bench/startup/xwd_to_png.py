#!/usr/bin/env python3
"""Reads an X window dump (24- or 32-bit ZPixmap, as xwd writes for a 24-bit Xvfb screen) on stdin and
writes the region WxH+X+Y as PNG: xwd_to_png.py OUT.png W H X Y."""
import struct, sys, zlib

out, w, h, x0, y0 = sys.argv[1], *map(int, sys.argv[2:6])
data = sys.stdin.buffer.read()
fields = struct.unpack(">25I", data[:100])
header_size, width, height = fields[0], fields[4], fields[5]
bits_per_pixel, bytes_per_line, ncolors = fields[11], fields[12], fields[19]
byte_order = fields[7]
step = bits_per_pixel // 8
assert step in (3, 4), bits_per_pixel
pixels = data[header_size + ncolors * 12:]
rows = []
for y in range(y0, y0 + h):
    line = pixels[y * bytes_per_line + x0 * step:y * bytes_per_line + (x0 + w) * step]
    row = bytearray(b"\0")
    for i in range(0, len(line), step):
        px = line[i:i + step]
        if byte_order == 0:  # LSB first: B G R (X)
            row += bytes((px[2], px[1], px[0]))
        else:
            row += bytes(px[step - 3:step])
    rows.append(bytes(row))

def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xffffffff)

png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
png += chunk(b"IDAT", zlib.compress(b"".join(rows), 6)) + chunk(b"IEND", b"")
open(out, "wb").write(png)
