"""Pictures: plot() with matplotlib and svg()/_repr_svg_ use the command-line tool's inks and
marks; matplotlib is needed only to plot."""

import os
import re
import subprocess
import sys
import xml.etree.ElementTree as ET

import numpy as np
import pytest

import qvgeom2d as qv
from qvgeom2d import _style
from support import sample_curves

SOURCE = os.environ.get("QVGEOM2D_SOURCE_DIR")


def test_the_inks_are_the_tools():
    if not SOURCE:
        pytest.skip("QVGEOM2D_SOURCE_DIR not set")
    with open(os.path.join(SOURCE, "tools", "qvgeom", "demo.h")) as f:
        text = f.read()
    inks = dict(re.findall(r'constexpr const char\* (\w+) = "(#[0-9a-f]{6})"', text))
    assert inks == _style.INK


def parse(svg_text):
    return ET.fromstring(svg_text.split("?>", 1)[1])


def test_svg_draws_each_curve_in_its_ink_with_the_tools_marks():
    b = qv.BSpline([(0, 0), (1, 2), (3, 2), (4, 0)])
    line = qv.Line.through((0, -1), (4, -1))
    root = parse(qv.svg(b, line, np.array([[2, 1], [3, 0]]), title="a test"))
    strokes = [e for e in root.iter() if e.tag.endswith("polyline")]
    colours = [e.get("stroke") for e in strokes]
    assert _style.PALETTE[0] in colours and _style.PALETTE[1] in colours
    assert _style.INK["grey"] in colours  # the control polygon, dashed
    dashed = [e for e in strokes if e.get("stroke-dasharray")]
    assert [e.get("stroke") for e in dashed] == [_style.INK["grey"]]
    classes = [e.get("class") for e in root.iter() if (e.get("class") or "").startswith("mark-")]
    assert classes.count("mark-square") >= 4  # poles, also in the legend
    assert "mark-ring" in classes and "mark-dot" in classes
    texts = [e.text for e in root.iter() if e.tag.endswith("text")]
    assert "a test" in texts and "points" in texts and "poles (control points)" in texts
    assert any(t.startswith("BSpline: length") for t in texts)


def test_plot_draws_into_axes():
    matplotlib = pytest.importorskip("matplotlib")
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    curves = list(sample_curves().values())
    ax = qv.plot(*curves, np.array([1.0, 1.0]), labels=["first"])
    lines = ax.get_lines()
    colours = {matplotlib.colors.to_hex(l.get_color()) for l in lines}
    assert set(_style.PALETTE) <= colours
    texts = [t.get_text() for t in ax.get_legend().get_texts()]
    assert texts[0] == "first" and "end points" in texts and "centres" in texts
    fig, own = plt.subplots()
    assert qv.plot(curves[0], ax=own, legend=False) is own and own.get_legend() is None
    plt.close("all")


def test_the_package_imports_and_draws_svg_without_matplotlib():
    code = (
        "import sys, importlib.abc\n"
        "class Block(importlib.abc.MetaPathFinder):\n"
        "    def find_spec(self, name, path, target=None):\n"
        "        if name.split('.')[0] == 'matplotlib': raise ImportError('no ' + name)\n"
        "sys.meta_path.insert(0, Block())\n"
        "import qvgeom2d as qv\n"
        "line = qv.Line.through((0, 0), (1, 1))\n"
        "assert line._repr_svg_().startswith('<?xml')\n"
        "try:\n"
        "    qv.plot(line)\n"
        "except ImportError as e:\n"
        "    print('refused:', e)\n")
    out = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True,
                         env=os.environ, check=True).stdout
    assert "refused: qvgeom2d.plot needs matplotlib" in out


def test_drawing_refuses_what_is_no_curve():
    with pytest.raises(TypeError):
        qv.svg("not a curve")


def strokes_of(root):
    """The strokes of the picture's plot, in drawing order."""
    return [e for g in root.iter() if g.get("class") == "plot" for e in g
            if e.tag.endswith(("polyline", "polygon"))]


def marks_of(root, kind):
    """The marks of one kind in the picture's plot (not in its legend)."""
    return [e for g in root.iter() if g.get("class") == "plot" for e in g
            if e.get("class") == f"mark-{kind}"]


def chain():
    return qv.ComplexString([qv.Line.through((0, 0), (2, 0)),
                             qv.Arc.from_center((2, 1), (2, 0), (3, 1)),
                             qv.LineString([(3, 1), (3, 2), (1, 3)])])


