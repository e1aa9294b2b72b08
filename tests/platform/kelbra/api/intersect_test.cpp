// The spline library's intersections through its C interface: the room given or the arrays
// allocated, counts beyond the room, the result's release, circles and arcs, refusals, and
// allocation failures that leave nothing behind.
#include <gtest/gtest.h>
#include <kelbra.h>

#include <cmath>
#include <vector>

#include "platform/kelbra/api/kelbra_testing.h"

namespace {

constexpr double kPi = 3.141592653589793;

// An exchange record owned by the test: a clamped polynomial curve on the xy poles.
class Record {
 public:
  // `xy` holds x, y pairs, so the pole count is half its length and each pole gets z = 0. The
  // curve is polynomial: no weights are asked for or filled in.
  Record(int order, const std::vector<double>& xy) {
    const int n = static_cast<int>(xy.size() / 2);
    int rc = -1;
    KbCurveAlloc(order, n, 0, 0, &c_, &rc);
    EXPECT_EQ(rc, KB_OK);
    for (int i = 0; i < n; ++i) {
      c_->poles[3 * i] = xy[2 * i];
      c_->poles[3 * i + 1] = xy[2 * i + 1];
      c_->poles[3 * i + 2] = 0.0;
    }
    // The first `order` knots are 0, the last `order` are n - order + 1, and those between rise by
    // 1. For order 4 on 8 poles that gives 0 four times, then 1, 2, 3, 4, then 5 four times, so
    // the curve runs over [0, 5]. The overlap test relies on that end value.
    for (int i = 0; i < n + order; ++i)
      c_->knots[i] = i < order ? 0.0 : (i >= n ? n - order + 1.0 : i - order + 1.0);
  }
  ~Record() {
    int rc = 0;
    KbCurveFree(c_, &rc);
  }
  // The destructor releases the record, so a copy sharing the pointer would release it twice.
  Record(const Record&) = delete;
  Record& operator=(const Record&) = delete;
  TAVbsp_curve* get() const { return c_; }

 private:
  TAVbsp_curve* c_ = nullptr;
};

// Eight poles swing between y = 1.5 and y = -1.5, so each of the seven legs of the control polygon
// changes sign. kTilted is a nearly straight, slowly falling curve from x = -0.2 to x = 7.2. It
// reaches past the wave at both ends and is expected to cut it seven times.
const std::vector<double> kWave = {0, 1.5, 1, -1.5, 2, 1.5, 3, -1.5,
                                   4, 1.5, 5, -1.5, 6, 1.5, 7, -1.5};
const std::vector<double> kTilted = {-0.2, 0.4, 2.0, 0.1, 4.5, -0.15, 7.2, -0.35};

}  // namespace

TEST(KbCurveCurveIntersect, AllocatedOrInTheCallersRoom) {
  const Record a(4, kWave), b(4, kTilted);
  KbIntersectResult r{};
  int rc = -1;
  // Room 0 for points and overlaps, together with a zeroed result, leaves the allocation to the
  // library, which marks this with allocated = 1.
  KbCurveCurveIntersect(&rc, a.get(), b.get(), 0, 0, &r);
  ASSERT_EQ(rc, KB_OK);
  ASSERT_EQ(r.numPoints, 7);
  EXPECT_EQ(r.numOverlaps, 0);
  EXPECT_EQ(r.allocated, 1);
  EXPECT_EQ(r.overlapPoints, nullptr);
  EXPECT_EQ(r.contact, 0);
  // The x values are kept before the release, because the release sets r.points to null. They are
  // the reference for the second call, which has to write the same points in the same order.
  std::vector<double> xs;
  for (int i = 0; i < 7; ++i) xs.push_back(r.points[3 * i]);
  KbIntersectResultFree(&r);
  EXPECT_EQ(r.points, nullptr);
  EXPECT_EQ(r.allocated, 0);
  // Room for 3: three written, the count still 7.
  double pts[9], p1[3], p2[3];
  KbIntersectResult s{};
  s.points = pts;
  s.pars1 = p1;
  s.pars2 = p2;
  KbCurveCurveIntersect(&rc, a.get(), b.get(), 3, 0, &s);
  ASSERT_EQ(rc, KB_OK);
  EXPECT_EQ(s.numPoints, 7);
  EXPECT_EQ(s.allocated, 0);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(pts[3 * i], xs[i], 1e-12);
  KbIntersectResultFree(&s);  // the caller's arrays stay
  EXPECT_EQ(s.points, pts);
  // Room given without arrays.
  KbIntersectResult t{};
  KbCurveCurveIntersect(&rc, a.get(), b.get(), 3, 0, &t);
  EXPECT_EQ(rc, KB_E_INVALID);
}

