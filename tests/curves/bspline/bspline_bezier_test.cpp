// Piecewise Bezier form and Bezier segments: the same shape (by sampling against the de Boor
// reference), the stated knot structure, and release on every failure.
#include <gtest/gtest.h>
#include <qvgeom2d.h>

#include <cmath>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "tests/curves/bspline/bspline_fixture.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/geometry_assert.h"
#include "tests/support/hook_recorder.h"
#include "tests/support/tolerance_scope.h"

namespace {

using qv::test::SplineData;

// The view of a caller-sized record as test data, for the reference evaluation.
SplineData as_data(const GBspCurve2d& c) {
  // The arrays are copied, so the result stays usable after the record is freed. Weights are taken
  // only when the array exists and the rational flag is set; otherwise the curve is evaluated as a
  // polynomial one.
  SplineData d;
  d.order = c.order;
  d.poles.assign(c.pPoles, c.pPoles + c.numPoles);
  d.knots.assign(c.pKnots, c.pKnots + c.numPoles + c.order);
  if (c.pWeights && c.rational) d.weights.assign(c.pWeights, c.pWeights + c.numPoles);
  return d;
}

// Distinct knot values of the range, merged within 1e-12.
std::vector<double> breakpoints(const SplineData& d) {
  std::vector<double> b;
  const std::size_t n = d.poles.size();
  // The curve's range runs from knot order - 1 to knot n, so the outer clamped knots are skipped.
  // For the seven-pole cubic, i goes from 3 to 7 and gives 0, 1, 2.5, 3, 4: five breakpoints, four
  // spans. Each knot is compared with the last value kept, so the first of a cluster stands for
  // it.
  for (std::size_t i = d.order - 1; i <= n; ++i)
    if (b.empty() || d.knots[i] - b.back() >= 1e-12) b.push_back(d.knots[i]);
  return b;
}

// The four spans have widths 1, 1.5, 0.5 and 1, so a mistake in scaling a span to its segment
// shows up in the sampled points. Seven poles and order 4 need the eleven knots listed.
SplineData seven_pole_cubic(bool rational) {
  SplineData d;
  d.order = 4;
  d.poles = {{0, 0}, {1, 3}, {2, -1}, {4, 2}, {5, -2}, {6, 1}, {8, 0}};
  d.knots = {0, 0, 0, 0, 1, 2.5, 3, 4, 4, 4, 4};
  if (rational) d.weights = {1, 0.5, 2, 1, 1.5, 0.8, 1};
  return d;
}

// Caller-sized result of the piecewise Bezier form.
struct BezierResult {
  explicit BezierResult(const SplineData& d) {
    const int n = static_cast<int>(d.poles.size()), k = d.order;
    // Upper bound on the poles: at most n - k + 1 spans, each adding k - 1 poles, plus the first
    // one. The seven-pole cubic needs (7 - 4 + 1) * 3 + 1 = 13. Repeated interior knots leave
    // fewer spans, so the call may fill less than this.
    const int cap = (n - k + 1) * (k - 1) + 1;
    int status = -1;
    QVGBspCurve2dAllocMem(cap, static_cast<unsigned char>(k), d.weights.empty() ? 0 : 1, &c,
                          &status);
    EXPECT_EQ(status, QV_OK);
  }
  // Releasing here also covers a test that leaves early through a failed ASSERT.
  ~BezierResult() {
    int status = 0;
    QVGBspCurveFreeMem2d(&c, &status);
  }
  GBspCurve2d c{};
};

}  // namespace

