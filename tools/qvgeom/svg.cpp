#include "tools/qvgeom/svg.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

namespace qvgeom {

namespace {
constexpr double kCell = 360.0;
constexpr double kMargin = 30.0;
constexpr int kColumns = 3;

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
      default:
        out += c;
    }
  }
  return out;
}
}  // namespace

Svg::Panel& Svg::current() {
  if (panels_.empty()) panels_.push_back({"", {}});
  return panels_.back();
}

void Svg::panel(std::string title) { panels_.push_back({std::move(title), {}}); }

void Svg::polyline(const std::vector<GPosition2d>& points, const std::string& colour, bool dashed,
                   bool closed) {
  current().shapes.push_back({Shape::line, points, colour, "", dashed, closed});
}

void Svg::marker(GPosition2d at, const std::string& colour) {
  current().shapes.push_back({Shape::point, {at}, colour, "", false, false});
}

void Svg::label(GPosition2d at, const std::string& text) {
  current().shapes.push_back({Shape::words, {at}, "#333", text, false, false});
}

void Svg::box(const GBox2d& b, const std::string& colour) {
  polyline({b.low, {b.high.x, b.low.y}, b.high, {b.low.x, b.high.y}}, colour, true, true);
}

bool Svg::write(const std::string& path) const {
  const int n = static_cast<int>(panels_.size());
  const int rows = (n + kColumns - 1) / kColumns;
  const int cols = std::min(n, kColumns);
  const double width = std::max(1, cols) * (kCell + kMargin) + kMargin;
  const double height = std::max(1, rows) * (kCell + 2 * kMargin) + 3 * kMargin;
  std::ostringstream o;
  o << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\"" << height
    << "\" font-family=\"sans-serif\" font-size=\"11\">\n"
    << "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
  for (int i = 0; i < n; ++i) {
    const Panel& p = panels_[static_cast<size_t>(i)];
    const double ox = kMargin + (i % kColumns) * (kCell + kMargin);
    const double oy = 2 * kMargin + (i / kColumns) * (kCell + 2 * kMargin);
    double lo_x = std::numeric_limits<double>::infinity(), lo_y = lo_x;
    double hi_x = -lo_x, hi_y = -lo_x;
    for (const Shape& s : p.shapes)
      for (const GPosition2d& q : s.points) {
        lo_x = std::min(lo_x, q.x), lo_y = std::min(lo_y, q.y);
        hi_x = std::max(hi_x, q.x), hi_y = std::max(hi_y, q.y);
      }
    if (!(hi_x >= lo_x)) lo_x = lo_y = 0, hi_x = hi_y = 1;
    const double span = std::max({hi_x - lo_x, hi_y - lo_y, 1e-9});
    const double scale = (kCell - 20) / span;
    auto X = [&](double x) { return ox + 10 + (x - lo_x) * scale; };
    auto Y = [&](double y) { return oy + kCell - 10 - (y - lo_y) * scale; };
    o << "<rect x=\"" << ox << "\" y=\"" << oy << "\" width=\"" << kCell << "\" height=\"" << kCell
      << "\" fill=\"none\" stroke=\"#ccc\"/>\n"
      << "<text x=\"" << ox << "\" y=\"" << oy - 6 << "\" font-weight=\"bold\">" << escape(p.title)
      << "</text>\n";
    for (const Shape& s : p.shapes) {
      if (s.kind == Shape::line) {
        o << (s.closed ? "<polygon" : "<polyline") << " fill=\"none\" stroke=\"" << s.colour
          << "\" stroke-width=\"1.5\"" << (s.dashed ? " stroke-dasharray=\"4 3\"" : "")
          << " points=\"";
        for (const GPosition2d& q : s.points) o << X(q.x) << ',' << Y(q.y) << ' ';
        o << "\"/>\n";
      } else if (s.kind == Shape::point) {
        o << "<circle cx=\"" << X(s.points[0].x) << "\" cy=\"" << Y(s.points[0].y)
          << "\" r=\"3\" fill=\"" << s.colour << "\"/>\n";
      } else {
        o << "<text x=\"" << X(s.points[0].x) + 4 << "\" y=\"" << Y(s.points[0].y) - 4 << "\">"
          << escape(s.text) << "</text>\n";
      }
    }
  }
  o << "<text x=\"" << kMargin << "\" y=\"" << height - kMargin << "\">" << escape(caption_)
    << "</text>\n</svg>\n";
  std::ofstream f(path);
  f << o.str();
  return static_cast<bool>(f);
}

}  // namespace qvgeom