TEST(KbCurveCurveIntersect, OverlapsAndTheirValidity) {
  std::vector<double> rev;
  // Walks the pairs from the last to the first: i = 16 takes elements 14 and 15, the pole (7,
  // -1.5). The unsigned index stops at 0 without being decremented below it.
  for (std::size_t i = kWave.size(); i >= 2; i -= 2) {
    rev.push_back(kWave[i - 2]);
    rev.push_back(kWave[i - 1]);
  }
  const Record a(4, kWave), b(4, rev);
  KbIntersectResult r{};
  int rc = -1;
  KbCurveCurveIntersect(&rc, a.get(), b.get(), 0, 0, &r);
  ASSERT_EQ(rc, KB_OK);
  EXPECT_EQ(r.numPoints, 0);
  ASSERT_EQ(r.numOverlaps, 1);
  EXPECT_EQ(r.overlapsValid, 1);
  // Both curves have the same shape and evenly spaced knots, so parameter t on the first is 5 - t
  // on the reversed one. The overlap therefore starts at 0 on the first curve and at 5 on the
  // second.
  EXPECT_EQ(r.overlapPars1[0], 0.0);
  EXPECT_EQ(r.overlapPars1[1], 5.0);
  EXPECT_NEAR(r.overlapPars2[0], 5.0, 1e-12);
  KbIntersectResultFree(&r);
  // No room for overlaps: counted, not written, marked not valid.
  double pts[3], p1[1], p2[1], o[6], o1[2], o2[2];
  KbIntersectResult s{};
  s.points = pts;
  s.pars1 = p1;
  s.pars2 = p2;
  s.overlapPoints = o;
  s.overlapPars1 = o1;
  s.overlapPars2 = o2;
  KbCurveCurveIntersect(&rc, a.get(), b.get(), 1, 0, &s);
  ASSERT_EQ(rc, KB_OK);
  EXPECT_EQ(s.numOverlaps, 1);
  EXPECT_EQ(s.allocated, 2);
  KbIntersectResultFree(&s);
}

TEST(KbCurveCurveIntersect, TouchingCurvesAreMarked) {
  // These are the parabolas y = x^2 and y = -x^2. At the middle parameter the first has y = 0.25 -
  // 0.5 + 0.25 = 0, so they meet only at the origin and do not cross there.
  const Record up(3, {-1, 1, 0, -1, 1, 1}), down(3, {-1, -1, 0, 1, 1, -1});
  KbIntersectResult r{};
  int rc = -1;
  KbCurveCurveIntersect(&rc, up.get(), down.get(), 0, 0, &r);
  ASSERT_EQ(rc, KB_OK);
  EXPECT_EQ(r.numPoints, 1);
  EXPECT_EQ(r.contact, 1);
  KbIntersectResultFree(&r);
}

TEST(KbCurveCurveIntersect, AllocationFailuresLeaveNothingBehind) {
  const Record a(4, kWave), b(4, kTilted);
  // Each round makes the nth allocation fail, one further than the round before, until a round
  // completes without reaching its mark. This visits the allocations of the call one after
  // another.
  for (int n = 1; n < 1000; ++n) {
    SCOPED_TRACE(n);
    const int live = KbTestLiveBlocks();
    KbTestFailAllocation(n);
    KbIntersectResult r{};
    int rc = -1;
    KbCurveCurveIntersect(&rc, a.get(), b.get(), 0, 0, &r);
    const bool failed = KbTestAllocationFailed() != 0;
    // The failure flag is read first, then injection is switched off, so that nothing later in the
    // round can be hit by a mark still pending.
    KbTestFailAllocation(0);
    if (failed) {
      EXPECT_EQ(rc, KB_E_NO_MEMORY);
      EXPECT_EQ(r.numPoints, 0);
      EXPECT_EQ(r.points, nullptr);
    }
    // The release runs after failed rounds as well, so it has to cope with a result whose arrays
    // are null. Only after it must the live count be back at its starting value, since a
    // successful round owns arrays until then.
    KbIntersectResultFree(&r);
    EXPECT_EQ(KbTestLiveBlocks(), live);
    if (!failed) {
      EXPECT_EQ(rc, KB_OK);
      break;
    }
  }
}

