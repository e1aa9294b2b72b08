"""Complex strings (chains of curves over [0, n], member i covering [i, i + 1]) and boundaries
(the loops of a region): building from members, form and scope, member lookup, evaluation along
the chain against the members' own, reversal, repair, flattening, transformation, validation."""

import copy
import math
import warnings

import numpy as np
import pytest

import qvgeom2d as qv
from support import DIST, near


def L(p, q):
    return qv.Line.through(p, q)


def square():
    """The unit square, counter-clockwise from the origin, as four lines."""
    return qv.ComplexString([L((0, 0), (1, 0)), L((1, 0), (1, 1)), L((1, 1), (0, 1)),
                             L((0, 1), (0, 0))])


def bracket():
    """An open chain of every kind of member with a parameter of its own."""
    return qv.ComplexString([
        L((0, 0), (3, 0)),
        qv.Arc.from_center((3, 1), (3, 0), (4, 1)),
        qv.LineString([(4, 1), (4, 3), (2, 4)]),
        qv.BSpline([(2, 4), (1, 5), (0, 4), (-1, 3)]),
        qv.Arc(qv.Ellipse((-1, 2), (0, 1), 0.5), 0.0, math.pi / 2),
    ])


def messages(call):
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        result = call()
    return result, [str(w.message) for w in caught]


def test_built_from_members_as_copies_of_them():
    parts = [L((0, 0), (3, 0)), qv.Arc.from_center((3, 1), (3, 0), (4, 1)),
             qv.LineString([(4, 1), (4, 3), (2, 4)])]
    c = qv.ComplexString(parts)
    assert len(c) == 3 and c.types == [103, 116, 104] and c.range == (0.0, 3.0)
    assert [type(m) for m in c] == [qv.Line, qv.Arc, qv.LineString]
    assert c[0] == parts[0] and c[1] == parts[1] and c[-1].points.tolist() == [[4, 1], [4, 3],
                                                                               [2, 4]]
    with pytest.raises(IndexError):
        c[3]
    tail = c[1:]  # a slice is a chain of copies of those members
    assert type(tail) is qv.ComplexString and tail.types == [116, 104]
    assert near(tail.start_point, (3, 0), 1e-15) and tail.validate()
    with pytest.raises(qv.InvalidArgument):
        c[5:]  # no members
    del parts  # the chain holds copies of its own
    assert c.members[2].length == pytest.approx(2 + math.sqrt(5))
    assert (c.form, c.scope) == (1, 1) and not c.closed and c.validate()
    assert repr(c) == "ComplexString([Line, Arc, LineString], form=1)"
    assert copy.deepcopy(c).types == c.types and c.copy().length == c.length


def test_form_and_scope_as_the_library_classifies_them():
    halves = qv.ComplexString([qv.Arc.from_center((0, 0), (1, 0), (-1, 0)),
                               qv.Arc.from_center((0, 0), (-1, 0), (1, 0))])
    cases = [  # chain, form, scope
        (square(), 2, 1),  # closed, a corner at the start
        (halves, 3, 1),  # closed with the same tangent at both ends
        (qv.ComplexString([L((0, 0), (1, 0)), L((1, 0), (3, 0))]), 1, 2),  # on one line
        (qv.ComplexString([L((0, 0), (1, 1)), qv.LineString([(1, 1), (2, 0)])]), 1, 1),
        (qv.ComplexString([qv.Line((2, 2), (1, 0), 0, 0)]), 3, 3),  # a point: ends and tangents meet
        (qv.ComplexString([qv.Rectangle((0, 0), 2, 1)]), 2, 1),
    ]
    for c, form, scope in cases:
        assert (c.form, c.scope) == (form, scope), repr(c)
        assert c.closed == (form >= 2), repr(c)
    with pytest.raises(qv.InvalidArgument):
        qv.ComplexString([])
    with pytest.raises(TypeError, match="expected a curve"):
        qv.ComplexString([L((0, 0), (1, 0)), (1, 0)])


def test_points_along_the_chain_are_the_members_at_their_fractions():
    c = bracket()
    p = np.linspace(0, 5, 51)
    points = c.point_at(p)
    index, own = c.member_of(p)
    assert index.tolist() == [min(int(x), 4) for x in p]
    for i in range(5):
        m = c[i]
        on = index == i
        fractions = p[on] - i
        assert np.allclose(own[on], m.parameter_at_ratio(fractions), rtol=0, atol=1e-12)
        assert near(points[on], m.point_at(own[on]), 1e-12)
        assert np.allclose(c.chain_parameter(i, own[on]), p[on], rtol=0, atol=1e-12)
    assert near(c.point_at([0, 5]), [c.start_point, c.end_point], 0)
    assert near(c.start_point, (0, 0), 0) and near(c.end_point, (-1.5, 2), 1e-15)
    with pytest.raises(qv.InvalidArgument) as info:
        c.point_at([1.0, 5.5])
    assert info.value.index == 1
    with pytest.raises(qv.InvalidArgument) as info:
        c.member_of([0.5, -0.1])
    assert info.value.function == "ComplexString.member_of" and info.value.index == 1


