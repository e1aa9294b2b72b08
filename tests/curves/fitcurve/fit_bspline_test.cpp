// Fitting B-splines to points, fit curves to B-splines and back, data reduction, characteristic
// points and the circle fit. Deviations are measured here with the library's own nearest-point
// search on the result, not taken from the fit's report.
#include <gtest/gtest.h>
#include <qvgeom2d.h>

#include <cmath>
#include <random>
#include <vector>

#include "tests/curves/bspline/bspline_fixture.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/geometry_assert.h"

namespace {

using qv::test::OwnedSpline;
using qv::test::SplineData;

// Distance from p to the closest point of the curve, searched for one point per call. The status
// check is non-fatal, since this helper returns a value.
double nearest(const GBspCurve2d& c, GPosition2d p) {
  double d = 0, u = 0;
  GPosition2d q;
  int s = -1;
  QVMinDistPtBspCv2d(&c, 1, &p, 1e-12, &d, &q, &u, &s);
  EXPECT_EQ(s, QV_OK);
  return d;
}

// Parameters are spread evenly over [0, 8], which needs n of at least 2 because of the division by
// n - 1. The generator is seeded by the caller, so noisy data repeats from run to run; with zero
// noise it is not drawn from.
std::vector<GPosition2d> wave(int n, double noise, unsigned seed) {
  std::mt19937_64 rng(seed);
  std::normal_distribution<double> jitter(0.0, noise);
  std::vector<GPosition2d> p;
  for (int i = 0; i < n; ++i) {
    const double t = 8.0 * i / (n - 1);
    p.push_back({t + (noise > 0 ? jitter(rng) : 0.0),
                 2 * std::sin(t) + std::cos(2.3 * t) + (noise > 0 ? jitter(rng) : 0.0)});
  }
  return p;
}

TEST(FitBspline, InterpolationThroughPoints) {
  for (int order = 2; order <= 8; ++order) {
    for (int n : {2, 3, 9}) {
      SCOPED_TRACE(testing::Message() << "order " << order << ", " << n << " points");
      const std::vector<GPosition2d> pts = wave(n, 0.0, 1);
      OwnedSpline c;
      int s = -1;
      QVGBspCurveFit2d(pts.data(), n, static_cast<unsigned char>(order), c.get(), &s);
      ASSERT_EQ(s, QV_OK);
      EXPECT_EQ(c->order, order);
      // With fewer points than the order the curve still needs as many poles as its order: 3
      // points at order 5 give 5 poles, 9 points at order 5 give 9.
      EXPECT_EQ(static_cast<int>(c->numPoles), std::max(n, order));
      for (const GPosition2d& p : pts) EXPECT_LE(nearest(*c, p), 1e-10);
    }
  }
  OwnedSpline c;
  int s = -1;
  const std::vector<GPosition2d> pts = wave(3, 0.0, 1);
  QVGBspCurveFit2d(pts.data(), 1, 4, c.get(), &s);
  EXPECT_EQ(s, QV_E_INVALID_ARG);
  // Two equal neighbours are reported as a failed fit, unlike a point count that is too small,
  // which is an invalid argument.
  const std::vector<GPosition2d> twice = {{0, 0}, {1, 1}, {1, 1}, {2, 0}};
  QVGBspCurveFit2d(twice.data(), 4, 3, c.get(), &s);
  EXPECT_EQ(s, QV_E_FAILED);
}

TEST(FitBspline, FitCurveKindsToBsplines) {
  // fitType 0: the polyline; fitType 1 with tangents; fitType 2 within its tolerance.
  const std::vector<GPosition2d> three = {{0, 0}, {1, 1}, {3, 0}};
  GFitCurve2d f{};
  int s = -1;
  QVFitCurveAlloc2d(3, 0, 0, &f, &s);
  for (int i = 0; i < 3; ++i) f.pPoints[i] = three[i];
  f.fitType = QV_FIT_POINTS;
  OwnedSpline polyline;
  QVFitCurveToBspCurve2d(&f, polyline.get(), 0, 0, nullptr, nullptr, &s);
  ASSERT_EQ(s, QV_OK);
  EXPECT_EQ(polyline->order, 2);
  EXPECT_EQ(polyline->numPoles, 3u);
  // The fit curve's arrays are released before the same variable is allocated again for 500
  // points.
  QVFitCurveFreeMem2d(&f, &s);

  const std::vector<GPosition2d> noisy = wave(500, 2e-3, 3);
  QVFitCurveAlloc2d(500, 0, 0, &f, &s);
  for (int i = 0; i < 500; ++i) f.pPoints[i] = noisy[i];
  f.order = 4;
  f.fitType = QV_FIT_WITHIN;
  // The tolerance is ten times the standard deviation of the noise, so a smooth curve can stay
  // within it without following the jitter.
  f.fitTol = 0.02;
  OwnedSpline within;
  // Starting from -1 keeps an unwritten report from looking like a perfect fit in the comparison
  // of worst with report.x.
  GVector2d report{-1, -1};
  QVFitCurveToBspCurve2d(&f, within.get(), 0, 0, nullptr, &report, &s);
  ASSERT_EQ(s, QV_OK);
  // Far fewer poles than the 500 points shows that the data was approximated rather than
  // interpolated.
  EXPECT_LT(within->numPoles, 100u);
  EXPECT_LE(report.x, 0.02);
  double worst = 0.0;
  for (const GPosition2d& p : noisy) worst = std::max(worst, nearest(*within, p));
  EXPECT_LE(worst, 0.02);
  // A point's nearest distance cannot exceed its distance at the parameter the fit gave it, so the
  // reported deviation must cover the one measured here, apart from rounding.
  EXPECT_LE(worst, report.x + 1e-12);
  // The same 500 points are reused with another fit type; they are still allocated and unchanged
  // in f.
  f.fitType = QV_FIT_THROUGH;
  f.inpStTan = 1;
  f.startTan = {0.01, 0.0};
  OwnedSpline through;
  QVFitCurveToBspCurve2d(&f, through.get(), 0, 0, nullptr, nullptr, &s);
  ASSERT_EQ(s, QV_OK);
  // 500 points and one start tangent make 501 conditions, so there are 501 poles.
  EXPECT_EQ(through->numPoles, 501u);
  // The start tangent is used as the first pole leg itself, length included: pole 1 is the first
  // point plus (0.01, 0).
  EXPECT_POS_NEAR(through->pPoles[1], (GPosition2d{noisy[0].x + 0.01, noisy[0].y}), 1e-15);
  QVFitCurveFreeMem2d(&f, &s);
}

TEST(FitBspline, ClosedAndPeriodicFits) {
  std::vector<GPosition2d> ring;
  for (int i = 0; i <= 12; ++i) {
    const double a = 2 * std::acos(-1.0) * i / 12;
    ring.push_back({3 * std::cos(a), 2 * std::sin(a)});
  }
  // The last angle is 2pi in floating point, whose sine is not exactly zero, so the first point is
  // copied to make the ring close exactly.
  ring.back() = ring.front();
  for (int closed : {1, 2}) {
    SCOPED_TRACE(closed);
    GFitCurve2d f{};
    int s = -1;
    QVFitCurveAlloc2d(13, 0, 0, &f, &s);
    for (int i = 0; i < 13; ++i) f.pPoints[i] = ring[i];
    f.order = 4;
    f.fitType = QV_FIT_THROUGH;
    f.closedForm = static_cast<unsigned char>(closed);
    OwnedSpline c;
    QVFitCurveToBspCurve2d(&f, c.get(), 0, 0, nullptr, nullptr, &s);
    ASSERT_EQ(s, QV_OK);
    for (const GPosition2d& p : ring) EXPECT_LE(nearest(*c, p), 1e-10);
    // Tangent continuity across the seam: the unit tangents at both ends agree.
    GPosition2d a[2], b[2];
    // At order 4 the curve's domain runs from knot 3 to knot numPoles. These indices are used
    // instead of the first and last knot because a periodic knot vector extends beyond the domain.
    QVBspCurveEval2d(*c, c->pKnots[3], 1, a, &s);
    QVBspCurveEval2d(*c, c->pKnots[c->numPoles], 1, b, &s);
    EXPECT_POS_NEAR(a[0], b[0], 1e-10);
    // The derivatives are reduced to unit length, since the seam has to agree in direction but may
    // differ in speed.
    const double la = std::hypot(a[1].x, a[1].y), lb = std::hypot(b[1].x, b[1].y);
    EXPECT_POS_NEAR((GPosition2d{a[1].x / la, a[1].y / la}),
                    (GPosition2d{b[1].x / lb, b[1].y / lb}), 1e-9);
    // Closed form 2 is required to give a periodic curve; for form 1 the continuity checks above
    // are enough.
    if (closed == 2) {
      EXPECT_EQ(c->form, QV_FORM_PERIODIC);
    }
    QVFitCurveFreeMem2d(&f, &s);
  }
}

TEST(FitBspline, ACubicToItsFitCurveAndBack) {
  SplineData d;
  d.order = 4;
  d.poles = {{0, 0}, {1, 2}, {3, 3}, {4, 1}, {6, 0}, {7, 2}, {8, 2}};
  d.knots = {0, 0, 0, 0, 1, 2.5, 3, 4, 4, 4, 4};
  GBspCurve2d c = d.record();
  GFitCurve2d f{};
  int s = -1;
  // Room is reserved for 7 points, although the curve yields just 5, one at each distinct knot.
  QVFitCurveAlloc2d(7, 1, 7 + 6, &f, &s);
  QVBspCurveToFitCurve2d(&c, &f, &s);
  ASSERT_EQ(s, QV_OK);
  EXPECT_EQ(f.numPoints, 5u);  // 0, 1, 2.5, 3, 4
  EXPECT_EQ(f.numKnots, 11);
  EXPECT_EQ(f.inpStTan, 1);
  // The start tangent is the first pole leg, (1, 2) - (0, 0), not the derivative, which for a
  // cubic would be three times the leg over the knot span.
  EXPECT_EQ(f.startTan.x, 1.0);
  EXPECT_EQ(f.startTan.y, 2.0);
  OwnedSpline back;
  QVFitCurveToBspCurve2d(&f, back.get(), 0, 0, nullptr, nullptr, &s);
  ASSERT_EQ(s, QV_OK);
  // Five points and two end tangents make seven conditions, matching the seven poles. With the
  // same knots the interpolating cubic is unique, so the original poles have to come back.
  ASSERT_EQ(back->numPoles, 7u);
  for (int i = 0; i < 7; ++i) EXPECT_POS_NEAR(back->pPoles[i], d.poles[i], 1e-12);
  QVFitCurveFreeMem2d(&f, &s);
  d.order = 3;
  // The record is rebuilt after the order changes, because c was made from the earlier state of d.
  // A curve that is not of order 4 is refused.
  c = d.record();
  QVBspCurveToFitCurve2d(&c, &f, &s);
  EXPECT_EQ(s, QV_E_INVALID_ARG);
}

TEST(FitBspline, PolylineThroughPointsAndItsKnots) {
  const std::vector<GPosition2d> pts = {{0, 0}, {1, 0}, {1, 1}, {2, 1}};
  OwnedSpline c;
  int s = -1;
  QVCvByPts2d(4, pts.data(), c.get(), &s);
  ASSERT_EQ(s, QV_OK);
  // 0, 0, 1, 2, 3, 3 before the preparation, which maps them onto [0, 1].
  EXPECT_EQ(std::vector<double>(c->pKnots, c->pKnots + 6),
            (std::vector<double>{0, 0, 1.0 / 3, 2.0 / 3, 1, 1}));
  OwnedSpline none;
  QVCvByPts2d(1, pts.data(), none.get(), &s);
  EXPECT_EQ(s, QV_E_INVALID_ARG);
  // Four points are passed, but the last three coincide, so the polyline would have legs of zero
  // length.
  const std::vector<GPosition2d> repeated = {{0, 0}, {1, 0}, {1, 0}, {1, 0}};
  QVCvByPts2d(4, repeated.data(), none.get(), &s);
  EXPECT_EQ(s, QV_E_INVALID_ARG);
  qv::test::for_each_allocation_failure([&](int* status) {
    OwnedSpline r;
    QVCvByPts2d(4, pts.data(), r.get(), status);
  });
}

TEST(FitBspline, DataReductionStaysWithinTheTolerance) {
  const std::vector<GPosition2d> pts = wave(200, 0.0, 1);
  OwnedSpline dense;
  int s = -1;
  QVGBspCurveFit2d(pts.data(), 200, 4, dense.get(), &s);
  ASSERT_EQ(s, QV_OK);
  // The dense curve interpolates 200 points and so has 200 poles. Each tolerance starts again from
  // it, so errors do not add up from one pass to the next.
  for (const double tol : {1e-4, 1e-3, 1e-2}) {
    SCOPED_TRACE(tol);
    OwnedSpline reduced;
    double deviation = -1;
    int removed = -1;
    GPosition2d a, b;
    const GVector2d any{1, 0};
    QVCurveDataReduction2d(dense.get(), 1, 2, nullptr, &any, 1, tol, &deviation, &removed, 0,
                           nullptr, &a, &b, reduced.get(), &s);
    ASSERT_EQ(s, QV_OK);
    EXPECT_GT(removed, 0);
    EXPECT_LE(deviation, tol);
    // The gap between the curves is measured independently as well, so the check does not rest on
    // the deviation the reduction reports.
    EXPECT_LE(qv::test::parametric_gap(*dense, *reduced), tol);
    EXPECT_POS_NEAR(a, pts.front(), 1e-12);
    EXPECT_POS_NEAR(b, pts.back(), 1e-12);
    // The end leg was kept (end condition 2).
    const std::size_t n = dense->numPoles, m = reduced->numPoles;
    // Keeping the last pole but one, together with the end point, preserves the end tangent; it is
    // counted from the back because the two curves have different numbers of poles.
    EXPECT_POS_NEAR(reduced->pPoles[m - 2], dense->pPoles[n - 2], 1e-12);
  }
}

// Two quarter circles of radius 2 about (1, 1), from (3, 1) to (-1, 1), as two rational spans.
SplineData half_circle() {
  SplineData d;
  d.order = 3;
  d.poles = {{3, 1}, {3, 3}, {1, 3}, {-1, 3}, {-1, 1}};
  d.knots = {0, 0, 0, 1, 1, 2, 2, 2};
  // Each quarter has weight 1 at its ends and cos(pi/4) = sqrt(0.5) at the corner pole. The double
  // knot at 1 makes the curve pass through the joint (1, 3).
  d.weights = {1, std::sqrt(0.5), 1, std::sqrt(0.5), 1};
  return d;
}

TEST(FitBspline, CharacteristicPointsKeepChordsWithinTheTolerance) {
  SplineData d = half_circle();
  GBspCurve2d c = d.record();
  for (const double tol : {1e-2, 1e-4}) {
    SCOPED_TRACE(tol);
    int count = 0, s = -1;
    GPosition2d* points = nullptr;
    double* params = nullptr;
    QVGBspCurveChtPts2d(&c, tol, &count, &points, &params, &s);
    ASSERT_EQ(s, QV_OK);
    EXPECT_EQ(params[0], 0.0);
    EXPECT_EQ(params[count - 1], 2.0);
    // Each chord's midpoint lies within tol of the circle of radius 2 about (1, 1).
    for (int i = 1; i < count; ++i) {
      const double mx = 0.5 * (points[i - 1].x + points[i].x) - 1;
      const double my = 0.5 * (points[i - 1].y + points[i].y) - 1;
      // The radius minus the midpoint's distance from the center is the sag of the chord. For 1e-2
      // a chord may span about 0.2 rad, so the half circle needs at least 16 chords.
      EXPECT_LE(2.0 - std::hypot(mx, my), tol);
    }
    // Points and parameters are separate allocations owned by the caller, and both are released
    // before the next tolerance.
    QVFree(points);
    QVFree(params);
    int spans = 0, total = 0;
    int* counts = nullptr;
    QVCvInfoChtPtsDisp2d(&c, tol, &spans, &counts, &total, &s);
    ASSERT_EQ(s, QV_OK);
    EXPECT_EQ(spans, 2);
    // Each span counts its points without the one that closes it, so the end of the curve adds
    // one; the total must match the count of the other sampling function.
    EXPECT_EQ(total, counts[0] + counts[1] + 1);
    EXPECT_EQ(total, count);
    QVFree(counts);
  }
  // A negative weight must be rejected with no array returned. The parameter output is passed as
  // null here, since it is optional.
  d.weights[1] = -1.0;
  c = d.record();
  int count = 0, s = -1;
  GPosition2d* points = nullptr;
  QVGBspCurveChtPts2d(&c, 1e-3, &count, &points, nullptr, &s);
  EXPECT_EQ(s, QV_E_BAD_WEIGHT);
  EXPECT_EQ(points, nullptr);
}

// A tolerance far below the curve's size would ask for millions of samples a span: refused with
// status 7 before anything is allocated or evaluated, by the three sampling functions.
TEST(FitBspline, CharacteristicPointsRefuseATinyTolerance) {
  SplineData d = half_circle();
  GBspCurve2d c = d.record();
  // Sag grows with the square of the chord angle: at 1e-30 a chord of this circle could span about
  // 2e-15 rad, or some 1.6e15 chords, far beyond a 32-bit int.
  for (const double tol : {1e-300, 1e-30}) {
    SCOPED_TRACE(tol);
    // The count starts at -1, so finding zero afterwards proves that the refusal wrote it.
    int count = -1, s = -1;
    GPosition2d* points = nullptr;
    double* params = nullptr;
    QVGBspCurveChtPts2d(&c, tol, &count, &points, &params, &s);
    EXPECT_EQ(s, QV_E_OVERFLOW);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(points, nullptr);
    EXPECT_EQ(params, nullptr);
    int spans = -1, total = -1;
    int* counts = nullptr;
    QVCvInfoChtPtsDisp2d(&c, tol, &spans, &counts, &total, &s);
    EXPECT_EQ(s, QV_E_OVERFLOW);
    EXPECT_EQ(counts, nullptr);
    QVCvChtPtsDisp2d(&c, tol, &count, &points, &s);
    EXPECT_EQ(s, QV_E_OVERFLOW);
    EXPECT_EQ(points, nullptr);
  }
}

TEST(FitBspline, CircleFit) {
  // Three points of the unit circle, so center and radius are known exactly. The radius is read
  // from the x component because the fitted major axis points along +x.
  const GPosition2d on[] = {{1, 0}, {0, 1}, {-1, 0}};
  GEllipse2d circle;
  int s = -1;
  QVFitByCircle2d(3, on, &circle, &s);
  ASSERT_EQ(s, QV_OK);
  EXPECT_POS_NEAR(circle.center, (GPosition2d{0, 0}), 1e-14);
  EXPECT_NEAR(circle.majorAxis.x, 1.0, 1e-14);
  EXPECT_EQ(circle.orientation, 1);
  // Collinear points have no circle through them, which is reported as no solution rather than as
  // an invalid argument.
  const GPosition2d line[] = {{0, 0}, {1, 0}, {2, 0}};
  QVFitByCircle2d(3, line, &circle, &s);
  EXPECT_EQ(s, QV_E_NO_SOLUTION);
}

}  // namespace
