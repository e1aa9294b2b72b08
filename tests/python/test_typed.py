"""The uniform evaluation every kind has through the library's typed curves, checked on the
sample of each kind against its own answers (points, finite differences, lengths along the
curve), and against answers known in closed form; the 4x4 transformation that may change a
curve's kind; TypedCurve and Point."""

import copy
import math

import numpy as np
import pytest

import qvgeom2d as qv
from support import DIST, near, parameters_along, sample_curves

NAMES = sorted(sample_curves())
UNIFORM = ("tangent", "normal", "point_and_derivatives", "approx_length", "knot_tolerance",
           "closed", "start_point", "end_point", "parameter_at_ratio", "ratio_at", "in_range",
           "point_along", "distance_along", "halfway", "crosses_seam", "degenerate_point",
           "transform4x4", "nearest", "box_with")


def interior_parameters(c, n=10):
    """Parameters at the ratios 0.05, 0.15, ..., away from corners, joints and ends."""
    return c.parameter_at_ratio((np.arange(n) + 0.5) / n)


def unit(v):
    v = np.asarray(v, float)
    return v / np.linalg.norm(v, axis=-1, keepdims=True)


def test_every_kind_has_the_uniform_evaluation():
    for kind in qv.KINDS:
        missing = [name for name in UNIFORM if not hasattr(kind, name)]
        assert not missing, f"{kind.__name__} lacks {missing}"


@pytest.mark.parametrize("name", NAMES)
def test_derivatives_are_those_of_the_points(name):
    c = sample_curves()[name]
    t = interior_parameters(c)
    d = c.point_and_derivatives(t)
    assert d.shape == (10, 3, 2)
    assert near(d[:, 0], c.point_at(t), 1e-12)
    if isinstance(c, qv.ComplexString):  # each member's derivatives, at its own parameter
        index, own = c.member_of(t)
        for i, u, dd in zip(index, own, d):
            assert np.allclose(dd, c[i].point_and_derivatives(u), rtol=0, atol=1e-12)
        return
    h = 1e-5
    first = (c.point_at(t + h) - c.point_at(t - h)) / (2 * h)
    scale = 1 + np.abs(d[:, 1]).max()
    assert np.allclose(d[:, 1], first, rtol=0, atol=1e-6 * scale)
    later, earlier = c.point_and_derivatives(t + h), c.point_and_derivatives(t - h)
    second = (later[:, 1] - earlier[:, 1]) / (2 * h)
    assert np.allclose(d[:, 2], second, rtol=0, atol=1e-5 * (1 + np.abs(d[:, 2]).max()))


@pytest.mark.parametrize("name", NAMES)
def test_tangents_and_normals_are_unit_and_at_right_angles(name):
    c = sample_curves()[name]
    t = interior_parameters(c)
    tangent, normal = c.tangent(t), c.normal(t)
    assert tangent.shape == normal.shape == (10, 2)
    assert np.allclose(np.hypot(*tangent.T), 1, atol=1e-14)
    assert np.allclose(np.hypot(*normal.T), 1, atol=1e-14)
    assert np.allclose(np.sum(tangent * normal, axis=1), 0, atol=1e-14)
    # The tangent runs the way the points go.
    ahead = c.point_at(c.parameter_at_ratio((np.arange(10) + 0.5) / 10 + 1e-4)) - c.point_at(t)
    assert np.all(np.sum(unit(ahead) * tangent, axis=1) > 0.99)
    assert np.array_equal(c.tangent(float(t[3])), tangent[3])


@pytest.mark.parametrize("name", NAMES)
def test_ends_ratios_and_ranges(name):
    c = sample_curves()[name]
    r = np.linspace(0, 1, 11)
    t = c.parameter_at_ratio(r)
    assert near(c.start_point, c.point_at(t[0]), 10 * DIST)
    assert near(c.end_point, c.point_at(t[-1]), 10 * DIST)
    assert np.allclose(c.ratio_at(t), r, rtol=0, atol=1e-12)
    assert isinstance(c.ratio_at(float(t[4])), float)
    assert np.all(c.in_range(t))
    assert c.closed == near(c.start_point, c.end_point, DIST)
    assert 0.5 * c.length < c.approx_length < 1.5 * c.length
    assert 0 < c.knot_tolerance <= DIST * max(1.0, 1 / min(1.0, c.length))
    assert c.degenerate_point is None