TEST(BspBezier, PiecewiseFormKeepsTheShapeOfRandomCurves) {
  const unsigned seed = 99;
  std::mt19937_64 rng(seed);
  SCOPED_TRACE(testing::Message() << "seed " << seed);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int iter = 0; iter < 200; ++iter) {
    // Orders run from 2 to 8. Seven orders against an alternating flag share no common factor, so
    // within 14 iterations each order meets both flag values.
    const int order = 2 + iter % 7;
    SplineData d = qv::test::random_spline(rng, order, iter % 2 == 1);
    SCOPED_TRACE(testing::Message() << "iteration " << iter << ", order " << order);
    GBspCurve2d src = d.record();
    // The length is made up rather than measured, so finding 12.5 in the result shows that these
    // fields are carried over and not computed afresh.
    src.length = 12.5;
    src.form = 2;
    src.scope = 1;
    src.properties = 2;
    BezierResult r(d);
    int status = -1;
    QVBspCurveIncKnotMultDeg2d(&src, &r.c, &status);
    ASSERT_EQ(status, QV_OK);
    const std::vector<double> b = breakpoints(d);
    // S is the number of non-empty spans and p the degree. Each span gives p new poles and shares
    // its first with the span before, hence S * p + 1 poles in all.
    const std::size_t S = b.size() - 1, p = order - 1;
    // The call must set the counts to what it used, which can be less than the capacity
    // BezierResult allocated.
    ASSERT_EQ(r.c.numPoles, S * p + 1);
    ASSERT_EQ(r.c.numKnots, S * p + 1 + order);
    EXPECT_EQ(r.c.length, 12.5);
    EXPECT_EQ(r.c.form, 2);
    EXPECT_EQ(r.c.scope, 1);
    EXPECT_EQ(r.c.properties, 2);
    EXPECT_EQ(r.c.rational, src.rational);
    // Knots: the ends of multiplicity order, each interior breakpoint of multiplicity p.
    std::vector<double> want(order, b.front());
    for (std::size_t i = 1; i < S; ++i) want.insert(want.end(), p, b[i]);
    want.insert(want.end(), order, b.back());
    // Exact equality is intended: the knots of the result are the source's own values, repeated,
    // with no arithmetic on them.
    EXPECT_EQ(std::vector<double>(r.c.pKnots, r.c.pKnots + r.c.numKnots), want);
    const SplineData out = as_data(r.c);
    for (int i = 0; i <= 20; ++i) {
      const double u = b.front() + (b.back() - b.front()) * i / 20.0;
      EXPECT_POS_NEAR(qv::test::reference_point(out, u), qv::test::reference_point(d, u), 1e-12);
    }
    // Each junction pole is on the curve.
    for (std::size_t i = 1; i < S; ++i)
      EXPECT_POS_NEAR(r.c.pPoles[i * p], qv::test::reference_point(d, b[i]), 1e-12);
  }
}

TEST(BspBezier, PiecewiseFormOfACurveAlreadyInItIsACopy) {
  SplineData d;
  d.order = 3;
  d.poles = {{0, 0}, {1, 1}, {2, 0}, {3, 1}, {4, 0}};
  // The interior knot 1 already has multiplicity 2, the degree of this curve, so there is nothing
  // to insert.
  d.knots = {0, 0, 0, 1, 1, 2, 2, 2};
  const GBspCurve2d src = d.record();
  BezierResult r(d);
  qv::test::HookRecorder hooks;
  int status = -1;
  QVBspCurveIncKnotMultDeg2d(&src, &r.c, &status);
  ASSERT_EQ(status, QV_OK);
  // The copy routine's trace shows that the shortcut was taken.
  EXPECT_EQ(hooks.traces(), (std::vector<std::string>{"QVGCvCopy2d", "QVCvIKtM2d"}));
  EXPECT_EQ(r.c.numPoles, 5u);
  EXPECT_EQ(std::vector<double>(r.c.pKnots, r.c.pKnots + 8), d.knots);

  // The target's arrays must come from the caller: a zeroed record is refused, not filled with new
  // ones.
  GBspCurve2d no_arrays{};
  QVBspCurveIncKnotMultDeg2d(&src, &no_arrays, &status);
  EXPECT_EQ(status, QV_E_INVALID_ARG);
}

