// qvgeom intersect: where two curves read from files meet. A point file is a polyline (an
// order-2 B-spline whose parameter is the arc length from its first point, the line string's
// own) or, with --bspline, the control points of a B-spline; a file of curves (a stream file or
// a text dump) gives one of its records, of any kind. The library's typed-curve intersection
// gives the points and the stretches the curves share, each with its parameters.
#include "tools/qvgeom/intersect.h"

#include <qvgeom2d.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tools/qvgeom/curve_file.h"
#include "tools/qvgeom/input.h"
#include "tools/qvgeom/point_curve.h"
#include "tools/qvgeom/svg.h"

namespace qvgeom {
namespace {

constexpr const char* kIntersectUsage =
    "usage: qvgeom intersect [--bspline] [--order K] [--svg FILE] A B\n"
    "\n"
    "Where the curves of the files A and B meet. A point file (read as by `qvgeom\n"
    "polyline`; one of them may be '-', standard input) is a polyline, whose\n"
    "parameter is the arc length from its first point, or with --bspline the control\n"
    "points of a B-spline over the default knot vector. A file of curves (a stream\n"
    "file or a text dump, as `qvgeom info` reads them) gives its first record, or\n"
    "record N when named FILE@N; its parameters are the curve's own (a complex\n"
    "string's: member index plus the ratio along it). Prints the points where the\n"
    "curves cross or touch, each with its parameter on A and on B, then the stretches\n"
    "they share (overlaps), each from its start to its end on both curves. Points and\n"
    "overlaps are found within the distance tolerance; a tangential contact is one\n"
    "point, a shared stretch one overlap.\n"
    "\n"
    "  --bspline     the points are B-spline control points\n"
    "  --order K     the B-splines' order (degree + 1), 2 to 50; default 4, a cubic\n"
    "  --svg FILE    also draw both curves, the points and the overlaps into FILE\n";

// The arrays the intersection hands out, released on scope exit.
struct Found {
  int points = 0, overlaps = 0;
  GPosition2d* at = nullptr;
  double* pars1 = nullptr;
  double* pars2 = nullptr;
  Found() = default;
  Found(const Found&) = delete;
  Found& operator=(const Found&) = delete;
  ~Found() {
    if (!at) return;
    QVFree(at);
    QVFree(pars1);
    QVFree(pars2);
  }
};

// The curve a file gives: a typed curve of a file of curves (the list owns it) or the B-spline
// of a point file.
struct Input {
  CurveList list;
  std::vector<Record> records;
  PointCurve spline;
  GTypedCurve2d typed{};
  std::string source;
  bool from_points = true;
};

// Whether the file holds curves (a stream file, or a text dump: text with a record's braces)
// rather than points.
bool holds_curves(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  bool curves = !is_text(f);
  for (int c = 0; !curves && (c = std::fgetc(f)) != EOF;) curves = c == '{';
  std::fclose(f);
  return curves;
}

// FILE@N: the file and the record number (1 when none is named).
std::string split_record(const std::string& arg, long* record) {
  *record = 1;
  const std::size_t at = arg.find_last_of('@');
  if (at == std::string::npos || at + 1 == arg.size()) return arg;
  char* end = nullptr;
  const long n = std::strtol(arg.c_str() + at + 1, &end, 10);
  if (*end != '\0' || n < 1) return arg;
  *record = n;
  return arg.substr(0, at);
}

int read_input(const char* arg, bool bspline, long order, Input* in) {
  long record = 1;
  const std::string path = std::strcmp(arg, "-") ? split_record(arg, &record) : arg;
  if (path != "-" && holds_curves(path)) {
    in->from_points = false;
    if (const int code = read_curve_file(path.c_str(), &in->list, &in->records)) return code;
    if (record > static_cast<long>(in->records.size())) {
      say("%s holds %zu records: there is no record %ld", path.c_str(), in->records.size(), record);
      return kExitInput;
    }
    const Record& r = in->records[static_cast<std::size_t>(record - 1)];
    in->typed = r.curve;
    in->source = path + " record " + std::to_string(record) + " (" + kind_name(r.curve.type) + ")";
    return kExitOk;
  }
  std::vector<InputPoint> read;
  if (const int code = read_points(path.c_str(), &read, &in->source)) return code;
  if (const int code = build_curve(positions(read), in->source, bspline, order, &in->spline))
    return code;
  in->typed = GTypedCurve2d{&in->spline.record, QV_TAG_BSPLINE};
  return kExitOk;
}

// A typed curve sampled over a stretch of its parameters.
std::vector<GPosition2d> sampled(const GTypedCurve2d& c, double from, double to, int n) {
  std::vector<GPosition2d> pts;
  int status = 0;
  for (int i = 0; i <= n; ++i) {
    const double u = i == n ? to : from + (to - from) * i / n;
    GPosition2d p{};
    QVGTypedCurveGetPositionFromParameter2d(&c, u, &p, &status);
    if (status == QV_OK) pts.push_back(p);
  }
  return pts;
}

// The curve as drawn: a polyline of a point file through its points, any other curve sampled.
std::vector<GPosition2d> drawn(const Input& in, bool bspline) {
  if (in.from_points) return qvgeom::drawn(in.spline.record, bspline);
  double a = 0, b = 0;
  int status = 0;
  QVTypedCurveGetParameterRange2d(&in.typed, &a, &b, &status);
  return sampled(in.typed, a, b, 800);
}

}  // namespace

int command_intersect(int argc, char** argv) {
  PairArgs args;
  if (const int code = parse_pair_args(argc, argv, kIntersectUsage,
                                       "intersect needs two point files", nullptr, &args);
      code >= 0)
    return code;
  const bool bspline = args.bspline;
  const long order = args.order;
  const char* svg = args.svg;
  const char* const* files = args.operands;
  Input inputs[2];
  for (int k = 0; k < 2; ++k)
    if (const int code = read_input(files[k], bspline, order, &inputs[k])) return code;
  Found f;
  int status = 0;
  QVIntersectTCTC2d(&inputs[0].typed, &inputs[1].typed, &f.points, &f.at, &f.pars1, &f.pars2,
                    &f.overlaps, &status);
  if (status != QV_OK) return refused("cannot intersect the curves", status);
  const char* kind = !inputs[0].from_points || !inputs[1].from_points ? "curves"
                     : bspline                                        ? "B-splines"
                                                                      : "polylines";
  std::printf("%d point%s, %d overlap%s of the %s\n", f.points, f.points == 1 ? "" : "s",
              f.overlaps, f.overlaps == 1 ? "" : "s", kind);
  for (int i = 0; i < f.points; ++i)
    std::printf("point (%.10g, %.10g) at A %.10g, B %.10g\n", f.at[i].x, f.at[i].y, f.pars1[i],
                f.pars2[i]);
  for (int i = 0; i < f.overlaps; ++i) {
    const int s = f.points + 2 * i, e = s + 1;
    std::printf("overlap (%.10g, %.10g) to (%.10g, %.10g), A %.10g to %.10g, B %.10g to %.10g\n",
                f.at[s].x, f.at[s].y, f.at[e].x, f.at[e].y, f.pars1[s], f.pars1[e], f.pars2[s],
                f.pars2[e]);
  }
  if (!svg) return kExitOk;
  auto base = [](const std::string& path) { return path.substr(path.find_last_of('/') + 1); };
  Svg picture;
  picture.panel("where A and B meet");
  picture.curve(drawn(inputs[0], bspline), {"#1f77b4"}, "A: " + base(inputs[0].source));
  picture.curve(drawn(inputs[1], bspline), {"#ff7f0e", true}, "B: " + base(inputs[1].source));
  for (int i = 0; i < f.overlaps; ++i) {
    const int s = f.points + 2 * i;
    picture.curve(sampled(inputs[0].typed, f.pars1[s], f.pars1[s + 1], 200),
                  {"#2ca02c", false, 5.0}, "overlaps: stretches A and B share");
    picture.mark(f.at[s], Mark::square, "#2ca02c", "overlap ends");
    picture.mark(f.at[s + 1], Mark::square, "#2ca02c", "overlap ends");
  }
  for (int i = 0; i < f.points; ++i)
    picture.mark(f.at[i], Mark::dot, "#d62728", "points where A and B cross or touch");
  picture.caption("qvgeom intersect: " + std::to_string(f.points) + " point(s), " +
                  std::to_string(f.overlaps) + " overlap(s), within the tolerance " +
                  number(distance_tolerance()));
  if (!picture.write(svg)) {
    say("cannot write %s: %s", svg, std::strerror(errno));
    return kExitInput;
  }
  std::printf("picture written to %s\n", svg);
  return kExitOk;
}

}  // namespace qvgeom
