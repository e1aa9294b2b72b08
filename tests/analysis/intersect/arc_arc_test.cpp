// Arcs and ellipses against each other: circles in closed form, elliptical arcs crossing in up to
// four points, coincident stretches, the allocated results and their release.
#include <gtest/gtest.h>
#include <qvgeom2d.h>

#include <cmath>

#include "tests/analysis/intersect/intersect_support.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/geometry_assert.h"
#include "tests/support/hook_recorder.h"
#include "tests/support/tolerance_scope.h"

namespace {

using qv::test::arc_of;
using qv::test::circle_of;
using qv::test::distance_to;
using qv::test::ellipse_of;
using qv::test::HandedOut;
using qv::test::kPi;
using qv::test::typed;

// Drives three intersection calls with circles, ellipses and arcs of them, and compares the
// answers with worked values or with the curves themselves. QVIntersectArAr2d returns one point
// chosen by a pick point, QVIntersectElEl2d fills arrays the caller supplies, and
// QVIntersectInfArEl2d hands back arrays held in a HandedOut, with one slot for a point and two
// for an overlap. The fixture's tolerance scope is in place before a test body runs, so the
// expected results hold under those settings. Later tests repeat the calls while allocations fail
// and check the order of the traces.
class ArcArcTest : public testing::Test {
 protected:
  qv::test::ToleranceScope tol{1e-6, 1e-12};
  static constexpr double kTol = 1e-6;
};

}  // namespace

// Two elliptical arcs crossing in four points: the one nearest the pick point comes back (room
// for two on this path would have refused the pair).
TEST_F(ArcArcTest, EllipticalArcsCrossingFourTimes) {
  const GEllipse2d wide = ellipse_of({0, 0}, 3, 1, 0), tall = ellipse_of({0, 0}, 3, 1, kPi / 2);
  // Each arc leaves a small gap around parameter 0, at one end of its major axis. The crossings
  // lie near parameters 1.25, 1.89, 4.39 and 5.03 on both ellipses, so the gaps cut none of them
  // off.
  const GArc2d a = arc_of(wide, 0.01, 2 * kPi - 0.01), b = arc_of(tall, 0.02, 2 * kPi - 0.02);
  // With x = y, the equation x*x/9 + y*y = 1 gives x*x = 9/10, so c is about 0.949. Symmetry gives
  // the other three.
  const double c = 3.0 / std::sqrt(10.0);  // the crossings (+-c, +-c)
  struct Case {
    GPosition2d pick, want;
  };
  const Case cases[] = {
      {{2, 2}, {c, c}}, {{-2, 2}, {-c, c}}, {{-2, -2}, {-c, -c}}, {{2, -2}, {c, -c}}};
  for (const Case& k : cases) {
    // A count of -1 is never a valid answer, so a call that leaves n unwritten fails the check
    // below.
    int n = -1, status = -1;
    GPosition2d p;
    QVIntersectArAr2d(&a, &b, &k.pick, &n, &p, &status);
    ASSERT_EQ(status, QV_OK);
    ASSERT_EQ(n, 1);
    EXPECT_POS_NEAR(p, k.want, kTol);
  }
}

TEST_F(ArcArcTest, CircularArcsAndThePickPoint) {
  const GArc2d a = arc_of(circle_of({0, 0}, 1), 0, kPi);        // upper half
  const GArc2d b = arc_of(circle_of({0, 1}, 1), kPi, 2 * kPi);  // lower half about (0, 1)
  // Subtracting one circle equation from the other leaves y = 0.5, so x*x = 1 - 0.25 and x is
  // about 0.866. Both crossings lie on both half circles, which leaves the choice to the pick
  // point.
  const double x = std::sqrt(0.75);
  struct Case {
    const char* name;
    GPosition2d pick, want;
  };
  // Equally far: the first point stays.
  const Case cases[] = {{"near the left", {-1, 0}, {-x, 0.5}},
                        {"near the right", {1, 0}, {x, 0.5}},
                        {"equally far", {0, 0.5}, {x, 0.5}}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    int n = -1, status = -1;
    GPosition2d p;
    QVIntersectArAr2d(&a, &b, &k.pick, &n, &p, &status);
    ASSERT_EQ(status, QV_OK);
    ASSERT_EQ(n, 1);
    if (std::string(k.name) == "equally far") {
      // Either crossing is as near; the first one found is kept.
      EXPECT_NEAR(std::fabs(p.x), x, 1e-12);
    } else {
      EXPECT_POS_NEAR(p, k.want, 1e-12);
    }
  }
  // Arcs of one circle: the overlap's ends are the candidates.
  const GArc2d c = arc_of(circle_of({0, 0}, 1), 0.5, 2.5);
  // The arcs share the stretch from 0.5 to 2.5 rad. Its ends are about 1.22 and 2.86 away from (2,
  // 0), so the end at 0.5 rad must win.
  const GPosition2d pick{2, 0};
  int n = -1, status = -1;
  GPosition2d p;
  QVIntersectArAr2d(&a, &c, &pick, &n, &p, &status);
  ASSERT_EQ(status, QV_OK);
  ASSERT_EQ(n, 1);
  EXPECT_POS_NEAR(p, (GPosition2d{std::cos(0.5), std::sin(0.5)}), 1e-12);
}

