// Orientation of every closed kind in both senses, through its own function and the typed one,
// and the refusals of open curves and kinds without a sense.
#include <gtest/gtest.h>
#include <qvgeom2d.h>

#include <string>
#include <vector>

#include "tests/analysis/region/region_support.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/corpus.h"
#include "tests/support/hook_recorder.h"
#include "tests/support/tolerance_scope.h"

namespace {

using qv::test::kPi;
using qv::test::kTwoPi;
using qv::test::TypedCurve;

// The fixture is built anew for each test, so every orientation below is asked under the same
// tolerances, whatever an earlier test had set.
class Orientation : public testing::Test {
 protected:
  qv::test::ToleranceScope tol{1e-6, 1e-12};
};

// A closed curve of each kind, counter-clockwise, and its reversal (the library's own).
std::vector<std::pair<std::string, TypedCurve>> closed_kinds() {
  // Every entry must be closed and counter-clockwise as built, because the test expects sense 1
  // from the curve and 0 from its reversal.
  std::vector<std::pair<std::string, TypedCurve>> out;
  out.emplace_back("line string",
                   qv::test::line_string({{0, 0}, {2, 0}, {3, 1}, {1, 2}, {-1, 1}, {0, 0}}));
  // About 10^8 from the origin a product such as 6e7 * 8e7 = 4.8e15 is rounded to a whole number,
  // while the polygon's area is only about 13.6. An area summed from raw coordinates could
  // therefore lose its sign.
  out.emplace_back("line string far away",
                   qv::test::line_string(qv::test::region::wavy_polygon(500, {6e7, 8e7}, 2.0)));
  out.emplace_back("rectangle", qv::test::rectangle({1, 1}, {3, 1}, 0.5));
  out.emplace_back("ellipse", qv::test::ellipse({0, 0}, {3, 4}, 0.4));
  out.emplace_back("B-spline circle", qv::test::region::exact_circle({2, -1}, 1.5));
  // The repeated end knots make the curve start and end on its first and last poles, and both are
  // (0, 0), which closes it.
  out.emplace_back("closed cubic B-spline",
                   qv::test::bspline(4, {{0, 0}, {2, -1}, {4, 1}, {3, 3}, {0, 3}, {-1, 1}, {0, 0}},
                                     {0, 0, 0, 0, 1, 2, 3, 4, 4, 4, 4}));
  {
    std::vector<TypedCurve> m;
    m.push_back(qv::test::line({0, 0}, {3, 0}));
    // The members must meet end to end. The arc about (3, 1) leaves the line's end (3, 0) at angle
    // 1.5 pi and ends at 0.5 pi on (3, 2), where the line string starts; the B-spline then leads
    // from (0, 2) back to (0, 0).
    m.push_back(qv::test::arc({3, 1}, {1, 0}, 1.0, 1.5 * kPi, 0.5 * kPi));
    m.push_back(qv::test::line_string({{3, 2}, {1, 2.5}, {0, 2}}));
    m.push_back(qv::test::bspline(3, {{0, 2}, {-1, 1}, {0, 0}}, {0, 0, 0, 1, 1, 1}));
    out.emplace_back("chain of four kinds", qv::test::chain(std::move(m)));
  }
  {
    std::vector<TypedCurve> m;
    m.push_back(qv::test::rectangle({0, 0}, {1, 0}, 2.0));
    out.emplace_back("chain of one rectangle", qv::test::chain(std::move(m)));
  }
  {
    std::vector<TypedCurve> m;
    m.push_back(qv::test::arc({0, 0}, {1, 0}, 1.0, 0, kTwoPi));
    out.emplace_back("chain of one whole-turn arc", qv::test::chain(std::move(m)));
  }
  return out;
}

// A chain is reversed into a new empty record; any other kind first gets an output record
// allocated to match the source, which the reverse call then fills.
TypedCurve reversal(const TypedCurve& c) {
  TypedCurve r;
  int s = -1;
  if (c->type == QV_TAG_COMPLEX_STRING) {
    r = qv::test::make_typed(QV_TAG_COMPLEX_STRING);
    QVGComplexString2dReverse(&c.as<GComplexString2d>(), &r.as<GComplexString2d>(), &s);
  } else {
    GTypedCurve2d out{};
    QVTypedCurve2dAllocWithCurve(c.get(), &out, &s);
    // Checked here because the reverse call below overwrites the status.
    EXPECT_EQ(s, QV_OK);
    r = TypedCurve(out);
    QVTypedCurveReverse2d(c.get(), r.get(), &s);
  }
  EXPECT_EQ(s, QV_OK);
  return r;
}

// The sense by the kind's own function.
int own_orientation(const GTypedCurve2d& c) {
  // The line string, rectangle and ellipse cases report no status, so s starts at success for the
  // shared check at the end. A kind not handled leaves o at -1, which matches neither sense.
  int o = -1, s = 0;
  switch (c.type) {
    case QV_TAG_LINE_STRING: {
      const auto& ls = *static_cast<const GLineString2d*>(c.pCurve);
      QVGetLineStringOrientation2d(ls.numPoints, ls.pPoints, &o);
      break;
    }
    case QV_TAG_BSPLINE:
      QVGetBspCurveOrientation2d(static_cast<const GBspCurve2d*>(c.pCurve), &o, &s);
      break;
    case QV_TAG_COMPLEX_STRING: {
      // 9 is neither sense, so a result that was not written cannot pass for one.
      unsigned char u = 9;
      QVComplexStringGetOrientation2d(static_cast<const GComplexString2d*>(c.pCurve), &u, &s);
      o = u;
      break;
    }
    case QV_TAG_RECTANGLE:
      // The sign of the ratio carries the sense: 0.5 as built gives 1, and a negative ratio gives
      // 0.
      o = static_cast<const GRectangle2d*>(c.pCurve)->heightWidthRatio > 0 ? 1 : 0;
      break;
    case QV_TAG_ELLIPSE:
      o = static_cast<const GEllipse2d*>(c.pCurve)->orientation;
      break;
    default:
      break;
  }
  EXPECT_EQ(s, QV_OK);
  return o;
}

TEST_F(Orientation, EveryClosedKindInBothSenses) {
  for (auto& [name, curve] : closed_kinds()) {
    SCOPED_TRACE(name);
    TypedCurve back = reversal(curve);
    // The pairs hold pointers, so both senses run through the same checks without copying a curve.
    for (const auto& [c, sense] : {std::pair<const TypedCurve*, int>{&curve, 1}, {&back, 0}}) {
      SCOPED_TRACE(sense ? "as built" : "reversed");
      int typed = -1, status = -1;
      QVGetTypedCurveOrientation2d(c->get(), &typed, &status);
      EXPECT_EQ(status, QV_OK);
      EXPECT_EQ(typed, sense);
      EXPECT_EQ(own_orientation(*c->get()), sense);
    }
  }
}

TEST_F(Orientation, LineStringsWithoutAnArea) {
  int o = -1;
  QVGetLineStringOrientation2d(2, std::vector<GPosition2d>{{0, 0}, {1, 1}}.data(), &o);
  EXPECT_EQ(o, 0);
  // Reset so that the 0 of the previous call cannot satisfy the next check.
  o = -1;
  QVGetLineStringOrientation2d(5, nullptr, &o);
  EXPECT_EQ(o, 0);
  QVGetLineStringOrientation2d(5, nullptr, nullptr);  // nothing to write to: nothing happens
  // Collinear points: no area, so not counter-clockwise.
  const std::vector<GPosition2d> flat = {{0, 0}, {1, 1}, {2, 2}, {0, 0}};
  QVGetLineStringOrientation2d(4, flat.data(), &o);
  EXPECT_EQ(o, 0);
}

TEST_F(Orientation, OpenCurvesAndKindsWithoutASense) {
  struct Case {
    const char* name;
    TypedCurve curve;
    int status;
  };
  std::vector<Case> cases;
  cases.push_back(
      {"open line string", qv::test::line_string({{0, 0}, {1, 0}, {1, 1}}), QV_E_INVALID_ARG});
  cases.push_back({"a line", qv::test::line({0, 0}, {1, 0}), QV_E_INVALID_ARG});
  // An arc is never a closed curve of its own, not even over a whole turn (a chain of it is).
  cases.push_back(
      {"a whole-turn arc", qv::test::arc({0, 0}, {1, 0}, 1.0, 0, kTwoPi), QV_E_INVALID_ARG});
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new recorder for each case, so the last error read below belongs to this call.
    qv::test::HookRecorder hooks;
    int o = -1, status = -1;
    QVGetTypedCurveOrientation2d(c.curve.get(), &o, &status);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(o, 0);
    // Stops the test here if nothing was recorded, since back() on an empty list is undefined.
    ASSERT_FALSE(hooks.errors().empty());
    EXPECT_EQ(hooks.errors().back(), (qv::test::Error{c.status, "QVTCGtOrt2d"}));
  }
  GComplexString2d empty{nullptr, 0, 0, 0};
  unsigned char u = 7;
  int status = -1;
  QVComplexStringGetOrientation2d(&empty, &u, &status);
  EXPECT_EQ(status, QV_E_INVALID_ARG);
}

// A chain whose polygon needs more than the local area (over 4092 bytes: a line string of
// 1000 points) takes it from the heap, and releases it on every path.
TEST_F(Orientation, ChainPolygonOnTheHeapWhenMemoryRunsOut) {
  std::vector<GPosition2d> points = qv::test::region::wavy_polygon(1000, {0, 0}, 5.0);
  // Dropping the repeated first point leaves 1000 points in an open string; the line added below
  // closes the loop. At 16 bytes a point they need 16000 bytes.
  points.pop_back();
  std::vector<TypedCurve> m;
  m.push_back(qv::test::line_string(points));
  m.push_back(qv::test::line(points.back(), points.front()));
  TypedCurve loop = qv::test::chain(std::move(m));
  qv::test::for_each_allocation_failure([&](int* status) {
    unsigned char u = 9;
    QVComplexStringGetOrientation2d(&loop.as<GComplexString2d>(), &u, status);
    // Runs in which an allocation fails may end with an error status, so the sense is checked only
    // on success.
    if (*status == QV_OK) {
      EXPECT_EQ(u, 1);
    }
  });
}

}  // namespace
