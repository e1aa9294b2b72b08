// Ellipse parameterization: positions, parameters and ratios, evaluation, extreme points and
// the angles of circular arcs.
#include <gtest/gtest.h>
#include <kelbra/settings.h>
#include <qvgeom2d.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/curves/ellipse/ellipse_fixtures.h"
#include "tests/support/geometry_assert.h"
#include "tests/support/hook_recorder.h"
#include "tests/support/tolerance_scope.h"

using namespace ellipse_test;

namespace {

class EllipseParam : public testing::Test {
 protected:
  qv::test::ToleranceScope tol{1e-6, 1e-12};
  const double d = tol.distance();
};

// Ellipses of every shape the parameterization must handle.
struct Shape {
  const char* name;
  GEllipse2d e;
};
const Shape kShapes[] = {
    {"axis-aligned 2:1", {{0, 0}, {2, 0}, 0.5, 1}},
    {"rotated, clockwise", make({1, -2}, 3, 0.7, 0.3, 0)},
    {"flat, ratio 0.01", make({-1, 1}, 5, -2.1, 0.01, 1)},
    {"almost round, ratio 1 - 1e-9", make({0.5, 0.5}, 2, 1.2, 1 - 1e-9, 1)},
    {"minor longer than major, ratio 1.6", make({0, 3}, 1.5, 2.5, 1.6, 0)},
    {"circle", {{2, 1}, {1.5, 0}, 1.0, 1}},
    {"circle within the relative tolerance", {{2, 1}, {1.5, 0}, 1 + 1e-14, 0}},
};

}  // namespace

TEST_F(EllipseParam, PositionFollowsTheDefinition) {
  const GEllipse2d e{{0, 0}, {2, 0}, 0.5, 1};
  GPosition2d p;
  int status = -1;
  QVEllipseGetPositionFromParameter2d(&e, kPi / 2, &p, &status);
  EXPECT_EQ(status, QV_OK);
  EXPECT_POS_NEAR(p, (GPosition2d{0, 1}), 1e-15);
  for (const Shape& s : kShapes) {
    SCOPED_TRACE(s.name);
    for (double t : {-7.0, 0.0, 1.0, 4.0, 20.0}) {
      QVEllipseGetPositionFromParameter2d(&s.e, t, &p, &status);
      EXPECT_POS_NEAR(p, point_at(s.e, t), 1e-14);
    }
  }
}

TEST_F(EllipseParam, ParameterFromPositionInvertsPositionAcrossTheSeam) {
  const double ts[] = {0.0, 1e-9, 0.3,         kPi / 2,       2.0,
                       kPi, 4.5,  3 * kPi / 2, kTwoPi - 1e-9, kTwoPi - 1e-3};
  for (const Shape& s : kShapes) {
    SCOPED_TRACE(s.name);
    const double R = std::hypot(s.e.majorAxis.x, s.e.majorAxis.y);
    const double scale = std::max(R, R * s.e.minorMajorRatio);
    for (double t : ts) {
      SCOPED_TRACE(t);
      const GPosition2d p = point_at(s.e, t);
      double back = -1;
      int status = -1;
      QVEllipseGetParameterFromPosition2d(&s.e, &p, &back, &status);
      ASSERT_EQ(status, QV_OK);
      EXPECT_GE(back, 0.0);
      EXPECT_LT(back, kTwoPi);
      // An exact circle puts angles within 0.01 d / R of the seam on it.
      const bool snapped = s.e.minorMajorRatio == 1.0 && angle_gap(t, 0.0) < 0.01 * d / R;
      const double expected = snapped ? 0.0 : t;
      EXPECT_POS_NEAR(point_at(s.e, back), point_at(s.e, expected), 1e-13 * scale);
      // The parameter itself, not only the point: on a flat ellipse near its ends a point
      // barely moves with t, so the tolerance there is relative to the speed.
      EXPECT_LT(angle_gap(back, expected), 1e-13 * scale / std::max(speed(s.e, t), 1e-3 * scale));
      double ratio = -1;
      QVEllipseGetRatioFromPosition2d(&s.e, &p, &ratio, &status);
      GPosition2d q;
      QVEllipseGetPositionFromRatio2d(&s.e, ratio, &q, &status);
      EXPECT_POS_NEAR(q, point_at(s.e, expected), 1e-13 * scale);
    }
  }
}

