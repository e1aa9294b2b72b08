"""What the curve kinds can do with each other, as tables: a capability the library gains for a
pair of kinds is one entry here (and one function in src/analysis.cpp). Also the methods every
kind shares that are written in Python: distance(), intersect() and _repr_svg_."""

import numpy as np

from . import _core
from . import _svg

# The record kinds of the package, in the library's order; TypedCurve holds any of them.
KINDS = (_core.Line, _core.Ellipse, _core.Arc, _core.Rectangle, _core.LineString,
         _core.ComplexString, _core.BSpline, _core.TypedCurve)

# (kind, kind) -> f(a, b, **options) giving Intersections, points ordered as the library gives;
# `infinite=True` where the library has an unbounded variant (lines, arcs, ellipses). A pair the
# table holds one way round is answered the other way round too (swapped). Arcs and ellipses
# are entered both ways: the library orders a shared stretch by the first curve's sense.
INTERSECTIONS = {
    (_core.Line, _core.Line): _core.intersect_line_line,
    (_core.Line, _core.Arc): _core.intersect_line_conic,
    (_core.Line, _core.Ellipse): _core.intersect_line_conic,
    (_core.Arc, _core.Arc): _core.intersect_conics,
    (_core.Arc, _core.Ellipse): _core.intersect_conics,
    (_core.Ellipse, _core.Arc): _core.intersect_conics,
    (_core.Ellipse, _core.Ellipse): _core.intersect_conics,
    (_core.Rectangle, _core.Rectangle): _core.intersect_rectangles,
    (_core.Rectangle, _core.Ellipse): _core.intersect_rectangle_ellipse,
    (_core.BSpline, _core.BSpline): _core.intersect_bsplines,
}

# (kind, kind) -> f(a, b, **options) giving the Closest points of two curves, for pairs with a
# function of their own; any other pair is measured through the typed curves (_core.closest).
DISTANCES = {}


def _name(x):
    return type(x).__name__


def _own_class(x):
    """A TypedCurve as the curve of its own class, whose pairs the tables name; else x."""
    return x.curve if isinstance(x, _core.TypedCurve) else x


def intersect(a, b, **options):
    """Where curves a and b meet: Intersections(points, params, other_params, stretches,
    overlap), the isolated points with their parameters on a and on b, and the stretches the
    curves share. infinite=True takes lines as unbounded and arcs as their whole ellipses, for
    the pairs of lines, arcs and ellipses."""
    a, b = _own_class(a), _own_class(b)
    f = INTERSECTIONS.get((type(a), type(b)))
    if f is not None:
        return f(a, b, **options)
    f = INTERSECTIONS.get((type(b), type(a)))
    if f is not None:
        return f(b, a, **options).swapped()
    return _core.intersect_typed(a, b, **options)


def _is_points(x):
    """A point (x, y) or an array of points (..., 2), not a curve."""
    if isinstance(x, KINDS):
        return False
    try:
        a = np.asarray(x)
    except (TypeError, ValueError):
        return False
    return a.ndim >= 1 and a.shape[-1] == 2 and np.issubdtype(a.dtype, np.number)


def _swapped(c):
    return c._replace(point=c.other_point, other_point=c.point, param=c.other_param,
                      other_param=c.param)


def distance(a, b, **options):
    """The least distance between a curve and a point (a float) or each point of an array of
    shape (..., 2) (an array); between two curves their Closest(distance, point, other_point,
    param, other_param), infinite=True continuing both curves at both ends first."""
    a, b = (x.position if isinstance(x, _core.Point) else x for x in (a, b))
    if _is_points(b):
        return _core.distance_to_points(a, b, **options)
    if _is_points(a):
        return _core.distance_to_points(b, a, **options)
    a, b = _own_class(a), _own_class(b)
    f = DISTANCES.get((type(a), type(b)))
    if f is not None:
        return f(a, b, **options)
    f = DISTANCES.get((type(b), type(a)))
    if f is not None:
        return _swapped(f(b, a, **options))
    return _core.closest(a, b, **options)


def _property(f, doc):
    return property(lambda self: f(self), doc=doc)


# What every closed curve, chain and region computes as a region: method name -> the function.
REGIONS = {
    "contains": _core.contains,
    "lamina": _core.lamina,
}


# The uniform edits every kind has through its typed curve: method name -> the module function.
# A kind's own method of the name (a B-spline's split, extend and extend_to, which take more)
# stays in place.
EDITS = {
    "extend": _core.typed_extend,
    "extend_to": _core.typed_extend_to,
    "split": _core.typed_split,
    "part": _core.typed_part,
    "part_through": _core.typed_part_through,
    "without_part": _core.typed_without_part,
    "with_end_point": _core.typed_with_end_point,
    "started_at": _core.typed_started_at,
    "offset": _core.typed_offset,
    "self_intersections": _core.self_intersections,
}


def _method(f):
    def method(self, *args, **options):
        return f(self, *args, **options)

    method.__doc__ = f.__doc__
    return method


def _attach():
    for kind in KINDS:
        for name, f in EDITS.items():
            if not hasattr(kind, name):
                setattr(kind, name, _method(f))
        kind.intersect = lambda self, other, **options: intersect(self, other, **options)
        kind.intersect.__doc__ = intersect.__doc__
        kind.distance = lambda self, other, **options: distance(self, other, **options)
        kind.distance.__doc__ = distance.__doc__
        kind.counterclockwise = _property(_core.counterclockwise, _core.counterclockwise.__doc__)
        kind.area = _property(lambda c: _core.center_area(c)[1], "The area the closed curve "
                              "bounds (QVTypedCurvesCenterArea2d).")
        kind.centroid = _property(lambda c: _core.center_area(c)[0], "The centroid of the "
                                  "region the closed curve bounds (QVTypedCurvesCenterArea2d).")
    for kind in KINDS + (_core.Boundaries,):
        for name, f in REGIONS.items():
            setattr(kind, name, _method(f))
    _core.Boundaries.area = _property(lambda b: _core.lamina(b).area, "The area of the region, "
                                      "holes taken out (QVClosedCurvesCenterAreaInertia2d).")
    _core.Boundaries.centroid = _property(lambda b: _core.lamina(b).centroid, "The centroid of "
                                          "the region, holes taken out.")
    for kind in KINDS + (_core.Boundaries, _core.Point, _core.FitCurve, _core.ParSeries,
                         _core.ModelSeries):
        kind._repr_svg_ = lambda self: _svg.svg(self)


_attach()
