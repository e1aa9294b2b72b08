"""Regions and offsets: what a closed curve, a closed chain or a Boundaries encloses (points
inside, the sense of the boundary, area, centroid, moments and principal axes), checked against
closed forms; and the curves at a distance from a curve."""

import numpy as np
import pytest

import qvgeom2d as qv
from support import DIST, near

HALF_DISC_CHAIN = [  # a 2 x 2 square's bottom, a half circle of radius 1 about (2, 1), top, left
    qv.Line.through((0, 0), (2, 0)),
    qv.Arc.through((2, 0), (3, 1), (2, 2)),
    qv.LineString([(2, 2), (0, 2), (0, 0)]),
]


def test_points_inside_closed_curves_chains_and_regions_with_holes():
    ellipse = qv.Ellipse((1, 1), (3, 0), 0.5)  # semi-axes 3 and 1.5
    inside = ellipse.contains([(3.9, 1), (1, 2.4), (4.1, 1), (1, 2.6), (4, 1)])
    assert inside.tolist() == [True, True, False, False, True]  # the last on the boundary
    assert qv.Rectangle((0, 0), 4, 2).contains((2, 1)) is True
    chain = qv.ComplexString(HALF_DISC_CHAIN)
    assert chain.contains([(1, 1), (2.9, 1), (3.1, 1), (2.9, 1.9)]).tolist() == [
        True, True, False, False]
    # A square with a round hole: the hole's centre is outside, its rim on the boundary.
    region = qv.Boundaries([qv.Rectangle((0, 0), 4, 4), qv.Ellipse.circle((2, 2), 1).reversed()])
    grid = np.array([[(2, 2), (0.5, 0.5)], [(3, 2), (4.5, 2)]])
    assert region.contains(grid).tolist() == [[False, True], [True, False]]


def test_the_sense_of_a_boundary():
    for curve in (qv.Ellipse.circle((0, 0), 1), qv.Rectangle((0, 0), 2, 1),
                  qv.LineString([(0, 0), (2, 0), (2, 1), (0, 0)]),
                  qv.ComplexString(HALF_DISC_CHAIN),
                  qv.Ellipse.circle((0, 0), 2).to_bspline()):
        assert curve.counterclockwise, type(curve).__name__
        assert not curve.reversed().counterclockwise, type(curve).__name__
    with pytest.raises(qv.InvalidArgument):
        qv.Line.through((0, 0), (1, 1)).counterclockwise


def test_area_centroid_and_moments_of_a_rectangle_about_its_principal_axes():
    # A 4 x 2 rectangle turned by 0.4: area 8, the moments about its own axes w^3 h / 12 (about
    # the height direction) and w h^3 / 12, the principal axes along its sides.
    w, h, angle = 4.0, 2.0, 0.4
    r = qv.Rectangle((1, 1), w, h, angle=angle)
    lam = r.lamina()
    along, across = np.array([np.cos(angle), np.sin(angle)]), np.array([-np.sin(angle), np.cos(angle)])
    centre = np.array([1, 1]) + (w * along + h * across) / 2
    assert lam.area == pytest.approx(8.0, rel=1e-12) and near(lam.centroid, centre, 1e-12)
    assert lam.i1 == pytest.approx(w**3 * h / 12, rel=1e-12)
    assert lam.i2 == pytest.approx(w * h**3 / 12, rel=1e-12)
    assert abs(abs(np.dot(lam.axis1, across)) - 1) <= 1e-12  # the axis of the larger moment
    assert abs(np.dot(lam.axis1, lam.axis2)) <= 1e-12
    # The moments about the coordinate directions are the principal ones turned.
    c, s = np.cos(angle), np.sin(angle)
    assert lam.ixx == pytest.approx(lam.i2 * c * c + lam.i1 * s * s, rel=1e-12)
    assert lam.iyy == pytest.approx(lam.i2 * s * s + lam.i1 * c * c, rel=1e-12)
    assert abs(lam.ixy) == pytest.approx((lam.i1 - lam.i2) * s * c, rel=1e-12)
    assert r.area == pytest.approx(8.0, rel=1e-12) and near(r.centroid, centre, 1e-12)


