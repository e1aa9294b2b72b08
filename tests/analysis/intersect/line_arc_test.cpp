// A line against a circle, an ellipse or an arc: the closed forms, the near miss, the bounded
// trimming and the pick of the nearest point.
#include <gtest/gtest.h>
#include <qvgeom2d.h>

#include <cmath>

#include "tests/analysis/intersect/intersect_support.h"
#include "tests/support/geometry_assert.h"
#include "tests/support/hook_recorder.h"
#include "tests/support/tolerance_scope.h"

namespace {

using qv::test::arc_of;
using qv::test::circle_of;
using qv::test::ellipse_of;
using qv::test::kPi;
using qv::test::line_of;
using qv::test::typed;

class LineArcTest : public testing::Test {
 protected:
  qv::test::ToleranceScope tol{1e-6, 1e-12};
  static constexpr double kTol = 1e-6;
};

struct Found {
  int status = -1, n = -1;
  GPosition2d p[2];
  double pars1[2], pars2[2];
};

Found inf(const GTypedCurve2d& a, const GTypedCurve2d& b, int infinite) {
  Found f;
  QVIntersectInfLnAr2d(&a, &b, infinite, &f.n, f.p, f.pars1, f.pars2, &f.status);
  return f;
}

}  // namespace

TEST_F(LineArcTest, CircleInClosedForm) {
  const GEllipse2d c = circle_of({1, 1}, 2);
  struct Case {
    const char* name;
    GLine2d line;
    int n;
    GPosition2d p[2];
  };
  const Case cases[] = {
      {"through the centre", line_of({-5, 1}, {5, 1}), 2, {{-1, 1}, {3, 1}}},
      {"through the centre, the other way", line_of({5, 1}, {-5, 1}), 2, {{3, 1}, {-1, 1}}},
      {"tangent 5e-11 inside: one point, the foot",
       line_of({-5, 3 - 5e-11}, {5, 3 - 5e-11}),
       1,
       {{1, 3 - 5e-11}}},
      {"5e-7 outside: still touching", line_of({-5, 3 + 5e-7}, {5, 3 + 5e-7}), 1, {{1, 3 + 5e-7}}},
      {"2e-6 outside: apart", line_of({-5, 3 + 2e-6}, {5, 3 + 2e-6}), 0, {}},
      {"1e-9 inside: two points 1.3e-4 apart",
       line_of({-5, 3 - 1e-9}, {5, 3 - 1e-9}),
       2,
       {{1 - std::sqrt(4 * 1e-9 - 1e-18), 3 - 1e-9}, {1 + std::sqrt(4 * 1e-9 - 1e-18), 3 - 1e-9}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const Found f = inf(typed(k.line), typed(c), 1);
    ASSERT_EQ(f.status, QV_OK);
    ASSERT_EQ(f.n, k.n);
    for (int i = 0; i < k.n; ++i) {
      EXPECT_POS_NEAR(f.p[i], k.p[i], 1e-9);  // the quadratic loses digits near tangency
      // Parameters: the line's arc length, the circle's angle.
      GPosition2d q;
      int s = 0;
      QVLineGetPositionFromParameter2d(&k.line, f.pars1[i], &q, &s);
      EXPECT_POS_NEAR(q, f.p[i], 10 * kTol);
      QVEllipseGetPositionFromParameter2d(&c, f.pars2[i], &q, &s);
      EXPECT_POS_NEAR(q, f.p[i], 10 * kTol);
    }
  }
  // A circle smaller than the tolerance with its centre on the line has no answer.
  const GEllipse2d dot = circle_of({0, 0}, 1e-7);
  EXPECT_EQ(inf(typed(line_of({-1, 0}, {1, 0})), typed(dot), 1).status, QV_E_NO_CONFIG);
}

TEST_F(LineArcTest, EllipseInItsFrame) {
  for (const double angle : {0.0, 0.5, 2.0}) {
    SCOPED_TRACE(testing::Message() << "major axis at " << angle);
    const GEllipse2d e = ellipse_of({2, -1}, 3, 1, angle);
    const double ux = std::cos(angle), uy = std::sin(angle);
    const double vx = -uy, vy = ux;  // the minor axis direction
    auto at = [&](double along, double across) {
      return GPosition2d{2 + along * ux + across * vx, -1 + along * uy + across * vy};
    };
    struct Case {
      const char* name;
      double offset;  // of a line parallel to the major axis
      int n;
    };
    const Case cases[] = {{"through the centre", 0.0, 2},
                          {"1e-9 inside the minor vertex: two points", 1 - 1e-9, 2},
                          {"touching the minor vertex", 1.0, 1},
                          {"5e-7 outside: touching", 1 + 5e-7, 1},
                          {"2e-6 outside: apart", 1 + 2e-6, 0}};
    for (const Case& k : cases) {
      SCOPED_TRACE(k.name);
      const GLine2d l = line_of(at(-10, k.offset), at(10, k.offset));
      for (const unsigned char orientation : {1, 0}) {
        GEllipse2d eo = e;
        eo.orientation = orientation;
        const Found f = inf(typed(l), typed(eo), 1);
        ASSERT_EQ(f.status, QV_OK);
        ASSERT_EQ(f.n, k.n);
        for (int i = 0; i < f.n; ++i) {
          EXPECT_LE(qv::test::distance_to(eo, f.p[i]), kTol);
          GPosition2d foot;
          double d = 0.0;
          int s = 0;
          QVLineGetDistancePtToLine2d(&l, &f.p[i], &foot, &d, &s);
          EXPECT_LE(d, kTol);
        }
        if (k.n == 1) {
          EXPECT_POS_NEAR(f.p[0], at(0, k.offset), 1e-4);
        }
        if (k.n == 2) {
          EXPECT_LT(f.pars1[0], f.pars1[1]);
        }
      }
    }
  }
}

TEST_F(LineArcTest, BoundedCurvesKeepThePointsInTheirRanges) {
  const GEllipse2d c = circle_of({0, 0}, 1);
  // The right half (from -pi/2 up to pi/2) meets the horizontal diameter at angle 0 only.
  const GArc2d right = arc_of(c, 1.5 * kPi, 0.5 * kPi);
  const GLine2d diameter = line_of({-2, 0}, {2, 0});
  EXPECT_EQ(inf(typed(diameter), typed(right), 0).n, 1);
  EXPECT_EQ(inf(typed(diameter), typed(right), 1).n, 2);
  Found f = inf(typed(right), typed(diameter), 0);  // the arc first: pars1 on the arc
  ASSERT_EQ(f.n, 1);
  EXPECT_POS_NEAR(f.p[0], (GPosition2d{1, 0}), 1e-12);
  EXPECT_NEAR(f.pars2[0], 3.0, 1e-12);
  // A short line reaching only the left crossing; a line ending 5e-7 short of the circle.
  EXPECT_EQ(inf(typed(line_of({-2, 0}, {0, 0})), typed(c), 0).n, 1);
  f = inf(typed(line_of({-2, 0}, {-1 - 5e-7, 0})), typed(c), 0);
  ASSERT_EQ(f.n, 1);
  EXPECT_EQ(inf(typed(line_of({-2, 0}, {-1 - 5e-6, 0})), typed(c), 0).n, 0);
  // A clockwise arc over the seam: from 1/4 turn down through 0 to -1/4 turn.
  const GArc2d cw = arc_of(circle_of({0, 0}, 1, 0), 0.5 * kPi, 1.5 * kPi);
  EXPECT_EQ(inf(typed(diameter), typed(cw), 0).n, 1);
}

TEST_F(LineArcTest, RefusedArguments) {
  const GLine2d l = line_of({0, 0}, {1, 0});
  const GEllipse2d c = circle_of({0, 0}, 1);
  const GArc2d a = arc_of(c, 0, 1);
  const GTypedCurve2d empty{nullptr, QV_TAG_ARC};
  struct Case {
    const char* name;
    GTypedCurve2d x, y;
  };
  const Case cases[] = {
      {"two lines", typed(l), typed(l)},
      {"two arcs", typed(a), typed(a)},
      {"an arc without its record", typed(l), empty},
      {"a rectangle tag", typed(l), GTypedCurve2d{const_cast<GArc2d*>(&a), QV_TAG_RECTANGLE}}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Found f = inf(k.x, k.y, 0);
    EXPECT_EQ(f.status, QV_E_INVALID_ARG);
    EXPECT_EQ(f.n, 0);
  }
}

TEST_F(LineArcTest, NearestToThePickPoint) {
  const GEllipse2d c = circle_of({0, 0}, 1);
  const GArc2d upper = arc_of(c, 0, kPi);
  const GLine2d l = line_of({-2, 0.5}, {2, 0.5});
  const double x = std::sqrt(0.75);
  struct Case {
    const char* name;
    GPosition2d pick, want;
  };
  // Equally far: the second point found (along the line) wins.
  const Case cases[] = {{"nearer the first", {-1, 0.5}, {-x, 0.5}},
                        {"nearer the second", {1, 0.5}, {x, 0.5}},
                        {"equally far", {0, 5}, {x, 0.5}}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    int n = -1, status = -1;
    GPosition2d p;
    QVIntersectLnAr2d(&l, &upper, &k.pick, &n, &p, &status);
    ASSERT_EQ(status, QV_OK);
    EXPECT_EQ(n, 2);  // the count found, though one point is written
    EXPECT_POS_NEAR(p, k.want, 1e-12);
  }
  int n = -1, status = -1;
  GPosition2d p;
  const GPosition2d pick{0, 0};
  QVIntersectLnAr2d(&l, &upper, &pick, &n, nullptr, &status);
  EXPECT_EQ(status, QV_E_INVALID_ARG);
  const GLine2d below = line_of({-2, -0.5}, {2, -0.5});
  QVIntersectLnAr2d(&below, &upper, &pick, &n, &p, &status);
  EXPECT_EQ(status, QV_OK);
  EXPECT_EQ(n, 0);
}

// The closed form of a line and a circle reports through the calls it makes: the circle test,
// the distance of the centre, then each point's parameters on both curves, in the order of the
// points; a bounded arc adds its range tests.
TEST_F(LineArcTest, TracesNameTheCallsMade) {
  const GEllipse2d c = circle_of({0, 0}, 2);
  const GArc2d upper = arc_of(c, 0, kPi);
  const GLine2d l = line_of({-5, 0.5}, {5, 0.3});
  const std::vector<std::string> points = {"QVLnGPrPs2d", "QVElGtPrPs2d", "QVLnGPrPs2d",
                                           "QVElGtPrPs2d"};
  {
    qv::test::HookRecorder hooks;
    const Found f = inf(typed(l), typed(c), 1);
    ASSERT_EQ(f.status, QV_OK);
    ASSERT_EQ(f.n, 2);
    std::vector<std::string> want = {"QVElIsCir2d", "QVMDILnPt2d"};
    want.insert(want.end(), points.begin(), points.end());
    want.push_back("QVXILnAr2d");
    EXPECT_EQ(hooks.traces(), want);
    EXPECT_TRUE(hooks.errors().empty());
  }
  qv::test::HookRecorder hooks;
  const Found f = inf(typed(l), typed(upper), 0);
  ASSERT_EQ(f.status, QV_OK);
  ASSERT_EQ(f.n, 2);
  std::vector<std::string> want = {"QVElIsCir2d", "QVMDILnPt2d", "QVLnGPrPs2d",  "QVElGtPrPs2d",
                                   "QVArPrFPs2d", "QVLnGPrPs2d", "QVElGtPrPs2d", "QVArPrFPs2d"};
  const std::vector<std::string> traced = hooks.traces();
  ASSERT_GE(traced.size(), want.size());
  EXPECT_EQ(std::vector<std::string>(traced.begin(), traced.begin() + 8), want);
  EXPECT_EQ(traced.back(), "QVXILnAr2d");
}