TEST_F(EllipseParam, CircleParameterAtTheCentreAndAtTheSeam) {
  const GEllipse2d c{{1, 1}, {2, 0}, 1.0, 1};
  struct Case {
    const char* name;
    GPosition2d p;
    double t;
  };
  const Case cases[] = {
      {"the centre", {1, 1}, 0.0},
      {"within the tolerance of the centre", {1 + 0.5e-6, 1 - 0.5e-6}, 0.0},
      {"just below the +x axis", {3, 1 - 1e-3}, kTwoPi - std::atan2(1e-3, 2)},
      {"below the axis by less than the snap", {3, 1 - 1e-11}, 0.0},
      {"on the -y axis", {1, -5}, 3 * kPi / 2},
      {"on the -x axis", {-4, 1}, kPi},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    double t = -1;
    int status = -1;
    QVEllipseGetParameterFromPosition2d(&c, &k.p, &t, &status);
    EXPECT_EQ(status, QV_OK);
    EXPECT_NEAR(t, k.t, 1e-15);
    EXPECT_LT(t, kTwoPi);
  }
  // On a circle of radius 1e8 the snap is 1e-16 rad, but an angle of -2e-16 raised by a whole
  // turn rounds to 2 pi itself: the seam is 0, never 2 pi.
  const GEllipse2d big{{0, 0}, {1e8, 0}, 1.0, 1};
  struct Seam {
    const char* name;
    GPosition2d p;
  };
  const Seam seams[] = {
      {"2e-16 rad below the +x axis", {1e8, -2e-8}},
      {"4e-16 rad below the +x axis", {1e8, -4e-8}},
  };
  for (const Seam& k : seams) {
    SCOPED_TRACE(k.name);
    double t = -1;
    int status = -1;
    QVEllipseGetParameterFromPosition2d(&big, &k.p, &t, &status);
    EXPECT_EQ(status, QV_OK);
    EXPECT_GE(t, 0.0);
    EXPECT_LT(t, kTwoPi);
    EXPECT_POS_NEAR(point_at(big, t), k.p, 1e-7);
  }
  // A zero-size circle has no angle to give.
  const GEllipse2d zero{{0, 0}, {0, 0}, 1.0, 1};
  const GPosition2d p{1, 0};
  double t = -1;
  int status = -1;
  QVEllipseGetParameterFromPosition2d(&zero, &p, &t, &status);
  EXPECT_EQ(status, QV_E_DEGENERATE);
}

TEST_F(EllipseParam, ANonFinitePositionHasNoParameter) {
  // Not a NaN parameter with status 0: circles and true ellipses alike refuse it, and so does
  // every function that takes the parameter of a position.
  const GPosition2d bad[] = {{NAN, 0}, {0, NAN}, {INFINITY, 1}, {1, -INFINITY}};
  for (const Shape& s : kShapes) {
    for (const GPosition2d& p : bad) {
      SCOPED_TRACE(testing::Message() << s.name << " at (" << p.x << ", " << p.y << ")");
      double t = -1, ratio = -1;
      int status = -1;
      QVEllipseGetParameterFromPosition2d(&s.e, &p, &t, &status);
      EXPECT_EQ(status, QV_E_INVALID_ARG);
      QVEllipseGetRatioFromPosition2d(&s.e, &p, &ratio, &status);
      EXPECT_EQ(status, QV_E_INVALID_ARG);
      const GArc2d arc{s.e, 0.5, 2.0};
      QVArcGetParameterFromPosition2d(&arc, &p, &t, &status);
      EXPECT_EQ(status, QV_E_INVALID_ARG);
    }
  }
}

