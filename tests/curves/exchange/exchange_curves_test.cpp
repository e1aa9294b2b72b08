// Arcs, ellipses and line strings into the exchange record.
#include <gtest/gtest.h>
#include <kelbra/eval.h>
#include <kelbra/memory.h>
#include <qvgeom2d.h>

#include <cmath>
#include <vector>

#include "tests/curves/exchange/exchange_test_util.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/geometry_assert.h"
#include "tests/support/hook_recorder.h"
#include "tests/support/numbers.h"
#include "tests/support/tolerance_scope.h"

using qv::test::pole_of;
using qv::test::record_point;
using qv::test::RecordPtr;

namespace {

using qv::test::kPi;

// Restores the debug level of the allocation diagnostics.
class DebugLevelScope {
 public:
  // The member initialiser reads the global before the constructor body overwrites it; setting the
  // level first would lose the old value.
  explicit DebugLevelScope(int level) : saved_(kbDebugLevel) { kbDebugLevel = level; }
  // Runs also when an ASSERT leaves the test early, so a changed level does not leak into later
  // tests.
  ~DebugLevelScope() { kbDebugLevel = saved_; }

 private:
  int saved_;
};

}  // namespace

TEST(ExchangeFromArc, WeightedPolesOnTheCircle) {
  qv::test::ToleranceScope tol{1e-9, 1e-12};
  const GArc2d arc{{{2, 1}, {3, 0}, 1.0, 0}, kPi, 0.0};  // upper half, clockwise from (-1, 1)
  TAVbsp_curve* rec = reinterpret_cast<TAVbsp_curve*>(0x10);
  int status = -1;
  QVGArc2dToTAVbsp_curveOpt(&arc, 1, &rec, &status);
  ASSERT_EQ(status, QV_OK);
  RecordPtr owner(rec);
  EXPECT_EQ(rec->order, 3);
  // A half circle takes two quadratic quarter arcs that share a pole, 3 + 3 - 1 = 5: (-1, 1), (-1,
  // 4), (2, 4), (5, 4), (5, 1).
  EXPECT_EQ(rec->num_poles, 5);
  EXPECT_EQ(rec->rational, 1);
  EXPECT_EQ(rec->planar, 1);
  EXPECT_EQ(rec->closed, 0);
  // Half of a 90° span is 45°, and its cosine is the weight of the pole where the end tangents
  // cross.
  EXPECT_NEAR(rec->weights[1], std::sqrt(0.5), 1e-15);
  // Stored weighted: pole 1 is (-1, 4) with weight sqrt(1/2).
  EXPECT_NEAR(rec->poles[3], -std::sqrt(0.5), 1e-14);
  EXPECT_NEAR(rec->poles[4], 4 * std::sqrt(0.5), 1e-14);
  EXPECT_EQ(rec->poles[5], 0.0);
  // The radius alone would also accept the lower half, so the y check pins the samples to the
  // upper one.
  for (int i = 0; i <= 100; ++i) {
    const GPosition2d p = record_point(rec, i / 100.0);
    EXPECT_NEAR(std::hypot(p.x - 2, p.y - 1), 3.0, 1e-13);
    EXPECT_GE(p.y, 1.0 - 1e-13);
  }
  EXPECT_POS_NEAR(record_point(rec, 0.0), (GPosition2d{-1, 1}), 1e-14);
  // A quarter of the way along is the middle of the first quarter arc, at angle 135°: x = 2 -
  // 2.1213 = -0.1213 and y = 1 + 2.1213 = 3.1213.
  EXPECT_POS_NEAR(record_point(rec, 0.25),
                  (GPosition2d{2 - 1.5 * std::sqrt(2.0), 1 + 1.5 * std::sqrt(2.0)}), 1e-13);
}

TEST(ExchangeFromArc, FillModeIntoALargerRecord) {
  qv::test::ToleranceScope tol{1e-9, 1e-12};
  TAVbsp_curve* big = nullptr;
  int rc = -1;
  KbCurveAlloc(4, 12, 1, 0, &big, &rc);
  ASSERT_EQ(rc, KB_OK);
  RecordPtr owner(big);
  // One 90° span, so 3 poles and 3 + 3 = 6 knots must replace the counts of the larger record.
  const GArc2d arc{{{0, 0}, {1, 0}, 1.0, 1}, 0.0, kPi / 2};
  TAVbsp_curve* rec = big;
  int status = -1;
  QVGArc2dToTAVbsp_curveOpt(&arc, 0, &rec, &status);
  ASSERT_EQ(status, QV_OK);
  EXPECT_EQ(rec, big);
  EXPECT_EQ(big->order, 3);
  EXPECT_EQ(big->num_poles, 3);
  EXPECT_EQ(big->num_knots, 6);
  // pole_of divides by the weight, so the corner reads (1, 1) although the array holds 0.7071 for
  // both coordinates.
  EXPECT_POS_NEAR(pole_of(*big, 1), (GPosition2d{1, 1}), 1e-15);
}

