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
    if isinstance(x, np.ndarray):
        return x.tolist()
    if isinstance(x, qv.Boundaries):
        return ("boundaries", [summary(loop) for loop in x])
    if isinstance(x, qv.Point):
        return ("point", x.position.tolist())
    if isinstance(x, qv.FitCurve):
        return ("fit", x.points.tolist(), summary(x.parameters), summary(x.knots))
    if isinstance(x, (qv.ParSeries, qv.ModelSeries)):
        return ("series", [rows.tolist() for rows in x.coefficients], x.knots.tolist())
    if isinstance(x, qv.ExchangeRecord):
        return ("record", x.poles.tolist(), x.knots.tolist())
    if isinstance(x, tuple):
        return tuple(summary(item) for item in x)
    if isinstance(x, qv.KINDS):
        a, b = x.range
        return (type(x).__name__, x.point_at(np.linspace(a, b, 5)).tolist())
    return x


def chain():
    """A chain of every kind of member that holds arrays of its own, and of value members."""
    return qv.ComplexString([
        qv.LineString([(0, 0), (1, 2), (3, 3)]),
        qv.BSpline([(3, 3), (4, 1), (6, 2), (7, 0)]),
        qv.Arc.through((7, 0), (6, -1), (5, 0)),
        qv.Line.through((5, 0), (0, 0)),
    ])


def nested():
    inner = qv.ComplexString([qv.Line.through((1, 0), (1, 1)), qv.LineString([(1, 1), (0, 1)])])
    return qv.ComplexString([qv.Line.through((0, 0), (1, 0)), inner,
                             qv.Line.through((0, 1), (0, 0))])


def in_place(method, *args):
    """The chain after an in-place edit."""
    c = chain()
    getattr(c, method)(*args)
    return c


PERSPECTIVE = np.array([[1, 0, 0, 0.05], [0, 1, 0, 0.02], [0, 0, 1, 0], [0, 0, 0, 1]], float)
SQUEEZE = np.diag([2.0, 0.5, 1, 1])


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
    "bspline.reversed": lambda: qv.BSpline(POINTS, weights=[1, 2, 1, 3, 1, 1]).reversed(),
    "bspline.transformed": lambda: qv.BSpline(POINTS).transformed(qv.Transform.rotation(1)),
    "bspline.halfway": lambda: qv.BSpline(POINTS).halfway,
    "bspline.distance_along": lambda: qv.BSpline(POINTS).distance_along((0, 0), (7, 0)),
    "bspline.point_along": lambda: qv.BSpline(POINTS).point_along((0, 0), 3.0),
    "bspline.transform4x4": lambda: qv.BSpline(POINTS).transform4x4(PERSPECTIVE),
    "bspline.degenerate_point": lambda: qv.BSpline(POINTS).degenerate_point,
    "arc.transform4x4": lambda: qv.Arc.through((1, 0), (0, 1), (-1, 0)).transform4x4(SQUEEZE),
    "ellipse.transform4x4": lambda: qv.Ellipse((0, 0), (2, 1), 0.5).transform4x4(PERSPECTIVE),
    "rectangle.transform4x4": lambda: qv.Rectangle((0, 0), 2, 1, 0.3).transform4x4(SQUEEZE),
    "linestring.transform4x4": lambda: qv.LineString(POINTS).transform4x4(PERSPECTIVE),
    "linestring.nearest": lambda: qv.LineString(POINTS).nearest([(3, 1), (5, 5)]).distance,
    "rectangle.distance": lambda: qv.Rectangle((0, 0), 2, 1).distance([(3, 1), (5, 5)]),
    "typed.bspline": lambda: qv.TypedCurve(qv.BSpline(POINTS)),
    "typed.linestring.reversed": lambda: qv.TypedCurve(qv.LineString(POINTS)).reversed(),
    "typed.bspline.transformed": lambda: qv.TypedCurve(qv.BSpline(POINTS)).transformed(
        qv.Transform.shift((1, 2))),
    "typed.chain.reversed": lambda: qv.TypedCurve(chain()).reversed(),
    "typed.chain.curve": lambda: qv.TypedCurve(chain()).curve,
    "typed.to_bspline": lambda: qv.TypedCurve(qv.LineString(POINTS)).to_bspline(),
    "typed.copy": lambda: qv.TypedCurve(qv.BSpline(POINTS)).copy(),
    "chain": chain,
    "chain.members": lambda: chain().members,
    "chain.copy": lambda: chain().copy(),
    "chain.slice": lambda: chain()[1:3],
    "chain.reversed": lambda: chain().reversed(),
    "chain.reverse": lambda: in_place("reverse"),
    "chain.repaired": lambda: qv.ComplexString([chain()[0], chain()[1].reversed()]).repaired(),
    "chain.flatten": lambda: nested().flatten(),
    "chain.line_strings_to_lines": lambda: chain().line_strings_to_lines(),
    "chain.transformed": lambda: chain().transformed(qv.Transform.rotation(0.5)),
    "chain.transform": lambda: in_place("transform", qv.Transform.rotation(0.5)),
    "chain.to_bspline": lambda: chain().to_bspline(),
    "chain.to_exchange": lambda: chain().to_exchange(),
    "chain.length": lambda: chain().length,
    "chain.box": lambda: tuple(chain().box.low),
    "chain.point_along.backwards": lambda: chain().point_along((5, 0), 4.0, -1),
    "chain.distance_along": lambda: chain().distance_along((0.5, 1), (6, 0.5)),
    "chain.halfway": lambda: chain().halfway,
    "chain.nearest": lambda: chain().nearest((4.5, -0.3)),
    "chain.project": lambda: chain().project([(4.5, -0.3), (2, 0.5)]),
    "chain.degenerate_point": lambda: chain().degenerate_point,
    "chain.validate": lambda: chain().validate(),
    "boundaries.from_points": lambda: qv.Boundaries.from_points(POINTS),
    "boundaries": lambda: qv.Boundaries([chain(), qv.Ellipse.circle((3, 1), 0.5),
                                         qv.LineString([(1, 0.5), (2, 0.5), (2, 1), (1, 0.5)])]),
    "boundaries.copy": lambda: qv.Boundaries.from_points(POINTS).copy(),
    "boundaries.loops": lambda: qv.Boundaries([chain(), chain()]).loops,
    "boundaries.validate": lambda: qv.Boundaries([chain()]).validate(),
}


