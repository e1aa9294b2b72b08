#include <gtest/gtest.h>
#include <qvgeom2d.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "tests/support/alloc_failure.h"
#include "tests/support/geometry_assert.h"
#include "tests/support/hook_recorder.h"
#include "tests/support/numbers.h"
#include "tests/support/polyline.h"
#include "tests/support/tolerance_scope.h"

using qv::test::Polyline;

namespace {

using qv::test::kPi;

class LineStringParam : public testing::Test {
 protected:
  qv::test::ToleranceScope tol{1e-6, 1e-12};
  const double d = tol.distance();
};

GPosition2d position(const GLineString2d* ls, double t, int expected_status = QV_OK) {
  GPosition2d p{-99, -99};
  int status = -1;
  QVLineStringGetPositionFromParameter2d(ls, t, &p, &status);
  EXPECT_EQ(status, expected_status) << "t = " << t;
  return p;
}

double parameter(const GLineString2d* ls, GPosition2d at) {
  double t = NAN;
  int status = -1;
  QVLineStringGetParameterFromPosition2d(ls, &at, &t, &status);
  EXPECT_EQ(status, QV_OK);
  return t;
}

double length(const GLineString2d* ls) {
  double l = -1;
  int status = -1;
  QVLineStringGetLength2d(ls, &l, &status);
  return l;
}

// A convex closed polygon (n sides, on a circle of radius 3) and an open spiral arm: neither
// crosses itself, so position and parameter determine each other.
std::vector<GPosition2d> closed_polygon(int n) {
  std::vector<GPosition2d> p;
  for (int i = 0; i < n; ++i)
    p.push_back({1 + 3 * std::cos(2 * kPi * i / n), -2 + 3 * std::sin(2 * kPi * i / n)});
  p.push_back(p.front());
  return p;
}
std::vector<GPosition2d> spiral(int n) {
  std::vector<GPosition2d> p;
  for (int i = 0; i < n; ++i) {
    const double a = 0.07 * i, r = 1 + 0.2 * a;
    p.push_back({r * std::cos(a), r * std::sin(a)});
  }
  return p;
}

}  // namespace

TEST_F(LineStringParam, PositionFromParameterOnTheL) {
  Polyline l(qv::test::open_l());
  double start = -1, end = -1;
  int status = -1;
  QVLineStringGetParameterRange2d(l.get(), &start, &end, &status);
  EXPECT_EQ(start, 0.0);
  EXPECT_EQ(end, 7.0);
  EXPECT_EQ(length(l.get()), 7.0);
  struct Case {
    double t;
    GPosition2d p;
  };
  const Case cases[] = {{-1, {0, 0}}, {0.5 * d, {0, 0}}, {1.5, {1.5, 0}}, {3, {3, 0}},
                        {5, {3, 2}},  {7, {3, 4}},       {100, {3, 4}},   {NAN, {3, 4}}};
  for (const Case& c : cases) EXPECT_POS_NEAR(position(l.get(), c.t), c.p, 1e-15) << c.t;
}

