"""Statuses become exceptions carrying the code, its meaning and the function; validation
messages become warnings, and a warning turned into an error by a filter is raised after the
library call has returned."""

import pickle
import warnings

import numpy as np
import pytest

import qvgeom2d as qv

# A failing call of the library for each main status code, and the class it must raise.
FAILURES = [
    (lambda: qv.Rectangle.from_corners((0, 0), (0, 1)), qv.InvalidArgument, 5,
     "QVRectByPtPt2d"),
    (lambda: qv.Ellipse.from_points((1, 1), (1, 1), (2, 2)), qv.Degenerate, 13,
     "QVEllipseByCtrMajMin2d"),
    (lambda: qv.Line.through((0, 0), (1, 0)).ratio_of((5, 0)), qv.OutOfRange, 2,
     "QVLineGetRatioFromPosition2d"),
    (lambda: qv.Line.through((0, 0), (2e8, 0)), qv.OutsideDomain, 10, "QVLineByPtPt2d"),
    (lambda: qv.Ellipse.circle_through((0, 0), (1, 1), (0, 0)), qv.NoSolution, 4,
     "QVEllipseBy3Pt2d"),
    (lambda: qv.BSpline([(0, 0), (1, 1), (2, 0)], order=2).to_arc(), qv.Error, None, None),
]


@pytest.mark.parametrize("call, cls, code, function", FAILURES)
def test_a_failing_call_raises_the_class_of_its_status(call, cls, code, function):
    with pytest.raises(cls) as info:
        call()
    e = info.value
    assert isinstance(e, qv.Error)
    assert e.code != 0 and e.meaning == qv.status_text(e.code)
    if code is not None:
        assert e.code == code and type(e) is cls and e.function == function
        assert str(e) == f"{function}: {e.meaning} (status {code})"


def test_error_classes_follow_the_codes():
    for code in range(-16, 64):
        e = qv.error_from_status(code, function="QVSomething2d")
        assert isinstance(e, qv.Error) and e.code == code
        assert e.meaning == qv.status_text(code)
        assert getattr(type(e), "status", code) == code
    assert issubclass(qv.InvalidArgument, ValueError)
    assert issubclass(qv.OutOfMemory, MemoryError)
    assert issubclass(qv.BadType, TypeError)
    assert type(qv.error_from_status(21)) is qv.Error  # no class of its own
    assert qv.status_text(12345) == "unknown status code"
    copy = pickle.loads(pickle.dumps(qv.error_from_status(5, function="QVLineByPtDirStEnd2d")))
    assert type(copy) is qv.InvalidArgument and str(copy).startswith("QVLineByPtDirStEnd2d: ")


def test_a_vectorised_call_names_the_element_it_failed_on():
    r = qv.Rectangle((0, 0), 2, 1)
    t = np.array([[0.0, 1.0], [2.0, 50.0]])
    with pytest.raises(qv.InvalidArgument) as info:
        r.point_at(t)
    assert info.value.index == 3 and str(info.value).endswith("at index 3")
    with pytest.raises(qv.InvalidArgument) as info:
        r.point_at(50.0)
    assert info.value.index is None


def test_arguments_the_binding_cannot_read_are_type_and_value_errors():
    line = qv.Line.through((0, 0), (1, 1))
    with pytest.raises(TypeError):
        qv.Line.through((0, 0), (1, 2, 3))
    with pytest.raises(TypeError):
        qv.Line.through("ab", (1, 1))
    with pytest.raises(ValueError):
        line.parameter_of([1, 2, 3])
    with pytest.raises(ValueError):
        qv.BSpline([(0, 0), (1, 1), (2, 0)], knots=[0, 0, 1], order=3)
    with pytest.raises(ValueError):
        qv.BSpline([(0, 0), (1, 1), (2, 0)], weights=[1, 1], order=3)


def invalid_bspline():
    return qv.BSpline([(0, 0), (1, 3), (3, 4), (5, 1)], knots=[0, 0, 0, 0, 2, 1, 1, 1])


def test_validation_messages_are_warnings():
    curve = invalid_bspline()
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        assert curve.validate() is False
    assert [str(w.message) for w in caught] == ["GBspCurve2d: Invalid knots"]
    assert all(w.category is qv.ValidationWarning for w in caught)
    assert caught[0].filename == __file__  # attributed to the caller's line


def test_a_warning_made_an_error_is_raised_and_the_next_call_is_clean():
    curve = invalid_bspline()
    with warnings.catch_warnings():
        warnings.simplefilter("error", qv.ValidationWarning)
        with pytest.raises(qv.ValidationWarning, match="Invalid knots"):
            curve.validate()
        assert qv.Line.through((0, 0), (1, 0)).validate() is True


def test_post_validation_of_constructors_reaches_warnings():
    with qv.validation_scope(post=True), warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        qv.Line((0, 0), (3, 4), 0, 1)  # stored as given: not a unit direction
    assert any("GLine2d" in str(w.message) for w in caught)
    assert qv.validation() == {"on": True, "post": False}


def test_tolerances_are_set_and_refused_through_the_library():
    before = qv.tolerances()
    with qv.tolerance_scope(distance=1e-3):
        assert qv.tolerances()["distance"] == 1e-3
        assert qv.Line.through((0, 0), (5e-4, 0)).length == 0  # points closer than it: degenerate
    assert qv.tolerances() == before
    with pytest.raises(qv.Error) as info:
        qv.set_tolerances(distance=-1.0)
    assert info.value.code == 3 and qv.tolerances() == before
