/*
 * Checks the bounding boxes that QVArcRangeBox2d and QVEllipseRangeBox2d return, and the trace
 * names the two calls leave behind. Arcs are compared first with boxes worked out by hand and
 * then, over a grid of shapes, ranges and both senses, with a box gathered from points on the arc
 * itself. Whole ellipses are compared with a closed formula for their half extents.
 */
#include <gtest/gtest.h>
#include <qvgeom2d.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/support/geometry_assert.h"
#include "tests/support/hook_recorder.h"
#include "tests/support/numbers.h"
#include "tests/support/tolerance_scope.h"

namespace {

using qv::test::kPi;

// GoogleTest builds a new fixture for each test, so the tolerances set here are in place before
// the body runs and last until it returns.
class RangeBoxTest : public testing::Test {
 protected:
  qv::test::ToleranceScope tol{1e-6, 1e-12};
};

// The ratio is minor over major: a major vector of (3, 0) with ratio 0.5 has semi-axes 3 and 1.5.
// Orientation 1 is counter-clockwise, 0 clockwise.
GEllipse2d ellipse(GPosition2d c, GVector2d major, double ratio, unsigned char orientation = 1) {
  return GEllipse2d{c, major, ratio, orientation};
}

// Box of n + 1 points sampled along the arc in its running sense: an inner estimate of the
// true box, short of it by at most R (pi / n)^2 / 2.
GBox2d sampled_box(const GArc2d& arc, int n) {
  double s = arc.startAngle, e = arc.endAngle;
  // The end is unrolled by one turn so that the samples run the right way: counter-clockwise from
  // 5.9 to 0.4 becomes 5.9 to about 6.68. Equal parameters become a whole turn in either sense.
  // One turn is enough only while start and end differ by less than 2 pi.
  if (arc.ellipse.orientation) {
    if (e <= s) e += 2 * kPi;
  } else if (e >= s) {
    e -= 2 * kPi;
  }
  // Starting from an inverted infinite box lets the first finite sample set both corners.
  GBox2d box{{INFINITY, INFINITY}, {-INFINITY, -INFINITY}};
  for (int i = 0; i <= n; ++i) {
    GPosition2d p;
    int status = -1;
    QVEllipseGetPositionFromParameter2d(&arc.ellipse, s + (e - s) * i / n, &p, &status);
    box.low = {std::min(box.low.x, p.x), std::min(box.low.y, p.y)};
    box.high = {std::max(box.high.x, p.x), std::max(box.high.y, p.y)};
  }
  return box;
}

void expect_box_near(const GBox2d& got, const GBox2d& expected, double tolerance) {
  EXPECT_POS_NEAR(got.low, expected.low, tolerance);
  EXPECT_POS_NEAR(got.high, expected.high, tolerance);
}

}  // namespace