TEST(BspBezier, PiecewiseFormWorkArrayFromTheHeap) {
  // 60 poles of order 10: (2 * 10 + 1) * 51 + 2 * 60 + 1 doubles, more than the local area.
  std::mt19937_64 rng(3);
  SplineData d;
  d.order = 10;
  // 60 poles of order 10 with simple interior knots give 60 - 10 + 1 = 51 spans, so the work array
  // comes to 21 * 51 + 121 = 1192 doubles.
  d.knots = qv::test::clamped_uniform(10, 60);
  std::uniform_real_distribution<double> coord(-1, 1);
  for (int i = 0; i < 60; ++i) d.poles.push_back({coord(rng), coord(rng)});
  const GBspCurve2d src = d.record();
  BezierResult r(d);
  // The target is allocated before this sweep, so the failures hit the call's own work array and
  // not the test's setup. The checks below read what the last run left in r.c.
  qv::test::for_each_allocation_failure(
      [&](int* status) { QVBspCurveIncKnotMultDeg2d(&src, &r.c, status); });
  const SplineData out = as_data(r.c);
  EXPECT_EQ(out.poles.size(), 51u * 9 + 1);
  for (double u : {0.0, 0.3, 0.71, 1.0})
    EXPECT_POS_NEAR(qv::test::reference_point(out, u), qv::test::reference_point(d, u), 1e-12);
}

TEST(BspBezier, SegmentsOfASevenPoleCubic) {
  for (bool rational : {false, true}) {
    SCOPED_TRACE(rational ? "rational" : "polynomial");
    SplineData d = seven_pole_cubic(rational);
    GBspCurve2d src = d.record();
    src.scope = 1;
    int n = -1, status = -1;
    GBspCurve2d* segs = nullptr;
    QVGBspCurveToGBezier2d(&src, &n, &segs, &status);
    ASSERT_EQ(status, QV_OK);
    // One segment for each non-empty span of the knot vector.
    ASSERT_EQ(n, 4);
    const std::vector<double> b = {0, 1, 2.5, 3, 4};
    for (int i = 0; i < n; ++i) {
      SCOPED_TRACE(testing::Message() << "segment " << i);
      const GBspCurve2d& s = segs[i];
      EXPECT_EQ(s.order, 4);
      EXPECT_EQ(s.numPoles, 4u);
      EXPECT_EQ(s.numKnots, 8u);
      // A segment is rescaled to [0, 1] whatever the width of its span, so the source's parameters
      // are lost and must be taken from the breakpoints.
      EXPECT_EQ(std::vector<double>(s.pKnots, s.pKnots + 8),
                (std::vector<double>{0, 0, 0, 0, 1, 1, 1, 1}));
      EXPECT_EQ(s.form, 1);
      EXPECT_EQ(s.properties, 1);
      EXPECT_EQ(s.scope, 1);
      EXPECT_EQ(s.length, -1.0);
      EXPECT_EQ(s.pCurve, nullptr);
      EXPECT_EQ(s.pWeights != nullptr, rational);
      const SplineData seg = as_data(s);
      for (int j = 0; j <= 8; ++j) {
        // The segment's t maps linearly to the source's parameter: in segment 1, from 1 to 2.5, t
        // = 0.5 is compared with the source at 1 + 0.5 * 1.5 = 1.75.
        const double t = j / 8.0;
        EXPECT_POS_NEAR(qv::test::reference_point(seg, t),
                        qv::test::reference_point(d, b[i] + t * (b[i + 1] - b[i])), 1e-12);
      }
    }
    // The records own their arrays, so these go first; freeing the array of records before them
    // would lose the pointers the loop needs.
    for (int i = 0; i < n; ++i) QVGBspCurveFreeMem2d(&segs[i], &status);
    QVFree(segs);
  }
}

