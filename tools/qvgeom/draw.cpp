// qvgeom draw: every record of a file of curves (stream file or text dump) drawn into one large
// panel: each kind in its own colour, an arrow along each curve in its direction, its start and
// end points marked, on request the control polygons and poles of the B-splines; the legend
// explains every colour and mark and counts the records of each kind, the axes give the scale,
// and the pointer resting on a curve shows which record it is.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "tools/qvgeom/curve_file.h"
#include "tools/qvgeom/input.h"
#include "tools/qvgeom/svg.h"

namespace qvgeom {

namespace {

constexpr const char* kDrawUsage =
    "usage: qvgeom draw FILE [--svg OUT] [--poles]\n"
    "\n"
    "Reads a file of curves, a binary stream file or a text dump as `qvgeom info` does,\n"
    "and draws every record into an SVG picture: each kind of curve in its own colour,\n"
    "an arrow along each curve in its direction, its start and end points, and a legend\n"
    "that explains every colour and mark and counts the records of each kind. The axes\n"
    "are in drawing units, at one scale in x and y; resting the pointer on a curve shows\n"
    "its record's number, kind and place in the file.\n"
    "\n"
    "  --svg OUT   where to write the picture (default curves.svg)\n"
    "  --poles     also draw the control polygon and the poles of every B-spline\n";

// The colour of each kind: distinct hues, the lines of the picture's palette.
const char* colour_of(unsigned char tag) {
  switch (tag) {
    case QV_TAG_LINE:
      return "#1f77b4";  // blue
    case QV_TAG_LINE_STRING:
      return "#ff7f0e";  // orange
    case QV_TAG_RECTANGLE:
      return "#2ca02c";  // green
    case QV_TAG_ELLIPSE:
      return "#d62728";  // red
    case QV_TAG_ARC:
      return "#9467bd";  // purple
    case QV_TAG_BSPLINE:
      return "#8c564b";  // brown
    case QV_TAG_POINT:
      return "#17becf";  // cyan
    default:
      return "#e377c2";  // pink: a kind without a colour of its own
  }
}
constexpr const char* kEnds = "#333333";
constexpr const char* kPoles = "#9a9a9a";
constexpr const char* kChain = "#d5dde6";  // the band under the members of a complex string

// One piece to draw: the points of a curve of one kind.
struct Piece {
  unsigned char kind;
  std::vector<GPosition2d> points;
  const GBspCurve2d* spline;  // its poles, for --poles
};

// The pieces of a record: a complex string member by member, a line string through its
// points, any other kind sampled over its parameter range.
void pieces_of(const GTypedCurve2d& c, std::vector<Piece>* out) {
  if (!c.pCurve) return;
  if (c.type == QV_TAG_COMPLEX_STRING) {
    const auto& cs = *static_cast<const GComplexString2d*>(c.pCurve);
    for (uint32_t i = 0; cs.pCurves && i < cs.numCurves; ++i) pieces_of(cs.pCurves[i], out);
    return;
  }
  if (c.type == QV_TAG_FIT_CURVE) {  // drawn as the B-spline fitted to it, when one fits
    GBspCurve2d spline{};
    int status = 0;
    QVFitCurveToBspCurve2d(static_cast<const GFitCurve2d*>(c.pCurve), &spline, 0, 0, nullptr,
                           nullptr, &status);
    if (status == QV_OK) {
      const std::size_t first = out->size();
      pieces_of(GTypedCurve2d{&spline, QV_TAG_BSPLINE}, out);
      for (std::size_t i = first; i < out->size(); ++i) {
        (*out)[i].kind = QV_TAG_FIT_CURVE;
        (*out)[i].spline = nullptr;  // the spline goes with this call
      }
    }
    int ignored = 0;
    QVGBspCurveFreeMem2d(&spline, &ignored);
    return;
  }
  Piece p{c.type, {}, nullptr};
  if (c.type == QV_TAG_LINE_STRING) {
    const auto& ls = *static_cast<const GLineString2d*>(c.pCurve);
    if (ls.numPoints > 0 && ls.pPoints) p.points.assign(ls.pPoints, ls.pPoints + ls.numPoints);
  } else {
    double start = 0, end = 0;
    int status = 0;
    QVTypedCurveGetParameterRange2d(&c, &start, &end, &status);
    if (status != QV_OK || !std::isfinite(start) || !std::isfinite(end)) return;
    // Enough samples that a curve's chords stay below a pixel on any sensible picture.
    const int samples = c.type == QV_TAG_LINE ? 1 : c.type == QV_TAG_RECTANGLE ? 4 : 400;
    if (c.type == QV_TAG_RECTANGLE) {
      GRectangle2d r = *static_cast<const GRectangle2d*>(c.pCurve);
      GPosition2d corners[4];
      QVRectGetCorners2d(&r, corners, &status);
      if (status == QV_OK) p.points.assign(corners, corners + 4);
      p.points.push_back(corners[0]);
    } else {
      for (int i = 0; i <= samples; ++i) {
        GPosition2d q;
        QVGTypedCurveGetPositionFromParameter2d(&c, start + (end - start) * i / samples, &q,
                                                &status);
        if (status == QV_OK && std::isfinite(q.x) && std::isfinite(q.y)) p.points.push_back(q);
      }
    }
  }
  if (c.type == QV_TAG_BSPLINE) p.spline = static_cast<const GBspCurve2d*>(c.pCurve);
  if (!p.points.empty()) out->push_back(std::move(p));
}

bool is_help(const char* arg) { return !std::strcmp(arg, "--help") || !std::strcmp(arg, "-h"); }

std::string plural(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

int command_draw(int argc, char** argv) {
  const char* path = nullptr;
  std::string svg_path = "curves.svg";
  bool poles = false;
  for (int i = 0; i < argc; ++i) {
    if (is_help(argv[i])) {
      std::fputs(kDrawUsage, stdout);
      print_rules(stdout, false);
      return kExitOk;
    }
    if (!std::strcmp(argv[i], "--svg")) {
      if (i + 1 >= argc) return usage_error(kDrawUsage, "--svg needs a file name");
      svg_path = argv[++i];
      continue;
    }
    if (!std::strcmp(argv[i], "--poles")) {
      poles = true;
      continue;
    }
    if (argv[i][0] == '-' && argv[i][1] != '\0')
      return usage_error(kDrawUsage, "unknown option '%s'", argv[i]);
    if (path) return usage_error(kDrawUsage, "more than one file: '%s' and '%s'", path, argv[i]);
    path = argv[i];
  }
  if (!path) return usage_error(kDrawUsage, "draw needs a file");
  CurveList curves;
  std::vector<Record> records;
  if (const int code = read_curve_file(path, &curves, &records); code != kExitOk) return code;
  if (records.empty()) {
    say("%s holds no curves to draw", path);
    return kExitGeometry;
  }

  // The pieces of every record, and how many records of each kind (and members of complex
  // strings) the legend counts.
  std::vector<std::vector<Piece>> drawn(records.size());
  std::map<unsigned char, std::size_t> per_kind, in_chains;
  for (std::size_t i = 0; i < records.size(); ++i) {
    const GTypedCurve2d& c = records[i].curve;
    ++per_kind[c.type];
    if (c.type == QV_TAG_POINT) continue;
    pieces_of(c, &drawn[i]);
    if (c.type == QV_TAG_COMPLEX_STRING)
      for (const Piece& p : drawn[i]) ++in_chains[p.kind];
  }
  auto legend_of = [&](unsigned char kind) {
    const std::size_t n = per_kind[kind], m = in_chains[kind];
    std::string text = kind_name(kind);
    if (n > 1 || (n == 1 && m > 0)) text += " (" + std::to_string(n);
    if (m > 0) text += (n > 0 ? ", " : " (") + std::to_string(m) + " in complex strings";
    if (n > 1 || m > 0) text += ")";
    return text;
  };

  const char* slash = std::strrchr(path, '/');
  const std::string name = slash ? slash + 1 : path;
  Svg svg;
  svg.panel(name + ": " + plural(records.size(), "record", "records"), 760, 540);
  std::size_t pieces = 0;
  for (std::size_t i = 0; i < records.size(); ++i) {
    const Record& r = records[i];
    if (r.curve.type == QV_TAG_POINT && r.curve.pCurve) {
      const GPosition2d at = static_cast<const GPoint2d*>(r.curve.pCurve)->position;
      if (std::isfinite(at.x) && std::isfinite(at.y))
        svg.mark(at, Mark::diamond, colour_of(QV_TAG_POINT), legend_of(QV_TAG_POINT), r.label);
      continue;
    }
    // A complex string: a band under its members, which take their kinds' colours; one arrow,
    // on its longest member.
    const std::vector<Piece>& pieces_i = drawn[i];
    std::size_t arrow_on = 0;
    if (r.curve.type == QV_TAG_COMPLEX_STRING && !pieces_i.empty()) {
      std::vector<GPosition2d> band;
      double longest = -1;
      for (std::size_t k = 0; k < pieces_i.size(); ++k) {
        double length = 0;
        for (std::size_t j = 1; j < pieces_i[k].points.size(); ++j)
          length += std::hypot(pieces_i[k].points[j].x - pieces_i[k].points[j - 1].x,
                               pieces_i[k].points[j].y - pieces_i[k].points[j - 1].y);
        if (length > longest) longest = length, arrow_on = k;
        band.insert(band.end(), pieces_i[k].points.begin(), pieces_i[k].points.end());
      }
      const std::size_t n = per_kind[QV_TAG_COMPLEX_STRING];
      svg.curve(band, {kChain, false, 9.0},
                n > 1 ? "complex string (" + std::to_string(n) + ")" : "complex string", false, 0,
                r.label);
    }
    for (std::size_t k = 0; k < pieces_i.size(); ++k) {
      const Piece& p = pieces_i[k];
      if (poles && p.spline && p.spline->pPoles && p.spline->numPoles > 0) {
        std::vector<GPosition2d> polygon(p.spline->pPoles, p.spline->pPoles + p.spline->numPoles);
        svg.curve(polygon, {kPoles, true, 1.0}, "control polygon", false, 0,
                  r.label + ": control polygon");
        for (const GPosition2d& q : polygon)
          if (std::isfinite(q.x) && std::isfinite(q.y))
            svg.mark(q, Mark::square, kPoles, "pole", r.label + ": pole");
      }
      // The arrow halfway along a curve with some length on the picture.
      const bool arrow = p.points.size() > 1 && k == arrow_on;
      svg.curve(p.points, {colour_of(p.kind), false, 2.0}, legend_of(p.kind), false,
                arrow ? 0.5 : 0, r.label);
      ++pieces;
    }
    GPosition2d start{}, end{};
    int status = 0;
    QVGetGTypedCurve2dEndPts(&r.curve, &start, &end, &status);
    if (status == QV_OK && std::isfinite(start.x) && std::isfinite(start.y) &&
        std::isfinite(end.x) && std::isfinite(end.y)) {
      svg.mark(start, Mark::dot, kEnds, "start point", r.label + ": start");
      svg.mark(end, Mark::ring, kEnds, "end point", r.label + ": end");
    }
  }
  svg.caption("qvgeom draw " + name + ": " + plural(records.size(), "record", "records") +
              " drawn through points the library evaluated on them; rest the pointer on a curve "
              "to see its record");
  if (!svg.write(svg_path)) {
    say("cannot write %s: %s", svg_path.c_str(), std::strerror(errno));
    return kExitInput;
  }
  std::printf("%s drawn into %s\n", plural(records.size(), "record", "records").c_str(),
              svg_path.c_str());
  return pieces > 0 || per_kind.count(QV_TAG_POINT) ? kExitOk : kExitGeometry;
}

}  // namespace qvgeom
