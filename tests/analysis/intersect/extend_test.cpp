// Two curves lengthened until they meet: lines, a line string and an arc reaching a crossing
// beyond their ends, curves that already meet or are closed (copies), arcs of one circle
// joined, curves whose continuations do not cross brought to their nearest points.
#include <gtest/gtest.h>
#include <qvgeom2d.h>

#include <cmath>
#include <vector>

#include "tests/analysis/intersect/intersect_support.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/corpus.h"
#include "tests/support/tolerance_scope.h"

namespace {

using qv::test::TypedCurve;

constexpr double kTol = 1e-6;

double gap(GPosition2d a, GPosition2d b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The points at the ends of the curve's parameter range.
std::pair<GPosition2d, GPosition2d> ends_of(const GTypedCurve2d& c) {
  double lo = 0.0, hi = 0.0;
  int status = -1;
  QVTypedCurveGetParameterRange2d(&c, &lo, &hi, &status);
  EXPECT_EQ(status, QV_OK);
  GPosition2d a, b;
  QVGTypedCurveGetPositionFromParameter2d(&c, lo, &a, &status);
  QVGTypedCurveGetPositionFromParameter2d(&c, hi, &b, &status);
  return {a, b};
}

double distance_to(const GTypedCurve2d& c, GPosition2d p) {
  double d = INFINITY;
  int status = -1;
  QVMinDistPtTCv2d(&c, &p, &d, &status);
  EXPECT_EQ(status, QV_OK);
  return d;
}

}  // namespace

// Each result keeps the given curve (every end of it lies on the result) and, where it was
// lengthened, ends at the expected meeting point.
TEST(ExtendToMeet, CurvesLengthenedToTheirMeetingPoint) {
  qv::test::ToleranceScope tol{kTol, 1e-12};
  struct Case {
    const char* name;
    TypedCurve a, b;
    GPosition2d meet;
    bool a_moves, b_moves;
  };
  std::vector<Case> cases;
  cases.push_back({"two lines",
                   qv::test::line({0, 0}, {1, 0}),
                   qv::test::line({3, 1}, {3, 2}),
                   {3, 0},
                   true,
                   true});
  cases.push_back({"a line string and a line",
                   qv::test::line_string({{0, 1}, {1, 1}, {2, 0.5}}),
                   qv::test::line({4, -2}, {4, -1}),
                   {4, -0.5},
                   true,
                   true});
  cases.push_back({"an arc and a line crossing its circle",
                   qv::test::arc({0, 0}, {1, 0}, 1.0, 0.0, 0.5 * qv::test::kPi),
                   qv::test::line({-2, -0.5}, {2, -0.5}),
                   {std::sqrt(0.75), -0.5},
                   true,
                   false});
  cases.push_back({"a line reaching a circle",
                   qv::test::line({-3, 0}, {-2, 0}),
                   qv::test::ellipse({0, 0}, {1, 0}, 1.0),
                   {-1, 0},
                   true,
                   false});
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    GTypedCurve2d r1{}, r2{};
    int status = -1;
    QVTCTCExtendToInt2d(c.a.get(), c.b.get(), &r1, &r2, &status);
    ASSERT_EQ(status, QV_OK);
    TypedCurve o1(r1), o2(r2);
    for (const auto& [given, result, moves] :
         {std::tuple{c.a.get(), o1.get(), c.a_moves}, std::tuple{c.b.get(), o2.get(), c.b_moves}}) {
      const auto [s, e] = ends_of(*given);
      EXPECT_LT(distance_to(*result, s), 10 * kTol);
      EXPECT_LT(distance_to(*result, e), 10 * kTol);
      const auto [rs, re] = ends_of(*result);
      if (moves) {
        EXPECT_LT(std::min(gap(rs, c.meet), gap(re, c.meet)), 1e3 * kTol);
      } else {
        EXPECT_LT(distance_to(*result, c.meet), 10 * kTol);
      }
    }
  }
}

