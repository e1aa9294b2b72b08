"""Fitting: FitCurve (the data a B-spline is fitted from) and the fits of the family, checked by
what a fit must be: through its points, within its tolerance, the least-squares line and circle
of points on a line and on a circle."""

import copy

import numpy as np
import pytest

import qvgeom2d as qv
from support import DIST, near

PROFILE = np.array([(0, 0), (1, 2), (3, 3), (5, 1), (6, 0)], float)


def wave(n=50):
    x = np.linspace(0, 6, n)
    return np.c_[x, np.sin(x)]


def largest_distance(curve, points):
    return max(curve.distance(p) for p in points)


def test_a_fit_through_points_passes_through_each_of_them():
    for order in (2, 3, 4, 5):
        b = qv.BSpline.fit(PROFILE, order=order)
        assert b.order == order and len(b) == len(PROFILE)
        assert largest_distance(b, PROFILE) <= DIST, order
        assert near(b.point_at(b.range[0]), PROFILE[0], 0) and near(b.point_at(b.range[1]),
                                                                     PROFILE[-1], 1e-14)
    # Chord-length parameters: the range is the length of the polygon through the points.
    polygon = np.hypot(*np.diff(PROFILE, axis=0).T).sum()
    assert qv.BSpline.fit(PROFILE).range == pytest.approx((0.0, polygon), rel=1e-15)


def test_a_fit_at_given_parameters_meets_each_point_at_its_parameter():
    pars = np.array([0.0, 1.0, 2.5, 3.0, 5.0])
    b = qv.BSpline.fit(PROFILE, parameters=pars)
    assert near(b.point_at(pars), PROFILE, 10 * DIST)


def test_end_tangents_given_are_the_legs_of_the_control_polygon():
    b = qv.BSpline.fit(PROFILE, start_tangent=(1, 0), end_tangent=(0, -1))
    assert largest_distance(b, PROFILE) <= 10 * DIST
    start, end = b.derivatives(b.range[0], 1)[1], b.derivatives(b.range[1], 1)[1]
    assert abs(np.cross(start, (1, 0))) <= 1e-12 * np.linalg.norm(start) and start[0] > 0
    assert abs(np.cross(end, (0, -1))) <= 1e-12 * np.linalg.norm(end) and end[1] < 0


def test_a_fit_within_a_tolerance_stays_within_it_with_fewer_poles():
    data = wave()
    f = qv.BSpline.fit(data, tolerance=0.01, with_deviation=True)
    assert isinstance(f, qv.Fitted)
    assert len(f.curve) < len(data)
    assert 0 < f.deviation <= 0.01 and 0 <= f.index < len(data)
    assert largest_distance(f.curve, data) <= 0.01 + DIST
    tighter = qv.BSpline.fit(data, tolerance=1e-4)
    assert len(tighter) > len(f.curve) and largest_distance(tighter, data) <= 1e-4 + DIST


def test_a_closed_periodic_fit_returns_to_its_start_smoothly():
    t = np.linspace(0, 2 * np.pi, 13)
    ring = np.c_[np.cos(t), np.sin(t)]
    ring[-1] = ring[0]
    b = qv.BSpline.fit(ring, periodic=True)
    assert b.closed and largest_distance(b, ring) <= 10 * DIST
    d0, d1 = b.derivatives(b.range[0], 1)[1], b.derivatives(b.range[1], 1)[1]
    assert near(d0 / np.linalg.norm(d0), d1 / np.linalg.norm(d1), 1e-9)


def test_through_is_the_polyline_over_the_unit_range():
    b = qv.BSpline.through(PROFILE)
    assert b.order == 2 and b.range == (0.0, 1.0)
    assert np.array_equal(b.poles, PROFILE)
    assert b.length == pytest.approx(np.hypot(*np.diff(PROFILE, axis=0).T).sum(), rel=1e-14)


