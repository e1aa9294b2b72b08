/*
 * Checks the C entry points that sort point sets into coincident, collinear, planar or non-planar,
 * build an orthonormal frame from two axes, and measure angles in a frame or about an axis.
 * Results come back through pointers or as a return value, with the outcome in a separate rc, so
 * the tests preset outputs and then look at both. The classification tests share a fixture because
 * the class depends on a distance tolerance that the library keeps between calls. The frame and
 * angle tests pass everything they need as arguments.
 */
#include <gtest/gtest.h>
#include <kelbra.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "tests/support/tolerance_scope.h"

namespace {

constexpr double kPi = std::numbers::pi;

struct P3 {
  double x, y, z;
};

// Packs the points as consecutive x, y, z triples, three doubles per point whatever the dimension
// passed later. An empty list gives an empty vector, whose data pointer may be null, so the
// "empty" case hands over a count of 0 with no usable array.
std::vector<double> flat(const std::vector<P3>& pts) {
  std::vector<double> out;
  for (const P3& p : pts) out.insert(out.end(), {p.x, p.y, p.z});
  return out;
}

class KbClassify : public testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so this scope is constructed afresh even after
  // a test that has changed the distance tolerance.
  qv::test::ToleranceScope tol{1e-6, 1e-12};
  // Must stay equal to the first argument of tol: the cases state their offsets as multiples of
  // it, such as 0.9 * d just inside and 1.1 * d just outside.
  const double d = 1e-6;
};

}  // namespace

