"""Intersections and distances between curves: what the library computes, through one table of
pairs of kinds, and a plain NotImplementedError for the pairs it does not compute yet."""

import numpy as np
import pytest

import qvgeom2d as qv
from support import DIST, near


def test_crossing_lines_meet_once_with_their_parameters():
    a = qv.Line.through((0, 0), (4, 4))
    b = qv.Line.through((0, 4), (4, 0))
    hits = a.intersect(b)
    assert len(hits) == 1 and not hits.overlap
    assert near(hits.points, [(2, 2)], 1e-15)
    assert near(a.point_at(hits.params), hits.points, 1e-14)
    assert near(b.point_at(hits.other_params), hits.points, 1e-14)
    back = qv.intersect(b, a)
    assert near(back.points, hits.points, 0) and np.array_equal(back.params, hits.other_params)


def test_bounded_lines_that_miss_and_unbounded_ones_that_meet():
    a = qv.Line.through((0, 0), (1, 0))
    b = qv.Line.through((3, -1), (3, 1))
    assert len(a.intersect(b)) == 0
    free = a.intersect(b, infinite=True)
    assert near(free.points, [(3, 0)], 1e-15) and free.params.tolist() == [3.0]


def test_overlapping_lines_give_the_ends_of_the_shared_stretch():
    a, b = qv.Line.through((0, 0), (4, 0)), qv.Line.through((2, 0), (6, 0))
    hits = a.intersect(b)
    assert hits.overlap and len(hits) == 0 and len(hits.stretches) == 1
    s = hits.stretches[0]
    assert sorted(map(tuple, s.points)) == [(2.0, 0.0), (4.0, 0.0)]
    assert near(a.point_at(s.params), s.points, 1e-15)
    assert near(b.point_at(s.other_params), s.points, 1e-15)
    back = b.intersect(a).stretches[0]
    assert np.array_equal(back.params, s.other_params)


def test_unbounded_lines_on_one_line_overlap_without_a_stretch():
    a, b = qv.Line.through((0, 0), (1, 1)), qv.Line.through((5, 5), (6, 6))
    assert not a.intersect(b).overlap
    free = a.intersect(b, infinite=True)
    assert free.overlap and free.stretches == () and len(free) == 1
    assert abs(free.points[0][0] - free.points[0][1]) <= 1e-15


def test_pairs_the_library_does_not_intersect_say_so():
    with pytest.raises(NotImplementedError, match="LineString with Line"):
        qv.LineString([(0, 0), (1, 1)]).intersect(qv.Line.through((0, 0), (0, 2)))
    assert (qv.Line, qv.Line) in qv._capabilities.INTERSECTIONS


def on_both(a, b, hits, tol):
    """The points of hits lie on a at params and on b at other_params."""
    return (near(a.point_at(hits.params), hits.points, tol)
            and near(b.point_at(hits.other_params), hits.points, tol))


def test_a_line_crosses_a_half_circle_once_and_its_whole_circle_twice():
    arc = qv.Arc.through((1, 0), (0, 1), (-1, 0))  # the upper half of the unit circle
    line = qv.Line.through((0, -2), (0, 2))
    hits = line.intersect(arc)
    assert near(hits.points, [(0, 1)], 1e-15) and on_both(line, arc, hits, 1e-14)
    assert hits.params[0] == pytest.approx(3.0) and hits.other_params[0] == pytest.approx(np.pi / 2)
    back = arc.intersect(line)
    assert np.array_equal(back.params, hits.other_params)
    whole = line.intersect(arc, infinite=True)
    assert sorted(map(tuple, np.round(whole.points, 14))) == [(0.0, -1.0), (0.0, 1.0)]
    # A line that stops short of the ellipse and one that only touches it.
    ellipse = qv.Ellipse((0, 0), (2, 0), 0.5)
    assert len(qv.Line.through((3, 0), (4, 0)).intersect(ellipse)) == 0
    assert len(qv.Line.through((3, 0), (4, 0)).intersect(ellipse, infinite=True)) == 2
    tangent = qv.Line.through((-3, 1), (3, 1)).intersect(ellipse)
    assert len(tangent) >= 1 and near(tangent.points, [(0, 1)], 1e-7)


def test_two_circles_cross_at_the_apexes_of_their_lens():
    a, b = qv.Ellipse.circle((0, 0), 1), qv.Ellipse.circle((1, 0), 1)
    hits = a.intersect(b)
    h = np.sqrt(3) / 2
    assert sorted(map(tuple, np.round(hits.points, 12))) == [(0.5, -round(h, 12)),
                                                              (0.5, round(h, 12))]
    assert on_both(a, b, hits, 1e-12) and not hits.overlap
    assert sorted(hits.params) == pytest.approx([np.pi / 3, 5 * np.pi / 3])
    # Circles apart meet nowhere; an arc of a circle shares its stretch with the circle.
    assert len(a.intersect(qv.Ellipse.circle((3, 0), 1))) == 0
    arc = qv.Arc.through((1, 0), (0, 1), (-1, 0))
    shared = arc.intersect(a)
    assert shared.overlap and len(shared) == 0 and len(shared.stretches) == 1
    s = shared.stretches[0]
    assert near(sorted(map(tuple, s.points)), [(-1, 0), (1, 0)], 1e-14)
    assert near(arc.point_at(s.params), s.points, 1e-14)
    assert near(a.point_at(s.other_params), s.points, 1e-14)


