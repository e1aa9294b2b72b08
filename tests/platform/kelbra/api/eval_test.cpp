// The evaluation, curvature, arc-length and knot-insertion entry points on the exchange record.
#include <gtest/gtest.h>
#include <kelbra.h>

#include <cmath>
#include <numbers>

#include "platform/kelbra/api/kelbra_testing.h"
#include "tests/support/alloc_failure.h"

namespace {

// Quarter and half circle lengths below are built from this, for example 6 * kPi for the whole
// circle of radius 3.
constexpr double kPi = std::numbers::pi;

// An exchange record from KbCurveAlloc, freed with the fixture.
class Record {
 public:
  // The fill functions write only knots, weights and poles, so order, num_poles and num_knots must
  // come out of KbCurveAlloc already matching the sizes asked for here.
  Record(int order, int poles, int rational) {
    int rc = -1;
    KbCurveAlloc(order, poles, rational, 0, &c_, &rc);
    EXPECT_EQ(rc, KB_OK);
  }
  ~Record() {
    int rc = -1;
    KbCurveFree(c_, &rc);
  }
  // The destructor frees c_, so a copied fixture would free the same record twice.
  Record(const Record&) = delete;
  Record& operator=(const Record&) = delete;
  TAVbsp_curve* get() const { return c_; }
  TAVbsp_curve* operator->() const { return c_; }

 private:
  TAVbsp_curve* c_ = nullptr;
};

// Full circle of radius r about (cx, cy) as the record stores it: 9 weighted poles, z = 0.
void fill_circle(TAVbsp_curve* c, double r, double cx, double cy) {
  // A quarter arc as a rational quadratic has end weights 1 and middle weight cos(45 degrees) =
  // sqrt(0.5). The double inner knots in the next line separate four such arcs, and 9 poles +
  // order 3 gives the 12 knots.
  const double w = std::sqrt(0.5);
  const double knots[] = {0, 0, 0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1, 1, 1};
  const double px[] = {1, 1, 0, -1, -1, -1, 0, 1, 1};
  const double py[] = {0, 1, 1, 1, 0, -1, -1, -1, 0};
  for (int i = 0; i < 12; ++i) c->knots[i] = knots[i];
  for (int i = 0; i < 9; ++i) {
    // Odd poles are the corners of the square around the circle, even ones lie on the circle.
    // Poles are stored already multiplied by their weight: with r = 2 and cx = 1, pole 1 has x =
    // 0.7071 * 3 = 2.1213, and dividing by the weight gives back 3.
    const double wi = i % 2 ? w : 1.0;
    c->weights[i] = wi;
    c->poles[3 * i] = wi * (cx + r * px[i]);
    c->poles[3 * i + 1] = wi * (cy + r * py[i]);
    c->poles[3 * i + 2] = 0.0;
  }
}

// Open cubic of 6 poles on the knots 0 0 0 0 1 2 3 3 3 3.
void fill_cubic(TAVbsp_curve* c) {
  // 6 poles + order 4 = 10 knots. The single inner knots 1 and 2 give three spans, which the
  // insertion and extraction tests rely on.
  const double knots[] = {0, 0, 0, 0, 1, 2, 3, 3, 3, 3};
  const double poles[] = {0, 0, 0, 1, 2, 0, 2, 2, 0, 4, 1, 0, 5, 3, 0, 7, 0, 0};
  for (int i = 0; i < 10; ++i) c->knots[i] = knots[i];
  for (int i = 0; i < 18; ++i) c->poles[i] = poles[i];
}

}  // namespace

