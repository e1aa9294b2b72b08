"""What the curve kinds can do with each other, as tables: a capability the library gains for a
pair of kinds is one entry here (and one function in src/analysis.cpp). Also the methods every
kind shares that are written in Python: nearest() through the exact B-spline form where the
library has no point projection of the kind's own, distance(), intersect() and _repr_svg_."""

import numpy as np

from . import _core
from . import _svg
from ._results import Nearest

# The record kinds of the package, in the library's order.
KINDS = (_core.Line, _core.Ellipse, _core.Arc, _core.Rectangle, _core.LineString, _core.BSpline)

# (kind, kind) -> f(a, b, **options) giving Intersections, points ordered as the library gives.
INTERSECTIONS = {
    (_core.Line, _core.Line): _core.intersect_line_line,
}

# (kind, kind) -> f(a, b) giving the minimum distance between two curves. None has landed yet.
DISTANCES = {}


def _name(x):
    return type(x).__name__


def intersect(a, b, **options):
    """Where curves a and b meet: Intersections(points, params, other_params, overlap)."""
    f = INTERSECTIONS.get((type(a), type(b)))
    if f is not None:
        return f(a, b, **options)
    f = INTERSECTIONS.get((type(b), type(a)))
    if f is not None:
        return f(b, a, **options).swapped()
    pairs = ", ".join(f"{x.__name__}/{y.__name__}" for x, y in INTERSECTIONS)
    raise NotImplementedError(f"the library does not intersect {_name(a)} with {_name(b)} yet "
                              f"(it does: {pairs})")


def _is_point(x):
    if isinstance(x, KINDS):
        return False
    a = np.asarray(x)
    return a.shape == (2,) and np.issubdtype(a.dtype, np.number)


def distance(a, b):
    """The least distance between a curve and a point (or another curve, where the library
    measures that pair)."""
    if _is_point(b):
        return a.nearest(b).distance
    if _is_point(a):
        return b.nearest(a).distance
    f = DISTANCES.get((type(a), type(b))) or DISTANCES.get((type(b), type(a)))
    if f is not None:
        return f(a, b) if (type(a), type(b)) in DISTANCES else f(b, a)
    raise NotImplementedError(f"the library does not measure the distance of {_name(a)} and "
                              f"{_name(b)} yet; a point and any curve it does")


def _nearest_through_bspline(self, p):
    """The nearest point of the curve to p, Nearest(point, parameter, distance): found on the
    curve's exact B-spline form, the parameter the curve's own (parameter_of the point)."""
    foot, _, d = self.to_bspline().nearest(p)
    return Nearest(foot, self.parameter_of(foot), d)


def _attach():
    for kind in KINDS:
        kind.intersect = lambda self, other, **options: intersect(self, other, **options)
        kind.intersect.__doc__ = intersect.__doc__
        kind.distance = lambda self, other: distance(self, other)
        kind.distance.__doc__ = distance.__doc__
        kind._repr_svg_ = lambda self: _svg.svg(self)
        if not hasattr(kind, "nearest"):
            kind.nearest = _nearest_through_bspline


_attach()