TEST_F(EllipseParam, RatiosOfParametersAndParametersOfRatios) {
  struct Case {
    double ratio;
    double t_ccw, t_cw;
  };
  const Case from_ratio[] = {
      {-1.0, 0.0, kTwoPi},          {NAN, 0.0, kTwoPi}, {0.0, 0.0, kTwoPi},
      {0.25, kPi / 2, 3 * kPi / 2}, {1.0, kTwoPi, 0.0}, {1.5, kTwoPi, 0.0},
  };
  GEllipse2d e{{0, 0}, {2, 0}, 0.5, 1};
  GEllipse2d r = e;
  r.orientation = 0;
  for (const Case& c : from_ratio) {
    SCOPED_TRACE(c.ratio);
    qv::test::HookRecorder hooks;
    double t = -1;
    int status = -1;
    QVEllipseGetParameterFromRatio2d(&e, c.ratio, &t, &status);
    EXPECT_EQ(t, c.t_ccw);
    QVEllipseGetParameterFromRatio2d(&r, c.ratio, &t, &status);
    EXPECT_EQ(t, c.t_cw);
    EXPECT_TRUE(hooks.traces().empty());  // a plain accessor
  }
  struct Back {
    double t;
    double ratio_ccw;
  };
  const Back to_ratio[] = {
      {0.0, 0.0},
      {kPi, 0.5},
      {kTwoPi, 1.0},
      {-kPi / 2, 0.75},
      {5 * kPi, 0.5},
      {-4 * kPi - 1, 1 - 1 / kTwoPi},
      {2 * kTwoPi + 0.5, 0.5 / kTwoPi},
  };
  for (const Back& b : to_ratio) {
    SCOPED_TRACE(b.t);
    double ratio = -1;
    int status = -1;
    QVEllipseGetRatioFromParameter2d(&e, b.t, &ratio, &status);
    EXPECT_NEAR(ratio, b.ratio_ccw, 1e-14);
    QVEllipseGetRatioFromParameter2d(&r, b.t, &ratio, &status);
    EXPECT_NEAR(ratio, 1 - b.ratio_ccw, 1e-14);
  }
  // Round trip ratio -> parameter -> ratio for both senses.
  for (double q = 0.0; q <= 1.0; q += 0.125) {
    for (const GEllipse2d* x : {&e, &r}) {
      double t = -1, back = -1;
      int status = -1;
      QVEllipseGetParameterFromRatio2d(x, q, &t, &status);
      QVEllipseGetRatioFromParameter2d(x, t, &back, &status);
      EXPECT_NEAR(back, q, 1e-15);
    }
  }
}

TEST_F(EllipseParam, EvaluationGivesRunningSenseTangentAndVectorToCentre) {
  for (const Shape& s : kShapes) {
    SCOPED_TRACE(s.name);
    for (double t : {0.0, 0.7, 2.0, 4.0, 6.0}) {
      GEllipseEval2d ev;
      int status = -1;
      QVEvaluateEllipse2d(&s.e, t, &ev, &status);
      ASSERT_EQ(status, QV_OK);
      EXPECT_POS_NEAR(ev.position, point_at(s.e, t), 1e-14);
      // Central difference along the running sense.
      const double h = 1e-5, sense = s.e.orientation ? 1.0 : -1.0;
      const GPosition2d a = point_at(s.e, t + sense * h), b = point_at(s.e, t - sense * h);
      const GPosition2d fd{(a.x - b.x) / (2 * h), (a.y - b.y) / (2 * h)};
      EXPECT_POS_NEAR((GPosition2d{ev.tangent.x, ev.tangent.y}), fd, 1e-9);
      EXPECT_NEAR(ev.toCenter.x, s.e.center.x - ev.position.x, 1e-15);
      EXPECT_NEAR(ev.toCenter.y, s.e.center.y - ev.position.y, 1e-15);
    }
  }
}