TEST(KbCurveEval, RationalRecordIsDividedOut) {
  Record c(3, 9, 1);
  fill_circle(c.get(), 2.0, 1.0, -1.0);
  // 0.25 and 0.5 are double knots where two arcs meet, 0.0 and 1.0 are the ends, and the others
  // lie inside a span.
  for (double t : {0.0, 0.1, 0.25, 0.5, 0.9, 1.0}) {
    // Three doubles per derivative order: position in 0..2, first derivative in 3..5, second in
    // 6..8.
    double out[9];
    int rc = -1;
    KbCurveEvalDeriv(c.get(), t, 2, out, &rc);
    ASSERT_EQ(rc, KB_OK);
    EXPECT_NEAR(std::hypot(out[0] - 1.0, out[1] + 1.0), 2.0, 1e-14) << t;
    EXPECT_EQ(out[2], 0.0);
    // The tangent is perpendicular to the radius, the second derivative has a normal part
    // |C'|^2 / r toward the centre.
    EXPECT_NEAR((out[0] - 1.0) * out[3] + (out[1] + 1.0) * out[4], 0.0, 1e-12);
    const double speed2 = out[3] * out[3] + out[4] * out[4];
    // Minus the dot product with the radius vector, divided by its length 2, is the part of C''
    // that points to the centre. Any change of speed along the curve acts along the tangent and
    // drops out, so the check holds although the parameter is not proportional to arc length.
    const double normal = -((out[0] - 1.0) * out[6] + (out[1] + 1.0) * out[7]) / 2.0;
    EXPECT_NEAR(normal, speed2 / 2.0, 1e-10 * speed2);
  }
  // The derivative at the end is the left limit: pointing along +y at (3, -1).
  double out[6];
  int rc = -1;
  KbCurveEvalDeriv(c.get(), 1.0, 1, out, &rc);
  ASSERT_EQ(rc, KB_OK);
  EXPECT_NEAR(out[0], 3.0, 1e-15);
  EXPECT_NEAR(out[3], 0.0, 1e-12);
  EXPECT_GT(out[4], 0.0);
}

TEST(KbCurveEval, ResultCodes) {
  Record c(4, 6, 0);
  fill_cubic(c.get());
  // Room for the position and 51 derivatives, so even the refused request for 51 could not run
  // past the end.
  double out[3 * 52];
  struct Case {
    const char* what;
    void (*change)(TAVbsp_curve*);
    int nDeriv;
    int rc;
  };
  const Case cases[] = {
      {"fine", [](TAVbsp_curve*) {}, 3, KB_OK},
      {"negative derivative count", [](TAVbsp_curve*) {}, -1, KB_E_INVALID},
      {"51 derivatives", [](TAVbsp_curve*) {}, 51, KB_E_INVALID},
      {"order above 50", [](TAVbsp_curve* r) { r->order = 51; }, 0, KB_E_ORDER},
      {"order 0", [](TAVbsp_curve* r) { r->order = 0; }, 0, KB_E_INVALID},
      {"knot count inconsistent", [](TAVbsp_curve* r) { r->num_knots = 9; }, 0, KB_E_INVALID},
      {"fewer poles than the order",
       [](TAVbsp_curve* r) {
         // Both counts change together: 3 poles + order 4 = 7 knots stays consistent, so only the
         // shortage of poles can cause the refusal.
         r->num_poles = 3;
         r->num_knots = 7;
       },
       0, KB_E_INVALID},
      {"no knots", [](TAVbsp_curve* r) { r->knots = nullptr; }, 0, KB_E_INVALID},
      {"rational without weights", [](TAVbsp_curve* r) { r->rational = 1; }, 0, KB_E_INVALID},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // A shallow copy: each case changes counts, flags or pointers without touching the fixture's
    // record. The arrays are shared and still belong to c, so the copy must not be freed.
    TAVbsp_curve copy = *c.get();
    k.change(&copy);
    int rc = 99;
    // 1.5 is inside the knot range 0 to 3, so the parameter itself is never the reason for a
    // refusal.
    KbCurveEvalDeriv(&copy, 1.5, k.nDeriv, out, &rc);
    EXPECT_EQ(rc, k.rc);
  }
  int rc = 0;
  KbCurveEvalDeriv(nullptr, 0.5, 0, out, &rc);
  EXPECT_EQ(rc, KB_E_INVALID);
  KbCurveEvalDeriv(c.get(), std::nan(""), 0, out, &rc);
  EXPECT_EQ(rc, KB_E_INVALID);
  KbCurveEvalDeriv(c.get(), 0.5, 0, out, nullptr);  // a null rc is tolerated

  Record r(3, 9, 1);
  fill_circle(r.get(), 1.0, 0.0, 0.0);
  // The basis functions sum to 1, so with all weights at -1 the denominator is -1 at every
  // parameter.
  for (int i = 0; i < 9; ++i) r->weights[i] = -1.0;
  KbCurveEvalDeriv(r.get(), 0.3, 1, out, &rc);
  EXPECT_EQ(rc, KB_E_WEIGHT_SUM);
}