TEST_F(RangeBoxTest, QuarterAndThreeQuarterCircles) {
  const GEllipse2d unit = ellipse({0, 0}, {1, 0}, 1.0);
  struct Case {
    const char* name;
    double start, end;
    unsigned char orientation;
    GBox2d box;
  };
  const Case cases[] = {
      {"quarter, counter-clockwise", 0, kPi / 2, 1, {{0, 0}, {1, 1}}},
      {"three quarters, from pi/2 round to 0", kPi / 2, 0, 1, {{-1, -1}, {1, 1}}},
      {"quarter, clockwise from pi/2 to 0", kPi / 2, 0, 0, {{0, 0}, {1, 1}}},
      {"upper half through pi/2",
       0.1,
       kPi - 0.1,
       1,
       {{-std::cos(0.1), std::sin(0.1)}, {std::cos(0.1), 1}}},
      {"across the seam at 0",
       1.75 * kPi,
       0.25 * kPi,
       1,
       {{std::sqrt(0.5), -std::sqrt(0.5)}, {1, std::sqrt(0.5)}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GEllipse2d e = unit;
    e.orientation = c.orientation;
    const GArc2d arc{e, c.start, c.end};
    GBox2d box;
    int status = -1;
    QVArcRangeBox2d(&arc, &box, &status);
    EXPECT_EQ(status, QV_OK);
    expect_box_near(box, c.box, 1e-15);
  }
}

TEST_F(RangeBoxTest, ArcsCrossingEachAxisDirectionAgainstSampling) {
  struct Shape {
    const char* name;
    GEllipse2d e;
  };
  const double c = std::cos(0.6), s = std::sin(0.6);
  const Shape shapes[] = {
      {"circle", ellipse({1, -1}, {2, 0}, 1.0)},
      {"circle with its axis along -x", ellipse({1, -1}, {-2, 0}, 1.0)},
      {"circle with its axis along y", ellipse({1, -1}, {0, 2}, 1.0)},
      {"circle with a rotated axis", ellipse({1, -1}, {2 * c, 2 * s}, 1.0)},
      {"axis-aligned ellipse", ellipse({0, 3}, {3, 0}, 0.4)},
      {"rotated ellipse", ellipse({-2, 0}, {3 * c, 3 * s}, 0.3)},
  };
  struct Range {
    const char* name;
    double start, end;
  };
  // Each range holds one or more of the parameters 0, pi/2, pi, 3 pi/2 (and the rotated
  // shapes' own extreme parameters) or none of them.
  const Range ranges[] = {
      {"around +x", 5.9, 0.4},      {"around +y", 1.2, 2.0},  {"around -x", 2.9, 3.5},
      {"around -y", 4.4, 5.0},      {"three axes", 0.3, 4.9}, {"none", 0.2, 1.3},
      {"almost whole", 0.01, 6.27}, {"from 0", 0.0, 2.0},     {"to 2 pi", 4.0, 2 * kPi},
  };
  for (const Shape& sh : shapes) {
    for (const Range& r : ranges) {
      // The same two parameters give complementary arcs in the two senses: 0.2 to 1.3 meets no
      // axis counter-clockwise, but clockwise it runs down to 1.3 - 2 pi and crosses all four.
      for (unsigned char orientation : {1, 0}) {
        SCOPED_TRACE(testing::Message()
                     << sh.name << ", " << r.name << ", orientation " << int(orientation));
        GArc2d arc{sh.e, r.start, r.end};
        arc.ellipse.orientation = orientation;
        GBox2d box;
        int status = -1;
        QVArcRangeBox2d(&arc, &box, &status);
        ASSERT_EQ(status, QV_OK);
        // With 20000 steps and a largest radius of 3, the samples fall short by at most 3 (pi /
        // 20000)^2 / 2, about 3.7e-8, so the 1e-7 used below leaves room.
        const GBox2d inner = sampled_box(arc, 20000);
        // The samples lie on the arc, so the box must hold them up to rounding. This one-sided
        // check notices a box that is slightly too small, which the wider two-sided tolerance
        // would let through.
        EXPECT_LE(box.low.x, inner.low.x + 1e-12);
        EXPECT_LE(box.low.y, inner.low.y + 1e-12);
        EXPECT_GE(box.high.x, inner.high.x - 1e-12);
        EXPECT_GE(box.high.y, inner.high.y - 1e-12);
        expect_box_near(box, inner, 1e-7);  // tight: within the sampling error
      }
    }
  }
}

TEST_F(RangeBoxTest, EllipseBoxes) {
  const double c = std::cos(0.6), s = std::sin(0.6);
  const double a = 3, b = 0.9;  // semi-axes of the rotated ellipse
  // Along x the ellipse is a c cos(t) - b s sin(t), whose amplitude is this root; y swaps c and s.
  // Here the half extents are about 2.528 and 1.850.
  const double hx = std::sqrt(a * a * c * c + b * b * s * s);
  const double hy = std::sqrt(a * a * s * s + b * b * c * c);
  struct Case {
    const char* name;
    GEllipse2d e;
    GBox2d box;
  };
  const Case cases[] = {
      {"circle", ellipse({1, 2}, {2, 0}, 1.0), {{-1, 0}, {3, 4}}},
      // A circle built with its axis along -x or along y: the box is neither inverted nor
      // collapsed to a point.
      {"circle, axis along -x", ellipse({1, 2}, {-2, 0}, 1.0), {{-1, 0}, {3, 4}}},
      {"circle, axis along y", ellipse({1, 2}, {0, 2}, 1.0), {{-1, 0}, {3, 4}}},
      {"axis-aligned ellipse", ellipse({0, 0}, {3, 0}, 0.5), {{-3, -1.5}, {3, 1.5}}},
      {"rotated ellipse",
       ellipse({-2, 1}, {a * c, a * s}, b / a),
       {{-2 - hx, 1 - hy}, {-2 + hx, 1 + hy}}},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.name);
    GBox2d box;
    int status = -1;
    QVEllipseRangeBox2d(&cs.e, &box, &status);
    EXPECT_EQ(status, QV_OK);
    expect_box_near(box, cs.box, 1e-14);
  }
}

TEST_F(RangeBoxTest, TraceNames) {
  const GArc2d arc{ellipse({0, 0}, {1, 0}, 1.0), 0, 1};
  qv::test::HookRecorder hooks;
  GBox2d box;
  int status = -1;
  QVArcRangeBox2d(&arc, &box, &status);
  const std::vector<std::string> traces = hooks.traces();
  // Fatal on purpose: back() on an empty vector is undefined.
  ASSERT_FALSE(traces.empty());
  EXPECT_EQ(traces.back(), "QVArRgBx2d");
  // Clearing makes the next emptiness check speak for the ellipse call alone.
  hooks.clear();
  QVEllipseRangeBox2d(&arc.ellipse, &box, &status);
  ASSERT_FALSE(hooks.traces().empty());
  EXPECT_EQ(hooks.traces().back(), "QVElRgBx2d");
}
