/*
 * Collects drawing requests in panels and turns them into one SVG text, written to a file at the
 * end. Adding a curve, box, mark or label just stores it in the last opened panel, and enters its
 * legend sample if it has one, so a panel has to be opened before the things meant for it. Writing
 * then measures the panels, sets them out in a grid and draws them one by one. Each panel fits its
 * own world box to its plot area at one scale, draws axes, curves and marks, and places labels
 * last, in the gaps left by what was drawn before them.
 */
#include "tools/qvgeom/svg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>

namespace qvgeom {

namespace {

// The figure: panels in a grid, each a plot area with its axes above a legend.
constexpr int kColumns = 3;
constexpr double kMargin = 20;      // around the figure
constexpr double kGap = 18;         // between panels
constexpr double kPlotLeft = 50;    // plot area within the frame: room for the y tick labels
constexpr double kPlotRight = 16;   // frame beyond the plot area
constexpr double kPlotTop = 34;     // room for the title
constexpr double kPlotWidth = 334;  // the plot area of a panel unless given
constexpr double kPlotHeight = 290;
// Counted from the lower edge of the plot area: 30 clears the tick values, 14 below that edge, and
// the axis letter, 26 below it.
constexpr double kLegendGap = 30;  // below the x tick labels
constexpr double kLegendRow = 17;
constexpr double kFont = 11;         // labels, legend
constexpr double kTickFont = 9.5;    // tick labels
constexpr double kLabelHeight = 14;  // the box a label keeps free

// The widths in text_width are those of the first family named here; a wider face would outgrow
// the boxes that labels reserve.
constexpr const char* kFontFamily = "DejaVu Sans, Verdana, sans-serif";

// A box in screen units, where y grows downward: y0 is the upper edge. The helpers below rely on
// x0 <= x1 and y0 <= y1.
struct Rect {
  double x0, y0, x1, y1;
};

// A point in screen units, kept apart from GPosition2d so that world and screen coordinates cannot
// be mixed unnoticed.
struct Screen {
  double x, y;
};

// Works byte by byte in one pass, so the ampersand of an entity just written is not escaped again,
// and the bytes of a UTF-8 character pass through unchanged.
std::string escape(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '&':
        out += "&amp;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// A pixel coordinate as written: two decimals, no "-0".
std::string px(double v) {
  char text[32];
  // Anything below half of the last decimal would round to zero and might keep its sign, so -0.004
  // is replaced by 0 before it is formatted.
  std::snprintf(text, sizeof text, "%.2f", std::fabs(v) < 0.005 ? 0.0 : v);
  return text;
}

// The switch has no default, which lets a compiler warn when a new Mark is missing here; the
// return after it serves a value outside the enumeration.
const char* mark_class(Mark m) {
  switch (m) {
    case Mark::dot:
      return "mark-dot";
    case Mark::ring:
      return "mark-ring";
    case Mark::square:
      return "mark-square";
    case Mark::cross:
      return "mark-cross";
    case Mark::diamond:
      return "mark-diamond";
  }
  return "mark-dot";
}

// The half extent of a mark, for the labels to keep clear of.
constexpr double kMarkRadius = 4.5;

// Each mark must stay a single empty element, as entitle rewrites just one: that is why the cross
// is one path with two strokes. The sizes stay within kMarkRadius; the ring, the largest, reaches
// 3.6 + 0.8 = 4.4.
void write_mark(std::string& out, Mark m, const std::string& colour, Screen at) {
  const std::string cls = std::string(" class=\"") + mark_class(m) + "\"";
  const std::string x = px(at.x), y = px(at.y);
  switch (m) {
    case Mark::dot:
      out += "<circle" + cls + " cx=\"" + x + "\" cy=\"" + y + "\" r=\"2.8\" fill=\"" + colour +
             "\"/>\n";
      break;
    case Mark::ring:
      out += "<circle" + cls + " cx=\"" + x + "\" cy=\"" + y +
             "\" r=\"3.6\" fill=\"white\" stroke=\"" + colour + "\" stroke-width=\"1.6\"/>\n";
      break;
    case Mark::square:
      out += "<rect" + cls + " x=\"" + px(at.x - 3) + "\" y=\"" + px(at.y - 3) +
             "\" width=\"6\" height=\"6\" fill=\"" + colour + "\"/>\n";
      break;
    case Mark::cross:
      out += "<path" + cls + " d=\"M" + px(at.x - 4) + " " + y + "H" + px(at.x + 4) + "M" + x +
             " " + px(at.y - 4) + "V" + px(at.y + 4) + "\" stroke=\"" + colour +
             "\" stroke-width=\"1.6\" fill=\"none\"/>\n";
      break;
    case Mark::diamond:
      out += "<path" + cls + " d=\"M" + x + " " + px(at.y - 4.2) + "L" + px(at.x + 4.2) + " " + y +
             "L" + x + " " + px(at.y + 4.2) + "L" + px(at.x - 4.2) + " " + y + "Z\" fill=\"" +
             colour + "\"/>\n";
      break;
  }
}

// Starts with a space so that it can follow an element's name directly; entitle finds the end of
// that name by this space.
std::string stroke_attributes(const Pen& pen) {
  std::string a = " fill=\"none\" stroke=\"" + pen.colour + "\" stroke-width=\"" + px(pen.width) +
                  "\" stroke-linejoin=\"round\" stroke-linecap=\"round\"";
  if (pen.dashed) a += " stroke-dasharray=\"5 3\"";
  return a;
}

// Gives the element written from `start` on (one empty element, "<name .../>\n") a title, the
// text a viewer shows when the pointer rests on it.
void entitle(std::string& out, std::size_t start, const std::string& title) {
  // Text that does not end as an empty element is left as it is, since the steps below cut off
  // exactly those three closing characters.
  if (title.empty() || out.size() < start + 4 || out.compare(out.size() - 3, 3, "/>\n") != 0)
    return;
  // The name lies between the opening bracket and the first space, and is needed again for the
  // closing tag.
  const std::size_t name_end = out.find(' ', start);
  const std::string name = out.substr(start + 1, name_end - start - 1);
  out.resize(out.size() - 3);
  out += "><title>" + escape(title) + "</title></" + name + ">\n";
}

// The arrowhead at `tip`, pointing away from `from`: its three corners.
void arrowhead(Screen from, Screen tip, Screen corners[3]) {
  double dx = tip.x - from.x, dy = tip.y - from.y;
  const double n = std::hypot(dx, dy);
  // When both points coincide there is no direction to follow, so the head points right instead of
  // dividing by zero.
  dx = n > 0 ? dx / n : 1.0, dy = n > 0 ? dy / n : 0.0;
  constexpr double kLength = 10, kHalf = 4.4;
  corners[0] = tip;
  // The base lies kLength behind the tip, and (-dy, dx) is the perpendicular that spreads it. From
  // (0,0) to a tip at (10,0) the other corners are (0,4.4) and (0,-4.4).
  corners[1] = {tip.x - kLength * dx - kHalf * dy, tip.y - kLength * dy + kHalf * dx};
  corners[2] = {tip.x - kLength * dx + kHalf * dy, tip.y - kLength * dy - kHalf * dx};
}

void write_arrowhead(std::string& out, const Screen corners[3], const std::string& colour) {
  out += "<path class=\"arrow\" d=\"M" + px(corners[0].x) + " " + px(corners[0].y) + "L" +
         px(corners[1].x) + " " + px(corners[1].y) + "L" + px(corners[2].x) + " " +
         px(corners[2].y) + "Z\" fill=\"" + colour + "\"/>\n";
}

// Liang-Barsky: does the segment a-b meet the rectangle?
bool segment_meets(Screen a, Screen b, const Rect& r) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double p[4] = {-dx, dx, -dy, dy};
  // The point a + t(b - a) is inside edge i when p[i] * t <= q[i]; the order is left, right,
  // upper, lower.
  const double q[4] = {a.x - r.x0, r.x1 - a.x, a.y - r.y0, r.y1 - a.y};
  double t0 = 0, t1 = 1;
  for (int i = 0; i < 4; ++i) {
    // The segment runs parallel to this edge, so it is wholly on one side. A segment of zero
    // length takes this branch four times and becomes a test of a point in the rectangle.
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    // A negative p enters across the edge and raises t0, a positive one leaves and lowers t1. From
    // (0,0) to (10,0) with x from 4 to 6 and y from -1 to 1, t runs from 0.4 to 0.6, so they meet.
    if (p[i] < 0)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
    if (t0 > t1) return false;
  }
  return true;
}

// Twice the signed area of the triangle o, a, b: its sign tells on which side of the line o-a the
// point b lies, and it is zero when the three are in line.
double cross(Screen o, Screen a, Screen b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// True when each segment has its ends on different sides of the other's line. Zero counts with the
// negative side, so segments lying on one line do not cross.
bool segments_cross(Screen a, Screen b, Screen c, Screen d) {
  const double d1 = cross(c, d, a), d2 = cross(c, d, b), d3 = cross(a, b, c), d4 = cross(a, b, d);
  return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0));
}

// The comparisons are strict: boxes that merely share an edge do not overlap.
bool overlaps(const Rect& a, const Rect& b) {
  return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

// Gives p itself when it lies inside, so the distance to the result is then zero.
Screen nearest_on(const Rect& r, Screen p) {
  return {std::clamp(p.x, r.x0, r.x1), std::clamp(p.y, r.y0, r.y1)};
}

// Tick spacing in world units: 1, 2 or 5 times a power of ten, at least `pixels` apart.
double tick_step(double scale, double pixels) {
  // At 10 pixels per unit and 36 pixels apart, raw is 3.6 and power 1: 1 and 2 are too small, so
  // the step is 5, or 50 pixels.
  const double raw = pixels / scale;
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 5.0, 10.0})
    if (m * power >= raw) return m * power;
  return 10 * power;
}

