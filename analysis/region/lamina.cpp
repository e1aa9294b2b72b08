// Region integrals of B-spline boundaries: Gauss-Legendre quadrature on the Bezier segment of
// every knot span, with 4, 12, 20, 40 and 80 points in turn until the segment's area settles.
// The spline library extracts the segments and supplies the rules and the weighted sums; the
// segments are evaluated here (Bernstein basis, homogeneous coordinates, quotient rule).
// Everything is integrated about a local origin (the first pole for QVBspLamina2d) and the
// moments moved to the coordinate axes at the end.
#include <kelbra/quadrature.h>
#include <qvgeom2d/convert.h>
#include <qvgeom2d/region.h>

#include <cmath>
#include <cstddef>

#include "analysis/region/moments.h"
#include "frame/bspline_guard.h"
#include "frame/frame.h"
#include "frame/scratch.h"
#include "frame/work_heap.h"

namespace qv::region {

namespace {

constexpr int kCounts[] = {4, 12, 20, 40, 80};
constexpr int kMaxPoints = 80;

// The Gauss rules of one call, fetched from the spline library when first needed.
class Rules {
 public:
  // The rule of kCounts[k], or null when the spline library refuses it.
  [[nodiscard]] const double* abscissae(int k) noexcept { return fetch(k) ? t_[k] : nullptr; }
  [[nodiscard]] const double* weights(int k) noexcept { return fetch(k) ? w_[k] : nullptr; }