@pytest.mark.parametrize("curve, area, centroid, ixx, iyy", [
    (qv.Ellipse((1, 2), (3, 0), 0.5), np.pi * 4.5, (1, 2), np.pi * 3 * 1.5**3 / 4,
     np.pi * 3**3 * 1.5 / 4),
    (qv.Ellipse.circle((0, 0), 2).to_bspline(), 4 * np.pi, (0, 0), 4 * np.pi, 4 * np.pi),
    (qv.LineString([(0, 0), (3, 0), (0, 3), (0, 0)]), 4.5, (1, 1), 3**4 / 36, 3**4 / 36),
], ids=["ellipse", "rational_circle", "triangle"])
def test_closed_curves_against_closed_forms(curve, area, centroid, ixx, iyy):
    lam = curve.lamina()
    assert lam.area == pytest.approx(area, rel=1e-9)
    assert near(lam.centroid, centroid, 1e-9)
    assert lam.ixx == pytest.approx(ixx, rel=1e-9) and lam.iyy == pytest.approx(iyy, rel=1e-9)
    assert curve.area == pytest.approx(area, rel=1e-9) and near(curve.centroid, centroid, 1e-9)
    # Reversed, the same region: the same positive answers.
    back = curve.reversed().lamina()
    assert back.area == pytest.approx(area, rel=1e-9) and back.i1 == pytest.approx(lam.i1, rel=1e-9)


def test_a_chain_and_a_region_with_a_hole():
    chain = qv.ComplexString(HALF_DISC_CHAIN)
    # The square 2 x 2 and the half disc: area 4 + pi / 2, centroid x by the moments of both.
    area = 4 + np.pi / 2
    x = (4 * 1 + np.pi / 2 * (2 + 4 / (3 * np.pi))) / area
    lam = chain.lamina()
    assert lam.area == pytest.approx(area, rel=1e-9) and near(lam.centroid, (x, 1), 1e-9)
    assert chain.area == pytest.approx(area, rel=1e-9) and near(chain.centroid, (x, 1), 1e-9)
    # A 4 x 4 square with a hole of radius 1 at its centre running against it.
    region = qv.Boundaries([qv.Rectangle((0, 0), 4, 4), qv.Ellipse.circle((2, 2), 1).reversed()])
    lam = region.lamina()
    assert lam.area == pytest.approx(16 - np.pi, rel=1e-12) and near(lam.centroid, (2, 2), 1e-12)
    assert lam.ixx == pytest.approx(4**4 / 12 - np.pi / 4, rel=1e-12)
    assert lam.i1 == pytest.approx(lam.i2, rel=1e-12)
    assert region.area == pytest.approx(16 - np.pi, rel=1e-12)
    # An off-centre hole moves the centroid away from it.
    off = qv.Boundaries([qv.Rectangle((0, 0), 4, 4), qv.Ellipse.circle((3, 2), 0.5).reversed()])
    hole = np.pi * 0.25
    assert near(off.centroid, ((16 * 2 - hole * 3) / (16 - hole), 2), 1e-12)


def test_exact_offsets_of_lines_arcs_circles_and_rectangles():
    line = qv.Line.through((0, 3), (4, 3))
    moved = line.offset(1, (0, 0))
    assert isinstance(moved, qv.Line)
    assert near(moved.start_point, (0, 2), 1e-15) and near(moved.end_point, (4, 2), 1e-15)
    circle = qv.Ellipse.circle((1, 1), 2)
    assert circle.offset(0.5, (10, 0)).major_radius == pytest.approx(2.5, rel=1e-15)
    assert circle.offset(0.5, (1, 1)).minor_radius == pytest.approx(1.5, rel=1e-15)
    arc = qv.Arc.through((2, 0), (0, 2), (-2, 0))
    wider = arc.offset(1, (0, 5))
    assert isinstance(wider, qv.Arc) and near(wider.start_point, (3, 0), 1e-12)
    rect = qv.Rectangle((0, 0), 4, 2).offset(0.5, (2, 1))
    assert isinstance(rect, qv.Rectangle)
    assert (rect.width, rect.height) == pytest.approx((3, 1))
    assert near(rect.corners[0], (0.5, 0.5), 1e-12)