std::string tick_text(double v, double step) {
  // As many decimals as the step needs: 0.2 gives ceil(0.699) = 1, and 0.05 gives 2. The 1e-9
  // keeps a rounding error in the logarithm of 0.01 from asking for a third.
  const int decimals = step >= 1 ? 0 : static_cast<int>(std::ceil(-std::log10(step) - 1e-9));
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, v);
  std::string s = text;
  // A tick at zero may come out as "-0.0" or "0.00", from a negative zero or from summed steps;
  // text made of these characters alone becomes a plain 0.
  if (s.find_first_not_of("-0.") == std::string::npos) s = "0";
  return s;
}

}  // namespace

double text_width(const std::string& text, double size) {
  // Advance widths of DejaVu Sans in em (a wide face: narrower fonts stay inside the estimate).
  double em = 0;
  // Read as unsigned, because where char is signed the bytes of a UTF-8 character would be
  // negative and miss the test for 0x80.
  for (unsigned char c : text) {
    if (c >= 0x80) {
      if ((c & 0xC0) != 0x80) em += 0.6;  // the lead byte of a UTF-8 character
      continue;
    }
    if (c == ' ') {
      em += 0.318;
    } else if (std::strchr("il.,:;'|!", c)) {
      em += 0.28;
    } else if (std::strchr("jft()[]-/", c)) {
      em += 0.36;
    } else if (std::strchr("r", c)) {
      em += 0.41;
    } else if (std::strchr("mw", c)) {
      em += 0.9;
    } else if (std::strchr("MW", c)) {
      em += 0.95;
    } else if (c >= 'A' && c <= 'Z') {
      em += 0.72;
    } else if (std::strchr("=+<>~%", c)) {
      em += 0.84;
    } else {
      em += 0.62;  // lower case letters and digits
    }
  }
  return em * size;
}

