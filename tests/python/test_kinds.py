"""Each kind's own surface against answers known in closed form or from an independent oracle
(a NumPy de Boor evaluation for B-splines)."""

import math

import numpy as np
import pytest

import qvgeom2d as qv
from support import DIST, near


def test_line_constructors_and_measures():
    a = qv.Line.through((1, 1), (4, 5))
    assert (a.start, a.end, a.length) == (0.0, 5.0, 5.0)
    assert near(a.direction, (0.6, 0.8), 1e-15) and a.angle == pytest.approx(math.atan2(4, 3))
    assert near(a.point_at([0, 2.5, 5]), [(1, 1), (2.5, 3), (4, 5)], 1e-15)
    assert near(a.point_at_ratio([-1, 0.5, 2]), [(1, 1), (2.5, 3), (4, 5)], 1e-15)
    assert a.ratio_of((2.5, 3)) == pytest.approx(0.5)
    assert near(qv.Line.from_angle((1, 1), math.pi / 2, 2).end_point, (1, 3), 1e-15)
    assert near(qv.Line.at_angle((1, 1), 0.0, reach=(1, 4)).end_point, (4, 1), 1e-15)
    assert near(qv.Line.toward((0, 0), (3, 4), -10).end_point, (-6, -8), 1e-14)
    assert qv.Line((0, 0), (1, 0), -1, 2).length == 3
    longer = a.extended(2.0)
    assert longer.length == pytest.approx(7, rel=1e-15)
    assert near(longer.start_point, a.start_point, 0)
    assert a.extended(1.0, at_start=True).start == -1.0
    assert near(a.extended_to((7, 9)).end_point, (7, 9), 1e-14)
    perp = a.perpendicular((0, 0))
    assert abs(np.dot(perp.direction, a.direction)) < 1e-15 and near(perp.start_point, (0, 0), 0)
    with pytest.raises(qv.InvalidArgument):
        qv.Line((0, 0), (1, 0), 2, 1)  # start after end


def test_line_nearest_bounded_and_unbounded():
    a = qv.Line.through((0, 0), (2, 0))
    n = a.nearest((1, 1))
    assert near(n.point, (1, 0), 0) and (n.parameter, n.distance) == (1.0, 1.0)
    bounded = a.nearest((5, 4))
    assert near(bounded.point, (2, 0), 0) and bounded.distance == 5.0
    free = a.nearest((5, 4), infinite=True)
    assert near(free.point, (5, 0), 1e-15) and free.parameter == 5 and free.distance == 4


def test_ellipse_measures():
    c = qv.Ellipse.circle((1, 1), 2)
    assert c.is_circle and c.length == pytest.approx(4 * math.pi, rel=1e-14)
    assert c.box == qv.Box((-1, -1), (3, 3))
    # Full axis lengths; a rotation that is not positive gives the clockwise ellipse.
    clockwise = qv.Ellipse.from_axes((0, 0), 4, 2, 0.0)
    assert clockwise.orientation == 0 and clockwise.major_radius == 2
    assert clockwise.length_between(0, math.pi / 2) == pytest.approx(clockwise.length * 3 / 4)
    e = qv.Ellipse((0, 0), (2, 0), 0.5)
    assert (e.major_radius, e.minor_radius, e.ratio, e.orientation) == (2, 1, 0.5, 1)
    assert near(e.minor_axis, (0, 1), 1e-15)
    # The perimeter of the ellipse of semi-axes 2 and 1 (a complete elliptic integral).
    assert e.length == pytest.approx(9.688448220547675, rel=1e-13)
    assert e.length_between(0, math.pi / 2) == pytest.approx(e.length / 4, rel=1e-13)
    p, tangent, to_center = e.evaluate(math.pi / 2)
    assert near(p, (0, 1), 1e-15) and near(tangent, (-2, 0), 1e-15)
    assert near(to_center, (0, -1), 1e-15)
    q, t, beyond = e.point_along((2, 0), e.length / 2)
    assert near(q, (-2, 0), 1e-9) and t == pytest.approx(math.pi) and not beyond
    assert e.reversed().orientation == 0
    assert near(qv.Ellipse.from_points((0, 0), (3, 0), (0, 1)).major_axis, (3, 0), 0)
    assert qv.Ellipse.from_axis_ends((-3, 0), (3, 0), (0, 1)).major_radius == pytest.approx(3)
    assert qv.Ellipse.circle_through((1, 0), (0, 1), (-1, 0)).major_radius == pytest.approx(1)


