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