// Drawing before any panel was opened starts an untitled one of the default size.
Svg::Panel& Svg::current() {
  if (panels_.empty()) panel("");
  return panels_.back();
}

void Svg::panel(std::string title) { panel(std::move(title), kPlotWidth, kPlotHeight); }

void Svg::panel(std::string title, double plot_width, double plot_height) {
  panels_.push_back({std::move(title), {}, {}, {}, plot_width, plot_height});
}

// Legend rows are keyed by their text: curves and marks given the same text share one row, which
// shows each distinct sample once. The pen's width is not compared, so lines that differ in width
// alone show the first one's sample.
void Svg::enter(const std::string& text, const Sample& sample) {
  if (text.empty()) return;
  std::vector<Entry>& legend = current().legend;
  auto entry =
      std::find_if(legend.begin(), legend.end(), [&](const Entry& e) { return e.text == text; });
  if (entry == legend.end()) {
    legend.push_back({text, {}});
    // Adding a row may move the vector's elements, so the iterator is taken anew.
    entry = legend.end() - 1;
  }
  for (const Sample& s : entry->samples)
    if (s.is_mark == sample.is_mark && s.pen.colour == sample.pen.colour &&
        s.pen.dashed == sample.pen.dashed && s.mark == sample.mark && s.arrow == sample.arrow)
      return;
  entry->samples.push_back(sample);
}