TEST_F(LineStringParam, ParameterAndRatioFromPositionOnTheL) {
  Polyline l(qv::test::open_l());
  struct Case {
    const char* name;
    GPosition2d at;
    double t;
  };
  const Case cases[] = {
      {"projection on the second segment's line", {10, 2}, 5},
      {"before the start, not clamped", {-1, 0}, -1},
      {"below the first segment", {1.5, -2}, 1.5},
      {"the end", {3, 4}, 7},
      {"beyond the end, not clamped", {3, 6}, 9},
      // Nearest to the corner through both segments: the corner's parameter, not the foot on
      // either segment's line beyond it.
      {"outside the corner", {4, -1}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(parameter(l.get(), c.at), c.t, 1e-14);
    double ratio = NAN;
    int status = -1;
    QVLineStringGetRatioFromPosition2d(l.get(), &c.at, &ratio, &status);
    EXPECT_EQ(status, QV_OK);
    EXPECT_NEAR(ratio, c.t / 7, 1e-15);
  }
}

TEST_F(LineStringParam, PositionFromRatio) {
  Polyline l(qv::test::open_l());
  struct Case {
    double ratio;
    GPosition2d p;
    int status;
  };
  const Case cases[] = {
      {0.5, {3, 0.5}, QV_OK},      {0, {0, 0}, QV_OK},         {1e-13, {0, 0}, QV_OK},
      {1 - 1e-13, {3, 4}, QV_OK},  {1, {3, 4}, QV_OK},         {1.5, {3, 4}, QV_OK},
      {-0.1, {0, 0}, QV_E_FAILED}, {NAN, {0, 0}, QV_E_FAILED}, {-1e-300, {0, 0}, QV_E_FAILED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ratio);
    GPosition2d p{-9, -9};
    int status = -1;
    QVLineStringGetPositionFromRatio2d(l.get(), c.ratio, &p, &status);
    EXPECT_EQ(status, c.status);
    EXPECT_POS_NEAR(p, c.p, 1e-15);
  }
}

TEST_F(LineStringParam, RoundTripsOnOpenAndClosedStrings) {
  const unsigned seed = 1234u;
  SCOPED_TRACE(testing::Message() << "seed " << seed);
  std::mt19937_64 rng(seed);
  struct Case {
    const char* name;
    std::vector<GPosition2d> points;
  };
  const Case cases[] = {{"closed polygon", closed_polygon(97)}, {"open spiral", spiral(300)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Polyline p(c.points);
    const double total = length(p.get());
    std::uniform_real_distribution<double> pick(0.0, total * (1 - 1e-9));
    for (int k = 0; k < 200; ++k) {
      const double t = pick(rng);
      const GPosition2d at = position(p.get(), t);
      EXPECT_NEAR(parameter(p.get(), at), t, 1e-9 * total) << t;
      double ratio = NAN;
      int status = -1;
      QVLineStringGetRatioFromPosition2d(p.get(), &at, &ratio, &status);
      EXPECT_NEAR(ratio, t / total, 1e-10);
      GPosition2d back{};
      QVLineStringGetPositionFromRatio2d(p.get(), ratio, &back, &status);
      EXPECT_POS_NEAR(back, at, 1e-9 * total);
    }
  }
  Polyline square(qv::test::unit_square());
  EXPECT_EQ(parameter(square.get(), {0, 0}), 0.0);  // the seam is parameter 0, not 4
  EXPECT_NEAR(parameter(square.get(), {0, 0.25}), 3.75, 1e-15);
}

TEST_F(LineStringParam, RepeatedAndDegeneratePoints) {
  Polyline repeated({{0, 0}, {1, 0}, {1, 0}, {2, 0}});
  EXPECT_POS_NEAR(position(repeated.get(), 1.0), (GPosition2d{1, 0}), 0.0);
  EXPECT_POS_NEAR(position(repeated.get(), 1.5), (GPosition2d{1.5, 0}), 1e-15);
  EXPECT_NEAR(parameter(repeated.get(), {1.5, 0.1}), 1.5, 1e-15);
  Polyline first_repeated({{0, 0}, {0, 0}, {2, 0}});
  EXPECT_POS_NEAR(position(first_repeated.get(), 0.0), (GPosition2d{0, 0}), 0.0);
  EXPECT_POS_NEAR(position(first_repeated.get(), 0.5), (GPosition2d{0.5, 0}), 0.0);
  EXPECT_NEAR(parameter(first_repeated.get(), {1, 1}), 1.0, 1e-15);

  // Every point in one place: no length to divide by, so the ratio is 0 (not 0/0).
  Polyline point({{1, 1}, {1, 1}, {1, 1}});
  const GPosition2d far{5, 5};
  double ratio = NAN;
  int status = -1;
  QVLineStringGetRatioFromPosition2d(point.get(), &far, &ratio, &status);
  EXPECT_EQ(status, QV_OK);
  EXPECT_EQ(ratio, 0.0);
  EXPECT_EQ(parameter(point.get(), far), 0.0);
  EXPECT_POS_NEAR(position(point.get(), 3.0), (GPosition2d{1, 1}), 0.0);

  // A segment after the first that is shorter than d is passed over and its length dropped.
  Polyline short_step({{0, 0}, {1, 0}, {1 + 0.5 * d, 0}, {3, 0}});
  EXPECT_NEAR(parameter(short_step.get(), {2, 0}), 2 - 0.5 * d, 1e-12);
}

TEST_F(LineStringParam, OnePointAndNoPoints) {
  GPosition2d one{4, -2};
  const GLineString2d single{&one, 1, 1, 3};
  const GLineString2d empty{};
  EXPECT_POS_NEAR(position(&single, 5.0), one, 0.0);
  EXPECT_EQ(parameter(&single, {9, 9}), 0.0);
  struct Call {
    const char* name;
    int (*run)(const GLineString2d*);
  };
  const Call calls[] = {
      {"position from parameter",
       [](const GLineString2d* ls) {
         GPosition2d p;
         int s = -1;
         QVLineStringGetPositionFromParameter2d(ls, 1.0, &p, &s);
         return s;
       }},
      {"parameter from position",
       [](const GLineString2d* ls) {
         const GPosition2d at{1, 1};
         double t;
         int s = -1;
         QVLineStringGetParameterFromPosition2d(ls, &at, &t, &s);
         return s;
       }},
      {"ratio from position",
       [](const GLineString2d* ls) {
         const GPosition2d at{1, 1};
         double r;
         int s = -1;
         QVLineStringGetRatioFromPosition2d(ls, &at, &r, &s);
         return s;
       }},
  };
  for (const Call& c : calls) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.run(&single), QV_OK);
    EXPECT_EQ(c.run(&empty), QV_E_INVALID_ARG);
  }
  GPosition2d p{7, 7};
  int status = -1;
  QVLineStringGetPositionFromRatio2d(&single, 0.7, &p, &status);
  EXPECT_EQ(status, QV_OK);
  EXPECT_POS_NEAR(p, one, 0.0);
  QVLineStringGetPositionFromRatio2d(&empty, 0.7, &p, &status);
  EXPECT_EQ(status, QV_E_FAILED);
  EXPECT_POS_NEAR(p, (GPosition2d{0, 0}), 0.0);
  double r = -1;
  const GPosition2d at{1, 1};
  QVLineStringGetRatioFromPosition2d(&single, &at, &r, &status);
  EXPECT_EQ(r, 0.0);
}

