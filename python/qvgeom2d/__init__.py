"""qvgeom2d: two-dimensional curve geometry, a Python layer over the library's C interface.

Curves are objects of the library's record kinds (Line, Ellipse, Arc, Rectangle, LineString,
BSpline, ComplexString, and TypedCurve for any of them) that own their records; Boundaries hold
the loops of a region, FitCurve the data a B-spline is fitted from, ParSeries and ModelSeries
curves in the spline library's series form. NumPy arrays go in and out; a nonzero status of the
library raises qvgeom2d.Error; validation messages are ValidationWarning; load() and save() read
and write the library's stream and text files; plot() and svg() draw in the look of the
command-line tool.

    >>> import qvgeom2d as qv
    >>> qv.Line.through((0, 0), (3, 4)).length
    5.0
"""

import contextlib

from ._errors import (BadType, Degenerate, Error, Failed, InvalidArgument, NoSolution, NotOnCurve,
                      OutOfMemory, OutOfRange, OutsideDomain, Overflow, Parallel, ReadError,
                      ValidationWarning, ZeroTangent, error_from_status)
from . import _core
from ._core import (Arc, Boundaries, Box, BSpline, ComplexString, Ellipse, ExchangeRecord, FitCurve,
                    Line, LineString, ModelSeries, ParSeries, Point, Rectangle, Transform,
                    TypedCurve, classify_points, link, set_tolerances, set_validation, status_text,
                    tolerances, validation)
from ._results import (Along, Closest, Conic, Curvature, Fitted, Intersections, Lamina, Link,
                       Links, Nearest, Place, PointsShape, Projection, Reduced, Seam,
                       SelfIntersections, Split, Stretch)
from ._capabilities import KINDS, distance, intersect
from ._files import dumps, load, loads, save
from ._plot import plot
from ._svg import svg

__version__ = _core.version()

# The package's classes show under its own name (qvgeom2d.Line, qvgeom2d.InvalidArgument).
for _cls in (Arc, Boundaries, Box, BSpline, ComplexString, Ellipse, ExchangeRecord, FitCurve, Line,
             LineString, ModelSeries, ParSeries, Point, Rectangle, Transform, TypedCurve, Error,
             Failed, OutOfRange, NoSolution, InvalidArgument, OutOfMemory, Overflow, BadType,
             Parallel, OutsideDomain, NotOnCurve, Degenerate, ZeroTangent, ReadError,
             ValidationWarning, Along, Conic, Curvature, Fitted, Intersections, Link, Links,
             Nearest, Place, PointsShape, Projection, Reduced, Seam, Split, Stretch, Closest,
             Lamina, SelfIntersections):
    _cls.__module__ = __name__
del _cls


@contextlib.contextmanager
def tolerance_scope(**tolerances_to_set):
    """Sets tolerances (distance=, relative=, fit=) for the block and restores them after it."""
    before = tolerances()
    set_tolerances(**tolerances_to_set)
    try:
        yield
    finally:
        set_tolerances(**before)


@contextlib.contextmanager
def validation_scope(on=None, post=None):
    """Sets the validation switches for the block and restores them after it."""
    before = validation()
    set_validation(on=on, post=post)
    try:
        yield
    finally:
        set_validation(**before)


__all__ = [
    "Along", "Arc", "BSpline", "BadType", "Boundaries", "Box", "Closest", "ComplexString", "Conic",
    "Curvature", "Degenerate", "Ellipse", "Error", "ExchangeRecord", "Failed", "FitCurve", "Fitted",
    "Intersections", "InvalidArgument", "KINDS", "Lamina", "Line", "LineString", "Link", "Links",
    "ModelSeries", "Nearest", "NoSolution", "NotOnCurve", "OutOfMemory", "OutOfRange",
    "OutsideDomain", "Overflow", "ParSeries", "Parallel", "Place", "Point", "PointsShape",
    "Projection", "ReadError", "Rectangle", "Reduced", "Seam", "SelfIntersections", "Split", "Stretch", "Transform",
    "TypedCurve", "ValidationWarning", "ZeroTangent", "classify_points", "distance", "dumps",
    "error_from_status", "intersect", "link", "load", "loads", "plot", "save", "set_tolerances",
    "set_validation", "status_text", "svg", "tolerance_scope", "tolerances", "validation",
    "validation_scope",
]
