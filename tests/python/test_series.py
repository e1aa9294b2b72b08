"""Composite series: curves as chains of power-basis segments in the local parameter u in
[-1, 1], the constant row first. Checked by evaluating the coefficients themselves against the
curve they came from, and by the curves the series give back."""

import numpy as np
import pytest

import qvgeom2d as qv
from support import DIST, near

POLES = [(0, 0), (1, 3), (3, 4), (5, 1), (7, 3), (8, 0)]


def horner(rows, u):
    """The segment's rows (degree + 1, width) at the local parameters u: one row a parameter."""
    rows = np.asarray(rows)
    out = np.zeros((len(u), rows.shape[1]))
    for row in rows[::-1]:
        out = out * np.asarray(u)[:, None] + row
    return out


def segment_points(series, i, u):
    """Points of segment i at local parameters u: rational rows carry x w, y w and w."""
    values = horner(series.coefficients[i], u)
    if series.codes[i] == 1:
        return values[:, :2] / values[:, 2:3]
    return values[:, :2]


def global_of(series, i, u):
    a, b = series.knots[i], series.knots[i + 1]
    return a + (np.asarray(u) + 1) / 2 * (b - a)


def test_a_cubic_becomes_one_polynomial_segment_a_span():
    b = qv.BSpline(POLES)
    s = qv.ParSeries(b)
    assert len(s) == 3 and s.degrees.tolist() == [3, 3, 3]
    assert s.codes.tolist() == [0, 0, 0] and s.bases.tolist() == [1, 1, 1]
    assert np.array_equal(s.knots, np.unique(b.knots)) and s.range == b.range
    assert not s.periodic
    u = np.linspace(-1, 1, 9)
    for i in range(len(s)):
        assert near(segment_points(s, i, u), b.point_at(global_of(s, i, u)), 1e-13), i
    assert near(s.start_point, POLES[0], 1e-15) and near(s.end_point, POLES[-1], 1e-14)
    box = s.box
    t = np.linspace(*b.range, 400)
    pts = b.point_at(t)
    assert np.all(pts >= np.asarray(box.low) - 1e-12)
    assert np.all(pts <= np.asarray(box.high) + 1e-12)
    assert box.high[1] == pytest.approx(pts[:, 1].max(), abs=1e-4)


def test_an_arc_becomes_rational_segments_on_its_circle():
    arc = qv.Arc.through((1, 0), (0, 1), (-1, 0))
    s = qv.ParSeries(arc)
    assert set(s.codes.tolist()) == {1} and all(c.shape[1] == 3 for c in s.coefficients)
    u = np.linspace(-1, 1, 21)
    for i in range(len(s)):
        p = segment_points(s, i, u)
        assert np.allclose(np.hypot(p[:, 0], p[:, 1]), 1.0, atol=1e-14), i
        assert np.all(p[:, 1] >= -1e-15)  # the upper half
    assert near(s.start_point, (1, 0), 1e-15) and near(s.end_point, (-1, 0), 1e-15)


def test_series_give_the_curve_back_as_a_bspline():
    b = qv.BSpline(POLES)
    s = qv.ParSeries(b)
    back = s.to_bspline()
    assert back.range == b.range
    t = np.linspace(*b.range, 31)
    assert near(back.point_at(t), b.point_at(t), 1e-12)
    unit = s.to_bspline(unit=True)
    assert unit.range == (0.0, 1.0)
    assert near(unit.point_at((t - t[0]) / (t[-1] - t[0])), b.point_at(t), 1e-12)
    higher = s.to_bspline(order=6)
    assert higher.order == 6 and near(higher.point_at(t), b.point_at(t), 1e-12)
    circle = qv.ParSeries(qv.Ellipse.circle((2, 1), 3)).to_bspline()
    assert circle.closed and circle.rational
    assert np.allclose(np.hypot(*(circle.point_at(np.linspace(*circle.range, 50)) - (2, 1)).T),
                       3.0, atol=1e-13)