 private:
  bool fetch(int k) noexcept {
    if (have_[k]) return true;
    int rc = 0;
    KbGaussLegendre(kCounts[k], t_[k], w_[k], &rc);
    have_[k] = rc == 0;
    return have_[k];
  }
  double t_[5][kMaxPoints];
  double w_[5][kMaxPoints];
  bool have_[5] = {false, false, false, false, false};
};

// How a caller runs the quadrature.
struct Schedule {
  int count;           // kFirstMoments or kAllMoments
  double tolerance;    // on the change of a segment's area between two counts
  bool accept_equal;   // a change equal to the tolerance settles the segment
  double empty_below;  // a span whose knots differ by less is skipped (0: only equal knots)
};

// The dimension of the packed arrays: x, y and, for a rational curve, w.
int dimension_of(const GBspCurve2d& c) noexcept { return c.rational != 0 ? 3 : 2; }

// The poles in coordinate-major rows, moved by -origin and multiplied by their weights.
void pack(const GBspCurve2d& c, GPosition2d origin, double* out) noexcept {
  const std::size_t n = c.numPoles;
  const bool rational = c.rational != 0;
  for (std::size_t i = 0; i < n; ++i) {
    const double w = rational ? c.pWeights[i] : 1.0;
    out[i] = (c.pPoles[i].x - origin.x) * w;
    out[n + i] = (c.pPoles[i].y - origin.y) * w;
    if (rational) out[2 * n + i] = w;
  }
}

// The integrands of Green's theorem at each of the n abscissae of a segment (`dim` rows of
// `order` homogeneous poles), as rows of n values in `f`: X'Y, X'Y^2, X^2Y' and, for all
// moments, X'Y^3, X^3Y', X X'Y^2.
void integrands(const double* segment, int order, int dim, int count, const double* t, int n,
                double* f) noexcept {
  const int p = order - 1;
  const auto k = static_cast<std::size_t>(order);
  const double* qx = segment;
  const double* qy = segment + k;
  const double* qw = dim == 3 ? segment + 2 * k : nullptr;
  double lower[50];  // the degree p - 1 Bernstein basis (orders above 50 never get here)
  for (int j = 0; j < n; ++j) {
    const double u = t[j], v = 1.0 - u;
    lower[0] = 1.0;
    for (int d = 1; d < p; ++d) {
      lower[d] = u * lower[d - 1];
      for (int i = d - 1; i > 0; --i) lower[i] = v * lower[i] + u * lower[i - 1];
      lower[0] = v * lower[0];
    }
    double hx = 0, hy = 0, hw = 0, dx = 0, dy = 0, dw = 0;
    for (int i = 0; i <= p; ++i) {
      const double b = (i < p ? v * lower[i] : 0.0) + (i > 0 ? u * lower[i - 1] : 0.0);
      hx += b * qx[i];
      hy += b * qy[i];
      hw += b * (qw ? qw[i] : 1.0);
    }
    for (int i = 0; i < p; ++i) {
      dx += lower[i] * (qx[i + 1] - qx[i]);
      dy += lower[i] * (qy[i + 1] - qy[i]);
      if (qw) dw += lower[i] * (qw[i + 1] - qw[i]);
    }
    dx *= p;
    dy *= p;
    dw *= p;
    double x = hx, y = hy, xd = dx, yd = dy;
    if (qw) {
      x = hx / hw;
      y = hy / hw;
      xd = (dx - x * dw) / hw;
      yd = (dy - y * dw) / hw;
    }
    f[0 * n + j] = xd * y;
    f[1 * n + j] = xd * y * y;
    f[2 * n + j] = x * x * yd;
    if (count != kAllMoments) continue;
    f[3 * n + j] = xd * y * y * y;
    f[4 * n + j] = x * x * x * yd;
    f[5 * n + j] = x * xd * y * y;
  }
}

// Where the integrated path starts and ends (about the packing's origin): the first pole of
// the first segment and the last of the last.
struct Ends {
  GPosition2d start{}, end{};
};

// A pole of a segment (dim rows of `order` values) in Cartesian coordinates.
GPosition2d segment_pole(const double* segment, int order, int dim, int i) noexcept {
  const double w = dim == 3 ? segment[2 * order + i] : 1.0;
  return {segment[i] / w, segment[order + i] / w};
}

// Adds the integrals over every span of the curve to `totals`, from its packed poles; `segment`
// holds room for one Bezier segment. Status 1 when the spline library fails, 4 when a segment
// does not settle.
int integrate(const GBspCurve2d& c, const double* poles, double* segment, const Schedule& s,
              Compensated* totals, Ends* ends) noexcept {
  Rules rules;
  const int order = c.order, dim = dimension_of(c), n = static_cast<int>(c.numPoles);
  const int integrals = s.count == kAllMoments ? 6 : 3;
  double f[6 * kMaxPoints];
  bool started = false;
  for (int span = order - 1; span <= n - 1; ++span) {
    const double a = c.pKnots[span], b = c.pKnots[span + 1];
    if (a == b || !(b - a >= s.empty_below)) continue;
    int rc = 0;
    KbExtractBezierSegment(order, n, dim, poles, c.pKnots, span, segment, &rc);
    if (rc != 0) return QV_E_FAILED;
    if (!started) ends->start = segment_pole(segment, order, dim, 0);
    started = true;
    ends->end = segment_pole(segment, order, dim, order - 1);
    double previous = 0.0, sums[6] = {0, 0, 0, 0, 0, 0};
    bool settled = false;
    for (int k = 0; k < 5 && !settled; ++k) {
      const double* t = rules.abscissae(k);
      const double* w = rules.weights(k);
      if (!t || !w) return QV_E_FAILED;
      integrands(segment, order, dim, s.count, t, kCounts[k], f);
      KbWeightedSums(kCounts[k], w, integrals, f, sums, &rc);
      if (rc != 0) return QV_E_FAILED;
      const double change = std::fabs(sums[0] - previous);
      settled = s.accept_equal ? change <= s.tolerance : change < s.tolerance;
      previous = sums[0];
    }
    if (!settled) return QV_E_NO_SOLUTION;
    totals[kArea].add(-sums[0]);
    totals[kY].add(-sums[1]);
    totals[kX].add(sums[2]);
    if (s.count != kAllMoments) continue;
    totals[kYY].add(-sums[3]);
    totals[kXX].add(sums[4]);
    totals[kXY].add(-sums[5]);
  }
  return QV_OK;
}

// The sums from the totals: first moments halved, Ixx and Iyy a third, Ixy halved.
void finish(const Compensated* totals, int count, double* sums) noexcept {
  constexpr double kFactor[kAllMoments] = {1.0, 0.5, 0.5, 1.0 / 3, 1.0 / 3, 0.5};
  for (int k = 0; k < count; ++k) sums[k] = totals[k].value() * kFactor[k];
}

// A record the quadrature can read: poles and knots, numPoles + order knots, weights when
// rational, an order of at least 2 and no fewer poles.
bool readable(const GBspCurve2d& c) noexcept {
  return c.pPoles && c.pKnots && c.order >= 2 && c.numPoles >= c.order &&
         c.numPoles <= 0x7fffffffu - c.order && c.numKnots == 0LL + c.numPoles + c.order &&
         (c.rational == 0 || c.pWeights);
}

// The area quadrature of the centre-and-area rule: the poles in a local array of 300 values or
// a QVAlloc block, the segment in one of 100 values or a QVAlloc block (status 6 when one
// cannot be had), spans shorter than 1e-15 skipped, a change up to the tolerance accepted.
void area_quadrature(Frame& frame, const GBspCurve2d& c, GPosition2d origin, double tolerance,
                     double* sums) noexcept {
  if (!frame.require(readable(c))) return;
  const long long dim = dimension_of(c);
  Scratch<double, 300> poles(dim * c.numPoles);
  Scratch<double, 100> segment(dim * c.order);
  if (!frame.allocated(poles.data()) || !frame.allocated(segment.data())) return;
  pack(c, origin, poles.data());
  Compensated totals[kAllMoments];
  const Schedule s{kFirstMoments, tolerance, true, 1e-15};
  Ends ends;
  const int code = integrate(c, poles.data(), segment.data(), s, totals, &ends);
  if (code != QV_OK) return frame.fail(code);
  double local[kFirstMoments];
  finish(totals, kFirstMoments, local);
  for (int k = 0; k < kFirstMoments; ++k) sums[k] += local[k];
}

}  // namespace

void add_bspline(const GBspCurve2d& curve, GPosition2d origin, double tolerance, int count,
                 double* sums, int* status) noexcept {
  Frame frame(status);
  if (count != kAllMoments) return area_quadrature(frame, curve, origin, tolerance, sums);
  if (!frame.require(readable(curve))) return;
  // The lamina of the curve moved to the local origin: the moments come out about it.
  Scratch<GPosition2d> moved(curve.numPoles);
  if (!frame.allocated(moved.data())) return;
  for (std::size_t i = 0; i < curve.numPoles; ++i)
    moved[i] = GPosition2d{curve.pPoles[i].x - origin.x, curve.pPoles[i].y - origin.y};
  GBspCurve2d view = curve;
  view.pPoles = moved.data();
  view.pCurve = nullptr;
  double area = 0.0, first[2] = {0, 0}, second[3] = {0, 0, 0};
  QVBspLamina2d(&view, tolerance, &area, first, second, frame.status());
  if (!frame.ok()) return;
  sums[kArea] += area;
  sums[kY] += first[0];
  sums[kX] += first[1];
  sums[kYY] += second[0];
  sums[kXX] += second[1];
  sums[kXY] += second[2];
}

void add_arc(const GArc2d& arc, GPosition2d origin, double tolerance, int count, double* sums,
             int* status) noexcept {
  Frame frame(status);
  GArc2d moved = arc;
  moved.ellipse.center =
      GPosition2d{arc.ellipse.center.x - origin.x, arc.ellipse.center.y - origin.y};
  BsplineGuard form(frame);
  QVGArc2dToGBspCurve2d(&moved, form.get(), frame.status());
  if (!frame.ok()) return;
  double local[kAllMoments] = {0, 0, 0, 0, 0, 0};
  add_bspline(*form.get(), GPosition2d{0, 0}, tolerance, count, local, frame.status());
  if (!frame.ok() && count == kFirstMoments) {
    // The quadrature failed: the arc as a polyline of 30 points at equal parameter steps.
    frame.clear();
    GPosition2d points[30];
    for (int i = 0; i < 30; ++i) {
      double t = 0.0;
      QVArcGetParameterFromRatio2d(&moved, i / 29.0, &t, frame.status());
      if (!frame.ok()) return;
      QVArcGetPositionFromParameter2d(&moved, t, &points[i], frame.status());
      if (!frame.ok()) return;
    }
    for (double& v : local) v = 0.0;
    add_polyline(points, 30, GPosition2d{0, 0}, kFirstMoments, local);
  }
  if (!frame.ok()) return;
  for (int k = 0; k < count; ++k) sums[k] += local[k];
}

}  // namespace qv::region