TEST(KbCircleCircleIntersect, PointsAndRefusals) {
  // Two unit circles with centres one apart meet at x = 0.5, y = +-sqrt(1 - 0.25). The centre line
  // runs along +x and the normal is +z, so its left side is +y.
  const double c1[3] = {0, 0, 0}, c2[3] = {1, 0, 0}, up[3] = {0, 0, 1}, side[3] = {1, 0, 0};
  double pts[2][3];
  int n = -1, rc = -1;
  KbCircleCircleIntersect(&rc, c1, 1, up, c2, 1, up, 2, &n, pts);
  ASSERT_EQ(rc, KB_OK);
  ASSERT_EQ(n, 2);
  EXPECT_NEAR(pts[0][1], std::sqrt(0.75), 1e-12);  // left of the centre line first
  KbCircleCircleIntersect(&rc, c1, 1, up, c2, 1, up, 1, &n, pts);
  EXPECT_EQ(n, 2);  // one written, both counted
  // A circle against itself has no separate points to list and gets a code of its own, apart from
  // the one for invalid input.
  KbCircleCircleIntersect(&rc, c1, 1, up, c1, 1, up, 2, &n, pts);
  EXPECT_EQ(rc, KB_E_COINCIDENT);
  // A normal along x puts the first circle in another plane than the second, which is refused, as
  // is the negative radius below.
  KbCircleCircleIntersect(&rc, c1, 1, side, c2, 1, up, 2, &n, pts);
  EXPECT_EQ(rc, KB_E_INVALID);
  KbCircleCircleIntersect(&rc, c1, -1, up, c2, 1, up, 2, &n, pts);
  EXPECT_EQ(rc, KB_E_INVALID);
}

TEST(KbArcArcIntersect, ArcsAndFullCircles) {
  TAVcirc_arc a{}, b{};
  a.word1 = a.word2 = 1;
  a.kind = 6;
  a.start[0] = 1;
  a.normal[2] = 1;
  a.radius = 1;
  a.sweep = kPi;  // upper half of the unit circle
  b = a;
  b.kind = 2;  // the full unit circle
  b.startDir[0] = 1;
  b.start[0] = 1;
  KbIntersectResult r{};
  int rc = -1;
  KbArcArcIntersect(&rc, &a, &b, 0, 0, &r);
  ASSERT_EQ(rc, KB_OK);
  // The half circle lies wholly on the full one, so there is no isolated point but a single
  // overlap, which ends at the arc's whole sweep, pi.
  EXPECT_EQ(r.numPoints, 0);
  ASSERT_EQ(r.numOverlaps, 1);
  EXPECT_NEAR(r.overlapPars1[1], kPi, 1e-12);
  KbIntersectResultFree(&r);
  // The same upper half moved by 1 in x. The full circles would meet at (0.5, +-sqrt(0.75)), but
  // only the upper point lies on both arcs, hence a count of one.
  TAVcirc_arc c = a;
  c.centre[0] = 1;
  c.start[0] = 2;
  KbArcArcIntersect(&rc, &a, &c, 0, 0, &r);
  ASSERT_EQ(rc, KB_OK);
  ASSERT_EQ(r.numPoints, 1);
  EXPECT_NEAR(r.points[0], 0.5, 1e-12);
  KbIntersectResultFree(&r);
  c.kind = 3;
  KbArcArcIntersect(&rc, &a, &c, 0, 0, &r);
  EXPECT_EQ(rc, KB_E_INVALID);
}