@pytest.mark.parametrize("name", NAMES)
def test_walks_along_the_curve_measure_its_length(name):
    c = sample_curves()[name]
    third = c.length / 3
    p, t, beyond = c.point_along(c.start_point, third)
    assert not beyond and near(c.point_at(t), p, 10 * DIST)
    assert c.distance(p) < 10 * DIST
    assert c.distance_along(c.start_point, p) == pytest.approx(third, abs=1e-6 * c.length)
    half = c.halfway
    assert near(c.point_at(half.parameter), half.point, 10 * DIST)
    assert c.distance_along(c.start_point, half.point) == pytest.approx(c.length / 2,
                                                                       abs=1e-6 * c.length)
    back, _, _ = c.point_along(half.point, third, direction=-1)
    assert c.distance_along(back, half.point) == pytest.approx(third, abs=1e-6 * c.length)


@pytest.mark.parametrize("name", NAMES)
def test_a_similarity_by_4x4_matrix_is_the_curves_transformation(name):
    c = sample_curves()[name]
    t = qv.Transform.shift((1, -2)) @ qv.Transform.rotation(0.6) @ qv.Transform.scaling(1.5)
    if isinstance(c, qv.ComplexString):  # a chain has no members in the 4x4 target
        with pytest.raises(qv.BadType):
            c.transform4x4(t.matrix4x4)
        return
    image = c.transform4x4(t.matrix4x4)
    kind = type(c.curve) if isinstance(c, qv.TypedCurve) else type(c)
    assert type(image) is kind
    assert image.length == pytest.approx(1.5 * c.length, rel=1e-12)
    assert np.all(image.distance(t.apply(c.point_at(parameters_along(c, 9)))) < 10 * DIST)


def test_tangents_and_normals_known_in_closed_form():
    a = np.linspace(0.1, 3.0, 7)
    for arc in (qv.Arc.through((1, 0), (0, 1), (-1, 0)), qv.Arc.from_center((0, 0), (-1, 0),
                                                                            (1, 0)).reversed()):
        sense = 1 if arc.orientation else -1
        u = a if sense == 1 else math.pi - a + math.pi
        points = arc.point_at(u)
        assert near(arc.tangent(u), sense * np.column_stack([-points[:, 1], points[:, 0]]), 1e-14)
        assert near(arc.normal(u), -points, 1e-14)  # toward the centre in either sense
    # Off the arc: its ellipse's tangent with extended=True; evaluation refuses.
    arc = qv.Arc.through((1, 0), (0, 1), (-1, 0))
    assert near(arc.tangent(4.0, extended=True), (-math.sin(4), math.cos(4)), 1e-15)
    with pytest.raises(qv.InvalidArgument):
        arc.point_and_derivatives(4.0)
    # A line: its direction and the direction turned counter-clockwise, unbounded too.
    line = qv.Line.through((1, 1), (4, 5))
    assert near(line.tangent([-3, 2, 9]), [(0.6, 0.8)] * 3, 1e-15)
    assert near(line.normal(9.0, extended=True), (-0.8, 0.6), 1e-15)
    assert near(line.point_and_derivatives(2.0), [(2.2, 2.6), (0.6, 0.8), (0, 0)], 1e-15)
    # Rectangles: the normal points inward, whichever way round they run.
    for height, inward in ((1.0, (0, 1)), (-1.0, (0, -1))):
        r = qv.Rectangle((0, 0), 2, height)
        assert near(r.tangent(1.0), (1, 0), 0) and near(r.normal(1.0), inward, 0)
        with pytest.raises(qv.BadType):
            r.normal(1.0, extended=True)
        with pytest.raises(qv.InvalidArgument):
            r.tangent(6.5)  # beyond the perimeter
    # An ellipse: P' = -sin t a + cos t b, P'' = c - P.
    e = qv.Ellipse((1, 2), (3, 1), 0.5)
    t = np.linspace(0, 6, 13)
    d = e.point_and_derivatives(t)
    a_, b_ = e.major_axis, e.minor_axis
    assert near(d[:, 1], -np.sin(t)[:, None] * a_ + np.cos(t)[:, None] * b_, 1e-14)
    assert near(d[:, 2], e.center - d[:, 0], 1e-14)
    # A B-spline: its own derivatives.
    b = sample_curves()["bspline"]
    t = np.linspace(*b.range, 9)
    assert near(b.point_and_derivatives(t), b.derivatives(t, 2), 1e-12)
    # A segment not longer than the distance tolerance has no tangent (a segment of no length
    # is passed over).
    with pytest.raises(qv.ZeroTangent) as info:
        qv.LineString([(0, 0), (1, 0), (1, 0.5 * DIST), (2, 0)]).tangent(1.0 + 0.2 * DIST)
    assert info.value.code == 14
    assert near(qv.LineString([(0, 0), (1, 0), (1, 0), (2, 1)]).tangent(1.0), (1, 0), 0)


