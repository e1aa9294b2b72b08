"""B-spline editing and local properties: each edit checked by what it must keep (the shape, the
ends, the range) and what it must change, on the curve as the library evaluates it."""

import numpy as np
import pytest

import qvgeom2d as qv
from support import DIST, near

POLES = [(0, 0), (1, 3), (3, 4), (5, 1), (7, 3), (8, 0)]


def curve():
    return qv.BSpline(POLES)


def samples(c, n=41):
    return c.point_at(np.linspace(*c.range, n))


def same_shape(a, b, tol):
    """Every sample of each curve lies within tol of the other."""
    return (max(a.distance(p) for p in samples(b)) <= tol
            and max(b.distance(p) for p in samples(a)) <= tol)


def test_evaluating_an_array_matches_one_parameter_at_a_time():
    # Ascending arrays take the library's walk over the spans; any order gives the same points.
    c = qv.BSpline.fit(np.c_[np.linspace(0, 10, 200), np.sin(np.linspace(0, 10, 200))])
    t = np.linspace(*c.range, 1001)
    walk = c.point_at(t)
    one = np.array([c.point_at(float(u)) for u in t])
    assert near(walk, one, 1e-13)
    back = c.point_at(t[::-1])
    assert near(back, walk[::-1], 1e-13)
    d = c.derivatives(t, 2)
    assert d.shape == (1001, 3, 2) and near(d[:, 0], walk, 1e-13)
    # The first derivative is the limit of the difference quotient.
    h = 1e-6
    quotient = (c.point_at(t[1:-1] + h) - c.point_at(t[1:-1] - h)) / (2 * h)
    assert near(d[1:-1, 1], quotient, 1e-6 * np.abs(d[:, 1]).max())
    # A parameter that is no number fails, naming its index.
    with pytest.raises(qv.Error) as failed:
        c.point_at(np.array([0.0, np.nan, 1.0]))
    assert failed.value.index == 1


def test_knot_insertion_and_order_elevation_keep_the_curve():
    c = curve()
    u = np.linspace(*c.range, 31)
    k = c.insert_knot(1.3)
    assert len(k) == len(c) + 1 and 1.3 in k.knots
    assert near(k.point_at(u), c.point_at(u), 1e-13)
    twice = c.insert_knot(near=(3, 4), multiplicity=2)
    inner = twice.knots[c.order:-c.order]
    assert len(twice) == len(c) + 2 and np.count_nonzero(inner == inner[0]) == 2
    assert near(twice.point_at(u), c.point_at(u), 1e-13)
    # The knot goes at the parameter of the curve point nearest to the point given.
    assert c.distance((3, 4)) == pytest.approx(np.hypot(*(c.point_at(inner[0]) - (3, 4))),
                                               rel=1e-9)
    e = c.elevate(6)
    assert e.order == 6 and e.range == c.range
    assert near(e.point_at(u), c.point_at(u), 1e-12)
    assert c.insert_knot(1.3).without_redundant_knots().knots.tolist() == c.knots.tolist()
    with pytest.raises(qv.InvalidArgument):
        c.insert_knot(1.3, multiplicity=0)


def test_bezier_form_gives_full_multiplicity_joints_of_the_same_curve():
    c = curve()
    z = c.to_bezier()
    assert z.piecewise_bezier and not c.piecewise_bezier
    assert len(z) == (len(c) - c.order + 1) * (c.order - 1) + 1
    u = np.linspace(*c.range, 31)
    assert near(z.point_at(u), c.point_at(u), 1e-13)
    even = qv.BSpline.fit(POLES, order=3).to_bezier(even_order=True)
    assert even.order == 4 and even.piecewise_bezier
    # Taking a junction out merges two segments into one: fewer poles, near the old curve.
    merged = z.without_junction((3, 3))
    assert len(merged) == len(z) - (z.order - 1) and merged.piecewise_bezier
    assert near(merged.point_at(merged.range[0]), c.point_at(c.range[0]), DIST)
    assert near(merged.point_at(merged.range[1]), c.point_at(c.range[1]), DIST)


