#include <gtest/gtest.h>
#include <kelbra/settings.h>
#include <qvgeom2d.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/support/alloc_failure.h"
#include "tests/support/hook_recorder.h"
#include "tests/support/tolerance_scope.h"

namespace {

using qv::test::HookRecorder;

class ScopeTest : public testing::Test {
 protected:
  qv::test::ToleranceScope tol{1e-6, 1e-12};
  const double d = tol.distance();
};

unsigned char scope_of(const std::vector<GPosition2d>& pts, int* status) {
  unsigned char scope = 99;
  QVSetScope2d(static_cast<int>(pts.size()), pts.empty() ? nullptr : pts.data(), 0, nullptr, &scope,
               status);
  return scope;
}

// Points along a slanted line through an offset origin, so nothing rides on an axis.
GPosition2d on_line(double s, double off = 0.0) {
  const double ux = 0.6, uy = 0.8;
  return {250.0 + s * ux - off * uy, -40.0 + s * uy + off * ux};
}

}  // namespace

TEST_F(ScopeTest, PointSets) {
  struct Case {
    std::string name;
    std::vector<GPosition2d> pts;
    unsigned char scope;
  };
  const std::vector<Case> cases = {
      {"empty", {}, QV_SCOPE_POINT},
      {"one point", {{3, 4}}, QV_SCOPE_POINT},
      {"three within 0.4 d", {{1, 1}, {1 + 0.4 * d, 1}, {1, 1 + 0.4 * d}}, QV_SCOPE_POINT},
      {"two 0.8 d apart", {{1, 1}, {1 + 0.8 * d, 1}}, QV_SCOPE_POINT},
      {"two distinct points", {{0, 0}, {3, 4}}, QV_SCOPE_LINEAR},
      {"three on a line", {on_line(0), on_line(2), on_line(3)}, QV_SCOPE_LINEAR},
      {"four on a line", {on_line(0), on_line(1), on_line(5), on_line(2)}, QV_SCOPE_LINEAR},
      {"five on a line",
       {on_line(0), on_line(1), on_line(2), on_line(3), on_line(4)},
       QV_SCOPE_LINEAR},
      {"five, one 0.9 d off",
       {on_line(0), on_line(1), on_line(2, 0.9 * d), on_line(3), on_line(4)},
       QV_SCOPE_LINEAR},
      {"five, one 2 d off",
       {on_line(0), on_line(1), on_line(2, 2 * d), on_line(3), on_line(4)},
       QV_SCOPE_PLANAR},
      {"unit square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, QV_SCOPE_PLANAR},
      {"triangle", {{0, 0}, {1, 0}, {0, 1}}, QV_SCOPE_PLANAR},
      {"closed polyline back and forth",
       {on_line(0), on_line(3), on_line(1), on_line(4), on_line(0)},
       QV_SCOPE_LINEAR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HookRecorder hooks;
    int status = -1;
    EXPECT_EQ(scope_of(c.pts, &status), c.scope);
    EXPECT_EQ(status, QV_OK);
    EXPECT_EQ(hooks.traces(), (std::vector<std::string>{"QVStScope2d"}));
  }
}

// With the spline library's tolerance at 1.0 its classification calls every set here collinear;
// the quick rejection (10 d = 1e-5 off the line through the centroid and the first point)
// answers planar before it when the point count/4 or 3 count/4 lies 2e-5 off.
TEST_F(ScopeTest, QuickRejectionSamplesQuarterPoints) {
  int rc = 0;
  KbSetDistTolerance(1.0, &rc);
  ASSERT_EQ(rc, 0);
  struct Case {
    const char* name;
    int off_index;  // of 8 points on a line; -1: none off
    unsigned char scope;
  };
  const Case cases[] = {
      {"none off", -1, QV_SCOPE_LINEAR},
      {"point count/4 off", 2, QV_SCOPE_PLANAR},
      {"point 3 count/4 off", 6, QV_SCOPE_PLANAR},
      {"an unsampled point off: left to the classification", 3, QV_SCOPE_LINEAR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<GPosition2d> pts;
    for (int i = 0; i < 8; ++i) pts.push_back(on_line(i, i == c.off_index ? 2e-5 : 0.0));
    int status = -1;
    EXPECT_EQ(scope_of(pts, &status), c.scope);
    EXPECT_EQ(status, QV_OK);
  }
}

TEST_F(ScopeTest, LargeSetsUseAHeapWorkArray) {
  std::vector<GPosition2d> pts;
  for (int i = 0; i < 200; ++i) pts.push_back(on_line(0.01 * i * i));  // 4800 bytes of work
  int status = -1;
  EXPECT_EQ(scope_of(pts, &status), QV_SCOPE_LINEAR);
  EXPECT_EQ(status, QV_OK);
  qv::test::for_each_allocation_failure(
      [&](int* st) {
        unsigned char scope = 0;
        QVSetScope2d(200, pts.data(), 0, nullptr, &scope, st);
        if (*st == QV_OK) {
          EXPECT_EQ(scope, QV_SCOPE_LINEAR);
        }
      },
      {QV_E_OVERFLOW});
  pts[150] = on_line(0.01 * 150 * 150, 3 * d);
  EXPECT_EQ(scope_of(pts, &status), QV_SCOPE_PLANAR);
}

TEST_F(ScopeTest, RefusesMissingArrays) {
  int status = -1;
  QVSetScope2d(3, nullptr, 0, nullptr, nullptr, &status);
  EXPECT_EQ(status, QV_E_INVALID_ARG);
  unsigned char scope = 0;
  QVSetScope2d(3, nullptr, 0, nullptr, &scope, &status);
  EXPECT_EQ(status, QV_E_INVALID_ARG);
  QVSetScope2d(-4, nullptr, 0, nullptr, &scope, &status);  // a negative count is refused
  EXPECT_EQ(status, QV_E_INVALID_ARG);
  QVSetScope2d(0, nullptr, 0, nullptr, &scope, &status);  // no points: a point set
  EXPECT_EQ(status, QV_OK);
  EXPECT_EQ(scope, QV_SCOPE_POINT);
}

TEST_F(ScopeTest, ExchangePoles) {
  struct Case {
    std::string name;
    std::vector<double> poles;
    std::vector<double> weights;  // empty: not rational
    unsigned char scope;
  };
  const std::vector<Case> cases = {
      {"coincident", {1, 2, 3, 1, 2, 3 + 0.4 * d}, {}, QV_SCOPE_POINT},
      {"collinear", {0, 0, 0, 1, 1, 1, 3, 3, 3}, {}, QV_SCOPE_LINEAR},
      {"planar", {0, 0, 0, 1, 0, 0, 0, 1, 5}, {}, QV_SCOPE_PLANAR},
      {"non-planar", {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}, {}, QV_SCOPE_NONPLANAR},
      // Stored weighted: (0,1,0), (1,1,0), (2,1,0) after division, collinear.
      {"weighted collinear", {0, 1, 0, 2, 2, 0, 2, 1, 0}, {1, 2, 1}, QV_SCOPE_LINEAR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    unsigned char scope = 99;
    int status = -1;
    const bool rational = !c.weights.empty();
    QVSetScope(static_cast<int>(c.poles.size() / 3), c.poles.data(), rational,
               rational ? c.weights.data() : nullptr, &scope, &status);
    EXPECT_EQ(status, QV_OK);
    EXPECT_EQ(scope, c.scope);
  }
  // The weights play no part unless the record is rational.
  const double stored[] = {0, 1, 0, 2, 2, 0, 2, 1, 0}, w[] = {1, 2, 1};
  unsigned char scope = 99;
  int status = -1;
  QVSetScope(3, stored, 0, w, &scope, &status);
  EXPECT_EQ(scope, QV_SCOPE_PLANAR);
}

// A NaN coordinate lies within no distance of anything: the set is not taken for a point, and a
// curve whose ends are NaN is not taken for closed.
TEST_F(ScopeTest, NaNCoordinatesAreNotCoincident) {
  int status = -1;
  EXPECT_EQ(scope_of({{1, 1}, {NAN, 1}}, &status), QV_SCOPE_LINEAR);
  EXPECT_EQ(status, QV_OK);
  const unsigned char three = scope_of({{1, 1}, {1, NAN}, {1, 1}}, &status);
  EXPECT_TRUE(three != QV_SCOPE_POINT || status != QV_OK) << int(three) << " " << status;
}

TEST_F(ScopeTest, ExchangePolesFailures) {
  const double bad[] = {0, 0, 0, NAN, 1, 0, 2, 2, 2}, w[] = {1, 0, 1};
  const double good[] = {0, 0, 0, 1, 1, 0, 2, 2, 2};
  HookRecorder hooks;
  unsigned char scope = 99;
  int status = -1;
  QVSetScope(3, bad, 0, nullptr, &scope, &status);
  EXPECT_EQ(status, QV_E_FAILED);
  EXPECT_EQ(scope, QV_SCOPE_UNCLASSIFIED);
  QVSetScope(3, good, 1, w, &scope, &status);  // a zero weight
  EXPECT_EQ(status, QV_E_FAILED);
  QVSetScope(3, good, 1, nullptr, &scope, &status);  // rational without weights
  EXPECT_EQ(status, QV_E_INVALID_ARG);
  QVSetScope(-3, good, 0, nullptr, &scope, &status);  // a negative count
  EXPECT_EQ(status, QV_E_INVALID_ARG);
  EXPECT_EQ(hooks.errors().size(), 4u);
}

TEST(KnotCheck, Table) {
  struct Case {
    std::string name;
    int order;
    std::vector<double> knots;
    double tol;
    int valid;
  };
  const std::vector<Case> cases = {
      {"clamped order 3", 3, {0, 0, 0, 1, 1, 1}, 1e-10, 1},
      {"four leading equal", 3, {0, 0, 0, 0, 1, 1, 1}, 1e-10, 0},
      {"four trailing equal", 3, {0, 0, 0, 1, 1, 1, 1}, 1e-10, 0},
      {"interior run of three", 3, {0, 0, 0, 0.5, 0.5, 0.5, 1, 1, 1}, 1e-10, 0},
      {"interior run of two", 3, {0, 0, 0, 0.5, 0.5, 1, 1, 1}, 1e-10, 1},
      {"decreasing pair", 3, {0, 0, 0, 0.6, 0.4, 1, 1, 1}, 1e-10, 0},
      {"NaN knot", 3, {0, 0, 0, NAN, 1, 1, 1}, 1e-10, 0},
      {"near knots form a run", 3, {0, 0, 0, 0.5, 0.5 + 4e-9, 0.5 + 8e-9, 1, 1, 1}, 1e-8, 0},
      {"near knots apart at a tighter tolerance",
       3,
       {0, 0, 0, 0.5, 0.5 + 4e-9, 0.5 + 8e-9, 1, 1, 1},
       1e-9,
       1},
      {"leading knots merge within the tolerance", 3, {0, 1e-9, 2e-9, 3e-9, 1, 1, 1}, 1e-8, 0},
      {"tolerance 0 still sees repeats", 3, {0, 0, 0, 0, 1, 1, 1}, 0.0, 0},
      {"uniform, unclamped", 4, {0, 1, 2, 3, 4, 5, 6, 7}, 1e-10, 1},
      {"order 2 clamped with interior knot", 2, {0, 0, 1, 2, 2}, 1e-10, 1},
      {"order 2, double interior knot", 2, {0, 0, 1, 1, 2, 2}, 1e-10, 0},
      {"order 4, triple interior knot", 4, {0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 2}, 1e-10, 1},
      {"order 4, quadruple interior knot", 4, {0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2}, 1e-10, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HookRecorder hooks;
    int valid = -1, status = -1;
    QVCheckKnots(static_cast<int>(c.knots.size()), static_cast<unsigned char>(c.order),
                 c.knots.data(), c.tol, &valid, &status);
    EXPECT_EQ(status, QV_OK);
    EXPECT_EQ(valid, c.valid);
    EXPECT_EQ(hooks.traces(), (std::vector<std::string>{"QVChkKts"}));
  }
  int valid = -1, status = -1;
  QVCheckKnots(5, 3, nullptr, 0.0, &valid, &status);
  EXPECT_EQ(status, QV_E_INVALID_ARG);
  const double knots[3] = {0, 0, 1};
  QVCheckKnots(-3, 3, knots, 0.0, &valid, &status);  // a negative count is refused
  EXPECT_EQ(status, QV_E_INVALID_ARG);
  QVCheckKnots(0, 3, nullptr, 0.0, &valid, &status);  // no knots: nothing to break the rules
  EXPECT_EQ(status, QV_OK);
  EXPECT_EQ(valid, 1);
}

namespace {

// A B-spline record over caller arrays (nothing allocated).
struct Spline {
  std::vector<GPosition2d> poles;
  std::vector<double> knots;
  std::vector<double> weights;  // empty: polynomial
  int order;
  GBspCurve2d record() {
    GBspCurve2d c{};
    c.pPoles = poles.data();
    c.pWeights = weights.empty() ? nullptr : weights.data();
    c.pKnots = knots.data();
    c.length = -1.0;
    c.numPoles = static_cast<uint32_t>(poles.size());
    c.numKnots = static_cast<uint32_t>(knots.size());
    c.rational = weights.empty() ? 0 : 1;
    c.order = static_cast<unsigned char>(order);
    c.scope = QV_SCOPE_PLANAR;
    return c;
  }
};

// The full circle of radius r about c as nine rational quadratic poles, start and end at angle 0.
Spline circle(GPosition2d c, double r) {
  const double s = std::sqrt(0.5);
  const double corners[9][2] = {{1, 0},   {1, 1},  {0, 1},  {-1, 1}, {-1, 0},
                                {-1, -1}, {0, -1}, {1, -1}, {1, 0}};
  Spline out{{}, {0, 0, 0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1, 1, 1}, {}, 3};
  for (int i = 0; i < 9; ++i) {
    out.poles.push_back({c.x + r * corners[i][0], c.y + r * corners[i][1]});
    out.weights.push_back(i % 2 ? s : 1.0);
  }
  return out;
}

unsigned char form_of(GBspCurve2d c, int periodic, int* status) {
  unsigned char form = 99;
  QVSetForm2d(&c, periodic, &form, status);
  return form;
}

class FormTest : public testing::Test {
 protected:
  qv::test::ToleranceScope tol{1e-6, 1e-12};
};

}  // namespace

TEST_F(FormTest, BSplineRecords) {
  const double s = std::sqrt(0.5);
  // Closed, tangent continuous at the seam (both ends leave along +x), curvature differs.
  Spline teardrop{
      {{0, 0}, {1, 0}, {1, 1}, {-1, 1}, {-2, 0}, {0, 0}}, {0, 0, 0, 1, 2, 3, 4, 4, 4}, {}, 3};
  struct Case {
    std::string name;
    Spline spline;
    int periodic;
    unsigned char form;
  };
  const std::vector<Case> cases = {
      {"full circle", circle({3, -2}, 5), 0, QV_FORM_CLOSED_CURVATURE},
      {"full circle, periodic", circle({3, -2}, 5), 1, QV_FORM_PERIODIC},
      {"unit circle", circle({0, 0}, 1), 0, QV_FORM_CLOSED_CURVATURE},
      {"closed square, order 2",
       {{{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}, {0, 0, 1, 2, 3, 4, 4}, {}, 2},
       0,
       QV_FORM_CLOSED},
      {"open quarter arc",
       {{{1, 0}, {1, 1}, {0, 1}}, {0, 0, 0, 1, 1, 1}, {1, s, 1}, 3},
       0,
       QV_FORM_OPEN},
      {"open quarter arc, periodic",
       {{{1, 0}, {1, 1}, {0, 1}}, {0, 0, 0, 1, 1, 1}, {1, s, 1}, 3},
       1,
       QV_FORM_PERIODIC},
      {"teardrop", teardrop, 0, QV_FORM_CLOSED_TANGENT},
      // Ends coincide but the curve comes back the way it went: tangents opposite.
      {"there and back", {{{0, 0}, {1, 0}, {0, 0}}, {0, 0, 1, 2, 2}, {}, 2}, 0, QV_FORM_CLOSED},
      // The last two poles coincide: no tangent at the end.
      {"zero end derivative",
       {{{0, 0}, {1, 0}, {1, 1}, {0, 0}, {0, 0}}, {0, 0, 0, 1, 2, 3, 3, 3}, {}, 3},
       0,
       QV_FORM_CLOSED},
      // Knots not clamped: the range runs from knots[1] = 0 to knots[4] = 3 and is closed; the
      // first knot (-1) lies outside it, where the extension of the first segment is open.
      {"closed over knots[order - 1], first knot outside",
       {{{0, 0}, {1, 0}, {1, 1}, {0, 0}}, {-1, 0, 1, 2, 3, 4}, {}, 2},
       0,
       QV_FORM_CLOSED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Spline sp = c.spline;
    int status = -1;
    EXPECT_EQ(form_of(sp.record(), c.periodic, &status), c.form);
    EXPECT_EQ(status, QV_OK);
  }
}

TEST_F(FormTest, PointScopeIsOpenWithoutEvaluation) {
  Spline c = circle({1, 1}, 2);
  GBspCurve2d r = c.record();
  r.scope = QV_SCOPE_POINT;
  HookRecorder hooks;
  int status = -1;
  EXPECT_EQ(form_of(r, 0, &status), QV_FORM_OPEN);
  EXPECT_EQ(status, QV_OK);
  EXPECT_EQ(hooks.traces(), (std::vector<std::string>{"QVStForm2d"}));
}

// The end tangents of this closed curve differ by 1e-9 radians: not tangent continuous at the
// relative tolerance 1e-12, tangent continuous at 1e-8.
TEST_F(FormTest, ParallelToleranceFollowsTheRelativeTolerance) {
  Spline kink{
      {{0, 0}, {1, 0}, {1, 1}, {-1, 1}, {-2, 2e-9}, {0, 0}}, {0, 0, 0, 1, 2, 3, 4, 4, 4}, {}, 3};
  int status = -1;
  EXPECT_EQ(form_of(kink.record(), 0, &status), QV_FORM_CLOSED);
  qv::test::ToleranceScope loose{1e-6, 1e-8};
  EXPECT_EQ(form_of(kink.record(), 0, &status), QV_FORM_CLOSED_TANGENT);
}

// An end gap of 0.5 d is closed; 2 d is open.
TEST_F(FormTest, ClosureAtTheDistanceTolerance) {
  const double d = 1e-6;
  Spline near{{{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0.5 * d, 0}}, {0, 0, 1, 2, 3, 4, 4}, {}, 2};
  Spline gap{{{0, 0}, {1, 0}, {1, 1}, {0, 1}, {2 * d, 0}}, {0, 0, 1, 2, 3, 4, 4}, {}, 2};
  int status = -1;
  EXPECT_EQ(form_of(near.record(), 0, &status), QV_FORM_CLOSED);
  EXPECT_EQ(form_of(gap.record(), 0, &status), QV_FORM_OPEN);
}

TEST_F(FormTest, FailedEvaluationEndsTheCall) {
  Spline bad{{{0, 0}, {1, 0}, {1, 1}}, {0, 0, 0, 1, 1, 1}, {-1, -1, -1}, 3};
  HookRecorder hooks;
  int status = -1;
  const unsigned char form = form_of(bad.record(), 0, &status);
  EXPECT_NE(status, QV_OK);
  EXPECT_EQ(form, QV_FORM_OPEN);
  ASSERT_FALSE(hooks.errors().empty());
  EXPECT_EQ(hooks.errors().front().name, "QVBspCvEval2d");
  EXPECT_EQ(hooks.errors().back(), (qv::test::Error{status, "QVStForm2d"}));

  GBspCurve2d empty{};
  empty.order = 3;
  EXPECT_EQ(form_of(empty, 0, &status), QV_FORM_OPEN);
  EXPECT_EQ(status, QV_E_INVALID_ARG);
  Spline loop{{{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}, {0, 0, 1, 2, 3, 4, 4}, {}, 2};
  loop.poles[4].x = NAN;  // the end is nowhere: not at the start
  EXPECT_EQ(form_of(loop.record(), 0, &status), QV_FORM_OPEN);
  EXPECT_EQ(status, QV_OK);
  // A knot count that stops short of the range end knots[numPoles] is refused before the end
  // knot is read.
  GBspCurve2d short_knots = bad.record();
  short_knots.numKnots = short_knots.numPoles;
  EXPECT_EQ(form_of(short_knots, 0, &status), QV_FORM_OPEN);
  EXPECT_EQ(status, QV_E_INVALID_ARG);
}

namespace {

// An exchange record over caller arrays, poles stored weighted when rational.
struct Exchange {
  std::vector<double> poles;  // Cartesian, three coordinates a pole
  std::vector<double> knots;
  std::vector<double> weights;  // empty: polynomial
  int order;
  int closed = 1, periodic = 0;
  std::vector<double> stored{};
  TAVbsp_curve record() {
    stored = poles;
    for (std::size_t i = 0; i < weights.size(); ++i)
      for (int k = 0; k < 3; ++k) stored[3 * i + k] *= weights[i];
    TAVbsp_curve c{};
    c.order = static_cast<int16_t>(order);
    c.periodic = static_cast<int16_t>(periodic);
    c.num_poles = static_cast<int32_t>(poles.size() / 3);
    c.poles = stored.data();
    c.num_knots = static_cast<int32_t>(knots.size());
    c.knots = knots.data();
    c.rational = weights.empty() ? 0 : 1;
    c.weights = weights.empty() ? nullptr : weights.data();
    c.closed = static_cast<int16_t>(closed);
    return c;
  }
};

// Lifts a planar spline into the plane through `o` spanned by the unit vectors u and v.
Exchange lift(const Spline& s, const double o[3], const double u[3], const double v[3]) {
  Exchange e{{}, s.knots, s.weights, s.order};
  for (const GPosition2d& p : s.poles)
    for (int k = 0; k < 3; ++k) e.poles.push_back(o[k] + p.x * u[k] + p.y * v[k]);
  return e;
}

// Tangent continuous at the seam, bending left at the start and right at the end with radii of
// the same size (the end is the start turned half round about the seam point).
Spline s_seam() {
  return {{{0, 0}, {1, 0}, {2, 1}, {0, 3}, {-2, -1}, {-1, 0}, {0, 0}},
          {0, 0, 0, 1, 2, 3, 4, 5, 5, 5},
          {},
          3};
}

}  // namespace

TEST_F(FormTest, BSplineSeamBendingToTheOtherSide) {
  Spline s = s_seam();
  int status = -1;
  EXPECT_EQ(form_of(s.record(), 0, &status), QV_FORM_CLOSED_TANGENT);
  EXPECT_EQ(status, QV_OK);
}

TEST_F(FormTest, ExchangeRecords) {
  const double zero[3] = {0, 0, 0}, ex[3] = {1, 0, 0}, ey[3] = {0, 1, 0};
  const double o[3] = {1, -2, 3};
  const double u[3] = {2.0 / 3, 1.0 / 3, 2.0 / 3}, v[3] = {-2.0 / 3, 2.0 / 3, 1.0 / 3};
  Spline teardrop{
      {{0, 0}, {1, 0}, {1, 1}, {-1, 1}, {-2, 0}, {0, 0}}, {0, 0, 0, 1, 2, 3, 4, 4, 4}, {}, 3};
  Spline square{{{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}, {0, 0, 1, 2, 3, 4, 4}, {}, 2};
  Exchange open_circle = lift(circle({0, 0}, 2), zero, ex, ey);
  open_circle.closed = 0;
  Exchange periodic_circle = lift(circle({0, 0}, 2), zero, ex, ey);
  periodic_circle.periodic = 1;
  Exchange dot{{1, 1, 1, 1, 1, 1 + 0.4e-6, 1, 1, 1}, {0, 0, 0, 1, 1, 1}, {}, 3};
  struct Case {
    std::string name;
    Exchange curve;
    unsigned char scope;
    unsigned char form;
  };
  const std::vector<Case> cases = {
      {"circle", lift(circle({3, -2}, 5), zero, ex, ey), QV_SCOPE_PLANAR, QV_FORM_CLOSED_CURVATURE},
      {"circle in a tilted plane", lift(circle({3, -2}, 5), o, u, v), QV_SCOPE_PLANAR,
       QV_FORM_CLOSED_CURVATURE},
      {"circle, scope classified here", lift(circle({3, -2}, 5), o, u, v), QV_SCOPE_UNCLASSIFIED,
       QV_FORM_CLOSED_CURVATURE},
      {"circle, scope point", lift(circle({3, -2}, 5), o, u, v), QV_SCOPE_POINT, QV_FORM_OPEN},
      {"circle not flagged closed", open_circle, QV_SCOPE_PLANAR, QV_FORM_OPEN},
      {"circle flagged periodic", periodic_circle, QV_SCOPE_PLANAR, QV_FORM_PERIODIC},
      {"square, order 2", lift(square, o, u, v), QV_SCOPE_PLANAR, QV_FORM_CLOSED},
      {"teardrop", lift(teardrop, o, u, v), QV_SCOPE_PLANAR, QV_FORM_CLOSED_TANGENT},
      {"seam bending to the other side", lift(s_seam(), o, u, v), QV_SCOPE_PLANAR,
       QV_FORM_CLOSED_TANGENT},
      {"coincident poles, scope classified here", dot, QV_SCOPE_UNCLASSIFIED, QV_FORM_OPEN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Exchange e = c.curve;
    const TAVbsp_curve r = e.record();
    HookRecorder hooks;
    unsigned char form = 99;
    int status = -1;
    QVSetFormCurve(&r, c.scope, &form, &status);
    EXPECT_EQ(status, QV_OK);
    EXPECT_EQ(form, c.form);
    EXPECT_EQ(hooks.traces(), (std::vector<std::string>{"QVStFrmCv"}));
  }
}

TEST_F(FormTest, ExchangeRecordFailures) {
  const double zero[3] = {0, 0, 0}, ex[3] = {1, 0, 0}, ey[3] = {0, 1, 0};
  Exchange negative = lift(circle({0, 0}, 1), zero, ex, ey);
  for (double& w : negative.weights) w = -w;  // the weight sum at the ends is negative
  Exchange too_high{{0, 0, 0, 1, 0, 0}, {0, 0, 1, 1}, {}, 2};
  struct Case {
    std::string name;
    Exchange curve;
    void (*spoil)(TAVbsp_curve&);
    unsigned char form;
    int status;
  };
  // A record without the arrays it claims is refused before they are read; one the spline
  // library refuses fails as that library does.
  std::vector<Case> cases = {
      {"negative weights", negative, [](TAVbsp_curve&) {}, QV_FORM_CLOSED, QV_E_FAILED},
      {"no knots", too_high, [](TAVbsp_curve& r) { r.knots = nullptr; }, QV_FORM_CLOSED,
       QV_E_INVALID_ARG},
      {"no poles", too_high, [](TAVbsp_curve& r) { r.poles = nullptr; }, QV_FORM_CLOSED,
       QV_E_INVALID_ARG},
      {"rational without weights", too_high, [](TAVbsp_curve& r) { r.rational = 1; },
       QV_FORM_CLOSED, QV_E_INVALID_ARG},
      {"knots short of the end", too_high, [](TAVbsp_curve& r) { r.num_knots = r.num_poles; },
       QV_FORM_CLOSED, QV_E_INVALID_ARG},
      {"negative pole count", too_high, [](TAVbsp_curve& r) { r.num_poles = -2; }, QV_FORM_CLOSED,
       QV_E_INVALID_ARG},
      {"order above the pole count", too_high, [](TAVbsp_curve& r) { r.order = 5; }, QV_FORM_CLOSED,
       QV_E_FAILED},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    TAVbsp_curve r = c.curve.record();
    c.spoil(r);
    HookRecorder hooks;
    unsigned char form = 99;
    int status = -1;
    QVSetFormCurve(&r, QV_SCOPE_PLANAR, &form, &status);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(form, c.form);
    EXPECT_EQ(hooks.errors(), (std::vector<qv::test::Error>{{c.status, "QVStFrmCv"}}));
  }
  // A classification that fails: a NaN pole with the scope left to the call.
  Exchange nan_pole = lift(circle({0, 0}, 1), zero, ex, ey);
  nan_pole.poles[4] = NAN;
  TAVbsp_curve r = nan_pole.record();
  unsigned char form = 99;
  int status = -1;
  QVSetFormCurve(&r, QV_SCOPE_UNCLASSIFIED, &form, &status);
  EXPECT_EQ(status, QV_E_FAILED);
  QVSetFormCurve(nullptr, QV_SCOPE_PLANAR, &form, &status);
  EXPECT_EQ(status, QV_E_INVALID_ARG);
}
