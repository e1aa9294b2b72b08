"""plot(): curves drawn with matplotlib in the command-line tool's look (the same inks, pens and
marks as its SVG). matplotlib is imported only when something is plotted."""

from . import _scene
from . import _style

# SVG pixels (1/96 inch) to matplotlib points (1/72 inch).
_PT = 0.75

# matplotlib's marker, size (points) and filling for each of the tool's marks.
_MARKERS = {
    "dot": dict(marker="o", markersize=5.6 * _PT, markeredgewidth=0),
    "ring": dict(marker="o", markersize=7.2 * _PT, markerfacecolor="white",
                 markeredgewidth=1.6 * _PT),
    "square": dict(marker="s", markersize=6 * _PT, markeredgewidth=0),
    "cross": dict(marker="+", markersize=8 * _PT, markeredgewidth=1.6 * _PT),
    "diamond": dict(marker="D", markersize=6 * _PT, markeredgewidth=0),
}


def _pyplot():
    try:
        import matplotlib.pyplot as plt
    except ImportError as e:  # the package itself does not need matplotlib
        raise ImportError("qvgeom2d.plot needs matplotlib (Debian: python3-matplotlib); "
                          "svg() and _repr_svg_ do not") from e
    return plt


def _stroke_style(colour, dashed, width):
    style = dict(color=colour, linewidth=width * _PT, solid_capstyle="round",
                 solid_joinstyle="round", dash_capstyle="round")
    if dashed:
        # matplotlib scales a dash pattern by the line width; the tool's is in pixels.
        style["linestyle"] = (0, tuple(d / width for d in _style.DASH))
    return style


def _mark_style(kind, colour):
    style = dict(_MARKERS[kind], linestyle="none", color=colour)
    if kind == "ring":
        style["markeredgecolor"] = colour
    return style


def plot(*curves, ax=None, labels=None, colours=None, legend=True, title=None):
    """Draws curves (and point arrays of shape (2,) or (n, 2)) into `ax`, or into a new figure's
    axes, at one scale in x and y; returns the axes. `labels` and `colours` replace the legend
    texts and inks of the items given, in order (None: the default); items of one label share
    its legend entry."""
    plt = _pyplot()
    from matplotlib.lines import Line2D
    from matplotlib.legend_handler import HandlerTuple

    scene = _scene.build(curves, labels, colours)
    if ax is None:
        fig, ax = plt.subplots(figsize=(6.4, 5.4))
        fig.set_facecolor(_style.BACKGROUND)
    for s in scene.strokes:
        pts = s.points
        if s.closed and len(pts) > 1:
            pts = list(pts) + [pts[0]]
        xs, ys = zip(*pts) if len(pts) else ((), ())
        ax.plot(xs, ys, **_stroke_style(s.colour, s.dashed, s.width))
    for m in scene.marks:
        ax.plot([m.point[0]], [m.point[1]], zorder=3, **_mark_style(m.kind, m.colour))

    ax.set_aspect("equal", adjustable="datalim")
    ax.set_facecolor("white")
    ax.grid(True, color=_style.GRID, linewidth=0.8)
    ax.set_axisbelow(True)
    for spine in ax.spines.values():
        spine.set_color(_style.AXES)
    ax.tick_params(colors=_style.TICKS, labelcolor=_style.TICK_TEXT, labelsize=9.5 * _PT)
    ax.set_xlabel("x", style="italic", color=_style.TICK_TEXT)
    ax.set_ylabel("y", style="italic", color=_style.TICK_TEXT, rotation=0)
    if title:
        ax.set_title(title, loc="left", fontweight="bold", color=_style.TEXT)
    if legend:
        handles, texts = [], []
        for text, samples in scene.legend():
            parts = []
            for sample in samples:
                if sample[0] == "mark":
                    parts.append(Line2D([], [], **_mark_style(sample[1], sample[2])))
                else:
                    parts.append(Line2D([], [], **_stroke_style(sample[1], sample[2],
                                                                _style.PEN_WIDTH)))
            handles.append(tuple(parts) if len(parts) > 1 else parts[0])
            texts.append(text)
        if handles:
            ax.legend(handles, texts, handler_map={tuple: HandlerTuple(ndivide=None, pad=0.6)},
                      loc="upper left", bbox_to_anchor=(0.0, -0.12), frameon=False,
                      fontsize=11 * _PT, labelcolor=_style.TEXT)
    return ax