@pytest.mark.parametrize("curve, side", [
    (qv.Ellipse((0, 0), (3, 0), 0.5), (10, 0)),
    (qv.BSpline([(0, 0), (1, 3), (3, 4), (5, 1), (7, 3), (8, 0)]), (4, 10)),
    (qv.Arc(qv.Ellipse((0, 0), (2, 0), 0.5), 0.3, 2.5), (0, 5)),
], ids=["ellipse", "bspline", "elliptical_arc"])
def test_curved_offsets_lie_at_the_distance_on_the_side_asked(curve, side):
    d = 0.5
    result = curve.offset(d, side)
    assert isinstance(result, qv.BSpline)
    samples = result.point_at(result.parameter_at_ratio(np.linspace(0.02, 0.98, 200)))
    gaps = curve.distance(samples)
    fit = qv.tolerances()["fit"]
    assert np.all(np.abs(gaps - d) <= 10 * fit)
    # On the side of the side point: nearer to it than the curve is.
    assert result.distance(side) < curve.distance(side)


def test_a_line_string_offset_with_rounded_corners_keeps_the_distance_round_the_corner():
    # Turning left by 45 degrees, offset on the outer (right) side: mode=1 rounds the corner
    # with a circular arc about it, so every point of the offset lies at the distance.
    string = qv.LineString([(0, 0), (3, 0), (5, 2)])
    rounded = string.offset(0.2, (3, -5), mode=1)
    assert isinstance(rounded, qv.BSpline)
    samples = rounded.point_at(rounded.parameter_at_ratio(np.linspace(0, 1, 300)))
    assert np.all(np.abs(string.distance(samples) - 0.2) <= 10 * qv.tolerances()["fit"])
    corner = np.min(np.hypot(*(samples - (3, 0)).T))
    assert corner == pytest.approx(0.2, abs=10 * qv.tolerances()["fit"])
    mitred = string.offset(0.2, (3, -5))  # the sharp join: one LineString
    assert isinstance(mitred, qv.LineString) and len(mitred.points) == 3


def test_a_line_string_offset_splits_where_its_neck_is_too_narrow():
    # Two 4 x 4 squares joined by a neck 0.4 wide: inward by 0.5 the neck closes, leaving two
    # squares of side 3, each a closed string of its own.
    dumbbell = qv.LineString([(0, 0), (4, 0), (4, 1.8), (6, 1.8), (6, 0), (10, 0), (10, 4),
                              (6, 4), (6, 2.2), (4, 2.2), (4, 4), (0, 4), (0, 0)])
    pieces = dumbbell.offsets(0.5, (2, 2))
    assert len(pieces) == 2
    boxes = sorted((*p.box.low, *p.box.high) for p in pieces)
    assert np.allclose(boxes, [(0.5, 0.5, 3.5, 3.5), (6.5, 0.5, 9.5, 3.5)], atol=1e-12)
    for p in pieces:
        assert p.closed and p.area == pytest.approx(9, rel=1e-12)
        assert np.allclose(dumbbell.distance(p.points), 0.5, atol=1e-12)
    with pytest.raises(qv.Error):
        dumbbell.offset(0.5, (2, 2))  # the typed offset wants one result
    # Outward the neck holds: one piece around both squares.
    assert len(dumbbell.offsets(0.5, (-1, -1))) == 1
