// The degeneracy test of every kind: what collapses to a point within the tolerances, and which
// point stands for it.
#include <gtest/gtest.h>
#include <qvgeom2d.h>

#include "tests/support/corpus.h"
#include "tests/support/geometry_assert.h"
#include "tests/support/tolerance_scope.h"

using qv::test::TypedCurve;

namespace {

// A line along +x of the given length, stored as given (the two-point builder would make a line
// shorter than the tolerance a point already).
TypedCurve short_line(GPosition2d root, double length) {
  TypedCurve c = qv::test::make_typed(QV_TAG_LINE);
  c.as<GLine2d>() = GLine2d{root, {1, 0}, 0.0, length};
  return c;
}

}  // namespace

TEST(TypedDegenerate, EachKindCollapsesByItsOwnRule) {
  qv::test::ToleranceScope tol(1e-6, 1e-12);
  const double d = tol.distance();
  struct Case {
    const char* name;
    TypedCurve curve;
    int degenerate;
    GPosition2d point;
  };
  Case cases[] = {
      {"line shorter than d", short_line({1, 1}, 0.5 * d), 1, {1 + 0.25 * d, 1}},
      {"line of length 2d", qv::test::line({1, 1}, {1 + 2 * d, 1}), 0, {}},
      {"line string within d/4 of one point",
       qv::test::line_string({{2, 2}, {2 + 0.2 * d, 2}, {2, 2 + 0.2 * d}}),
       1,
       {2 + d / 15, 2 + d / 15}},
      {"line string with a real segment", qv::test::line_string({{0, 0}, {1, 0}}), 0, {}},
      {"rectangle of zero width", qv::test::rectangle({3, 4}, {0, 0}, 1.0), 1, {3, 4}},
      {"rectangle", qv::test::rectangle({3, 4}, {1, 0}, 1.0), 0, {}},
      {"ellipse below the relative tolerance",
       qv::test::ellipse({5, 5}, {1e-13, 0}, 1.0),
       1,
       {5, 5}},
      {"flat ellipse", qv::test::ellipse({5, 5}, {3, 0}, 1e-13), 1, {5, 5}},
      {"ellipse within d both ways", qv::test::ellipse({5, 5}, {0.5 * d, 0}, 0.5), 1, {5, 5}},
      {"thin but real ellipse", qv::test::ellipse({5, 5}, {3, 0}, 1e-6), 0, {}},
      // Equal angles are a full turn: the end points coincide, the arc is a whole circle.
      {"full-turn arc", qv::test::arc({0, 0}, {1, 0}, 1.0, 1.0, 1.0), 0, {}},
      {"arc of length d/2 on a unit circle",
       qv::test::arc({0, 0}, {1, 0}, 1.0, 0.0, 0.5 * d),
       1,
       {1, 0.25 * d}},
      {"arc of length 2d", qv::test::arc({0, 0}, {1, 0}, 1.0, 0.0, 2 * d), 0, {}},
      {"B-spline with coincident poles",
       qv::test::bspline(2, {{7, 7}, {7, 7 + 0.1 * d}}, {0, 0, 1, 1}),
       1,
       {7, 7 + 0.05 * d}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    int degenerate = -1, s = -1;
    GPosition2d p{-99, -99};
    QVTypedCurveCheckDegen2d(c.curve.get(), &degenerate, &p, &s);
    EXPECT_EQ(s, QV_OK);
    EXPECT_EQ(degenerate, c.degenerate);
    if (c.degenerate) {
      EXPECT_POS_NEAR(p, c.point, 1e-3 * d);
    } else {
      EXPECT_EQ(p.x, -99);  // written only for a degenerate curve
    }
  }
}

// A scope the record does not know yet is computed and kept.
TEST(TypedDegenerate, UnknownScopeIsComputedAndStored) {
  TypedCurve s = qv::test::line_string({{0, 0}, {1, 1}, {2, 0}});
  s.as<GLineString2d>().scope = 0;
  int degenerate = -1, status = -1;
  GPosition2d p;
  QVTypedCurveCheckDegen2d(s.get(), &degenerate, &p, &status);
  EXPECT_EQ(status, QV_OK);
  EXPECT_EQ(degenerate, 0);
  EXPECT_EQ(s.as<GLineString2d>().scope, QV_SCOPE_PLANAR);
}
