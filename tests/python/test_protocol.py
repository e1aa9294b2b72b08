"""The surface every curve kind shares, checked on one curve of each kind against the kind's own
answers: points on the curve, lengths against dense polylines, boxes, reversal, transformation,
the B-spline and exchange forms."""

import math
import xml.etree.ElementTree as ET

import numpy as np
import pytest

import qvgeom2d as qv
from support import DIST, near, parameters_along, sample_curves

NAMES = sorted(sample_curves())
PROTOCOL = ("length", "range", "box", "point_at", "parameter_of", "reversed", "transformed",
            "to_bspline", "to_exchange", "validate", "nearest", "distance", "intersect",
            "_repr_svg_")
# What the library does not do yet for a kind: these names are absent from its class.
NOT_YET = {}


def test_every_kind_has_the_protocol_and_a_sample():
    kinds_sampled = {type(c) for c in sample_curves().values()}
    for kind in qv.KINDS:
        assert kind in kinds_sampled, f"{kind.__name__} has no sample curve in support.py"
        gaps = NOT_YET.get(kind, set())
        missing = [name for name in PROTOCOL if name not in gaps and not hasattr(kind, name)]
        assert not missing, f"{kind.__name__} lacks {missing}"
        assert not any(hasattr(kind, name) for name in gaps), f"update NOT_YET for {kind}"


def same_points(c, a, b):
    """Points of one curve evaluated two ways: the same bits, except that a B-spline evaluates
    ascending arrays with the library's walk over the spans (QVBspCurveEvalMany2d), which
    rounds otherwise than one evaluation a parameter (test_bspline_edit.py shows it)."""
    if isinstance(c, qv.BSpline):
        return near(a, b, 1e-14 * max(1.0, float(np.abs(c.poles).max())))
    return np.array_equal(a, b)


@pytest.mark.parametrize("name", NAMES)
def test_point_at_takes_scalars_and_arrays_of_any_shape(name):
    c = sample_curves()[name]
    t = parameters_along(c, 12)
    one_by_one = np.array([c.point_at(float(u)) for u in t])
    assert c.point_at(float(t[3])).shape == (2,)
    assert same_points(c, c.point_at(t), one_by_one)
    assert same_points(c, c.point_at(list(t)), one_by_one)
    grid = c.point_at(t.reshape(3, 4))
    assert grid.shape == (3, 4, 2)
    assert same_points(c, grid.reshape(12, 2), one_by_one)
    assert c.point_at(np.array([], dtype=float)).shape == (0, 2)
    # Non-float input is converted, a non-contiguous view read as it is.
    assert same_points(c, c.point_at(t[::2]), one_by_one[::2])
    # Parameters in any order give the points of the same parameters in order.
    shuffled = np.random.default_rng(7).permutation(12)
    assert same_points(c, c.point_at(t[shuffled]), one_by_one[shuffled])


@pytest.mark.parametrize("name", NAMES)
def test_parameter_of_finds_the_points_again(name):
    c = sample_curves()[name]
    points = c.point_at(parameters_along(c, 11)[1:-1])
    u = c.parameter_of(points)
    assert u.shape == (9,)
    assert near(c.point_at(u), points, 10 * DIST)
    assert isinstance(c.parameter_of(points[4]), float)
    assert near(c.point_at(c.parameter_of(tuple(points[4]))), points[4], 10 * DIST)


@pytest.mark.parametrize("name", NAMES)
def test_length_is_that_of_a_dense_polyline(name):
    c = sample_curves()[name]
    if isinstance(c, qv.TypedCurve):  # the length of the curve it holds
        assert c.length == c.curve.length
        return
    if isinstance(c, qv.ComplexString):  # the sum of its members', each checked as its kind
        assert c.length == pytest.approx(sum(m.length for m in c), rel=1e-15)
        return
    if isinstance(c, (qv.Rectangle, qv.LineString)):
        if isinstance(c, qv.Rectangle):
            vertices = np.vstack([c.corners, c.corners[:1]])
        else:
            vertices = c.points
        assert c.length == pytest.approx(np.sum(np.hypot(*np.diff(vertices, axis=0).T)), rel=1e-12)
        return
    p = c.point_at(parameters_along(c, 20001))
    polyline = np.sum(np.hypot(*np.diff(p, axis=0).T))
    assert c.length == pytest.approx(polyline, rel=1e-6)