// `arrow` is the fraction of the drawn length at which an arrowhead's tip sits; 0 or less draws
// none. Without points the call does nothing, not even a legend row.
void Svg::curve(const std::vector<GPosition2d>& points, const Pen& pen, const std::string& legend,
                bool closed, double arrow, const std::string& title) {
  if (points.empty()) return;
  current().shapes.push_back({Shape::line, points, pen, Mark::dot, closed, arrow, title});
  enter(legend, {false, pen, Mark::dot, arrow > 0});
}

void Svg::box(const GBox2d& b, const Pen& pen, const std::string& legend) {
  curve({b.low, {b.high.x, b.low.y}, b.high, {b.low.x, b.high.y}}, pen, legend, true);
}

void Svg::mark(GPosition2d at, Mark kind, const std::string& colour, const std::string& legend,
               const std::string& title) {
  // A mark is a shape of one point, which write_panel reads as points[0], and its pen carries just
  // the colour.
  current().shapes.push_back({Shape::point, {at}, {colour}, kind, false, 0, title});
  enter(legend, {true, {colour}, kind, false});
}

void Svg::label(GPosition2d at, const std::string& text) { current().labels.push_back({at, text}); }

double Svg::frame_width(const Panel& p) { return kPlotLeft + p.plot_width + kPlotRight; }

// Measured from the top of the frame, 34 + 290 + 30 = 354 for a default panel. Both the height
// reserved in write and the legend drawn in write_panel start from it.
double Svg::legend_top(const Panel& p) { return kPlotTop + p.plot_height + kLegendGap; }

