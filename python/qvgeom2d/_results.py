"""Results of the library's analysis, as plain Python values (NumPy arrays inside)."""

from collections import namedtuple
from dataclasses import dataclass

import numpy as np

Nearest = namedtuple("Nearest", "point parameter distance")
Nearest.__doc__ = "The nearest point of a curve to a point: its position, parameter and distance."

Along = namedtuple("Along", "point parameter beyond")
Along.__doc__ = ("The point at a distance along a curve and its parameter; beyond: it lies off the "
                 "bounded curve (on the line or ellipse it lies on, or past a chain's only member).")

Place = namedtuple("Place", "point parameter")
Place.__doc__ = "A point of a curve and its parameter."

Seam = namedtuple("Seam", "crosses middle")
Seam.__doc__ = ("Whether a parameter interval on a closed curve passes the parameter origin, and a "
                "parameter in its middle.")

Projection = namedtuple("Projection", "point normal signed_distance")
Projection.__doc__ = ("A point's projection on a chain: the nearest point, the unit normal there "
                      "and the signed distance of the point along that normal.")

Conic = namedtuple("Conic", "curve kind center major_length minor_length")
Conic.__doc__ = (
    "A conic piece as a rational quadratic B-spline, with the spline library's conic type, its "
    "centre (a parabola's vertex) and semi-axis lengths."
)

Fitted = namedtuple("Fitted", "curve deviation index")
Fitted.__doc__ = ("A fitted B-spline with the largest distance of a data point from it (at the "
                  "point's parameter) and that point's index.")

Reduced = namedtuple("Reduced", "curve deviation removed")
Reduced.__doc__ = ("A B-spline with knots removed, the largest distance between it and the curve "
                   "it was reduced from, and the number of knots removed.")

Split = namedtuple("Split", "first second")
Split.__doc__ = ("A B-spline cut in two at a parameter: the piece before it and the piece after "
                 "it (None for a piece that is empty, the cut lying at that end).")

PointsShape = namedtuple("PointsShape", "kind point direction")
PointsShape.__doc__ = ('What points span: kind "point" (point their centroid), "line" (point '
                       'and direction the line\'s root and unit direction) or "plane" (direction '
                       'None unless a line).')

Link = namedtuple("Link", "indices reversed closed")
Link.__doc__ = ("A chain of linked curves: the indices of its members in chain order, whether "
                "each runs reversed in the chain, and whether the chain closes.")

Links = namedtuple("Links", "chains ambiguous")
Links.__doc__ = ("Curves grouped into chains (each a Link), and whether a branch made the "
                 "grouping ambiguous.")

Curvature = namedtuple("Curvature", "radius center")
Curvature.__doc__ = ("The circle of curvature at a parameter: its radius (0 where the curve "
                     "stops, its centre the point; -1 where it runs straight, its centre None) "
                     "and centre.")


@dataclass(frozen=True)
class Stretch:
    """A stretch two curves share: its two ends (2, 2), their parameters on the first curve
    (params) and on the second (other_params)."""

    points: np.ndarray
    params: np.ndarray
    other_params: np.ndarray

    def swapped(self):
        """The same stretch seen from the other curve."""
        return Stretch(self.points, self.other_params, self.params)


@dataclass(frozen=True)
class Intersections:
    """Where two curves meet: the isolated points (n, 2), their parameters on the first curve
    (params) and on the second (other_params), each in the curve's own parameterization; and the
    stretches the curves share (each a Stretch with its two ends). overlap: the curves share a
    stretch, or, for unbounded lines on one line, lie on one another (then no stretch, and the
    point given is one of theirs). len() and iteration go over the isolated points."""

    points: np.ndarray
    params: np.ndarray
    other_params: np.ndarray
    stretches: tuple = ()
    overlap: bool = False

    def __len__(self):
        return len(self.points)

    def __iter__(self):
        return iter(self.points)

    def swapped(self):
        """The same meeting seen from the other curve."""
        return Intersections(self.points, self.other_params, self.params,
                             tuple(s.swapped() for s in self.stretches), self.overlap)


Closest = namedtuple("Closest", "distance point other_point param other_param")
Closest.__doc__ = ("The nearest points of two curves: their distance, the point on the first curve "
                   "and on the second, and the parameters of those points on each.")

SelfIntersections = namedtuple("SelfIntersections", "points params stretches")
SelfIntersections.__doc__ = (
    "Where a curve crosses or touches itself: the points (n, 2), the two parameters of each "
    "(n, 2; the first pass before the second), and the stretches it runs along twice (m, 4: the "
    "first pass from and to, the second pass from and to, the two froms at one place).")

Lamina = namedtuple("Lamina", "area centroid ixx iyy ixy i1 i2 axis1 axis2")
Lamina.__doc__ = (
    "The area of a region, its centroid, its second moments about axes through the centroid "
    "parallel to the coordinate axes (ixx the integral of y^2, iyy of x^2, ixy of x y), and the "
    "principal moments i1 >= i2 with their unit axes.")
