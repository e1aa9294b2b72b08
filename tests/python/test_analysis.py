"""Intersections and distances between curves: the pairs of kinds with a function of their own,
through one table, and every other pair through the library's typed curves; a curve against
itself."""

import numpy as np
import pytest

import qvgeom2d as qv
from support import DIST, near, sample_curves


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


def test_pairs_without_a_function_of_their_own_meet_through_the_typed_curves():
    # A line string's parameter is its arc length; the crossing of y = x with x = 0.5 ... 2.
    string = qv.LineString([(0, 0), (1, 1), (3, 1)])
    line = qv.Line.through((2, -1), (2, 3))
    assert (type(string), type(line)) not in qv._capabilities.INTERSECTIONS
    hits = string.intersect(line)
    assert near(hits.points, [(2, 1)], 10 * DIST)
    assert hits.params[0] == pytest.approx(np.sqrt(2) + 1, abs=10 * DIST)
    assert hits.other_params[0] == pytest.approx(2.0, abs=10 * DIST)
    back = line.intersect(string)
    assert near(back.points, hits.points, 10 * DIST)
    assert back.params[0] == pytest.approx(hits.other_params[0], abs=10 * DIST)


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
    gap = line.distance(qv.Ellipse.circle((2, 3), 1))
    assert gap.distance == pytest.approx(2.0, abs=10 * DIST)
    assert near(gap.point, (2, 0), 10 * DIST) and near(gap.other_point, (2, 2), 10 * DIST)


def test_two_circles_apart_are_nearest_along_the_line_of_their_centres():
    # Centres 5 apart along (3, 4), radii 1 and 2: the gap is 2, on the line of the centres.
    a, b = qv.Ellipse.circle((0, 0), 1), qv.Ellipse.circle((3, 4), 2)
    gap = qv.distance(a, b)
    assert gap.distance == pytest.approx(2.0, abs=10 * DIST)
    assert near(gap.point, (0.6, 0.8), 10 * DIST) and near(gap.other_point, (1.8, 2.4), 10 * DIST)
    assert near(a.point_at(gap.param), gap.point, 10 * DIST)
    assert near(b.point_at(gap.other_param), gap.other_point, 10 * DIST)
    back = b.distance(a)
    assert back.distance == pytest.approx(gap.distance, abs=10 * DIST)
    assert near(back.point, gap.other_point, 10 * DIST)


CUBIC = [(0, 0), (1, 3), (3, 4), (5, 1), (7, 3), (8, 0)]


@pytest.mark.parametrize("other", [
    qv.Line.through((0, 6), (8, 6)),
    qv.LineString([(-1, 6), (4, 6), (9, 6)]),
    qv.Arc.through((-1, 7), (4, 6), (9, 7)),
    qv.ComplexString([qv.Line.through((-1, 6), (4, 6)), qv.Line.through((4, 6), (9, 6))]),
], ids=["line", "linestring", "arc", "chain"])
def test_the_nearest_points_of_a_bspline_and_any_curve_face_each_other(other):
    # Whatever the kind, the nearest pair is joined by a common normal: perpendicular to both
    # tangents (the second curve is straight or flat there), and no sampled pair is nearer.
    cubic = qv.BSpline(CUBIC)
    gap = qv.distance(cubic, other)
    assert near(cubic.point_at(gap.param), gap.point, 10 * DIST)
    assert near(other.point_at(gap.other_param), gap.other_point, 10 * DIST)
    assert gap.distance == pytest.approx(np.hypot(*(gap.other_point - gap.point)), abs=1e-12)
    joint = (gap.other_point - gap.point) / gap.distance
    assert abs(np.dot(joint, cubic.tangent(gap.param))) <= 1e-6
    samples = cubic.point_at(np.linspace(*cubic.range, 400))
    assert np.min(other.distance(samples)) >= gap.distance - 10 * DIST


def test_curves_that_meet_are_at_distance_zero_and_unbounded_ones_where_they_would_meet():
    # The lines y = 0 (to x = 1) and y = x - 2 (from x = 3) meet, continued, at (2, 0); bounded,
    # their nearest points are their ends (1, 0) and (3, 1).
    a, b = qv.Line.through((0, 0), (1, 0)), qv.Line.through((3, 1), (4, 2))
    bounded = qv.distance(a, b)
    assert bounded.distance == pytest.approx(np.sqrt(5), abs=10 * DIST)
    assert near(bounded.point, (1, 0), 10 * DIST) and near(bounded.other_point, (3, 1), 10 * DIST)
    free = qv.distance(a, b, infinite=True)
    assert free.distance <= 10 * DIST and near(free.point, (2, 0), 10 * DIST)
    assert free.param == pytest.approx(2.0, abs=10 * DIST)
    assert free.other_param == pytest.approx(-np.sqrt(2), abs=10 * DIST)
    crossing = qv.distance(qv.BSpline(CUBIC), qv.LineString([(0, 2), (8, 2)]))
    assert crossing.distance <= 10 * DIST and crossing.point[1] == pytest.approx(2, abs=10 * DIST)


