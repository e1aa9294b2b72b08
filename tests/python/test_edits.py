"""The edits every kind has through its typed curve (extend, extend_to, split, part,
part_through, without_part, with_end_point, started_at), checked by lengths, end points and
the shape the pieces keep."""

import numpy as np
import pytest

import qvgeom2d as qv
from support import DIST, near

TWO_PI = 2 * np.pi


def on_curve(piece, whole, tol=10 * DIST):
    """Every sample of the piece lies on the whole curve."""
    t = np.linspace(*piece.range, 25)
    return max(whole.distance(p) for p in piece.point_at(t)) <= tol


def test_the_edits_reach_every_kind():
    for kind in qv.KINDS:
        for name in qv._capabilities.EDITS:
            assert callable(getattr(kind, name)), (kind, name)
    # A B-spline keeps its own split, extend and extend_to.
    assert qv.BSpline.split is not qv.Line.split


def test_a_line_extended_cut_and_moved():
    line = qv.Line.through((0, 0), (4, 0))
    assert line.extend(2).range == (0, 6) and line.extend(2, at_start=True).range == (-2, 4)
    # Both ends: 1000 times the parameter length each way.
    assert line.extend(1, both=True).range == (-4000, 4004)
    assert line.extend_to((6, 3)).range == (0, 6)
    first, second = line.split(1.0)
    assert (first.range, second.range) == ((0, 1), (1, 4))
    assert line.part(3, 1).range == (1, 3) and line.part_through(1, 2, 3).range == (1, 3)
    remaining, deleted = line.without_part(1, 2, 3)
    assert [r.range for r in remaining] == [(0, 1), (3, 4)] and deleted.range == (1, 3)
    moved = line.with_end_point((4, 4))
    assert near(moved.start_point, (0, 0), 0) and near(moved.end_point, (4, 4), 1e-14)
    start_moved = line.with_end_point((1, 1), at_end=False)
    assert near(start_moved.start_point, (1, 1), 1e-14) and near(start_moved.end_point, (4, 0),
                                                                   1e-14)
    with pytest.raises(qv.InvalidArgument):
        line.split(9.0)


def test_a_line_string_runs_on_along_its_end_segment():
    s = qv.LineString([(0, 0), (2, 0), (2, 1), (4, 3)])
    longer = s.extend(1.0)
    assert near(longer.points[-1], np.array((4, 3)) + np.array((1, 1)) / np.sqrt(2), 1e-14)
    assert longer.length == pytest.approx(s.length + 1, rel=1e-15)
    first, second = s.split(1.0)
    assert np.array_equal(first.points, [(0, 0), (1, 0)])
    assert np.array_equal(second.points[0], (1, 0)) and len(second) == 4
    assert np.array_equal(s.part(1, 3).points, [(1, 0), (2, 0), (2, 1)])
    assert np.array_equal(s.with_end_point((5, 5)).points[-1], (5, 5))
    square = qv.LineString([(0, 0), (2, 0), (2, 2), (0, 2), (0, 0)])
    turned = square.started_at(3.0)
    assert np.array_equal(turned.points[0], (2, 1)) and np.array_equal(turned.points[-1], (2, 1))
    assert len(turned) == len(square) + 1 and turned.length == square.length
    # The side through the middle parameter, and what is left without it.
    side = square.part_through(1, 5, 7)
    assert np.array_equal(side.points, [(1, 0), (2, 0), (2, 2), (0, 2), (0, 1)])
    (rest,), deleted = square.without_part(1, 5, 7)
    assert deleted.length == pytest.approx(6) and rest.length == pytest.approx(2)
    assert np.array_equal(rest.points, [(0, 1), (0, 0), (1, 0)])


