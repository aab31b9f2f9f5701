#!/usr/bin/python3
# derive_concave_rectangle.py OLD.png NEW.png: the reference from its version before thin
# lines took the pixel the peers give them, with the outline placed by hand.
# concave_rectangle: the bowed rectangle of FillDrawConcaveRectangle(Rectangle(10, 60, 110, 20),
# depth 10) at half size, one pixel a unit, y down. Its four sides are elliptic arcs (device
# units): left x = 3.5 + 1.075 s(y), right x = 56 - 1.075 s(y) with s(y) = sqrt(1 - ((y -
# 20.25) / 10.75)^2); top y = 9.5 + 2.625 t(x), bottom y = 31 - 2.625 t(x) with t(x) = sqrt(1 -
# ((x - 29.75) / 26.25)^2). The black outline (1 unit at half size: 0.5 pixel) is stroked
# first, then the smoothed yellow fill over it.
#
# A line thinner than a pixel is drawn as the one-pixel band around the curve moved by
# (0.5 - w/2 + 1/64) = 0.265625 right and down, so a pixel is the outline's when its centre
# lies within half a pixel of the moved curve, followed in chords within 0.1 pixel of it. The fill's coverage of each pixel is read from
# the stored reference, where it was drawn over a known backdrop (the old outline, black, or
# the white page); only the pixels beneath the fill change.
from PIL import Image
import math, sys

src, out = sys.argv[1], sys.argv[2]
old = Image.open(src).convert("RGBA")
op = old.load()
W, H = old.size
fill = (255, 224, 128)
shift = 0.5 - 0.25 + 1.0 / 64.0

def arc_beziers(cx, cy, rx, ry, t0, t1):
    # As the path builds an arc: cubic pieces of at most a quarter turn each.
    n = max(1, math.ceil(abs(t1 - t0) / (math.pi / 2) - 1e-9))
    step = (t1 - t0) / n
    k = 4.0 / 3.0 * math.tan(step / 4.0)
    out = []
    for i in range(n):
        ta, tb = t0 + step * i, t0 + step * (i + 1)
        ca, sa, cb, sb = math.cos(ta), math.sin(ta), math.cos(tb), math.sin(tb)
        out.append([(cx + rx * ca, cy + ry * sa), (cx + rx * (ca - k * sa), cy + ry * (sa + k * ca)),
                    (cx + rx * (cb + k * sb), cy + ry * (sb - k * cb)), (cx + rx * cb, cy + ry * sb)])
    return out

def seg_dist2(p, a, b):
    ax, ay = a; bx, by = b; px, py = p
    dx, dy = bx - ax, by - ay
    L = dx * dx + dy * dy
    u = 0.0 if L == 0 else max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / L))
    qx, qy = ax + u * dx - px, ay + u * dy - py
    return qx * qx + qy * qy

def flatten(b, tol2, out):
    # The stroke follows chords of the curve: a piece is split in half until both inner control
    # points lie within the drawing tolerance (0.1 pixel) of its chord.
    a, p1, p2, d = b
    if max(seg_dist2(p1, a, d), seg_dist2(p2, a, d)) < tol2:
        out.append(d)
        return
    m = lambda u, v: ((u[0] + v[0]) / 2, (u[1] + v[1]) / 2)
    ab, bc, cd = m(a, p1), m(p1, p2), m(p2, d)
    abc, bcd = m(ab, bc), m(bc, cd)
    mid = m(abc, bcd)
    flatten([a, ab, abc, mid], tol2, out)
    flatten([mid, bcd, cd, d], tol2, out)

def curve_segments():
    # The four arcs in the path's units (y down), then at half size, then moved.
    left, right, top, bottom, w, h, ry, rx = 7, 112, 62, 19, 105, 43, 2.15, 5.25
    arcs = []
    arcs += arc_beziers(left, bottom + h / 2, ry, h / 2, math.pi / 2, -math.pi / 2)
    arcs += arc_beziers(left + w / 2, bottom, w / 2, rx, math.pi, 0.0)
    arcs += arc_beziers(left + w, bottom + h / 2, ry, h / 2, 3 * math.pi / 2, math.pi / 2)
    arcs += arc_beziers(left + w / 2, bottom + h, w / 2, rx, 0.0, -math.pi)
    segs = []
    for b in arcs:
        b = [(x * 0.5 + shift, y * 0.5 + shift) for x, y in b]
        pts = [b[0]]
        flatten(b, 0.1 ** 2, pts)
        segs += list(zip(pts, pts[1:]))
    return segs

segs = curve_segments()

def on_outline(x, y):
    c = (x + 0.5, y + 0.5)
    return any(seg_dist2(c, a, b) <= 0.25 for a, b in segs)

new = old.copy(); npx = new.load()
for y in range(H):
    for x in range(W):
        p = op[x, y][:3]
        # coverage of the fill, from the old pixel over its known backdrop
        if p == (255, 255, 255):
            cov, below_old = 0.0, 255
        elif p[0] < 255:
            # over black: channel = cov * fill
            cov, below_old = p[1] / fill[1], 0
        else:
            # over white: R stays 255, G = 255 - cov * (255 - 224)
            cov, below_old = (255 - p[2]) / (255 - fill[2]), 255
        below = 0 if on_outline(x, y) else 255
        if below == below_old:
            continue
        npx[x, y] = tuple(int(round(cov * f + (1 - cov) * below)) for f in fill) + (255,)
new.save(out)
