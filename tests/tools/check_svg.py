"""Checks the picture of `qvgeom demo`: well-formed SVG, the expected number of panels, and in
every panel axes with ticks, one legend that explains each stroke (colour and dash), arrowhead
and mark (kind and colour) drawn in the plot, and labels that sit inside the plot area on free
space: crossed by no curve, covering no mark and no other label.

usage: check_svg.py FILE PANELS
"""

import sys
import xml.etree.ElementTree as ET

NS = "{http://www.w3.org/2000/svg}"


def fail(message):
    print("check_svg: " + message)
    sys.exit(1)


def classes(element):
    return element.get("class", "").split()


def groups(parent, name):
    return [g for g in parent.iter(NS + "g") if name in classes(g)]


def points_of(element):
    pts = []
    for pair in element.get("points", "").split():
        x, y = pair.split(",")
        pts.append((float(x), float(y)))
    return pts


def segments_of(plot):
    segs = []
    for e in plot:
        if e.tag in (NS + "polyline", NS + "polygon"):
            pts = points_of(e)
            segs += list(zip(pts, pts[1:]))
            if e.tag == NS + "polygon" and len(pts) > 2:
                segs.append((pts[-1], pts[0]))
    return segs


def segment_meets(a, b, box):
    """Liang-Barsky clip of the segment a-b against box (x0, y0, x1, y1)."""
    x0, y0, x1, y1 = box
    dx, dy = b[0] - a[0], b[1] - a[1]
    t0, t1 = 0.0, 1.0
    for p, q in ((-dx, a[0] - x0), (dx, x1 - a[0]), (-dy, a[1] - y0), (dy, y1 - a[1])):
        if p == 0:
            if q < 0:
                return False
            continue
        t = q / p
        if p < 0:
            t0 = max(t0, t)
        else:
            t1 = min(t1, t)
        if t0 > t1:
            return False
    return True


def box_of(rect):
    x, y = float(rect.get("x")), float(rect.get("y"))
    return (x, y, x + float(rect.get("width")), y + float(rect.get("height")))


def mark_key(e):
    kind = [c for c in classes(e) if c.startswith("mark-")]
    if not kind:
        return None
    colour = e.get("stroke") if kind[0] in ("mark-ring", "mark-cross") else e.get("fill")
    return (kind[0], colour)


def mark_centre(e):
    if e.tag == NS + "circle":
        return (float(e.get("cx")), float(e.get("cy")))
    if e.tag == NS + "rect":
        return (float(e.get("x")) + 3, float(e.get("y")) + 3)
    # paths: "M x y ..." for the diamond (top corner), "M x0 y H ..." for the cross
    words = e.get("d").replace("M", " ").replace("H", " ").replace("L", " ").split()
    if "mark-cross" in classes(e):
        return (float(words[0]) + 4, float(words[1]))
    return (float(words[0]), float(words[1]) + 4.2)


def strokes(parent):
    """(colour, dashed) of every stroked line, and the colours of the arrowheads."""
    lines, arrows = set(), set()
    for e in parent.iter():
        if "arrow" in classes(e):
            arrows.add(e.get("fill"))
        elif e.tag in (NS + "polyline", NS + "polygon", NS + "path") and not mark_key(e):
            if e.get("stroke") and e.get("fill") == "none":
                lines.add((e.get("stroke"), e.get("stroke-dasharray") is not None))
    return lines, arrows


def marks(parent):
    return {mark_key(e) for e in parent.iter() if mark_key(e)}