def test_segments_given_by_their_coefficients():
    # P(u) = (1, 1) + u (1, 1): the diagonal from (0, 0) to (2, 2) over t in [0, 1].
    line = qv.ParSeries.from_segments([[(1, 1), (1, 1)]], knots=[0, 1])
    assert line.codes.tolist() == [0] and line.range == (0.0, 1.0)
    assert list(line.start_point) == [0, 0] and list(line.end_point) == [2, 2]
    assert line.box == qv.Box((0, 0), (2, 2))
    b = line.to_bspline()
    assert near(b.point_at(0.25), (0.5, 0.5), 1e-15)
    # Two segments: the parabola (u, u^2) over t in [0, 2], then (2 + u, 2 - u^2) over [2, 4],
    # meeting at (1, 1) with one tangent.
    parabola = qv.ParSeries.from_segments(
        [[(0, 0), (1, 0), (0, 1)], [(2, 2), (1, 0), (0, -1)]], knots=[0, 2, 4])
    assert parabola.degrees.tolist() == [2, 2]
    curve = parabola.to_bspline()
    assert near(curve.point_at(1.0), (0, 0), 1e-14) and near(curve.point_at(3.0), (2, 2), 1e-14)
    assert near(curve.point_at(2.0), (1, 1), 1e-14) and curve.discontinuities(1).size == 0
    # Segments that do not meet make no B-spline.
    apart = qv.ParSeries.from_segments([[(0, 0), (1, 0)], [(5, 5), (1, 0)]], knots=[0, 1, 2])
    with pytest.raises(qv.Failed):
        apart.to_bspline()
    with pytest.raises(ValueError):
        qv.ParSeries.from_segments([[(1, 1), (1, 1)]], knots=[0, 1, 2])
    with pytest.raises(ValueError):
        qv.ParSeries.from_segments([[(1, 1, 1, 1, 1)]], knots=[0, 1])


def test_model_series_hold_the_same_rows():
    b = qv.BSpline(POLES)
    s = qv.ParSeries(b)
    m = s.to_model()
    assert m.dimension == 2 and m.validate()
    assert all(np.array_equal(x, y) for x, y in zip(m.coefficients, s.coefficients))
    assert np.array_equal(m.knots, s.knots) and m.codes.tolist() == s.codes.tolist()
    assert list(m.start_point) == list(s.start_point) and list(m.end_point) == list(s.end_point)
    t = np.linspace(*b.range, 11)
    assert near(m.to_bspline().point_at(t), b.point_at(t), 1e-12)
    assert near(qv.ModelSeries.from_curve(b).to_par().to_bspline().point_at(t), b.point_at(t),
                1e-12)
    flat = qv.ModelSeries([[(1, 1), (1, 1)]], knots=[0, 1])
    assert list(flat.end_point) == [2, 2]
    # Three dimensions: z is carried and dropped in the plane.
    raised = qv.ModelSeries([[(1, 1, 5), (1, 1, 7)]], knots=[0, 1], dimension=3)
    assert raised.dimension == 3 and list(raised.end_point) == [2, 2]
    assert raised.to_par().codes.tolist() == [2]
    assert near(raised.to_bspline().point_at(1.0), (2, 2), 1e-15)


def test_a_chain_to_series_and_back_to_curves():
    chain = qv.ComplexString([
        qv.Line.through((0, 0), (3, 0)),
        qv.Arc.from_center((3, 1), (3, 0), (4, 1)),
        qv.LineString([(4, 1), (4, 3), (2, 4)]),
    ])
    series = qv.ParSeries.from_curves(chain)
    assert len(series) == 3 and [len(s) for s in chain.to_series()] == [len(s) for s in series]
    curves = qv.ParSeries.to_curves(series)
    assert all(isinstance(c, qv.BSpline) for c in curves)
    for c, member in zip(curves, chain):
        assert c.length == pytest.approx(member.length, rel=1e-12)
        assert max(member.distance(p) for p in c.point_at(np.linspace(*c.range, 20))) <= DIST
    # Neighbours meet exactly.
    for a, b in zip(curves, curves[1:]):
        assert np.array_equal(a.point_at(a.range[1]), b.point_at(b.range[0]))
    again = qv.ParSeries.to_chain(series)
    assert isinstance(again, qv.ComplexString) and len(again) == 3
    assert again.length == pytest.approx(chain.length, rel=1e-12)
    with pytest.raises(TypeError):
        qv.ParSeries.to_curves([chain])


def test_a_region_to_series_and_back():
    outer = qv.ComplexString([
        qv.Line.through((0, 0), (3, 0)),
        qv.Arc.from_center((3, 1), (3, 0), (4, 1)),
        qv.LineString([(4, 1), (4, 3), (0, 3), (0, 0)]),
    ])
    region = qv.Boundaries([outer, qv.Ellipse.circle((2, 2), 0.5)])
    loops = region.to_series()
    assert [len(loop) for loop in loops] == [3, 1]
    assert all(isinstance(s, qv.ParSeries) for loop in loops for s in loop)
    # The series of a loop's member evaluate to the member.
    arc_series = loops[0][1]
    u = np.linspace(-1, 1, 9)
    arc = outer[1]
    for i in range(len(arc_series)):
        assert max(arc.distance(p) for p in segment_points(arc_series, i, u)) <= DIST
    back = qv.Boundaries.from_series(loops)
    assert len(back) == 2
    for a, b in zip(back, region):
        assert a.length == pytest.approx(b.length, rel=1e-12) and a.closed
    raised = qv.Boundaries.from_series(loops, order=4)
    assert all(m.order == 4 for m in raised[0])
    with pytest.raises(TypeError):
        qv.Boundaries.from_series([[outer]])
    with pytest.raises(ValueError):
        qv.Boundaries.from_series([[]])
