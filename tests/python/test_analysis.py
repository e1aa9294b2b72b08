"""Intersections and distances between curves: what the library computes, through one table of
pairs of kinds, and a plain NotImplementedError for the pairs it does not compute yet."""

import numpy as np
import pytest

import qvgeom2d as qv
from support import near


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
    hits = qv.Line.through((0, 0), (4, 0)).intersect(qv.Line.through((2, 0), (6, 0)))
    assert hits.overlap and len(hits) == 2
    assert sorted(map(tuple, hits.points)) == [(2.0, 0.0), (4.0, 0.0)]


def test_pairs_the_library_does_not_intersect_say_so():
    arc = qv.Arc.through((1, 0), (0, 1), (-1, 0))
    with pytest.raises(NotImplementedError, match="Arc with Line"):
        arc.intersect(qv.Line.through((0, 0), (0, 2)))
    assert (qv.Line, qv.Line) in qv._capabilities.INTERSECTIONS


def test_distance_to_points_and_between_curves():
    line = qv.Line.through((0, 0), (4, 0))
    assert line.distance((1, 2)) == 2.0 and qv.distance((1, -3), line) == 3.0
    circle = qv.Ellipse.circle((0, 0), 1)
    assert circle.distance((3, 4)) == pytest.approx(4.0, rel=1e-15)
    with pytest.raises(NotImplementedError):
        line.distance(circle)
