// Locating curves and points by a fence, by a bore point and its aperture, and through the
// generic entry point; the fence and frustum records; the piece of a line inside a box.
#include <gtest/gtest.h>
#include <orvex.h>
#include <qvgeom2d.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/alloc_failure.h"
#include "tests/support/corpus.h"
#include "tests/support/hook_recorder.h"
#include "tests/support/message_capture.h"
#include "tests/support/tolerance_scope.h"

namespace {

using qv::test::TypedCurve;

constexpr double kD = 1e-6;  // the distance tolerance of every test here

// GoogleTest builds a fresh fixture for each test, so a test may overwrite fence or square without
// affecting the next one.
class Locate : public testing::Test {
 protected:
  // Declared first, so the tolerances are in place before the other members are built and are
  // released after them.
  qv::test::ToleranceScope tol{kD, 1e-12};
  // The square fence [0, 10]^2, not closed: the edge from (0, 10) back to (0, 0) is implied.
  std::vector<GPosition2d> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  // The record points into square's buffer, so square has to be declared before it and must not be
  // resized while this fence is in use.
  GLineString2d fence{square.data(), 4, QV_FORM_OPEN, QV_SCOPE_PLANAR};

  // Runs the fence test against the current fence and returns its answer: 0 for outside, 1 for
  // inside, 2 for crossing. Both outputs start at -1, which is neither an answer nor an expected
  // status, so a call that leaves one unwritten shows up as a mismatch.
  int in_fence(const TypedCurve& c, int expected_status = QV_OK) {
    int located = -1, s = -1;
    QVGTypedCurveInFence2d(c.get(), &fence, &located, &s);
    EXPECT_EQ(s, expected_status);
    return located;
  }
};

struct FenceCase {
  const char* name;
  // A plain function pointer, which works because the lambdas in the table capture nothing. Each
  // curve is built inside the loop, under the fixture's tolerances, and dropped before the next
  // case.
  TypedCurve (*make)();
  int located;
};

TypedCurve ln(double x1, double y1, double x2, double y2) {
  return qv::test::line({x1, y1}, {x2, y2});
}
// The major axis is the vector (r, 0) and the axis ratio is 1, which makes the ellipse a circle.
TypedCurve circle(double cx, double cy, double r) {
  return qv::test::ellipse({cx, cy}, {r, 0.0}, 1.0);
}

// The curve is judged as a bare line, not as the area it encloses, so a circle or rectangle around
// the whole fence answers 0. Contact is not treated uniformly: a line that ends on an edge answers
// 2, while a circle tangent to an edge keeps the answer of the side it lies on, and a line running
// along an edge counts as inside as long as it stays within that edge.
TEST_F(Locate, FenceAnswersInsideCrossingTouchingOutside) {
  const FenceCase cases[] = {
      {"line inside", [] { return ln(2, 2, 8, 8); }, 1},
      {"line across the right edge", [] { return ln(5, 5, 15, 5); }, 2},
      {"line across the implied closing edge", [] { return ln(-5, 5, 5, 5); }, 2},
      {"line across the whole fence", [] { return ln(-5, 5, 15, 5); }, 2},
      {"line ending on an edge from inside", [] { return ln(5, 5, 10, 5); }, 2},
      {"line through a corner from outside", [] { return ln(12, 12, 8, 8); }, 2},
      {"line far outside (boxes apart)", [] { return ln(12, 0, 20, 10); }, 0},
      {"line outside, boxes overlapping", [] { return ln(9, 12.5, 12.5, 9); }, 0},
      {"line along an edge within its extent", [] { return ln(2, 0, 8, 0); }, 1},
      {"line along an edge beyond its extent", [] { return ln(-2, 0, 8, 0); }, 2},
      {"circle inside", [] { return circle(5, 5, 2); }, 1},
      {"circle touching an edge from inside", [] { return circle(5, 3, 3); }, 1},
      {"circle touching an edge from outside", [] { return circle(5, -3, 3); }, 0},
      {"circle crossing an edge", [] { return circle(10, 5, 2); }, 2},
      {"circle holding the whole fence", [] { return circle(5, 5, 20); }, 0},
      {"arc crossing the closing edge",
       [] {
         // The parameter runs from 1 to 5 on a circle of radius 2 about (0, 5). The arc starts at
         // x = 2 cos 1 = 1.08 and ends at x = 2 cos 5 = 0.57, both inside, but its middle passes
         // through x = -2, so testing the end points alone would miss the crossing.
         return qv::test::arc({0, 5}, {2, 0}, 1.0, 1.0, 5.0);
       },
       2},
      {"arc outside",
       [] {
         // On the same circle, the cosine stays negative from 2 to 4, so x never rises above 2 cos
         // 2 = -0.83 and the arc stays left of the fence.
         return qv::test::arc({0, 5}, {2, 0}, 1.0, 2.0, 4.0);
       },
       0},
      {"rectangle inside",
       [] {
         // Corner (1, 1), base vector (3, 0) and ratio 1 give the square from (1, 1) to (4, 4).
         return qv::test::rectangle({1, 1}, {3, 0}, 1.0);
       },
       1},
      {"rectangle around the fence",
       [] {
         // This square runs from (-1, -1) to (11, 11), so it surrounds the fence without meeting
         // it.
         return qv::test::rectangle({-1, -1}, {12, 0}, 1.0);
       },
       0},
      {"line string inside",
       [] {
         return qv::test::line_string({{1, 1}, {5, 9}, {9, 1}});
       },
       1},
      {"line string leaving and coming back",
       [] {
         // Both ends are inside; only the middle vertex at y = 12 lies above the top edge.
         return qv::test::line_string({{1, 1}, {5, 12}, {9, 1}});
       },
       2},
      {"B-spline crossing the top edge",
       [] {
         // With these knots the curve is a single quadratic arc whose middle is at y = 0.25 * 5 +
         // 0.5 * 20 + 0.25 * 5 = 12.5, above the edge at 10.
         return qv::test::bspline(3, {{2, 5}, {5, 20}, {8, 5}}, {0, 0, 0, 1, 1, 1});
       },
       2},
      {"B-spline inside",
       [] {
         // The middle of this arc is at y = 0.25 * 5 + 0.5 * 9 + 0.25 * 5 = 7, so the curve stays
         // inside.
         return qv::test::bspline(3, {{2, 5}, {5, 9}, {8, 5}}, {0, 0, 0, 1, 1, 1});
       },
       1},
  };
  for (const FenceCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TypedCurve curve = c.make();
    EXPECT_EQ(in_fence(curve), c.located);
  }
}

TEST_F(Locate, FenceAlreadyClosedOrWithRepeatedPointsIsTheSamePolygon) {
  // Dropping the repeated (10, 0) and the final (0, 0) leaves the four corners of the fixture's
  // square.
  std::vector<GPosition2d> closed{{0, 0}, {10, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
  fence = {closed.data(), 6, QV_FORM_CLOSED, QV_SCOPE_PLANAR};
  // Crosses the left edge, which is implied in the fixture's fence but explicit here; both forms
  // have to give the same answer.
  const TypedCurve across_left = ln(-5, 5, 5, 5);
  const TypedCurve inside = circle(5, 5, 2);
  EXPECT_EQ(in_fence(across_left), 2);
  EXPECT_EQ(in_fence(inside), 1);
}

TEST_F(Locate, FenceOfFewerThanThreePointsIsRefused) {
  const TypedCurve c = ln(2, 2, 8, 8);
  std::vector<GPosition2d> two{{0, 0}, {10, 0}};
  // The last point only closes the polygon, so two distinct points remain.
  std::vector<GPosition2d> back{{0, 0}, {10, 0}, {0, 0}};
  // The third point is 1e-7 from the second, below the tolerance of 1e-6, so the two count as one.
  std::vector<GPosition2d> near{{0, 0}, {10, 0}, {10, 0.1 * kD}};
  const struct {
    const char* name;
    GLineString2d fence;
  } cases[] = {
      {"no points", {nullptr, 0, 0, 0}},
      {"two points", {two.data(), 2, 0, 0}},
      {"there and back", {back.data(), 3, 0, 0}},
      {"third point within the tolerance", {near.data(), 3, 0, 0}},
      {"negative count", {two.data(), -3, 0, 0}},
      {"points missing", {nullptr, 4, 0, 0}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    fence = k.fence;
    int located = -1, s = -1;
    QVGTypedCurveInFence2d(c.get(), &fence, &located, &s);
    EXPECT_EQ(s, QV_E_INVALID_ARG);
    // A refusal still writes the answer: it becomes 0 instead of keeping the -1 it started with.
    EXPECT_EQ(located, 0);
  }
}

TEST_F(Locate, FenceSurvivesAllocationFailures) {
  // A fence of 400 points (a circle of radius 10 about (5, 5)) takes its polygon from the heap.
  std::vector<GPosition2d> ring;
  for (int i = 0; i < 400; ++i) {
    const double t = 2.0 * qv::test::kPi * i / 400;
    ring.push_back({5 + 10 * std::cos(t), 5 + 10 * std::sin(t)});
  }
  fence = {ring.data(), 400, QV_FORM_OPEN, QV_SCOPE_PLANAR};
  // The first vertex is 7.07 from the centre, inside the ring of radius 10, and the second is 15
  // away, so the correct answer is 2.
  const TypedCurve curve = qv::test::line_string({{0, 0}, {5, 20}, {10, -10}, {15, 5}});
  // The lambda can run many times, so it sets up its own outputs on each run and passes the status
  // back through s.
  qv::test::for_each_allocation_failure([&](int* s) {
    int located = -1;
    QVGTypedCurveInFence2d(curve.get(), &fence, &located, s);
    // The answer is checked only when the call succeeds; a failed run has no crossing to report.
    if (*s == QV_OK) {
      EXPECT_EQ(located, 2);
    }
  });
}

// Here the fence is itself a curve. The answers use the same three values, but a circle touching
// an edge from inside answers 2, where QVGTypedCurveInFence2d answers 1, so the two functions are
// not interchangeable.
TEST_F(Locate, SplineFenceTestOfClosedCurves) {
  // The line string has only the four corners, so its closing edge from (0, 10) to (0, 0) is
  // implied here as well.
  const TypedCurve fence_curve = qv::test::line_string(square);
  const struct {
    const char* name;
    TypedCurve (*make)();
    int located;
  } cases[] = {
      {"circle inside", [] { return circle(5, 5, 2); }, 1},
      {"circle touching an edge from inside", [] { return circle(5, 3, 3); }, 2},
      {"circle across the implied closing edge", [] { return circle(0, 5, 2); }, 2},
      {"circle outside", [] { return circle(20, 5, 2); }, 0},
      {"circle holding the whole fence", [] { return circle(5, 5, 20); }, 0},
      {"rectangle inside",
       [] {
         return qv::test::rectangle({1, 1}, {3, 0}, 1.0);
       },
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TypedCurve curve = c.make();
    int located = -1, s = -1;
    QVTypedCurveFenceLocate2d(fence_curve.get(), curve.get(), &located, &s);
    EXPECT_EQ(s, QV_OK);
    EXPECT_EQ(located, c.located);
  }
  const TypedCurve round = circle(5, 5, 2);
  const TypedCurve two = qv::test::line_string({{0, 0}, {10, 0}});
  int located = -1, s = -1;
  QVTypedCurveFenceLocate2d(two.get(), round.get(), &located, &s);
  // A line string of two points bounds no area. This function reports that as QV_E_FAILED, whereas
  // QVGTypedCurveInFence2d returns QV_E_INVALID_ARG for a two-point fence.
  EXPECT_EQ(s, QV_E_FAILED);
  QVTypedCurveFenceLocate2d(round.get(), round.get(), &located, &s);
  // A circle in the fence position is refused with a different status from the two-point line
  // string.
  EXPECT_EQ(s, QV_E_INVALID_ARG);
  qv::test::for_each_allocation_failure(
      [&](int* st) {
        int l = -1;
        QVTypedCurveFenceLocate2d(fence_curve.get(), round.get(), &l, st);
        if (*st == QV_OK) {
          EXPECT_EQ(l, 1);
        }
      },
      {QV_E_NO_MEMORY, QV_E_FAILED});
}

// The answer is 2 when the point lies on the curve within the distance tolerance, 1 when it is
// within the aperture, and 0 beyond that. The tolerance applies even with an aperture of 0.
TEST_F(Locate, BoreAnswersByDistanceAndAperture) {
  const TypedCurve segment = ln(0, 0, 10, 0);
  const struct {
    const char* name;
    GPosition2d p;
    double aperture;
    // Distance is measured to the nearest point of the segment, including its ends. From (10.5,
    // 0.5) to (10, 0) it is 0.71, within the aperture of 1; from (10.8, 0.8) it is 1.13, which is
    // out although neither offset exceeds 1 by itself.
    int located;
  } cases[] = {
      {"on the line", {5, 0}, 1.0, 2},
      {"within the tolerance", {5, 0.5 * kD}, 0.0, 2},
      {"within the aperture", {5, 0.5}, 1.0, 1},
      {"at the aperture's edge", {5, 1.0}, 1.0, 1},
      {"just beyond the aperture", {5, 1.0 + 10 * kD}, 1.0, 0},
      {"beyond the end, within the aperture", {10.5, 0.5}, 1.0, 1},
      {"beyond the end, beyond the aperture", {10.8, 0.8}, 1.0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int located = -1, s = -1;
    QVTypedCurveBoreLocate2d(&c.p, c.aperture, segment.get(), &located, &s);
    EXPECT_EQ(s, QV_OK);
    EXPECT_EQ(located, c.located);
  }
  int located = -1, s = -1;
  const GPosition2d p{5, 0};
  QVTypedCurveBoreLocate2d(&p, -1.0, segment.get(), &located, &s);
  EXPECT_EQ(s, QV_E_INVALID_ARG);
  // NaN needs its own case because every ordered comparison with it is false, so a plain test for
  // a negative aperture would let it through.
  QVTypedCurveBoreLocate2d(&p, std::nan(""), segment.get(), &located, &s);
  EXPECT_EQ(s, QV_E_INVALID_ARG);
}

// The numbers mean something different from the plain bore test: 1 is inside the region and clear
// of its boundary, 2 is within the aperture of the boundary on either side, and 0 is outside.
TEST_F(Locate, BorelineTakesTheClosedCurveAsARegion) {
  const TypedCurve square_curve = qv::test::rectangle({0, 0}, {10, 0}, 1.0);
  const TypedCurve round = circle(0, 0, 5);
  const struct {
    const char* name;
    const TypedCurve* curve;
    GPosition2d p;
    int located;
  } cases[] = {
      {"deep inside the rectangle", &square_curve, {5, 5}, 1},
      {"near an edge, inside", &square_curve, {5, 0.05}, 2},
      {"at the aperture's edge, outside", &square_curve, {5, -0.125}, 2},
      {"beyond the aperture, outside", &square_curve, {5, -0.25}, 0},
      {"far outside", &square_curve, {20, 20}, 0},
      {"centre of the circle", &round, {0, 0}, 1},
      {"outside the circle", &round, {6, 0}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int located = -1, s = -1;
    // The aperture 0.125 is exact in binary, so the case at the aperture's edge compares equal
    // distances without rounding.
    QVGTypedCurveBorelineLocate2d(&c.p, 0.125, c.curve->get(), &located, &s);
    EXPECT_EQ(s, QV_OK);
    EXPECT_EQ(located, c.located);
  }
  // An open arc bounds no region, so it is refused instead of being treated as a plain curve.
  const TypedCurve open_arc = qv::test::arc({0, 0}, {5, 0}, 1.0, 0.0, 1.0);
  int located = -1, s = -1;
  const GPosition2d p{0, 0};
  QVGTypedCurveBorelineLocate2d(&p, 0.1, open_arc.get(), &located, &s);
  EXPECT_EQ(s, QV_E_INVALID_ARG);
}

// A fence record of x, y points at depth 0.
struct Fence3 {
  // Owns the coordinates that record points to. Copying a Fence3 would leave the copy's record
  // pointing into the original's buffer, so pass it by reference.
  std::vector<double> xyz;
  GPtFence record{};
  explicit Fence3(const std::vector<GPosition2d>& points) {
    for (const GPosition2d& p : points) xyz.insert(xyz.end(), {p.x, p.y, 0.0});
    record.numPoints = static_cast<int32_t>(points.size());
    // Taken only after all the inserts, since growing the vector can move its buffer. The flat x,
    // y, z values are then read as rows of three.
    record.pPoints = reinterpret_cast<double(*)[3]>(xyz.data());
  }
};

// A hit returns QV_OK and a miss returns QV_E_FAILED, with the detailed answer in located. The
// fourth argument selects the locating record: 0 for a bore, 1 for a fence, and other values such
// as 2 are refused.
TEST_F(Locate, GenericLocateReturnsTheAnswerAsItsStatus) {
  qv::test::HookRecorder hooks;
  qv::test::MessageCapture messages;
  const GLine2d segment = qv::test::line_record({0, 0}, {10, 0});
  const GBoreLine near{{5, 0.5}, {}, 1.0};
  // The point is 3 away from the segment with an aperture of 1, so this is a miss.
  const GBoreLine far{{5, 3}, {}, 1.0};
  int located = -1;
  EXPECT_EQ(UtilGTypeLocate2d(0, QV_TAG_LINE, &segment, 0, &near, &located), QV_OK);
  EXPECT_EQ(located, 1);
  // Cleared so that the errors checked below can only come from the miss that follows.
  hooks.clear();
  EXPECT_EQ(UtilGTypeLocate2d(0, QV_TAG_LINE, &segment, 0, &far, &located), QV_E_FAILED);
  EXPECT_EQ(located, 0);
  ASSERT_FALSE(hooks.errors().empty());
  // A miss reaches the error hook like any other error, although it is an ordinary answer.
  EXPECT_EQ(hooks.errors().back().status, QV_E_FAILED);
  EXPECT_EQ(hooks.errors().back().name, "QVugtyloc2d");

  EXPECT_EQ(UtilGTypeLocate2d(0, 141, &segment, 0, &near, &located), QV_E_INVALID_ARG);
  // The count of exactly one also shows that the miss above produced no message.
  ASSERT_EQ(messages.messages().size(), 1u);
  EXPECT_EQ(messages.messages()[0], "QVUtilGTypeLocate: INVALID TYPE");
  EXPECT_EQ(UtilGTypeLocate2d(0, QV_TAG_LINE, &segment, 2, &near, &located), QV_E_INVALID_ARG);
  EXPECT_EQ(UtilGTypeLocate2d(0, QV_TAG_LINE, nullptr, 0, &near, &located), QV_E_INVALID_ARG);
}

TEST_F(Locate, GenericLocateOfPointsByBoreAndFence) {
  const GPoint2d inside{{5, 5}}, outside{{15, 5}}, on_edge{{10, 5}};
  // The point (5, 5) is exactly 0.5 away, equal to the aperture, and still counts as located.
  const GBoreLine bore{{5, 5.5}, {}, 0.5};
  const Fence3 f(square);
  int located = -1;
  EXPECT_EQ(UtilGTypeLocate2d(0, QV_TAG_POINT, &inside, 0, &bore, &located), QV_OK);
  EXPECT_EQ(located, 1);
  EXPECT_EQ(UtilGTypeLocate2d(0, QV_TAG_POINT, &outside, 0, &bore, &located), QV_E_FAILED);
  EXPECT_EQ(located, 0);
  EXPECT_EQ(UtilGTypeLocate2d(0, QV_TAG_POINT, &inside, 1, &f.record, &located), QV_OK);
  EXPECT_EQ(located, 1);
  EXPECT_EQ(UtilGTypeLocate2d(0, QV_TAG_POINT, &on_edge, 1, &f.record, &located), QV_OK);
  // A point on the fence's edge answers 2 and still counts as a hit.
  EXPECT_EQ(located, 2);
  EXPECT_EQ(UtilGTypeLocate2d(0, QV_TAG_POINT, &outside, 1, &f.record, &located), QV_E_FAILED);
}

TEST_F(Locate, GenericFenceLocateOfAClosedCurveAsARegion) {
  const Fence3 f(square);
  // A full circle of radius 20 about the fence's centre, whose corners are only 7.07 away from
  // that centre.
  const GEllipse2d around{{5, 5}, {20, 0}, 1.0, 1};
  int located = -1;
  // As a curve the circle lies wholly outside the fence; as a region the fence lies inside it.
  EXPECT_EQ(UtilGTypeLocate2d(0, QV_TAG_ELLIPSE, &around, 1, &f.record, &located), QV_E_FAILED);
  EXPECT_EQ(located, 0);
  // The first argument set to 1 makes the closed curve count as the area it encloses.
  EXPECT_EQ(UtilGTypeLocate2d(1, QV_TAG_ELLIPSE, &around, 1, &f.record, &located), QV_OK);
  EXPECT_EQ(located, 2);
  // This circle reaches left only to x = 50 - 20 = 30, so even as a region it shares nothing with
  // the fence.
  const GEllipse2d apart{{50, 5}, {20, 0}, 1.0, 1};
  EXPECT_EQ(UtilGTypeLocate2d(1, QV_TAG_ELLIPSE, &apart, 1, &f.record, &located), QV_E_FAILED);
  // Bore locate of the closed curve as a region: the centre is inside.
  const GBoreLine centre{{5, 5}, {}, 0.1};
  EXPECT_EQ(UtilGTypeLocate2d(1, QV_TAG_ELLIPSE, &around, 0, &centre, &located), QV_OK);
  EXPECT_EQ(located, 1);
  // Taken as a curve, the circle is 20 away from its own centre, far beyond the aperture of 0.1.
  EXPECT_EQ(UtilGTypeLocate2d(0, QV_TAG_ELLIPSE, &around, 0, &centre, &located), QV_E_FAILED);
}

TEST_F(Locate, GenericLocateOfAFitCurveByItsFittedSpline) {
  const Fence3 f(square);
  GPosition2d inside_pts[3] = {{2, 2}, {5, 6}, {8, 2}};
  // The first point is inside the fence and the second is at x = 15, so the fitted curve has to
  // cross the right edge.
  GPosition2d across_pts[3] = {{5, 5}, {15, 5}, {20, 8}};
  const GFitCurve2d inside{3, inside_pts, 0, 2, 0.0, 0, 0, {}, 0, {}, nullptr, 0, nullptr};
  const GFitCurve2d across{3, across_pts, 0, 2, 0.0, 0, 0, {}, 0, {}, nullptr, 0, nullptr};
  int located = -1;
  EXPECT_EQ(UtilGTypeLocate2d(0, QV_TAG_FIT_CURVE, &inside, 1, &f.record, &located), QV_OK);
  EXPECT_EQ(located, 1);
  EXPECT_EQ(UtilGTypeLocate2d(0, QV_TAG_FIT_CURVE, &across, 1, &f.record, &located), QV_OK);
  EXPECT_EQ(located, 2);
  // Lies 0.5 above the middle fit point (5, 6), within the aperture of 1.
  const GBoreLine near_corner{{5, 6.5}, {}, 1.0};
  EXPECT_EQ(UtilGTypeLocate2d(0, QV_TAG_FIT_CURVE, &inside, 0, &near_corner, &located), QV_OK);
  EXPECT_EQ(located, 1);
  qv::test::MessageCapture messages;
  // A single point cannot define a curve, so the fit fails. That is reported as QV_E_NO_SOLUTION
  // together with a message, not as a bad argument.
  const GFitCurve2d lonely{1, inside_pts, 0, 2, 0.0, 0, 0, {}, 0, {}, nullptr, 0, nullptr};
  EXPECT_EQ(UtilGTypeLocate2d(0, QV_TAG_FIT_CURVE, &lonely, 0, &near_corner, &located),
            QV_E_NO_SOLUTION);
  ASSERT_FALSE(messages.messages().empty());
  EXPECT_EQ(messages.messages().back(), "QVUtilGTypeLocate: failure in QVroutine");
}

TEST_F(Locate, GenericFenceCountIsChecked) {
  const GLine2d segment = qv::test::line_record({2, 2}, {8, 8});
  const Fence3 two({{0, 0}, {10, 0}});
  Fence3 negative(square);
  negative.record.numPoints = -4;
  Fence3 missing(square);
  // The count stays at 4, so only the missing pointer can cause the refusal.
  missing.record.pPoints = nullptr;
  // A braced list in a range-for needs elements of one type. two is const, so the other two
  // records go through std::as_const to give const pointers as well.
  for (const GPtFence* f :
       {&two.record, &std::as_const(negative).record, &std::as_const(missing).record}) {
    int located = -1;
    EXPECT_EQ(UtilGTypeLocate2d(0, QV_TAG_LINE, &segment, 1, f, &located), QV_E_INVALID_ARG);
    EXPECT_EQ(located, 0);
  }
}

TEST_F(Locate, GenericLocateReportsAFailingOperation) {
  qv::test::MessageCapture messages;
  GPosition2d one_point{1, 1};
  // The tag and the bore are valid, so the negative count is only caught by the operation that
  // works on the curve. The result is therefore QV_E_NO_SOLUTION, whereas a negative count in the
  // fence record gives QV_E_INVALID_ARG.
  const GLineString2d broken{&one_point, -2, QV_FORM_OPEN, QV_SCOPE_PLANAR};
  const GBoreLine bore{{1, 1}, {}, 1.0};
  int located = -1;
  EXPECT_EQ(UtilGTypeLocate2d(0, QV_TAG_LINE_STRING, &broken, 0, &bore, &located),
            QV_E_NO_SOLUTION);
  ASSERT_FALSE(messages.messages().empty());
  EXPECT_EQ(messages.messages().back(), "QVUtilGTypeLocate: failure in QVroutine");
}

TEST_F(Locate, GenericFenceLocateSurvivesAllocationFailures) {
  std::vector<GPosition2d> ring;
  for (int i = 0; i < 300; ++i) {
    const double t = 2.0 * qv::test::kPi * i / 300;
    ring.push_back({5 + 10 * std::cos(t), 5 + 10 * std::sin(t)});
  }
  const Fence3 f(ring);
  // Runs from the centre of the ring out to x = 30 and crosses the circle near x = 15, so a
  // successful run answers 2.
  const GLine2d segment = qv::test::line_record({5, 5}, {30, 5});
  qv::test::for_each_allocation_failure(
      [&](int* s) {
        int located = -1;
        *s = UtilGTypeLocate2d(0, QV_TAG_LINE, &segment, 1, &f.record, &located);
        if (*s == QV_OK) {
          EXPECT_EQ(located, 2);
        }
      },
      {QV_E_NO_MEMORY, QV_E_NO_SOLUTION});
}

TEST_F(Locate, FenceRecordsCopyAndFree) {
  Fence3 source(square);
  source.record.viewDirection[2] = -1.0;
  source.record.depthRange[0] = 1.0;
  source.record.depthRange[1] = 5.0;
  // This copies the record by value, pointer included, so it shares source's points, and the view
  // and depth values have to be set before this line.
  GPtFrustum frustum_source{source.record, {1.0, 2.0, 3.0}};
  qv::test::for_each_allocation_failure([&](int* s) {
    // Zeroed on each run, so the null check after a failure does not see a pointer from an earlier
    // run.
    GPtFrustum copy{};
    QVGPtFrustumCopyWithAlloc(&frustum_source, &copy, s);
    if (*s != QV_OK) {
      // A failed copy leaves no points behind, so the caller has nothing to release.
      EXPECT_EQ(copy.fence.pPoints, nullptr);
      return;
    }
    ASSERT_EQ(copy.fence.numPoints, 4);
    // The points must be in a separate buffer; with a shared pointer, freeing the copy would
    // release memory owned by source.
    EXPECT_NE(copy.fence.pPoints, source.record.pPoints);
    for (int i = 0; i < 4; ++i) {
      // Exact equality is right here because the coordinates are copied, not computed.
      EXPECT_EQ(copy.fence.pPoints[i][0], square[i].x);
      EXPECT_EQ(copy.fence.pPoints[i][1], square[i].y);
    }
    EXPECT_EQ(copy.fence.viewDirection[2], -1.0);
    EXPECT_EQ(copy.fence.depthRange[1], 5.0);
    EXPECT_EQ(copy.eyePoint[2], 3.0);
    int freed = -1;
    QVGPtFrustumFree(&copy, &freed);
    EXPECT_EQ(freed, QV_OK);
    // Freeing also clears the pointer and the count, which is what makes a second release
    // harmless.
    EXPECT_EQ(copy.fence.pPoints, nullptr);
    EXPECT_EQ(copy.fence.numPoints, 0);
  });
  GPtFence copy{};
  int s = -1;
  QVGPtFenceCopyWithAlloc(&source.record, &copy, &s);
  ASSERT_EQ(s, QV_OK);
  QVGPtFenceFree(&copy, &s);
  EXPECT_EQ(s, QV_OK);
  QVGPtFenceFree(&copy, &s);  // a second release finds nothing to free
  EXPECT_EQ(s, QV_OK);
  GPtFence empty{};
  // Copying an empty fence succeeds with a null pointer. copy was released above, so overwriting
  // it leaks nothing.
  QVGPtFenceCopyWithAlloc(&empty, &copy, &s);
  EXPECT_EQ(s, QV_OK);
  EXPECT_EQ(copy.pPoints, nullptr);
  source.record.numPoints = -1;
  QVGPtFenceCopyWithAlloc(&source.record, &copy, &s);
  EXPECT_EQ(s, QV_E_INVALID_ARG);
}

TEST_F(Locate, LineClippedToABox) {
  const GBox2d unit{{0, 0}, {1, 1}};
  const struct {
    const char* name;
    GPosition2d a, b;
    // Parameters are lengths from a. For the first case the line enters at x = 0, which is 5 from
    // x = -5, and leaves at x = 1, which is 6 from it. The diagonal enters at (0, 0) after sqrt(2)
    // and leaves at (1, 1) after twice that. When the segment itself misses the box, both become
    // 0.
    double start, end;  // on the line from a (parameter 0) to b
  } cases[] = {
      {"through the box", {-5, 0.5}, {5, 0.5}, 5.0, 6.0},
      {"from inside out", {0.5, 0.5}, {5, 0.5}, 0.0, 0.5},
      {"inside", {0.25, 0.5}, {0.75, 0.5}, 0.0, 0.5},
      {"outside, its carrier crossing the box", {2, 0.5}, {5, 0.5}, 0.0, 0.0},
      {"missing the box", {-5, 5}, {5, 5}, 0.0, 0.0},
      {"diagonal", {-1, -1}, {2, 2}, std::sqrt(2.0), 2 * std::sqrt(2.0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Built anew for each case because the call overwrites its start and end in place.
    GLine2d l = qv::test::line_record(c.a, c.b);
    int s = -1;
    QVLineThroughRangeBox2d(&unit, &l, &s);
    // Missing the box is not an error; callers have to recognise it by the empty range from 0 to
    // 0.
    EXPECT_EQ(s, QV_OK);
    EXPECT_NEAR(l.start, c.start, 10 * kD);
    EXPECT_NEAR(l.end, c.end, 10 * kD);
  }
}

}  // namespace

namespace {

// Whether a point lies inside every plane of the volume, by more than `margin`.
bool inside_volume(const GClipVolume& v, const double x[3], double margin = 0.0) {
  for (int i = 0; i < v.numPlanes; ++i) {
    const GClipPlane& p = v.pPlanes[i];
    double s = 0.0;
    for (int k = 0; k < 3; ++k) s += p.normal[k] * (x[k] - p.point[k]);
    if (s < margin) return false;
  }
  return true;
}

// Adds nothing to the fixture; it gives these tests their own suite name while keeping the
// tolerance setup.
class ClipVolume : public Locate {};

TEST_F(ClipVolume, FencePrismHoldsWhatTheFenceHolds) {
  // A clockwise square seen along -z, then the same square counter-clockwise.
  for (bool reversed : {false, true}) {
    SCOPED_TRACE(reversed ? "counter-clockwise" : "clockwise");
    std::vector<GPosition2d> pts{{0, 0}, {0, 10}, {10, 10}, {10, 0}};
    // Both windings must give inward normals, so the same points are checked against each.
    if (reversed) pts = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    Fence3 f(pts);
    f.record.viewDirection[2] = -2.0;  // normalised by the function
    // Depth is measured along the view direction, here -z, from the fence at z = 0. The range from
    // -1 to 3 therefore spans z = 1 down to z = -3, which is why -2.9 and 0.9 are inside while
    // -3.1 and 1.1 are not.
    f.record.depthRange[0] = -1.0;
    f.record.depthRange[1] = 3.0;
    GClipVolume v{};
    int s = -1;
    QVPtFenceToClipVolume(&f.record, 0, &v, &s);
    ASSERT_EQ(s, QV_OK);
    // Four sides and two depth planes.
    ASSERT_EQ(v.numPlanes, 6);
    for (int i = 0; i < 6; ++i) {
      const double* n = v.pPlanes[i].normal;
      EXPECT_NEAR(std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]), 1.0, 1e-15);
    }
    const double in[3] = {5, 5, 0}, deep[3] = {5, 5, -2.9}, above[3] = {5, 5, 0.9};
    const double beyond[3] = {5, 5, -3.1}, behind[3] = {5, 5, 1.1}, side[3] = {10.1, 5, 0};
    EXPECT_TRUE(inside_volume(v, in, 0.5));
    EXPECT_TRUE(inside_volume(v, deep));
    EXPECT_TRUE(inside_volume(v, above));
    EXPECT_FALSE(inside_volume(v, beyond));
    EXPECT_FALSE(inside_volume(v, behind));
    EXPECT_FALSE(inside_volume(v, side));
    // The caller owns the planes, and they have to be released before v is filled again by the
    // next call.
    QVFree(v.pPlanes);
    QVPtFenceToClipVolume(&f.record, 1, &v, &s);  // no depth planes
    ASSERT_EQ(s, QV_OK);
    EXPECT_EQ(v.numPlanes, 4);
    // The point that the far depth plane cut off is now inside, since the prism is unbounded along
    // the view.
    EXPECT_TRUE(inside_volume(v, beyond));
    QVFree(v.pPlanes);
  }
}

TEST_F(ClipVolume, RefusalsAndDegenerateFences) {
  const struct {
    const char* name;
    std::vector<GPosition2d> pts;
    double view[3];
    double depth[2];
    int option;
    // Fewer than three distinct points, a reversed depth range or an unknown option bit is an
    // invalid argument. Well-formed input that still spans no volume, such as collinear points, a
    // zero view direction or a view lying in the fence's own plane, is degenerate.
    int status;
  } cases[] = {
      {"two points", {{0, 0}, {1, 0}}, {0, 0, -1}, {0, 1}, 0, QV_E_INVALID_ARG},
      {"three points, two the same",
       {{0, 0}, {1, 0}, {1, 0}},
       {0, 0, -1},
       {0, 1},
       0,
       QV_E_INVALID_ARG},
      {"points on a line", {{0, 0}, {1, 0}, {2, 0}}, {0, 0, -1}, {0, 1}, 0, QV_E_DEGENERATE},
      {"no view direction", {{0, 0}, {1, 0}, {1, 1}}, {0, 0, 0}, {0, 1}, 0, QV_E_DEGENERATE},
      {"seen edge on", {{0, 0}, {1, 0}, {1, 1}}, {1, 0, 0}, {0, 1}, 0, QV_E_DEGENERATE},
      {"depth range reversed", {{0, 0}, {1, 0}, {1, 1}}, {0, 0, -1}, {1, 0}, 0, QV_E_INVALID_ARG},
      {"another option bit", {{0, 0}, {1, 0}, {1, 1}}, {0, 0, -1}, {0, 1}, 2, QV_E_INVALID_ARG},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fence3 f(c.pts);
    for (int k = 0; k < 3; ++k) f.record.viewDirection[k] = c.view[k];
    f.record.depthRange[0] = c.depth[0];
    f.record.depthRange[1] = c.depth[1];
    // Starts with a count of 7, so the check for 0 below proves that a refusal resets the volume.
    GClipVolume v{7, nullptr};
    int s = -1;
    QVPtFenceToClipVolume(&f.record, c.option, &v, &s);
    EXPECT_EQ(s, c.status);
    EXPECT_EQ(v.numPlanes, 0);
    EXPECT_EQ(v.pPlanes, nullptr);
  }
}

TEST_F(ClipVolume, BoreSquarePrismAndAllocationFailures) {
  const GBoreLine bore{{3, 4}, {}, 0.5};
  qv::test::for_each_allocation_failure([&](int* s) {
    GClipVolume v{};
    QVBoreLineToClipVolume(&bore, 0, &v, s);
    if (*s != QV_OK) {
      EXPECT_EQ(v.pPlanes, nullptr);
      return;
    }
    ASSERT_EQ(v.numPlanes, 6);  // the fifth point closes the square: four sides, two depths
    // The square reaches 0.5 to each side of (3, 4), so x runs from 2.5 to 3.5: 3.49 is inside and
    // 3.51 is not. The z values of 100 and -100 show that the two depth planes lie far out.
    const double centre[3] = {3, 4, 100}, edge[3] = {3.49, 4, -100}, off[3] = {3.51, 4, 0};
    // The centre is 0.5 from each side, so it passes with a margin of 0.4.
    EXPECT_TRUE(inside_volume(v, centre, 0.4));
    EXPECT_TRUE(inside_volume(v, edge));
    EXPECT_FALSE(inside_volume(v, off));
    QVFree(v.pPlanes);
  });
  // An aperture of 0 is valid for QVTypedCurveBoreLocate2d, but here it would shrink the square to
  // a point, so it is refused.
  const GBoreLine shut{{3, 4}, {}, 0.0};
  GClipVolume v{};
  int s = -1;
  QVBoreLineToClipVolume(&shut, 0, &v, &s);
  EXPECT_EQ(s, QV_E_INVALID_ARG);
}

}  // namespace