def test_parameters_of_points_and_projections():
    c = bracket()
    p = np.array([0.3, 1.5, 2.25, 3.6, 4.9])
    assert np.allclose(c.parameter_of(c.point_at(p)), p, rtol=0, atol=1e-9)
    assert c.parameter_of(c.start_point) == 0.0 and c.parameter_of(c.end_point) == 5.0
    s = square()
    # The normal is the member's tangent turned clockwise: outward on a counter-clockwise loop.
    pr = s.project([(0.5, -1), (0.5, 0.2), (2, 0.5), (0.5, 0.9)])
    assert near(pr.point, [(0.5, 0), (0.5, 0), (1, 0.5), (0.5, 1)], 1e-15)
    assert near(pr.normal, [(0, -1), (0, -1), (1, 0), (0, 1)], 1e-15)
    assert np.allclose(pr.signed_distance, [1, -0.2, 1, -0.1], rtol=0, atol=1e-15)
    n = s.nearest((0.5, 0.2))
    assert near(n.point, (0.5, 0), 1e-15) and n.parameter == pytest.approx(0.5)
    assert s.distance([(0.5, 0.2), (3, 1)]).tolist() == pytest.approx([0.2, 2])


def test_parameters_of_points_beyond_a_line_string_member():
    c = qv.ComplexString([qv.LineString([(0, 0), (1, 2), (3, 3)]), L((3, 3), (5, 3))])
    error = None
    try:
        values = (c.parameter_of((3, 4)), c.parameter_of((-1, -1)))
    except qv.Error as e:
        error = e.with_traceback(None)
    del c  # the expected failure's traceback must not keep the chain alive
    if error:
        raise error
    assert values == (pytest.approx(1.0), 0.0)


def test_lengths_boxes_and_measures_along_the_chain():
    c = bracket()
    lengths = [m.length for m in c]
    assert c.length == pytest.approx(sum(lengths), rel=1e-15)
    boxes = [m.box for m in c]
    assert near(c.box.low, np.min([b.low for b in boxes], axis=0), 0)
    assert near(c.box.high, np.max([b.high for b in boxes], axis=0), 0)
    assert c.approx_length == pytest.approx(sum(m.approx_length for m in c), rel=1e-15)
    ends = np.cumsum(lengths)
    # From the start past two joints: on the third member, at the rest of the distance.
    p, t, beyond = c.point_along(c.start_point, ends[1] + 1.0)
    assert not beyond and near(p, (4, 2), 1e-9) and t == pytest.approx(2 + 1 / c[2].length)
    back, t_back, _ = c.point_along(p, ends[1] + 1.0, direction=-1)
    assert near(back, (0, 0), 1e-9) and t_back == pytest.approx(0, abs=1e-9)
    assert c.distance_along(c.start_point, p) == pytest.approx(ends[1] + 1.0)
    assert c.distance_along(c[1].point_at_ratio(0.5), c[3].start_point) == pytest.approx(
        lengths[1] / 2 + lengths[2])
    with pytest.raises(qv.InvalidArgument):
        c.point_along(c.start_point, c.length + 1)  # past the chain's end
    half = c.halfway
    assert c.distance_along(c.start_point, half.point) == pytest.approx(c.length / 2)
    with_zero = qv.ComplexString([L((0, 0), (1, 0)), qv.Line((1, 0), (1, 0), 0, 0),
                                  L((1, 0), (2, 0))])
    assert with_zero.degenerate_members() == [1] and c.degenerate_members() == []
    # A closed chain: the way through a third point; the seam of an interval running back.
    s = square()
    assert s.distance_along((0.5, 0), (0, 0.5)) == pytest.approx(3)
    assert s.distance_along((0.5, 0), (0, 0.5), through=(0, 0)) == pytest.approx(1)
    assert s.crosses_seam(3.5, 0.5).crosses and not s.crosses_seam(0.5, 3.5).crosses
    assert s.knot_tolerance == pytest.approx(DIST)  # each member one unit long


def test_reversal_runs_the_chain_backwards():
    c = bracket()
    r = c.reversed()
    assert r.types == c.types[::-1] and (r.form, r.scope) == (c.form, c.scope)
    p = np.linspace(0, 5, 41)
    assert near(r.point_at(5 - p), c.point_at(p), 1e-9)
    in_place = c.copy()
    assert in_place.reverse() is None
    assert near(in_place.point_at(p), r.point_at(p), 0)
    assert r.reversed().validate() and near(r.reversed().point_at(p), c.point_at(p), 1e-9)
    typed = qv.TypedCurve(c).reversed()
    assert typed.type == 112 and near(typed.point_at(p), r.point_at(p), 0)