def test_normalizing_and_clamping_keep_the_shape():
    c = curve()
    n = c.normalized()
    assert n.range == (0.0, 1.0) and np.array_equal(n.poles, c.poles)
    u = np.linspace(0, 1, 11)
    assert near(n.point_at(u), c.point_at(c.range[0] + u * (c.range[1] - c.range[0])), 1e-13)
    # A curve on a uniform knot vector, clamped at its ends over the same range.
    free = qv.BSpline(POLES, knots=np.arange(10.0))
    clamped = free.clamped()
    assert clamped.range == free.range
    assert np.all(clamped.knots[:4] == clamped.knots[3])
    assert np.all(clamped.knots[-4:] == clamped.knots[-4])
    t = np.linspace(*free.range, 21)
    assert near(clamped.point_at(t), free.point_at(t), 1e-12)


def test_swapping_x_and_y_mirrors_in_the_diagonal():
    c = curve()
    s = c.swapped_xy()
    u = np.linspace(*c.range, 11)
    assert np.array_equal(s.point_at(u), c.point_at(u)[:, ::-1])


def test_extensions_carry_the_curve_on_by_the_distance():
    c = curve()
    end, leg = c.derivatives(c.range[1], 1)
    for mode in ("line", "arc", "poly"):
        for at_start in (False, True):
            x = c.extend(2.0, mode=mode, at_start=at_start)
            assert x.length == pytest.approx(c.length + 2.0, abs=1e-9), (mode, at_start)
            # The old curve is part of the new one, and the other end stays.
            assert max(x.distance(p) for p in samples(c)) <= 10 * DIST, (mode, at_start)
            kept = c.range[1] if at_start else c.range[0]
            far = x.range[1] if at_start else x.range[0]
            assert near(x.point_at(far), c.point_at(kept), DIST), (mode, at_start)
    straight = c.extend(2.0)
    assert straight.range == (c.range[0], c.range[1] + 2.0)
    assert near(straight.point_at(straight.range[1]), end + 2 * leg / np.hypot(*leg), 1e-12)
    both = c.extend(1.0, both=True)
    assert both.length == pytest.approx(c.length + 2.0, abs=1e-9)
    with pytest.raises(qv.InvalidArgument):
        c.extend(1.0, mode=7)
    closed = qv.Ellipse.circle((0, 0), 1).to_bspline()
    assert np.array_equal(closed.extend(1.0).poles, closed.poles)


def test_extending_to_a_point_ends_at_its_foot():
    c = curve()
    for target in [(10, -1), (6, -3)]:
        x = c.extend_to(target)
        end, tangent = x.derivatives(x.range[1], 1)
        assert abs(np.dot(tangent, np.subtract(target, end))) <= 1e-9 * np.hypot(*tangent)
        assert near(x.point_at(x.range[0]), c.point_at(c.range[0]), 0)


def test_splitting_and_joining_give_the_curve_back():
    c = curve()
    pieces = c.split(4.0)
    assert isinstance(pieces, qv.Split)
    assert pieces.first.range == (c.range[0], 4.0) and pieces.second.range == (4.0, c.range[1])
    assert near(pieces.first.point_at(4.0), c.point_at(4.0), 1e-13)
    assert near(pieces.second.point_at(4.0), c.point_at(4.0), 1e-13)
    assert pieces.first.length + pieces.second.length == pytest.approx(c.length, rel=1e-12)
    at_start = c.split(c.range[0])
    assert at_start.first is None and same_shape(at_start.second, c, 1e-12)
    middle = c.split(2.0, 6.0)
    assert middle.range == (2.0, 6.0)
    u = np.linspace(2, 6, 9)
    assert near(middle.point_at(u), c.point_at(u), 1e-13)
    joined = pieces.first.join(pieces.second)
    assert joined.range == c.range
    t = np.linspace(*c.range, 31)
    assert near(joined.point_at(t), c.point_at(t), 1e-12)
    # Ends met in any order; normalize maps the whole onto [0, 1].
    reverse = pieces.second.join(pieces.first, normalize=True)
    assert reverse.range == (0.0, 1.0) and same_shape(reverse, c, 1e-9)
    a, b = pieces
    three = a.split(2.0)
    chain = three.first.join([three.second, b])
    assert same_shape(chain, c, 1e-9)
    # The curves joined are left as they were.
    assert a.range == (c.range[0], 4.0) and b.range == (4.0, c.range[1])
    with pytest.raises(qv.Error):
        a.join(qv.BSpline([(20, 20), (21, 21)]))