def test_lengths_ratios_and_tolerances_known_in_closed_form():
    ring = qv.LineString([(0, 0), (1, 0), (1, 1), (0, 1), (0, 0)])
    circle = qv.Ellipse.circle((0, 0), 4)
    e = qv.Ellipse((0, 0), (2, 0), 0.5)
    line = qv.Line.through((0, 0), (3, 4))
    cases = [  # curve, approximate length, knot tolerance, closed
        (line, 5.0, DIST, False),
        (ring, 0.7 * 4, DIST, True),  # 0.7 times the sum of |dx| + |dy|
        (qv.Rectangle((0, 0), 2, 1), 6.0, DIST, True),
        (circle, 8 * math.pi, DIST / 4, True),
        (e, math.pi * 3 * (64 - 3 / 81) / (64 - 16 / 9), DIST / 2, True),  # Ramanujan's
        (qv.Arc.through((1, 0), (0, 1), (-1, 0)), math.pi, DIST, False),
    ]
    for c, approx, tol, closed in cases:
        assert c.approx_length == pytest.approx(approx, rel=1e-14), repr(c)
        assert c.knot_tolerance == pytest.approx(tol, rel=1e-14), repr(c)
        assert c.closed is closed, repr(c)
    # Ratios snap to the ends within the knot tolerance; beyond it they are refused.
    assert line.ratio_at([0, 2.5, 5, 5 + 0.5 * DIST]).tolist() == [0, 0.5, 1, 1]
    with pytest.raises(qv.OutOfRange) as info:
        line.ratio_at(5.1)
    assert info.value.code == 2
    assert line.in_range([-1, 0, 5 + 0.5 * DIST, 6]).tolist() == [False, True, True, False]
    assert line.in_range(6.0, tolerance=1.5) is True
    arc = qv.Arc.through((1, 0), (0, 1), (-1, 0))
    assert arc.in_range([-0.1, 0, 3, 4, 2 * math.pi - 0.1]).tolist() == [False, True, True,
                                                                          False, False]
    across = qv.Arc.from_center((0, 0), (1, -1), (1, 1))  # from 7 pi / 4 across the seam
    assert across.in_range([0.0, 0.5, 6.0, 3.0]).tolist() == [True, True, True, False]
    # Ratios along the sweep of an arc; linear over a line string's range.
    assert math.remainder(across.parameter_at_ratio(0.5), 2 * math.pi) == pytest.approx(0,
                                                                                       abs=1e-15)
    assert ring.parameter_at_ratio([0, 0.25, 1]).tolist() == [0, 1, 4]