def test_arc_constructors_agree_on_the_half_circle():
    arcs = {
        "through": qv.Arc.through((1, 0), (0, 1), (-1, 0)),
        "from_center": qv.Arc.from_center((0, 0), (1, 0), (-1, 0)),
        "init": qv.Arc(qv.Ellipse.circle((0, 0), 1), 0, math.pi),
        "on_ellipse": qv.Arc.on_ellipse(qv.Ellipse.circle((0, 0), 1), (1, 0), (-1, 0)),
        "from_start_angle": qv.Arc.from_start_angle((1, 0), (-1, 0), 0.0),
        "from_sweep": qv.Arc.from_sweep((1, 0), (-1, 0), 0.0, math.pi),
        "from_sweep_toward": qv.Arc.from_sweep_toward((1, 0), (-1, 0), math.pi, (0, 1)),
        "from_radius": qv.Arc.from_radius((1, 0), (-1, 0), 1.0, (0, 1)),
        "tangent_to": qv.Arc.tangent_to(qv.Line.through((1, 0), (1, 1)), (1, 0), (-1, 0)),
    }
    for name, a in arcs.items():
        assert a.length == pytest.approx(math.pi, rel=1e-12), name
        assert near(a.center, (0, 0), 1e-12) and a.radius == pytest.approx(1), name
        assert near(a.start_point, (1, 0), 1e-12) and near(a.end_point, (-1, 0), 1e-12), name
        assert near(a.mid_point, (0, 1), 1e-12), name
        assert near(a.box.high, (1, 1), 1e-12) and near(a.box.low, (-1, 0), 1e-12), name


def test_arc_across_the_seam_and_reversed():
    a = qv.Arc.from_center((0, 0), (1, -1), (1, 1))
    assert a.sweep == pytest.approx(math.pi / 2) and a.end_angle < a.start_angle
    assert near(a.point_at_ratio(0.5), (math.sqrt(2), 0), 1e-12)
    assert a.ratio_of((math.sqrt(2), 0)) == pytest.approx(0.5)
    r = a.reversed()
    assert r.orientation == 0 and near(r.start_point, a.end_point, 1e-12)
    assert near(r.point_at_ratio(0.25), a.point_at_ratio(0.75), 1e-12)
    mirrored = a.transformed(qv.Transform.mirror())
    assert mirrored.orientation == 0 and near(mirrored.start_point, (1, 1), 1e-12)
    poly = a.to_poly_bspline(4)
    assert not poly.rational
    fit = qv.tolerances()["fit"]
    assert all(a.distance(p) <= fit for p in poly.point_at(np.linspace(*poly.range, 101)))


def test_rectangle_perimeter_walk():
    r = qv.Rectangle((1, 1), 3, 2, angle=math.pi / 2)
    assert near(r.corners, [(1, 1), (1, 4), (-1, 4), (-1, 1)], 1e-14)
    assert (r.width, r.height, r.length) == (3, 2, 10)
    assert near(r.point_at([0, 3, 5, 8, 10]), [(1, 1), (1, 4), (-1, 4), (-1, 1), (1, 1)], 1e-14)
    p, t, _ = r.point_along((1, 1), 4.0, direction=-1)  # back past the last corner
    assert near(p, (-1, 3), 1e-14) and t == pytest.approx(-4)
    box = qv.Box((0, 0), (2, 1))
    assert qv.Rectangle.from_corners((0, 0), (2, 1)) == qv.Rectangle.from_box(box)
    # The height is the distance of the point from the nearer of the two corners.
    assert qv.Rectangle.from_3_points((0, 0), (2, 0), (2.5, 1)).height == pytest.approx(
        math.hypot(0.5, 1))
    turned = qv.Rectangle.from_corners_angle((0, 0), (3, 2), math.pi / 2)
    assert (turned.width, turned.height) == pytest.approx((2, 3))
    assert near(turned.corners[2], (3, 2), 1e-14)
    rev = r.reversed()
    assert near(rev.corners, r.corners[[0, 3, 2, 1]], 1e-14)