def test_the_least_squares_line_and_circle_of_points_on_them():
    line = qv.Line.fit([(0, 1), (1, 2), (2, 3), (3, 4)])
    assert near(line.point_at(line.range[0]), (0, 1), 1e-14)
    assert near(line.point_at(line.range[1]), (3, 4), 1e-14)
    axis = qv.Line.fit([(0, 0), (1, 0), (2, 0)])
    assert list(axis.root) == [0, 0] and list(axis.direction) == [1, 0] and axis.range == (0, 2)
    # Scattered points: the regression line of y on x (x spreads more), through the centroid,
    # bounded by the points' extreme projections.
    rng = np.random.default_rng(3)
    x = np.linspace(-5, 5, 40)
    noisy = np.c_[x, 0.5 * x + 2 + rng.normal(0, 0.1, x.size)]
    fit = qv.Line.fit(noisy)
    assert fit.distance(noisy.mean(axis=0)) <= 1e-12
    slope = np.polyfit(noisy[:, 0], noisy[:, 1], 1)[0]
    assert fit.direction[1] / fit.direction[0] == pytest.approx(slope, rel=1e-12)
    along = (noisy - fit.root) @ np.asarray(fit.direction)
    assert along.min() == pytest.approx(0, abs=1e-12) and fit.range[1] == pytest.approx(
        along.max(), rel=1e-14)
    # Steep points: x regressed on y.
    steep = qv.Line.fit(noisy[:, ::-1])
    assert abs(np.cross(steep.direction, fit.direction[::-1])) <= 1e-12
    with pytest.raises(qv.NoSolution):
        qv.Line.fit([(1, 1), (1, 1), (1, 1)])

    t = np.linspace(0, 2 * np.pi, 9)[:-1]
    circle = qv.Ellipse.fit_circle(np.c_[2 + 3 * np.cos(t), -1 + 3 * np.sin(t)])
    assert near(circle.center, (2, -1), 1e-14) and circle.ratio == 1.0
    assert np.hypot(*circle.major_axis) == pytest.approx(3.0, rel=1e-14)
    assert circle.orientation == 1
    clockwise = qv.Ellipse.fit_circle(np.c_[np.cos(-t), np.sin(-t)])
    assert clockwise.orientation == 0  # clockwise
    with pytest.raises(qv.Error):
        qv.Ellipse.fit_circle([(0, 0), (1, 1), (2, 2), (3, 3)])  # collinear: no circle


def test_reduction_removes_knots_within_its_tolerance():
    x = np.linspace(0, 6, 50)
    dense = qv.BSpline.fit(np.c_[x, 0.1 * x**2])
    r = dense.reduced(1e-6, with_deviation=True)
    assert isinstance(r, qv.Reduced) and r.removed > 0 and len(r.curve) < len(dense)
    assert 0 <= r.deviation <= 1e-6
    samples = dense.point_at(np.linspace(*dense.range, 200))
    assert largest_distance(r.curve, samples) <= 1e-6 + DIST
    # The ends stay where they were.
    for a, b in zip(r.curve.range, dense.range):
        assert near(r.curve.point_at(a), dense.point_at(b), DIST)


def test_characteristic_points_lie_on_the_curve_with_chords_near_it():
    b = qv.BSpline.fit(PROFILE)
    points, params = b.characteristic_points(0.05)
    assert len(points) == len(params) >= 3 and np.all(np.diff(params) > 0)
    assert near(b.point_at(params), points, 1e-12)
    mids = (points[1:] + points[:-1]) / 2
    assert largest_distance(b, mids) <= 0.05
    finer, _ = b.characteristic_points(0.005)
    assert len(finer) > len(points)


def test_fit_curves_hold_their_data_and_fit_it():
    f = qv.FitCurve(PROFILE, start_tangent=(1, 0))
    assert len(f) == 5 and np.array_equal(f.points, PROFILE)
    assert f.fit_type == 1 and f.order == 4 and f.closed_form == 0 and not f.closed
    assert list(f.start_tangent) == [1, 0] and f.end_tangent is None
    assert f.parameters is None and f.knots is None
    assert f.box == qv.Box((0, 0), (6, 3)) and f.validate()
    fitted = f.to_bspline(with_deviation=True)
    assert fitted.deviation <= DIST and largest_distance(fitted.curve, PROFILE) <= 10 * DIST
    # The same data fitted by the family's direct fit gives the same curve.
    direct = qv.BSpline.fit(PROFILE, start_tangent=(1, 0))
    assert near(fitted.curve.poles, direct.poles, 1e-12)
    assert qv.FitCurve(PROFILE, fit="points").to_bspline().order == 2
    within = qv.FitCurve(wave(), fit="within", tolerance=0.01).to_bspline(with_deviation=True)
    assert within.deviation <= 0.01 and len(within.curve) < 50
    with pytest.raises(qv.Error):
        qv.FitCurve(wave(), fit="within", tolerance=1e-6).to_bspline(max_poles=6)
    with pytest.raises(ValueError):
        qv.FitCurve(PROFILE, fit="nearby")


