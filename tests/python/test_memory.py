"""Records own their memory: every block the library hands a Python object is released with the
object, on success and when an allocation fails midway (the library's allocator is made to fail
each of its allocations in turn)."""

import gc

import numpy as np
import pytest

import qvgeom2d as qv
from qvgeom2d import _testing as testing

POINTS = [(0, 0), (1, 2), (3, 3), (4, 1), (6, 2), (7, 0)]


def summary(x):
    """What a result is, to compare a run after a failed allocation with a clean one."""
    if isinstance(x, list):
        return [summary(item) for item in x]
    if isinstance(x, qv.ExchangeRecord):
        return ("record", x.poles.tolist(), x.knots.tolist())
    if isinstance(x, tuple):
        return tuple(summary(item) for item in x)
    if isinstance(x, qv.KINDS):
        a, b = x.range
        return (type(x).__name__, x.point_at(np.linspace(a, b, 5)).tolist())
    return x


OPERATIONS = {
    "linestring": lambda: qv.LineString(POINTS),
    "linestring.reversed": lambda: qv.LineString(POINTS).reversed(),
    "linestring.transformed": lambda: qv.LineString(POINTS).transformed(qv.Transform.rotation(1)),
    "linestring.extract": lambda: qv.LineString(POINTS).extract(1.0, 7.0),
    "linestring.copy": lambda: qv.LineString(POINTS).copy(),
    "linestring.to_bspline": lambda: qv.LineString(POINTS).to_bspline(),
    "linestring.to_exchange": lambda: qv.LineString(POINTS).to_exchange(),
    "bspline": lambda: qv.BSpline(POINTS),
    "bspline.rational": lambda: qv.BSpline(POINTS, weights=[1, 2, 1, 3, 1, 1], order=3),
    "bspline.copy": lambda: qv.BSpline(POINTS).copy(),
    "bspline.bezier_segments": lambda: qv.BSpline(POINTS).bezier_segments(),
    "bspline.to_arcs_and_lines": lambda: qv.BSpline(POINTS).to_arcs_and_lines(1e-3),
    "bspline.to_exchange.to_bspline": lambda: qv.BSpline(POINTS).to_exchange().to_bspline(),
    "bspline.to_linestring": lambda: qv.BSpline(POINTS, order=2).to_linestring(),
    "bspline.nearest": lambda: qv.BSpline(POINTS).nearest((3, 1)).distance,
    "bspline.length": lambda: qv.BSpline(POINTS).length,
    "bspline.tangent_cubic": lambda: qv.BSpline.tangent_cubic(qv.Line.through((0, 0), (1, 0)),
                                                              (0, 0), (3, 2)),
    "bspline.from_conic": lambda: qv.BSpline.from_conic([1, 0, 1, 0, 0, -1], (1, 0),
                                                        (0, 1)).curve,
    "arc.to_bspline": lambda: qv.Arc.through((1, 0), (0, 1), (-1, 0)).to_bspline(),
    "arc.to_poly_bspline": lambda: qv.Arc.through((1, 0), (0, 1), (-1, 0)).to_poly_bspline(4),
    "arc.to_exchange.to_arc": lambda: qv.Arc.through((1, 0), (0, 1), (-1, 0)).to_exchange()
    .to_arc(),
    "arc.mid_point": lambda: tuple(qv.Arc(qv.Ellipse((0, 0), (2, 0), 0.5), 0, 2).mid_point),
    "ellipse.to_exchange.to_ellipse": lambda: qv.Ellipse((0, 0), (2, 1), 0.5).to_exchange()
    .to_ellipse(),
    "rectangle.to_bspline": lambda: qv.Rectangle((0, 0), 2, 1).to_bspline(),
    "line.to_exchange": lambda: qv.Line.through((0, 0), (1, 1)).to_exchange(),
}


def live():
    gc.collect()
    return testing.live_blocks()


@pytest.mark.parametrize("name", sorted(OPERATIONS))
def test_objects_release_their_blocks(name):
    before = live()
    result = OPERATIONS[name]()
    del result
    assert live() == before


@pytest.mark.parametrize("name", sorted(OPERATIONS))
def test_a_failed_allocation_raises_or_recovers_and_leaks_nothing(name):
    operation = OPERATIONS[name]
    expected = summary(operation())
    for n in range(1, 500):
        before = live()
        testing.fail_allocation(n)
        try:
            result = operation()
            got = summary(result)
            del result
            raised = None
        except qv.Error as e:
            raised = e
        finally:
            injected = testing.allocation_failed()
            testing.fail_allocation(0)
        assert live() == before, f"allocation {n} failing left blocks alive"
        if not injected:
            assert raised is None and got == expected
            return
        if raised is None:  # the library recovered: the result must be the clean one
            assert got == expected, f"allocation {n} failing changed the result"
    pytest.fail("the operation never ran without reaching an injected failure")
