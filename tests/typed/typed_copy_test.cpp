// Validation, transformation and typed geometry through the kind table.
#include <gtest/gtest.h>
#include <qvgeom2d.h>

#include <string>
#include <vector>

#include "tests/support/corpus.h"
#include "tests/support/message_capture.h"
#include "tests/support/tolerance_scope.h"

using qv::test::TypedCurve;

namespace {

// The angle is in radians: the tests pass pi for a half turn and compare against std::cos and
// std::sin of the same value.
GTransf2d rotation_about(GPosition2d centre, double angle) {
  GTransf2d t;
  OvTransfRotation(&t, &centre, angle);
  return t;
}

}  // namespace

TEST(TypedValid, EveryKindOfTheCorpusIsValid) {
  qv::test::ValidationScope on(true, false);
  for (qv::test::Sample& sample : qv::test::corpus()) {
    SCOPED_TRACE(sample.name);
    qv::test::MessageCapture messages;
    // Both outputs start at -1, which matches neither expected value, so a call that leaves one of
    // them unwritten fails the checks.
    int valid = -1, s = -1;
    QVGTypedCurveValid2d(sample.curve.get(), &valid, &s);
    EXPECT_EQ(s, QV_OK);
    // A curve can be reported invalid without any message, so the list is tested for empty before
    // its first entry is read.
    EXPECT_EQ(valid, 1) << (messages.messages().empty() ? "" : messages.messages()[0]);
  }
}