def test_walks_seams_and_middles_known_in_closed_form():
    line = qv.Line.through((0, 0), (2, 0))
    # Lines and arcs report a point off the bounded curve; line strings refuse it.
    assert near(line.point_along((0, 0), 3.0).point, (3, 0), 0)
    assert line.point_along((0, 0), 3.0).beyond and line.point_along((0, 0), 1.0, -1).beyond
    arc = qv.Arc.through((1, 0), (0, 1), (-1, 0))
    p, t, beyond = arc.point_along((1, 0), 4.0)
    assert beyond and t == pytest.approx(4.0) and near(p, (math.cos(4), math.sin(4)), 1e-14)
    with pytest.raises(qv.InvalidArgument):
        qv.LineString([(0, 0), (1, 0)]).point_along((0, 0), 3.0)
    with pytest.raises(qv.InvalidArgument):
        line.point_along((0, 0), 1.0, direction=0)
    # Distances along a closed curve: between the parameters, or the way through a third point.
    circle = qv.Ellipse.circle((0, 0), 1)
    assert circle.distance_along((1, 0), (0, 1)) == pytest.approx(math.pi / 2)
    assert circle.distance_along((1, 0), (0, 1), through=(-1, 0)) == pytest.approx(3 * math.pi / 2)
    ring = qv.LineString([(0, 0), (1, 0), (1, 1), (0, 1), (0, 0)])
    assert ring.distance_along((0.5, 0), (0, 0.5)) == pytest.approx(3.0)
    assert ring.distance_along((0.5, 0), (0, 0.5), through=(0.1, 0)) == pytest.approx(1.0)
    # Middles by length: an ellipse at half its turn, polylines at half their length.
    e = qv.Ellipse((1, 1), (2, 0), 0.5)
    assert e.halfway.parameter == math.pi and near(e.halfway.point, (-1, 1), 1e-15)
    assert near(ring.halfway.point, (1, 1), 0) and ring.halfway.parameter == 2.0
    assert near(line.halfway.point, (1, 0), 0) and line.halfway.parameter == 1.0
    # Seams: an interval running backwards on a closed curve passes it.
    assert circle.crosses_seam(5, 1) == (True, pytest.approx(5 + (2 * math.pi - 4) / 2))
    assert circle.crosses_seam(1, 5) == (False, pytest.approx(3.0))
    assert ring.crosses_seam(0.5, 3.5).crosses is False
    assert ring.crosses_seam(3.5, 0.5).crosses is True
    assert qv.LineString([(0, 0), (1, 0), (1, 1)]).crosses_seam(1.5, 0.5).crosses is False


def test_degenerate_curves_collapse_to_their_point():
    cases = [
        (qv.Line((2, 1), (1, 0), 0, 0), (2, 1)),
        (qv.LineString([(1, 1), (1, 1 + 0.1 * DIST), (1, 1)]), (1, 1)),
        (qv.ComplexString([qv.Line((3, 3), (0, 1), 0, 0), qv.Line((3, 3), (1, 0), 0, 0)]), (3, 3)),
        (qv.TypedCurve(qv.Line((2, 1), (1, 0), 0, 0)), (2, 1)),
    ]
    for c, point in cases:
        assert near(c.degenerate_point, point, DIST), repr(c)
    assert qv.Line.through((0, 0), (1e-3, 0)).degenerate_point is None


def squeeze(x, y):
    return np.diag([x, y, 1.0, 1.0])


