"""Checks the picture of `qvgeom draw` on a known file: one stroke per curve (a complex string's
members each), each titled with its record, the band under each complex string, the control
polygons and poles when asked for, one mark per point, and the legend's entries.

usage: check_draw.py FILE CURVES RECORDS CHAINS POLYGONS POLES POINTS LEGEND...
  CURVES    strokes of curves expected (width 2)
  RECORDS   records expected among their titles (#1 .. #RECORDS)
  CHAINS    bands of complex strings expected
  POLYGONS  control polygons expected (dashed)
  POLES     pole marks expected
  POINTS    point marks expected
  LEGEND    the texts the legend must hold, in its order
"""

import re
import sys
import xml.etree.ElementTree as ET

NS = "{http://www.w3.org/2000/svg}"


def fail(message):
    print("check_draw: " + message)
    sys.exit(1)


def classes(element):
    return element.get("class", "").split()


def title_of(element):
    t = element.find(NS + "title")
    return t.text if t is not None else None


def main():
    if len(sys.argv) < 8:
        fail(__doc__)
    path = sys.argv[1]
    curves, records, chains, polygons, poles, points = (int(a) for a in sys.argv[2:8])
    legend = sys.argv[8:]
    root = ET.parse(path).getroot()
    plots = [g for g in root.iter(NS + "g") if "plot" in classes(g)]
    if len(plots) != 1:
        fail("%d plot groups, expected one" % len(plots))
    lines = [e for e in plots[0] if e.tag == NS + "polyline"]
    strokes = [e for e in lines if e.get("stroke-width") == "2.00"]
    bands = [e for e in lines if e.get("stroke-width") == "9.00"]
    dashed = [e for e in lines if e.get("stroke-dasharray")]
    if len(strokes) != curves:
        fail("%d curves drawn, expected %d" % (len(strokes), curves))
    if len(bands) != chains:
        fail("%d complex-string bands, expected %d" % (len(bands), chains))
    if len(dashed) != polygons:
        fail("%d control polygons, expected %d" % (len(dashed), polygons))
    seen = set()
    for e in strokes + bands:
        title = title_of(e)
        if not title:
            fail("a curve without a title")
        m = re.match(r"#(\d+) ", title)
        if not m:
            fail("a title that names no record: %r" % title)
        seen.add(int(m.group(1)))
    marks = [e for e in plots[0] if "mark-square" in classes(e)]
    if len(marks) != poles:
        fail("%d pole marks, expected %d" % (len(marks), poles))
    diamonds = [e for e in plots[0] if "mark-diamond" in classes(e)]
    if len(diamonds) != points:
        fail("%d point marks, expected %d" % (len(diamonds), points))
    for e in diamonds:
        m = re.match(r"#(\d+) ", title_of(e) or "")
        if m:
            seen.add(int(m.group(1)))
    expected = set(range(1, records + 1))
    if seen != expected:
        fail("titles name records %s, expected %s" % (sorted(seen), sorted(expected)))
    entries = [g for g in root.iter(NS + "g") if "entry" in classes(g)]
    texts = [t.text for g in entries for t in g.iter(NS + "text")]
    if texts != legend:
        fail("legend %s, expected %s" % (texts, legend))
    print("check_draw: %d curves of %d records, legend %s" % (curves, records, texts))


main()