TEST_F(ArcArcTest, FullEllipses) {
  struct Case {
    const char* name;
    GEllipse2d a, b;
    // Coincident curves are reported by overlap 1 with n at 0, so those rows have no points for
    // the inner loop to check.
    int n, overlap;
  };
  // In the row with one circle twice, centre and radius each differ by 5e-7. The gap is widest on
  // the positive x axis, where the two add up to 1e-6, which still counts as the same circle under
  // this tolerance.
  const Case cases[] = {
      {"two circles crossing", circle_of({0, 0}, 1), circle_of({1, 0}, 1), 2, 0},
      {"two circles touching", circle_of({0, 0}, 1), circle_of({2, 0}, 1), 1, 0},
      {"two circles apart", circle_of({0, 0}, 1), circle_of({3, 0}, 1), 0, 0},
      {"one circle twice", circle_of({0, 0}, 1), circle_of({5e-7, 0}, 1 + 5e-7), 0, 1},
      {"ellipses crossing four times", ellipse_of({0, 0}, 3, 1, 0), ellipse_of({0, 0}, 3, 1, 1.2),
       4, 0},
      {"an ellipse and a circle, twice", ellipse_of({0, 0}, 3, 1, 0.3), circle_of({3, 0}, 1), 2, 0},
      {"one ellipse twice, the other way round", ellipse_of({1, 1}, 3, 1, 0.3),
       ellipse_of({1, 1}, 3, 1, 0.3, 0), 0, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    int n = -1, overlap = -1, status = -1;
    // Two distinct ellipses meet in at most four points, so four slots are enough for each array.
    GPosition2d p[4];
    double p1[4], p2[4];
    QVIntersectElEl2d(&k.a, &k.b, &n, p, p1, p2, &overlap, &status);
    ASSERT_EQ(status, QV_OK);
    ASSERT_EQ(n, k.n);
    EXPECT_EQ(overlap, k.overlap);
    for (int i = 0; i < n; ++i) {
      EXPECT_LE(distance_to(k.a, p[i]), kTol);
      EXPECT_LE(distance_to(k.b, p[i]), kTol);
      GPosition2d q;
      int s = 0;
      // The parameters must lead back to the same point on their own curve: p1 belongs to the
      // first ellipse and p2 to the second. Swapped arrays would show up here.
      QVEllipseGetPositionFromParameter2d(&k.a, p1[i], &q, &s);
      EXPECT_POS_NEAR(q, p[i], 10 * kTol);
      QVEllipseGetPositionFromParameter2d(&k.b, p2[i], &q, &s);
      EXPECT_POS_NEAR(q, p[i], 10 * kTol);
    }
  }
}

// Two arcs of one circle, the first clockwise: the overlap comes back counter-clockwise (its
// ends exchanged), and a start on the seam is 0.
TEST_F(ArcArcTest, OverlapsComeBackCounterClockwise) {
  const GArc2d cw = arc_of(circle_of({0, 0}, 2, 0), 2.0, 0.0);  // from 2 rad down to the seam
  const GArc2d ccw = arc_of(circle_of({0, 0}, 2), 0.0, 1.0);
  const GTypedCurve2d a = typed(cw), b = typed(ccw);
  HandedOut h;
  int status = -1;
  QVIntersectInfArEl2d(&a, &b, 0, &h.numPoints, &h.points, &h.pars1, &h.pars2, &h.numOverlaps,
                       &status);
  ASSERT_EQ(status, QV_OK);
  EXPECT_EQ(h.numPoints, 0);
  // This must stop the test on a mismatch, because the lines below read both slots of the overlap.
  ASSERT_EQ(h.numOverlaps, 1);
  // The comparison is exact on purpose: a full turn names the same point as 0, and only 0 is
  // accepted for a start on the seam.
  EXPECT_EQ(h.pars1[0], 0.0);
  EXPECT_NEAR(h.pars1[1], 1.0, 1e-12);
  EXPECT_EQ(h.pars2[0], 0.0);
  EXPECT_NEAR(h.pars2[1], 1.0, 1e-12);
  EXPECT_POS_NEAR(h.points[0], (GPosition2d{2, 0}), 1e-12);
  EXPECT_POS_NEAR(h.points[1], (GPosition2d{2 * std::cos(1.0), 2 * std::sin(1.0)}), 1e-12);
}

TEST_F(ArcArcTest, ArcsAndEllipsesAllocated) {
  // The second ellipse is the first turned by 1.2 rad about the same centre, so they cross in the
  // directions 0.6 and 0.6 + pi/2 and opposite these. The upper half holds the first two, hence 2
  // points when bounded and 4 when the arc counts as its whole ellipse.
  const GEllipse2d e = ellipse_of({0, 0}, 3, 1, 0), f = ellipse_of({0, 0}, 3, 1, 1.2);
  const GArc2d upper = arc_of(e, 0, kPi);
  struct Case {
    const char* name;
    GTypedCurve2d a, b;
    int infinite, points, overlaps;
  };
  const GArc2d e_piece = arc_of(e, 1.0, 2.0);
  const GEllipse2d far_away = ellipse_of({10, 0}, 3, 1, 0);
  const Case cases[] = {
      {"ellipse against ellipse", typed(e), typed(f), 0, 4, 0},
      {"upper half against the other ellipse", typed(upper), typed(f), 0, 2, 0},
      {"... unbounded", typed(upper), typed(f), 1, 4, 0},
      {"a piece of the ellipse against it", typed(e_piece), typed(e), 0, 0, 1},
      {"apart", typed(upper), typed(far_away), 0, 0, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    HandedOut h;
    int status = -1;
    QVIntersectInfArEl2d(&k.a, &k.b, k.infinite, &h.numPoints, &h.points, &h.pars1, &h.pars2,
                         &h.numOverlaps, &status);
    ASSERT_EQ(status, QV_OK);
    EXPECT_EQ(h.numPoints, k.points);
    EXPECT_EQ(h.numOverlaps, k.overlaps);
    if (k.points + k.overlaps == 0) {
      // Nothing found: no array, the caller's pointers as they were.
      EXPECT_EQ(h.points, nullptr);
      EXPECT_EQ(h.pars1, nullptr);
    }
    // A point takes one slot and an overlap takes two, its start and its end, so this bound covers
    // every filled slot.
    for (int i = 0; i < h.numPoints + 2 * h.numOverlaps; ++i) {
      // The cast also serves the rows that hold an arc, which relies on the ellipse standing at
      // the front of GArc2d. The distance is to the whole ellipse, so whether a point lies within
      // the arc's ends is covered by the counts alone.
      EXPECT_LE(distance_to(*static_cast<const GEllipse2d*>(k.a.pCurve), h.points[i]), kTol);
      EXPECT_LE(distance_to(*static_cast<const GEllipse2d*>(k.b.pCurve), h.points[i]), kTol);
    }
  }
  // Pointers are left alone when nothing is found.
  GPosition2d mine;
  // These locals only lend their addresses as recognisable values; the call must hand the same
  // pointers back.
  double m1, m2;
  GPosition2d* pts = &mine;
  double *p1 = &m1, *p2 = &m2;
  int n = -1, no = -1, status = -1;
  const GTypedCurve2d far = typed(far_away), ee = typed(e);
  QVIntersectInfArEl2d(&ee, &far, 0, &n, &pts, &p1, &p2, &no, &status);
  EXPECT_EQ(status, QV_OK);
  EXPECT_EQ(pts, &mine);
  EXPECT_EQ(p1, &m1);
  EXPECT_EQ(p2, &m2);
  // Tags other than arc and ellipse.
  const GLine2d l = qv::test::line_of({0, 0}, {1, 1});
  const GTypedCurve2d tl = typed(l);
  QVIntersectInfArEl2d(&tl, &ee, 0, &n, &pts, &p1, &p2, &no, &status);
  EXPECT_EQ(status, QV_E_INVALID_ARG);
}

TEST_F(ArcArcTest, EveryAllocationFailureIsReportedAndLeavesNothingLive) {
  const GEllipse2d e = ellipse_of({0, 0}, 3, 1, 0), f = ellipse_of({0, 0}, 3, 1, 1.2);
  const GArc2d piece = arc_of(e, 1.0, 2.0);
  // The circles cross at (0.5, +-0.866), but only the upper point lies on both arcs, at about 1.05
  // rad on the first and 2.09 rad on the second. The three pairs thus cover four points, an
  // overlap and a single point.
  const GArc2d c1 = arc_of(circle_of({0, 0}, 1), 0, 3), c2 = arc_of(circle_of({1, 0}, 1), 1, 4);
  const std::pair<GTypedCurve2d, GTypedCurve2d> pairs[] = {
      {typed(e), typed(f)}, {typed(piece), typed(e)}, {typed(c1), typed(c2)}};
  for (const auto& pair : pairs) {
    const auto& a = pair.first;
    const auto& b = pair.second;
    qv::test::for_each_allocation_failure(
        [&](int* status) {
          // Declared inside the lambda, so each run starts with empty results and has destroyed
          // them by the time it returns.
          HandedOut h;
          QVIntersectInfArEl2d(&a, &b, 0, &h.numPoints, &h.points, &h.pars1, &h.pars2,
                               &h.numOverlaps, status);
          if (*status != QV_OK) {
            EXPECT_EQ(h.points, nullptr);
            EXPECT_EQ(h.numPoints, 0);
          }
        },
        {QV_E_NO_MEMORY, QV_E_FAILED});
  }
  qv::test::for_each_allocation_failure(
      [&](int* status) {
        // The results go into local arrays, so no array changes hands in this call.
        int n = 0, overlap = 0;
        GPosition2d p[4];
        double p1[4], p2[4];
        QVIntersectElEl2d(&e, &f, &n, p, p1, p2, &overlap, status);
      },
      {QV_E_NO_MEMORY, QV_E_FAILED});
  qv::test::for_each_allocation_failure(
      [&](int* status) {
        int n = 0;
        GPosition2d p;
        // An arc against itself takes the coincident path, where the ends of the overlap are the
        // candidates.
        const GPosition2d pick{0, 0};
        QVIntersectArAr2d(&piece, &piece, &pick, &n, &p, status);
      },
      {QV_E_NO_MEMORY, QV_E_FAILED});
}

// Two circles report through the calls they make: each circle test, then the angle of each
// point on the first circle and on the second, in the order of the points.
TEST_F(ArcArcTest, CircleCircleTracesNameTheCallsMade) {
  const GEllipse2d a = circle_of({0, 0}, 2), b = circle_of({1, 0.5}, 1.5);
  // Created after the circles and just before the call, so that the recorded traces are those of
  // the call alone.
  qv::test::HookRecorder hooks;
  int n = -1, overlap = -1, status = -1;
  GPosition2d p[4];
  double pars1[4], pars2[4];
  QVIntersectElEl2d(&a, &b, &n, p, pars1, pars2, &overlap, &status);
  ASSERT_EQ(status, QV_OK);
  ASSERT_EQ(n, 2);
  // Two circle tests come first, then two points times two circles make four angle calls. The
  // intersection's own name comes last, after the calls it makes.
  EXPECT_EQ(hooks.traces(),
            (std::vector<std::string>{"QVElIsCir2d", "QVElIsCir2d", "QVElGtPrPs2d", "QVElGtPrPs2d",
                                      "QVElGtPrPs2d", "QVElGtPrPs2d", "QVXElEl2d"}));
  EXPECT_TRUE(hooks.errors().empty());
}
