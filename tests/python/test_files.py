"""Files of curves: the binary stream layout (little-endian fields in declaration order after a
one-byte type tag) and the text dump, written and read back through load/save and loads/dumps;
damaged input named by its record and the byte or line where reading failed."""

import errno
import struct

import numpy as np
import pytest

import qvgeom2d as qv
from support import parameters_along, sample_curves

LINE = qv.Line.through((1, 2), (4, 6))


def same_curve(a, b):
    """The same kind, range and points, bit for bit."""
    if type(a) is not type(b) or a.range != b.range:
        return False
    t = parameters_along(a, 9)
    return np.array_equal(a.point_at(t), b.point_at(t))


def test_a_line_and_an_ellipse_in_the_stream_layout():
    data = qv.dumps(LINE)
    assert data == struct.pack("<B6d", 103, 1, 2, 0.6, 0.8, 0, 5)
    e = qv.Ellipse((1, 2), (3, 0), 0.5)
    assert qv.dumps(e) == struct.pack("<B5dB", 115, 1, 2, 3, 0, 0.5, e.orientation)
    # One after another, without a header.
    assert qv.dumps([LINE, e]) == data + qv.dumps(e)
    assert qv.dumps([]) == b""


@pytest.mark.parametrize("format", ["stream", "text"])
def test_every_kind_comes_back_as_it_was_written(format):
    curves = list(sample_curves().values())
    back = qv.loads(qv.dumps(curves, format=format))
    assert len(back) == len(curves)
    for c, b in zip(curves, back):
        own = c.curve if isinstance(c, qv.TypedCurve) else c
        assert same_curve(own, b), (format, own)
    chain = [b for b in back if isinstance(b, qv.ComplexString)][0]
    assert [type(m) for m in chain] == [qv.Line, qv.Arc, qv.LineString]


def test_files_on_disk_and_the_format_told_by_the_first_bytes(tmp_path):
    curves = [LINE, qv.BSpline([(0, 0), (1, 3), (3, 4), (5, 1)])]
    for format in ("stream", "text"):
        path = tmp_path / f"curves.{format}"
        qv.save(path, curves, format=format)
        assert path.read_bytes() == qv.dumps(curves, format=format)
        for given in (None, format):
            back = qv.load(path, format=given)
            assert all(same_curve(a, b) for a, b in zip(curves, back)) and len(back) == 2
    # One curve alone is a file of one record.
    qv.save(tmp_path / "one", LINE)
    assert len(qv.load(tmp_path / "one")) == 1
    (tmp_path / "empty").write_bytes(b"")
    assert qv.load(tmp_path / "empty") == [] and qv.loads(b"") == []
    with pytest.raises(FileNotFoundError) as missing:
        qv.load(tmp_path / "nowhere")
    assert missing.value.errno == errno.ENOENT
    with pytest.raises(ValueError):
        qv.load(tmp_path / "one", format="svg")


def test_text_records_are_found_among_other_text():
    text = (b"a log line before\n" + qv.dumps(LINE, format="text") + b"words between\n" +
            qv.dumps(qv.Point((5, 6)), format="text") + b"and after\n")
    back = qv.loads(text)
    assert len(back) == 2 and same_curve(back[0], LINE)
    assert isinstance(back[1], qv.Point) and list(back[1].position) == [5, 6]
    # Bare records of a kind are read as well as typed ones.
    bare = b"GLine2d{\nrootPoint\n0\n0\ndirection\n1\n0\nstart\n0\nend\n2\n}GLine2d\n"
    (line,) = qv.loads(bare)
    assert line.length == 2.0 and list(line.point_at(1.0)) == [1, 0]


