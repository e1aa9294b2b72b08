// Spline library C interface: elementary records, knot preparation, degeneracy, the join,
// Bezier split, conic analysis and construction, Chebyshev series.
#include <gtest/gtest.h>
#include <kelbra.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <vector>

#include "platform/kelbra/api/kelbra_testing.h"

namespace {

constexpr double kPi = std::numbers::pi;

// Hands the record back to the library that allocated it. The second argument is where KbCurveFree
// would report its outcome; null is passed because a deleter has no one to tell.
struct RecordFree {
  void operator()(TAVbsp_curve* r) const { KbCurveFree(r, nullptr); }
};
using Record = std::unique_ptr<TAVbsp_curve, RecordFree>;

// The record comes back with its arrays still to be filled by the caller. The pole count is a
// capacity: a later fill may use fewer. The check is an EXPECT because a GoogleTest ASSERT cannot
// be used in a function that returns a value.
Record alloc(int order, int poles, int rational) {
  TAVbsp_curve* r = nullptr;
  int rc = -1;
  KbCurveAlloc(order, poles, rational, 0, &r, &rc);
  EXPECT_EQ(rc, KB_OK);
  return Record(r);
}

// Derivative order 0 asks for the position itself. The array starts at zero, so after a failed
// evaluation the caller compares against the origin instead of unset memory.
std::array<double, 3> point(const TAVbsp_curve* r, double t) {
  std::array<double, 3> p{};
  int rc = -1;
  KbCurveEvalDeriv(r, t, 0, p.data(), &rc);
  EXPECT_EQ(rc, KB_OK);
  return p;
}

// Distance in the xy plane; z is left out, so these comparisons say nothing about height.
double dist(const std::array<double, 3>& p, double x, double y) {
  return std::hypot(p[0] - x, p[1] - y);
}

// A rational quarter circle of radius r about (cx, cy) from angle a0 (ccw).
Record quarter(double cx, double cy, double r, double a0) {
  Record q = alloc(3, 3, 1);
  // The middle weight of a quarter circle is the cosine of half its angle, cos 45 degrees.
  const double h = std::sqrt(0.5);
  // The middle pole is the corner where the end tangents meet, the sum of the two end directions:
  // for a0 = 0 the ends (1, 0) and (0, 1) give (1, 1).
  const double xs[3] = {std::cos(a0), std::cos(a0) + std::cos(a0 + kPi / 2),
                        std::cos(a0 + kPi / 2)};
  const double ys[3] = {std::sin(a0), std::sin(a0) + std::sin(a0 + kPi / 2),
                        std::sin(a0 + kPi / 2)};
  const double w[3] = {1, h, 1};
  for (int i = 0; i < 3; ++i) {
    // Records store coordinates already multiplied by their weight. Writing the plain corner here
    // would pull the curve off the circle, and the tests that scale or read poles directly count
    // on this form.
    q->poles[3 * i] = w[i] * (cx + r * xs[i]);
    q->poles[3 * i + 1] = w[i] * (cy + r * ys[i]);
    q->poles[3 * i + 2] = 0;
    q->weights[i] = w[i];
  }
  // Triple end knots around a single span make the curve start and end on its outer poles, with
  // parameters 0 to 1.
  const double k[6] = {0, 0, 0, 1, 1, 1};
  for (int i = 0; i < 6; ++i) q->knots[i] = k[i];
  q->planar = 1;
  return q;
}

}  // namespace