TEST(KbCurveCurvature, CircleEndsAndStraightPieces) {
  Record c(3, 9, 1);
  fill_circle(c.get(), 4.0, 2.0, 3.0);
  // Both ends, where only one side of the curve exists, and one parameter inside. The last one is
  // used again for the line below.
  const double params[] = {0.0, 1.0, 0.4};
  KbCurvatureInfo info[3];
  int rc = -1;
  KbCurveCurvature(c.get(), 3, params, 1.0, info, &rc);
  ASSERT_EQ(rc, KB_OK);
  for (const KbCurvatureInfo& k : info) {
    EXPECT_NEAR(k.radius, 4.0, 1e-12);
    // second is the reciprocal of radius: 1 / 4 here, and 1 / 10 once the scale 2.5 has turned the
    // radius 4 into 10.
    EXPECT_NEAR(k.second, 0.25, 1e-13);
    EXPECT_NEAR(k.centre[0], 2.0, 1e-12);
    EXPECT_NEAR(k.centre[1], 3.0, 1e-12);
    EXPECT_NEAR(k.centre[2], 0.0, 1e-12);
  }
  KbCurveCurvature(c.get(), 1, params, 2.5, info, &rc);
  ASSERT_EQ(rc, KB_OK);
  EXPECT_NEAR(info[0].radius, 10.0, 1e-11) << "the scale multiplies the radius";
  EXPECT_NEAR(info[0].second, 0.1, 1e-12);
  EXPECT_NEAR(info[0].centre[0], 2.0, 1e-12) << "the centre is the geometric one";

  Record line(2, 2, 0);
  const double knots[] = {0, 0, 1, 1};
  const double poles[] = {0, 0, 0, 3, 4, 0};
  for (int i = 0; i < 4; ++i) line->knots[i] = knots[i];
  for (int i = 0; i < 6; ++i) line->poles[i] = poles[i];
  // params + 2 is 0.4, so the point is 0.4 * (3, 4) = (1.2, 1.6). A straight piece is still KB_OK,
  // and callers must recognise it by the radius -1.
  KbCurveCurvature(line.get(), 1, params + 2, 1.0, info, &rc);
  ASSERT_EQ(rc, KB_OK);
  EXPECT_EQ(info[0].radius, -1.0);
  EXPECT_EQ(info[0].second, 0.0);
  EXPECT_NEAR(info[0].centre[0], 1.2, 1e-15) << "no centre: the curve point";

  // The three refusals are an empty parameter count, a zero scale and a null parameter array.
  KbCurveCurvature(c.get(), 0, params, 1.0, info, &rc);
  EXPECT_EQ(rc, KB_E_INVALID);
  KbCurveCurvature(c.get(), 1, params, 0.0, info, &rc);
  EXPECT_EQ(rc, KB_E_INVALID);
  KbCurveCurvature(c.get(), 1, nullptr, 1.0, info, &rc);
  EXPECT_EQ(rc, KB_E_INVALID);
}

