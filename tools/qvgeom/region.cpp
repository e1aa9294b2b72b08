// qvgeom region: the region bounded by the curves of a file (one closed curve, or curves that
// run end to start as one closed chain) or by the closed polygon through the points of a point
// file: which way its boundary runs, its area, centroid, central and principal second moments,
// and whether each point given on the command line lies inside it.
#include "tools/qvgeom/region.h"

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

namespace qvgeom {
namespace {

constexpr const char* kRegionUsage =
    "usage: qvgeom region [--points] [--tolerance T] FILE [X,Y ...]\n"
    "\n"
    "The region bounded by the curves of FILE, a file of curves (binary stream file\n"
    "or text dump, as `qvgeom info` reads them): one closed curve, or curves that\n"
    "run end to start as one closed chain, in the file's order. With --points, FILE\n"
    "is a point file (as `qvgeom polyline` reads it; '-' for standard input) and the\n"
    "boundary is the closed polygon through its points. Prints which way the\n"
    "boundary runs, the area, the centroid, the second moments Ixx (of y^2), Iyy (of\n"
    "x^2) and Ixy about axes through the centroid, the principal moments I1 >= I2\n"
    "with their axes, and for each point X,Y given whether it lies inside (a point\n"
    "within the distance tolerance of the boundary counts as inside) or outside.\n"
    "A clockwise boundary gives the same positive area and moments.\n"
    "\n"
    "  --points       FILE holds points, the corners of a polygon\n"
    "  --tolerance T  the quadrature's bound on the change of a curved segment's\n"
    "                 area between two point counts (default 1e-13 of the square of\n"
    "                 the boundary's size)\n";

bool parse_positive(const char* text, double* value) {
  errno = 0;
  char* end = nullptr;
  *value = std::strtod(text, &end);
  return end != text && *end == '\0' && errno == 0 && std::isfinite(*value) && *value > 0;
}

// The polygon of a point file, closed by repeating its first point when the last one lies
// farther than the distance tolerance from it; the record's array is the vector's.
struct Polygon {
  std::vector<GPosition2d> points;
  GLineString2d record{};
};

// The boundary's members as the lamina takes them: a complex string by its members.
void members_of(const GTypedCurve2d& c, std::vector<GTypedGeometry2d>* out) {
  if (c.type != QV_TAG_COMPLEX_STRING) {
    out->push_back({c.pCurve, c.type});
    return;
  }
  const auto* cs = static_cast<const GComplexString2d*>(c.pCurve);
  for (uint32_t i = 0; i < cs->numCurves; ++i) members_of(cs->pCurves[i], out);
}

// The diagonal of the box of every curve's box.
double size_of(const std::vector<GTypedCurve2d>& curves) {
  GBox2d all{};
  for (std::size_t i = 0; i < curves.size(); ++i) {
    GBox2d b{};
    int status = 0;
    QVTypedCurveRangeBox2d(&curves[i], &b, &status);
    if (status != QV_OK) return 0;
    if (i == 0) {
      all = b;
      continue;
    }
    all.low.x = std::fmin(all.low.x, b.low.x), all.low.y = std::fmin(all.low.y, b.low.y);
    all.high.x = std::fmax(all.high.x, b.high.x), all.high.y = std::fmax(all.high.y, b.high.y);
  }
  return std::hypot(all.high.x - all.low.x, all.high.y - all.low.y);
}

// A value as printed: 0 when it lies within 1e-12 of `scale` of zero (rounding noise of a
// symmetric region, a negative zero).
double shown(double value, double scale) { return std::fabs(value) <= 1e-12 * scale ? 0 : value; }
GPosition2d shown(GPosition2d p, double scale) { return {shown(p.x, scale), shown(p.y, scale)}; }

std::string describe(const std::vector<GTypedCurve2d>& curves, bool polygon) {
  if (polygon) {
    const auto* s = static_cast<const GLineString2d*>(curves[0].pCurve);
    return "polygon of " + std::to_string(s->numPoints - 1) + " corners";
  }
  if (curves.size() == 1) return kind_name(curves[0].type);
  std::string out = "chain of " + std::to_string(curves.size()) + " curves:";
  for (std::size_t i = 0; i < curves.size(); ++i) {
    out += i ? ", " : " ";
    out += kind_name(curves[i].type);
  }
  return out;
}

int report(const std::vector<GTypedCurve2d>& curves, bool polygon, double tolerance,
           const std::vector<GPosition2d>& queries) {
  int status = 0;
  // One curve as it is, several in file order as a complex string that views them (no copies).
  GComplexString2d chain{const_cast<GTypedCurve2d*>(curves.data()),
                         static_cast<uint32_t>(curves.size()), 0, 0};
  const GTypedCurve2d boundary =
      curves.size() == 1 ? curves[0] : GTypedCurve2d{&chain, QV_TAG_COMPLEX_STRING};
  int closed = 0;
  QVTypedCurveIsClosed2d(&boundary, &closed, &status);
  if (status != QV_OK) return refused("cannot tell whether the boundary is closed", status);
  if (!closed) {
    say("the boundary (%s) is not closed: its end does not come back to its start",
        describe(curves, polygon).c_str());
    return kExitGeometry;
  }
  int ccw = 0;
  QVGetTypedCurveOrientation2d(&boundary, &ccw, &status);
  if (status != QV_OK) return refused("cannot tell which way the boundary runs", status);
  std::vector<GTypedGeometry2d> members;
  for (const GTypedCurve2d& c : curves) members_of(c, &members);
  if (!(tolerance > 0)) {
    const double extent = size_of(curves);
    tolerance = extent > 0 ? 1e-13 * extent * extent : 1e-13;
  }
  const int count = static_cast<int>(members.size());
  GPosition2d centroid{};
  double area = 0, ixx = 0, iyy = 0, ixy = 0, i1 = 0, i2 = 0;
  GVector2d axis1{}, axis2{};
  QVClosedCurvesCenterAreaInertia2d(1, &count, members.data(), tolerance, &centroid, &area, &ixx,
                                    &iyy, &ixy, &i1, &i2, &axis1, &axis2, &status);
  if (status != QV_OK) return refused("cannot integrate over the region", status);
  std::printf("boundary: %s\n", describe(curves, polygon).c_str());
  std::printf("orientation %s\n", ccw ? "counter-clockwise" : "clockwise");
  const double size = size_of(curves);
  const double moments = std::fabs(i1);
  std::printf("area %s\n", number(area).c_str());
  std::printf("centroid %s\n", point_text(shown(centroid, size)).c_str());
  std::printf("about the centroid: Ixx %s, Iyy %s, Ixy %s\n", number(shown(ixx, moments)).c_str(),
              number(shown(iyy, moments)).c_str(), number(shown(ixy, moments)).c_str());
  std::printf("principal moments: I1 %s along %s, I2 %s along %s\n", number(i1).c_str(),
              point_text(shown(GPosition2d{axis1.x, axis1.y}, 1)).c_str(), number(i2).c_str(),
              point_text(shown(GPosition2d{axis2.x, axis2.y}, 1)).c_str());
  for (const GPosition2d& q : queries) {
    int inside = 0;
    QVTypedCurvesIsPointInside2d(static_cast<int>(curves.size()), curves.data(), q, &inside,
                                 &status);
    if (status == QV_E_NO_SOLUTION) {
      // The side of a point on a cusp's tangent line cannot be told.
      std::printf("%s undecided\n", point_text(q).c_str());
      continue;
    }
    if (status != QV_OK) return refused(("cannot test " + point_text(q)).c_str(), status);
    std::printf("%s %s\n", point_text(q).c_str(), inside ? "inside" : "outside");
  }
  return kExitOk;
}

}  // namespace

int command_region(int argc, char** argv) {
  bool points = false, ended = false;
  double tolerance = 0;
  const char* file = nullptr;
  std::vector<GPosition2d> queries;
  for (int i = 0; i < argc; ++i) {
    const char* arg = argv[i];
    GPosition2d q{};
    if (!ended && (!std::strcmp(arg, "--help") || !std::strcmp(arg, "-h"))) {
      std::fputs(kRegionUsage, stdout);
      print_rules(stdout, true);
      return kExitOk;
    }
    if (!ended && !std::strcmp(arg, "--")) {
      ended = true;
    } else if (!ended && !std::strcmp(arg, "--points")) {
      points = true;
    } else if (!ended && !std::strcmp(arg, "--tolerance")) {
      if (i + 1 >= argc || !parse_positive(argv[i + 1], &tolerance))
        return usage_error(kRegionUsage, "--tolerance needs a number above 0");
      ++i;
    } else if (file && parse_xy(arg, &q)) {
      if (!within_domain(q, "given as X,Y")) return kExitInput;
      queries.push_back(q);
    } else if (file) {
      return usage_error(kRegionUsage, "'%s' is not a point X,Y", arg);
    } else if (!ended && arg[0] == '-' && arg[1] != '\0') {
      return usage_error(kRegionUsage, "unknown option '%s'", arg);
    } else {
      file = arg;
    }
  }
  if (!file) return usage_error(kRegionUsage, "region needs a file");
  if (points) {
    std::vector<InputPoint> read;
    std::string source;
    if (const int code = read_points(file, &read, &source)) return code;
    Polygon polygon;
    polygon.points = positions(read);
    if (polygon.points.size() < 3) {
      say("%s holds %zu points: a polygon needs at least three", source.c_str(),
          polygon.points.size());
      return kExitGeometry;
    }
    const GPosition2d a = polygon.points.front(), b = polygon.points.back();
    if (std::hypot(a.x - b.x, a.y - b.y) > distance_tolerance()) polygon.points.push_back(a);
    polygon.record = {polygon.points.data(), static_cast<int32_t>(polygon.points.size()), 0, 0};
    return report({{&polygon.record, QV_TAG_LINE_STRING}}, true, tolerance, queries);
  }
  CurveList curves;
  std::vector<Record> records;
  if (const int code = read_curve_file(file, &curves, &records)) return code;
  if (curves.curves().empty()) {
    say("%s holds no curves: a region needs a closed boundary", file);
    return kExitGeometry;
  }
  return report(curves.curves(), false, tolerance, queries);
}

}  // namespace qvgeom