TEST(KbElementaryRecords, SegmentPolylineAndPoint) {
  Record seg = alloc(2, 2, 0);
  const double s[3] = {1, 2, 0}, e[3] = {4, 6, 0};
  int rc = -1;
  KbCurveFillSegment(&rc, s, e, seg.get());
  ASSERT_EQ(rc, KB_OK);
  // Two poles of order 2 have four knots, 0, 0, 1, 1, so these two are the outermost.
  EXPECT_EQ(seg->knots[0], 0.0);
  EXPECT_EQ(seg->knots[3], 1.0);
  EXPECT_LT(dist(point(seg.get(), 0.5), 2.5, 4), 1e-15);

  // Chord-length knots, in a record allocated for more poles than filled.
  Record poly = alloc(2, 6, 0);
  const double pts[] = {0, 0, 0, 3, 0, 0, 3, 4, 0, 0, 0, 0};
  KbCurveFillPolyline(&rc, 4, pts, poly.get());
  ASSERT_EQ(rc, KB_OK);
  // The counts describe what was filled, 4 poles and 4 + 2 knots, not the 6 poles the record has
  // room for.
  EXPECT_EQ(poly->num_poles, 4);
  EXPECT_EQ(poly->num_knots, 6);
  // The legs are 3, 4 and 5 long, so the running lengths are 0, 3, 7 and 12, with the first and
  // last repeated to clamp the ends.
  const double chord[] = {0, 0, 3, 7, 12, 12};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(poly->knots[i], chord[i]);
  // The fourth point repeats the first, which sets the flag.
  EXPECT_EQ(poly->closed, 1);
  EXPECT_LT(dist(point(poly.get(), 5.0), 3, 2), 1e-15);  // arc length 5 from the start

  // A zero-length leg falls back to index knots.
  const double repeat[] = {0, 0, 0, 1, 0, 0, 1, 0, 0, 2, 0, 0};
  // The second leg runs from (1, 0, 0) to itself. Chord lengths would give two equal interior
  // knots there; counting 0, 1, 2, 3 keeps them apart. The record is the one just used, so old
  // knots must be overwritten.
  KbCurveFillPolyline(&rc, 4, repeat, poly.get());
  ASSERT_EQ(rc, KB_OK);
  const double index[] = {0, 0, 1, 2, 3, 3};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(poly->knots[i], index[i]);

  Record dot = alloc(3, 4, 1);
  const double p[3] = {5, -1, 0};
  KbCurveFillPoint(&rc, p, 4, 1, dot.get());
  ASSERT_EQ(rc, KB_OK);
  // Four poles of order 3 need seven knots: three at each end and one in the middle, at 0.5.
  const double clamped[] = {0, 0, 0, 0.5, 1, 1, 1};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(dot->knots[i], clamped[i]);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(dot->weights[i], 1.0);
  EXPECT_LT(dist(point(dot.get(), 0.3), 5, -1), 1e-15);

  // One point has no leg, so there is no polyline to make.
  KbCurveFillPolyline(&rc, 1, pts, poly.get());
  EXPECT_EQ(rc, KB_E_INVALID);
  KbCurveFillPoint(&rc, p, 2, 0, dot.get());  // fewer poles than the order
  EXPECT_EQ(rc, KB_E_INVALID);
}

TEST(KbJoin, RecordsEndToEndAndTheirFlags) {
  // A closed loop: quarter circle from (1, 0) to (0, 1), then a segment back to (1, 0).
  Record arc = quarter(0, 0, 1, 0);
  Record back = alloc(2, 2, 0);
  const double a[3] = {0, 1, 0}, b[3] = {1, 0, 0};
  int rc = -1;
  KbCurveFillSegment(&rc, a, b, back.get());
  back->planar = 1;
  // The list only lends the records to the join: arc and back keep their own owners, and the
  // joined curve is a separate record to free.
  const TAVbsp_curve* list[] = {arc.get(), back.get()};
  TAVbsp_curve* joined = nullptr;
  KbCurveJoinList(&rc, 2, list, &joined);
  ASSERT_EQ(rc, KB_OK);
  Record owner(joined);
  // The segment has order 2 and no weights, the arc order 3 with weights, so the result takes the
  // higher order and becomes rational.
  EXPECT_EQ(joined->order, 3);
  EXPECT_EQ(joined->rational, 1);
  // Raised to order 3 the segment has three poles like the arc, and the pole at the junction is
  // shared: 3 + 3 - 1.
  EXPECT_EQ(joined->num_poles, 5);
  EXPECT_EQ(joined->closed, 1);
  EXPECT_EQ(joined->planar, 1);
  EXPECT_EQ(joined->periodic, 0);
  // The arc keeps parameters 0 to 1 and the segment follows on 1 to 2, so 0.5 and 1.5 are the
  // middles of the two members.
  EXPECT_LT(dist(point(joined, 0.5), std::sqrt(0.5), std::sqrt(0.5)), 1e-14);
  EXPECT_LT(dist(point(joined, 1.5), 0.5, 0.5), 1e-14);

  Record far = alloc(2, 2, 0);
  const double c[3] = {5, 5, 0}, d[3] = {6, 5, 0};
  KbCurveFillSegment(&rc, c, d, far.get());
  const TAVbsp_curve* gap[] = {arc.get(), far.get()};
  // The first result is already held by owner, so clearing the pointer loses nothing and lets the
  // check below see whether a refused join wrote to it.
  joined = nullptr;
  KbCurveJoinList(&rc, 2, gap, &joined);
  EXPECT_EQ(rc, KB_E_FAILED);
  EXPECT_EQ(joined, nullptr);

  // Every allocation of the join may fail: nothing is left behind.
  for (int n = 1;; ++n) {
    // Counted before the failure is armed, so it covers just the records that exist apart from
    // this round's join.
    const int live = KbTestLiveBlocks();
    KbTestFailAllocation(n);
    joined = nullptr;
    KbCurveJoinList(&rc, 2, list, &joined);
    const bool injected = KbTestAllocationFailed() != 0;
    // Injection is switched off before the round is judged, so that no later allocation in the
    // test is made to fail.
    KbTestFailAllocation(0);
    // Round n fails the n-th allocation. The first round whose n lies beyond the last allocation
    // runs undisturbed, must succeed, and ends the loop.
    if (!injected) {
      EXPECT_EQ(rc, KB_OK);
      KbCurveFree(joined, nullptr);
      break;
    }
    EXPECT_EQ(rc, KB_E_NO_MEMORY);
    EXPECT_EQ(KbTestLiveBlocks(), live);
  }
}

