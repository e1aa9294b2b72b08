/*
 * Exercises the calls that change an arc: copying, reversing, transforming, moving or extending
 * its ends, and setting the fields it shares with its ellipse. The tests compare results with
 * positions, angles and sweeps read back through small helpers or worked out by hand. Much of the
 * care goes to the seam, where angle 0 and 2 pi are the same point, and to calls that write their
 * result over their own input.
 */
#include <gtest/gtest.h>
#include <qvgeom2d.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "tests/curves/arc/arc_support.h"
#include "tests/support/geometry_assert.h"
#include "tests/support/hook_recorder.h"
#include "tests/support/tolerance_scope.h"

using namespace qv::test::arc;

namespace {

class ArcEdit : public testing::Test {
 protected:
  qv::test::ToleranceScope tol{1e-6, 1e-12};
  qv::test::ValidationScope quiet{false, false};
};

GPosition2d apply(const GTransf2d& t, const GPosition2d& p) {
  GPosition2d q;
  OvTransfApply(&q, &t, &p);
  return q;
}

// Uses EXPECT because the ASSERT macros return without a value and so cannot be used in a function
// that returns one.
GPosition2d mid_of(const GArc2d& a) {
  GPosition2d m;
  int status = -1;
  QVArcGetMidPoint2d(&a, &m, &status);
  EXPECT_EQ(status, QV_OK);
  return m;
}

}  // namespace

TEST_F(ArcEdit, CopyAndReverse) {
  const GArc2d a = circle_arc({1, 2}, 3, 1, 6, 0.5);
  GArc2d b{};
  int status = -1;
  QVArcCopy2d(&a, &b, &status);
  EXPECT_EQ(status, QV_OK);
  EXPECT_EQ(b.startAngle, 6.0);
  EXPECT_EQ(b.endAngle, 0.5);
  EXPECT_EQ(b.ellipse.majorAxis.x, 3.0);
  QVArcCopy2d(&b, &b, &status);  // onto itself
  EXPECT_EQ(b.startAngle, 6.0);

  GArc2d r = a;
  QVArcReverse2d(&r, &r, &status);  // in place
  EXPECT_EQ(status, QV_OK);
  // Reversing flips the orientation and swaps the ends, so the arc covers the same points and its
  // sweep and midpoint must not change.
  EXPECT_EQ(r.ellipse.orientation, 0);
  EXPECT_POS_NEAR(start_of(r), end_of(a), 1e-15);
  EXPECT_POS_NEAR(end_of(r), start_of(a), 1e-15);
  EXPECT_NEAR(sweep_of(r), sweep_of(a), 1e-15);
  EXPECT_POS_NEAR(mid_of(r), mid_of(a), 1e-14);
  QVArcReverse2d(&r, &r, &status);
  EXPECT_EQ(r.ellipse.orientation, 1);
  EXPECT_EQ(r.startAngle, a.startAngle);
  EXPECT_EQ(r.endAngle, a.endAngle);
}

TEST_F(ArcEdit, TransformMapsTheEndsAndKeepsTheSweep) {
  const double c = std::cos(0.7), s = std::sin(0.7);
  struct Case {
    const char* name;
    GTransf2d t;
    bool mirror;
  };
  // Both mirrors have determinant -1, for example 1 * -1 - 0 * 0, while the rotation has c * c + s
  // * s = 1. Only the mirrors may flip the orientation.
  const Case cases[] = {
      {"rotation, translation and scale", {{c, s, -s, c}, {5, -3}, 2.0, {0, 0, 0}}, false},
      {"mirror in x", {{1, 0, 0, -1}, {0, 1}, 1.0, {0, 1, 0}}, true},
      {"rotated mirror", {{c, s, s, -c}, {-2, 0}, 0.5, {0, 1, 0}}, true},
  };
  const GArc2d arcs[] = {circle_arc({1, 2}, 3, 1, 0.3, 2.0), circle_arc({1, 2}, 3, 0, 6.0, 1.0),
                         circle_arc({0, 0}, 1, 1, 5.5, 0.5)};
  for (const Case& k : cases) {
    for (const GArc2d& a : arcs) {
      SCOPED_TRACE(testing::Message() << k.name << ", arc " << a.startAngle << " -> " << a.endAngle
                                      << " orientation " << int(a.ellipse.orientation));
      GArc2d m{};
      int status = -1;
      QVArcTransform2d(&a, &k.t, &m, &status);
      ASSERT_EQ(status, QV_OK);
      const double scale = k.t.scale * radius_of(a);
      EXPECT_NEAR(radius_of(m), scale, 1e-14);
      EXPECT_EQ(m.ellipse.majorAxis.y, 0.0);  // a circle keeps its axis along x
      EXPECT_EQ(m.ellipse.orientation,
                k.mirror ? 1 - a.ellipse.orientation : a.ellipse.orientation);
      // Positions are compared rather than angles: with the axis held along x, a rotation has to
      // go into the angles. The start maps to the start even for a mirror, because the flipped
      // orientation keeps the direction of travel.
      EXPECT_POS_NEAR(start_of(m), apply(k.t, start_of(a)), 1e-13);
      EXPECT_POS_NEAR(end_of(m), apply(k.t, end_of(a)), 1e-13);
      EXPECT_POS_NEAR(mid_of(m), apply(k.t, mid_of(a)), 1e-13);
      EXPECT_NEAR(sweep_of(m), sweep_of(a), 1e-13);
      // Input and output are one object here, so a field overwritten before it was read would make
      // the angles differ from those in m.
      GArc2d same = a;
      QVArcTransform2d(&same, &k.t, &same, &status);  // in place
      EXPECT_EQ(same.startAngle, m.startAngle);
      EXPECT_EQ(same.endAngle, m.endAngle);
    }
  }
}

