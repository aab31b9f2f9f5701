#!/usr/bin/python3
# derive_pen_caps_joins_dashes.py OLD.png NEW.png: the reference from its version before thin
# lines took the pixel the peers give them, with the hairline moved by hand.
# pen_caps_joins_dashes: the 0-width (hairline) green line from (4, 54) to (60, 54), y down,
# one pixel a unit. A hairline takes the pixel its centre lies in: row floor(54) = 54, and
# the pixels the segment x in [4, 60) passes through: columns 4..59. Everything else of the
# figure is as the stored reference has it.
from PIL import Image
import sys
src, out = sys.argv[1], sys.argv[2]
im = Image.open(src).convert("RGBA"); px = im.load()
W, H = im.size
green = (0, 128, 0, 255)
for y in range(H):
    for x in range(W):
        if px[x, y] == green and y != 54:
            assert y == 53 and 4 <= x <= 59, (x, y)
            px[x, y] = (255, 255, 255, 255)
for x in range(4, 60):
    assert px[x, 54] == (255, 255, 255, 255), (x, px[x, 54])
    px[x, 54] = green
im.save(out)
