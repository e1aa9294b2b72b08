// The curve of a point file and its points for a picture.
#include "tools/qvgeom/point_curve.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "tools/qvgeom/input.h"

namespace qvgeom {

PointCurve::~PointCurve() {
  int status = 0;
  QVGBspCurveFreeMem2d(&record, &status);
}

// The curve of a file's points: a polyline (knots: the arc length at each point, repeated
// points dropped) or a B-spline of `order` on them. kExitOk, or the exit code after saying why.
int build_curve(const std::vector<GPosition2d>& read, const std::string& source, bool bspline,
                long order, PointCurve* out) {
  std::vector<GPosition2d> points;
  for (const GPosition2d& p : read)
    if (points.empty() ||
        std::hypot(p.x - points.back().x, p.y - points.back().y) >= distance_tolerance())
      points.push_back(p);
  const long need = bspline ? order : 2;
  if (static_cast<long>(points.size()) < need) {
    say("%s holds %zu distinct points: a %s needs at least %ld", source.c_str(), points.size(),
        bspline ? "B-spline of that order" : "polyline", need);
    return kExitGeometry;
  }
  GPosition2d* poles = points.data();
  std::vector<double> knots;
  double* pk = nullptr;
  if (!bspline) {
    order = 2;
    knots.push_back(0.0);
    knots.push_back(0.0);
    for (std::size_t i = 1; i < points.size(); ++i)
      knots.push_back(knots.back() +
                      std::hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y));
    knots.push_back(knots.back());
    pk = knots.data();
  }
  int status = 0;
  QVGBspCurveByOrPoKnWeMem2d(&out->record, static_cast<unsigned char>(order),
                             static_cast<int>(points.size()), &poles, 0, pk ? &pk : nullptr,
                             nullptr, 0, &status);
  if (status != QV_OK) return refused(("cannot build the curve of " + source).c_str(), status);
  return kExitOk;
}

std::vector<GPosition2d> sampled(const GBspCurve2d& c, double from, double to, int n) {
  std::vector<GPosition2d> pts;
  int status = 0;
  for (int i = 0; i <= n; ++i) {
    const double u = i == n ? to : from + (to - from) * i / n;
    GPosition2d p{};
    QVBspCurveEval2d(c, u, 0, &p, &status);
    if (status == QV_OK) pts.push_back(p);
  }
  return pts;
}

// The curve as drawn: a polyline through its points, a B-spline sampled finely.
std::vector<GPosition2d> drawn(const GBspCurve2d& c, bool bspline) {
  if (!bspline) return std::vector<GPosition2d>(c.pPoles, c.pPoles + c.numPoles);
  double a = 0, b = 0;
  int status = 0;
  QVGBspCurveGetParameterRange2d(&c, &a, &b, &status);
  return sampled(c, a, b, 40 * static_cast<int>(c.numPoles));
}

bool parse_order(const char* text, long* value) {
  errno = 0;
  char* end = nullptr;
  *value = std::strtol(text, &end, 10);
  return end != text && *end == '\0' && errno == 0 && *value >= 2 && *value <= 50;
}

}  // namespace qvgeom