def test_regions_and_points_go_to_text_fit_curves_to_the_stream():
    square = qv.Boundaries([qv.Rectangle((0, 0), 2, 2)])
    (region,) = qv.loads(qv.dumps(square, format="text"))
    assert isinstance(region, qv.Boundaries) and len(region) == 1
    fit = qv.FitCurve([(0, 0), (1, 2), (3, 3), (5, 1)], start_tangent=(1, 0))
    (again,) = qv.loads(qv.dumps(fit))
    assert isinstance(again, qv.FitCurve) and np.array_equal(again.points, fit.points)
    assert list(again.start_tangent) == [1, 0] and again.end_tangent is None
    assert np.array_equal(again.to_bspline().poles, fit.to_bspline().poles)
    with pytest.raises(TypeError):
        qv.dumps(fit, format="text")
    with pytest.raises(TypeError):
        qv.dumps([square], format="stream")
    with pytest.raises(TypeError):
        qv.dumps([qv.Point((1, 1))])


def test_the_exchange_block_rides_inside_the_curve():
    b = qv.BSpline([(0, 0), (1, 3), (3, 4), (5, 1)])
    text = qv.dumps(b, format="text", exchange=True)
    assert b"BScurve" in text and b"EndBScurve" in text
    (back,) = qv.loads(text)
    assert same_curve(back, b)


def test_nothing_is_written_when_an_object_is_refused(tmp_path):
    path = tmp_path / "refused"
    with pytest.raises(TypeError):
        qv.save(path, [LINE, "not a curve"])
    assert not path.exists()


def test_a_truncated_stream_names_the_record_and_the_byte():
    data = qv.dumps([LINE, LINE])
    with pytest.raises(qv.ReadError) as cut:
        qv.loads(data[:49 + 30])
    e = cut.value
    assert e.record == 2 and e.start == 49 and e.offset == 50 and e.line is None
    assert e.unit == "byte" and e.path is None and "ends inside the record" in e.reason
    assert isinstance(e, qv.NoSolution) and e.code == 4
    assert "record 2 at byte 49" in str(e)
    # A type tag without a stream layout.
    with pytest.raises(qv.ReadError) as tag:
        qv.loads(data + bytes([151]) + b"\0" * 8)
    assert tag.value.record == 3 and tag.value.start == 98
    assert isinstance(tag.value, qv.InvalidArgument) and "151" in tag.value.reason


def test_a_damaged_text_record_names_its_lines(tmp_path):
    path = tmp_path / "damaged.txt"
    path.write_bytes(b"words\nGLine2d{\nrootPoint\n1.0\nabc\ndirection\n1\n0\nstart\n0\nend\n1\n"
                     b"}GLine2d\ntrailing words\n")
    with pytest.raises(qv.ReadError) as bad:
        qv.load(path)
    e = bad.value
    assert e.record == 1 and e.start == 2 and e.line == 5 and e.offset is None
    assert e.path == str(path) and isinstance(e, qv.Failed)
    cut = qv.dumps(LINE, format="text")[:60]
    with pytest.raises(qv.ReadError) as short:
        qv.loads(b"\n\n" + cut)
    assert short.value.start == 3 and "ends inside the record" in short.value.reason


def bspline_with_its_arc():
    """The B-spline form of a half circle carrying the arc it stands for (curve_flag 1)."""
    arc = qv.Arc.through((1, 0), (0, 1), (-1, 0))
    text = qv.dumps(arc.to_bspline(), format="text").decode()
    inner = qv.dumps(arc, format="text").decode().strip()
    (b,) = qv.loads(text.replace("curve_flag 0", "curve_flag 1\n" + inner).encode())
    return arc, b


def test_a_bspline_keeps_its_associated_curve_through_files_and_copies():
    arc, b = bspline_with_its_arc()
    assert isinstance(b.associated, qv.Arc) and same_curve(b.associated, arc)
    assert qv.BSpline([(0, 0), (1, 1)], order=2).associated is None
    for format in ("stream", "text"):
        (back,) = qv.loads(qv.dumps(b, format=format))
        assert same_curve(back.associated, arc), format
    assert same_curve(b.copy().associated, arc)
    # The stream holds the arc's record after the B-spline's.
    assert qv.dumps(arc)[1:] in qv.dumps(b)
