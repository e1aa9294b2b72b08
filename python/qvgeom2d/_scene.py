"""What a picture of curves holds: strokes and marks with their legend texts, made once per curve
kind by a drawer registered here and rendered by plot() (matplotlib) and svg() alike.

A new kind of curve gets its picture with one function decorated @drawer(Kind), and its points
(for the members of a chain) with one decorated @outline(Kind).
"""

from dataclasses import dataclass, field
import itertools
import math

import numpy as np

from . import _core
from . import _errors
from . import _style


@dataclass
class Stroke:
    points: np.ndarray  # (n, 2)
    colour: str
    legend: str = ""
    dashed: bool = False
    closed: bool = False
    width: float = _style.PEN_WIDTH


@dataclass
class Mark:
    point: np.ndarray  # (2,)
    kind: str  # one of _style.MARKS
    colour: str
    legend: str = ""


@dataclass
class Scene:
    strokes: list = field(default_factory=list)
    marks: list = field(default_factory=list)

    def stroke(self, points, colour, legend="", **options):
        points = np.asarray(points, dtype=float).reshape(-1, 2)
        self.strokes.append(Stroke(points, colour, legend, **options))

    def mark(self, point, kind, colour, legend=""):
        self.marks.append(Mark(np.asarray(point, dtype=float), kind, colour, legend))

    def legend(self):
        """Legend entries in order of appearance: (text, [samples]), a sample being
        ("stroke", colour, dashed) or ("mark", kind, colour); each distinct sample once."""
        samples = [(s.legend, ("stroke", s.colour, s.dashed)) for s in self.strokes]
        samples += [(m.legend, ("mark", m.kind, m.colour)) for m in self.marks]
        entries = {}
        for text, sample in samples:
            if text and sample not in entries.setdefault(text, []):
                entries[text].append(sample)
        return list(entries.items())

    def bounds(self):
        points = [s.points for s in self.strokes] + [m.point.reshape(1, 2) for m in self.marks]
        if not points:
            return np.zeros(2), np.ones(2)
        allp = np.concatenate(points)
        allp = allp[np.all(np.isfinite(allp), axis=1)]
        if len(allp) == 0:
            return np.zeros(2), np.ones(2)
        return allp.min(axis=0), allp.max(axis=0)


DRAWERS = {}


def drawer(kind, palette=False):
    """Registers the function that puts a curve of `kind` into a scene:
    f(scene, curve, colour, legend); with palette=True (a chain, whose members take distinct
    inks) f(scene, curve, colours, legend), `colours` an iterator giving the next ink."""

    def register(f):
        f.palette = palette
        DRAWERS[kind] = f
        return f

    return register


def _ends(scene, curve, colour):
    kind, text = _style.END_POINTS
    scene.mark(curve.start_point, kind, colour, text)
    scene.mark(curve.end_point, kind, colour, text)


def _centre(scene, center):
    kind, colour, text = _style.CENTRES
    scene.mark(center, kind, colour, text)


# The points that draw a curve of each kind, and whether they close on themselves.
OUTLINES = {}


def outline(kind):
    """Registers the function giving the points (n, 2) that draw a curve of `kind` and whether
    the stroke closes: f(curve) -> (points, closed)."""

    def register(f):
        OUTLINES[kind] = f
        return f

    return register


@outline(_core.Line)
def _line_outline(line):
    return np.array([line.start_point, line.end_point]), False


@outline(_core.Arc)
def _arc_outline(arc):
    n = max(16, int(math.ceil(arc.sweep / (2 * math.pi) * 180)) + 1)
    return arc.point_at_ratio(np.linspace(0.0, 1.0, n)), False


@outline(_core.Ellipse)
def _ellipse_outline(ellipse):
    return ellipse.point_at(np.linspace(0.0, 2 * math.pi, 181)), True


@outline(_core.Rectangle)
def _rectangle_outline(rectangle):
    return rectangle.corners, True


@outline(_core.LineString)
def _linestring_outline(string):
    return string.points, False


@outline(_core.BSpline)
def _bspline_outline(curve):
    spans = max(1, len(np.unique(curve.knots)) - 1)
    a, b = curve.range
    samples = min(20000, max(200, 16 * spans))
    return curve.point_at(np.linspace(a, b, samples)), False


def _stroke(scene, curve, colour, legend):
    points, closed = OUTLINES[type(curve)](curve)
    scene.stroke(points, colour, legend, closed=closed)


@drawer(_core.Line)
def _line(scene, line, colour, legend):
    _stroke(scene, line, colour, legend)
    _ends(scene, line, colour)


@drawer(_core.Arc)
def _arc(scene, arc, colour, legend):
    _stroke(scene, arc, colour, legend)
    _ends(scene, arc, colour)
    _centre(scene, arc.center)


@drawer(_core.Ellipse)
def _ellipse(scene, ellipse, colour, legend):
    _stroke(scene, ellipse, colour, legend)
    _centre(scene, ellipse.center)


@drawer(_core.Rectangle)
def _rectangle(scene, rectangle, colour, legend):
    _stroke(scene, rectangle, colour, legend)
    kind, text = _style.FIRST_CORNER
    scene.mark(rectangle.corners[0], kind, colour, text)


