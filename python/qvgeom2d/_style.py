"""The look of the pictures: the inks, pens and marks of the command-line tool's SVG
(tools/qvgeom/demo.h, tools/qvgeom/svg.cpp), shared by plot() and _repr_svg_."""

# The tool's inks, by name (tools/qvgeom/demo.h, namespace ink).
INK = {
    "blue": "#1f77b4",
    "orange": "#ff7f0e",
    "green": "#2ca02c",
    "red": "#d62728",
    "purple": "#9467bd",
    "lilac": "#c5b0d5",
    "brown": "#8c564b",
    "grey": "#8a8a8a",
    "light": "#c9c9c9",
    "dark": "#333333",
}

# Curves take the inks in this order, as the tool's panels do.
PALETTE = tuple(INK[name] for name in ("blue", "orange", "green", "red", "purple", "brown"))

# Pens, in SVG pixels: the stroke width and the dash pattern "5 3".
PEN_WIDTH = 1.6
DASH = (5.0, 3.0)

# Marks as the tool draws them, in SVG pixels: a filled dot (radius 2.8), a white ring (radius
# 3.6, stroke 1.6), a filled square (side 6), a cross (arms 4, stroke 1.6), a filled diamond
# (half diagonal 4.2).
MARKS = ("dot", "ring", "square", "cross", "diamond")

# What each role of a picture is drawn with, and its legend text.
END_POINTS = ("ring", "end points")  # in the curve's ink
POLES = ("square", INK["grey"], "poles (control points)")
CONTROL_POLYGON = (INK["grey"], "control polygon")  # dashed
CENTRES = ("cross", INK["grey"], "centres")
FIRST_CORNER = ("square", "first corner, where the perimeter starts")  # in the curve's ink
POINTS = ("dot", INK["red"], "points")
# Chains: the members take the palette's inks in turn; the joints and ends as the tool's chain of
# arcs and lines (tools/qvgeom/demo_conversions.cpp).
JOINTS = ("dot", INK["dark"], "joints between the members")
CHAIN_ENDS = INK["dark"]  # the rings of END_POINTS

# Figure and panel colours of the tool's SVG.
BACKGROUND = "#f7f7f5"
FRAME = "#d0d0d0"
GRID = "#eeeeee"
AXES = "#999999"
TICKS = "#888888"
TICK_TEXT = "#666666"
TEXT = "#222222"
FONT_FAMILY = "DejaVu Sans, Verdana, sans-serif"