TEST(ExchangeFromArc, FailuresLeaveTheRecordPointerAlone) {
  qv::test::ToleranceScope tol{1e-9, 1e-12};
  const GArc2d arc{{{0, 0}, {1, 0}, 1.0, 1}, 0.0, 4.0};
  // A marker address that is compared and not dereferenced. The arc conversion keeps the caller's
  // pointer on failure, unlike the B-spline and line string ones, which reset it to null.
  TAVbsp_curve* const marker = reinterpret_cast<TAVbsp_curve*>(0x10);
  qv::test::for_each_allocation_failure(
      [&](int* status) {
        TAVbsp_curve* rec = marker;
        QVGArc2dToTAVbsp_curveOpt(&arc, 1, &rec, status);
        if (*status != QV_OK) {
          EXPECT_EQ(rec, marker);
        } else {
          // Ownership is taken on success alone; after a failure rec is still the marker, which
          // must not be released.
          RecordPtr done(rec);
        }
      },
      {QV_E_NO_MEMORY, QV_E_FAILED});
  // A B-spline form that fails (an arc of radius 0 has no tangents to cross) is returned as is.
  const GArc2d sliver{{{0, 0}, {0, 0}, 1.0, 1}, 0.5, 1.5};
  TAVbsp_curve* rec = marker;
  int status = -1;
  QVGArc2dToTAVbsp_curveOpt(&sliver, 1, &rec, &status);
  EXPECT_EQ(status, QV_E_NO_SOLUTION);
  EXPECT_EQ(rec, marker);
}

TEST(ExchangeFromEllipse, SevenPolesOnTheEllipse) {
  qv::test::ToleranceScope tol{1e-9, 1e-12};
  const GEllipse2d e{{1, 2}, {0, 2}, 0.5, 1};  // major along y, minor radius 1
  TAVbsp_curve* rec = nullptr;
  int status = -1;
  {
    qv::test::HookRecorder hooks;
    QVGEllipse2dToTAVbsp_curve(&e, &rec, &status);
    ASSERT_EQ(status, QV_OK);
    // Inner calls may record names too, and the outermost one comes last, so just the last entry
    // is checked.
    EXPECT_EQ(hooks.traces().back(), "QVGEl2dIcv");
  }
  RecordPtr owner(rec);
  EXPECT_EQ(rec->num_poles, 7);
  EXPECT_EQ(rec->closed, 1);
  for (int i = 0; i <= 60; ++i) {
    const GPosition2d p = record_point(rec, i / 60.0);
    // Offsets from the centre (1, 2) are divided by the radii, 0.5 * 2 = 1 along x and 2 along y,
    // which turns the ellipse into the unit circle.
    const double x = (p.x - 1) / 1.0, y = (p.y - 2) / 2.0;
    EXPECT_NEAR(x * x + y * y, 1.0, 1e-13);
  }
  qv::test::for_each_allocation_failure(
      [&](int* s) {
        // Starting from null lets the owner take the pointer whether the run failed or succeeded.
        TAVbsp_curve* r = nullptr;
        QVGEllipse2dToTAVbsp_curve(&e, &r, s);
        RecordPtr done(r);
      },
      {QV_E_NO_MEMORY, QV_E_FAILED});
}