// The fence test through the C interface: the square fence [0, 10]^2 as an open polyline.
TEST(KbFence, InsideCrossingOutsideAndRefusals) {
  // Order 2 joins the poles by straight lines. The first corner is not repeated at the end, so the
  // edge from (0, 10) back to (0, 0) exists only by implication.
  const Record fence(2, {0, 0, 10, 0, 10, 10, 0, 10});
  const struct {
    const char* name;
    int order;
    std::vector<double> xy;
    // Expected answer: 0 for outside, 1 for inside, 2 for a curve that crosses or merely touches
    // the fence.
    int located;
  } cases[] = {
      {"segment inside", 2, {2, 2, 8, 8}, 1},
      {"segment across the implied closing edge", 2, {-5, 5, 5, 5}, 2},
      {"segment ending on an edge", 2, {5, 5, 10, 5}, 2},
      {"segment outside", 2, {12, 0, 20, 10}, 0},
      {"parabola touching the top edge from inside", 3, {2, 5, 5, 15, 8, 5}, 2},
      {"parabola inside", 3, {2, 5, 5, 9, 8, 5}, 1},
      {"parabola around a corner, outside", 3, {12, 2, 14, 14, 2, 12}, 0},
  };
  // The parabolas are told apart by their middle point. With the middle pole at y = 15 it is 0.25
  // * 5 + 0.5 * 15 + 0.25 * 5 = 10, just on the top edge; at y = 9 it is 7, inside. The one around
  // the corner passes (10.5, 10.5), although its end poles lie close to the square.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Record curve(c.order, c.xy);
    int rc = -1, located = -1;
    KbCurveFenceLocate(&rc, fence.get(), curve.get(), &located);
    EXPECT_EQ(rc, KB_OK);
    EXPECT_EQ(located, c.located);
  }
  const Record segment(2, {2, 2, 8, 8});
  const Record two(2, {0, 0, 10, 0});
  const Record back(2, {0, 0, 10, 0, 0, 0});
  const Record curved(3, {0, 0, 10, 0, 10, 10});
  // Neither a single edge nor a line that folds back on itself encloses an area, and a fence of
  // order 3 is not a polyline. The answer is still written, as 0, along with the refusal.
  for (const Record* f : {&two, &back, &curved}) {
    int rc = -1, located = -1;
    KbCurveFenceLocate(&rc, f->get(), segment.get(), &located);
    EXPECT_EQ(rc, KB_E_INVALID);
    EXPECT_EQ(located, 0);
  }
  int rc = -1;
  KbCurveFenceLocate(&rc, fence.get(), segment.get(), nullptr);
  EXPECT_EQ(rc, KB_E_INVALID);
  KbCurveFenceLocate(nullptr, fence.get(), segment.get(), nullptr);  // no rc: nothing written
}

TEST(KbFence, AllocationFailuresLeaveNothingBehind) {
  const Record fence(2, {0, 0, 10, 0, 10, 10, 0, 10});
  // The parabola enters through the implied edge at x = 0, has its top at (5, 7.5) and leaves at x
  // = 10, so the round that completes must answer 2.
  const Record curve(3, {-5, 5, 5, 10, 15, 5});
  for (int n = 1;; ++n) {
    SCOPED_TRACE(n);
    const int live = KbTestLiveBlocks();
    KbTestFailAllocation(n);
    int rc = -1, located = -1;
    KbCurveFenceLocate(&rc, fence.get(), curve.get(), &located);
    const bool failed = KbTestAllocationFailed() != 0;
    KbTestFailAllocation(0);
    // The call hands nothing to the caller, so the live count must match straight after it, with
    // no release in between.
    EXPECT_EQ(KbTestLiveBlocks(), live);
    if (!failed) {
      EXPECT_EQ(rc, KB_OK);
      EXPECT_EQ(located, 2);
      break;
    }
    EXPECT_EQ(rc, KB_E_NO_MEMORY);
    // The loop itself has no upper bound; this ends the test if the failures never stop.
    ASSERT_LT(n, 1000);
  }
}
