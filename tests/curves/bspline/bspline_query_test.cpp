// Field access, range boxes, nodes, closure, consecutive duplicates, and the call frame of a
// representative set of B-spline functions.
#include <gtest/gtest.h>
#include <qvgeom2d.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "tests/curves/bspline/bspline_fixture.h"
#include "tests/support/geometry_assert.h"
#include "tests/support/hook_recorder.h"
#include "tests/support/tolerance_scope.h"

namespace {

using qv::test::SplineData;

// Order 3, so the pieces have degree 2. The end knots are tripled, so the curve starts at pole 0
// and ends at pole 5. The double knot at 1 uses up the whole degree, which pins the curve to pole
// 2; the simple knot at 2 does not touch a pole. Several tests below rely on these facts.
SplineData cubic_with_knots_1_1_2() {
  SplineData d;
  d.order = 3;
  d.poles = {{0, 0}, {1, 3}, {2, -1}, {4, 2}, {5, -2}, {6, 1}};
  // The record stays consistent only while the knot count equals poles plus order: 6 + 3 = 9.
  // Change one of the three and the others must follow.
  d.knots = {0, 0, 0, 1, 1, 2, 3, 3, 3};
  return d;
}

class BspQuery : public testing::Test {
 protected:
  // ClosureAndFlags and DuplicatePoints place their points relative to this 1e-6: a gap of 0.5e-6
  // counts as meeting, and a gap of exactly 1e-6 does not. Changing it means changing their data
  // too.
  qv::test::ToleranceScope tol{1e-6, 1e-12};
};

}  // namespace

TEST_F(BspQuery, RangeBoxes) {
  SplineData d = cubic_with_knots_1_1_2();
  const GBspCurve2d c = d.record();
  GBox2d a, b;
  int status = -1;
  QVBspCurveRangeBox2d(&c, &a, &status);
  EXPECT_EQ(status, QV_OK);
  QVGBspCurveGetBspCurveRange2d(&c, &b, &status);
  EXPECT_EQ(status, QV_OK);
  for (const GBox2d& box : {a, b}) {
    EXPECT_EQ(box.low.x, 0);
    EXPECT_EQ(box.low.y, -2);
    EXPECT_EQ(box.high.x, 6);
    EXPECT_EQ(box.high.y, 3);
  }
  // With no poles but the knots still present the status is QV_E_FAILED, and the box is written
  // all the same. It comes back inverted, low above high, so it contains no point.
  GBspCurve2d empty = c;
  empty.numPoles = 0;
  QVGBspCurveGetBspCurveRange2d(&empty, &b, &status);
  EXPECT_EQ(status, QV_E_FAILED);
  EXPECT_EQ(b.low.x, 1e30);
  EXPECT_EQ(b.low.y, 1e30);
  EXPECT_EQ(b.high.x, -1e30);
  EXPECT_EQ(b.high.y, -1e30);
}

// A node is counted once per distinct knot value, not per knot: the two ends plus 1 and 2 give 4,
// while numPoles - order + 2 counts the double knot twice and is only an upper bound for the
// buffer.
TEST_F(BspQuery, NodesAreTheEndPolesAndEachDistinctInteriorKnot) {
  SplineData d = cubic_with_knots_1_1_2();
  const GBspCurve2d c = d.record();
  std::vector<GPosition2d> nodes(6, GPosition2d{NAN, NAN});  // numPoles - order + 2 = 5, one spare
  int n = -1, status = -1;
  QVGBspCurveGetNodes2d(&c, &n, nodes.data(), &status);
  ASSERT_EQ(status, QV_OK);
  ASSERT_EQ(n, 4);
  EXPECT_POS_NEAR(nodes[0], d.poles[0], 0.0);
  EXPECT_POS_NEAR(nodes[1], qv::test::reference_point(d, 1.0), 1e-14);
  EXPECT_POS_NEAR(nodes[1], d.poles[2], 1e-14);  // the double knot passes through pole 2
  EXPECT_POS_NEAR(nodes[2], qv::test::reference_point(d, 2.0), 1e-14);
  EXPECT_POS_NEAR(nodes[3], d.poles[5], 0.0);
  // Slot 4 lies inside the upper bound but past the returned count, so the NaN must survive:
  // nothing is written beyond n nodes.
  EXPECT_TRUE(std::isnan(nodes[4].x));
}