def check_panel(number, panel):
    where = "panel %d" % number
    title = [t for t in panel if t.tag == NS + "text"]
    if not title or not (title[0].text or "").strip():
        fail(where + ": no title")
    where += " (%s)" % title[0].text

    axes = groups(panel, "axes")
    if len(axes) != 1:
        fail(where + ": %d groups of axes" % len(axes))
    for axis in ("tick-x", "tick-y"):
        ticks = [t for t in axes[0].iter(NS + "text") if axis in classes(t)]
        if len(ticks) < 2:
            fail(where + ": fewer than two %s labels" % axis)
        for t in ticks:
            float(t.text)
    area = [r for r in axes[0].iter(NS + "rect") if "plot-area" in classes(r)]
    if len(area) != 1:
        fail(where + ": no plot area")
    area = box_of(area[0])

    legends = groups(panel, "legend")
    if len(legends) != 1:
        fail(where + ": %d legends, expected one" % len(legends))
    legend = legends[0]
    entries = groups(legend, "entry")
    if not entries:
        fail(where + ": an empty legend")
    for entry in entries:
        text = [t for t in entry.iter(NS + "text")]
        if len(text) != 1 or not (text[0].text or "").strip():
            fail(where + ": a legend entry without its text")
        if len(list(entry)) < 2:
            fail(where + ": legend entry '%s' without a sample" % text[0].text)
        if float(text[0].get("y")) < area[3]:
            fail(where + ": legend entry '%s' inside the plot area" % text[0].text)

    plots = groups(panel, "plot")
    if len(plots) != 1:
        fail(where + ": %d plot groups" % len(plots))
    plot = plots[0]
    drawn_lines, drawn_arrows = strokes(plot)
    legend_lines, legend_arrows = strokes(legend)
    for colour, dashed in sorted(drawn_lines - legend_lines):
        fail(where + ": a %s line in %s is not in the legend" %
             ("dashed" if dashed else "solid", colour))
    for colour in sorted(drawn_arrows - legend_arrows):
        fail(where + ": an arrowhead in %s is not in the legend" % colour)
    for kind, colour in sorted(marks(plot) - marks(legend)):
        fail(where + ": a %s in %s is not in the legend" % (kind, colour))

    segments = segments_of(plot)
    centres = [mark_centre(e) for e in plot.iter() if mark_key(e)]
    boxes = []
    for labels in groups(panel, "labels"):
        for rect in labels.iter(NS + "rect"):
            if "label-box" in classes(rect):
                boxes.append(box_of(rect))
    texts = [t for labels in groups(panel, "labels") for t in labels.iter(NS + "text")]
    if len(texts) != len(boxes):
        fail(where + ": %d labels for %d label boxes" % (len(texts), len(boxes)))
    for box, text in zip(boxes, texts):
        name = "label '%s'" % text.text
        x0, y0, x1, y1 = box
        if x0 < area[0] or y0 < area[1] or x1 > area[2] or y1 > area[3]:
            fail(where + ": %s outside the plot area" % name)
        for a, b in segments:
            if segment_meets(a, b, box):
                fail(where + ": %s sits on a curve (%s to %s)" % (name, a, b))
        for cx, cy in centres:
            if x0 - 4.5 < cx < x1 + 4.5 and y0 - 4.5 < cy < y1 + 4.5:
                fail(where + ": %s covers a mark at (%g, %g)" % (name, cx, cy))
        for other in boxes:
            if other is not box and (x0 < other[2] and other[0] < x1 and y0 < other[3]
                                     and other[1] < y1):
                fail(where + ": %s overlaps another label" % name)
    return len(entries)


def main():
    if len(sys.argv) != 3:
        fail("usage: check_svg.py FILE PANELS")
    try:
        root = ET.parse(sys.argv[1]).getroot()
    except ET.ParseError as e:
        fail("%s is not well-formed XML: %s" % (sys.argv[1], e))
    if root.tag != NS + "svg":
        fail("the root element is %s, not svg" % root.tag)
    panels = groups(root, "panel")
    if len(panels) != int(sys.argv[2]):
        fail("%d panels, expected %s" % (len(panels), sys.argv[2]))
    for i, panel in enumerate(panels, 1):
        entries = check_panel(i, panel)
        print("panel %d: %d legend entries" % (i, entries))


main()