TEST(BspBezier, SegmentOfASingleBezierIsACopyWithoutTrace) {
  SplineData d;
  d.order = 4;
  d.poles = {{0, 0}, {1, 2}, {3, 2}, {4, 0}};
  // The range 2 to 5 is deliberately not [0, 1]: a single span is copied with its knots as they
  // are, unlike the segments of a curve with several spans.
  d.knots = {2, 2, 2, 2, 5, 5, 5, 5};
  GTypedCurve2d assoc{nullptr, QV_TAG_LINE};
  GBspCurve2d src = d.record();
  src.pCurve = &assoc;  // the segments never carry it
  qv::test::HookRecorder hooks;
  int n = -1, status = -1;
  GBspCurve2d* segs = nullptr;
  QVGBspCurveToGBezier2d(&src, &n, &segs, &status);
  ASSERT_EQ(status, QV_OK);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(std::vector<double>(segs->pKnots, segs->pKnots + 8), d.knots);
  EXPECT_EQ(segs->pCurve, nullptr);
  EXPECT_EQ(hooks.traces(), (std::vector<std::string>{"QVGCvAllo2d", "QVGCvCopy2d"}));
  // With just one record, a single call releases the arrays and the record together, in place of
  // the loop and QVFree used for several segments.
  QVBspCurveFree2d(segs, &status);
}

TEST(BspBezier, SegmentFailuresLeaveNothing) {
  SplineData d = seven_pole_cubic(true);
  const GBspCurve2d src = d.record();
  qv::test::for_each_allocation_failure(
      [&](int* status) {
        int n = -1;
        // A non-null start value that is never dereferenced: finding null after a failure proves
        // that the call itself cleared the pointer.
        GBspCurve2d* segs = reinterpret_cast<GBspCurve2d*>(0x1);
        QVGBspCurveToGBezier2d(&src, &n, &segs, status);
        if (*status != QV_OK) {
          EXPECT_EQ(n, 0);
          EXPECT_EQ(segs, nullptr);
          return;
        }
        int s = 0;
        for (int i = 0; i < n; ++i) QVGBspCurveFreeMem2d(&segs[i], &s);
        QVFree(segs);
      },
      {QV_E_NO_MEMORY, QV_E_FAILED});  // 1: a segment's arrays could not be obtained
  // This copy shares the arrays of src and differs only in its order, so it must not be freed on
  // its own.
  GBspCurve2d one = src;
  one.order = 1;
  int n = -1, status = -1;
  GBspCurve2d* segs = nullptr;
  QVGBspCurveToGBezier2d(&one, &n, &segs, &status);  // no division by a zero degree
  EXPECT_EQ(status, QV_E_INVALID_ARG);
  EXPECT_EQ(n, 0);
}

TEST(BspBezier, BezierPolesOfAPolyline) {
  SplineData d;
  d.order = 2;
  d.poles = {{0, 0}, {3, 0}, {3, 6}};
  d.knots = {0, 0, 1, 2, 2};
  const GBspCurve2d c = d.record();
  GPosition2d* poles = nullptr;
  int n = -1, status = -1;
  QVGBspCurveToBezierPoles2d(&c, &poles, &n, &status);
  ASSERT_EQ(status, QV_OK);
  ASSERT_EQ(n, 7);
  // Each leg becomes a straight cubic with its inner poles at the thirds: (0, 0) to (3, 0) gives
  // (1, 0) and (2, 0). Neighbouring legs share a pole, so two legs make 3 * 2 + 1 = 7.
  const std::vector<GPosition2d> want = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 2}, {3, 4}, {3, 6}};
  for (int i = 0; i < n; ++i) EXPECT_POS_NEAR(poles[i], want[i], 1e-14);
  // The release takes the pointer's address so that it can null it, which is what makes the second
  // call harmless.
  QVGBspCurveFreeBezierPoles2d(&poles, &status);
  EXPECT_EQ(poles, nullptr);
  QVGBspCurveFreeBezierPoles2d(&poles, &status);  // nothing left: accepted
  EXPECT_EQ(status, QV_OK);
}