TEST(KbKnotsAndDegeneracy, PrepareAndTest) {
  double k[] = {2, 2, 3, 6, 6};
  int rc = -1;
  // Works in place on order 2 with 3 poles, which means 5 knots. The range 2 to 6 is mapped to 0
  // to 1, so the knot 3 becomes (3 - 2) / 4 = 0.25.
  KbKnotsPrepare(&rc, 2, 3, k);
  ASSERT_EQ(rc, KB_OK);
  const double expected[] = {0, 0, 0.25, 1, 1};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(k[i], expected[i]);
  // The step from 1 down to 0.5 makes these knots invalid, and no scaling can put them in order.
  double bad[] = {0, 1, 0.5, 2};
  KbKnotsPrepare(&rc, 2, 2, bad);
  EXPECT_EQ(rc, KB_E_INVALID);

  Record dot = alloc(2, 2, 1);
  const double p[3] = {1, 1, 0};
  // Both poles lie on the same point, so the curve has no extent and counts as degenerate.
  KbCurveFillPoint(&rc, p, 2, 1, dot.get());
  int degenerate = -1;
  KbCurveIsDegenerate(&rc, dot.get(), &degenerate);
  EXPECT_EQ(rc, KB_OK);
  EXPECT_EQ(degenerate, 1);
  Record arc = quarter(0, 0, 1, 0);
  KbCurveIsDegenerate(&rc, arc.get(), &degenerate);
  EXPECT_EQ(degenerate, 0);
}

TEST(KbConicAnalysis, CircleEllipseAndOtherKinds) {
  Record arc = quarter(3, -1, 2, 0.5);
  int rc = -1, kind = -1;
  double centre[3], major = 0, minor = 0, mp[3], np[3];
  KbCurveConicAnalysis(&rc, arc.get(), &kind, centre, &major, &minor, mp, np);
  ASSERT_EQ(rc, KB_OK);
  // The arc covers only a quarter turn from angle 0.5, yet the centre and radius of the whole
  // circle have to be recovered from it.
  EXPECT_EQ(kind, KB_CONIC_CIRCLE);
  EXPECT_NEAR(centre[0], 3, 1e-13);
  EXPECT_NEAR(centre[1], -1, 1e-13);
  EXPECT_NEAR(major, 2, 1e-13);
  // The axis end points are the centre plus the radius along global x and y, (5, -1) and (3, 1),
  // not the directions in which the arc starts or ends.
  EXPECT_NEAR(mp[0], 5, 1e-13);
  EXPECT_NEAR(np[0], 1, 1e-13);

  // The same quarter stretched by 3 along x: an ellipse with semi-axes 6 and 2.
  Record stretched = quarter(0, 0, 2, 0);
  // Scaling the weighted x by 3 scales the true x by 3 as well, since the weight is a common
  // factor. The weights themselves stay as they are.
  for (int i = 0; i < 3; ++i) stretched->poles[3 * i] *= 3;
  KbCurveConicAnalysis(&rc, stretched.get(), &kind, centre, &major, &minor, mp, np);
  ASSERT_EQ(rc, KB_OK);
  EXPECT_EQ(kind, KB_CONIC_ELLIPSE);
  EXPECT_NEAR(major, 6, 1e-13);
  EXPECT_NEAR(minor, 2, 1e-13);
  // The analysis may report either end of the major axis, so the sign is left open here and
  // settled by the next call.
  EXPECT_NEAR(std::fabs(mp[0]), 6, 1e-13);
  // The axis end nearer to the start pole (6, 0) is +x.
  const double start[3] = {6, 0, 0};
  // Takes mp and np as input and rewrites them in place, so it has to follow the analysis that
  // filled them and the centre.
  KbConicAxesFromStart3d(&rc, centre, start, mp, np);
  ASSERT_EQ(rc, KB_OK);
  EXPECT_NEAR(mp[0], 6, 1e-13);
  EXPECT_NEAR(np[1], 2, 1e-13);

  Record parabola = alloc(3, 3, 0);
  const double pp[] = {0, 0, 0, 1, 2, 0, 2, 0, 0};
  for (int i = 0; i < 9; ++i) parabola->poles[i] = pp[i];
  const double kk[] = {0, 0, 0, 1, 1, 1};
  for (int i = 0; i < 6; ++i) parabola->knots[i] = kk[i];
  KbCurveConicAnalysis(&rc, parabola.get(), &kind, centre, &major, &minor, mp, np);
  ASSERT_EQ(rc, KB_OK);
  EXPECT_EQ(kind, KB_CONIC_PARABOLA);
  // At parameter 0.5 the poles (0, 0), (1, 2), (2, 0) give (1, 1), the top of the parabola. A
  // parabola has no centre, so the slot carries this point.
  EXPECT_NEAR(centre[0], 1, 1e-15);  // the vertex
  EXPECT_NEAR(centre[1], 1, 1e-15);

  Record cubic = alloc(4, 4, 0);
  // Refused for its order 4 alone; its poles and knots are never filled in here.
  KbCurveConicAnalysis(&rc, cubic.get(), &kind, centre, &major, &minor, mp, np);
  EXPECT_EQ(rc, KB_E_ORDER);

  double ref[3];
  KbCurveRefPoint3d(&rc, arc.get(), ref);
  ASSERT_EQ(rc, KB_OK);
  // The reference point is the mean of the true poles. Only the middle pole has a weight other
  // than 1, so it is the only one divided.
  EXPECT_NEAR(ref[0], (arc->poles[0] + arc->poles[3] / arc->weights[1] + arc->poles[6]) / 3, 1e-14);
}