def test_a_general_4x4_matrix_may_change_the_kind():
    circle = qv.Ellipse.circle((1, 0), 1)
    arc = qv.Arc.through((1, 0), (0, 1), (-1, 0))
    square = qv.Rectangle((0, 0), 1, 1)
    turned = qv.Rectangle((0, 0), 1, 1, angle=0.5)
    ring = qv.LineString([(0, 0), (1, 0), (1, 1), (0, 1), (0, 0)])
    b = qv.BSpline([(0, 0), (1, 2), (3, 1), (4, 0)])
    m = squeeze(2, 0.5)
    image = circle.transform4x4(m)
    assert type(image) is qv.Ellipse and near(image.center, (2, 0), 1e-12)
    assert (image.major_radius, image.minor_radius) == pytest.approx((2, 0.5))
    image = arc.transform4x4(m)
    assert type(image) is qv.Arc and image.length == pytest.approx(qv.Ellipse(
        (0, 0), (2, 0), 0.25).length / 2, rel=1e-9)
    assert near(image.start_point, (2, 0), 1e-12) and near(image.end_point, (-2, 0), 1e-12)
    image = square.transform4x4(m)
    assert type(image) is qv.Rectangle and (image.width, image.height) == pytest.approx((2, 0.5))
    image = turned.transform4x4(m)  # a parallelogram
    assert type(image) is qv.LineString and len(image) == 5 and image.closed
    assert near(image.points, np.vstack([turned.corners, turned.corners[:1]]) * [2, 0.5], 1e-14)
    image = b.transform4x4(m)
    assert type(image) is qv.BSpline and near(image.poles, b.poles * [2, 0.5], 0)
    # Flattened onto the x axis: lines; collapsed: points.
    flat = squeeze(1, 0)
    for c, ends in ((arc, [(1, 0), (-1, 0)]), (square, [(0, 0), (1, 0)]), (ring, [(0, 0), (1, 0)]),
                    (b, [(0, 0), (4, 0)]), (circle, [(2, 0), (0, 0)])):
        image = c.transform4x4(flat)
        assert type(image) is qv.Line, repr(c)
        assert sorted(map(tuple, np.round([image.start_point, image.end_point], 12))) == sorted(
            ends), repr(c)
    for c in (qv.Line.through((1, 1), (2, 3)), square, ring, b):
        image = c.transform4x4(np.diag([0.0, 0, 1, 1]) + np.outer([0, 0, 0, 1], [5, 6, 0, 0]))
        assert image == qv.Point((5, 6)), repr(c)
    # A perspective: the images of the points, a B-spline turned rational.
    persp = np.eye(4)
    persp[0, 3] = 0.1
    image = b.transform4x4(persp)
    assert type(image) is qv.BSpline and image.rational
    u = np.linspace(*b.range, 11)
    x = b.point_at(u)
    assert near(image.point_at(u), x / (1 + 0.1 * x[:, :1]), 1e-12)
    # A pole mapped to infinity is refused; the matrix must be 4 x 4.
    at_infinity = np.eye(4)
    at_infinity[0, 3] = -1
    with pytest.raises(qv.NoSolution):
        qv.BSpline([(0, 0), (1, 2), (3, 1), (4, 0)]).transform4x4(at_infinity)
    with pytest.raises(ValueError):
        b.transform4x4(np.eye(3))


def test_a_conic_collapsed_by_a_4x4_matrix_is_a_point():
    collapse = np.diag([0.0, 0, 1, 1])
    assert qv.Ellipse.circle((1, 0), 1).transform4x4(collapse) == qv.Point((0, 0))
    assert qv.Arc.through((1, 0), (0, 1), (-1, 0)).transform4x4(collapse) == qv.Point((0, 0))


def test_a_line_through_the_vanishing_line_is_refused():
    at_infinity = np.eye(4)
    at_infinity[0, 3] = -1  # W = 1 - x: x = 1 maps to infinity
    with pytest.raises(qv.NoSolution):
        qv.Line.through((0, 0), (2, 0)).transform4x4(at_infinity)


def test_the_nearest_point_of_a_line_string_has_its_parameter():
    s = qv.LineString([(0, 0), (1, 2), (3, 3)])
    n, length = s.nearest((4, 4)), s.length
    del s  # the expected failure's traceback must not keep the string's points alive
    assert near(n.point, (3, 3), 0)
    assert n.parameter == pytest.approx(length)