// The single-segment copy and the polyline's poles release what they obtained when memory runs
// out: status 6, no record or array handed out, nothing left alive.
TEST(BspBezier, SingleSegmentAndPolylinePolesUnderAllocationFailure) {
  SplineData bezier;
  bezier.order = 4;
  bezier.poles = {{0, 0}, {1, 2}, {3, 2}, {4, 0}};
  bezier.knots = {0, 0, 0, 0, 1, 1, 1, 1};
  bezier.weights = {1, 2, 2, 1};
  const GBspCurve2d one = bezier.record();
  qv::test::for_each_allocation_failure([&](int* status) {
    int n = -1;
    // As above, a start value the call has to overwrite with null when it fails.
    GBspCurve2d* segs = reinterpret_cast<GBspCurve2d*>(0x1);
    QVGBspCurveToGBezier2d(&one, &n, &segs, status);
    if (*status != QV_OK) {
      EXPECT_EQ(n, 0);
      EXPECT_EQ(segs, nullptr);
      return;
    }
    ASSERT_EQ(n, 1);
    EXPECT_EQ(std::vector<double>(segs->pWeights, segs->pWeights + 4), bezier.weights);
    int s = 0;
    QVBspCurveFree2d(segs, &s);
  });

  SplineData polyline;
  polyline.order = 2;
  polyline.poles = {{0, 0}, {3, 0}, {3, 6}, {0, 6}};
  polyline.knots = {0, 0, 1, 2, 3, 3};
  const GBspCurve2d legs = polyline.record();
  qv::test::for_each_allocation_failure([&](int* status) {
    GPosition2d* poles = nullptr;
    int n = -1;
    QVGBspCurveToBezierPoles2d(&legs, &poles, &n, status);
    if (*status != QV_OK) {
      EXPECT_EQ(poles, nullptr);
      return;
    }
    // Three legs, three poles each, plus the first: 10.
    EXPECT_EQ(n, 10);
    int s = 0;
    QVGBspCurveFreeBezierPoles2d(&poles, &s);
  });
}

TEST(BspBezier, BezierPolesOfAPolynomialCubic) {
  SplineData d = seven_pole_cubic(false);
  const GBspCurve2d c = d.record();
  GPosition2d* poles = nullptr;
  int n = -1, status = -1;
  QVGBspCurveToBezierPoles2d(&c, &poles, &n, &status);
  ASSERT_EQ(status, QV_OK);
  ASSERT_EQ(n, 13);  // 3 * 7 - 8
  SplineData bez;
  bez.order = 4;
  bez.poles.assign(poles, poles + n);
  // The poles come without knots, so the test supplies them: the source's breakpoints, inner ones
  // three times, 13 + 4 = 17 values in all. Keeping the uneven spans lets both curves be compared
  // at the same u.
  bez.knots = {0, 0, 0, 0, 1, 1, 1, 2.5, 2.5, 2.5, 3, 3, 3, 4, 4, 4, 4};
  for (double u : {0.0, 0.5, 1.7, 2.9, 3.6, 4.0})
    EXPECT_POS_NEAR(qv::test::reference_point(bez, u), qv::test::reference_point(d, u), 1e-12);
  QVGBspCurveFreeBezierPoles2d(&poles, &status);

  qv::test::for_each_allocation_failure(
      [&](int* s) {
        GPosition2d* p = nullptr;
        int m = 0;
        QVGBspCurveToBezierPoles2d(&c, &p, &m, s);
        int t = 0;
        // Called whatever the status: after a failure p is expected to be null, which the release
        // accepts.
        QVGBspCurveFreeBezierPoles2d(&p, &t);
      },
      {QV_E_NO_MEMORY, QV_E_FAILED});
}

