// qvgeom distance: how far apart two objects are and where. Each operand is a point file (a
// polyline, or with --bspline the control points of a B-spline, as `qvgeom intersect` reads
// them), a file of curves (a stream file or a text dump, as `qvgeom info` reads them: every
// record of it counts) or a point written "x,y". The library's global minimum distance gives
// the distance, the nearest point of each object and its parameter; the picture draws the
// distance line.
#include "tools/qvgeom/distance.h"

#include <qvgeom2d.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "tools/qvgeom/curve_file.h"
#include "tools/qvgeom/draw.h"
#include "tools/qvgeom/input.h"
#include "tools/qvgeom/point_curve.h"
#include "tools/qvgeom/svg.h"

namespace qvgeom {
namespace {

constexpr const char* kDistanceUsage =
    "usage: qvgeom distance [--bspline] [--order K] [--svg FILE] A B\n"
    "\n"
    "How far apart A and B are, and where. Each of A and B is a point file (read as by\n"
    "`qvgeom polyline`; one of them may be '-', standard input), a file of curves (a\n"
    "stream file or a text dump, read as by `qvgeom info`) or a point written x,y (for\n"
    "example 3,-1.5). A point file is a polyline, whose parameter is the arc length\n"
    "from its first point, or with --bspline the control points of a B-spline over the\n"
    "default knot vector. A file of curves stands for all its curves, each with its\n"
    "own kind's parameter; the nearest one is named by its record number. Prints the\n"
    "smallest distance between the bounded objects, then the nearest point of A and\n"
    "of B, each with its parameter on its curve. Curves that cross or touch (within\n"
    "the distance tolerance) are at distance 0 at their first meeting point along A.\n"
    "\n"
    "  --bspline     the points of a file are B-spline control points\n"
    "  --order K     the B-splines' order (degree + 1), 2 to 50; default 4, a cubic\n"
    "  --svg FILE    also draw both objects and the distance line into FILE\n";

// An operand: a point, the curve of a point file, or the curves of a file of curves.
struct Operand {
  bool is_point = false;
  GPosition2d point{0.0, 0.0};
  PointCurve curve;
  bool of_curves = false;
  CurveList curves;
  std::vector<Record> records;
  std::string source;
};

// A file of curves: binary (a stream file), or text whose first line that is neither blank nor
// a comment opens a record ("GTypedCurve2d{"); anything else is a point file.
bool names_curve_file(const char* path) {
  if (!std::strcmp(path, "-")) return false;
  std::FILE* f = std::fopen(path, "rb");
  if (!f) return false;  // the point reader says why it cannot be opened
  bool curves = !is_text(f);
  char line[512];
  while (!curves && std::fgets(line, sizeof line, f)) {
    std::size_t n = std::strlen(line);
    while (n > 0 && std::isspace(static_cast<unsigned char>(line[n - 1]))) line[--n] = '\0';
    const char* first = line;
    while (*first == ' ' || *first == '\t') ++first;
    if (*first == '\0' || *first == '#') continue;
    curves = n > 0 && line[n - 1] == '{';
    break;
  }
  std::fclose(f);
  return curves;
}

// "x,y": two numbers and a comma, nothing else.
bool parse_point(const char* text, GPosition2d* p) {
  errno = 0;
  char* end = nullptr;
  p->x = std::strtod(text, &end);
  if (end == text || *end != ',') return false;
  const char* second = end + 1;
  p->y = std::strtod(second, &end);
  return end != second && *end == '\0' && errno == 0;
}

int read_operand(const char* arg, bool bspline, long order, Operand* out) {
  if (parse_point(arg, &out->point)) {
    out->is_point = true;
    out->source = point_text(out->point);
    return within_domain(out->point, "given on the command line") ? kExitOk : kExitInput;
  }
  if (names_curve_file(arg)) {
    out->of_curves = true;
    out->source = arg;
    if (const int code = read_curve_file(arg, &out->curves, &out->records)) return code;
    std::size_t usable = 0;
    for (const Record& r : out->records) usable += r.curve.type != QV_TAG_POINT && r.curve.pCurve;
    if (usable > 0) return kExitOk;
    say("%s holds no curve", arg);
    return kExitInput;
  }
  std::vector<InputPoint> read;
  if (const int code = read_points(arg, &read, &out->source)) return code;
  return build_curve(positions(read), out->source, bspline, order, &out->curve);
}

// The nearest point of each operand, its parameter and the distance; for a file of curves the
// index of the nearest record.
struct Nearest {
  GPosition2d a{0.0, 0.0}, b{0.0, 0.0};
  double par_a = 0.0, par_b = 0.0, distance = 0.0;
  std::size_t record_a = 0, record_b = 0;
};

// The typed curves an operand stands for, with the record index of each (0 for a point file).
std::vector<std::pair<GTypedCurve2d, std::size_t>> typed_of(const Operand& o) {
  std::vector<std::pair<GTypedCurve2d, std::size_t>> out;
  if (!o.of_curves) {
    out.push_back({GTypedCurve2d{const_cast<GBspCurve2d*>(&o.curve.record), QV_TAG_BSPLINE}, 0});
    return out;
  }
  for (std::size_t i = 0; i < o.records.size(); ++i)
    if (o.records[i].curve.type != QV_TAG_POINT && o.records[i].curve.pCurve)
      out.push_back({o.records[i].curve, i});
  return out;
}

// A file of curves against anything: every pair of curves (or each curve and the point), the
// first strictly nearest one winning.
int nearest_typed(const Operand& a, const Operand& b, Nearest* n) {
  bool held = false;
  const bool point = a.is_point || b.is_point;
  const Operand& curves_side = a.is_point ? b : a;
  for (const auto& [ca, ia] : typed_of(curves_side)) {
    if (point) {
      const GPosition2d& p = a.is_point ? a.point : b.point;
      GPosition2d foot{};
      double d = 0.0, u = 0.0;
      int status = 0;
      QVMinDistPtTCvWithProjPoint2d(&ca, &p, &d, &foot, &u, &status);
      if (status != QV_OK) return refused("cannot find the nearest point", status);
      if (held && !(d < n->distance)) continue;
      held = true;
      n->distance = d;
      (a.is_point ? n->a : n->b) = p;
      (a.is_point ? n->b : n->a) = foot;
      (a.is_point ? n->par_b : n->par_a) = u;
      (a.is_point ? n->record_b : n->record_a) = ia;
      continue;
    }
    for (const auto& [cb, ib] : typed_of(b)) {
      Nearest c;
      int status = 0;
      QVMinDistInfTCTC2d(&ca, &cb, 0, &c.a, &c.b, &c.par_a, &c.par_b, &c.distance, &status);
      if (status != QV_OK) return refused("cannot find the nearest points", status);
      if (held && !(c.distance < n->distance)) continue;
      held = true;
      c.record_a = ia;
      c.record_b = ib;
      *n = c;
    }
  }
  return kExitOk;
}

int parameter_of(const GBspCurve2d& c, const GPosition2d& p, double* u) {
  int status = 0;
  QVGBspCurveGetParameterFromPosition2d(&c, &p, u, &status);
  return status == QV_OK ? kExitOk
                         : refused("cannot find the parameter of the nearest point", status);
}

int nearest(const Operand& a, const Operand& b, Nearest* n) {
  int status = 0;
  if (a.is_point && b.is_point) {
    n->a = a.point;
    n->b = b.point;
    n->distance = std::hypot(b.point.x - a.point.x, b.point.y - a.point.y);
    return kExitOk;
  }
  if (a.of_curves || b.of_curves) return nearest_typed(a, b, n);
  if (a.is_point || b.is_point) {
    const Operand& p = a.is_point ? a : b;
    const Operand& c = a.is_point ? b : a;
    GPosition2d foot{};
    double u = 0.0, d = 0.0;
    QVMinDistPtBspCv2d(&c.curve.record, 1, &p.point, distance_tolerance(), &d, &foot, &u, &status);
    if (status != QV_OK) return refused("cannot find the nearest point", status);
    n->distance = d;
    (a.is_point ? n->a : n->b) = p.point;
    (a.is_point ? n->b : n->a) = foot;
    (a.is_point ? n->par_b : n->par_a) = u;
    return kExitOk;
  }
  GLine2d line{};
  QVMinDistLnCvCv2d(&a.curve.record, &b.curve.record, &line, &status);
  if (status != QV_OK) return refused("cannot find the nearest points", status);
  n->a = line.rootPoint;
  n->b = GPosition2d{line.rootPoint.x + line.end * line.direction.x,
                     line.rootPoint.y + line.end * line.direction.y};
  n->distance = line.end;
  if (const int code = parameter_of(a.curve.record, n->a, &n->par_a)) return code;
  return parameter_of(b.curve.record, n->b, &n->par_b);
}

void print_end(const char* name, const Operand& o, const GPosition2d& p, double par,
               std::size_t record) {
  if (o.is_point)
    std::printf("%s: the point %s\n", name, point_text(p).c_str());
  else if (o.of_curves)
    std::printf("%s: %s at parameter %s on record #%zu (%s)\n", name, point_text(p).c_str(),
                number(par).c_str(), record + 1, kind_name(o.records[record].curve.type));
  else
    std::printf("%s: %s at parameter %s\n", name, point_text(p).c_str(), number(par).c_str());
}

}  // namespace

int command_distance(int argc, char** argv) {
  PairArgs args;
  auto is_point = [](const char* arg) {
    GPosition2d ignored;
    return parse_point(arg, &ignored);
  };
  if (const int code = parse_pair_args(argc, argv, kDistanceUsage, "distance needs two objects",
                                       is_point, &args);
      code >= 0)
    return code;
  const bool bspline = args.bspline;
  const long order = args.order;
  const char* svg = args.svg;
  const char* const* operands = args.operands;
  Operand ops[2];
  for (int k = 0; k < 2; ++k)
    if (const int code = read_operand(operands[k], bspline, order, &ops[k])) return code;
  Nearest n;
  if (const int code = nearest(ops[0], ops[1], &n)) return code;
  std::printf("distance %s\n", number(n.distance).c_str());
  print_end("A", ops[0], n.a, n.par_a, n.record_a);
  print_end("B", ops[1], n.b, n.par_b, n.record_b);
  if (!svg) return kExitOk;
  auto base = [](const std::string& path) { return path.substr(path.find_last_of('/') + 1); };
  Svg picture;
  picture.panel("how far apart A and B are");
  const char* colours[2] = {"#1f77b4", "#ff7f0e"};
  const char* names[2] = {"A: ", "B: "};
  for (int k = 0; k < 2; ++k) {
    const std::string legend = names[k] + base(ops[k].source);
    if (ops[k].is_point) {
      picture.mark(ops[k].point, k == 0 ? Mark::diamond : Mark::square, colours[k], legend);
    } else if (ops[k].of_curves) {
      std::vector<Piece> pieces;
      for (const auto& typed : typed_of(ops[k])) pieces_of(typed.first, &pieces);
      for (const Piece& piece : pieces) picture.curve(piece.points, {colours[k], k == 1}, legend);
    } else {
      picture.curve(drawn(ops[k].curve.record, bspline), {colours[k], k == 1}, legend);
    }
  }
  picture.curve({n.a, n.b}, {"#d62728", false, 2.2}, "the distance line, " + number(n.distance));
  picture.mark(n.a, Mark::dot, "#d62728", "the nearest points");
  picture.mark(n.b, Mark::dot, "#d62728", "the nearest points");
  picture.label(GPosition2d{0.5 * (n.a.x + n.b.x), 0.5 * (n.a.y + n.b.y)}, number(n.distance));
  picture.caption("qvgeom distance: " + number(n.distance) + ", the global minimum over both");
  if (!picture.write(svg)) {
    say("cannot write %s: %s", svg, std::strerror(errno));
    return kExitInput;
  }
  std::printf("picture written to %s\n", svg);
  return kExitOk;
}

}  // namespace qvgeom