// Curves that already meet, and two closed curves, come back as copies.
TEST(ExtendToMeet, MeetingOrClosedCurvesAreCopied) {
  qv::test::ToleranceScope tol{kTol, 1e-12};
  struct Case {
    const char* name;
    TypedCurve a, b;
  };
  std::vector<Case> cases;
  cases.push_back(
      {"crossing lines", qv::test::line({0, 0}, {2, 2}), qv::test::line({0, 2}, {2, 0})});
  cases.push_back({"a B-spline crossing an arc",
                   qv::test::bspline(4, {{0, 0}, {1, 2}, {3, 3}, {4, 1}}, {0, 0, 0, 0, 1, 1, 1, 1}),
                   qv::test::arc({2, 0}, {2, 0}, 1.0, 0.0, qv::test::kPi)});
  cases.push_back({"two circles apart", qv::test::ellipse({0, 0}, {1, 0}, 1.0),
                   qv::test::ellipse({5, 0}, {1, 0}, 1.0)});
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    GTypedCurve2d r1{}, r2{};
    int status = -1;
    QVTCTCExtendToInt2d(c.a.get(), c.b.get(), &r1, &r2, &status);
    ASSERT_EQ(status, QV_OK);
    TypedCurve o1(r1), o2(r2);
    EXPECT_TRUE(qv::test::same_curve(*o1.get(), *c.a.get(), 1e-12));
    EXPECT_TRUE(qv::test::same_curve(*o2.get(), *c.b.get(), 1e-12));
  }
}

// Two arcs of one circle: the first grows over the gap to the second's far end; two lines on
// one carrier meet end to end; parallel lines do not meet (status 11, nothing left).
TEST(ExtendToMeet, CurvesOnOneCarrier) {
  qv::test::ToleranceScope tol{kTol, 1e-12};
  TypedCurve a = qv::test::arc({0, 0}, {1, 0}, 1.0, 0.0, 1.0);
  TypedCurve b = qv::test::arc({0, 0}, {1, 0}, 1.0, 2.0, 3.0);
  GTypedCurve2d r1{}, r2{};
  int status = -1;
  QVTCTCExtendToInt2d(a.get(), b.get(), &r1, &r2, &status);
  ASSERT_EQ(status, QV_OK);
  TypedCurve o1(r1), o2(r2);
  const auto& grown = o1.as<GArc2d>();
  EXPECT_NEAR(grown.startAngle, 0.0, 1e-9);
  EXPECT_NEAR(grown.endAngle, 3.0, 1e-9);
  EXPECT_TRUE(qv::test::same_curve(*o2.get(), *b.get(), 1e-12));

  TypedCurve p = qv::test::line({0, 0}, {1, 0}), q = qv::test::line({0, 1}, {1, 1});
  GTypedCurve2d s1{}, s2{};
  QVTCTCExtendToInt2d(p.get(), q.get(), &s1, &s2, &status);
  EXPECT_EQ(status, QV_E_NOT_ON_CURVE);
  EXPECT_EQ(s1.pCurve, nullptr);
  EXPECT_EQ(s2.pCurve, nullptr);
}

// Continuations that never cross: an open curve is brought to its point nearest the other.
TEST(ExtendToMeet, ApartCurvesReachTheirNearestPoints) {
  qv::test::ToleranceScope tol{kTol, 1e-12};
  TypedCurve a = qv::test::line({-3, 2}, {-2, 2});
  TypedCurve circle = qv::test::ellipse({0, 0}, {1, 0}, 1.0);
  GTypedCurve2d r1{}, r2{};
  int status = -1;
  QVTCTCExtendToInt2d(a.get(), circle.get(), &r1, &r2, &status);
  ASSERT_EQ(status, QV_OK);
  TypedCurve o1(r1), o2(r2);
  const auto [s, e] = ends_of(*o1.get());
  EXPECT_LT(std::min(gap(s, {0, 2}), gap(e, {0, 2})), 1e3 * kTol);
  EXPECT_TRUE(qv::test::same_curve(*o2.get(), *circle.get(), 1e-12));
}

TEST(ExtendToMeet, AllocationFailuresLeaveNothing) {
  qv::test::ToleranceScope tol{kTol, 1e-12};
  TypedCurve s = qv::test::line_string({{0, 1}, {1, 1}, {2, 0.5}});
  TypedCurve l = qv::test::line({4, -2}, {4, -1});
  qv::test::for_each_allocation_failure(
      [&](int* status) {
        GTypedCurve2d r1{}, r2{};
        QVTCTCExtendToInt2d(s.get(), l.get(), &r1, &r2, status);
        TypedCurve o1(r1), o2(r2);
        if (*status != QV_OK) {
          EXPECT_EQ(r1.pCurve, nullptr);
          EXPECT_EQ(r2.pCurve, nullptr);
        }
      },
      {QV_E_NO_MEMORY, QV_E_FAILED});
}