TEST_F(KbClassify, ClassesOfPointSetsAtTheDistanceTolerance) {
  const P3 o{1e3, -2e3, 5.0};
  const P3 u{0.6, 0.8, 0.0};   // in-plane unit direction
  const P3 n{-0.8, 0.6, 0.0};  // in-plane unit normal to u
  const P3 k{0.0, 0.0, 1.0};
  // Places local coordinates (s, t, h) at o + s u + t n + h k. The three directions are unit and
  // perpendicular, so an offset of 0.9 d keeps its length while the points lie away from the
  // origin and off the global axes: at(1, 0, 0) is (1000.6, -1999.2, 5).
  auto at = [&](double s, double t, double h) {
    return P3{o.x + s * u.x + t * n.x + h * k.x, o.y + s * u.y + t * n.y + h * k.y,
              o.z + s * u.z + t * n.z + h * k.z};
  };
  struct Case {
    std::string name;
    std::vector<P3> pts;
    int dim;
    int cls;
  };
  // The offsets fall on both sides of each threshold. Two points 1.2 d apart lie 0.6 d from their
  // centroid, more than half the tolerance, and become collinear; the three within 0.4 d lie at
  // most about 0.3 d from theirs. The tilted plane is h = s.
  const std::vector<Case> cases = {
      {"empty", {}, 3, KB_CLASS_COINCIDENT},
      {"one point", {o}, 3, KB_CLASS_COINCIDENT},
      {"three within 0.4 d",
       {at(0, 0, 0), at(0.4 * d, 0, 0), at(0, 0.4 * d, 0)},
       3,
       KB_CLASS_COINCIDENT},
      // Each lies 0.45 d from the centroid: still within half the tolerance.
      {"two 0.9 d apart", {at(0, 0, 0), at(0.9 * d, 0, 0)}, 3, KB_CLASS_COINCIDENT},
      {"two 1.2 d apart", {at(0, 0, 0), at(1.2 * d, 0, 0)}, 3, KB_CLASS_COLLINEAR},
      {"five on a line",
       {at(0, 0, 0), at(1, 0, 0), at(2.5, 0, 0), at(3, 0, 0), at(7, 0, 0)},
       3,
       KB_CLASS_COLLINEAR},
      {"on a line, one 0.9 d off",
       {at(0, 0, 0), at(1, 0, 0), at(2, 0.9 * d, 0), at(4, 0, 0)},
       3,
       KB_CLASS_COLLINEAR},
      {"one 1.1 d off a line",
       {at(0, 0, 0), at(1, 0, 0), at(2, 1.1 * d, 0), at(4, 0, 0)},
       3,
       KB_CLASS_PLANAR},
      {"one 1.1 d off a line, 2-D",
       {at(0, 0, 0), at(1, 0, 0), at(2, 1.1 * d, 0), at(4, 0, 0)},
       2,
       KB_CLASS_PLANAR},
      {"unit square", {at(0, 0, 0), at(1, 0, 0), at(1, 1, 0), at(0, 1, 0)}, 3, KB_CLASS_PLANAR},
      {"tilted plane",
       {at(0, 0, 0), at(1, 0, 1), at(0, 1, 0), at(1, 1, 1), at(3, 2, 3)},
       3,
       KB_CLASS_PLANAR},
      {"0.9 d off a plane",
       {at(0, 0, 0), at(1, 0, 0), at(0, 1, 0), at(0.5, 0.5, 0.9 * d)},
       3,
       KB_CLASS_PLANAR},
      {"1.1 d off a plane",
       {at(0, 0, 0), at(1, 0, 0), at(0, 1, 0), at(0.5, 0.5, 1.1 * d)},
       3,
       KB_CLASS_NONPLANAR},
      {"tetrahedron", {at(0, 0, 0), at(1, 0, 0), at(0, 1, 0), at(0, 0, 1)}, 3, KB_CLASS_NONPLANAR},
      // Two dimensions ignore z: a line seen from above, points at different heights.
      {"line in plan, heights differ",
       {at(0, 0, 0), at(1, 0, 5), at(2, 0, -3)},
       2,
       KB_CLASS_COLLINEAR},
      {"point in plan, heights differ", {at(0, 0, 0), at(0, 0, 5)}, 2, KB_CLASS_COINCIDENT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<double> a = flat(c.pts);
    // Set anew for each case, so a result of the case before cannot satisfy the checks.
    int cls = -7, rc = -7;
    KbClassifyPoints(static_cast<int>(c.pts.size()), a.data(), nullptr, c.dim, &cls, &rc);
    EXPECT_EQ(rc, KB_OK);
    EXPECT_EQ(cls, c.cls);
  }
}

TEST_F(KbClassify, WeightedPointsAreDividedOut) {
  // Cartesian (0,1,0), (1,1,0), (2,1,0) on a line; stored weighted by 1, 2, 1 they are not.
  const double stored[] = {0, 1, 0, 2, 2, 0, 2, 1, 0};
  const double w[] = {1, 2, 1};
  int cls = 0, rc = -7;
  KbClassifyPoints(3, stored, w, 3, &cls, &rc);
  EXPECT_EQ(rc, KB_OK);
  EXPECT_EQ(cls, KB_CLASS_COLLINEAR);
  // Without weights the same numbers are read as the triangle (0, 1, 0), (2, 2, 0), (2, 1, 0), so
  // the planar class shows that the division above made the difference.
  KbClassifyPoints(3, stored, nullptr, 3, &cls, &rc);
  EXPECT_EQ(rc, KB_OK);
  EXPECT_EQ(cls, KB_CLASS_PLANAR);
}

TEST_F(KbClassify, FollowsSettingsNumberOne) {
  // A point 5e-4 off the line through the others: planar at 1e-6, collinear at 1e-3.
  const std::vector<double> a = flat({{0, 0, 0}, {1, 5e-4, 0}, {2, 0, 0}});
  int cls = 0, rc = -7;
  KbClassifyPoints(3, a.data(), nullptr, 2, &cls, &rc);
  EXPECT_EQ(cls, KB_CLASS_PLANAR);
  // The setting outlives this call and is read by the next classification. The offset of 5e-4 is
  // 500 times the old tolerance but half the new one, so the same array changes class.
  KbSetDistTolerance(1e-3, &rc);
  ASSERT_EQ(rc, KB_OK);
  KbClassifyPoints(3, a.data(), nullptr, 2, &cls, &rc);
  EXPECT_EQ(rc, KB_OK);
  EXPECT_EQ(cls, KB_CLASS_COLLINEAR);
}

TEST_F(KbClassify, RefusesBadInputAndLeavesTheClass) {
  const double nan = std::nan("");
  const double good[] = {0, 0, 0, 1, 1, 0, 2, 0, 0};
  const double with_nan[] = {0, 0, 0, nan, 1, 0, 2, 0, 0};
  // The bad weight stands second, behind a valid one, so looking at the first weight alone would
  // not find it.
  const double zero_w[] = {1, 0, 1}, negative_w[] = {1, -1, 1}, nan_w[] = {1, nan, 1};
  struct Case {
    const char* name;
    int count;
    const double* pts;
    const double* w;
    int dim;
    int rc;
  };
  const Case cases[] = {
      {"negative count", -1, good, nullptr, 3, KB_E_INVALID},
      {"null points", 3, nullptr, nullptr, 3, KB_E_INVALID},
      {"dimension code 1", 3, good, nullptr, 1, KB_E_INVALID},
      {"dimension code 4", 3, good, nullptr, 4, KB_E_INVALID},
      {"NaN coordinate", 3, with_nan, nullptr, 3, KB_E_INVALID},
      {"zero weight", 3, good, zero_w, 3, KB_E_BAD_WEIGHT},
      {"negative weight", 3, good, negative_w, 3, KB_E_BAD_WEIGHT},
      {"NaN weight", 3, good, nan_w, 3, KB_E_BAD_WEIGHT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int cls = 99, rc = 0;
    KbClassifyPoints(c.count, c.pts, c.w, c.dim, &cls, &rc);
    EXPECT_EQ(rc, c.rc);
    // The preset 99 is still there, so a caller's earlier class survives a refused call.
    EXPECT_EQ(cls, 99);
  }
  // A NaN z is ignored in two dimensions.
  const double nan_z[] = {0, 0, nan, 1, 0, 0, 2, 0, 0};
  int cls = 0, rc = -7;
  // In plan the points are (0, 0), (1, 0), (2, 0); a finiteness check over all three coordinates
  // would wrongly refuse them.
  KbClassifyPoints(3, nan_z, nullptr, 2, &cls, &rc);
  EXPECT_EQ(rc, KB_OK);
  EXPECT_EQ(cls, KB_CLASS_COLLINEAR);
}

TEST(KbFrame, RightHandedOrthonormalRows) {
  struct Case {
    const char* name;
    double x[3], z[3];
  };
  // The given axes need be neither unit nor perpendicular. For x = (1, 0, 1) and z = (0, 0, 1) the
  // part of x along z drops out and the first row is (1, 0, 0).
  const Case cases[] = {
      {"standard", {2, 0, 0}, {0, 0, 3}},
      {"x not perpendicular", {1, 0, 1}, {0, 0, 1}},
      {"general", {0.3, -2, 0.7}, {1, 1, 1}},
      {"z down", {0, 1, 0}, {0, 0, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double f[3][3];
    int rc = -7;
    KbFrameFromAxes(&rc, c.x, c.z, f);
    // Stops here on failure, because f has no initial values and the checks below read it.
    ASSERT_EQ(rc, KB_OK);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        const double dot = f[i][0] * f[j][0] + f[i][1] * f[j][1] + f[i][2] * f[j][2];
        EXPECT_NEAR(dot, i == j ? 1.0 : 0.0, 1e-15) << i << " " << j;
      }
    // y = z x x, and x lies in the plane of the given x and z on the side of the given x.
    const double* x = f[0];
    const double* y = f[1];
    const double* z = f[2];
    EXPECT_NEAR(y[0], z[1] * x[2] - z[2] * x[1], 1e-15);
    EXPECT_NEAR(y[1], z[2] * x[0] - z[0] * x[2], 1e-15);
    EXPECT_NEAR(y[2], z[0] * x[1] - z[1] * x[0], 1e-15);
    const double zl = std::sqrt(c.z[0] * c.z[0] + c.z[1] * c.z[1] + c.z[2] * c.z[2]);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(z[k], c.z[k] / zl, 1e-15);
    EXPECT_GT(x[0] * c.x[0] + x[1] * c.x[1] + x[2] * c.x[2], 0.0);
    // The given x is not scaled to unit length, up to about 2.1 here, and the rounding of this
    // product grows with it, hence the wider bound.
    EXPECT_NEAR(y[0] * c.x[0] + y[1] * c.x[1] + y[2] * c.x[2], 0.0, 1e-14);
  }
  double f[3][3];
  int rc = -7;
  const double e1[3] = {1, 0, 0}, e3[3] = {0, 0, 1};
  KbFrameFromAxes(&rc, e1, e3, f);
  EXPECT_EQ(f[1][1], 1.0);
}

TEST(KbFrame, RefusesZeroAndParallelAxes) {
  struct Case {
    const char* name;
    double x[3], z[3];
    int rc;
  };
  // Opposite directions count as parallel too: taking the z part out of (0, 0, -2) leaves nothing
  // to build a row from. For (1e-13, 0, 1) a remainder of 1e-13 is left, which is still refused.
  const Case cases[] = {
      {"zero x", {0, 0, 0}, {0, 0, 1}, KB_E_INVALID},
      {"zero z", {1, 0, 0}, {0, 0, 0}, KB_E_INVALID},
      {"infinite x", {INFINITY, 0, 0}, {0, 0, 1}, KB_E_INVALID},
      {"x along z", {0, 0, -2}, {0, 0, 1}, KB_E_PARALLEL},
      {"x along z within 1e-13", {1e-13, 0, 1}, {0, 0, 1}, KB_E_PARALLEL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double f[3][3] = {{7, 7, 7}, {7, 7, 7}, {7, 7, 7}};
    int rc = 0;
    KbFrameFromAxes(&rc, c.x, c.z, f);
    EXPECT_EQ(rc, c.rc);
    EXPECT_EQ(f[0][0], 7.0);
  }
}

TEST(KbAngle, InFrameLiesInZeroToTwoPi) {
  const double f[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  struct Case {
    const char* name;
    double v[3];
    double angle;
  };
  // Doubles just below 2 pi are about 8.9e-16 apart, so 2 pi - 1e-15 is distinct from 2 pi, but 2
  // pi - 1e-17 rounds to 2 pi itself. That value lies outside the half-open range and has to come
  // back as 0.
  const Case cases[] = {
      {"x axis", {2, 0, 0}, 0.0},
      {"y axis", {0, 3, 5}, kPi / 2},  // the z component plays no part
      {"minus x", {-1, 0, 0}, kPi},
      {"minus y", {0, -1, 0}, 1.5 * kPi},
      {"just below the x axis", {1, -1e-15, 0}, 2 * kPi - 1e-15},
      {"below the x axis by less than an ulp of 2 pi", {1, -1e-17, 0}, 0.0},
      {"below the x axis by a denormal", {1, -1e-310, 0}, 0.0},
      {"third quadrant", {-1, -1, 0}, 1.25 * kPi},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int rc = -7;
    const double a = static_cast<double>(KbAngleInFrame(&rc, f, c.v));
    EXPECT_EQ(rc, KB_OK);
    // From 2 upwards doubles are at least 4.4e-16 apart, so the larger angles can only match
    // exactly.
    EXPECT_NEAR(a, c.angle, 4e-16);
    EXPECT_GE(a, 0.0);
    EXPECT_LT(a, 2 * kPi);
  }
}

TEST(KbAngle, NoAngleWithoutAnInPlaneComponent) {
  // The rows are the axes. Reading columns instead would turn the 3 pi / 2 expected at the end
  // into pi / 2.
  const double f[3][3] = {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}};
  const double zero[3] = {0, 0, 0}, up[3] = {0, 0, 4}, nan_v[3] = {NAN, 1, 0};
  for (const double* v : {zero, up, nan_v}) {
    int rc = 0;
    // Zero is also a valid angle, so only rc tells a refusal from a vector along the x axis.
    EXPECT_EQ(static_cast<double>(KbAngleInFrame(&rc, f, v)), 0.0);
    EXPECT_EQ(rc, KB_E_INVALID);
  }
  // The frame's own x axis is (0, 1, 0): the global x axis lies at 3 pi / 2 in it.
  const double ex[3] = {1, 0, 0};
  int rc = -7;
  EXPECT_NEAR(static_cast<double>(KbAngleInFrame(&rc, f, ex)), 1.5 * kPi, 1e-15);
  EXPECT_EQ(rc, KB_OK);
}

TEST(KbAngle, AboutAnAxisThroughACentre) {
  const double c[3] = {1, 1, 0};
  const double up[3] = {0, 0, 1}, down[3] = {0, 0, -1};
  const double ex[3] = {1, 0, 0}, ey[3] = {0, 1, 0};
  struct Case {
    const char* name;
    double p[3];
    const double* xref;
    const double* axis;
    double angle;
  };
  // Angles run from xref towards axis x xref. With the axis down that second direction is (0, -1,
  // 0), so a point above the centre is at 3 pi / 2. In the last row the offset (-1, -1, 9) loses
  // its height and leaves 5 pi / 4.
  const Case cases[] = {
      {"above the centre", {1, 2, 0}, ex, up, kPi / 2},
      {"above the centre, axis down", {1, 2, 0}, ex, down, 1.5 * kPi},
      {"right of the centre, from y", {3, 1, 0}, ey, up, 1.5 * kPi},
      {"height ignored", {0, 0, 9}, ex, up, 1.25 * kPi},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    int rc = -7;
    EXPECT_NEAR(static_cast<double>(KbAngleAboutAxis(&rc, c, t.p, t.xref, t.axis)), t.angle, 1e-15);
    EXPECT_EQ(rc, KB_OK);
  }
  int rc = 0;
  // The point is the centre itself, so the offset has no direction.
  EXPECT_EQ(static_cast<double>(KbAngleAboutAxis(&rc, c, c, ex, up)), 0.0);
  EXPECT_EQ(rc, KB_E_INVALID);
  KbAngleAboutAxis(&rc, c, ey, up, up);  // reference along the axis
  EXPECT_EQ(rc, KB_E_PARALLEL);
}