def test_fit_curves_reverse_transform_and_copy():
    assert np.array_equal(qv.FitCurve(PROFILE[:3], parameters=[0, 1, 3]).reversed().parameters,
                          [0, 2, 3])  # mirrored in their range
    f = qv.FitCurve(PROFILE, start_tangent=(1, 0), parameters=[0, 1, 2, 3, 4])
    r = f.reversed()
    assert np.array_equal(r.points, PROFILE[::-1])
    assert r.start_tangent is None and list(r.end_tangent) == [-1, 0]
    # The curve fitted to the reversed data is the fitted curve reversed.
    a, b = f.to_bspline(), r.to_bspline()
    u = np.linspace(0, 4, 9)
    assert near(a.point_at(u), b.point_at(4 - u), 1e-12)
    moved = f.transformed(qv.Transform.rotation(np.pi / 2))
    assert near(moved.points, np.c_[-PROFILE[:, 1], PROFILE[:, 0]], 1e-14)
    assert near(moved.start_tangent, (0, 1), 1e-15)
    c = copy.deepcopy(f)
    assert np.array_equal(c.points, f.points) and np.array_equal(c.parameters, f.parameters)


def test_a_fit_curve_of_a_cubic_fits_back_to_the_cubic():
    cubic = qv.BSpline.fit(PROFILE)
    f = qv.FitCurve.from_bspline(cubic)
    assert f.start_tangent is not None and f.end_tangent is not None
    assert f.knots is not None and f.parameters is not None
    assert near(f.to_bspline().poles, cubic.poles, 1e-12)
    polyline = qv.BSpline.through(PROFILE)
    back = qv.FitCurve.from_bspline(polyline)
    assert back.fit_type == 0 and np.array_equal(back.points, PROFILE)
    with pytest.raises(qv.InvalidArgument):
        qv.FitCurve.from_bspline(qv.BSpline.fit(PROFILE, order=3))


def test_points_classified_as_a_point_a_line_or_the_plane():
    at_one = qv.classify_points([(1, 1), (1, 1 + DIST / 10), (1, 1)])
    assert at_one.kind == "point" and near(at_one.point, (1, 1), DIST) and at_one.direction is None
    on_line = qv.classify_points([(0, 0), (1, 1), (2, 2), (3, 3)])
    assert on_line.kind == "line"
    assert abs(np.cross(on_line.direction, (1, 1))) <= 1e-15
    assert abs(on_line.point[0] - on_line.point[1]) <= 1e-15
    assert qv.classify_points([(0, 0), (1, 0), (0, 1)]).kind == "plane"
    # Off the line by more than the distance tolerance: the plane.
    assert qv.classify_points([(0, 0), (1, 10 * DIST), (2, 0)]).kind == "plane"
    with pytest.raises(qv.InvalidArgument):
        qv.classify_points(np.zeros((0, 2)))


def test_display_points_lie_on_the_curve_and_refine_with_the_tolerance():
    b = qv.BSpline([(0, 0), (1, 3), (3, 4), (5, 1)])
    coarse, fine = b.display_points(0.01), b.display_points(0.001)
    assert len(fine) > len(coarse) > 2
    assert largest_distance(b, coarse) <= 10 * DIST
    assert near(coarse[0], (0, 0), DIST) and near(coarse[-1], (5, 1), DIST)
    mids = (fine[1:] + fine[:-1]) / 2
    assert largest_distance(b, mids) <= 0.001