def live():
    gc.collect()
    return testing.live_blocks()


def check_failed_allocations(operation):
    """Runs the operation with each of its allocations failing in turn: it raises, or recovers
    with the clean result, and leaves no block alive either way."""
    expected = summary(operation())
    for n in range(1, 500):
        before = live()
        testing.fail_allocation(n)
        result = None
        try:
            result = operation()
            got = summary(result)  # may allocate too: copies of a chain's members
            raised = None
        except qv.Error as e:
            raised = e.with_traceback(None)  # its frames would keep the objects alive
        finally:
            result = None
            injected = testing.allocation_failed()
            testing.fail_allocation(0)
        assert live() == before, f"allocation {n} failing left blocks alive"
        if not injected:
            assert raised is None and got == expected
            return
        if raised is None:  # the library recovered: the result must be the clean one
            assert got == expected, f"allocation {n} failing changed the result"
    pytest.fail("the operation never ran without reaching an injected failure")


def memory_tests(operations, faults=None):
    """The two tests over a table of operations (name -> a function making a result): the
    result's blocks are released with it, and each allocation failing in turn leaks nothing.
    `faults` names operations whose failed allocations show a fault of the library (name ->
    reason), expected to fail."""
    faults = faults or {}

    @pytest.mark.parametrize("name", sorted(operations))
    def test_objects_release_their_blocks(name):
        before = live()
        result = operations[name]()
        del result
        assert live() == before

    @pytest.mark.parametrize("name", [
        pytest.param(name, marks=pytest.mark.xfail(strict=True, reason=faults[name]))
        if name in faults else name for name in sorted(operations)])
    def test_a_failed_allocation_raises_or_recovers_and_leaks_nothing(name):
        check_failed_allocations(operations[name])

    return (test_objects_release_their_blocks,
            test_a_failed_allocation_raises_or_recovers_and_leaks_nothing)


(test_objects_release_their_blocks,
 test_a_failed_allocation_raises_or_recovers_and_leaks_nothing) = memory_tests(OPERATIONS)
