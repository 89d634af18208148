#!/usr/bin/env python3
"""Builds the program's icon (resources/Quorvane.ico) from its pixel text
(resources/icon.txt): one 16-colour image at 16 by 16 and the same image
doubled at 32 by 32.

  icon_build.py SOURCE OUTPUT
"""
import struct
import sys

# The standard 16-colour palette, as (red, green, blue).
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
COLOURS = {'K': 0, 'y': 3, 'S': 7, 'G': 8, 'Y': 11, 'W': 15}
SIZE = 16


def read_pixels(path):
    rows = []
    with open(path, encoding='ascii') as source:
        for line in source:
            line = line.rstrip('\n')
            if line.startswith('#') or not line:
                continue
            rows.append(line)
    if len(rows) != SIZE or any(len(r) != SIZE for r in rows):
        raise SystemExit('%s: expected %d rows of %d pixels' % (path, SIZE, SIZE))
    for r in rows:
        for c in r:
            if c != '.' and c not in COLOURS:
                raise SystemExit('%s: unknown pixel %r' % (path, c))
    return rows


def scaled(rows, factor):
    out = []
    for r in rows:
        wide = ''.join(c * factor for c in r)
        out.extend([wide] * factor)
    return out


def padded(row_bytes):
    return row_bytes + b'\0' * ((4 - len(row_bytes) % 4) % 4)


def image(rows):
    n = len(rows)
    header = struct.pack('<IiiHHIIiiII', 40, n, 2 * n, 1, 4, 0, 0, 0, 0, 16, 0)
    palette = b''.join(struct.pack('<BBBB', b, g, r, 0) for r, g, b in PALETTE)
    colour = b''
    mask = b''
    for r in reversed(rows):  # bottom-up
        nibbles = [COLOURS.get(c, 0) for c in r]
        colour += padded(bytes((nibbles[i] << 4) | nibbles[i + 1]
                               for i in range(0, n, 2)))
        bits = [1 if c == '.' else 0 for c in r]
        mask += padded(bytes(sum(bits[i + j] << (7 - j) for j in range(8))
                             for i in range(0, n, 8)))
    return header + palette + colour + mask


def main():
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    rows = read_pixels(sys.argv[1])
    images = [image(rows), image(scaled(rows, 2))]
    sizes = [SIZE, 2 * SIZE]
    data = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, img in zip(sizes, images):
        data += struct.pack('<BBBBHHII', size, size, 16, 0, 1, 4, len(img),
                            offset)
        offset += len(img)
    data += b''.join(images)
    with open(sys.argv[2], 'wb') as out:
        out.write(data)


main()
