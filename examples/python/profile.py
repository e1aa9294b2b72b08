"""A bracket profile built from lines, an arc and a B-spline as one chain (a ComplexString):
measured along the chain, crossed by a brace line, probed for its nearest point, bounded with
its hole and slot as a region's loops (area, centroid, moments), and plotted member by member.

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
profile = qv.ComplexString(pieces)  # copies of the pieces; member i runs over [i, i + 1]
hole = qv.Ellipse.circle((5, 2), 1)
slot = qv.Rectangle((1.5, 0.8), 2.0, 0.8)
assert profile.validate(), "the pieces do not join up"

perimeter = profile.length
low, high = profile.box
print(f"profile of {len(profile)} members, {'closed' if profile.closed else 'open'}: "
      f"perimeter {perimeter:.6f}, box ({low[0]:g}, {low[1]:g}) to ({high[0]:g}, {high[1]:g})")
for i, member in enumerate(profile):
    (x0, y0), (x1, y1) = member.start_point, member.end_point
    print(f"  [{i}, {i + 1}] {type(member).__name__:<8} length {member.length:9.6f}  "
          f"from ({x0:g}, {y0:g}) to ({x1:g}, {y1:g})")

# Along the chain: a point at a distance from the start, the way between two points on different
# members, the middle by length. Chain parameters name the member and the place on it.
ten = profile.point_along(profile.start_point, 10.0)
member, own = profile.member_of(ten.parameter)
print(f"10 along the profile: ({ten.point[0]:.4f}, {ten.point[1]:.4f}), chain parameter "
      f"{ten.parameter:.4f}: the {type(profile[member]).__name__} [{member}] at its parameter "
      f"{own:.4f}")
a, b = profile.point_at(0.5), profile.point_at(3.5)
print(f"from ({a[0]:g}, {a[1]:g}) to ({b[0]:g}, {b[1]:g}) along the profile: "
      f"{profile.distance_along(a, b):.6f}")
half = profile.halfway
print(f"halfway round: ({half.point[0]:.4f}, {half.point[1]:.4f}), chain parameter "
      f"{half.parameter:.4f}")
print(f"hole: circle of perimeter {hole.length:.6f}; slot: perimeter {slot.length:.6f}")
region = qv.Boundaries([profile, hole.reversed(), slot.reversed()])  # holes run against it
print(f"region of {len(region)} loops, valid: {region.validate()}")
lamina = region.lamina()
print(f"region: area {lamina.area:.6f}, centroid ({lamina.centroid[0]:.4f}, "
      f"{lamina.centroid[1]:.4f}), principal moments {lamina.i1:.4f} and {lamina.i2:.4f}")
print(f"the hole's centre {'lies' if region.contains(hole.center) else 'does not lie'} in the region")

# A brace across the bracket: where it meets the chain, with the chain parameter of each point
# (the member's index plus the ratio along it).
brace = qv.Line.through((-1, 1), (9, 2.2))
found = brace.intersect(profile)
hits = list(found.points)
for point, t, u in zip(found.points, found.params, found.other_params):
    member, _ = profile.member_of(u)
    print(f"brace meets the {type(profile[member]).__name__} at ({point[0]:.4f}, {point[1]:.4f}), "
          f"{t:.4f} along the brace, chain parameter {u:.4f}")

probe = (3.0, 4.2)
near = profile.nearest(probe)
side = profile.project(probe)
member, _ = profile.member_of(near.parameter)
print(f"nearest point of the profile to {probe}: ({near.point[0]:.4f}, {near.point[1]:.4f}) "
      f"on the {type(profile[member]).__name__} [{member}], distance {near.distance:.6f}, "
      f"{'inside' if side.signed_distance < 0 else 'outside'}")

picture = sys.argv[1] if len(sys.argv) > 1 else "profile.png"
import matplotlib  # noqa: E402  (only the picture needs it)

matplotlib.use("Agg")
ink = qv._style.INK
ax = qv.plot(profile, hole, slot, brace, np.array(hits), np.array(probe),
             np.array([ten.point, half.point]),
             labels=[f"profile: perimeter {perimeter:.4g}, a colour a member", "hole", "slot",
                     "brace", "where the brace meets the profile", "probe",
                     "10 along the profile, and halfway round"],
             colours=[None, ink["grey"], ink["grey"], ink["dark"], ink["red"], ink["purple"],
                      ink["brown"]],
             title="A bracket profile")
ax.figure.savefig(picture, dpi=110, bbox_inches="tight", facecolor=ax.figure.get_facecolor())
print(f"picture {picture}")