def test_nearest_points_and_distances_over_arrays():
    arc = qv.Arc.through((1, 0), (0, 1), (-1, 0))
    probes = np.array([[(0, 2), (2, 0)], [(0, -2), (0.5, 0.5)]], float)
    n = arc.nearest(probes)
    assert n.point.shape == (2, 2, 2) and n.parameter.shape == n.distance.shape == (2, 2)
    assert near(n.point[0, 0], (0, 1), 1e-15) and n.distance[0, 0] == pytest.approx(1)
    assert near(n.point[1, 0], (-1, 0), 1e-15)  # below the arc: its nearer end, the end point
    assert n.parameter[1, 0] == pytest.approx(math.pi)
    assert near(arc.point_at(n.parameter), n.point, 1e-14)
    free = arc.nearest((0, -2), infinite=True)  # the arc's whole circle
    assert near(free.point, (0, -1), 1e-15) and free.parameter == pytest.approx(1.5 * math.pi)
    assert free.distance == pytest.approx(1)
    d = arc.distance(probes)
    assert d.shape == (2, 2) and np.allclose(d, n.distance, atol=1e-15)
    assert qv.distance(probes[0, 0], arc) == pytest.approx(1)
    assert arc.distance(qv.Point((0, 2))) == pytest.approx(1)
    # Rectangles: the nearest point of the perimeter, not of the B-spline form.
    r = qv.Rectangle((0, 0), 2, 1)
    n = r.nearest([(3, 0.5), (1, 3), (1, 0.4)])
    assert near(n.point, [(2, 0.5), (1, 1), (1, 0)], 0) and n.parameter.tolist() == [2.5, 4, 1]
    box = arc.box_with(r)
    assert box == qv.Box((-1, 0), (2, 1))


def test_typed_curves_hold_a_copy_of_any_kind():
    tags = {"line": 103, "linestring": 104, "rectangle": 105, "chain": 112, "ellipse": 115,
            "arc": 116, "bspline": 127}
    for name, tag in tags.items():
        c = sample_curves()[name]
        t = qv.TypedCurve(c)
        assert t.type == tag and type(t.curve) is type(c)
        u = parameters_along(c, 7)
        # A B-spline evaluates ascending arrays by the library's span walk, rounding otherwise
        # than the typed curve's evaluation one parameter at a time.
        tol = 1e-14 * np.abs(c.box.high).max() if name == "bspline" else 0.0
        assert near(t.point_at(u), c.point_at(u), tol), name
        assert t.length == c.length and t.range == c.range and t.box == c.box, name
        assert qv.TypedCurve(t).type == tag and type(t.copy()) is qv.TypedCurve
        assert repr(t) == f"TypedCurve({c!r})"
        r = t.reversed()
        assert type(r) is qv.TypedCurve and r.type == tag
        assert near(r.start_point, c.end_point, DIST) and near(r.end_point, c.start_point, DIST)
        moved = t.transformed(qv.Transform.shift((1, 2)))
        assert moved.type == tag and near(moved.start_point, c.start_point + [1, 2], DIST)
    # The copy is the typed curve's own: the original may go.
    s = qv.LineString([(0, 0), (1, 1), (2, 0)])
    t = qv.TypedCurve(s)
    del s
    assert t.curve.points.tolist() == [[0, 0], [1, 1], [2, 0]]
    assert copy.deepcopy(t).curve.points.tolist() == [[0, 0], [1, 1], [2, 0]]
    # Typed curves meet other curves as the curve they hold.
    hits = qv.TypedCurve(qv.Line.through((0, 0), (2, 2))).intersect(qv.Line.through((0, 2),
                                                                                     (2, 0)))
    assert near(hits.points, [(1, 1)], 1e-15)
    with pytest.raises(TypeError):
        qv.TypedCurve("a line")
    with pytest.raises(TypeError):
        qv.TypedCurve((1, 2))


def test_points():
    p = qv.Point((1, 2))
    assert near(p.position, (1, 2), 0) and p == qv.Point((1.0, 2.0)) and repr(p) == "Point((1.0, 2.0))"
    moved = p.transformed(qv.Transform.rotation(math.pi / 2))
    assert near(moved.position, (-2, 1), 1e-15)
    assert p._repr_svg_().startswith("<?xml")