def test_rectangles_cross_at_corners_of_their_overlap_or_share_a_side():
    r = qv.Rectangle((0, 0), 2, 2)
    hits = r.intersect(qv.Rectangle((1, 1), 2, 2))
    assert sorted(map(tuple, hits.points)) == [(1.0, 2.0), (2.0, 1.0)] and not hits.overlap
    # Parameters run along the perimeter from the rectangle's first corner.
    assert sorted(hits.params) == [3.0, 5.0]
    side = r.intersect(qv.Rectangle((2, 0), 2, 2))
    assert side.overlap and len(side.stretches) == 1
    assert sorted(map(tuple, side.stretches[0].points)) == [(2.0, 0.0), (2.0, 2.0)]
    assert len(r.intersect(qv.Rectangle((5, 5), 1, 1))) == 0


def test_a_circle_about_a_corner_crosses_the_two_sides_there():
    r, c = qv.Rectangle((0, 0), 2, 2), qv.Ellipse.circle((0, 0), 1)
    hits = r.intersect(c)
    assert sorted(map(tuple, hits.points)) == [(0.0, 1.0), (1.0, 0.0)]
    assert on_both(r, c, hits, 1e-14)
    back = c.intersect(r)
    assert np.array_equal(back.params, hits.other_params)


def test_bsplines_meet_where_the_cubic_crosses_its_chord():
    # y(s) = 6 s (1 - s)(1 - 2 s) on the Bezier parameter s: zero at s = 0, 1/2, 1; x = 3 s.
    cubic = qv.BSpline([(0, 0), (1, 2), (2, -2), (3, 0)])
    chord = qv.Line.through((0, 0), (3, 0)).to_bspline()
    hits = cubic.intersect(chord)
    assert near(sorted(map(tuple, hits.points)), [(0, 0), (1.5, 0), (3, 0)], 1e-9)
    assert on_both(cubic, chord, hits, 1e-9)
    assert len(cubic.intersect(qv.Line.through((0, 5), (3, 5)).to_bspline())) == 0


def test_distance_to_points_and_between_curves():
    line = qv.Line.through((0, 0), (4, 0))
    assert line.distance((1, 2)) == 2.0 and qv.distance((1, -3), line) == 3.0
    circle = qv.Ellipse.circle((0, 0), 1)
    assert circle.distance((3, 4)) == pytest.approx(4.0, rel=1e-15)
    with pytest.raises(NotImplementedError):
        line.distance(circle)


def ends_in_chain(curves, link):
    """Start and end points of the members of a Link in chain order, reversed ones turned."""
    out = []
    for i, turned in zip(link.indices, link.reversed):
        c = curves[i]
        a, b = c.start_point, c.end_point
        out.append((b, a) if turned else (a, b))
    return out


def test_linking_recovers_a_shuffled_polyline_with_turned_pieces():
    rng = np.random.default_rng(11)
    vertices = np.c_[np.linspace(0, 10, 41), np.sin(np.linspace(0, 10, 41))]
    pieces = [qv.Line.through(vertices[i], vertices[i + 1]) for i in range(40)]
    shuffle = rng.permutation(40)
    turn = rng.random(40) < 0.5
    curves = [pieces[i].reversed() if t else pieces[i] for i, t in zip(shuffle, turn)]
    links = qv.link(curves)
    assert not links.ambiguous and len(links.chains) == 1
    (chain,) = links.chains
    assert not chain.closed and sorted(chain.indices) == list(range(40))
    ends = ends_in_chain(curves, chain)
    assert all(near(a[1], b[0], DIST) for a, b in zip(ends, ends[1:]))
    # The chain runs along the polyline one way or the other.
    original = [int(shuffle[i]) for i in chain.indices]
    assert original in (list(range(40)), list(range(39, -1, -1)))
    joined = qv.ComplexString.link(curves)
    assert len(joined) == 40 and joined.length == pytest.approx(
        sum(p.length for p in pieces), rel=1e-14)
    members = list(joined)
    assert all(near(a.end_point, b.start_point, DIST) for a, b in zip(members, members[1:]))


def test_linking_closes_loops_and_keeps_groups_apart():
    square = [qv.Line.through((0, 0), (1, 0)), qv.Line.through((1, 1), (0, 1)),
              qv.Line.through((1, 0), (1, 1)), qv.Line.through((0, 0), (0, 1))]
    (loop,) = qv.link(square).chains
    assert loop.closed and loop.indices.tolist() == [0, 2, 1, 3]
    assert loop.reversed.tolist() == [False, False, False, True]
    assert qv.ComplexString.link(square).closed
    # Mixed kinds: an arc, a B-spline and a line string meeting end to end.
    mixed = [qv.TypedCurve(qv.Arc.through((1, 1), (2, 2), (3, 1))),
             qv.BSpline([(3, 1), (4, 0), (5, 1)], order=3),
             qv.LineString([(0, 0), (0.5, 0.5), (1, 1)])]
    assert qv.link(mixed).chains[0].indices.tolist() == [2, 0, 1]
    apart = qv.link([square[0], qv.Line.through((5, 5), (6, 6)), square[2]])
    assert [c.indices.tolist() for c in apart.chains] == [[0, 2], [1]]
    assert qv.ComplexString.link([square[0], qv.Line.through((5, 5), (6, 6))]) is None
    assert qv.link([]) == qv.Links([], False) and qv.ComplexString.link([]) is None
    with pytest.raises(TypeError):
        qv.link([square[0], "a curve"])


def test_a_branch_makes_the_link_ambiguous():
    # The third curve comes back to the joint of the first two.
    curves = [qv.Line.through((0, 0), (1, 0)), qv.Line.through((1, 0), (1, 1)),
              qv.Line.through((1, 1), (1, 0))]
    links = qv.link(curves)
    assert links.ambiguous and sum(len(c.indices) for c in links.chains) == 3
    with pytest.raises(qv.Error) as refused:
        qv.ComplexString.link(curves)
    assert refused.value.code == 15