TEST(KbCurveArcLength, WholeBetweenAndSettings) {
  Record c(3, 9, 1);
  fill_circle(c.get(), 3.0, -1.0, 2.0);
  double l = 0;
  int rc = -1;
  // 0.0 asks for the default tolerance from the settings. Even the coarse 1e-4 has to reach 1e-13
  // on a circle.
  for (double tol : {0.0, 1e-4, 1e-10}) {
    KbCurveArcLength(c.get(), tol, &l, &rc);
    ASSERT_EQ(rc, KB_OK);
    EXPECT_NEAR(l, 6 * kPi, 1e-13) << tol;
  }
  // The bounds are given in descending order, yet the length is positive: half of 6 pi.
  KbCurveArcLengthBetween(c.get(), 0.75, 0.25, 0.0, &l, &rc);
  ASSERT_EQ(rc, KB_OK);
  EXPECT_NEAR(l, 3 * kPi, 1e-13);
  KbCurveArcLength(c.get(), -1.0, &l, &rc);
  EXPECT_EQ(rc, KB_E_INVALID);
  KbCurveArcLength(c.get(), std::nan(""), &l, &rc);
  EXPECT_EQ(rc, KB_E_INVALID);
  // With settings number 15 unusable a tolerance of 0 is refused rather than guessed.
  const double saved = kbSettings[15];
  kbSettings[15] = 0.0;
  KbCurveArcLength(c.get(), 0.0, &l, &rc);
  // This must stay an EXPECT: an ASSERT would leave the test before the next line and keep the
  // global setting at 0 for later tests.
  EXPECT_EQ(rc, KB_E_INVALID);
  kbSettings[15] = saved;
  KbCurveArcLength(nullptr, 0.0, &l, &rc);
  EXPECT_EQ(rc, KB_E_INVALID);
}

TEST(KbCurveArcDistance, AlongACircle) {
  Record c(3, 9, 1);
  fill_circle(c.get(), 1.0, 0.0, 0.0);
  double t = -1;
  int rc = -1;
  // The parameter after the distance is the limit to walk towards, and it sets the direction. A
  // quarter of the unit circle is pi / 2 long and covers 0.25 in parameter, so the walk from 0.25
  // ends at 0.5, or at 0.0 with the limit below.
  KbCurveArcDistance(c.get(), 0.25, kPi / 2, 1.0, 0.0, &t, &rc);
  ASSERT_EQ(rc, KB_OK);
  EXPECT_NEAR(t, 0.5, 1e-14);
  KbCurveArcDistance(c.get(), 0.25, kPi / 2, 0.0, 0.0, &t, &rc);
  ASSERT_EQ(rc, KB_OK);
  EXPECT_NEAR(t, 0.0, 1e-14);
  // Only three quarters of the circle, about 4.71, lie ahead, so 10 cannot be reached and t
  // reports the limit.
  KbCurveArcDistance(c.get(), 0.25, 10.0, 1.0, 0.0, &t, &rc);
  EXPECT_EQ(rc, KB_E_NO_POINT);
  EXPECT_EQ(t, 1.0);
  // A negative distance does not mean walking backwards; the limit alone does that.
  KbCurveArcDistance(c.get(), 0.25, -1.0, 1.0, 0.0, &t, &rc);
  EXPECT_EQ(rc, KB_E_INVALID);

  double pos[3], par = -1;
  // The ratio 0.375 of the length 2 pi is the angle 0.75 pi.
  KbCurvePointAtLengthRatio(c.get(), 0.375, 0.0, pos, &par, &rc);
  ASSERT_EQ(rc, KB_OK);
  EXPECT_NEAR(pos[0], std::cos(0.75 * kPi), 1e-13);
  EXPECT_NEAR(pos[1], std::sin(0.75 * kPi), 1e-13);
  EXPECT_EQ(pos[2], 0.0);
  EXPECT_NEAR(par, 0.375, 1e-13) << "the circle's pieces are symmetric about their middles";
  // A ratio above 1 by rounding only is taken as exactly the end, while 1.1 is an error.
  KbCurvePointAtLengthRatio(c.get(), 1.0 + 1e-13, 0.0, pos, &par, &rc);
  ASSERT_EQ(rc, KB_OK);
  EXPECT_EQ(par, 1.0);
  KbCurvePointAtLengthRatio(c.get(), 1.1, 0.0, pos, &par, &rc);
  EXPECT_EQ(rc, KB_E_INVALID);
  KbCurvePointAtLengthRatio(c.get(), 0.5, 0.0, nullptr, &par, &rc);
  EXPECT_EQ(rc, KB_E_INVALID);
}