TEST_F(EllipseParam, ExtremePointsForADirection) {
  // Axis-aligned: the stated parameters exactly.
  const GEllipse2d e{{1, 1}, {2, 0}, 0.5, 1};
  struct Axis {
    GVector2d dir;
    double t[4];
  };
  const Axis axes[] = {{{1, 0}, {kPi / 2, 3 * kPi / 2, 0.0, kPi}},
                       {{-3, 0}, {kPi / 2, 3 * kPi / 2, 0.0, kPi}},
                       {{0, 1}, {0.0, kPi, kPi / 2, 3 * kPi / 2}}};
  for (const Axis& a : axes) {
    GPosition2d pts[4];
    double par[4];
    int status = -1;
    QVEllipseVecPtPar2d(&e, &a.dir, pts, par, &status);
    ASSERT_EQ(status, QV_OK);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(par[i], a.t[i]);
      EXPECT_POS_NEAR(pts[i], point_at(e, a.t[i]), 1e-15);
    }
  }
  // General directions: points 2, 3 are the extremes of dot(P, u) and points 0, 1 those of
  // dot(P, w), against a dense sampling of the curve.
  const GVector2d dirs[] = {{1, 0.3}, {-0.2, 1}, {1, -1}, {-5, -2}};
  for (const Shape& s : kShapes) {
    for (const GVector2d& dir : dirs) {
      SCOPED_TRACE(testing::Message() << s.name << " direction " << dir.x << ", " << dir.y);
      GPosition2d pts[4];
      double par[4];
      int status = -1;
      QVEllipseVecPtPar2d(&s.e, &dir, pts, par, &status);
      ASSERT_EQ(status, QV_OK);
      const double n = std::hypot(dir.x, dir.y);
      const GVector2d u{dir.x / n, dir.y / n}, w{-u.y, u.x};
      auto along = [](const GPosition2d& p, const GVector2d& v) { return p.x * v.x + p.y * v.y; };
      double umax = -1e300, umin = 1e300, wmax = -1e300, wmin = 1e300;
      for (int k = 0; k < 20000; ++k) {
        const GPosition2d p = point_at(s.e, k * kTwoPi / 20000);
        umax = std::max(umax, along(p, u));
        umin = std::min(umin, along(p, u));
        wmax = std::max(wmax, along(p, w));
        wmin = std::min(wmin, along(p, w));
      }
      // No sample passes an extreme, and the extremes are close to the sampled ones (the
      // samples are 3e-4 apart in t: they miss the peak by at most 3e-7 here).
      const double hi_u = std::max(along(pts[2], u), along(pts[3], u));
      const double lo_u = std::min(along(pts[2], u), along(pts[3], u));
      const double hi_w = std::max(along(pts[0], w), along(pts[1], w));
      const double lo_w = std::min(along(pts[0], w), along(pts[1], w));
      EXPECT_GE(hi_u, umax - 1e-13);
      EXPECT_LE(lo_u, umin + 1e-13);
      EXPECT_GE(hi_w, wmax - 1e-13);
      EXPECT_LE(lo_w, wmin + 1e-13);
      EXPECT_LT(hi_u - umax, 1e-6);
      EXPECT_LT(umin - lo_u, 1e-6);
      EXPECT_LT(hi_w - wmax, 1e-6);
      EXPECT_LT(wmin - lo_w, 1e-6);
      // And they are exact: the tangent there is perpendicular (points 2, 3) or parallel
      // (points 0, 1) to the direction.
      for (int i = 0; i < 4; ++i) {
        GEllipseEval2d ev;
        QVEvaluateEllipse2d(&s.e, par[i], &ev, &status);
        const double R = std::hypot(s.e.majorAxis.x, s.e.majorAxis.y);
        const double scale = std::max(R, R * s.e.minorMajorRatio);  // rounding is relative to it
        const GVector2d across = i < 2 ? w : u;
        EXPECT_LT(std::fabs(ev.tangent.x * across.x + ev.tangent.y * across.y), 1e-14 * scale) << i;
      }
      for (int i = 0; i < 4; ++i) {
        EXPECT_GE(par[i], 0.0);
        EXPECT_LT(par[i], kTwoPi);
        EXPECT_POS_NEAR(pts[i], point_at(s.e, par[i]), 1e-14);
      }
    }
  }
  GPosition2d pts[4];
  double par[4];
  int status = -1;
  const GVector2d zero{0, 0};
  qv::test::HookRecorder hooks;
  QVEllipseVecPtPar2d(&e, &zero, pts, par, &status);
  EXPECT_EQ(status, QV_E_INVALID_ARG);
  EXPECT_EQ(hooks.errors(), (std::vector<qv::test::Error>{{QV_E_INVALID_ARG, "QVElVPP2d"}}));
}

