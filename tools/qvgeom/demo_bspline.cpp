// B-spline curves: a cubic built from points, measured, split into Bezier segments and drawn by
// sampling its evaluation, with its control polygon dashed; below it a fit curve, five points
// and a start tangent, and the cubic the library fits through them.
#include <qvgeom2d.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/qvgeom/demo.h"

namespace qvgeom {

namespace {

std::vector<GPosition2d> sample(const GBspCurve2d& c, int count) {
  std::vector<GPosition2d> points;
  double a = 0, b = 0;
  int status = 0;
  QVGBspCurveGetParameterRange2d(&c, &a, &b, &status);
  for (int i = 0; i <= count; ++i) {
    GPosition2d p;
    QVBspCurveEval2d(c, a + (b - a) * i / count, 0, &p, &status);
    if (status == 0) points.push_back(p);
  }
  return points;
}

// The fit curve: a cubic through five points, leaving the first one along a given tangent. The
// record itself is kept (demo --save and --dump hold it); the picture shows its points, its
// tangent and the B-spline fitted to it.
void fit_curve(Demo& d) {
  const GPosition2d points[] = {{0.5, -3.0}, {2.5, -1.4}, {4.5, -2.8}, {6.5, -1.2}, {8.0, -2.6}};
  GFitCurve2d fit{};
  int status = 0;
  QVFitCurveAlloc2d(5, 0, 0, &fit, &status);
  if (!d.check(status, "QVFitCurveAlloc2d")) return;
  std::copy(std::begin(points), std::end(points), fit.pPoints);
  fit.fitType = QV_FIT_THROUGH;
  fit.order = 4;
  fit.inpStTan = 1;
  fit.startTan = {1.0, 1.5};
  d.keep(QV_TAG_FIT_CURVE, &fit);

  GBspCurve2d fitted{};
  GVector2d worst{};
  QVFitCurveToBspCurve2d(&fit, &fitted, 0, 0, nullptr, &worst, &status);
  if (d.check(status, "QVFitCurveToBspCurve2d")) {
    std::fprintf(d.out,
                 "  fit curve of %u points and a start tangent: fitted by a cubic of %u poles, "
                 "largest distance of a point %.2g\n",
                 fit.numPoints, fitted.numPoles, worst.x);
    d.svg.curve(sample(fitted, 200), {ink::green},
                text("cubic fitted through the fit curve's %u points", fit.numPoints));
    for (const GPosition2d& p : points)
      d.svg.mark(p, Mark::cross, ink::green, "the fit curve's points");
    const GPosition2d tip{points[0].x + fit.startTan.x, points[0].y + fit.startTan.y};
    d.svg.curve({points[0], tip}, {ink::purple, false, 2.0}, "the fit curve's start tangent", false,
                1.0);
  }
  QVGBspCurveFreeMem2d(&fitted, &status);
  QVFitCurveFreeMem2d(&fit, &status);
}

}  // namespace

void demo_bspline(Demo& d) {
  std::fprintf(d.out, "B-spline curves\n");
  const GPosition2d p0{0, 0}, p1{1, 3}, p2{3, 4}, p3{5, 1}, p4{7, 3}, p5{8, 0};
  GBspCurve2d curve{};
  int status = 0;
  QVGBspCurveByOrPts2d(&status, &curve, 4, 6, &p0, &p1, &p2, &p3, &p4, &p5);
  if (!d.check(status, "QVGBspCurveByOrPts2d")) return;
  d.keep(QV_TAG_BSPLINE, &curve);

  double length = 0, polygon = 0;
  QVArcLengthGBspline2d(&curve, &length, &status);
  d.check(status, "QVArcLengthGBspline2d");
  GBspCurve2d unmeasured = curve;  // without a cached length the approximation is the polygon
  unmeasured.length = -1.0;
  QVGBspCurveGetApproxLength2d(&unmeasured, &polygon, &status);
  GPosition2d start, end;
  QVGBspCurveGetEndPoints2d(&curve, &start, &end, &status);
  d.check(status, "QVGBspCurveGetEndPoints2d");
  std::fprintf(d.out, "  cubic of %u poles over [%.3f, %.3f], form %d, scope %d\n", curve.numPoles,
               curve.pKnots[curve.order - 1], curve.pKnots[curve.numPoles], curve.form,
               curve.scope);
  std::fprintf(d.out, "  arc length %.6f (control polygon %.6f)\n", length, polygon);

  GPosition2d at;
  GVector2d first, second;
  const double mid = 0.5 * (curve.pKnots[curve.order - 1] + curve.pKnots[curve.numPoles]);
  QVBspCurvePtDrvs2d(&curve, mid, &at, &first, &second, &status);
  d.check(status, "QVBspCurvePtDrvs2d");
  std::fprintf(d.out, "  at u = %.3f: point (%.3f, %.3f), tangent (%.3f, %.3f)\n", mid, at.x, at.y,
               first.x, first.y);

  d.svg.panel("B-splines: a cubic, a fit through points");
  const std::vector<GPosition2d> poles(curve.pPoles, curve.pPoles + curve.numPoles);
  d.svg.curve(poles, {ink::grey, true},
              text("control polygon: %u poles, length %.4g", curve.numPoles, polygon));
  for (std::size_t i = 0; i < poles.size(); ++i) {
    d.svg.mark(poles[i], Mark::square, ink::grey, "poles (control points)");
    d.svg.label(poles[i], text("P%zu", i));
  }
  d.svg.curve(sample(curve, 200), {ink::blue}, text("cubic B-spline: arc length %.4g", length));
  d.svg.mark(start, Mark::ring, ink::blue, "end points");
  d.svg.mark(end, Mark::ring, ink::blue, "end points");

  int segments = 0;
  GBspCurve2d* bezier = nullptr;
  QVGBspCurveToGBezier2d(&curve, &segments, &bezier, &status);
  if (d.check(status, "QVGBspCurveToGBezier2d")) {
    std::fprintf(d.out, "  %d Bezier segments\n", segments);
    for (int i = 0; i < segments; ++i) {
      if (i > 0)
        d.svg.mark(bezier[i].pPoles[0], Mark::diamond, ink::orange,
                   text("joints of its %d Bezier segments (knots)", segments));
      int s = 0;
      QVGBspCurveFreeMem2d(&bezier[i], &s);
    }
    QVFree(bezier);
  }

  // The direction of the tangent at mid-range, drawn 1.5 long.
  const double n = std::hypot(first.x, first.y) / 1.5;
  if (n > 0) {
    const GPosition2d tip{at.x + first.x / n, at.y + first.y / n};
    d.svg.curve({at, tip}, {ink::red, false, 2.0},
                text("tangent direction at u = %.2f, the middle of the range", mid), false, 1.0);
    d.svg.mark(at, Mark::dot, ink::red, text("the point at u = %.2f", mid));
    d.svg.label(at, text("u = %.2f", mid));
  }
  QVGBspCurveFreeMem2d(&curve, &status);
  fit_curve(d);
  std::fputc('\n', d.out);
}

}  // namespace qvgeom