@pytest.mark.parametrize("name", NAMES)
def test_box_holds_every_point(name):
    c = sample_curves()[name]
    low, high = c.box
    p = c.point_at(parameters_along(c, 2001))
    assert np.all(p >= low - DIST) and np.all(p <= high + DIST)
    if not isinstance(c, qv.BSpline):  # a B-spline's box is that of its poles
        assert near(p.min(axis=0), low, 1e-3 * c.length) and near(p.max(axis=0), high,
                                                                  1e-3 * c.length)


@pytest.mark.parametrize("name", NAMES)
def test_reversed_is_the_same_curve_run_backwards(name):
    c = sample_curves()[name]
    if "reversed" in NOT_YET.get(type(c), ()):
        pytest.skip(f"the library has no reversal of {type(c).__name__} yet")
    r = c.reversed()
    assert type(r) is type(c)
    assert r.length == pytest.approx(c.length, rel=1e-12)
    assert near(r.start_point, c.end_point, DIST) and near(r.end_point, c.start_point, DIST)
    for p in c.point_at(parameters_along(c, 7)):
        assert r.distance(p) <= 10 * DIST


@pytest.mark.parametrize("name", NAMES)
def test_transformed_is_the_image_of_the_curve(name):
    c = sample_curves()[name]
    t = qv.Transform.shift((3, -1)) @ qv.Transform.rotation(0.7, center=(1, 2))
    if "transformed" in NOT_YET.get(type(c), ()):
        pytest.skip(f"the library has no transformation of {type(c).__name__} yet")
    image = c.transformed(t)
    assert image.length == pytest.approx(c.length, rel=1e-12)
    for p in t.apply(c.point_at(parameters_along(c, 7))):
        assert image.distance(p) <= 10 * DIST


@pytest.mark.parametrize("name", NAMES)
def test_bspline_and_exchange_forms_are_the_same_curve(name):
    c = sample_curves()[name]
    b = c.to_bspline()
    assert isinstance(b, qv.BSpline)
    assert b.length == pytest.approx(c.length, rel=1e-9)
    for p in c.point_at(parameters_along(c, 9)):
        assert b.distance(p) <= 10 * DIST
    x = c.to_exchange()
    assert isinstance(x, qv.ExchangeRecord)
    assert x.to_bspline().length == pytest.approx(c.length, rel=1e-9)


@pytest.mark.parametrize("name", NAMES)
def test_samples_are_valid_and_show_themselves(name):
    c = sample_curves()[name]
    assert c.validate() is True
    assert type(c).__name__ in repr(c)
    picture = ET.fromstring(c._repr_svg_().split("?>", 1)[1])
    strokes = [e for e in picture.iter() if e.tag.endswith(("polyline", "polygon"))]
    assert any(e.get("stroke") == qv._style.PALETTE[0] for e in strokes)


def test_nearest_is_the_least_distance_of_the_curve():
    probe = np.array([1.5, 0.7])
    for name, c in sample_curves().items():
        n = c.nearest(probe)
        dense = c.point_at(parameters_along(c, 40001))
        least = np.min(np.hypot(*(dense - probe).T))
        assert n.distance == pytest.approx(math.dist(n.point, probe), abs=1e-12), name
        assert least - 1e-6 <= n.distance <= least + 10 * DIST, name
        assert near(c.point_at(n.parameter), n.point, 10 * DIST), name
        assert c.distance(probe) == pytest.approx(n.distance, abs=DIST), name