TEST_F(EllipseParam, CircularArcAnglesFromPointsAroundTheSeam) {
  const GPosition2d c{1, 2};
  auto at = [&](double a, double r) {
    return GPosition2d{c.x + r * std::cos(a), c.y + r * std::sin(a)};
  };
  struct Case {
    const char* name;
    GPosition2d start, end;
    unsigned char orientation;
    double start_angle, end_angle;
  };
  const Case cases[] = {
      {"start on +x, counter-clockwise", {3, 2}, at(1.0, 2), 1, 0.0, 1.0},
      {"start on +x, clockwise", {3, 2}, at(1.0, 2), 0, kTwoPi, 1.0},
      {"start on -x", {-1, 2}, at(5.0, 2), 1, kPi, 5.0},
      {"start on +y", {1, 4}, at(0.5, 2), 0, kPi / 2, 0.5},
      {"start on -y", {1, 0}, at(0.5, 2), 1, 3 * kPi / 2, 0.5},
      {"start a hair above +x snaps", {3, 2 + 1e-15}, at(2.0, 2), 0, kTwoPi, 2.0},
      {"end on +x, counter-clockwise", at(2.0, 2), {3, 2}, 1, 2.0, kTwoPi},
      {"end on +x, clockwise", at(2.0, 2), {3, 2}, 0, 2.0, 0.0},
      {"generic angles", at(0.75, 3), at(4.0, 3), 1, 0.75, 4.0},
      {"generic, just below the seam", at(kTwoPi - 1e-6, 3), at(1e-6, 3), 0, kTwoPi - 1e-6, 1e-6},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    GVector2d axis{-1, -1};
    double sa = -1, ea = -1;
    int status = -1;
    QVStAngEndAngMaj2d(&k.start, &k.end, &c, k.orientation, 0, 0, 0, &axis, &sa, &ea, &status);
    ASSERT_EQ(status, QV_OK);
    EXPECT_NEAR(sa, k.start_angle, 1e-14);
    EXPECT_NEAR(ea, k.end_angle, 1e-14);
    EXPECT_NEAR(axis.x, dist(k.start, c), 1e-15);
    EXPECT_EQ(axis.y, 0.0);
  }
  // What is given is kept.
  const GPosition2d s = at(1.0, 2), e = at(2.0, 2);
  GVector2d axis{7, 0};
  double sa = 0.3, ea = 0.4;
  int status = -1;
  QVStAngEndAngMaj2d(&s, &e, &c, 1, 1, 1, 0, &axis, &sa, &ea, &status);
  EXPECT_EQ(axis.x, 7.0);
  EXPECT_EQ(sa, 0.3);
  EXPECT_NEAR(ea, 2.0, 1e-14);
  ea = 0.9;
  QVStAngEndAngMaj2d(&s, &e, &c, 1, 0, 0, 1, &axis, &sa, &ea, &status);
  EXPECT_NEAR(axis.x, 2.0, 1e-15);
  EXPECT_NEAR(sa, 1.0, 1e-14);
  EXPECT_EQ(ea, 0.9);  // given, so untouched
  // With both the axis and the start angle given the start point is not used at all.
  axis = {7, 0};
  sa = 0.3;
  QVStAngEndAngMaj2d(&c, &e, &c, 1, 1, 1, 0, &axis, &sa, &ea, &status);
  EXPECT_EQ(status, QV_OK);
  EXPECT_EQ(axis.x, 7.0);
}