QV_EXPORT void QVBspLamina2d(const GBspCurve2d* curve, double tolerance, double* area,
                             double firstMoments[2], double secondMoments[3],
                             int* status) noexcept {
  qv::Frame frame("QVBspLamina2d", status);
  if (!frame.nonnull(curve, area, firstMoments, secondMoments)) return;
  *area = firstMoments[0] = firstMoments[1] = 0.0;
  secondMoments[0] = secondMoments[1] = secondMoments[2] = 0.0;
  if (!frame.require(qv::region::readable(*curve))) return;
  using namespace qv::region;
  // One work array: the packed poles and one Bezier segment, in a fixed local area of 1000
  // values or beyond it from the work heap.
  const long long dim = dimension_of(*curve);
  qv::Scratch<double, 1000, qv::WorkHeap> work((0LL + curve->numPoles + curve->order) * dim);
  if (!frame.nonnull_or(QV_E_WORK_ARRAY, work.data())) return;
  const GPosition2d o = curve->pPoles[0];
  pack(*curve, o, work.data());
  Compensated totals[kAllMoments];
  const Schedule s{kAllMoments, tolerance, false, 0.0};
  Ends ends;
  const int code =
      integrate(*curve, work.data(), work.data() + dim * curve->numPoles, s, totals, &ends);
  if (code != QV_OK) return frame.fail(code);
  double m[kAllMoments];
  finish(totals, kAllMoments, m);
  // From the local origin o to the coordinate axes: x = x' + o.x, y = y' + o.y in each field.
  // The terms of the path's ends vanish for a closed curve; an open one keeps them, so that its
  // integrals are those of its own path about the axes.
  const double x0 = ends.start.x, y0 = ends.start.y, x1 = ends.end.x, y1 = ends.end.y;
  const double dx = x1 - x0, dy = y1 - y0, xy = x1 * y1 - x0 * y0;
  const double xxy = x1 * x1 * y1 - x0 * x0 * y0, xx = x1 * x1 - x0 * x0;
  const double a = m[kArea], ox = o.x, oy = o.y;
  *area = a - oy * dx;
  firstMoments[0] = m[kY] + oy * a - oy * oy * dx / 2;
  firstMoments[1] = m[kX] + ox * (a + xy) + ox * ox * dy / 2;
  secondMoments[0] = m[kYY] + 2 * oy * m[kY] + oy * oy * a - oy * oy * oy * dx / 3;
  secondMoments[1] = m[kXX] + 2 * ox * m[kX] + ox * ox * (a + xy) + ox * ox * ox * dy / 3;
  secondMoments[2] = m[kXY] + ox * m[kY] + oy * (m[kX] - xxy / 2) - oy * oy * xx / 4 + ox * oy * a -
                     ox * oy * oy * dx / 2;
}