// Draws one panel with its frame's upper left corner at (ox, oy); `height` is that of the whole
// row, so frames side by side end level. The order matters: later elements cover earlier ones, and
// labels need the complete lists of segments and marks.
void Svg::write_panel(std::string& out, const Panel& p, double ox, double oy, double height) {
  const double plot_w = p.plot_width, plot_h = p.plot_height;
  const double plot_x = ox + kPlotLeft, plot_y = oy + kPlotTop;
  // World box of everything drawn, padded, at one scale in x and y.
  double lo_x = std::numeric_limits<double>::infinity(), lo_y = lo_x, hi_x = -lo_x, hi_y = -lo_x;
  auto grow = [&](GPosition2d q) {
    lo_x = std::min(lo_x, q.x), lo_y = std::min(lo_y, q.y);
    hi_x = std::max(hi_x, q.x), hi_y = std::max(hi_y, q.y);
  };
  for (const Shape& s : p.shapes)
    for (const GPosition2d& q : s.points) grow(q);
  for (const Label& l : p.labels) grow(l.at);
  // With nothing to show the bounds are still infinite and inverted; a unit box gives the axes
  // something finite.
  if (!(hi_x >= lo_x)) lo_x = lo_y = 0, hi_x = hi_y = 1;
  // The floor of 1e-9 keeps the spans above zero for a single point, which the scale divides by.
  const double pad = 0.07 * std::max({hi_x - lo_x, hi_y - lo_y, 1e-9});
  const double span_x = hi_x - lo_x + 2 * pad, span_y = hi_y - lo_y + 2 * pad;
  // The tighter direction decides. A drawing 10 by 5 gets a pad of 0.7 and spans 11.4 by 6.4, so
  // in a default panel the width sets the scale: 334 / 11.4 = 29.3.
  const double scale = std::min(plot_w / span_x, plot_h / span_y);
  const double cx = 0.5 * (lo_x + hi_x), cy = 0.5 * (lo_y + hi_y);
  auto to_screen = [&](GPosition2d q) -> Screen {
    // The box's centre goes to the plot's centre; y is subtracted because it grows upward in the
    // world and downward on the screen.
    return {plot_x + 0.5 * plot_w + (q.x - cx) * scale, plot_y + 0.5 * plot_h - (q.y - cy) * scale};
  };
  const Rect plot{plot_x, plot_y, plot_x + plot_w, plot_y + plot_h};

  out += "<g class=\"panel\">\n<rect class=\"frame\" x=\"" + px(ox) + "\" y=\"" + px(oy) +
         "\" width=\"" + px(frame_width(p)) + "\" height=\"" + px(height) +
         "\" fill=\"white\" stroke=\"#d0d0d0\" rx=\"4\"/>\n";
  out += "<text x=\"" + px(ox + 12) + "\" y=\"" + px(oy + 21) +
         "\" font-size=\"13\" font-weight=\"bold\" fill=\"#222\">" + escape(p.title) + "</text>\n";

  // Axes: a light grid at the ticks, the frame, tick marks and their values.
  const double step = tick_step(scale, 36);
  // The world range of the whole plot area, which exceeds the padded box in the looser direction,
  // so that grid and ticks fill the area.
  const double view_x0 = cx - 0.5 * plot_w / scale, view_x1 = cx + 0.5 * plot_w / scale;
  const double view_y0 = cy - 0.5 * plot_h / scale, view_y1 = cy + 0.5 * plot_h / scale;
  out += "<g class=\"axes\" font-size=\"" + px(kTickFont) + "\" fill=\"#666\">\n";
  // Starts at the first multiple of the step inside the view: from -0.7 to 10.7 with step 2 the
  // ticks are 0, 2, 4, 6, 8 and 10.
  for (double t = std::ceil(view_x0 / step) * step; t <= view_x1; t += step) {
    const double x = to_screen({t, 0}).x;
    out += "<path d=\"M" + px(x) + " " + px(plot.y0) + "V" + px(plot.y1) +
           "\" stroke=\"#eeeeee\" fill=\"none\"/>\n";
    out += "<path d=\"M" + px(x) + " " + px(plot.y1) + "v4\" stroke=\"#888\" fill=\"none\"/>\n";
    out += "<text class=\"tick-x\" x=\"" + px(x) + "\" y=\"" + px(plot.y1 + 14) +
           "\" text-anchor=\"middle\">" + tick_text(t, step) + "</text>\n";
  }
  for (double t = std::ceil(view_y0 / step) * step; t <= view_y1; t += step) {
    const double y = to_screen({0, t}).y;
    out += "<path d=\"M" + px(plot.x0) + " " + px(y) + "H" + px(plot.x1) +
           "\" stroke=\"#eeeeee\" fill=\"none\"/>\n";
    out += "<path d=\"M" + px(plot.x0) + " " + px(y) + "h-4\" stroke=\"#888\" fill=\"none\"/>\n";
    out += "<text class=\"tick-y\" x=\"" + px(plot.x0 - 6) + "\" y=\"" + px(y + 3.5) +
           "\" text-anchor=\"end\">" + tick_text(t, step) + "</text>\n";
  }
  out += "<rect class=\"plot-area\" x=\"" + px(plot.x0) + "\" y=\"" + px(plot.y0) + "\" width=\"" +
         px(plot_w) + "\" height=\"" + px(plot_h) + "\" fill=\"none\" stroke=\"#999\"/>\n";
  out += "<text x=\"" + px(plot.x1) + "\" y=\"" + px(plot.y1 + 26) +
         "\" text-anchor=\"end\" font-style=\"italic\">x</text>\n";
  out += "<text x=\"" + px(plot.x0 - 30) + "\" y=\"" + px(plot.y0 + 4) +
         "\" font-style=\"italic\">y</text>\n";
  out += "</g>\n";

  // The shapes, clipped to the plot area; their segments and marks are what labels avoid.
  std::vector<std::pair<Screen, Screen>> segments;
  std::vector<Rect> taken;
  out += "<g class=\"plot\">\n";
  for (const Shape& s : p.shapes) {
    if (s.kind != Shape::line) continue;
    std::vector<Screen> pts;
    for (const GPosition2d& q : s.points) pts.push_back(to_screen(q));
    const std::size_t start = out.size();
    out +=
        std::string(s.closed ? "<polygon" : "<polyline") + stroke_attributes(s.pen) + " points=\"";
    for (const Screen& q : pts) out += px(q.x) + "," + px(q.y) + " ";
    out += "\"/>\n";
    entitle(out, start, s.title);
    for (std::size_t i = 1; i < pts.size(); ++i) segments.push_back({pts[i - 1], pts[i]});
    // With two points the closing side would be the same segment again and count twice against a
    // label.
    if (s.closed && pts.size() > 2) segments.push_back({pts.back(), pts.front()});
    if (s.arrow > 0 && pts.size() > 1) {
      // The tip at that fraction of the drawn length, pointing along the curve.
      std::vector<double> along(pts.size(), 0.0);
      for (std::size_t i = 1; i < pts.size(); ++i)
        along[i] = along[i - 1] + std::hypot(pts[i].x - pts[i - 1].x, pts[i].y - pts[i - 1].y);
      // The length runs from the first to the last point given; the closing side of a closed curve
      // is not part of it.
      const double at = std::min(s.arrow, 1.0) * along.back();
      std::size_t i = 1;
      while (i + 1 < pts.size() && along[i] < at) ++i;
      const double piece = along[i] - along[i - 1];
      // Position within the piece where the loop stopped. For pieces of 10 and 20 pixels and an
      // arrow of 0.5, `at` is 15, so the tip lies (15 - 10) / 20 = 0.25 along the second. A piece
      // of zero length puts it at the end.
      const double t = piece > 0 ? (at - along[i - 1]) / piece : 1.0;
      const Screen tip{pts[i - 1].x + t * (pts[i].x - pts[i - 1].x),
                       pts[i - 1].y + t * (pts[i].y - pts[i - 1].y)};
      Screen corners[3];
      arrowhead(pts[i - 1], tip, corners);
      write_arrowhead(out, corners, s.pen.colour);
      for (int k = 0; k < 3; ++k) segments.push_back({corners[k], corners[(k + 1) % 3]});
    }
  }
  // Marks take a second pass so that they lie on top of every curve, whatever the order of the
  // calls.
  for (const Shape& s : p.shapes) {
    if (s.kind != Shape::point) continue;
    const Screen at = to_screen(s.points[0]);
    const std::size_t start = out.size();
    write_mark(out, s.mark, s.pen.colour, at);
    entitle(out, start, s.title);
    taken.push_back(
        {at.x - kMarkRadius, at.y - kMarkRadius, at.x + kMarkRadius, at.y + kMarkRadius});
  }
  out += "</g>\n";

  // Labels: the free place nearest to the point, tried on rings around it; a place whose
  // leader line would cross a curve costs more. Nothing free: the place with the fewest hits.
  out += "<g class=\"labels\" font-size=\"" + px(kFont) + "\">\n";
  // Labels are placed in the order they were added, and none moves again: each one avoids those
  // before it.
  for (const Label& l : p.labels) {
    const Screen at = to_screen(l.at);
    // The extra 6 is a margin of 3 on either side of the text, matched by the offset where the
    // text is written.
    const double w = text_width(l.text, kFont) + 6, h = kLabelHeight;
    double best_cost = std::numeric_limits<double>::infinity();
    Rect best{};
    for (double r :
         {3.0, 6.0, 10.0, 15.0, 21.0, 28.0, 36.0, 46.0, 58.0, 72.0, 88.0, 106.0, 126.0}) {
      // A place costs at least its ring's r, so rings beyond the best cost so far cannot improve
      // on it.
      if (r > best_cost) break;
      for (int k = 0; k < 16; ++k) {
        // Sixteen directions 22.5 degrees apart, starting at the upper right; the sine is negated
        // because screen y points down.
        const double angle = 0.7853981633974483 + k * 0.39269908169744964;
        const double dx = std::cos(angle), dy = -std::sin(angle);
        // Half the box is added to r, so straight to the side or straight up r is the gap between
        // point and box.
        const Screen c{at.x + dx * (r + 0.5 * w), at.y + dy * (r + 0.5 * h)};
        const Rect box{c.x - 0.5 * w, c.y - 0.5 * h, c.x + 0.5 * w, c.y + 0.5 * h};
        if (box.x0 < plot.x0 + 2 || box.x1 > plot.x1 - 2 || box.y0 < plot.y0 + 2 ||
            box.y1 > plot.y1 - 2)
          continue;
        int hits = 0;
        for (const auto& [a, b] : segments) hits += segment_meets(a, b, box);
        for (const Rect& t : taken) hits += overlaps(t, box);
        int crossings = 0;
        const Screen end = nearest_on(box, at);
        const double reach = std::hypot(end.x - at.x, end.y - at.y);
        if (reach > 7) {
          // The test starts 5 pixels away from the point, or the curve the point itself lies on
          // would count as crossed.
          const Screen start{at.x + (end.x - at.x) * 5 / reach, at.y + (end.y - at.y) * 5 / reach};
          for (const auto& [a, b] : segments) crossings += segments_cross(start, end, a, b);
        }
        // One hit weighs as much as 25 crossings. A clear place on ring 46 beats one on ring 10
        // whose leader crosses a curve, 10 + 40 = 50; the last term settles ties in favour of the
        // earlier direction.
        const double cost = 1000.0 * hits + r + 40.0 * crossings + 0.01 * k;
        if (cost < best_cost) best_cost = cost, best = box;
      }
    }
    if (!std::isfinite(best_cost)) continue;  // no place inside the plot area at all
    taken.push_back(best);
    const Screen end = nearest_on(best, at);
    // The same limit of 7 as in the search, so that crossings are charged to exactly those places
    // that get a leader line.
    if (std::hypot(end.x - at.x, end.y - at.y) > 7)
      out += "<path class=\"leader\" d=\"M" + px(at.x) + " " + px(at.y) + "L" + px(end.x) + " " +
             px(end.y) + "\" stroke=\"#888\" stroke-width=\"0.8\" fill=\"none\"/>\n";
    out += "<rect class=\"label-box\" x=\"" + px(best.x0) + "\" y=\"" + px(best.y0) +
           "\" width=\"" + px(best.x1 - best.x0) + "\" height=\"" + px(best.y1 - best.y0) +
           "\" fill=\"white\" fill-opacity=\"0.85\"/>\n";
    out += "<text x=\"" + px(best.x0 + 3) + "\" y=\"" + px(best.y1 - 3.5) + "\" fill=\"#222\">" +
           escape(l.text) + "</text>\n";
  }
  out += "</g>\n";

  // The legend: a sample of every pen and mark, then what it shows.
  out += "<g class=\"legend\" font-size=\"" + px(kFont) + "\">\n";
  double y = oy + legend_top(p);
  for (const Entry& e : p.legend) {
    double x = plot_x - 30;
    const double mid = y + kLegendRow * 0.5;
    out += "<g class=\"entry\">\n";
    for (const Sample& s : e.samples) {
      if (s.is_mark) {
        write_mark(out, s.mark, s.pen.colour, {x + 6, mid});
        x += 13;
        continue;
      }
      Pen pen = s.pen;
      // A thick pen is thinned in the legend to stay within its row.
      pen.width = std::min(pen.width, 4.0);
      out += "<path d=\"M" + px(x) + " " + px(mid) + "h22\"" + stroke_attributes(pen) + "/>\n";
      if (s.arrow) {
        Screen corners[3];
        arrowhead({x, mid}, {x + 24, mid}, corners);
        write_arrowhead(out, corners, s.pen.colour);
      }
      x += 27;
    }
    // Texts line up at plot_x + 28 while the samples leave room: two lines end at plot_x + 24,
    // which still fits, while three push the text to plot_x + 55.
    out += "<text x=\"" + px(std::max(x + 4, plot_x + 28)) + "\" y=\"" + px(mid + 4) +
           "\" fill=\"#222\">" + escape(e.text) + "</text>\n</g>\n";
    y += kLegendRow;
  }
  out += "</g>\n</g>\n";
}