TEST(KbCurveInsertKnot, SameCurveMorePoles) {
  Record c(3, 9, 1);
  fill_circle(c.get(), 2.0, 0.0, 0.0);
  // Set only to see that the flag is carried over to the new record.
  c->closed = 1;
  TAVbsp_curve* r = nullptr;
  int rc = -1;
  // Two insertions add two poles and two knots, 9 to 11 and 12 to 14. They also bring 0.4 to
  // multiplicity 2, the most that order 3 allows.
  KbCurveInsertKnot(&rc, c.get(), 0.4, 2, &r);
  ASSERT_EQ(rc, KB_OK);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->num_poles, 11);
  EXPECT_EQ(r->num_knots, 14);
  EXPECT_EQ(r->order, 3);
  EXPECT_EQ(r->rational, 1);
  EXPECT_EQ(r->closed, 1);
  EXPECT_EQ(r->knots[4], 0.25);
  EXPECT_EQ(r->knots[5], 0.4);
  EXPECT_EQ(r->knots[6], 0.4);
  EXPECT_EQ(r->knots[7], 0.5);
  // i = 20 gives 0.4, so the inserted knot itself is among the parameters compared.
  for (int i = 0; i <= 50; ++i) {
    double a[3], b[3];
    KbCurveEvalDeriv(c.get(), i / 50.0, 0, a, &rc);
    ASSERT_EQ(rc, KB_OK);
    KbCurveEvalDeriv(r, i / 50.0, 0, b, &rc);
    ASSERT_EQ(rc, KB_OK);
    EXPECT_NEAR(std::hypot(a[0] - b[0], a[1] - b[1]), 0.0, 1e-14);
  }
  // The caller owns the returned record and frees it here, before r is reused below.
  KbCurveFree(r, &rc);

  // Refusals leave no record.
  struct Case {
    const char* what;
    double t;
    int times;
  };
  // 0.25 is already a double knot, so one more would make 3, above order - 1 = 2. Three at 0.4
  // exceed the same limit in one call.
  const Case cases[] = {{"at the start", 0.0, 1},
                        {"beyond order - 1", 0.25, 1},
                        {"three at a fresh knot", 0.4, 3},
                        {"negative", 0.4, -1}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    r = reinterpret_cast<TAVbsp_curve*>(&rc);  // overwritten with null
    KbCurveInsertKnot(&rc, c.get(), k.t, k.times, &r);
    EXPECT_EQ(rc, KB_E_INVALID);
    EXPECT_EQ(r, nullptr);
  }
  KbCurveInsertKnot(&rc, c.get(), 0.4, 1, nullptr);
  EXPECT_EQ(rc, KB_E_INVALID);
}

TEST(KbCurveInsertKnot, AllocationFailureLeavesNothing) {
  Record c(4, 6, 0);
  fill_cubic(c.get());
  qv::test::for_each_allocation_failure(
      [&](int* status) {
        TAVbsp_curve* r = nullptr;
        KbCurveInsertKnot(status, c.get(), 1.5, 2, &r);
        // Both outcomes are accepted: success yields 6 + 2 = 8 poles and a record to free, and a
        // failed allocation must leave r null.
        if (*status == KB_OK) {
          EXPECT_EQ(r->num_poles, 8);
          int rc = -1;
          KbCurveFree(r, &rc);
        } else {
          EXPECT_EQ(r, nullptr);
        }
      },
      {KB_E_NO_MEMORY});
}