TEST_F(ArcEdit, TransformOfAnEllipticalArc) {
  // With ratio 0.5 the direction of the major axis matters. Unlike the circles above, the rotation
  // by 1.1 goes into the axis, and the angles measured from it stay 0.4 and 2.5.
  const GArc2d a{{{1, 1}, {2, 0}, 0.5, 1}, 0.4, 2.5};
  const double c = std::cos(1.1), s = std::sin(1.1);
  const GTransf2d t{{c, s, -s, c}, {3, 4}, 1.5, {0, 0, 0}};
  GArc2d m;
  int status = -1;
  QVArcTransform2d(&a, &t, &m, &status);
  ASSERT_EQ(status, QV_OK);
  EXPECT_NEAR(m.startAngle, 0.4, 1e-10);  // the ellipse turns with its points
  EXPECT_NEAR(m.endAngle, 2.5, 1e-10);
  EXPECT_POS_NEAR(start_of(m), apply(t, start_of(a)), 1e-10);
}

TEST_F(ArcEdit, SetEndPointsAtTheSeam) {
  struct Case {
    const char* name;
    unsigned char o;
    GPosition2d s, e;
    double start, end;
  };
  // On radius 1 this is about 1e-7 from the point on the axis, inside the 1e-6 distance tolerance,
  // yet the angle must not be snapped to the seam.
  const double below = 1e-7;  // just below the +x axis
  // A point on the +x axis can be read as 0 or 2 pi, and its role decides. A counter-clockwise
  // start takes 0 and an end 2 pi; clockwise it is the other way round. The clockwise quarter
  // therefore sweeps 2 pi - 1.5 pi = pi / 2, and equal points give a full turn, not an empty arc.
  const Case cases[] = {
      {"full circle counter-clockwise", 1, {1, 0}, {1, 0}, 0, kTwoPi},
      {"full circle clockwise", 0, {1, 0}, {1, 0}, kTwoPi, 0},
      {"quarter", 1, {1, 0}, {0, 1}, 0, 0.5 * kPi},
      {"clockwise quarter from +x", 0, {1, 0}, {0, -1}, kTwoPi, 1.5 * kPi},
      {"clockwise to +x", 0, {0, 1}, {1, 0}, 0.5 * kPi, 0},
      {"just below the axis stays",
       1,
       {std::cos(below), -std::sin(below)},
       {0, 1},
       kTwoPi - below,
       0.5 * kPi},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GArc2d a = circle_arc({0, 0}, 1, c.o, 9, 9);
    int status = -1;
    QVArcSetEndPoints2d(&a, &c.s, &c.e, &status);
    EXPECT_EQ(status, QV_OK);
    EXPECT_NEAR(a.startAngle, c.start, 1e-15);
    EXPECT_NEAR(a.endAngle, c.end, 1e-15);
  }
}

TEST_F(ArcEdit, ExtendToAPoint) {
  GArc2d a = circle_arc({0, 0}, 2, 1, 1, 2);
  int status = -1;
  const GPosition2d p{0, -5};  // projects to 3 pi / 2
  // With 0 the end moves and the start stays; with 1, below, the start moves. The second call
  // continues from this result, so their order matters.
  QVArcExtendToPoint2d(&a, 0, &p, &status);
  EXPECT_EQ(status, QV_OK);
  EXPECT_NEAR(a.startAngle, 1, 1e-15);
  EXPECT_NEAR(a.endAngle, 1.5 * kPi, 1e-15);
  const GPosition2d q{3, 0};
  QVArcExtendToPoint2d(&a, 1, &q, &status);
  EXPECT_EQ(a.startAngle, 0.0);
  EXPECT_NEAR(a.endAngle, 1.5 * kPi, 1e-15);
}

