"""A bracket profile built from lines, an arc and a B-spline: measured, crossed by a brace line,
probed for its nearest piece, and plotted.

    python3 examples/python/profile.py [picture.png]

Run from the build tree with PYTHONPATH=<build>/python, or with the package installed.
"""

import sys

import numpy as np

import qvgeom2d as qv

# The outline, counter-clockwise from the origin: each piece starts where the last one ends.
pieces = [
    qv.Line.through((0, 0), (8, 0)),
    qv.Line.through((8, 0), (8, 3)),
    qv.Arc.from_center((6, 3), (8, 3), (6, 5)),  # a quarter turn about (6, 3)
    qv.Line.through((6, 5), (2.5, 5)),
    qv.BSpline([(2.5, 5), (1, 5), (1.5, 3), (0, 2.5), (0, 1.5)], order=4),
    qv.Line.through((0, 1.5), (0, 0)),
]
hole = qv.Ellipse.circle((5, 2), 1)
slot = qv.Rectangle((1.5, 0.8), 2.0, 0.8)

for a, b in zip(pieces, pieces[1:] + pieces[:1]):
    gap = np.hypot(*(np.asarray(a.end_point) - b.start_point))
    assert gap < 10 * qv.tolerances()["distance"], (a, b, gap)

perimeter = sum(p.length for p in pieces)
low = np.min([p.box.low for p in pieces], axis=0)
high = np.max([p.box.high for p in pieces], axis=0)
print(f"profile of {len(pieces)} pieces: perimeter {perimeter:.6f}, "
      f"box ({low[0]:g}, {low[1]:g}) to ({high[0]:g}, {high[1]:g})")
for p in pieces:
    (x0, y0), (x1, y1) = p.start_point, p.end_point
    print(f"  {type(p).__name__:<8} length {p.length:9.6f}  "
          f"from ({x0:g}, {y0:g}) to ({x1:g}, {y1:g})")
print(f"hole: circle of perimeter {hole.length:.6f}; slot: perimeter {slot.length:.6f}")

# A brace across the bracket, against every piece the library intersects it with (lines, today).
brace = qv.Line.through((-1, 1), (9, 2.2))
hits = []
for p in pieces:
    try:
        found = brace.intersect(p)
    except NotImplementedError:
        continue
    for point, t in zip(found.points, found.params):
        hits.append(point)
        print(f"brace meets the {type(p).__name__} at ({point[0]:.4f}, {point[1]:.4f}), "
              f"{t:.4f} along the brace")

probe = (3.0, 4.2)
nearest = min(((p.nearest(probe), p) for p in pieces), key=lambda x: x[0].distance)
print(f"nearest piece to {probe}: the {type(nearest[1]).__name__}, at "
      f"({nearest[0].point[0]:.4f}, {nearest[0].point[1]:.4f}), distance {nearest[0].distance:.6f}")

picture = sys.argv[1] if len(sys.argv) > 1 else "profile.png"
import matplotlib  # noqa: E402  (only the picture needs it)

matplotlib.use("Agg")
ink = qv._style.INK
outline = f"profile: perimeter {perimeter:.4g}"
ax = qv.plot(*pieces, hole, slot, brace, np.array(hits), np.array(probe),
             labels=[outline] * len(pieces) + ["hole", "slot", "brace",
                                               "where the brace meets the profile", "probe"],
             colours=[ink["blue"]] * len(pieces) + [ink["orange"], ink["green"], ink["purple"],
                                                    ink["red"], ink["dark"]],
             title="A bracket profile")
ax.figure.savefig(picture, dpi=110, bbox_inches="tight", facecolor=ax.figure.get_facecolor())
print(f"picture {picture}")