def test_chains_draw_their_members_in_distinct_inks_with_their_joints():
    line = qv.Line.through((0, -1), (3, -1))
    root = parse(qv.svg(line, chain()))
    colours = [e.get("stroke") for e in strokes_of(root)]
    assert colours == list(_style.PALETTE[:4])  # the line, then each member the next ink
    joints = marks_of(root, _style.JOINTS[0])
    assert len(joints) == 2 and {e.get("fill") for e in joints} == {_style.JOINTS[1]}
    rings = [e.get("stroke") for e in marks_of(root, "ring")]
    assert rings.count(_style.CHAIN_ENDS) == 2  # the open chain's two ends
    texts = [e.text for e in root.iter() if e.tag.endswith("text")]
    assert "joints between the members" in texts
    assert sum(t.startswith("ComplexString of 3 members: length") for t in texts) == 1
    # One legend entry for the chain, with a sample of each member's ink.
    entry = [g for g in root.iter() if g.get("class") == "entry"
             and any((t.text or "").startswith("ComplexString") for t in g)][0]
    assert [e.get("stroke") for e in entry if e.tag.endswith("path")] == list(
        _style.PALETTE[1:4])


def test_closed_chains_boundaries_and_given_colours():
    loop = qv.ComplexString([qv.Line.through((0, 0), (2, 0)), qv.Arc.through((2, 0), (3, 1), (2, 2)),
                             qv.LineString([(2, 2), (0, 2), (0, 0)])])
    root = parse(qv.svg(loop, colours=["#123456"]))
    assert {e.get("stroke") for e in strokes_of(root)} == {"#123456"}
    assert not marks_of(root, "ring")  # a closed chain has no ends
    b = qv.Boundaries([loop, qv.Ellipse.circle((1, 1), 0.5)])
    root = parse(b._repr_svg_())
    assert [e.get("stroke") for e in strokes_of(root)] == list(_style.PALETTE[:4])
    assert [e.tag.split("}")[-1] for e in strokes_of(root)][-1] == "polygon"  # the circle
    texts = [e.text for e in root.iter() if e.tag.endswith("text")]
    assert "Boundaries: 2 loops" in texts


def test_typed_curves_and_points_draw_as_what_they_hold():
    b = qv.BSpline([(0, 0), (1, 2), (3, 2), (4, 0)])
    typed = parse(qv.svg(qv.TypedCurve(b)))
    own = parse(qv.svg(b))
    assert [e.get("points") for e in strokes_of(typed)] == [e.get("points") for e in strokes_of(own)]
    root = parse(qv.svg(qv.TypedCurve(chain())))
    assert [e.get("stroke") for e in strokes_of(root)] == list(_style.PALETTE[:3])
    dots = marks_of(parse(qv.Point((1, 2))._repr_svg_()), "dot")
    assert len(dots) == 1


def test_plot_draws_chains_member_by_member():
    matplotlib = pytest.importorskip("matplotlib")
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    ax = qv.plot(chain(), qv.Boundaries.from_points([(0, 0), (1, 0), (1, 1)]), qv.Point((2, 2)))
    drawn = [matplotlib.colors.to_hex(l.get_color()) for l in ax.get_lines()
             if l.get_linestyle() == "-"]
    assert drawn[:4] == list(_style.PALETTE[:4])
    texts = [t.get_text() for t in ax.get_legend().get_texts()]
    assert "joints between the members" in texts and "Boundaries: 1 loops" in texts
    assert "Point" in texts
    plt.close("all")


def test_fit_curves_draw_their_data_on_the_fitted_curve_and_series_their_curve():
    data = [(0, 0), (1, 2), (3, 3), (5, 1)]
    root = parse(qv.FitCurve(data)._repr_svg_())
    assert len(marks_of(root, "dot")) == len(data) and len(strokes_of(root)) == 1
    texts = [e.text for e in root.iter() if e.tag.endswith("text")]
    assert "FitCurve of 4 points" in texts and "data points" in texts
    # The fitted curve runs through the marks: its first and last vertices are two of them.
    dots = {(e.get("cx"), e.get("cy")) for e in marks_of(root, "dot")}
    ends = strokes_of(root)[0].get("points").split()
    assert {tuple(ends[0].split(",")), tuple(ends[-1].split(","))} <= dots
    b = qv.BSpline([(0, 0), (1, 2), (3, 2), (4, 0)])
    series = parse(qv.ParSeries(b)._repr_svg_())
    # The series' curve alone, of the curve's proportions (y = 1.5 at most, x from 0 to 4).
    stroke = np.array([p.split(",") for p in strokes_of(series)[0].get("points").split()], float)
    assert len(strokes_of(series)) == 1 and len(stroke) > 10
    width = stroke[:, 0].max() - stroke[:, 0].min()
    height = stroke[:, 1].max() - stroke[:, 1].min()
    assert width / height == pytest.approx(4 / 1.5, rel=0.01)
    texts = [e.text for e in series.iter() if e.tag.endswith("text")]
    assert "ParSeries of 1 segments" in texts