TEST(TypedValid, EmptyAndUnknownTypedCurvesAreInvalidWithStatusZero) {
  qv::test::ValidationScope on(true, false);
  struct Case {
    const char* name;
    GTypedCurve2d curve;
    const char* message;
  };
  // The record itself is an ordinary unit line, so in the last three cases only the tag can make
  // the typed curve invalid.
  GLine2d line{{0, 0}, {1, 0}, 0, 1};
  const Case cases[] = {
      {"no payload", {nullptr, QV_TAG_LINE}, "GTypedCurve2d: zero pointer"},
      {"a point tag", {&line, QV_TAG_POINT}, "GTypedCurve2d: type is invalid"},
      {"a series tag", {&line, QV_TAG_PAR_SERIES}, "GTypedCurve2d: type is invalid"},
      {"an unknown tag", {&line, 7}, "GTypedCurve2d: type is invalid"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    qv::test::MessageCapture messages;
    int valid = -1, s = -1;
    QVGTypedCurveValid2d(&c.curve, &valid, &s);
    // An invalid curve is an answer, not a failed call: the verdict arrives in valid while the
    // status stays QV_OK.
    EXPECT_EQ(s, QV_OK);
    EXPECT_EQ(valid, 0);
    // Comparing the whole list also fails on a second message, not just on a wrong first one.
    EXPECT_EQ(messages.messages(), std::vector<std::string>{c.message});
  }
}

// Transforming every kind by a rotation and then by its inverse gives the curve back; into an
// empty target the kind's transformation builds a fresh payload.
TEST(TypedTransform, RotationThenInverseIsTheIdentity) {
  qv::test::ToleranceScope tol(1e-6, 1e-12);
  const GTransf2d t = rotation_about({1.5, -0.5}, 0.7);
  GTransf2d inverse;
  int rc = -1;
  OvTransfInverse(&t, &inverse, &rc);
  ASSERT_EQ(rc, 0);
  for (qv::test::Sample& sample : qv::test::corpus()) {
    SCOPED_TRACE(sample.name);
    TypedCurve moved, back;
    int s = -1;
    QVTypedCurveTransform2d(sample.curve.get(), &t, moved.get(), &s);
    ASSERT_EQ(s, QV_OK);
    // Without this check a transformation that merely copied its source would pass the round trip
    // below.
    EXPECT_FALSE(qv::test::same_curve(*moved.get(), *sample.curve.get(), 1e-3));
    QVTypedCurveTransform2d(moved.get(), &inverse, back.get(), &s);
    ASSERT_EQ(s, QV_OK);
    // The bound of 1e-10 leaves room for the round-off of two transformations, far below the 1e-3
    // by which the moved curve had to differ.
    EXPECT_TRUE(qv::test::same_curve(*back.get(), *sample.curve.get(), 1e-12 * 100));
  }
}

TEST(TypedTransform, InPlaceAndRefusals) {
  const GTransf2d t = rotation_about({0, 0}, 0.5);
  TypedCurve line = qv::test::line({0, 0}, {2, 0});
  int s = -1;
  QVTypedCurveTransform2d(line.get(), &t, line.get(), &s);  // source and target the same
  ASSERT_EQ(s, QV_OK);
  GPosition2d a, b;
  QVGetGTypedCurve2dEndPts(line.get(), &a, &b, &s);
  // The start lies on the centre of rotation, so the end tells whether the line turned: (2, 0)
  // goes to about (1.755, 0.959).
  EXPECT_NEAR(b.x, 2 * std::cos(0.5), 1e-14);
  EXPECT_NEAR(b.y, 2 * std::sin(0.5), 1e-14);

  GLine2d record{{0, 0}, {1, 0}, 0, 1};
  GTypedCurve2d unknown{&record, 77}, target{};
  QVTypedCurveTransform2d(&unknown, &t, &target, &s);
  EXPECT_EQ(s, QV_E_INVALID_ARG);
  EXPECT_EQ(target.pCurve, nullptr);  // nothing allocated for a refused tag
}

TEST(TypedGeometry, PointsAndCurvesShareOneTable) {
  // The model carries a tag but no geometry, so the allocation has to choose the payload from the
  // tag alone.
  GTypedGeometry2d model{nullptr, QV_TAG_POINT}, point{}, copy{};
  int s = -1;
  QVTypedGeometry2dAllocWithGeom(&model, &point, &s);
  ASSERT_EQ(s, QV_OK);
  static_cast<GPoint2d*>(point.pGeometry)->position = {3, 4};
  QVGTypedGeometryCopyWithAlloc2d(&point, &copy, &s);
  ASSERT_EQ(s, QV_OK);
  // A half turn about (1, 1) takes (x, y) to (2 - x, 2 - y), so (3, 4) lands on (-1, -2).
  const GTransf2d half_turn = rotation_about({1, 1}, 3.141592653589793);
  QVTypedGeometryTransform2d(&copy, &half_turn, &copy, &s);
  ASSERT_EQ(s, QV_OK);
  GPosition2d p;
  QVTypedGeomToPos2d(&copy, &p, &s);
  EXPECT_EQ(s, QV_OK);
  EXPECT_NEAR(p.x, -1, 1e-14);
  EXPECT_NEAR(p.y, -2, 1e-14);

  GTypedCurve2d as_curve{};
  QVTypedGeomToTypedCurve2d(&point, &as_curve, &s);  // a point is no curve
  EXPECT_EQ(s, QV_E_INVALID_ARG);
  EXPECT_EQ(as_curve.pCurve, nullptr);
  // The copy was made with its own allocation, so each of the two payloads is freed once.
  QVGTypedGeometryFreeMem2d(&point, &s);
  QVGTypedGeometryFreeMem2d(&copy, &s);

  for (qv::test::Sample& sample : qv::test::corpus()) {
    SCOPED_TRACE(sample.name);
    GTypedGeometry2d g{};
    QVTypedCurveToTypedGeom2d(sample.curve.get(), 0, &g, &s);
    ASSERT_EQ(s, QV_OK);
    GTypedCurve2d shared{};
    QVTypedGeomToTypedCurve2d(&g, &shared, &s);
    ASSERT_EQ(s, QV_OK);
    // The view must be compared before g is freed, and it is not freed itself; the zero tolerance
    // asks for an exact match.
    EXPECT_TRUE(qv::test::same_curve(shared, *sample.curve.get(), 0.0));
    QVGTypedGeometryFreeMem2d(&g, &s);
    EXPECT_EQ(s, QV_OK);
  }
}

// A tag the copy does not take leaves the target empty with status 5, rather than a payload of
// that tag holding nothing.
TEST(TypedGeometry, UnsupportedTagLeavesTheTargetEmpty) {
  GLine2d record{{0, 0}, {1, 0}, 0, 1};
  const GTypedCurve2d series{&record, QV_TAG_PAR_SERIES};
  GTypedGeometry2d g{};
  int s = -1;
  QVTypedCurveToTypedGeom2d(&series, 0, &g, &s);
  EXPECT_EQ(s, QV_E_INVALID_ARG);
  EXPECT_EQ(g.pGeometry, nullptr);
}