// The form decides closedness whenever it is set, even against the geometry; only form 0 falls
// back on comparing the end points. Of the forms tried here, only 6 counts as periodic.
TEST_F(BspQuery, ClosureAndFlags) {
  SplineData d = cubic_with_knots_1_1_2();
  GBspCurve2d c = d.record();
  struct Case {
    const char* name;
    unsigned char form;
    bool meet;
    int closed;
    int periodic;
  };
  const Case cases[] = {
      {"unclassified, ends apart", 0, false, 0, 0},
      {"unclassified, ends meet", 0, true, 1, 0},
      {"open although the ends meet", 1, true, 0, 0},
      {"closed", 2, false, 1, 0},
      {"tangent", 3, false, 1, 0},
      {"curvature", 4, false, 1, 0},
      {"periodic", 6, false, 1, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // The record refers to the storage of d.poles, so this edit reaches c without building it
    // again. That holds only while the vector is not reallocated. The gap of 0.5e-6 is half the
    // tolerance, so these ends meet without being equal.
    d.poles.back() = k.meet ? GPosition2d{0, 0.5e-6} : GPosition2d{6, 1};
    c.form = k.form;
    int closed = -1, periodic = -1, status = -1;
    QVGBspCurveIsClosed2d(&c, &closed, &status);
    EXPECT_EQ(status, QV_OK);
    EXPECT_EQ(closed, k.closed);
    QVGBspCurveIsPeriodic2d(&c, &periodic, &status);
    EXPECT_EQ(periodic, k.periodic);
  }
  int rational = -1, status = -1;
  c.rational = 1;  // the flag is not read, the weights are
  QVGBspCurveIsRational2d(&c, &rational, &status);
  EXPECT_EQ(rational, 0);
  // Weights that are all 1 describe the same curve as no weights, yet the answer is rational: the
  // presence of the array counts, not its values or the flag.
  std::vector<double> w(6, 1.0);
  c.pWeights = w.data();
  c.rational = 0;
  QVGBspCurveIsRational2d(&c, &rational, &status);
  EXPECT_EQ(rational, 1);
}

TEST_F(BspQuery, FieldAccessors) {
  SplineData d = cubic_with_knots_1_1_2();
  GBspCurve2d c = d.record();
  c.form = 2;
  c.scope = 1;
  unsigned char degree = 0, order = 0, form = 0, scope = 0;
  int n = 0, status = -1;
  QVGBspCurveGetDegree2d(&c, &degree, &status);
  EXPECT_EQ(degree, 2);
  QVGBspCurveGetOrder2d(&c, &order, &status);
  EXPECT_EQ(order, 3);
  QVGBspCurveGetForm2d(&c, &form, &status);
  EXPECT_EQ(form, 2);
  QVGBspCurveGetScope2d(&c, &scope, &status);
  EXPECT_EQ(scope, 1);
  QVGBspCurveGetNumPoles2d(&c, &n, &status);
  EXPECT_EQ(n, 6);
  QVGBspCurveGetNumKnots2d(&c, &n, &status);
  EXPECT_EQ(n, 9);
  // An order of 1 is refused by both getters but with different statuses, and callers may tell
  // them apart. The order is put back to 3 afterwards because the same record serves the array
  // getters below.
  c.order = 1;
  QVGBspCurveGetDegree2d(&c, &degree, &status);
  EXPECT_EQ(status, QV_E_INVALID_ARG);
  QVGBspCurveGetOrder2d(&c, &order, &status);
  EXPECT_EQ(status, QV_E_FAILED);
  c.order = 3;

  std::vector<GPosition2d> poles(6);
  std::vector<double> knots(9), weights(6);
  // The array getters take the address of a buffer pointer and fill the caller's buffer, which
  // must already hold numPoles or numKnots elements. They do not allocate: a null buffer pointer
  // is an error, as checked at the end of this test.
  GPosition2d* pb = poles.data();
  double* kb = knots.data();
  double* wb = weights.data();
  QVGBspCurveGetPoles2d(&c, &pb, &status);
  EXPECT_EQ(status, QV_OK);
  EXPECT_EQ(poles[4].x, 5);
  QVGBspCurveGetKnots2d(&c, &kb, &status);
  EXPECT_EQ(knots, d.knots);
  QVGBspCurveGetWeights2d(&c, &wb, &status);
  EXPECT_EQ(status, QV_E_SPLINE_M2);  // no weights
  std::vector<double> w = {1, 2, 3, 4, 5, 6};
  c.pWeights = w.data();
  QVGBspCurveGetWeights2d(&c, &wb, &status);
  EXPECT_EQ(status, QV_OK);
  EXPECT_EQ(weights, w);
  GPosition2d* np = nullptr;
  double* nd = nullptr;
  QVGBspCurveGetPoles2d(&c, &np, &status);
  EXPECT_EQ(status, QV_E_INVALID_ARG);
  QVGBspCurveGetKnots2d(&c, &nd, &status);
  EXPECT_EQ(status, QV_E_INVALID_ARG);
  // A null weight buffer gives QV_E_SPLINE_M2, the same status as a curve without weights, whereas
  // null pole and knot buffers give QV_E_INVALID_ARG.
  QVGBspCurveGetWeights2d(&c, &nd, &status);
  EXPECT_EQ(status, QV_E_SPLINE_M2);
}

// Valid indices run from 0 to numPoles - 1, so 5 is the last good one and both -1 and 6 are
// refused.
TEST_F(BspQuery, PoleByIndexCallsTheHooksOnlyWhenItFails) {
  SplineData d = cubic_with_knots_1_1_2();
  const GBspCurve2d c = d.record();
  struct Case {
    short index;
    int status;
  };
  for (const Case& k :
       {Case{0, QV_OK}, Case{5, QV_OK}, Case{-1, QV_E_INVALID_ARG}, Case{6, QV_E_INVALID_ARG}}) {
    SCOPED_TRACE(k.index);
    // A new recorder for each index keeps the trace of one failure from being counted against the
    // next case.
    qv::test::HookRecorder hooks;
    GPosition2d p{-1, -1};
    int status = -1;
    QVGBspCurveGetPole2d(&c, k.index, &p, &status);
    EXPECT_EQ(status, k.status);
    if (k.status == QV_OK) {
      EXPECT_POS_NEAR(p, d.poles[static_cast<std::size_t>(k.index)], 0.0);
      EXPECT_TRUE(hooks.traces().empty());
    } else {
      EXPECT_EQ(hooks.traces(), std::vector<std::string>{"QVGCvGtPo2d"});
    }
  }
}

TEST_F(BspQuery, DuplicatePoints) {
  // numOut and out are compared only for compacting calls that succeed; in the other rows -7 and
  // the empty list are placeholders.
  struct Case {
    const char* name;
    std::vector<double> points;
    int dim, compact;
    int status, has, numOut;
    std::vector<double> out;
  };
  // Equal to the fixture's tolerance. Points closer than t are duplicates, and a distance of
  // exactly t is not. In the drift row each step is 0.6 t, so every later point is dropped;
  // comparing with the last kept point instead would keep 1.2 t as well.
  const double t = 1e-6;
  const Case cases[] = {
      {"pairs compacted", {0, 0, 0, 0, 1, 0, 1, 0}, 2, 1, QV_OK, 1, 2, {0, 0, 1, 0}},
      {"no duplicates", {0, 0, 1, 0, 2, 0}, 2, 1, QV_OK, 0, 3, {0, 0, 1, 0, 2, 0}},
      {"test only stops at the first", {0, 0, 0, 0, 1, 0}, 2, 0, QV_OK, 1, -7, {}},
      {"below the tolerance in 3-D",
       {0, 0, 0, 0, 0, 0.5 * t, 1, 1, 1},
       3,
       1,
       QV_OK,
       1,
       2,
       {0, 0, 0, 1, 1, 1}},
      {"at the tolerance is distinct", {0, t}, 1, 1, QV_OK, 0, 2, {0, t}},
      // Each point is compared with its input predecessor: a slow drift keeps no point but the
      // first, although the last is far from it.
      {"drift", {0, 0.6 * t, 1.2 * t, 1.8 * t}, 1, 1, QV_OK, 1, 1, {0}},
      {"one point is its own compaction", {3, 4}, 2, 1, QV_OK, 0, 1, {3, 4}},
      {"no point", {}, 2, 1, QV_OK, 0, 0, {}},
      {"dimension 4", {0, 0, 0, 0, 1, 1, 1, 1}, 4, 1, QV_E_INVALID_ARG, 0, -7, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // The points are a flat list of coordinates, so eight numbers in dimension 2 are four points,
    // and in dimension 4 they are two.
    const int count = k.dim > 0 ? static_cast<int>(k.points.size()) / k.dim : 0;
    // The extra element keeps the output pointer non-null in the row without points.
    std::vector<double> out(k.points.size() + 1, -99.0);
    int has = -1, numOut = -7, status = -1;
    QVDuplicatePoints(count, k.points.data(), k.dim, k.compact, &has, &numOut, out.data(), &status);
    EXPECT_EQ(status, k.status);
    EXPECT_EQ(has, k.has);
    if (k.compact && k.status == QV_OK) {
      EXPECT_EQ(numOut, k.numOut);
      EXPECT_EQ(std::vector<double>(out.begin(), out.begin() + numOut * k.dim), k.out);
    }
  }
  // Compaction needs somewhere to put the points, so a null output array is refused even though
  // these two points are distinct and nothing would be dropped.
  const double pts[] = {0, 0, 1, 1};
  int has = -1, numOut = -1, status = -1;
  QVDuplicatePoints(2, pts, 2, 1, &has, &numOut, nullptr, &status);
  EXPECT_EQ(status, QV_E_INVALID_ARG);
  // Without compaction the count and the points out may be absent, for any number of points.
  for (int n : {0, 1, 2}) {
    SCOPED_TRACE(n);
    has = -1;
    QVDuplicatePoints(n, pts, 2, 0, &has, nullptr, nullptr, &status);
    EXPECT_EQ(status, QV_OK);
    EXPECT_EQ(has, 0);
  }
  // A negative count, or points missing where there are some, is refused before anything is
  // written; with no points there is nothing to read.
  double out[4] = {-9, -9, -9, -9};
  // Both refused calls below share these markers, so the checks after them show that neither call
  // wrote a result.
  has = numOut = -1;
  QVDuplicatePoints(-2, pts, 2, 1, &has, &numOut, out, &status);
  EXPECT_EQ(status, QV_E_INVALID_ARG);
  QVDuplicatePoints(2, nullptr, 2, 1, &has, &numOut, out, &status);
  EXPECT_EQ(status, QV_E_INVALID_ARG);
  EXPECT_EQ(has, -1);
  EXPECT_EQ(numOut, -1);
  EXPECT_EQ(out[0], -9);
  QVDuplicatePoints(0, nullptr, 2, 1, &has, &numOut, out, &status);
  EXPECT_EQ(status, QV_OK);
  EXPECT_EQ(numOut, 0);
}

// A record whose arrays do not match its counts is refused (status 5) by every function that
// reads its arrays, before any of its outputs is written; under the sanitizers a read past an
// array shows here as well.
TEST_F(BspQuery, MalformedRecordsAreRefusedWhereverTheArraysAreRead) {
  SplineData d = cubic_with_knots_1_1_2();
  // Unit weights leave the shape alone but make the record rational, which gives the row that
  // removes the weights something to spoil.
  d.weights.assign(d.poles.size(), 1.0);
  struct Spoil {
    const char* name;
    std::function<void(GBspCurve2d&)> spoil;
  };
  // Each entry breaks one record in its own way while the arrays in d stay intact. The negative
  // counts turn into huge unsigned ones: -1 becomes 4294967295, which must not be used as a loop
  // bound or an allocation size.
  const Spoil spoils[] = {
      {"poles missing", [](GBspCurve2d& c) { c.pPoles = nullptr; }},
      {"knots missing", [](GBspCurve2d& c) { c.pKnots = nullptr; }},
      {"rational without weights", [](GBspCurve2d& c) { c.pWeights = nullptr; }},
      {"a negative pole count", [](GBspCurve2d& c) { c.numPoles = static_cast<uint32_t>(-1); }},
      {"a negative knot count", [](GBspCurve2d& c) { c.numKnots = static_cast<uint32_t>(-3); }},
      {"an order the knots do not hold", [](GBspCurve2d& c) { c.order = 40; }},
      {"more poles than the knots hold", [](GBspCurve2d& c) { c.numPoles = 100000; }},
      {"knots counted but missing",
       [](GBspCurve2d& c) {
         // Having no poles excuses the missing pole array, but the record still counts 9 knots.
         // This is why the status differs from the pole-free record in RangeBoxes, whose knots are
         // present.
         c.numPoles = 0;
         c.pPoles = nullptr;
         c.pKnots = nullptr;
       }},
  };
  using Call = std::function<void(const GBspCurve2d&, int*)>;
  struct Reader {
    const char* name;
    Call call;
  };
  // The readers share these outputs by reference, so the loop at the end of the test must reset
  // them before each call.
  GPosition2d p[8];
  GVector2d v[2];
  double x[8];
  int n = -7;
  GBox2d box;
  GBspCurve2d c0{};
  const GPosition2d q{2, 1};
  const Reader readers[] = {
      {"Eval point", [&](const GBspCurve2d& c, int* s) { QVBspCurveEval2d(c, 1.5, 0, p, s); }},
      {"Eval derivatives",
       [&](const GBspCurve2d& c, int* s) { QVBspCurveEval2d(c, 1.5, 2, p, s); }},
      {"PtDrvs",
       [&](const GBspCurve2d& c, int* s) { QVBspCurvePtDrvs2d(&c, 1.5, p, v, v + 1, s); }},
      {"EndPoints",
       [&](const GBspCurve2d& c, int* s) { QVGBspCurveGetEndPoints2d(&c, p, p + 1, s); }},
      {"ParameterRange",
       [&](const GBspCurve2d& c, int* s) { QVGBspCurveGetParameterRange2d(&c, x, x + 1, s); }},
      {"ParameterFromRatio",
       [&](const GBspCurve2d& c, int* s) { QVGBspCurveGetParameterFromRatio2d(&c, 0.5, x, s); }},
      {"PositionFromRatio",
       [&](const GBspCurve2d& c, int* s) { QVGBspCurveGetPositionFromRatio2d(&c, 1.0, p, s); }},
      {"RatioFromParameter",
       [&](const GBspCurve2d& c, int* s) { QVGBspCurveGetRatioFromParameter2d(&c, 1.5, x, s); }},
      {"ParameterFromPosition",
       [&](const GBspCurve2d& c, int* s) { QVGBspCurveGetParameterFromPosition2d(&c, &q, x, s); }},
      {"RatioFromPosition",
       [&](const GBspCurve2d& c, int* s) { QVGBspCurveGetRatioFromPosition2d(&c, &q, 0, x, s); }},
      {"PtAtDistance",
       [&](const GBspCurve2d& c, int* s) { QVPtAtDistanceAlongBspCurve2d(&c, 0, 1, 3, p, x, s); }},
      {"KnotTolerance",
       [&](const GBspCurve2d& c, int* s) { QVBspCurveGetKnotTolerance2d(&c, x, s); }},
      {"ApproxLength",
       [&](const GBspCurve2d& c, int* s) { QVGBspCurveGetApproxLength2d(&c, x, s); }},
      {"ArcLength", [&](const GBspCurve2d& c, int* s) { QVArcLengthGBspline2d(&c, x, s); }},
      {"RangeBox", [&](const GBspCurve2d& c, int* s) { QVBspCurveRangeBox2d(&c, &box, s); }},
      {"BspCurveRange",
       [&](const GBspCurve2d& c, int* s) { QVGBspCurveGetBspCurveRange2d(&c, &box, s); }},
      {"Nodes", [&](const GBspCurve2d& c, int* s) { QVGBspCurveGetNodes2d(&c, &n, p, s); }},
      {"IsClosed",
       [&](const GBspCurve2d& c, int* s) {
         GBspCurve2d u = c;
         u.form = QV_FORM_UNCLASSIFIED;  // closedness then needs the end points
         QVGBspCurveIsClosed2d(&u, &n, s);
       }},
      {"Pole", [&](const GBspCurve2d& c, int* s) { QVGBspCurveGetPole2d(&c, 0, p, s); }},
      {"Poles",
       [&](const GBspCurve2d& c, int* s) {
         // The buffer pointer leads to the shared array, so a stray write shows up in the common
         // check on p[0]; the knot reader does the same with x.
         GPosition2d* b = p;
         QVGBspCurveGetPoles2d(&c, &b, s);
       }},
      {"Knots",
       [&](const GBspCurve2d& c, int* s) {
         double* b = x;
         QVGBspCurveGetKnots2d(&c, &b, s);
       }},
      {"SetProperties",
       [&](const GBspCurve2d& c, int* s) {
         // This call takes a record it may change, so it gets a copy and the spoiled record stays
         // the same for the readers that follow.
         GBspCurve2d u = c;
         QVGBspCurveSetProperties2d(&u, 0, s);
       }},
      {"Copy",
       [&](const GBspCurve2d& c, int* s) {
         // The target is built from the unspoiled data, so a refusal can only come from the source
         // record.
         qv::test::OwnedSpline to(d);
         QVBspCurveCopy2d(&c, to.get(), s);
       }},
      {"CopyWithOption",
       [&](const GBspCurve2d& c, int* s) {
         GBspCurve2d to{};
         QVBspCurveCopyWithOption2d(&c, &to, 1, s);
         // The release reports to its own status so that it cannot overwrite the result of the
         // copy, which is what the loop checks. It has to cope with the target of a refused copy.
         int ignored = 0;
         QVGBspCurveFreeMem2d(&to, &ignored);
       }},
      {"IncKnotMultDeg",
       [&](const GBspCurve2d& c, int* s) {
         qv::test::OwnedSpline to(d);
         QVBspCurveIncKnotMultDeg2d(&c, to.get(), s);
       }},
      {"ToGBezier",
       [&](const GBspCurve2d& c, int* s) {
         GBspCurve2d* segments = &c0;  // a failure leaves no segments
         // Unlike the other readers, this one resets its outputs on failure, so it uses a local
         // count: the shared n must still be -7 afterwards. Starting segments at a non-null
         // address proves that the null was written by the call.
         int count = -7;
         QVGBspCurveToGBezier2d(&c, &count, &segments, s);
         EXPECT_EQ(count, 0);
         EXPECT_EQ(segments, nullptr);
       }},
      {"ToBezierPoles",
       [&](const GBspCurve2d& c, int* s) {
         GPosition2d* poles = nullptr;
         QVGBspCurveToBezierPoles2d(&c, &poles, &n, s);
       }},
  };
  for (const Spoil& k : spoils) {
    SCOPED_TRACE(k.name);
    GBspCurve2d c = d.record();
    k.spoil(c);
    // Every reader meets every kind of damage. Only p[0], x[0] and n are checked for stray writes
    // here; readers with other outputs are held to the status alone.
    for (const Reader& r : readers) {
      SCOPED_TRACE(r.name);
      const GPosition2d unset{-7, -7};
      std::fill(std::begin(p), std::end(p), unset);
      std::fill(std::begin(x), std::end(x), -7.0);
      n = -7;
      int status = -1;
      r.call(c, &status);
      EXPECT_EQ(status, QV_E_INVALID_ARG);
      EXPECT_EQ(p[0].x, -7.0);
      EXPECT_EQ(x[0], -7.0);
      EXPECT_EQ(n, -7);
    }
  }
}

// Each failing call must leave exactly one trace and one error, both under the short name listed
// here, which differs from the function's own name. Renaming a trace breaks this table.
TEST_F(BspQuery, RejectedCallsReportOnceUnderTheirTraceName) {
  SplineData d = cubic_with_knots_1_1_2();
  const GBspCurve2d c = d.record();
  struct Case {
    const char* trace;
    int status;
    // The call takes the status pointer as an argument so that the same lambda can run twice,
    // first with a status and then with null. Each one builds its own locals, so the second run
    // starts from the same state.
    std::function<void(int*)> call;
  };
  const Case cases[] = {
      {"QVGCvAllo2d", QV_E_INVALID_ARG,
       [](int* s) {
         GBspCurve2d* r;
         QVBspCurveAlloc2d(&r, -3, 3, 0, s);
       }},
      {"QVGCv2dAlloc", QV_E_INVALID_ARG,
       [](int* s) {
         GBspCurve2d r{};
         QVGBspCurve2dAllocMem(-3, 3, 0, &r, s);
       }},
      {"QVGCvCopy2d", QV_E_INVALID_ARG,
       [&](int* s) {
         // The source is sound; the zeroed target, which has no arrays to copy into, causes the
         // refusal.
         GBspCurve2d r{};
         QVBspCurveCopy2d(&c, &r, s);
       }},
      {"QVGCvOrPt2d", QV_E_INVALID_ARG,
       [](int* s) {
         GBspCurve2d r{};
         QVGBspCurveByOrPts2d(s, &r, 3, 2, nullptr, nullptr);
       }},
      {"QVBspCvEval2d", QV_E_ORDER,
       [&](int* s) {
         GBspCurve2d h = c;
         // Order 60 also exceeds what 9 knots can hold, yet it gets QV_E_ORDER, while order 40 in
         // the test above gets QV_E_INVALID_ARG. The order limit must therefore be tested before
         // the arrays are matched against the counts.
         h.order = 60;
         GPosition2d o;
         QVBspCurveEval2d(h, 0.5, 0, &o, s);
       }},
      {"QVGCvPsRa2d", QV_E_INVALID_ARG,
       [&](int* s) {
         GPosition2d o;
         QVGBspCurveGetPositionFromRatio2d(&c, 2.0, &o, s);
       }},
      {"QVGCvRaPr2d", QV_E_INVALID_ARG,
       [&](int* s) {
         GBspCurve2d e = c;
         e.pKnots = nullptr;
         double r;
         QVGBspCurveGetRatioFromParameter2d(&e, 0.5, &r, s);
       }},
      {"QVPtADAlCv2d", QV_E_INVALID_ARG,
       [&](int* s) {
         GPosition2d o;
         double u;
         QVPtAtDistanceAlongBspCurve2d(&c, -1, 1, 1, &o, &u, s);
       }},
      {"QVGCvGCvR2d", QV_E_FAILED,
       [&](int* s) {
         GBspCurve2d e = c;
         e.numPoles = 0;
         GBox2d b;
         QVGBspCurveGetBspCurveRange2d(&e, &b, s);
       }},
      {"QVGCvGtDe2d", QV_E_INVALID_ARG,
       [&](int* s) {
         GBspCurve2d e = c;
         e.order = 0;
         unsigned char v;
         QVGBspCurveGetDegree2d(&e, &v, s);
       }},
      {"QVGCvGtWt2d", QV_E_SPLINE_M2,
       [&](int* s) {
         // The buffer is valid, so the status comes from the curve having no weights.
         double w[6];
         double* p = w;
         QVGBspCurveGetWeights2d(&c, &p, s);
       }},
      {"QVGCvBzCv2d", QV_E_INVALID_ARG,
       [&](int* s) {
         GBspCurve2d e = c;
         e.order = 1;
         int n;
         GBspCurve2d* g;
         QVGBspCurveToGBezier2d(&e, &n, &g, s);
       }},
      {"QVGCvPsBPt2d", QV_E_INVALID_ARG,
       [](int* s) {
         GPosition2d* p;
         int n;
         QVGBspCurveGPosition2dToBezierPnts2d(nullptr, 1, &p, &n, s);
       }},
      {"QVDblPts", QV_E_INVALID_ARG,
       [](int* s) {
         int h, n;
         // The dimension is checked even when there are no points and no compaction; the same null
         // array with dimension 2 is accepted in DuplicatePoints.
         QVDuplicatePoints(0, nullptr, 5, 0, &h, &n, nullptr, s);
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.trace);
    {
      // The inner block ends the recorder before the call with a null status, so the reports of
      // that second run are not counted.
      qv::test::HookRecorder hooks;
      int status = -1;
      k.call(&status);
      EXPECT_EQ(status, k.status);
      EXPECT_EQ(hooks.traces(), std::vector<std::string>{k.trace});
      EXPECT_EQ(hooks.errors(), (std::vector<qv::test::Error>{{k.status, k.trace}}));
    }
    k.call(nullptr);  // a null status pointer is tolerated
  }
}