TEST(KbCurveExtractThrough, ClosedCircleOverTheSeamAndBackInside) {
  Record circle(3, 9, 1);
  fill_circle(circle.get(), 2.0, 1.0, -1.0);
  circle->closed = 1;
  // Room for the source's poles plus 2 * order - 1, here 14.
  Record part(3, 9 + 2 * 3 - 1, 1);
  int rc = -1;
  // From 0.75 through 0.9 to 0.25: over the seam, half the circle.
  KbCurveExtractThrough(&rc, circle.get(), 0.75, 0.9, 0.25, part.get());
  ASSERT_EQ(rc, KB_OK);
  EXPECT_EQ(part->num_knots, part->num_poles + 3);
  EXPECT_EQ(part->closed, 0);
  double length = 0.0;
  KbCurveArcLength(part.get(), 0.0, &length, &rc);
  ASSERT_EQ(rc, KB_OK);
  EXPECT_NEAR(length, 2.0 * kPi, 1e-12);
  // From 0.75 through 0.3 to 0.5: three quarters, over the seam; through 0.6: one quarter.
  part->num_poles = 9 + 2 * 3 - 1;
  KbCurveExtractThrough(&rc, circle.get(), 0.75, 0.3, 0.5, part.get());
  ASSERT_EQ(rc, KB_OK);
  KbCurveArcLength(part.get(), 0.0, &length, &rc);
  EXPECT_NEAR(length, 3.0 * kPi, 1e-12);
  // On entry num_poles states the room in the part, and the previous extraction left its own count
  // there, so it is reset before each reuse.
  part->num_poles = 9 + 2 * 3 - 1;
  KbCurveExtractThrough(&rc, circle.get(), 0.75, 0.6, 0.5, part.get());
  ASSERT_EQ(rc, KB_OK);
  KbCurveArcLength(part.get(), 0.0, &length, &rc);
  EXPECT_NEAR(length, kPi, 1e-12);
}

TEST(KbCurveExtractThrough, RefusesAMismatchedPartAndTooLittleRoom) {
  Record cubic(4, 6, 0);
  fill_cubic(cubic.get());
  int rc = 0;
  // 20 poles are plenty, so only the order can be the reason for this refusal.
  Record quadratic(3, 20, 0);
  KbCurveExtractThrough(&rc, cubic.get(), 0.5, 1.0, 2.5, quadratic.get());
  EXPECT_EQ(rc, KB_E_INVALID) << "another order";
  // From 0.5 to 2.5 the part keeps the inner knots 1 and 2 and needs 4 + 2 = 6 poles, two more
  // than there are here.
  Record small(4, 4, 0);
  KbCurveExtractThrough(&rc, cubic.get(), 0.5, 1.0, 2.5, small.get());
  EXPECT_EQ(rc, KB_E_CAPACITY);
  KbCurveExtractThrough(&rc, cubic.get(), 0.5, 1.0, 2.5, nullptr);
  EXPECT_EQ(rc, KB_E_INVALID);
  Record room(4, 6 + 2 * 4 - 1, 0);
  // Armed for one call and switched off right after it, so the next call shows that the same
  // record is still usable after the failure.
  KbTestFailAllocation(1);
  KbCurveExtractThrough(&rc, cubic.get(), 0.5, 1.0, 2.5, room.get());
  KbTestFailAllocation(0);
  EXPECT_EQ(rc, KB_E_NO_MEMORY);
  KbCurveExtractThrough(&rc, cubic.get(), 0.5, 1.0, 2.5, room.get());
  ASSERT_EQ(rc, KB_OK);
  double length = 0.0, between = 0.0;
  KbCurveArcLength(room.get(), 0.0, &length, &rc);
  KbCurveArcLengthBetween(cubic.get(), 0.5, 2.5, 0.0, &between, &rc);
  // This cubic has no simple closed length, so the part is measured against the same stretch of
  // the source.
  EXPECT_NEAR(length, between, 1e-12);
}
