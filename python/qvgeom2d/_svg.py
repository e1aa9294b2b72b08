"""SVG pictures of curves in the look of the command-line tool's (tools/qvgeom/svg.cpp): one
panel with its axes, ticks and a legend explaining every ink, dash and mark. _repr_svg_ of
every curve is svg(curve), so a notebook shows it."""

import math
from xml.sax.saxutils import escape

from . import _scene
from . import _style

# The tool's panel geometry, in pixels.
_MARGIN = 20
_PANEL_WIDTH = 400
_PLOT_LEFT = 50
_PLOT_TOP = 34
_PLOT_WIDTH = 334
_PLOT_HEIGHT = 290
_LEGEND_TOP = _PLOT_TOP + _PLOT_HEIGHT + 30
_LEGEND_ROW = 17
_FONT = 11
_TICK_FONT = 9.5


def _px(v):
    return f"{0.0 if abs(v) < 0.005 else v:.2f}"


def _tick_step(scale, pixels):
    raw = pixels / scale
    power = 10.0 ** math.floor(math.log10(raw))
    for m in (1.0, 2.0, 5.0, 10.0):
        if m * power >= raw:
            return m * power
    return 10 * power


def _tick_text(v, step):
    decimals = 0 if step >= 1 else int(math.ceil(-math.log10(step) - 1e-9))
    s = f"{v:.{decimals}f}"
    return "0" if s.strip("-0.") == "" else s


def _stroke_attributes(colour, dashed, width):
    a = (f' fill="none" stroke="{colour}" stroke-width="{_px(width)}" '
         'stroke-linejoin="round" stroke-linecap="round"')
    if dashed:
        a += ' stroke-dasharray="%g %g"' % _style.DASH
    return a


def _mark(kind, colour, x, y):
    cx, cy = _px(x), _px(y)
    cls = f' class="mark-{kind}"'
    if kind == "dot":
        return f'<circle{cls} cx="{cx}" cy="{cy}" r="2.8" fill="{colour}"/>\n'
    if kind == "ring":
        return (f'<circle{cls} cx="{cx}" cy="{cy}" r="3.6" fill="white" stroke="{colour}" '
                'stroke-width="1.6"/>\n')
    if kind == "square":
        return (f'<rect{cls} x="{_px(x - 3)}" y="{_px(y - 3)}" width="6" height="6" '
                f'fill="{colour}"/>\n')
    if kind == "cross":
        return (f'<path{cls} d="M{_px(x - 4)} {cy}H{_px(x + 4)}M{cx} {_px(y - 4)}V{_px(y + 4)}" '
                f'stroke="{colour}" stroke-width="1.6" fill="none"/>\n')
    if kind == "diamond":
        return (f'<path{cls} d="M{cx} {_px(y - 4.2)}L{_px(x + 4.2)} {cy}L{cx} {_px(y + 4.2)}'
                f'L{_px(x - 4.2)} {cy}Z" fill="{colour}"/>\n')
    raise ValueError(f"unknown mark {kind!r}")