TEST(KbBezier, SplitAndReduction) {
  // Three quarter circles joined (order 3, rational) split back into three records.
  Record q1 = quarter(0, 0, 1, 0), q2 = quarter(0, 0, 1, kPi / 2), q3 = quarter(0, 0, 1, kPi);
  const TAVbsp_curve* list[] = {q1.get(), q2.get(), q3.get()};
  TAVbsp_curve* joined = nullptr;
  int rc = -1;
  KbCurveJoinList(&rc, 3, list, &joined);
  ASSERT_EQ(rc, KB_OK);
  Record owner(joined);
  int count = 0;
  TAVbsp_curve** segs = nullptr;
  KbCurveSplitBezier(&rc, joined, &count, &segs);
  ASSERT_EQ(rc, KB_OK);
  // Must hold before the loop below, which indexes segs by this count.
  ASSERT_EQ(count, 3);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(segs[k]->num_poles, 3);
    // Each piece keeps its stretch of the joined parameter range, k to k + 1, so piece and whole
    // can be compared at the same parameter.
    EXPECT_EQ(segs[k]->knots[0], double(k));
    EXPECT_EQ(segs[k]->knots[5], double(k + 1));
    const auto p = point(segs[k], k + 0.5);
    const auto q = point(joined, k + 0.5);
    EXPECT_LT(dist(p, q[0], q[1]), 1e-14);
  }

  // A segment raised to order 5 reduces back to the quarter circle.
  TAVbsp_curve* quad = nullptr;
  // The piece passed has three poles and runs over 1 to 2. The result is a new record with the
  // same middle weight and range, so it has an owner of its own beside the pieces.
  KbBezierToRatQuadratic3d(&rc, segs[1], &quad);
  ASSERT_EQ(rc, KB_OK);
  Record quad_owner(quad);
  EXPECT_EQ(quad->order, 3);
  EXPECT_NEAR(quad->weights[1], std::sqrt(0.5), 1e-12);
  EXPECT_EQ(quad->knots[0], 1.0);
  EXPECT_EQ(quad->knots[5], 2.0);
  // Each piece is a record of its own and the array holding them is a further block, so the pieces
  // go first and the array last.
  for (int k = 0; k < count; ++k) KbCurveFree(segs[k], nullptr);
  KbFree(segs);

  KbBezierToRatQuadratic3d(&rc, joined, &quad);  // three spans
  EXPECT_EQ(rc, KB_E_INVALID);
}