@drawer(_core.LineString)
def _linestring(scene, string, colour, legend):
    _stroke(scene, string, colour, legend)
    if not string.closed:
        _ends(scene, string, colour)


@drawer(_core.BSpline)
def _bspline(scene, curve, colour, legend):
    poles = curve.poles
    if len(poles) <= 60:
        polygon_colour, polygon_text = _style.CONTROL_POLYGON
        scene.stroke(poles, polygon_colour, polygon_text, dashed=True)
        kind, pole_colour, text = _style.POLES
        for p in poles:
            scene.mark(p, kind, pole_colour, text)
    _stroke(scene, curve, colour, legend)
    if not curve.closed:
        _ends(scene, curve, colour)


def _leaves(chain):
    """The members of a chain, nested chains taken apart."""
    for member in chain:
        if isinstance(member, _core.ComplexString):
            yield from _leaves(member)
        else:
            yield member


def _chain(scene, chain, colours, legend):
    """The members of a chain, each in the next ink of `colours`, the joints between them and,
    for an open chain, its ends; as the tool draws a chain of arcs and lines."""
    members = list(_leaves(chain))
    for member in members:
        _stroke(scene, member, next(colours), legend)
    kind, colour, text = _style.JOINTS
    for member in members[1:]:
        scene.mark(member.start_point, kind, colour, text)
    if members and not chain.closed:
        kind, text = _style.END_POINTS
        scene.mark(members[0].start_point, kind, _style.CHAIN_ENDS, text)
        scene.mark(members[-1].end_point, kind, _style.CHAIN_ENDS, text)


@drawer(_core.ComplexString, palette=True)
def _complex_string(scene, chain, colours, legend):
    _chain(scene, chain, colours, legend)


@drawer(_core.Boundaries, palette=True)
def _boundaries(scene, boundaries, colours, legend):
    for loop in boundaries:
        _chain(scene, loop, colours, legend)


@drawer(_core.TypedCurve, palette=True)
def _typed_curve(scene, typed, colours, legend):
    curve = typed.curve
    draw = DRAWERS[type(curve)]
    draw(scene, curve, colours if draw.palette else next(colours), legend)


@drawer(_core.FitCurve)
def _fit_curve(scene, fit, colour, legend):
    """The curve fitted to the data (when the library fits one) and the data points."""
    try:
        curve = fit.to_bspline()
    except _errors.Error:
        curve = None
    if curve is not None:
        _stroke(scene, curve, colour, legend)
    kind, _, _ = _style.POINTS
    for p in fit.points:
        scene.mark(p, kind, colour, "data points" if curve is not None else legend)


def _series(scene, series, colour, legend):
    """A series as the B-spline of its segments, with its ends."""
    curve = series.to_bspline()
    _stroke(scene, curve, colour, legend)
    if not curve.closed:
        _ends(scene, curve, colour)


drawer(_core.ParSeries)(_series)
drawer(_core.ModelSeries)(_series)


@drawer(_core.Point)
def _point(scene, point, colour, legend):
    kind, _, _ = _style.POINTS
    scene.mark(point.position, kind, colour, legend)


def default_legend(item):
    name = type(item).__name__
    if isinstance(item, _core.Boundaries):
        return f"{name}: {len(item)} loops"
    if isinstance(item, _core.Point):
        return name
    if isinstance(item, _core.FitCurve):
        return f"{name} of {len(item)} points"
    if isinstance(item, (_core.ParSeries, _core.ModelSeries)):
        return f"{name} of {len(item)} segments"
    if isinstance(item, _core.ComplexString):
        return f"{name} of {len(item)} members: length {item.length:.4g}"
    return f"{name}: length {item.length:.4g}"


def build(items, labels=None, colours=None):
    """The scene of the curves and point arrays given: curves take the palette's inks in turn
    (or the colour given for them), the members of a chain or boundaries each the next one; an
    array of shape (2,) or (n, 2) is drawn as marked points. Items given the same label share its
    legend entry."""
    scene = Scene()
    labels = list(labels) if labels is not None else []
    colours = list(colours) if colours is not None else []
    palette = itertools.cycle(_style.PALETTE)
    for i, item in enumerate(items):
        label = labels[i] if i < len(labels) else None
        given = colours[i] if i < len(colours) else None
        draw = DRAWERS.get(type(item))
        if draw is None:
            try:
                points = np.asarray(item, dtype=float)
            except (TypeError, ValueError):
                points = np.zeros(0)
            if points.ndim == 0 or points.shape[-1] != 2:
                raise TypeError(f"cannot draw {type(item).__name__}: give curves or points "
                                "(..., 2)")
            kind, colour, text = _style.POINTS
            for p in points.reshape(-1, 2):
                scene.mark(p, kind, given or colour, label if label is not None else text)
            continue
        inks = itertools.repeat(given) if given is not None else palette
        legend = label if label is not None else default_legend(item)
        draw(scene, item, inks if draw.palette else next(inks), legend)
    return scene