namespace {

// The largest distance from the points of a piecewise cubic Bezier form (each segment at nine
// parameters) to the curve.
double bezier_gap(const GBspCurve2d& c, const GPosition2d* poles, int n) {
  double worst = 0.0;
  // Segments share their end poles, so the index moves by 3 and not 4; 13 poles give starts at 0,
  // 3, 6 and 9.
  for (int i = 0; i + 3 < n; i += 3) {
    for (int j = 0; j <= 8; ++j) {
      const double t = j / 8.0, s = 1 - t;
      // The cubic Bernstein weights, written out so that this check does not depend on the
      // library's own evaluation.
      const GPosition2d p{s * s * s * poles[i].x + 3 * s * s * t * poles[i + 1].x +
                              3 * s * t * t * poles[i + 2].x + t * t * t * poles[i + 3].x,
                          s * s * s * poles[i].y + 3 * s * s * t * poles[i + 1].y +
                              3 * s * t * t * poles[i + 2].y + t * t * t * poles[i + 3].y};
      double d = 0, u = 0;
      GPosition2d q;
      int status = -1;
      // The nearest point on the curve is used, not the point at the same parameter, because a
      // fitted form need not run at the source's speed.
      QVMinDistPtBspCv2d(&c, 1, &p, 1e-12, &d, &q, &u, &status);
      EXPECT_EQ(status, QV_OK);
      worst = std::max(worst, d);
    }
  }
  return worst;
}

}  // namespace

TEST(BspBezier, RationalAndOtherOrdersThroughACubicFit) {
  // A rational cubic and a quadratic: their piecewise cubic Bezier form follows them within the
  // 0.002 of the characteristic points and the reduction (twice, at most).
  SplineData rational = seven_pole_cubic(true);
  SplineData quadratic;
  quadratic.order = 3;
  quadratic.poles = {{0, 0}, {1, 1}, {2, 0}, {3, 2}};
  quadratic.knots = {0, 0, 0, 1, 2, 2, 2};
  for (SplineData* d : {&rational, &quadratic}) {
    const GBspCurve2d c = d->record();
    GPosition2d* poles = nullptr;
    int n = -1, status = -1;
    QVGBspCurveToBezierPoles2d(&c, &poles, &n, &status);
    ASSERT_EQ(status, QV_OK);
    // How many segments the fit takes is left open; only the layout of 3 poles per segment plus
    // one is required.
    EXPECT_EQ((n - 1) % 3, 0);
    EXPECT_LE(bezier_gap(c, poles, n), 2 * 0.002);
    QVGBspCurveFreeBezierPoles2d(&poles, &status);
  }
}

TEST(BspBezier, BezierPolesThroughPoints) {
  for (int count : {2, 3, 6}) {
    SCOPED_TRACE(count);
    std::vector<GPosition2d> pts;
    // The x coordinates are 1 apart, so no two points coincide.
    for (int i = 0; i < count; ++i) pts.push_back({1.0 * i, std::sin(1.3 * i)});
    GPosition2d* poles = nullptr;
    int n = -1, status = -1;
    QVGBspCurveGPosition2dToBezierPnts2d(pts.data(), count, &poles, &n, &status);
    ASSERT_EQ(status, QV_OK);
    // Up to four points give a single cubic with 4 poles; beyond that there are count - 3
    // segments, so 6 points give 3 * 3 + 1 = 10.
    EXPECT_EQ(n, count <= 4 ? 4 : 3 * (count - 3) + 1);
    EXPECT_POS_NEAR(poles[0], pts.front(), 1e-15);
    EXPECT_POS_NEAR(poles[n - 1], pts.back(), 1e-14);
    QVGBspCurveFreeBezierPoles2d(&poles, &status);
  }
  const GPosition2d pts[] = {{0, 0}, {1, 1}, {2, 0}};
  GPosition2d* poles = nullptr;
  int n = -1, status = -1;
  // The array holds three points, but the count passed is 1, and a single point cannot define a
  // curve.
  QVGBspCurveGPosition2dToBezierPnts2d(pts, 1, &poles, &n, &status);
  EXPECT_EQ(status, QV_E_INVALID_ARG);
  EXPECT_EQ(poles, nullptr);
}