def test_linestring_walk_pieces_and_closure():
    s = qv.LineString([(0, 0), (3, 0), (3, 4)])
    assert len(s) == 3 and s.length == 7 and s.range == (0, 7) and not s.closed
    assert near(s.segment(1).end_point, (3, 4), 0)
    assert near(s.extract(1, 5).points, [(1, 0), (3, 0), (3, 2)], 1e-15)
    p, t, _ = s.point_along((3, 0), 2.0)
    assert near(p, (3, 2), 1e-15) and t == 5
    assert near(s.point_at_ratio([0, 0.5, 1]), [(0, 0), (3, 0.5), (3, 4)], 1e-15)
    ring = qv.LineString([(0, 0), (1, 0), (1, 1), (0, 1), (0, 0)])
    assert ring.closed and ring.form >= 2
    across = ring.extract(3.5, 0.5)  # across the seam
    assert across.length == pytest.approx(1.0)
    with pytest.raises(qv.InvalidArgument):
        qv.LineString(np.zeros((0, 2)))


def de_boor(poles, knots, weights, order, u):
    """The point of a (rational) B-spline at u, by the Cox-de Boor recursion: the oracle."""
    w = np.ones(len(poles)) if weights is None else np.asarray(weights, float)
    hom = np.column_stack([np.asarray(poles, float) * w[:, None], w])
    k = np.asarray(knots, float)
    span = min(np.searchsorted(k, u, side="right") - 1, len(poles) - 1)
    d = [hom[j + span - order + 1].copy() for j in range(order)]
    for r in range(1, order):
        for j in range(order - 1, r - 1, -1):
            i = j + span - order + 1
            alpha = (u - k[i]) / (k[i + order - r] - k[i])
            d[j] = (1 - alpha) * d[j - 1] + alpha * d[j]
    return d[order - 1][:2] / d[order - 1][2]


def test_bspline_points_and_derivatives_against_de_boor():
    rng = np.random.default_rng(7)
    poles = rng.uniform(-5, 5, (12, 2))
    knots = np.concatenate([[0] * 4, np.sort(rng.uniform(0, 3, 8)), [3] * 4])
    weights = rng.uniform(0.5, 2, 12)
    for w in (None, weights):
        b = qv.BSpline(poles, knots=knots, weights=w, order=4)
        u = rng.uniform(0, 3, 200)
        oracle = np.array([de_boor(poles, knots, w, 4, x) for x in u])
        assert near(b.point_at(u), oracle, 1e-12)
        d = b.derivatives(u, 2)
        assert d.shape == (200, 3, 2) and near(d[:, 0], oracle, 1e-12)
        h = 1e-6
        central = (b.point_at(u + h) - b.point_at(u - h)) / (2 * h)
        assert near(d[:, 1], central, 1e-5 * np.abs(d[:, 1]).max())


def test_bspline_fields_and_default_knots():
    b = qv.BSpline([(0, 0), (1, 3), (3, 4), (5, 1), (7, 3), (8, 0)])
    assert (b.order, b.degree, len(b), b.rational) == (4, 3, 6, False)
    assert b.weights is None and b.knots[:4].tolist() == [0] * 4
    assert b.range[1] == pytest.approx(b.knots[-1]) and near(b.start_point, (0, 0), 0)
    assert near(b.box.low, (0, 0), 0) and near(b.box.high, (8, 4), 0)
    assert b.point_at_ratio(1.0).tolist() == [8.0, 0.0]
    p, u = b.point_at_distance(0.0, b.length / 2, b.range[1])
    first = qv.BSpline(b.poles, knots=b.knots)
    assert near(p, first.point_at(u), 1e-12) and u > 0


def test_rational_quarter_circle_and_its_exchange_record():
    s = math.sqrt(0.5)
    q = qv.BSpline([(1, 0), (1, 1), (0, 1)], knots=[0, 0, 0, 1, 1, 1], weights=[1, s, 1], order=3)
    p = q.point_at(np.linspace(0, 1, 50))
    assert np.allclose(np.hypot(*p.T), 1, atol=1e-15, rtol=0)
    assert q.length == pytest.approx(math.pi / 2, rel=1e-13)
    x = q.to_exchange()
    assert x.rational and x.order == 3 and x.num_poles == 3
    assert near(x.poles[1, :2], (s, s), 1e-15)  # stored weighted
    assert x.weights.tolist() == [1, s, 1]
    arc = q.to_arc()
    assert arc.radius == pytest.approx(1) and arc.sweep == pytest.approx(math.pi / 2)


