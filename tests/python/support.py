"""Helpers of the Python tests: sample curves of every kind, parameters along them, and points
compared by distance."""

import numpy as np

import qvgeom2d as qv

DIST = qv.tolerances()["distance"]


def near(a, b, tol):
    """Points (or arrays of points) within tol of each other, by distance."""
    d = np.hypot(*np.moveaxis(np.asarray(a, float) - np.asarray(b, float), -1, 0))
    return bool(np.all(d <= tol))


def sample_curves():
    """One curve of every kind, with a name for test ids; built afresh for each use."""
    return {
        "line": qv.Line.through((1, 1), (4, 5)),
        "ellipse": qv.Ellipse((1, 2), (3, 1), 0.5),
        "circle": qv.Ellipse.circle((0, 0), 2),
        "arc": qv.Arc.through((2, 0), (0, 2), (-2, 0)),
        "elliptical_arc": qv.Arc(qv.Ellipse((0, 0), (2, 0), 0.5), 0.3, 2.5),
        "arc_across_seam": qv.Arc.from_center((0, 0), (1, -1), (1, 1)),
        "rectangle": qv.Rectangle((1, 1), 3, 2, angle=0.4),
        "linestring": qv.LineString([(0, 0), (2, 0), (2, 1), (4, 3)]),
        "bspline": qv.BSpline([(0, 0), (1, 3), (3, 4), (5, 1), (7, 3), (8, 0)]),
        "rational": qv.Arc.through((3, 0), (0, 3), (-3, 0)).to_bspline(),
        "chain": qv.ComplexString([
            qv.Line.through((0, 0), (3, 0)),
            qv.Arc.from_center((3, 1), (3, 0), (4, 1)),
            qv.LineString([(4, 1), (4, 3), (2, 4)]),
        ]),
        "closed_chain": qv.ComplexString([
            qv.Line.through((0, 0), (2, 0)),
            qv.Arc.through((2, 0), (3, 1), (2, 2)),
            qv.LineString([(2, 2), (0, 2), (0, 0)]),
        ]),
        "typed_arc": qv.TypedCurve(qv.Arc(qv.Ellipse((1, 1), (0, 2), 0.5), 0.5, 4.0)),
        "typed_linestring": qv.TypedCurve(qv.LineString([(0, 0), (1, 2), (3, 2)])),
    }


def parameters_along(curve, n):
    """n parameters spread over the curve, in its own parameterization (an arc's along its
    sweep, across the seam where it runs across)."""
    return curve.parameter_at_ratio(np.linspace(0.0, 1.0, n))