TEST_F(EllipseParam, CircularArcAnglesNeedOnlyThePointersOfWhatIsComputed) {
  // A value that is given is neither read nor written, so its pointer may be null; one that is
  // computed needs its pointer (status 5, nothing written).
  const GPosition2d c{1, 2}, s{3, 2}, e{1, 4};
  struct Case {
    const char* name;
    int axis_given, start_given, end_given;
    bool null_axis, null_start, null_end;
    int status;
  };
  const Case cases[] = {
      {"all given, all null", 1, 1, 1, true, true, true, QV_OK},
      {"axis given and null", 1, 0, 0, true, false, false, QV_OK},
      {"start given and null", 0, 1, 0, false, true, false, QV_OK},
      {"end given and null", 0, 0, 1, false, false, true, QV_OK},
      {"axis computed into null", 0, 1, 1, true, true, true, QV_E_INVALID_ARG},
      {"start computed into null", 1, 0, 1, true, true, true, QV_E_INVALID_ARG},
      {"end computed into null", 1, 1, 0, true, true, true, QV_E_INVALID_ARG},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    GVector2d axis{-1, -1};
    double sa = -1, ea = -1;
    int status = -1;
    QVStAngEndAngMaj2d(&s, &e, &c, 1, k.axis_given, k.start_given, k.end_given,
                       k.null_axis ? nullptr : &axis, k.null_start ? nullptr : &sa,
                       k.null_end ? nullptr : &ea, &status);
    EXPECT_EQ(status, k.status);
    if (status != QV_OK) {  // refused before anything was written
      EXPECT_EQ(axis.x, -1.0);
      EXPECT_EQ(sa, -1.0);
      EXPECT_EQ(ea, -1.0);
      continue;
    }
    if (!k.null_axis) {
      EXPECT_EQ(axis.x, 2.0);
    }
    if (!k.null_start) {
      EXPECT_EQ(sa, 0.0);
    }
    if (!k.null_end) {
      EXPECT_NEAR(ea, kPi / 2, 1e-15);
    }
  }
}

TEST_F(EllipseParam, CircularArcAnglesRejectCoincidentPointsAndAStartOnTheCentre) {
  const GPosition2d c{0, 0}, s{1, 0}, near{1 + 0.5e-6, 0}, far{1 + 2e-6, 0}, q{0, 1};
  GVector2d axis{};
  double sa = 0, ea = 0;
  int status = -1;
  qv::test::HookRecorder hooks;
  // Tolerance number 2 is the square of the distance tolerance: 0.5e-6 apart is coincident.
  ASSERT_NEAR(KbGetTolerance(2), 1e-12, 1e-24);
  QVStAngEndAngMaj2d(&s, &near, &c, 1, 0, 0, 0, &axis, &sa, &ea, &status);
  EXPECT_EQ(status, QV_E_INVALID_ARG);
  QVStAngEndAngMaj2d(&s, &far, &c, 1, 0, 0, 0, &axis, &sa, &ea, &status);
  EXPECT_EQ(status, QV_OK);
  // A start point on the centre has neither radius nor angle.
  QVStAngEndAngMaj2d(&c, &q, &c, 1, 0, 0, 0, &axis, &sa, &ea, &status);
  EXPECT_EQ(status, QV_E_INVALID_ARG);
  QVStAngEndAngMaj2d(&c, &q, &c, 1, 1, 0, 0, &axis, &sa, &ea, &status);
  EXPECT_EQ(status, QV_E_INVALID_ARG);
  // An end point on the centre: the spline library's angle fails.
  QVStAngEndAngMaj2d(&s, &c, &c, 1, 0, 0, 0, &axis, &sa, &ea, &status);
  EXPECT_EQ(status, QV_E_FAILED);
  const std::vector<qv::test::Error> expected{{QV_E_INVALID_ARG, "QVSaEaMj2d"},
                                              {QV_E_INVALID_ARG, "QVSaEaMj2d"},
                                              {QV_E_INVALID_ARG, "QVSaEaMj2d"},
                                              {QV_E_FAILED, "QVSaEaMj2d"}};
  EXPECT_EQ(hooks.errors(), expected);
}