def render(scene, title=""):
    """The SVG text of a scene: one panel of the tool's figure."""
    legend = scene.legend()
    height = _LEGEND_TOP + _LEGEND_ROW * len(legend) + 10
    width = 2 * _MARGIN + _PANEL_WIDTH
    total = 2 * _MARGIN + height
    ox, oy = _MARGIN, _MARGIN
    plot_x, plot_y = ox + _PLOT_LEFT, oy + _PLOT_TOP

    low, high = scene.bounds()
    pad = 0.07 * max(high[0] - low[0], high[1] - low[1], 1e-9)
    span_x, span_y = high[0] - low[0] + 2 * pad, high[1] - low[1] + 2 * pad
    scale = min(_PLOT_WIDTH / span_x, _PLOT_HEIGHT / span_y)
    cx, cy = 0.5 * (low[0] + high[0]), 0.5 * (low[1] + high[1])

    def sx(x):
        return plot_x + 0.5 * _PLOT_WIDTH + (x - cx) * scale

    def sy(y):
        return plot_y + 0.5 * _PLOT_HEIGHT - (y - cy) * scale

    out = ['<?xml version="1.0" encoding="UTF-8"?>\n',
           f'<svg xmlns="http://www.w3.org/2000/svg" width="{_px(width)}" height="{_px(total)}" '
           f'viewBox="0 0 {_px(width)} {_px(total)}" font-family="{_style.FONT_FAMILY}">\n',
           f'<rect width="100%" height="100%" fill="{_style.BACKGROUND}"/>\n',
           '<g class="panel">\n',
           f'<rect class="frame" x="{_px(ox)}" y="{_px(oy)}" width="{_px(_PANEL_WIDTH)}" '
           f'height="{_px(height)}" fill="white" stroke="{_style.FRAME}" rx="4"/>\n']
    if title:
        out.append(f'<text x="{_px(ox + 12)}" y="{_px(oy + 21)}" font-size="13" '
                   f'font-weight="bold" fill="{_style.TEXT}">{escape(title)}</text>\n')

    # Axes: a light grid at the ticks, tick marks and their values, the frame.
    step = _tick_step(scale, 36)
    x0, x1 = cx - 0.5 * _PLOT_WIDTH / scale, cx + 0.5 * _PLOT_WIDTH / scale
    y0, y1 = cy - 0.5 * _PLOT_HEIGHT / scale, cy + 0.5 * _PLOT_HEIGHT / scale
    bottom, right = plot_y + _PLOT_HEIGHT, plot_x + _PLOT_WIDTH
    out.append(f'<g class="axes" font-size="{_px(_TICK_FONT)}" fill="{_style.TICK_TEXT}">\n')

    def ticks(low, high):
        t = math.ceil(low / step) * step
        while t <= high:
            yield t
            t += step

    for t in ticks(x0, x1):
        x = sx(t)
        out.append(f'<path d="M{_px(x)} {_px(plot_y)}V{_px(bottom)}" stroke="{_style.GRID}" '
                   'fill="none"/>\n')
        out.append(f'<path d="M{_px(x)} {_px(bottom)}v4" stroke="{_style.TICKS}" fill="none"/>\n')
        out.append(f'<text class="tick-x" x="{_px(x)}" y="{_px(bottom + 14)}" '
                   f'text-anchor="middle">{_tick_text(t, step)}</text>\n')
    for t in ticks(y0, y1):
        y = sy(t)
        out.append(f'<path d="M{_px(plot_x)} {_px(y)}H{_px(right)}" stroke="{_style.GRID}" '
                   'fill="none"/>\n')
        out.append(f'<path d="M{_px(plot_x)} {_px(y)}h-4" stroke="{_style.TICKS}" fill="none"/>\n')
        out.append(f'<text class="tick-y" x="{_px(plot_x - 6)}" y="{_px(y + 3.5)}" '
                   f'text-anchor="end">{_tick_text(t, step)}</text>\n')
    out.append(f'<rect class="plot-area" x="{_px(plot_x)}" y="{_px(plot_y)}" '
               f'width="{_px(_PLOT_WIDTH)}" height="{_px(_PLOT_HEIGHT)}" fill="none" '
               f'stroke="{_style.AXES}"/>\n</g>\n')

    # The shapes: strokes first, marks over them.
    out.append('<g class="plot">\n')
    for s in scene.strokes:
        pts = " ".join(f"{_px(sx(x))},{_px(sy(y))}" for x, y in s.points if math.isfinite(x + y))
        tag = "polygon" if s.closed else "polyline"
        out.append(f'<{tag}{_stroke_attributes(s.colour, s.dashed, s.width)} points="{pts}"/>\n')
    for m in scene.marks:
        out.append(_mark(m.kind, m.colour, sx(m.point[0]), sy(m.point[1])))
    out.append("</g>\n")

    # The legend: a sample of every pen and mark of an entry, then its text.
    out.append(f'<g class="legend" font-size="{_px(_FONT)}">\n')
    y = oy + _LEGEND_TOP
    for text, samples in legend:
        x = plot_x - 30
        mid = y + _LEGEND_ROW * 0.5
        out.append('<g class="entry">\n')
        for sample in samples:
            if sample[0] == "mark":
                out.append(_mark(sample[1], sample[2], x + 6, mid))
                x += 13
            else:
                out.append(f'<path d="M{_px(x)} {_px(mid)}h22"'
                           f'{_stroke_attributes(sample[1], sample[2], _style.PEN_WIDTH)}/>\n')
                x += 27
        out.append(f'<text x="{_px(max(x + 4, plot_x + 28))}" y="{_px(mid + 4)}" '
                   f'fill="{_style.TEXT}">{escape(text)}</text>\n</g>\n')
        y += _LEGEND_ROW
    out.append("</g>\n</g>\n</svg>\n")
    return "".join(out)


def svg(*curves, labels=None, colours=None, title=""):
    """An SVG picture of curves (and point arrays), in the command-line tool's look; labels and
    colours as for plot()."""
    return render(_scene.build(curves, labels, colours), title)
