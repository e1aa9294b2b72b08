"""Results of the library's analysis, as plain Python values (NumPy arrays inside)."""

from collections import namedtuple
from dataclasses import dataclass

import numpy as np

Nearest = namedtuple("Nearest", "point parameter distance")
Nearest.__doc__ = "The nearest point of a curve to a point: its position, parameter and distance."

Conic = namedtuple("Conic", "curve kind center major_length minor_length")
Conic.__doc__ = (
    "A conic piece as a rational quadratic B-spline, with the spline library's conic type, its "
    "centre (a parabola's vertex) and semi-axis lengths."
)


@dataclass(frozen=True)
class Intersections:
    """Where two curves meet: points (n, 2), their parameters on the first curve (params) and on
    the second (other_params); overlap: the curves share a stretch, whose two ends are the points.
    """

    points: np.ndarray
    params: np.ndarray
    other_params: np.ndarray
    overlap: bool

    def __len__(self):
        return len(self.points)

    def __iter__(self):
        return iter(self.points)

    def swapped(self):
        """The same meeting seen from the other curve."""
        return Intersections(self.points, self.other_params, self.params, self.overlap)
