#!/usr/bin/env python3
"""Shows a screenshot as a red-green (deuteranope) colour-blind player sees it.

Usage: scripts/colour_blind_view.py IN.png OUT.png [--pair]

Reads an 8-bit RGB or RGBA PNG, applies the Machado 2009 full-severity
deuteranopia matrix in linear light and writes an RGB PNG; with --pair the
original stands on the left and the simulation on the right. Plain Python,
nothing to install.
"""
import struct
import sys
import zlib

DEUTERANOPIA = (
    (0.367322, 0.860646, -0.227968),
    (0.280085, 0.672501, 0.047413),
    (-0.011820, 0.042940, 0.968881),
)


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG file")
    pos, idat, header = 8, [], None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat.append(body)
        pos += 12 + length
    if header is None:
        raise ValueError(f"{path}: no image header")
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError(f"{path}: only 8-bit, non-interlaced RGB or RGBA images are read")
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(b"".join(idat))
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 0xFF
        rows.append(bytes(line[i] for i in range(stride) if channels == 3 or i % 4 != 3))
        previous = line
    return width, height, rows


def write_png(path, width, height, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + row for row in rows)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def simulate(rows):
    to_linear = [((c / 255.0 + 0.055) / 1.055) ** 2.4 if c > 10 else c / 255.0 / 12.92 for c in range(256)]

    def to_byte(v):
        v = min(max(v, 0.0), 1.0)
        v = 1.055 * v ** (1 / 2.4) - 0.055 if v > 0.0031308 else v * 12.92
        return int(v * 255.0 + 0.5)

    cache, out = {}, []
    for row in rows:
        line = bytearray(len(row))
        for i in range(0, len(row), 3):
            key = row[i:i + 3]
            seen = cache.get(key)
            if seen is None:
                r, g, b = (to_linear[c] for c in key)
                seen = bytes(to_byte(m[0] * r + m[1] * g + m[2] * b) for m in DEUTERANOPIA)
                cache[key] = seen
            line[i:i + 3] = seen
        out.append(bytes(line))
    return out


def main(argv):
    args = [a for a in argv if a != "--pair"]
    if len(args) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    try:
        width, height, rows = read_png(args[0])
    except (OSError, ValueError, zlib.error) as error:
        print(f"colour_blind_view: {error}", file=sys.stderr)
        return 1
    seen = simulate(rows)
    if "--pair" in argv:
        gap = b"\xff\xff\xff" * 8
        write_png(args[1], width * 2 + 8, height, [a + gap + b for a, b in zip(rows, seen)])
    else:
        write_png(args[1], width, height, seen)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