def test_circle_parts_over_the_seam_and_a_moved_seam():
    circle = qv.Ellipse.circle((0, 0), 1)
    first, second = circle.split(1.0)
    assert (first.start_angle, first.end_angle) == (0, 1)
    assert (second.start_angle, second.end_angle) == (1, TWO_PI)
    over = circle.part(5, 1)  # from 5 on over the seam to 1
    assert over.length == pytest.approx(TWO_PI - 4, rel=1e-12) and on_curve(over, circle)
    assert near(over.start_point, (np.cos(5), np.sin(5)), 1e-14)
    assert circle.part_through(1, 3, 5).length == pytest.approx(4, rel=1e-12)
    (rest,), deleted = circle.without_part(1, 3, 5)
    assert deleted.length == pytest.approx(4, rel=1e-12)
    assert rest.length == pytest.approx(TWO_PI - 4, rel=1e-12) and on_curve(rest, circle)
    turned = circle.started_at(1.0)
    assert isinstance(turned, qv.Ellipse) and near(turned.start_point, (np.cos(1), np.sin(1)),
                                                   1e-15)
    assert turned.length == pytest.approx(circle.length, rel=1e-15)
    # A closed curve extended is a copy.
    assert circle.extend(1.0).length == circle.length


def test_an_arc_extends_into_its_ellipse_and_to_a_point():
    arc = qv.Arc.through((1, 0), (0, 1), (-1, 0))
    assert isinstance(arc.extend(1.0), qv.Ellipse)
    to = arc.extend_to((0, -1))
    assert to.end_angle == pytest.approx(1.5 * np.pi) and to.start_angle == arc.start_angle
    first, second = arc.split(np.pi / 2)
    assert near(first.end_point, (0, 1), 1e-15) and near(second.start_point, (0, 1), 1e-15)


def test_rectangles_and_chains_give_line_strings_and_chains():
    r = qv.Rectangle((0, 0), 2, 1)
    first, second = r.split(1.0)
    assert isinstance(first, qv.LineString) and first.length + second.length == pytest.approx(6)
    part = r.part(1, 3)
    assert np.array_equal(part.points, [(1, 0), (2, 0), (2, 1)])
    with pytest.raises(qv.InvalidArgument):
        r.started_at(1.0)  # the library moves no rectangle's seam
    chain = qv.ComplexString([qv.Line.through((0, 0), (3, 0)), qv.Line.through((3, 0), (3, 3))])
    head, tail = chain.split(1.5)  # member 1, half way
    assert len(head) == 2 and len(tail) == 1
    assert near(head.end_point, (3, 1.5), 1e-15) and near(tail.start_point, (3, 1.5), 1e-15)
    assert head.length + tail.length == pytest.approx(chain.length)
    assert near(chain.with_end_point((3, 4)).end_point, (3, 4), 1e-15)
    assert near(chain.part(0.5, 1.5).start_point, (1.5, 0), 1e-15)


def test_bsplines_and_typed_curves_take_the_same_edits():
    b = qv.BSpline([(0, 0), (1, 2), (2, 0), (3, 1)])
    piece = b.part(0.5, 2.0)
    assert piece.range == (0.5, 2.0)
    u = np.linspace(0.5, 2.0, 7)
    assert near(piece.point_at(u), b.point_at(u), 1e-13)
    ended = b.with_end_point((3, 3))
    assert np.array_equal(ended.poles[-1], (3, 3)) and near(ended.end_point, (3, 3), 1e-15)
    circle = qv.Ellipse.circle((1, 1), 2).to_bspline()
    t0 = 0.3
    turned = circle.started_at(t0)
    assert near(turned.start_point, circle.point_at(t0), 1e-12) and on_curve(turned, circle)
    assert turned.length == pytest.approx(circle.length, rel=1e-9)
    typed = qv.TypedCurve(qv.Line.through((0, 0), (4, 0)))
    first, second = typed.split(2.0)
    assert type(first) is qv.Line and second.range == (2, 4)
    assert qv.TypedCurve(qv.Line.through((0, 0), (1, 0))).split(0.0).first is None


def test_a_periodic_bspline_starts_anywhere():
    def starts_there(t):
        p = qv.BSpline.fit([(0, 0), (1, 1), (2, 0), (1, -1), (0, 0)], periodic=True)
        try:
            return near(p.started_at(t).start_point, p.point_at(t), 1e-12)
        except qv.Error as e:
            return str(e)  # the failure without the objects its traceback would keep

    assert starts_there(1.0) is True