def test_pole_and_tangent_edits_and_shape_modification():
    c = curve()
    moved = c.with_pole(-1, (9, 1))
    assert list(moved.poles[-1]) == [9, 1] and np.array_equal(moved.poles[:-1], c.poles[:-1])
    assert np.array_equal(c.poles, POLES)  # the curve edited is a copy
    with pytest.raises(IndexError):
        c.with_pole(6, (0, 0))
    turned = c.with_tangent((1, 0))
    start = turned.derivatives(turned.range[0], 1)[1]
    assert start[0] > 0 and abs(start[1]) <= 1e-15
    assert np.hypot(*start) == pytest.approx(np.hypot(*c.derivatives(c.range[0], 1)[1]),
                                             rel=1e-12)
    ended = c.with_tangent((0, -1), at_end=True)
    end = ended.derivatives(ended.range[1], 1)[1]
    assert end[1] < 0 and abs(end[0]) <= 1e-15
    through = c.through_point(5.0, (4, 4))
    assert near(through.point_at(5.0), (4, 4), 1e-12)
    assert np.array_equal(through.knots, c.knots)
    assert np.array_equal(through.poles[[0, -1]], c.poles[[0, -1]])


def test_curvature_of_a_circle_and_a_line():
    circle = qv.Ellipse.circle((1, 2), 3).to_bspline()
    for t in np.linspace(*circle.range, 7)[:-1]:
        k = circle.curvature(t)
        assert k.radius == pytest.approx(3.0, rel=1e-12) and near(k.center, (1, 2), 1e-12)
    flat = qv.Line.through((0, 0), (1, 0)).to_bspline().curvature(0.5)
    assert flat.radius == -1 and flat.center is None
    # A parabola y = x^2 / 2 has radius 1 at its vertex, centre (0, 1).
    parabola = qv.BSpline([(-1, 0.5), (0, -0.5), (1, 0.5)], order=3,
                          knots=[0, 0, 0, 1, 1, 1])
    vertex = parabola.curvature(0.5)
    assert vertex.radius == pytest.approx(1.0, rel=1e-12) and near(vertex.center, (0, 1), 1e-12)


def test_cusps_and_discontinuities_are_the_kinked_joints():
    kinked = qv.BSpline.through([(0, 0), (1, 1), (2, 0), (3, 0)])  # a corner, then a straight
    knots = kinked.knots[2:-2]
    assert kinked.cusps().tolist() == [knots[0], knots[1]]
    assert kinked.discontinuities(1).tolist() == [knots[0], knots[1]]
    assert kinked.discontinuities(0).size == 0
    smooth = curve()
    assert smooth.cusps().size == 0 and smooth.to_bezier().cusps().size == 0
    assert smooth.discontinuities(2).size == 0
    # A double knot of a cubic keeps the tangent but not the curvature.
    double = qv.BSpline([(0, 0), (1, 2), (2, 2), (3, 0), (5, 0), (6, 3)],
                        knots=[0, 0, 0, 0, 1, 1, 2, 2, 2, 2])
    assert double.discontinuities(1).size == 0
    assert double.discontinuities(2).tolist() == [1.0]


def test_healing_a_vanishing_derivative():
    # A repeated first pole: the derivative vanishes at the start until the poles are healed.
    c = qv.BSpline([(0, 0), (0, 0), (2, 2), (4, 0)])
    assert np.hypot(*c.derivatives(c.range[0], 1)[1]) == 0
    h = c.healed()
    assert np.hypot(*h.derivatives(h.range[0], 1)[1]) > 0
    assert same_shape(h, c, 0.1)
