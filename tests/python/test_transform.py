"""Transformations and boxes: the vector library's value types."""

import math

import numpy as np
import pytest

import qvgeom2d as qv
from support import near


def test_rotation_shift_scaling_and_mirror_map_points():
    p = np.array([[1.0, 0.0], [0.0, 2.0]])
    assert near(qv.Transform.rotation(math.pi / 2).apply(p), [(0, 1), (-2, 0)], 1e-15)
    assert near(qv.Transform.rotation(math.pi, center=(1, 1)).apply((0, 0)), (2, 2), 1e-15)
    assert near(qv.Transform.shift((1, -1)).apply(p), [(2, -1), (1, 1)], 0)
    assert near(qv.Transform.scaling(2, center=(1, 0)).apply(p), [(1, 0), (-1, 4)], 0)
    m = qv.Transform.mirror((0, 1), math.pi / 4)  # the line y = x + 1
    assert m.mirrors and near(m.apply([(0, 0), (2, 3)]), [(-1, 1), (2, 3)], 1e-15)
    general = qv.Transform(((2, 1), (0, 1)), translation=(1, 0), scale=0.5)
    assert near(general.apply((1, 2)), (0.5 * 4 + 1, 0.5 * 2), 0) and not general.mirrors
    assert qv.Transform.identity().apply(p).tolist() == p.tolist()


def test_the_4x4_matrix_maps_row_vectors_as_the_transformation():
    t = qv.Transform(((2, 1), (0, 1)), translation=(1, -3), scale=0.5) @ qv.Transform.rotation(1)
    p = np.array([[0.5, -2.0], [3.0, 1.0], [0, 0]])
    homogeneous = np.column_stack([p, np.zeros(3), np.ones(3)]) @ t.matrix4x4
    assert near(homogeneous[:, :2] / homogeneous[:, 3:], t.apply(p), 1e-14)
    assert t.matrix4x4[:, 3].tolist() == [0, 0, 0, 1]


def test_composition_and_inverse():
    a = qv.Transform.rotation(0.3, center=(1, 2))
    b = qv.Transform(((1, 2), (0, 1)), translation=(3, -1), scale=2)
    p = np.array([[0.5, -2.0], [3.0, 1.0]])
    assert near((a @ b).apply(p), a.apply(b.apply(p)), 1e-13)
    assert near((a @ b).inverse().apply((a @ b).apply(p)), p, 1e-13)
    assert (qv.Transform.mirror() @ qv.Transform.rotation(1.0)).mirrors
    with pytest.raises(qv.InvalidArgument):
        qv.Transform(((1, 2), (2, 4))).inverse()
    with pytest.raises(ValueError):
        qv.Transform(((1, 2, 3), (2, 4, 5)))


def test_boxes():
    b = qv.Box((0, 1), (3, 5))
    low, high = b
    assert low.tolist() == [0, 1] and high.tolist() == [3, 5]
    assert (b.width, b.height) == (3, 4) and b == qv.Box((0, 1), (3, 5))
    assert repr(b) == "Box(low=(0.0, 1.0), high=(3.0, 5.0))"