def test_repair_turns_members_running_against_the_chain():
    bad = qv.ComplexString([L((1, 0), (0, 0)), L((1, 0), (1, 1)), L((0, 1), (1, 1)),
                            L((0, 1), (0, 0))])
    valid, said = messages(bad.validate)
    assert not valid
    assert said == [f"GComplexString2d: curve[{i}] and [{i - 1}] are not connected"
                    for i in (1, 2, 3)]
    fixed = bad.repaired()
    assert messages(fixed.validate) == (True, [])
    assert near(fixed.start_point, (0, 0), 0) and fixed.length == pytest.approx(4)
    assert near(fixed.point_at([0.5, 1.5, 2.5, 3.5]), [(0.5, 0), (1, 0.5), (0.5, 1), (0, 0.5)],
                1e-15)
    assert near(bad[0].start_point, (1, 0), 0)  # the original is as it was


def test_nested_chains_flatten_into_their_leaves():
    inner = qv.ComplexString([L((1, 0), (1, 1)), qv.LineString([(1, 1), (0, 1)])])
    nested = qv.ComplexString([L((0, 0), (1, 0)), inner, L((0, 1), (0, 0))])
    assert nested.types == [103, 112, 103] and nested.scope == 0  # a nested member has no scope
    valid, said = messages(nested.validate)
    assert not valid and "GComplexString2d: curve[1] contains GComplexString2d" in said
    with pytest.raises(qv.InvalidArgument):
        nested.reversed()  # the library refuses nested members here
    flat = nested.flatten()
    assert flat.types == [103, 103, 104, 103] and messages(flat.validate) == (True, [])
    assert flat.length == pytest.approx(4) and flat.closed
    assert type(nested[1]) is qv.ComplexString and nested[1].types == [103, 104]
    assert square().flatten().types == [103] * 4  # nothing nested: a copy


def test_line_strings_split_into_lines():
    c = qv.ComplexString([qv.LineString([(0, 0), (1, 0), (1, 1), (2, 1)]), L((2, 1), (3, 1))])
    lines = c.line_strings_to_lines()
    assert lines.types == [103] * 4 and lines.length == pytest.approx(c.length)
    assert near([m.end_point for m in lines], [(1, 0), (1, 1), (2, 1), (3, 1)], 0)
    assert messages(lines.validate) == (True, [])


def test_transformations_of_the_chain_and_in_place():
    c = bracket()
    t = qv.Transform.rotation(0.5, center=(1, 1)) @ qv.Transform.scaling(2)
    image = c.transformed(t)
    p = np.linspace(0, 5, 21)
    assert near(image.point_at(p), t.apply(c.point_at(p)), 1e-12)
    assert image.length == pytest.approx(2 * c.length, rel=1e-12)
    moved = c.copy()
    assert moved.transform(t) is None
    assert near(moved.point_at(p), image.point_at(p), 0) and moved.scope == c.scope
    mirrored = square().transformed(qv.Transform.mirror())
    assert mirrored.closed and near(mirrored.point_at(0.5), (0.5, 0), 0)
    assert near(mirrored.point_at(1.5), (1, -0.5), 1e-15)  # now clockwise


def test_the_chain_as_one_bspline():
    c = bracket()
    b = c.to_bspline()
    assert b.length == pytest.approx(c.length, rel=1e-9)
    assert b.range == pytest.approx((0, 5))
    assert np.all(c.distance(b.point_at(np.linspace(0, 5, 101))) < 10 * DIST)
    assert c.to_exchange().num_poles == len(b)


def test_boundaries_from_points():
    b = qv.Boundaries.from_points([(0, 0), (2, 0), (2, 2), (0, 2)])
    assert len(b) == 1 and repr(b) == "Boundaries(<1 loops>)"
    loop = b[0]
    assert loop.types == [104] and (loop.form, loop.scope) == (2, 1)
    assert loop[0].points.tolist() == [[0, 0], [2, 0], [2, 2], [0, 2], [0, 0]]
    assert loop.length == 8 and b.box == qv.Box((0, 0), (2, 2))
    assert messages(b.validate) == (True, [])
    assert b.copy()[0][0].points.tolist() == loop[0].points.tolist()
    with pytest.raises(qv.InvalidArgument):
        qv.Boundaries.from_points(np.zeros((0, 2)))
    with pytest.raises(ValueError):
        qv.Boundaries.from_points(np.zeros((2, 2, 2)))


def test_boundaries_of_loops_and_single_curves():
    hole = qv.Ellipse.circle((0.5, 0.5), 0.2)
    b = qv.Boundaries([square(), hole, qv.Rectangle((0.1, 0.1), 0.1, 0.1)])
    assert len(b) == 3 and [loop.types for loop in b] == [[103] * 4, [115], [105]]
    assert [loop.form for loop in b.loops] == [2, 3, 2]
    assert messages(b.validate) == (True, [])
    assert b.box == qv.Box((0, 0), (1, 1)) and b[-1][0] == qv.Rectangle((0.1, 0.1), 0.1, 0.1)
    broken = qv.Boundaries([square(), qv.ComplexString([L((0, 0), (1, 0)), L((2, 0), (2, 1))])])
    valid, said = messages(broken.validate)
    assert not valid and said == ["GComplexString2d: curve[1] and [0] are not connected"]
    empty = qv.Boundaries([])
    assert len(empty) == 0 and empty.validate()  # an empty record is valid
    with pytest.raises(qv.InvalidArgument):
        empty.box
    with pytest.raises(IndexError):
        b[3]