def test_every_pair_of_kinds_meets_where_its_distance_is_zero():
    # Two functions of the library against each other over every pair of sample curves (each
    # with itself too): the nearest points lie on their curves, curves with points or stretches
    # in common are at distance 0 and curves at distance 0 have something in common, and every
    # point found lies on both curves.
    curves = sample_curves()
    wrong = []
    for na, a in curves.items():
        for nb, b in curves.items():
            gap, hits = qv.distance(a, b), qv.intersect(a, b)
            common = list(hits.points) + [p for s in hits.stretches for p in s.points]
            if a.distance(gap.point) > 10 * DIST or b.distance(gap.other_point) > 10 * DIST:
                wrong.append((na, nb, "nearest points off the curves"))
            if bool(common) != (gap.distance <= 10 * DIST):
                wrong.append((na, nb, f"{len(common)} points in common, distance {gap.distance}"))
            if any(a.distance(p) > 10 * DIST or b.distance(p) > 10 * DIST for p in common):
                wrong.append((na, nb, "a point in common off a curve"))
    assert not wrong


def test_a_chain_meets_a_circle_member_by_member_with_chain_parameters():
    # The closed chain: the bottom side, a half circle of radius 1 about (2, 1), the top and
    # left sides. The circle of radius 1.2 about (2, 1) holds the half circle and crosses the
    # sides at x = 2 - sqrt(1.44 - 1).
    chain = qv.ComplexString([qv.Line.through((0, 0), (2, 0)),
                              qv.Arc.through((2, 0), (3, 1), (2, 2)),
                              qv.LineString([(2, 2), (0, 2), (0, 0)])])
    circle = qv.Ellipse.circle((2, 1), 1.2)
    hits = qv.intersect(chain, circle)
    x = 2 - np.sqrt(0.44)
    assert sorted(map(tuple, np.round(hits.points, 9))) == [(round(x, 9), 0.0), (round(x, 9), 2.0)]
    assert on_both(chain, circle, hits, 10 * DIST)
    assert sorted(np.floor(hits.params)) == [0.0, 2.0]  # the first and the third member


def test_unbounded_curves_of_any_kinds_meet_beyond_their_ends():
    # A segment on y = 0 and an arc of the circle of radius 1 about (3, 0) that stops short of
    # the axis on its left: continued, the line crosses the whole circle.
    string = qv.LineString([(0, 0), (1, 0)])
    arc = qv.Arc.from_center((3, 0), (3.5, -np.sqrt(0.75)), (3.5, np.sqrt(0.75)))
    assert len(string.intersect(arc)) == 0
    free = string.intersect(arc, infinite=True)
    assert sorted(map(tuple, np.round(free.points, 9))) == [(2.0, 0.0), (4.0, 0.0)]
    assert sorted(free.params) == pytest.approx([2.0, 4.0], abs=10 * DIST)


def test_a_curve_crossing_itself_gives_both_passes_and_one_running_over_itself_a_stretch():
    # The Z drawn back across itself: (0, 0) to (2, 2) to (2, 0) to (0, 2) crosses at (1, 1),
    # sqrt(2) along the first segment and 2 sqrt(2) + 2 + sqrt(2) along the last.
    z = qv.LineString([(0, 0), (2, 2), (2, 0), (0, 2)])
    found = z.self_intersections()
    assert near(found.points, [(1, 1)], 10 * DIST) and len(found.stretches) == 0
    assert found.params[0] == pytest.approx([np.sqrt(2), 3 * np.sqrt(2) + 2], abs=10 * DIST)
    # A B-spline loop: both passes reach one point.
    loop = qv.BSpline.through([(0, 0), (2, 2), (4, 0), (2, -1), (0, 2)])
    crossing = loop.self_intersections()
    assert len(crossing.points) == 1 and crossing.params[0, 0] < crossing.params[0, 1]
    assert near(loop.point_at(crossing.params[0]), [crossing.points[0]] * 2, 1e-4)
    # Back along itself: the string runs over (1, 0) ... (2, 0) twice.
    back = qv.LineString([(0, 0), (2, 0), (1, 0), (1, 1)])
    over = back.self_intersections()
    assert len(over.stretches) == 1
    first = back.point_at(over.stretches[0, :2])
    second = back.point_at(over.stretches[0, 2:])
    assert sorted(map(tuple, np.round(first, 9))) == [(1.0, 0.0), (2.0, 0.0)]
    assert near(first[0], second[0], 10 * DIST) and near(first[1], second[1], 10 * DIST)
    # Kinds that cannot cross themselves find nothing.
    for curve in (qv.Ellipse.circle((0, 0), 1), qv.Rectangle((0, 0), 2, 1)):
        assert len(curve.self_intersections().points) == 0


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
