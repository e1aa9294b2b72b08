// Equality field by field and geometric equality, with the overlap's parameters, and their
// agreement with the intersection of the same curves.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/analysis/relation/relation_support.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/corpus.h"

namespace qv::test {
namespace {

// Two notions of sameness are tested here. equal() asks whether two records hold the same data,
// with no tolerance argument, and checks the status itself so that callers need only compare the
// returned answer. geom_equal() asks whether the curves share a stretch within a tolerance the
// caller gives, and hands back the parameters of that stretch along with the status. Some
// geometric answers are then checked against Meets, which intersects the same two curves, and the
// last test repeats a comparison while allocations fail.
int equal(const GTypedCurve2d& a, const GTypedCurve2d& b, int expected_status = QV_OK) {
  int status = -1;
  const int r = QVTwoGTypedCurvesEqual2d(&a, &b, &status);
  EXPECT_EQ(status, expected_status);
  return r;
}

TEST(CurvesEqual, FieldsJustInsideAndOutsideTheTolerance) {
  const double d = dist_tol();
  const GLine2d l = line_of({0, 0}, {1, 0});
  const GLine2d reversed = line_of({1, 0}, {0, 0});
  const GLine2d nearEnd = line_of({0, 0}, {1, 0.5 * d}), farEnd = line_of({0, 0}, {1, 2 * d});
  const GEllipse2d c1 = circle_of({0, 0}, 2.0, 1), c0 = circle_of({0, 0}, 2.0, 0);
  // Turning an axis of length 2 by 0.4 * d / 2 moves its tip by about 0.4 * d, which is within the
  // tolerance.
  const GEllipse2d turnedNear = ellipse_of({0, 0}, 2.0, 2.0, 0.4 * d / 2.0);
  // The same circle as c1 point for point, but parameters count from (-2, 0) instead of (2, 0).
  // Field equality must therefore say no, and the arcs from 0 to 1 on the two records lie on
  // opposite sides of the circle.
  const GEllipse2d opposite{{0, 0}, {-2.0, 0.0}, 1.0, 1};
  const GArc2d a = arc_of(c1, 0.0, 1.0), aOpposite = arc_of(opposite, 0.0, 1.0);
  const GArc2d aNear = arc_of(c1, 0.5 * d, 1.0), aFar = arc_of(c1, 2 * d, 1.0);
  const GRectangle2d r{{0, 0}, {2, 0}, 0.5}, rSheared{{0, 0}, {2, 1}, 0.5};
  // The ratio is a pure number, yet it is held to the same tolerance as the coordinates: 2 * d off
  // is already unequal.
  const GRectangle2d rNear{{0.5 * d, 0}, {2, 0}, 0.5}, rFar{{0, 0}, {2, 0}, 0.5 + 2 * d};
  struct Case {
    const char* name;
    GTypedCurve2d a, b;
    int expected;
  } cases[] = {
      {"line with itself", typed(l), typed(l), 1},
      {"line reversed", typed(l), typed(reversed), 0},
      {"line end just inside", typed(l), typed(nearEnd), 1},
      {"line end just outside", typed(l), typed(farEnd), 0},
      {"circles of both senses", typed(c1), typed(c0), 0},
      {"major axis turned just inside", typed(c1), typed(turnedNear), 1},
      {"opposite major axes", typed(c1), typed(opposite), 0},
      {"arc on opposite axes", typed(a), typed(aOpposite), 0},
      {"arc start just inside", typed(a), typed(aNear), 1},
      {"arc start just outside", typed(a), typed(aFar), 0},
      {"rectangle width sheared", typed(r), typed(rSheared), 0},
      {"rectangle anchor just inside", typed(r), typed(rNear), 1},
      {"rectangle ratio just outside", typed(r), typed(rFar), 0},
      {"different kinds", typed(c1), typed(a), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(equal(c.a, c.b), c.expected);
    // Asked both ways round, since the answer must not depend on which curve comes first.
    EXPECT_EQ(equal(c.b, c.a), c.expected);
  }
}

TEST(CurvesEqual, PointsPolesKnotsAndWeights) {
  const double d = dist_tol();
  const TypedCurve s1 = line_string({{0, 0}, {1, 0}, {1, 1}});
  const TypedCurve s2 = line_string({{0, 0}, {1, 0.5 * d}, {1, 1}});
  const TypedCurve s3 = line_string({{0, 0}, {1, 2 * d}, {1, 1}});
  // Repeats s1's three points and adds a fourth, so only the count tells them apart.
  const TypedCurve s4 = line_string({{0, 0}, {1, 0}, {1, 1}, {1, 2}});
  EXPECT_EQ(equal(*s1.get(), *s2.get()), 1);
  EXPECT_EQ(equal(*s1.get(), *s3.get()), 0);
  EXPECT_EQ(equal(*s1.get(), *s4.get()), 0);

  // Order 3 with three poles takes 3 + 3 = 6 knots. All the curves below share them, so a
  // difference comes from a pole or a weight alone.
  const std::vector<double> knots{0, 0, 0, 1, 1, 1};
  const TypedCurve b1 = bspline(3, {{0, 0}, {1, 1}, {2, 0}}, knots);
  const TypedCurve b2 = bspline(3, {{0, 0}, {1, 1 + 0.5 * d}, {2, 0}}, knots);
  const TypedCurve b3 = bspline(3, {{0, 0}, {1, 1 + 2 * d}, {2, 0}}, knots);
  const TypedCurve w1 = bspline(3, {{0, 0}, {1, 1}, {2, 0}}, knots, {1, 0.5, 1});
  // Only the middle weight differs, by 2 * d; the poles and knots match w1's.
  const TypedCurve w2 = bspline(3, {{0, 0}, {1, 1}, {2, 0}}, knots, {1, 0.5 + 2 * d, 1});
  EXPECT_EQ(equal(*b1.get(), *b2.get()), 1);
  EXPECT_EQ(equal(*b1.get(), *b3.get()), 0);
  EXPECT_EQ(equal(*b1.get(), *w1.get()), 0) << "rational against polynomial";
  EXPECT_EQ(equal(*w1.get(), *w1.get()), 1);
  EXPECT_EQ(equal(*w1.get(), *w2.get()), 0);
}

TEST(CurvesEqual, ChainsMemberByMember) {
  std::vector<TypedCurve> m1, m2, m3;
  m1.push_back(line({0, 0}, {1, 0}));
  m1.push_back(line({1, 0}, {1, 1}));
  m2.push_back(line({0, 0}, {1, 0}));
  m2.push_back(line({1, 0}, {1, 1}));
  m3.push_back(line({0, 0}, {1, 0}));
  // The arc starts at (1, 1) + (0, -1) = (1, 0), where the first member ends, so the chain still
  // joins up and differs from c1 only in its second member's kind.
  m3.push_back(arc({1, 1}, {0, -1}, 1.0, 0.0, kPi / 2));
  // The vectors are moved into the chains, so m1, m2 and m3 must not be used after this. That is
  // why m2 builds m1's members again instead of sharing them.
  const TypedCurve c1 = chain(std::move(m1)), c2 = chain(std::move(m2)), c3 = chain(std::move(m3));
  EXPECT_EQ(equal(*c1.get(), *c2.get()), 1);
  EXPECT_EQ(equal(*c1.get(), *c3.get()), 0);

  // A chain holding a chain cannot be compared.
  std::vector<TypedCurve> inner, n1, n2;
  inner.push_back(line({0, 0}, {1, 0}));
  n1.push_back(chain(std::move(inner)));
  std::vector<TypedCurve> inner2;
  inner2.push_back(line({0, 0}, {1, 0}));
  n2.push_back(chain(std::move(inner2)));
  const TypedCurve nested1 = chain(std::move(n1)), nested2 = chain(std::move(n2));
  // The two chains have the same content, so the 0 here comes with a refusal and not from a
  // difference; the status tells the two apart.
  EXPECT_EQ(equal(*nested1.get(), *nested2.get(), QV_E_INVALID_ARG), 0);
}

TEST(CurvesEqual, KindsWithoutTheTestAndNullsAreRefused) {
  GPosition2d where{1, 2};
  const GTypedCurve2d p{&where, QV_TAG_POINT};
  // Even a record compared with itself is refused when its kind has no such test.
  EXPECT_EQ(equal(p, p, QV_E_INVALID_ARG), 0);
  int status = -1;
  EXPECT_EQ(QVTwoGTypedCurvesEqual2d(&p, nullptr, &status), 0);
  EXPECT_EQ(status, QV_E_INVALID_ARG);
}

// Despite their names, `first` and `last` go by curve: `first` holds the two parameters of the
// shared stretch on the first curve passed, `last` those on the second. Element 0 of each belongs
// to one end of the stretch and element 1 to the other, so the pairs can run downwards.
struct GeomResult {
  int equal = -1, status = -1;
  double first[2] = {0, 0}, last[2] = {0, 0};
};

GeomResult geom_equal(const GTypedCurve2d& a, const GTypedCurve2d& b, double tol) {
  GeomResult r;
  QVTwoGTypedCurvesGeomEqual2d(&a, &b, tol, &r.equal, r.first, r.last, &r.status);
  return r;
}

TEST(CurvesGeomEqual, ShorterLineOnALongerOneGivesTheOverlapParameters) {
  // A line's parameter is the distance from its start. The shared piece from x = 1 to x = 3 is
  // thus 1 to 3 on `a`, and 0 to 2 on `b`, which starts at x = 1.
  const GLine2d a = line_of({0, 0}, {4, 0}), b = line_of({1, 0}, {3, 0});
  const GeomResult r = geom_equal(typed(a), typed(b), 1e-6);
  ASSERT_EQ(r.status, QV_OK);
  EXPECT_EQ(r.equal, 1);
  const double k = 10 * dist_tol();
  EXPECT_NEAR(r.first[0], 1.0, k);
  EXPECT_NEAR(r.first[1], 3.0, k);
  EXPECT_NEAR(r.last[0], 0.0, k);
  EXPECT_NEAR(r.last[1], 2.0, k);
  // The other way round the longer line's ends are not on the shorter one: the same answer.
  const GeomResult back = geom_equal(typed(b), typed(a), 1e-6);
  EXPECT_EQ(back.equal, 1);
  EXPECT_NEAR(back.first[0], 0.0, k);
  // `b` is now the first argument, so its range 0 to 2 moves from `last` to `first`.
  EXPECT_NEAR(back.first[1], 2.0, k);
}

TEST(CurvesGeomEqual, NearBoundaryCasesAgreeWithTheIntersection) {
  // The offsets below are multiples of this value, not of the library's distance tolerance,
  // because geometric equality takes its tolerance from the caller.
  const double tol = 1e-3;
  const GEllipse2d circle = circle_of({0, 0}, 2.0);
  const GEllipse2d circleCw = circle_of({0, 0}, 2.0, 0);
  const GEllipse2d bigger = circle_of({0, 0}, 2.0 + 2 * tol);
  const GArc2d onCircle = arc_of(circle, 0.5, 2.0);
  const GArc2d reversedArc = arc_of(circleCw, 2.0, 0.5);
  const GArc2d inside = arc_of(circle_of({0, 0}, 2.0 + 0.5 * tol), 0.5, 2.0);
  const GArc2d outside = arc_of(circle_of({0, 0}, 2.0 + 2 * tol), 0.5, 2.0);
  const GLine2d l = line_of({0, 0}, {4, 0});
  // Runs past both ends of `l`, so neither of its own ends is near `l`; the match has to be found
  // from the ends of `l`.
  const GLine2d lInside = line_of({-1, 0.5 * tol}, {5, 0.5 * tol});
  const GLine2d lOutside = line_of({-1, 2 * tol}, {5, 2 * tol});
  const GLine2d lReversed = line_of({3, 0}, {1, 0});
  // Shares just the end point (4, 0) with `l`. A single common point is no stretch, so the answer
  // is 0.
  const GLine2d corner = line_of({4, 0}, {4, 3});
  // It climbs 4 * tol over a length of 2, so it is more than `tol` away from `l` once past x =
  // 1.5. Having its start and its first quarter within tolerance must not be enough.
  const GLine2d tilted = line_of({1, 0}, {3, 4 * tol});  // starts on l, leaves it
  struct Case {
    const char* name;
    GTypedCurve2d a, b;
    int expected;
  } cases[] = {
      {"arc on its circle", typed(onCircle), typed(circle), 1},
      {"circle on the arc", typed(circle), typed(onCircle), 1},
      {"arc against the clockwise arc", typed(onCircle), typed(reversedArc), 1},
      {"circles of both senses", typed(circle), typed(circleCw), 1},
      {"circle just outside", typed(circle), typed(bigger), 0},
      {"arc just inside", typed(onCircle), typed(inside), 1},
      {"arc just outside", typed(onCircle), typed(outside), 0},
      {"line just inside", typed(l), typed(lInside), 1},
      {"line just outside", typed(l), typed(lOutside), 0},
      {"reversed piece", typed(l), typed(lReversed), 1},
      {"lines meeting at a corner", typed(l), typed(corner), 0},
      {"line leaving the other", typed(l), typed(tilted), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const GeomResult r = geom_equal(c.a, c.b, tol);
    ASSERT_EQ(r.status, QV_OK);
    EXPECT_EQ(r.equal, c.expected);
    // The case names steer this check: one containing "inside" is 0.5 * tol = 5e-4 away from its
    // partner, and Meets is given no tolerance that would accept such a gap. Renaming a case can
    // therefore change whether it is compared with the intersection.
    if (c.expected == 1 && std::string(c.name).find("inside") == std::string::npos &&
        std::string(c.name) != "circles of both senses") {
      // Lying on one another within the distance tolerance: one overlap, no crossing.
      const Meets m(c.a, c.b);
      ASSERT_EQ(m.status, QV_OK);
      EXPECT_EQ(m.numOverlaps, 1);
      EXPECT_EQ(m.numPoints, 0);
    }
  }
}

TEST(CurvesGeomEqual, CurvesOverlappingInPartGiveTheStretch) {
  const GEllipse2d circle = circle_of({0, 0}, 2.0);
  // Both arcs lie on one circle record, so a point has the same angle on each, and `first` and
  // `last` must agree.
  const GArc2d a = arc_of(circle, 0.5, 2.0), b = arc_of(circle, 1.0, 3.0);
  const GeomResult r = geom_equal(typed(a), typed(b), 1e-6);
  ASSERT_EQ(r.status, QV_OK);
  EXPECT_EQ(r.equal, 1);
  // a's end lies on b, then b's start on a: the stretch from angle 2 back to angle 1.
  EXPECT_NEAR(r.first[0], 2.0, 1e-6);
  EXPECT_NEAR(r.first[1], 1.0, 1e-6);
  EXPECT_NEAR(r.last[0], 2.0, 1e-6);
  EXPECT_NEAR(r.last[1], 1.0, 1e-6);
  const Meets m(typed(a), typed(b));
  EXPECT_EQ(m.numOverlaps, 1);
  // Crossing pieces share no stretch.
  const GLine2d l = line_of({0, 0}, {4, 0}), cross = line_of({2, -1}, {2, 1});
  // The lines cross at (2, 0), inside both, yet share no length.
  EXPECT_EQ(geom_equal(typed(l), typed(cross), 1e-6).equal, 0);
}

TEST(CurvesGeomEqual, BSplinePieceOnTheWholeCurve) {
  const TypedCurve whole =
      bspline(4, {{0, 0}, {1, 2}, {3, 2}, {4, 0}, {6, -1}}, {0, 0, 0, 0, 0.5, 1, 1, 1, 1});
  TypedCurve piece;
  int status = -1;
  QVTypedCurveSplitAct2d(whole.get(), 0.2, 0.7, piece.get(), &status);
  ASSERT_EQ(status, QV_OK);
  const GeomResult r = geom_equal(*piece.get(), *whole.get(), 1e-6);
  ASSERT_EQ(r.status, QV_OK);
  EXPECT_EQ(r.equal, 1);
  // `whole` is the second argument, so `last` gives back the two parameters it was split at.
  EXPECT_NEAR(r.last[0], 0.2, 1e-6);
  EXPECT_NEAR(r.last[1], 0.7, 1e-6);
  // The whole curve is not on the piece.
  const GeomResult back = geom_equal(*whole.get(), *piece.get(), 1e-6);
  EXPECT_EQ(back.equal, 1) << "the piece lies on the whole curve whichever comes first";
}

TEST(CurvesGeomEqual, AllocationFailuresAreReported) {
  // Arcs sharing a stretch: the piece of the second one is cut out and sampled.
  const TypedCurve circle = arc({0, 0}, {2, 0}, 1.0, 1.0, 3.0);
  const TypedCurve a = arc({0, 0}, {2, 0}, 1.0, 0.5, 2.0);
  for_each_allocation_failure(
      [&](int* status) {
        int eq = -1;
        double first[2], last[2];
        QVTwoGTypedCurvesGeomEqual2d(a.get(), circle.get(), 1e-6, &eq, first, last, status);
        // A run may still succeed, and then the answer must be the right one: a failure that was
        // absorbed may not turn into a wrong 0.
        if (*status == QV_OK) {
          EXPECT_EQ(eq, 1);
        }
      },
      {QV_E_NO_MEMORY, QV_E_FAILED});
}

}  // namespace
}  // namespace qv::test