TEST(KbConicConstruction, CircleAndParabolaPieces) {
  Record rec = alloc(3, 7, 1);
  int rc = -1, type = -1;
  double cx = 0, cy = 0, a = 0, b = 0;
  const double sx = 3, sy = 0, ex = 3, ey = 0;  // the whole circle (x - 1)^2 + y^2 = 4
  // The six numbers are the factors of x^2, xy, y^2, x, y and 1: x^2 + y^2 - 2x - 3 = 0. Equal
  // start and end points ask for the whole circle, not for an empty arc.
  KbConicToCurve(&rc, 1, 0, 1, -2, 0, -3, &sx, &sy, &ex, &ey, &cx, &cy, &a, &b, 0.0, &type,
                 rec.get());
  ASSERT_EQ(rc, KB_OK);
  EXPECT_EQ(type, KB_CONIC_CIRCLE);
  // Three segments of three poles each, sharing the two inner junctions: 2 * 3 + 1.
  EXPECT_EQ(rec->num_poles, 7);
  EXPECT_EQ(rec->closed, 1);
  EXPECT_NEAR(cx, 1, 1e-14);
  EXPECT_NEAR(a, 2, 1e-14);
  for (int i = 0; i <= 30; ++i) EXPECT_NEAR(dist(point(rec.get(), i / 30.0), 1, 0), 2.0, 1e-13);

  const double px = -1, py = 1, qx = 2, qy = 4;  // y = x^2
  // Refills the record just used for the circle, so its pole count has to drop from 7 to 3 and its
  // weights have to be reset.
  KbConicToCurve(&rc, 1, 0, 0, 0, -1, 0, &px, &py, &qx, &qy, &cx, &cy, &a, &b, 1e-9, &type,
                 rec.get());
  ASSERT_EQ(rc, KB_OK);
  EXPECT_EQ(type, KB_CONIC_PARABOLA);
  EXPECT_EQ(rec->num_poles, 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(rec->weights[i], 1.0);
  EXPECT_NEAR(cx, 0, 1e-14);  // the vertex
  for (int i = 0; i <= 10; ++i) {
    const auto p = point(rec.get(), i / 10.0);
    EXPECT_NEAR(p[1], p[0] * p[0], 1e-13);
  }
  // x^2 + y^2 + 1 = 0 has no real points, so there is nothing to draw. The null start coordinate
  // further down is an error in the arguments instead, with another code.
  KbConicToCurve(&rc, 1, 0, 1, 0, 0, 1, &px, &py, &qx, &qy, &cx, &cy, &a, &b, 1e-9, &type,
                 rec.get());
  EXPECT_EQ(rc, KB_E_FAILED);
  KbConicToCurve(&rc, 1, 0, 0, 0, -1, 0, nullptr, &py, &qx, &qy, &cx, &cy, &a, &b, 1e-9, &type,
                 rec.get());
  EXPECT_EQ(rc, KB_E_INVALID);
}

TEST(KbChebyshev, SeriesOfAnArcToACurve) {
  const int n = 20;
  double t[n], x[n], y[n], cx[n], cy[n];
  int rc = -1;
  KbChebyshevNodes(&rc, n, t);
  ASSERT_EQ(rc, KB_OK);
  for (int i = 0; i < n; ++i) {
    // Maps a node from -1..1 to an angle from 0 to pi / 2, so the samples run along a quarter
    // circle of radius 2.
    const double th = kPi / 2 * (t[i] + 1) / 2;
    x[i] = 2 * std::cos(th);
    y[i] = 2 * std::sin(th);
  }
  // Turns the values sampled at the nodes into series coefficients, one coordinate at a time; both
  // must be sampled at nodes of the same n.
  KbChebyshevCoefficients(&rc, n, x, cx);
  KbChebyshevCoefficients(&rc, n, y, cy);
  int poles = 0;
  double *p = nullptr, *k = nullptr;
  KbChebyshevToCurve2d(&rc, n, cx, cy, 4, 1e-7, &poles, &p, &k);
  ASSERT_EQ(rc, KB_OK);
  ASSERT_GE(poles, 4);
  // Cubic pieces that share their end poles give 3 m + 1 poles for m pieces: 4, 7, 10 and so on.
  EXPECT_EQ((poles - 1) % 3, 0);
  EXPECT_EQ(k[0], 0.0);
  // Order 4 gives poles + 4 knots, so this is the last one.
  EXPECT_EQ(k[poles + 3], 1.0);
  // All x values come first and then all y values, unlike the x, y, z triples of a curve record.
  EXPECT_NEAR(p[0], 2.0, 1e-12);              // x of the first pole
  EXPECT_NEAR(p[poles], 0.0, 1e-12);          // y of the first pole
  EXPECT_NEAR(p[poles - 1], 0.0, 1e-12);      // x of the last pole
  EXPECT_NEAR(p[2 * poles - 1], 2.0, 1e-12);  // y of the last pole
  KbFree(p);
  KbFree(k);
  // Order 1 cannot describe a connected curve and is refused.
  KbChebyshevToCurve2d(&rc, n, cx, cy, 1, 1e-7, &poles, &p, &k);
  EXPECT_EQ(rc, KB_E_INVALID);
  KbChebyshevNodes(&rc, 0, t);
  EXPECT_EQ(rc, KB_E_INVALID);
}

// Each allocating operation, with the n-th allocation failing for n = 1, 2, ...: KB_E_NO_MEMORY
// while a failure was injected, nothing left alive, and success once none is reached.
TEST(KbAllocationFailure, SplitReductionAndSeriesLeaveNothingAlive) {
  Record q1 = quarter(0, 0, 1, 0), q2 = quarter(0, 0, 1, kPi / 2), q3 = quarter(0, 0, 1, kPi);
  const TAVbsp_curve* list[] = {q1.get(), q2.get(), q3.get()};
  TAVbsp_curve* joined_raw = nullptr;
  int rc = -1;
  KbCurveJoinList(&rc, 3, list, &joined_raw);
  ASSERT_EQ(rc, KB_OK);
  Record joined(joined_raw);
  const int n = 20;
  double t[n], x[n], y[n], cx[n], cy[n];
  KbChebyshevNodes(&rc, n, t);
  for (int i = 0; i < n; ++i) {
    // The angle runs from 0 to pi here, so the series describes a half circle of radius 1.
    x[i] = std::cos(kPi * (t[i] + 1) / 2);
    y[i] = std::sin(kPi * (t[i] + 1) / 2);
  }
  KbChebyshevCoefficients(&rc, n, x, cx);
  KbChebyshevCoefficients(&rc, n, y, cy);
  struct Case {
    const char* name;
    std::function<int()> call;  // runs the operation, frees what it made, returns its rc
  };
  const Case cases[] = {
      {"split",
       [&] {
         int r = -1, count = 0;
         TAVbsp_curve** segs = nullptr;
         KbCurveSplitBezier(&r, joined.get(), &count, &segs);
         // Frees only after success. After a failure the operation itself must have released its
         // partial work, which the count of live blocks in the loop below checks.
         if (r == KB_OK) {
           EXPECT_EQ(count, 3);
           for (int k = 0; k < count; ++k) KbCurveFree(segs[k], nullptr);
           KbFree(segs);
         }
         return r;
       }},
      {"reduction",
       [&] {
         int r = -1;
         TAVbsp_curve* quad = nullptr;
         KbBezierToRatQuadratic3d(&r, q2.get(), &quad);
         if (r == KB_OK) KbCurveFree(quad, nullptr);
         return r;
       }},
      {"series",
       [&] {
         int r = -1, poles = 0;
         double *p = nullptr, *k = nullptr;
         KbChebyshevToCurve2d(&r, n, cx, cy, 3, 1e-6, &poles, &p, &k);
         if (r == KB_OK) {
           KbFree(p);
           KbFree(k);
         }
         return r;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Moves the failure one allocation further each round, until a round completes without
    // reaching it.
    for (int fail = 1;; ++fail) {
      SCOPED_TRACE(fail);
      const int live = KbTestLiveBlocks();
      KbTestFailAllocation(fail);
      const int r = c.call();
      const bool injected = KbTestAllocationFailed() != 0;
      KbTestFailAllocation(0);
      // Holds for the successful round too, because the callable frees its results before it
      // returns.
      EXPECT_EQ(KbTestLiveBlocks(), live);
      if (!injected) {
        EXPECT_EQ(r, KB_OK);
        break;
      }
      EXPECT_EQ(r, KB_E_NO_MEMORY);
    }
  }
}

// Knots that decrease make no spans to split or join: the record is refused, not cut into
// segments over overlapping ranges.
TEST(KbBezier, DecreasingKnotsAreRefused) {
  Record cubic = alloc(3, 4, 0);
  const double poles[] = {0, 0, 0, 1, 1, 0, 2, 0, 0, 3, 1, 0};
  // Seven knots for 4 poles of order 3, with 2 followed by 1 in the middle.
  const double knots[] = {0, 0, 0, 2, 1, 3, 3};
  for (int i = 0; i < 12; ++i) cubic->poles[i] = poles[i];
  for (int i = 0; i < 7; ++i) cubic->knots[i] = knots[i];
  int rc = -1, count = -1;
  TAVbsp_curve** segs = nullptr;
  KbCurveSplitBezier(&rc, cubic.get(), &count, &segs);
  EXPECT_EQ(rc, KB_E_INVALID);
  EXPECT_EQ(segs, nullptr);
  Record line = alloc(2, 2, 0);
  // The line ends at (0, 0, 0), where the other curve has its first pole. There is no gap, so the
  // refusal comes from the knots and has a different code from that of a gap.
  const double a[3] = {-1, 0, 0}, b[3] = {0, 0, 0};
  KbCurveFillSegment(&rc, a, b, line.get());
  const TAVbsp_curve* list[] = {line.get(), cubic.get()};
  TAVbsp_curve* joined = nullptr;
  KbCurveJoinList(&rc, 2, list, &joined);
  EXPECT_EQ(rc, KB_E_INVALID);
  EXPECT_EQ(joined, nullptr);
}

// Every kind of conic from its six coefficients, with the segment count and the junction knots
// (doubled at k / count), and the degenerate coefficient sets refused.
TEST(KbConicConstruction, EveryKindAndTheDegenerateSets) {
  struct Case {
    const char* name;
    // Factors of x^2, xy, y^2, x, y and 1, in that order, as the residual further down evaluates
    // them.
    double q[6];
    double sx, sy, ex, ey;
    int rc, type, poles;
    std::vector<double> knots;
  };
  const double r2 = std::sqrt(2.0);
  // With m segments there are 2 m + 1 poles. The half ellipse x^2 + 4 y^2 = 4 takes two segments,
  // hence 5 poles and a double knot at 1/2; the rotated one starts and ends at the same point and
  // is drawn whole with three. Two points on different branches of a hyperbola have no connecting
  // arc.
  const Case cases[] = {
      {"quarter circle",
       {1, 0, 1, 0, 0, -4},
       2,
       0,
       0,
       2,
       KB_OK,
       KB_CONIC_CIRCLE,
       3,
       {0, 0, 0, 1, 1, 1}},
      {"half ellipse, two segments",
       {1, 0, 4, 0, 0, -4},
       2,
       0,
       -2,
       0,
       KB_OK,
       KB_CONIC_ELLIPSE,
       5,
       {0, 0, 0, 0.5, 0.5, 1, 1, 1}},
      {"whole rotated ellipse, three segments",
       {5, -6, 5, 0, 0, -8},
       r2,
       r2,
       r2,
       r2,
       KB_OK,
       KB_CONIC_ELLIPSE,
       7,
       {0, 0, 0, 1.0 / 3, 1.0 / 3, 2.0 / 3, 2.0 / 3, 1, 1, 1}},
      {"parabola x = y^2",
       {0, 0, 1, -1, 0, 0},
       4,
       -2,
       1,
       1,
       KB_OK,
       KB_CONIC_PARABOLA,
       3,
       {0, 0, 0, 1, 1, 1}},
      {"hyperbola x^2 - y^2 = 1",
       {1, 0, -1, 0, 0, -1},
       std::sqrt(5.0),
       -2,
       std::sqrt(2.0),
       1,
       KB_OK,
       KB_CONIC_HYPERBOLA,
       3,
       {0, 0, 0, 1, 1, 1}},
      {"no quadratic part", {0, 0, 0, 1, 1, -1}, 1, 0, 0, 1, KB_E_FAILED, 0, 0, {}},
      {"all zero", {0, 0, 0, 0, 0, 0}, 1, 0, 0, 1, KB_E_FAILED, 0, 0, {}},
      {"crossing lines, both points on one",
       {1, 0, -1, 0, 0, 0},
       1,
       1,
       2,
       2,
       KB_E_FAILED,
       0,
       0,
       {}},
      {"crossing lines, a point on each", {1, 0, -1, 0, 0, 0}, 1, 1, 2, -2, KB_E_FAILED, 0, 0, {}},
      {"parallel lines", {1, 0, 0, 0, 0, -1}, 1, 0, -1, 3, KB_E_FAILED, 0, 0, {}},
      {"a single point", {1, 0, 1, 0, 0, 0}, 0, 0, 0, 0, KB_E_FAILED, 0, 0, {}},
      {"hyperbola, points on two branches",
       {1, 0, -1, 0, 0, -1},
       1,
       0,
       -1,
       0,
       KB_E_FAILED,
       0,
       0,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Record rec = alloc(3, 7, 1);
    int rc = -1, type = -1;
    double cx = 0, cy = 0, a = 0, b = 0;
    KbConicToCurve(&rc, c.q[0], c.q[1], c.q[2], c.q[3], c.q[4], c.q[5], &c.sx, &c.sy, &c.ex, &c.ey,
                   &cx, &cy, &a, &b, 1e-9, &type, rec.get());
    ASSERT_EQ(rc, c.rc);
    // Rows that expect a refusal carry zeros and no knots, so there is nothing more to compare.
    if (c.rc != KB_OK) continue;
    EXPECT_EQ(type, c.type);
    ASSERT_EQ(rec->num_poles, c.poles);
    // Order 3 gives three more knots than poles. A mismatch must stop the test, as the next loop
    // uses this count to index the expected knots.
    ASSERT_EQ(rec->num_knots, c.poles + 3);
    for (int i = 0; i < rec->num_knots; ++i) EXPECT_NEAR(rec->knots[i], c.knots[i], 1e-15) << i;
    // Parameter 0 must give the requested start and 1 the end, so an arc drawn backwards fails
    // here although it lies on the conic.
    EXPECT_LT(dist(point(rec.get(), 0.0), c.sx, c.sy), 1e-12);
    EXPECT_LT(dist(point(rec.get(), 1.0), c.ex, c.ey), 1e-12);
    for (int i = 0; i <= 40; ++i) {
      const auto p = point(rec.get(), i / 40.0);
      // Puts the point into the conic's own equation; zero means that it lies on the curve.
      const double v = c.q[0] * p[0] * p[0] + c.q[1] * p[0] * p[1] + c.q[2] * p[1] * p[1] +
                       c.q[3] * p[0] + c.q[4] * p[1] + c.q[5];
      EXPECT_NEAR(v, 0.0, 1e-12) << i;
    }
    if (type == KB_CONIC_HYPERBOLA) {
      // With end weights of 1, a middle weight below 1 gives an ellipse, exactly 1 a parabola and
      // above 1 a hyperbola.
      EXPECT_GT(rec->weights[1], 1.0);
      EXPECT_NEAR(cx, 0.0, 1e-12);  // the centre, real semi-axis 1 along x
      EXPECT_NEAR(cy, 0.0, 1e-12);
      EXPECT_NEAR(a, 1.0, 1e-12);
      EXPECT_NEAR(b, 1.0, 1e-12);
    }
    if (type == KB_CONIC_PARABOLA) {
      EXPECT_NEAR(cx, 0.0, 1e-12);  // the vertex
      EXPECT_NEAR(cy, 0.0, 1e-12);
    }
  }
}

// A member the wrong way round leaves its start far from the previous end: refused, as any gap
// beyond the distance tolerance is; a gap within it joins at the leading member's end.
TEST(KbJoin, ReversedMembersAndGapsAtTheTolerance) {
  Record arc = quarter(0, 0, 1, 0);  // (1, 0) to (0, 1)
  // Read from the library and not written as a number, so the gaps below follow the tolerance in
  // force.
  const double d = KbGetTolerance(1);
  struct Case {
    const char* name;
    double s[3], e[3];
    int rc;
  };
  const Case cases[] = {
      {"follows", {0, 1, 0}, {-1, 1, 0}, KB_OK},
      {"gap half the tolerance", {0.5 * d, 1, 0}, {-1, 1, 0}, KB_OK},
      {"gap twice the tolerance", {2 * d, 1, 0}, {-1, 1, 0}, KB_E_FAILED},
      {"wrong way round", {-1, 1, 0}, {0, 1, 0}, KB_E_FAILED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Record seg = alloc(2, 2, 0);
    int rc = -1;
    KbCurveFillSegment(&rc, c.s, c.e, seg.get());
    const TAVbsp_curve* list[] = {arc.get(), seg.get()};
    TAVbsp_curve* joined = nullptr;
    KbCurveJoinList(&rc, 2, list, &joined);
    // The comparison with the expected code comes first, so the branch below is taken only by rows
    // that were meant to be refused.
    ASSERT_EQ(rc, c.rc);
    if (rc != KB_OK) {
      EXPECT_EQ(joined, nullptr);
      continue;
    }
    Record owner(joined);
    EXPECT_LT(dist(point(joined, 1.0), 0, 1), 1e-15);  // the arc's end, not the segment's start
    EXPECT_LT(dist(point(joined, 2.0), -1, 1), 1e-15);
  }
}