TEST(ExchangeFromLineString, RepeatedPointsAreDroppedAgainstTheirPredecessor) {
  qv::test::ToleranceScope tol{1e-6, 1e-12};
  const double d = tol.distance();
  struct Case {
    const char* name;
    std::vector<GPosition2d> points;
    std::vector<GPosition2d> poles;
    std::vector<double> knots;
  };
  // Knots are running chord lengths with both ends doubled for order 2: sides of 3 and 4 give 0,
  // 0, 3, 7, 7. The creeping points are 0.6 d apart, so all of them are dropped although the last
  // lies 1.8 d from the first. When a single point remains it is stored twice over knots 0, 0, 1,
  // 1, because order 2 needs two poles.
  const Case cases[] = {
      {"no repeats", {{0, 0}, {3, 0}, {3, 4}}, {{0, 0}, {3, 0}, {3, 4}}, {0, 0, 3, 7, 7}},
      {"second point within the tolerance",
       {{0, 0}, {0.5 * d, 0}, {3, 0}, {3, 4}},
       {{0, 0}, {3, 0}, {3, 4}},
       {0, 0, 3, 7, 7}},
      {"creeping points each within the tolerance of the one before",
       {{0, 0}, {0.6 * d, 0}, {1.2 * d, 0}, {1.8 * d, 0}},
       {{0, 0}, {0, 0}},
       {0, 0, 1, 1}},
      {"all points equal", {{2, 5}, {2, 5}, {2, 5}}, {{2, 5}, {2, 5}}, {0, 0, 1, 1}},
      {"a single point", {{2, 5}}, {{2, 5}, {2, 5}}, {0, 0, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The line string holds a non-const pointer while the table's points are const, hence the
    // cast.
    const GLineString2d ls{const_cast<GPosition2d*>(c.points.data()),
                           static_cast<int32_t>(c.points.size()), QV_FORM_OPEN, QV_SCOPE_PLANAR};
    TAVbsp_curve* rec = reinterpret_cast<TAVbsp_curve*>(0x10);
    int status = -1;
    QVGLineString2dToTAVbsp_curve(&ls, &rec, &status);
    // Owned before the first ASSERT, so the record is released even if a check ends the test.
    RecordPtr owner(rec);
    ASSERT_EQ(status, QV_OK);
    EXPECT_EQ(rec->order, 2);
    EXPECT_EQ(rec->rational, 0);
    ASSERT_EQ(rec->num_poles, static_cast<int>(c.poles.size()));
    ASSERT_EQ(rec->num_knots, rec->num_poles + 2);
    for (std::size_t i = 0; i < c.poles.size(); ++i)
      EXPECT_POS_NEAR(pole_of(*rec, static_cast<int>(i)), c.poles[i], 0.0) << i;
    for (std::size_t i = 0; i < c.knots.size(); ++i) EXPECT_EQ(rec->knots[i], c.knots[i]) << i;
  }
  const GLineString2d empty{nullptr, 0, 0, 0};
  TAVbsp_curve* rec = reinterpret_cast<TAVbsp_curve*>(0x10);
  int status = -1;
  QVGLineString2dToTAVbsp_curve(&empty, &rec, &status);
  EXPECT_EQ(status, QV_E_INVALID_ARG);
  // An empty string is refused, but only after the marker has been replaced by null.
  EXPECT_EQ(rec, nullptr);
}

TEST(ExchangeFromLineString, LongStringsUseATrackedOrHeapWorkArray) {
  qv::test::ToleranceScope tol{1e-6, 1e-12};
  std::vector<GPosition2d> pts;
  // Neighbours are about 0.01 apart, far above the 1e-6 tolerance, so none of them is dropped by
  // accident.
  for (int i = 0; i < 250; ++i) pts.push_back({std::cos(0.01 * i), std::sin(0.01 * i)});
  // The one planted repeat brings 250 points down to the 249 poles expected below.
  pts[100] = pts[99];  // one repeat beyond the local area
  const GLineString2d ls{pts.data(), 250, QV_FORM_OPEN, QV_SCOPE_PLANAR};
  // The conversion must give the same poles at both debug levels.
  for (int level : {0, 20}) {
    SCOPED_TRACE(level);
    DebugLevelScope debug(level);
    TAVbsp_curve* rec = nullptr;
    int status = -1;
    // The counter is global and keeps growing, so only its increase during this call means
    // anything.
    const int before = kbAllocDiagnostics.allocations;
    QVGLineString2dToTAVbsp_curve(&ls, &rec, &status);
    RecordPtr owner(rec);
    ASSERT_EQ(status, QV_OK);
    EXPECT_EQ(rec->num_poles, 249);
    EXPECT_GT(kbAllocDiagnostics.allocations, before);
    // Points after the repeat move down by one, so the last pole, 248, is point 249.
    EXPECT_POS_NEAR(pole_of(*rec, 248), pts[249], 0.0);
    // Every allocation path fails once: 6 for the work array, 1 for the record.
    qv::test::for_each_allocation_failure(
        [&](int* s) {
          TAVbsp_curve* r = nullptr;
          QVGLineString2dToTAVbsp_curve(&ls, &r, s);
          RecordPtr done(r);
        },
        {QV_E_NO_MEMORY, QV_E_FAILED});
  }
  {
    qv::test::HookRecorder hooks;
    TAVbsp_curve* rec = nullptr;
    int status = -1;
    QVGLineString2dToTAVbsp_curve(&ls, &rec, &status);
    RecordPtr owner(rec);
    // The inner step is recorded before the conversion that uses it.
    EXPECT_EQ(hooks.traces(), (std::vector<std::string>{"QVDblPts", "QVGLS2dIcv"}));
  }
}