TEST_F(LineStringParam, ParameterFromPositionReportsThroughTheLineDistance) {
  Polyline l(qv::test::open_l());
  qv::test::HookRecorder hooks;
  parameter(l.get(), {10, 2});
  EXPECT_EQ(hooks.traces(), (std::vector<std::string>{"QVMDILnPt2d", "QVLSGPrPs2d"}));
}

TEST_F(LineStringParam, FindPointAlong) {
  Polyline square(qv::test::unit_square());
  Polyline l(qv::test::open_l());
  struct Case {
    const char* name;
    const GLineString2d* ls;
    GPosition2d from;
    int direction;
    double distance;
    int status;
    double parameter;
    GPosition2d point;
  };
  const Case cases[] = {
      {"closed, back across the seam", square.get(), {0, 0}, -1, 1, QV_OK, -1, {0, 1}},
      {"closed, forward across the seam", square.get(), {0.5, 0}, 1, 3.75, QV_OK, 4.25, {0.25, 0}},
      {"closed, from the last side", square.get(), {0, 0.5}, 1, 1, QV_OK, 4.5, {0.5, 0}},
      {"closed, within", square.get(), {1, 0.5}, 1, 1, QV_OK, 2.5, {0.5, 1}},
      {"open, before the start", l.get(), {0, 0}, -1, 1, QV_E_INVALID_ARG, 0, {}},
      {"open, past the end", l.get(), {3, 2}, 1, 3, QV_E_INVALID_ARG, 0, {}},
      {"open, from the end by nothing", l.get(), {3, 4}, 1, 0, QV_OK, 7, {3, 4}},
      {"open, forward", l.get(), {1, 0}, 1, 5, QV_OK, 6, {3, 3}},
      {"open, back to the start", l.get(), {3, 1}, -1, 4, QV_OK, 0, {0, 0}},
      {"direction 2", l.get(), {0, 0}, 2, 1, QV_E_INVALID_ARG, 0, {}},
      {"distance above the length", l.get(), {0, 0}, 1, 7.5, QV_E_INVALID_ARG, 0, {}},
      // A negative distance steps the other way, up to the length as well; one wrap then
      // always brings a closed string's parameter back onto it.
      {"closed, a negative distance", square.get(), {0.5, 0}, 1, -1, QV_OK, -0.5, {0, 0.5}},
      {"closed, a negative distance above the length",
       square.get(),
       {0, 0},
       1,
       -4.5,
       QV_E_INVALID_ARG,
       0,
       {}},
      {"closed, a NaN distance", square.get(), {0, 0}, 1, NAN, QV_E_INVALID_ARG, 0, {}},
      // (20, 0) is nearest to the corner (1, 0): the walk starts there.
      {"closed, from far beyond a corner", square.get(), {20, 0}, 1, 1, QV_OK, 2, {1, 1}},
      {"closed, from a NaN point", square.get(), {NAN, 0}, 1, 1, QV_E_INVALID_ARG, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GPosition2d p{-9, -9};
    double t = NAN;
    int status = -1;
    QVFindPointAlongLineString2d(c.ls, c.from, c.direction, c.distance, &p, &t, &status);
    EXPECT_EQ(status, c.status);
    if (c.status != QV_OK) continue;
    EXPECT_NEAR(t, c.parameter, 1e-14);
    EXPECT_POS_NEAR(p, c.point, 1e-14);
  }
}

TEST_F(LineStringParam, ExtractPieces) {
  const Polyline l(qv::test::open_l());
  const Polyline square(qv::test::unit_square());
  struct Case {
    const char* name;
    const GLineString2d* ls;
    double t1, t2;
    int status;
    std::vector<GPosition2d> points;
  };
  const Case cases[] = {
      {"open, within", l.get(), 1, 5, QV_OK, {{1, 0}, {3, 0}, {3, 2}}},
      {"open, reversed parameters are swapped", l.get(), 5, 1, QV_OK, {{1, 0}, {3, 0}, {3, 2}}},
      {"open, clamped to the range", l.get(), -3, 100, QV_OK, {{0, 0}, {3, 0}, {3, 4}}},
      {"starting at a vertex", l.get(), 3, 5, QV_OK, {{3, 0}, {3, 2}}},
      {"a vertex within d of the end is not repeated",
       l.get(),
       1,
       3 + 0.5 * d,
       QV_OK,
       {{1, 0}, {3, 0.5 * d}}},
      {"inside one segment", l.get(), 4, 4.5, QV_OK, {{3, 1}, {3, 1.5}}},
      {"parameters closer than d", l.get(), 2, 2 + 0.5 * d, QV_E_INVALID_ARG, {}},
      {"both beyond the end", l.get(), 8, 9, QV_E_INVALID_ARG, {}},
      {"closed, increasing", square.get(), 0.5, 2.5, QV_OK, {{0.5, 0}, {1, 0}, {1, 1}, {0.5, 1}}},
      {"closed, across the seam", square.get(), 3.5, 0.5, QV_OK, {{0, 0.5}, {0, 0}, {0.5, 0}}},
      {"closed, across the seam, two sides each way",
       square.get(),
       2.5,
       1.5,
       QV_OK,
       {{0.5, 1}, {0, 1}, {0, 0}, {1, 0}, {1, 0.5}}},
      // t2 = 0 is the seam itself, already copied as the last vertex.
      {"closed, across the seam to its start", square.get(), 2, 0, QV_OK, {{1, 1}, {0, 1}, {0, 0}}},
      // From the end round to the start is no distance along the string, although the two
      // parameters lie a whole length apart: the piece would be the seam point alone.
      {"closed, from the end across the seam to the start",
       square.get(),
       4,
       0,
       QV_E_INVALID_ARG,
       {}},
      {"closed, across the seam by less than d",
       square.get(),
       4 - 0.25 * d,
       0.25 * d,
       QV_E_INVALID_ARG,
       {}},
      // No vertex lies between the two points, so the point of t2 (the first point, t2 being
      // below d) is kept although it is within d of the point of t1.
      {"closed, across the seam corner by 1.2d",
       square.get(),
       4 - 0.6 * d,
       0.6 * d,
       QV_OK,
       {{0, 0.6 * d}, {0, 0}}},
      {"closed, across the seam by 6d",
       square.get(),
       4 - 3 * d,
       3 * d,
       QV_OK,
       {{0, 3 * d}, {0, 0}, {3 * d, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Polyline out = Polyline::with_room(c.ls->numPoints + 1);
    int status = -1;
    QVExtractLineString2d(c.ls, c.t1, c.t2, out.get(), &status);
    EXPECT_EQ(status, c.status);
    if (c.status != QV_OK) continue;
    const std::vector<GPosition2d> got = out.points();
    ASSERT_EQ(got.size(), c.points.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_POS_NEAR(got[i], c.points[i], 1e-15) << i;
    EXPECT_EQ(out->form, QV_FORM_OPEN);
  }
}

TEST_F(LineStringParam, ExtractedPiecesHaveTheExpectedLength) {
  const unsigned seed = 99u;
  SCOPED_TRACE(testing::Message() << "seed " << seed);
  std::mt19937_64 rng(seed);
  const Polyline ring(closed_polygon(40));
  const double total = length(ring.get());
  std::uniform_real_distribution<double> pick(0.0, total);
  for (int k = 0; k < 100; ++k) {
    const double t1 = pick(rng), t2 = pick(rng);
    if (std::fabs(t1 - t2) < 1e-3) continue;
    Polyline out = Polyline::with_room(ring.get()->numPoints + 1);
    int status = -1;
    QVExtractLineString2d(ring.get(), t1, t2, out.get(), &status);
    ASSERT_EQ(status, QV_OK);
    const double expected = t1 < t2 ? t2 - t1 : total - t1 + t2;  // across the seam for t1 > t2
    EXPECT_NEAR(length(out.get()), expected, 1e-12) << t1 << " " << t2;
    EXPECT_POS_NEAR(out->pPoints[0], position(ring.get(), t1), 1e-15);
    EXPECT_POS_NEAR(out->pPoints[out->numPoints - 1], position(ring.get(), t2), 1e-15);
  }
}

TEST_F(LineStringParam, ExtractIntoTheSourceItself) {
  const std::vector<GPosition2d> pts = qv::test::open_l();
  qv::test::for_each_allocation_failure([&](int* status) {
    GLineString2d work{};
    QVLineStringByNumPtsPts2d(&work, 3, pts.data(), status);
    if (*status == QV_OK) QVExtractLineString2d(&work, 1, 5, &work, status);
    if (*status == QV_OK) {
      const std::vector<GPosition2d> expected{{1, 0}, {3, 0}, {3, 2}};
      ASSERT_EQ(work.numPoints, 3);
      for (int i = 0; i < 3; ++i) EXPECT_POS_NEAR(work.pPoints[i], expected[i], 1e-15);
    }
    int s = 0;
    QVLineStringFreePoints2d(&work, &s);
  });
}

TEST_F(LineStringParam, ExtractAcrossTheSeamIntoTheSourceItself) {
  // Across the seam of a closed string a piece can hold one point more than the string: both
  // parameters on the first side of the unit square give the point of t1, all five vertices
  // round to the seam and the point of t2. Written into the source's own array of five points
  // that would run one point past its end, so such a piece is refused and the source kept.
  struct Case {
    const char* name;
    double t1, t2;
    int status;
    std::vector<GPosition2d> points;
  };
  const Case cases[] = {
      {"both on the first side: six points", 0.75, 0.25, QV_E_INVALID_ARG, qv::test::unit_square()},
      {"two sides each way: five points fit",
       2.5,
       1.5,
       QV_OK,
       {{0.5, 1}, {0, 1}, {0, 0}, {1, 0}, {1, 0.5}}},
      {"within, no seam", 0.5, 2.5, QV_OK, {{0.5, 0}, {1, 0}, {1, 1}, {0.5, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Polyline work(qv::test::unit_square());
    int status = -1;
    QVExtractLineString2d(work.get(), c.t1, c.t2, work.get(), &status);
    EXPECT_EQ(status, c.status);
    const std::vector<GPosition2d> got = work.points();
    ASSERT_EQ(got.size(), c.points.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_POS_NEAR(got[i], c.points[i], 1e-15) << i;
  }
  // Into a separate array with room for numPoints + 1 the same piece has all six points.
  const Polyline square(qv::test::unit_square());
  Polyline out = Polyline::with_room(6);
  int status = -1;
  QVExtractLineString2d(square.get(), 0.75, 0.25, out.get(), &status);
  EXPECT_EQ(status, QV_OK);
  const std::vector<GPosition2d> expected{{0.75, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}, {0.25, 0}};
  const std::vector<GPosition2d> got = out.points();
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_POS_NEAR(got[i], expected[i], 1e-15) << i;
}

// A point whose nearest point on the string is a corner has that corner's parameter: the foot
// on the unbounded line of the nearest segment would lie past the corner. Beyond the two ends of
// an open string the parameter still runs on; a closed string has no such ends.
TEST_F(LineStringParam, NearestCornerGivesTheCornersParameter) {
  const Polyline open({{0, 0}, {10, 0}, {10, 10}});
  int s = -1;
  struct Case {
    const char* name;
    GPosition2d at;
    double t;
  };
  const Case cases[] = {
      {"outside the corner", {12, -2}, 10},
      {"outside the corner, nearer the first leg", {13, -1}, 10},
      {"on the second leg", {11, 4}, 14},
      {"before the start", {-3, 1}, -3},
      {"beyond the end", {10, 13}, 23},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(parameter(open.get(), c.at), c.t, 1e-12);
  }
  double ratio = -1;
  const GPosition2d corner_probe{12, -2};
  QVLineStringGetRatioFromPosition2d(open.get(), &corner_probe, &ratio, &s);
  EXPECT_NEAR(ratio, 0.5, 1e-12);
  GPosition2d p;
  double t = -1;
  QVFindPointAlongLineString2d(open.get(), corner_probe, 1, 1.0, &p, &t, &s);
  ASSERT_EQ(s, QV_OK);
  EXPECT_NEAR(t, 11, 1e-12);
  EXPECT_POS_NEAR(p, (GPosition2d{10, 1}), 1e-12);

  const Polyline closed({{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}});
  ASSERT_GE(closed.get()->form, QV_FORM_CLOSED);
  EXPECT_NEAR(parameter(closed.get(), {-1, -1}), 0.0, 1e-12);  // the seam corner, not t < 0
}