TEST_F(ArcEdit, SharedFieldsForwardToTheEllipse) {
  GArc2d a{{{1, 2}, {2, 0}, 0.5, 1}, 1, 2};
  struct Case {
    std::function<int(GArc2d&)> call;
    std::vector<std::string> traces;
  };
  GPosition2d p;
  GVector2d v;
  double x = 0;
  unsigned char o = 0;
  int flag = 0;
  const GPosition2d centre{5, 6};
  const GVector2d axis{0, 3};
  // The rows run in order on one shared arc, so the effects of the setters add up. Each row lists
  // the expected traces, the ellipse call before the arc call; the minor radius setter is the one
  // row with only its own trace.
  const Case cases[] = {
      {[&](GArc2d& r) {
         int s;
         QVArcGetCenter2d(&r, &p, &s);
         return s;
       },
       {"QVElGtCen2d", "QVArGtCtr2d"}},
      {[&](GArc2d& r) {
         int s;
         QVArcSetCenter2d(&r, &centre, &s);
         return s;
       },
       {"QVElStCen2d", "QVArStCtr2d"}},
      {[&](GArc2d& r) {
         int s;
         QVArcGetMajorAxis2d(&r, &v, &s);
         return s;
       },
       {"QVElGtMAx2d", "QVArGtMAx2d"}},
      {[&](GArc2d& r) {
         int s;
         QVArcSetMajorAxis2d(&r, &axis, &s);
         return s;
       },
       {"QVElStMAx2d", "QVArStMAx2d"}},
      {[&](GArc2d& r) {
         int s;
         QVArcGetMinorAxis2d(&r, &v, &s);
         return s;
       },
       {"QVElGtMiAx2d", "QVArGtMiAx2d"}},
      {[&](GArc2d& r) {
         int s;
         QVArcGetMajorRadius2d(&r, &x, &s);
         return s;
       },
       {"QVElGtMRd2d", "QVArGtMRd2d"}},
      {[&](GArc2d& r) {
         int s;
         QVArcSetMajorRadius2d(&r, 4, &s);
         return s;
       },
       {"QVElStMRd2d", "QVArStMRd2d"}},
      {[&](GArc2d& r) {
         int s;
         QVArcGetMinorRadius2d(&r, &x, &s);
         return s;
       },
       {"QVElGtMiRd2d", "QVArGtMiRd2d"}},
      {[&](GArc2d& r) {
         int s;
         QVArcSetMinorRadius2d(&r, 1, &s);
         return s;
       },
       {"QVArStMiRd2d"}},
      {[&](GArc2d& r) {
         int s;
         QVArcGetOrientation2d(&r, &o, &s);
         return s;
       },
       {"QVElGtOrn2d", "QVArGtOrn2d"}},
      {[&](GArc2d& r) {
         int s;
         // Neither 0 nor 1 on purpose: the check after the loop expects the stored orientation to
         // be 1.
         QVArcSetOrientation2d(&r, 7, &s);
         return s;
       },
       {"QVElStOrn2d", "QVArStOrn2d"}},
      {[&](GArc2d& r) {
         int s;
         QVArcIsCircular2d(&r, &flag, &s);
         return s;
       },
       {"QVElIsCir2d", "QVArIsCir2d"}},
  };
  for (const Case& c : cases) {
    qv::test::HookRecorder hooks;
    EXPECT_EQ(c.call(a), QV_OK);
    EXPECT_EQ(hooks.traces(), c.traces);
  }
  // What the calls above left behind: the setters acted on the ellipse part only.
  EXPECT_POS_NEAR(a.ellipse.center, centre, 0);
  EXPECT_EQ(a.ellipse.orientation, 1);
  EXPECT_NEAR(std::hypot(a.ellipse.majorAxis.x, a.ellipse.majorAxis.y), 4, 1e-15);
  // The minor radius 1 is set when the major radius is already 4, which gives the ratio 0.25. Keep
  // this in mind when reordering the rows.
  EXPECT_NEAR(a.ellipse.minorMajorRatio * 4, 1, 1e-15);
  EXPECT_EQ(a.startAngle, 1.0);
  EXPECT_EQ(a.endAngle, 2.0);
  EXPECT_EQ(flag, 0);
}