def test_bezier_segments_and_arcs_and_lines_follow_the_curve():
    b = qv.BSpline([(0, 0), (1, 3), (3, 4), (5, 1), (7, 3), (8, 0)])
    segments = b.bezier_segments()
    assert len(segments) == 3 and all(len(s) == 4 and s.range == (0, 1) for s in segments)
    assert sum(s.length for s in segments) == pytest.approx(b.length, rel=1e-12)
    assert all(b.distance(p) <= 10 * DIST for s in segments for p in s.point_at([0, 0.3, 0.7]))
    tol = 1e-3
    pieces = b.to_arcs_and_lines(tol)
    assert all(isinstance(p, (qv.Arc, qv.Line)) for p in pieces)
    for p in b.point_at(np.linspace(*b.range, 200)):
        assert min(piece.distance(p) for piece in pieces) <= tol
    assert near(pieces[0].start_point, (0, 0), tol) and near(pieces[-1].end_point, (8, 0), tol)


def test_bspline_constructions():
    line = qv.Line.through((0, 0), (1, 0))
    c = qv.BSpline.tangent_cubic(line, (0, 0), (3, 3))
    assert c.order == 4 and near(c.end_point, (3, 3), 0)
    d = c.derivatives(0.0, 1)[1]
    assert d[1] == 0 and d[0] > 0  # leaves along the line
    conic = qv.BSpline.from_conic([1, 0, 1, 0, 0, -4], (2, 0), (0, 2))
    assert near(conic.center, (0, 0), 1e-12) and conic.major_length == pytest.approx(2)
    p = conic.curve.point_at(np.linspace(*conic.curve.range, 20))
    assert np.allclose(np.hypot(*p.T), 2, atol=1e-12, rtol=0)
    polyline = qv.BSpline([(0, 0), (1, 1), (2, 0)], order=2)
    assert near(polyline.to_linestring().points, [(0, 0), (1, 1), (2, 0)], 0)
    assert qv.BSpline([(0, 0), (2, 2)], order=2).to_line().length == pytest.approx(math.sqrt(8))


def test_exchange_records_of_every_kind():
    assert qv.Rectangle((0, 0), 2, 1).to_exchange().closed
    e = qv.Ellipse((1, 1), (2, 0), 0.5)
    back = e.to_exchange().to_ellipse()
    assert near(back.center, e.center, 1e-12) and back.ratio == pytest.approx(0.5)
    line = qv.Line.through((0, 0), (1, 1)).to_exchange()
    assert (line.order, line.num_poles, line.rational) == (2, 2, False)
    assert line.knots.tolist() == [0, 0, 1, 1] and line.weights is None


def test_bspline_reversal_and_transformation():
    b = qv.BSpline([(0, 0), (1, 3), (3, 4), (5, 1), (7, 3)],
                   knots=[0.5, 0.5, 0.5, 0.5, 1.5, 3, 3, 3, 3], weights=[1, 2, 1, 0.5, 1])
    r = b.reversed()
    # Poles and weights in reverse order, knots e - K[n - 1 - i]: the range becomes [0, e - s].
    assert r.range == (0, 2.5) and r.knots.tolist() == [0, 0, 0, 0, 1.5, 2.5, 2.5, 2.5, 2.5]
    assert near(r.poles, b.poles[::-1], 0) and r.weights.tolist() == [1, 0.5, 1, 2, 1]
    u = np.linspace(0.5, 3, 11)
    assert near(r.point_at(3 - u), b.point_at(u), 1e-14)
    assert b.range == (0.5, 3) and near(b.start_point, (0, 0), 0)  # the source as it was
    t = qv.Transform.rotation(0.3, center=(1, 1)) @ qv.Transform.scaling(2)
    image = b.transformed(t)
    assert image.knots.tolist() == b.knots.tolist() and image.weights.tolist() == b.weights.tolist()
    assert near(image.point_at(u), t.apply(b.point_at(u)), 1e-13)
