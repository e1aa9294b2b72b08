// qvgeom arc | polyline | bspline: build one curve from the shell and print what the library
// measures on it.
#include "tools/qvgeom/commands.h"

#include <qvgeom2d.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace qvgeom {

namespace {

constexpr const char* kArcUsage =
    "usage: qvgeom arc X1 Y1 X2 Y2 X3 Y3 [--bspline]\n"
    "\n"
    "The circular arc from (X1, Y1) through (X2, Y2) to (X3, Y3): its centre, radius,\n"
    "angles, sweep, sense, length, mid point and box.\n"
    "\n"
    "  --bspline   also print the arc as an exact rational quadratic B-spline\n"
    "              (knots, then one pole and its weight a line)\n";

constexpr const char* kPolylineUsage =
    "usage: qvgeom polyline [--closed] [--at RATIO]... [FILE]\n"
    "\n"
    "The polyline through the points of FILE (standard input when FILE is absent or\n"
    "'-'): two numbers a line, 'x y' (a comma also separates), blank lines and lines\n"
    "starting with '#' skipped. Prints the number of points, the form, the length and\n"
    "the box.\n"
    "\n"
    "  --closed     close the polyline back to its first point\n"
    "  --at RATIO   also print the point at that ratio of the length (0 to 1)\n";

constexpr const char* kBsplineUsage =
    "usage: qvgeom bspline [--order K] [--samples N] [--nearest X Y]... [FILE]\n"
    "\n"
    "The polynomial B-spline whose control points are the points of FILE (read as by\n"
    "`qvgeom polyline`), over the default knot vector (clamped, spaced by the control\n"
    "polygon). Prints the order, the parameter range, the form, the end points, the\n"
    "arc length, the length of the control polygon and the box of the poles.\n"
    "\n"
    "  --order K     order (degree + 1), 2 to 50; default 4, a cubic\n"
    "  --samples N   also print N + 1 points of the curve at equal parameter steps\n"
    "  --nearest X Y also print the point of the curve nearest to (X, Y), its\n"
    "                parameter and the distance\n";

bool is_help(const char* arg) { return !std::strcmp(arg, "--help") || !std::strcmp(arg, "-h"); }

int usage_error(const char* command, const std::string& why, const char* usage) {
  std::fprintf(stderr, "qvgeom %s: %s\n%s", command, why.c_str(), usage);
  return 2;
}

// A whole argument as a finite number.
bool parse_number(const char* text, double* value) {
  errno = 0;
  char* end = nullptr;
  *value = std::strtod(text, &end);
  return end != text && *end == '\0' && errno == 0 && std::isfinite(*value);
}

bool parse_count(const char* text, long low, long high, long* value) {
  errno = 0;
  char* end = nullptr;
  *value = std::strtol(text, &end, 10);
  return end != text && *end == '\0' && errno == 0 && *value >= low && *value <= high;
}

// The one file argument: a name, or '-' for standard input.
bool take_path(const char* arg, const char** path) {
  if (*path || (arg[0] == '-' && arg[1] != '\0')) return false;
  *path = arg;
  return true;
}

// Points "x y" (or "x, y") a line; '#' comments and blank lines skipped. Any other line is an
// error naming its number.
bool read_points(const char* path, std::vector<GPosition2d>* points, std::string* error) {
  const bool from_stdin = path == nullptr || !std::strcmp(path, "-");
  std::FILE* in = from_stdin ? stdin : std::fopen(path, "r");
  if (!in) {
    *error = std::string("cannot open ") + path + ": " + std::strerror(errno);
    return false;
  }
  char line[512];
  int number = 0;
  bool ok = true;
  while (ok && std::fgets(line, sizeof line, in)) {
    ++number;
    const std::size_t n = std::strlen(line);
    if (n + 1 == sizeof line && line[n - 1] != '\n') {
      *error = "line " + std::to_string(number) + " is too long";
      ok = false;
      break;
    }
    char* p = line;
    while (*p == ' ' || *p == '\t') ++p;
    if (*p == '#' || *p == '\n' || *p == '\r' || *p == '\0') continue;
    for (char* c = p; *c; ++c)
      if (*c == ',') *c = ' ';
    char* end = nullptr;
    const double x = std::strtod(p, &end);
    char* after_x = end;
    const double y = std::strtod(after_x, &end);
    while (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r') ++end;
    if (after_x == p || end == after_x || *end != '\0' || !std::isfinite(x) || !std::isfinite(y)) {
      *error = "line " + std::to_string(number) + ": expected two numbers, 'x y'";
      ok = false;
      break;
    }
    points->push_back({x, y});
  }
  if (!from_stdin) std::fclose(in);
  return ok;
}

// Reports a refused library call; true when the call succeeded.
bool library_ok(int status, const char* what) {
  if (status == QV_OK) return true;
  std::fprintf(stderr, "qvgeom: %s failed with status %d\n", what, status);
  return false;
}

void print_box(const GBox2d& box) {
  std::printf("box (%.10g, %.10g) to (%.10g, %.10g)\n", box.low.x, box.low.y, box.high.x,
              box.high.y);
}

const char* form_name(int form) {
  switch (form) {
    case QV_FORM_OPEN:
      return "open";
    case QV_FORM_CLOSED:
      return "closed";
    case QV_FORM_CLOSED_TANGENT:
      return "closed, tangent across the seam";
    case QV_FORM_CLOSED_CURVATURE:
      return "closed, curvature continuous across the seam";
    case QV_FORM_PERIODIC:
      return "periodic";
    default:
      return "unclassified";
  }
}

// A B-spline record released when it goes out of scope.
struct OwnedCurve {
  GBspCurve2d curve{};
  OwnedCurve() = default;
  OwnedCurve(const OwnedCurve&) = delete;
  OwnedCurve& operator=(const OwnedCurve&) = delete;
  ~OwnedCurve() {
    int status = 0;
    if (curve.pPoles || curve.pKnots || curve.pWeights) QVGBspCurveFreeMem2d(&curve, &status);
  }
};

void print_bspline_record(const GBspCurve2d& c) {
  std::printf("order %d, %u poles, %s\n", c.order, c.numPoles,
              c.rational ? "rational" : "polynomial");
  std::printf("knots");
  for (uint32_t i = 0; i < c.numKnots; ++i) std::printf(" %.17g", c.pKnots[i]);
  std::printf("\n");
  for (uint32_t i = 0; i < c.numPoles; ++i)
    std::printf("pole %u (%.17g, %.17g) weight %.17g\n", i, c.pPoles[i].x, c.pPoles[i].y,
                c.rational ? c.pWeights[i] : 1.0);
}

}  // namespace

int command_arc(int argc, char** argv) {
  double v[6];
  int given = 0;
  bool bspline = false;
  for (int i = 0; i < argc; ++i) {
    if (is_help(argv[i])) {
      std::fputs(kArcUsage, stdout);
      return 0;
    }
    if (!std::strcmp(argv[i], "--bspline")) {
      bspline = true;
      continue;
    }
    if (given == 6 || !parse_number(argv[i], &v[given]))
      return usage_error("arc", std::string("unexpected argument '") + argv[i] + "'", kArcUsage);
    ++given;
  }
  if (given != 6) return usage_error("arc", "needs three points, six numbers", kArcUsage);

  const GPosition2d start{v[0], v[1]}, through{v[2], v[3]}, end{v[4], v[5]};
  GArc2d arc{};
  int status = 0;
  QVArcByStEndPtOn2d(&start, &end, &through, &arc, &status);
  if (!library_ok(status, "QVArcByStEndPtOn2d")) return 1;
  double radius = 0, sweep = 0, length = 0;
  GPosition2d mid{};
  GBox2d box{};
  QVArcGetMajorRadius2d(&arc, &radius, &status);
  if (!library_ok(status, "QVArcGetMajorRadius2d")) return 1;
  QVArcGetSweepAngle2d(&arc, &sweep, &status);
  if (!library_ok(status, "QVArcGetSweepAngle2d")) return 1;
  QVArcGetLength2d(&arc, &length, &status);
  if (!library_ok(status, "QVArcGetLength2d")) return 1;
  QVArcGetMidPoint2d(&arc, &mid, &status);
  if (!library_ok(status, "QVArcGetMidPoint2d")) return 1;
  QVArcRangeBox2d(&arc, &box, &status);
  if (!library_ok(status, "QVArcRangeBox2d")) return 1;

  std::printf("centre (%.10g, %.10g)\n", arc.ellipse.center.x, arc.ellipse.center.y);
  std::printf("radius %.10g\n", radius);
  std::printf("start angle %.10g rad, end angle %.10g rad\n", arc.startAngle, arc.endAngle);
  std::printf("sweep %.10g rad (%.10g deg), %s\n", sweep, sweep * 180.0 / 3.14159265358979323846,
              arc.ellipse.orientation ? "counter-clockwise" : "clockwise");
  std::printf("length %.10g\n", length);
  std::printf("mid point (%.10g, %.10g)\n", mid.x, mid.y);
  print_box(box);
  if (bspline) {
    OwnedCurve owned;
    QVGArc2dToGBspCurve2d(&arc, &owned.curve, &status);
    if (!library_ok(status, "QVGArc2dToGBspCurve2d")) return 1;
    print_bspline_record(owned.curve);
  }
  return 0;
}

int command_polyline(int argc, char** argv) {
  bool closed = false;
  std::vector<double> ratios;
  const char* path = nullptr;
  for (int i = 0; i < argc; ++i) {
    double r = 0;
    if (is_help(argv[i])) {
      std::fputs(kPolylineUsage, stdout);
      return 0;
    }
    if (!std::strcmp(argv[i], "--closed")) {
      closed = true;
    } else if (!std::strcmp(argv[i], "--at")) {
      if (i + 1 >= argc || !parse_number(argv[i + 1], &r) || r < 0.0 || r > 1.0)
        return usage_error("polyline", "--at needs a ratio from 0 to 1", kPolylineUsage);
      ratios.push_back(r);
      ++i;
    } else if (!take_path(argv[i], &path)) {
      return usage_error("polyline", std::string("unexpected argument '") + argv[i] + "'",
                         kPolylineUsage);
    }
  }
  std::vector<GPosition2d> points;
  std::string error;
  if (!read_points(path, &points, &error)) return usage_error("polyline", error, kPolylineUsage);
  if (points.empty()) return usage_error("polyline", "no points", kPolylineUsage);
  if (closed && (points.front().x != points.back().x || points.front().y != points.back().y))
    points.push_back(points.front());

  GLineString2d polyline{};
  int status = 0;
  QVLineStringByNumPtsPts2d(&polyline, static_cast<int>(points.size()), points.data(), &status);
  if (!library_ok(status, "QVLineStringByNumPtsPts2d")) return 1;
  int code = 0;
  double length = 0;
  GBox2d box{};
  QVLineStringGetLength2d(&polyline, &length, &status);
  if (library_ok(status, "QVLineStringGetLength2d")) {
    QVLineStringRangeBox2d(&polyline, &box, &status);
  }
  if (library_ok(status, "QVLineStringRangeBox2d")) {
    std::printf("%d points, %s\n", polyline.numPoints, form_name(polyline.form));
    std::printf("length %.10g\n", length);
    print_box(box);
    for (double r : ratios) {
      GPosition2d p{};
      QVLineStringGetPositionFromRatio2d(&polyline, r, &p, &status);
      if (!library_ok(status, "QVLineStringGetPositionFromRatio2d")) {
        code = 1;
        break;
      }
      std::printf("at ratio %.10g: (%.10g, %.10g)\n", r, p.x, p.y);
    }
  } else {
    code = 1;
  }
  QVLineStringFreePoints2d(&polyline, &status);
  return code;
}

int command_bspline(int argc, char** argv) {
  long order = 4, samples = -1;
  std::vector<GPosition2d> probes;
  const char* path = nullptr;
  for (int i = 0; i < argc; ++i) {
    if (is_help(argv[i])) {
      std::fputs(kBsplineUsage, stdout);
      return 0;
    }
    if (!std::strcmp(argv[i], "--order")) {
      if (i + 1 >= argc || !parse_count(argv[i + 1], 2, 50, &order))
        return usage_error("bspline", "--order needs a whole number from 2 to 50", kBsplineUsage);
      ++i;
    } else if (!std::strcmp(argv[i], "--nearest")) {
      GPosition2d q{};
      if (i + 2 >= argc || !parse_number(argv[i + 1], &q.x) || !parse_number(argv[i + 2], &q.y))
        return usage_error("bspline", "--nearest needs two numbers", kBsplineUsage);
      probes.push_back(q);
      i += 2;
    } else if (!std::strcmp(argv[i], "--samples")) {
      if (i + 1 >= argc || !parse_count(argv[i + 1], 1, 1000000, &samples))
        return usage_error("bspline", "--samples needs a whole number from 1 to 1000000",
                           kBsplineUsage);
      ++i;
    } else if (!take_path(argv[i], &path)) {
      return usage_error("bspline", std::string("unexpected argument '") + argv[i] + "'",
                         kBsplineUsage);
    }
  }
  std::vector<GPosition2d> points;
  std::string error;
  if (!read_points(path, &points, &error)) return usage_error("bspline", error, kBsplineUsage);
  if (points.size() < static_cast<std::size_t>(order))
    return usage_error("bspline",
                       "order " + std::to_string(order) + " needs at least that many points",
                       kBsplineUsage);

  OwnedCurve owned;
  GBspCurve2d& c = owned.curve;
  GPosition2d* poles = points.data();
  int status = 0;
  QVGBspCurveByOrPoKnWeMem2d(&c, static_cast<unsigned char>(order), static_cast<int>(points.size()),
                             &poles, 0, nullptr, nullptr, 0, &status);
  if (!library_ok(status, "QVGBspCurveByOrPoKnWeMem2d")) return 1;
  double a = 0, b = 0, length = 0, polygon = 0;
  GPosition2d first{}, last{};
  GBox2d box{};
  QVGBspCurveGetApproxLength2d(&c, &polygon, &status);  // no length cached yet: the polygon
  if (!library_ok(status, "QVGBspCurveGetApproxLength2d")) return 1;
  QVArcLengthGBspline2d(&c, &length, &status);
  if (!library_ok(status, "QVArcLengthGBspline2d")) return 1;
  QVGBspCurveGetParameterRange2d(&c, &a, &b, &status);
  if (!library_ok(status, "QVGBspCurveGetParameterRange2d")) return 1;
  QVGBspCurveGetEndPoints2d(&c, &first, &last, &status);
  if (!library_ok(status, "QVGBspCurveGetEndPoints2d")) return 1;
  QVBspCurveRangeBox2d(&c, &box, &status);
  if (!library_ok(status, "QVBspCurveRangeBox2d")) return 1;

  std::printf("order %d (degree %d), %u poles, %s\n", c.order, c.order - 1, c.numPoles,
              form_name(c.form));
  std::printf("parameter range [%.10g, %.10g]\n", a, b);
  std::printf("start (%.10g, %.10g), end (%.10g, %.10g)\n", first.x, first.y, last.x, last.y);
  std::printf("length %.10g (control polygon %.10g)\n", length, polygon);
  std::printf("pole ");
  print_box(box);
  for (const GPosition2d& q : probes) {
    double distance = 0, u = 0;
    GPosition2d foot{};
    QVMinDistPtBspCv2d(&c, 1, &q, 1e-6, &distance, &foot, &u, &status);
    if (!library_ok(status, "QVMinDistPtBspCv2d")) return 1;
    std::printf("nearest to (%.10g, %.10g): (%.10g, %.10g) at u = %.10g, distance %.10g\n", q.x,
                q.y, foot.x, foot.y, u, distance);
  }
  for (long i = 0; i <= samples; ++i) {
    GPosition2d p{};
    const double u = i == samples ? b : a + (b - a) * static_cast<double>(i) / samples;
    QVBspCurveEval2d(c, u, 0, &p, &status);
    if (!library_ok(status, "QVBspCurveEval2d")) return 1;
    std::printf("%.17g %.17g\n", p.x, p.y);
  }
  return 0;
}

}  // namespace qvgeom