// Returns false when the file could not be opened or written. Without panels it still writes a
// picture, with the caption on an empty ground.
bool Svg::write(const std::string& path) const {
  const int n = static_cast<int>(panels_.size());
  // Rounds up: four panels need (4 + 2) / 3 = 2 rows.
  const int rows = (n + kColumns - 1) / kColumns;
  const int cols = std::min(std::max(n, 1), kColumns);
  // Each row of panels as tall as its longest legend; every column as wide as the widest panel.
  std::vector<double> row_height(static_cast<std::size_t>(std::max(rows, 1)), 0.0);
  // Starting from the default panel's width keeps columns from getting narrower than that, even if
  // every panel is.
  double column = frame_width({"", {}, {}, {}, kPlotWidth, kPlotHeight});
  for (const Panel& p : panels_) column = std::max(column, frame_width(p));
  for (int i = 0; i < n; ++i) {
    const double h =
        legend_top(panels_[i]) + kLegendRow * static_cast<double>(panels_[i].legend.size()) + 10;
    row_height[static_cast<std::size_t>(i / kColumns)] =
        std::max(row_height[static_cast<std::size_t>(i / kColumns)], h);
  }
  const double width = 2 * kMargin + cols * column + (cols - 1) * kGap;
  // The extra 24 is room for the caption below the last row.
  double height = 2 * kMargin + 24;
  for (double h : row_height) height += h + kGap;

  std::string out;
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + px(width) + "\" height=\"" +
         px(height) + "\" viewBox=\"0 0 " + px(width) + " " + px(height) + "\" font-family=\"" +
         kFontFamily + "\">\n";
  out += "<title>" + escape(caption_) + "</title>\n";
  out += "<rect width=\"100%\" height=\"100%\" fill=\"#f7f7f5\"/>\n";
  double oy = kMargin;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < kColumns; ++c) {
      const int i = r * kColumns + c;
      if (i >= n) break;
      write_panel(out, panels_[static_cast<std::size_t>(i)], kMargin + c * (column + kGap), oy,
                  row_height[static_cast<std::size_t>(r)]);
    }
    oy += row_height[static_cast<std::size_t>(r)] + kGap;
  }
  out += "<text x=\"" + px(kMargin) + "\" y=\"" + px(oy + 10) +
         "\" font-size=\"11\" fill=\"#555\">" + escape(caption_) + "</text>\n</svg>\n";
  std::ofstream f(path);
  f << out;
  // Closing flushes what is still buffered, so a failure at that point, such as a full disk, shows
  // in the state tested next.
  f.close();
  return static_cast<bool>(f);
}

}  // namespace qvgeom
