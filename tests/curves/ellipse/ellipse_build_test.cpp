// Ellipse constructors, copies, setters, transformation and validation.
#include <gtest/gtest.h>
#include <qvgeom2d.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "tests/curves/ellipse/ellipse_fixtures.h"
#include "tests/support/geometry_assert.h"
#include "tests/support/hook_recorder.h"
#include "tests/support/message_capture.h"
#include "tests/support/tolerance_scope.h"
#include "tests/support/verdict.h"

using namespace ellipse_test;

namespace {

// Each test gets a new fixture object, so the tolerances are set for each one. tol must stay
// declared before d, because members are initialised in declaration order and d reads from tol.
class EllipseBuild : public testing::Test {
 protected:
  qv::test::ToleranceScope tol{1e-6, 1e-12};
  const double d = tol.distance();
};

// Recognisable values that fill an output before a call. A rejected call must leave all of them in
// place, and a successful one must replace them.
const GEllipse2d kSentinel{{-7, -7}, {-7, -7}, -7, 9};

// Compares field by field without a tolerance, since the callers expect untouched or copied
// values. A NaN field would never compare equal.
void expect_same(const GEllipse2d& a, const GEllipse2d& b) {
  EXPECT_EQ(a.center.x, b.center.x);
  EXPECT_EQ(a.center.y, b.center.y);
  EXPECT_EQ(a.majorAxis.x, b.majorAxis.x);
  EXPECT_EQ(a.majorAxis.y, b.majorAxis.y);
  EXPECT_EQ(a.minorMajorRatio, b.minorMajorRatio);
  EXPECT_EQ(a.orientation, b.orientation);
}

}  // namespace

TEST_F(EllipseBuild, ConstructorsFromPointsSetAxesRatioAndOrientation) {
  struct Case {
    const char* name;
    int kind;  // 0: centre, major point, minor point; 1: two axis ends and one more
    GPosition2d p1, p2, p3;
    GPosition2d center;
    GVector2d major;
    double ratio;
    unsigned char orientation;
  };
  // The half-axis lengths give the ratio, and the side of the other point gives the orientation.
  // In the second case the major axis (3, 4) has length 5 and the minor offset (0.8, -0.6) has
  // length 1, so the ratio is 0.2; the offset lies to the right, so the orientation is 0. With
  // axis ends the centre is their midpoint, and a third point farther away than they are supplies
  // the major axis. The orientation then tells whether the first end lies to its left.
  const Case cases[] = {
      {"centre form, minor point to the left", 0, {1, 2}, {4, 6}, {-3, 5}, {1, 2}, {3, 4}, 1.0, 1},
      {"centre form, minor point to the right",
       0,
       {1, 2},
       {4, 6},
       {1.8, 1.4},
       {1, 2},
       {3, 4},
       0.2,
       0},
      {"centre form, minor longer than major", 0, {0, 0}, {1, 0}, {0, -3}, {0, 0}, {1, 0}, 3.0, 0},
      {"axis ends, first axis longer", 1, {-4, 1}, {4, 1}, {0, 3}, {0, 1}, {-4, 0}, 0.5, 0},
      {"axis ends, third point farther", 1, {-1, 0}, {1, 0}, {0, -5}, {0, 0}, {0, -5}, 0.2, 0},
      {"axis ends, third point farther, left", 1, {1, 0}, {-1, 0}, {0, 5}, {0, 0}, {0, 5}, 0.2, 0},
      {"axis ends, first axis along +x", 1, {2, 0}, {-2, 0}, {0, 1}, {0, 0}, {2, 0}, 0.5, 1},
      {"axis ends, other end left of the third",
       1,
       {1, 0},
       {-1, 0},
       {0, -5},
       {0, 0},
       {0, -5},
       0.2,
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GEllipse2d e = kSentinel;
    int status = -1;
    // The two constructors take the same argument types, so kind only selects which one runs.
    if (c.kind == 0) {
      QVEllipseByCtrMajMin2d(&c.p1, &c.p2, &c.p3, &e, &status);
    } else {
      QVEllipseByMajMin2d(&c.p1, &c.p2, &c.p3, &e, &status);
    }
    ASSERT_EQ(status, QV_OK);
    EXPECT_POS_NEAR(e.center, c.center, 1e-15);
    EXPECT_NEAR(e.majorAxis.x, c.major.x, 1e-15);
    EXPECT_NEAR(e.majorAxis.y, c.major.y, 1e-15);
    EXPECT_NEAR(e.minorMajorRatio, c.ratio, 1e-15);
    EXPECT_EQ(e.orientation, c.orientation);
  }
}

// Each rejected call must leave the record as it was, run one trace hook, and report its status
// once under the same name.
TEST_F(EllipseBuild, ConstructorsRejectDegenerateInputsAndLeaveTheRecord) {
  struct Case {
    const char* name;
    const char* trace;
    int status;
    // A plain function pointer accepts only lambdas without captures, which is why the points they
    // use are static.
    void (*call)(GEllipse2d*, int*);
  };
  // snear lies 0.5e-6 from so, half the distance tolerance, so the two count as the same point.
  static const GPosition2d so{1, 1}, snear{1 + 0.5e-6, 1}, sq{1, 2};
  // Points that coincide give QV_E_DEGENERATE, while lengths, axes and ratios that cannot be used
  // give QV_E_INVALID_ARG.
  const Case cases[] = {
      {"major point on the centre", "QVElCMM2d", QV_E_DEGENERATE,
       [](GEllipse2d* e, int* s) { QVEllipseByCtrMajMin2d(&so, &snear, &sq, e, s); }},
      {"major and minor point on the centre", "QVElCMM2d", QV_E_DEGENERATE,
       [](GEllipse2d* e, int* s) { QVEllipseByCtrMajMin2d(&so, &so, &so, e, s); }},
      {"three equal points", "QVElMM2d", QV_E_DEGENERATE,
       [](GEllipse2d* e, int* s) { QVEllipseByMajMin2d(&so, &so, &so, e, s); }},
      {"both half-axes below the tolerance", "QVElMM2d", QV_E_DEGENERATE,
       [](GEllipse2d* e, int* s) { QVEllipseByMajMin2d(&so, &snear, &so, e, s); }},
      {"major length below the tolerance", "QVElCMMR2d", QV_E_INVALID_ARG,
       [](GEllipse2d* e, int* s) { QVEllipseByCtrMajMinRot2d(&so, 0.9e-6, 1.0, 0.0, e, s); }},
      {"minor length below the tolerance", "QVElCMMR2d", QV_E_INVALID_ARG,
       [](GEllipse2d* e, int* s) { QVEllipseByCtrMajMinRot2d(&so, 1.0, 0.0, 0.0, e, s); }},
      {"NaN length", "QVElCMMR2d", QV_E_INVALID_ARG,
       [](GEllipse2d* e, int* s) { QVEllipseByCtrMajMinRot2d(&so, NAN, 1.0, 0.0, e, s); }},
      {"short major axis", "QVElStPrp2d", QV_E_INVALID_ARG,
       [](GEllipse2d* e, int* s) {
         // The length 0.5e-6 is under the tolerance of 1e-6, so this axis gives no usable
         // direction.
         const GVector2d v{0.5e-6, 0};
         QVEllipseByCtrMajRatOr2d(e, so, &v, 0.5, 1, s);
       }},
      {"circle whose axis is not along x", "QVElStPrp2d", QV_E_INVALID_ARG,
       [](GEllipse2d* e, int* s) {
         // A circle must have its major axis along x, so ratio 1 with an axis along y is refused.
         const GVector2d v{0, 1};
         QVEllipseByCtrMajRatOr2d(e, so, &v, 1.0, 1, s);
       }},
      {"ratio a hair from 1 counts as a circle", "QVElStPrp2d", QV_E_INVALID_ARG,
       [](GEllipse2d* e, int* s) {
         // The ratio differs from 1 by 5e-13, inside the 1e-12 band, so the rule for circles
         // applies and the diagonal axis is refused.
         const GVector2d v{1, 1};
         QVEllipseByCtrMajRatOr2d(e, so, &v, 1.0 + 5e-13, 1, s);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    qv::test::HookRecorder hooks;
    GEllipse2d e = kSentinel;
    int status = -1;
    c.call(&e, &status);
    EXPECT_EQ(status, c.status);
    expect_same(e, kSentinel);
    // A successful QVEllipseByCtrMajRatOr2d also records the setters it calls. The single trace
    // here shows that the refusal comes before any of them runs.
    EXPECT_EQ(hooks.traces(), std::vector<std::string>{c.trace});
    EXPECT_EQ(hooks.errors(), (std::vector<qv::test::Error>{{c.status, c.trace}}));
    c.call(&e, nullptr);  // a null status pointer is tolerated
  }
}

TEST_F(EllipseBuild, ByLengthsAndByAxisRatioOrientation) {
  GEllipse2d e = kSentinel;
  int status = -1;
  const GPosition2d c{1, -1};
  // The two numbers are full axis lengths, so 4 gives a major axis vector of length 2: (2 cos 30°,
  // 2 sin 30°) = (1.732, 1). The ratio is 1 / 4.
  QVEllipseByCtrMajMinRot2d(&c, 4.0, 1.0, kPi / 6, &e, &status);
  ASSERT_EQ(status, QV_OK);
  EXPECT_NEAR(e.majorAxis.x, 2 * std::cos(kPi / 6), 1e-15);
  EXPECT_NEAR(e.majorAxis.y, 1.0, 1e-15);
  EXPECT_EQ(e.minorMajorRatio, 0.25);
  EXPECT_EQ(e.orientation, 1);
  QVEllipseByCtrMajMinRot2d(&c, 4.0, 1.0, 0.0, &e, &status);  // rotation 0: orientation 0
  EXPECT_EQ(e.orientation, 0);

  struct Case {
    const char* name;
    GVector2d axis;
    double ratio;
    int orientation;
    double stored_ratio;
    unsigned char stored_orientation;
  };
  // The stored ratio keeps the minor radius at 1e-6 or more: an axis of length 2 with ratio 0 is
  // stored with 5e-7, and one of length 4 with 1e-9 is raised to 2.5e-7. Orientation has to be
  // tested as an int, because 256 cut down to a byte would be 0.
  const Case cases[] = {
      {"circle of radius 3", {3, 0}, 1.0, 1, 1.0, 1},
      {"circle with its axis along -x", {-3, 0}, 1.0, 0, 1.0, 0},
      {"ratio 0 keeps the minor radius at the tolerance", {2, 0}, 0.0, 1, 1e-6 / 2, 1},
      {"tiny ratio raised", {0, 4}, 1e-9, 1, 1e-6 / 4, 1},
      {"orientation 256 is nonzero", {1, 1}, 0.5, 256, 0.5, 1},
      {"orientation -1 is nonzero", {1, 1}, 0.5, -1, 0.5, 1},
      {"ratio above 1 is kept", {1, 1}, 2.5, 0, 2.5, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    e = kSentinel;
    QVEllipseByCtrMajRatOr2d(&e, c, &k.axis, k.ratio, k.orientation, &status);
    ASSERT_EQ(status, QV_OK);
    EXPECT_EQ(e.center.x, c.x);
    EXPECT_EQ(e.center.y, c.y);
    EXPECT_EQ(e.majorAxis.x, k.axis.x);
    EXPECT_EQ(e.majorAxis.y, k.axis.y);
    // The bound scales with the expected ratio; a fixed 1e-15 would be loose for values near
    // 2.5e-7.
    EXPECT_NEAR(e.minorMajorRatio, k.stored_ratio, 1e-15 * k.stored_ratio);
    EXPECT_EQ(e.orientation, k.stored_orientation);
  }
}

TEST_F(EllipseBuild, CopyAndReverse) {
  // The orientation is 1, so one reversal must give 0 and a second one 1 again, with the other
  // fields untouched.
  const GEllipse2d e = make({1, 2}, 3, 0.4, 0.3, 1);
  GEllipse2d copy = kSentinel;
  int status = -1;
  QVEllipseCopy2d(&e, &copy, &status);
  EXPECT_EQ(status, QV_OK);
  expect_same(copy, e);

  GEllipse2d r = kSentinel;
  QVEllipseReverse2d(&e, &r, &status);
  EXPECT_EQ(r.orientation, 0);
  GEllipse2d rr = r;
  // Input and output are the same record, so the function must not depend on fields it has already
  // overwritten.
  QVEllipseReverse2d(&rr, &rr, &status);  // in place, and twice gives the original
  expect_same(rr, e);

  // A byte other than 0 or 1 reverses to 0.
  GEllipse2d odd = e;
  odd.orientation = 5;
  QVEllipseReverse2d(&odd, &r, &status);
  EXPECT_EQ(r.orientation, 0);

  // Ratio at pi/2 of the ellipse (2, 0), 0.5: a quarter, three quarters once reversed.
  const GEllipse2d q{{0, 0}, {2, 0}, 0.5, 1};
  double ratio = -1;
  // Reversing changes the sense of travel but not the point at pi/2. A quarter of the length lies
  // before that point in one sense, so three quarters lie before it in the other.
  QVEllipseGetRatioFromParameter2d(&q, kPi / 2, &ratio, &status);
  EXPECT_DOUBLE_EQ(ratio, 0.25);
  QVEllipseReverse2d(&q, &r, &status);
  QVEllipseGetRatioFromParameter2d(&r, kPi / 2, &ratio, &status);
  EXPECT_DOUBLE_EQ(ratio, 0.75);
}

TEST_F(EllipseBuild, SettersKeepTheStatedQuantities) {
  int status = -1;
  // Major axis: the minor radius (0.5 * 2 = 1) is kept, so the ratio may pass 1.
  GEllipse2d e{{0, 0}, {2, 0}, 0.5, 1};
  // The new axis has length 0.5, so keeping the minor radius of 1 needs a ratio of 1 / 0.5 = 2.
  const GVector2d shorter{0, 0.5};
  QVEllipseSetMajorAxis2d(&e, &shorter, &status);
  EXPECT_EQ(status, QV_OK);
  EXPECT_EQ(e.majorAxis.y, 0.5);
  EXPECT_DOUBLE_EQ(e.minorMajorRatio, 2.0);
  double minor = 0;
  QVEllipseGetMinorRadius2d(&e, &minor, &status);
  EXPECT_DOUBLE_EQ(minor, 1.0);

  struct Reject {
    const char* name;
    GEllipse2d e;
    GVector2d axis;
    int status;
  };
  // In the last case the minor radius is 2 * 1e-7 = 2e-7, below the tolerance. The new axis itself
  // is fine, so the status is QV_E_NO_SOLUTION rather than QV_E_INVALID_ARG.
  const Reject rejects[] = {
      {"new axis shorter than the tolerance",
       {{0, 0}, {2, 0}, 0.5, 1},
       {0.5e-6, 0},
       QV_E_INVALID_ARG},
      {"NaN axis", {{0, 0}, {2, 0}, 0.5, 1}, {NAN, 0}, QV_E_INVALID_ARG},
      {"no minor extent to keep", {{0, 0}, {2, 0}, 1e-7, 1}, {1, 0}, QV_E_NO_SOLUTION},
  };
  for (const Reject& r : rejects) {
    SCOPED_TRACE(r.name);
    // The call works on a copy, so that r.e stays available as the expected record.
    GEllipse2d x = r.e;
    QVEllipseSetMajorAxis2d(&x, &r.axis, &status);
    EXPECT_EQ(status, r.status);
    expect_same(x, r.e);
  }

  // Major radius: direction and minor radius kept; a radius below the tolerance is raised.
  e = GEllipse2d{{0, 0}, {3, 4}, 0.2, 1};  // minor radius 1
  // The direction (3, 4) / 5 times 10 gives (6, 8), and the minor radius of 1 over 10 gives the
  // ratio 0.1.
  QVEllipseSetMajorRadius2d(&e, 10.0, &status);
  EXPECT_EQ(status, QV_OK);
  EXPECT_NEAR(e.majorAxis.x, 6.0, 1e-14);
  EXPECT_NEAR(e.majorAxis.y, 8.0, 1e-14);
  EXPECT_NEAR(e.minorMajorRatio, 0.1, 1e-16);
  // A negative radius is raised to 1e-6 instead of being refused. The minor radius stays 1, so the
  // ratio climbs to about a million.
  QVEllipseSetMajorRadius2d(&e, -3.0, &status);
  EXPECT_NEAR(std::hypot(e.majorAxis.x, e.majorAxis.y), d, 1e-20);
  EXPECT_NEAR(e.minorMajorRatio, 1.0 / d, 1e-3);
  // Comparisons with NaN are false, so a bare test for "below the tolerance" would let it through.
  QVEllipseSetMajorRadius2d(&e, NAN, &status);  // NaN counts as the tolerance
  EXPECT_NEAR(std::hypot(e.majorAxis.x, e.majorAxis.y), d, 1e-20);

  // Minor radius and ratio: never below the tolerance.
  e = GEllipse2d{{0, 0}, {4, 0}, 0.5, 1};
  // The ratio is the minor radius over the major length: 1 / 4 = 0.25. A radius of 0 is raised to
  // d first and gives d / 4.
  QVEllipseSetMinorRadius2d(&e, 1.0, &status);
  EXPECT_EQ(e.minorMajorRatio, 0.25);
  QVEllipseSetMinorRadius2d(&e, 0.0, &status);
  EXPECT_EQ(e.minorMajorRatio, d / 4);
  QVEllipseSetMinorMajorRatio2d(&e, 0.75, &status);
  EXPECT_EQ(e.minorMajorRatio, 0.75);
  QVEllipseSetMinorMajorRatio2d(&e, 0.0, &status);
  EXPECT_EQ(e.minorMajorRatio, d / 4);
  // Only the lower end is limited; a ratio above 1 is stored as given.
  QVEllipseSetMinorMajorRatio2d(&e, 3.0, &status);
  EXPECT_EQ(e.minorMajorRatio, 3.0);

  // A zero major axis has no ratio to give: the record is kept and the status is 13.
  const GEllipse2d zero{{0, 0}, {0, 0}, 0.5, 1};
  // The recorder starts here, so the successful setter calls above are not in its list.
  qv::test::HookRecorder hooks;
  GEllipse2d z = zero;
  QVEllipseSetMajorRadius2d(&z, 2.0, &status);
  EXPECT_EQ(status, QV_E_DEGENERATE);
  QVEllipseSetMinorMajorRatio2d(&z, 0.1, &status);
  EXPECT_EQ(status, QV_E_DEGENERATE);
  QVEllipseSetMinorRadius2d(&z, 0.1, &status);  // no hooks
  EXPECT_EQ(status, QV_E_DEGENERATE);
  expect_same(z, zero);
  // Three setters failed but only two traces appear, because the minor radius setter runs no hooks
  // even when it fails.
  EXPECT_EQ(hooks.traces(), (std::vector<std::string>{"QVElStMRd2d", "QVElStRat2d"}));

  // Orientation: any nonzero byte is 1.
  QVEllipseSetOrientation2d(&e, 7, &status);
  EXPECT_EQ(e.orientation, 1);
  QVEllipseSetOrientation2d(&e, 0, &status);
  EXPECT_EQ(e.orientation, 0);
}

TEST_F(EllipseBuild, GettersAndCircleTest) {
  // The axis (3, 4) has length 5, so the minor radius is 2.5. Turned left it is (-4, 3), and
  // halved (-2, 1.5). These values are exact in binary, which allows plain equality below.
  const GEllipse2d e{{1, 2}, {3, 4}, 0.5, 1};
  int status = -1;
  GPosition2d c;
  GVector2d v;
  double x = 0;
  unsigned char o = 9;
  QVEllipseGetCenter2d(&e, &c, &status);
  EXPECT_EQ(c.x, 1.0);
  EXPECT_EQ(c.y, 2.0);
  QVEllipseGetMajorAxis2d(&e, &v, &status);
  EXPECT_EQ(v.x, 3.0);
  QVEllipseGetMinorAxis2d(&e, &v, &status);  // the major axis turned left, scaled
  EXPECT_EQ(v.x, -2.0);
  EXPECT_EQ(v.y, 1.5);
  QVEllipseGetMajorRadius2d(&e, &x, &status);
  EXPECT_EQ(x, 5.0);
  QVEllipseGetMinorRadius2d(&e, &x, &status);
  EXPECT_EQ(x, 2.5);
  QVEllipseGetMinorMajorRatio2d(&e, &x, &status);
  EXPECT_EQ(x, 0.5);
  QVEllipseGetOrientation2d(&e, &o, &status);
  EXPECT_EQ(o, 1);
  GEllipse2d s = e;
  const GPosition2d nc{-4, 5};
  QVEllipseSetCenter2d(&s, &nc, &status);
  EXPECT_EQ(s.center.x, -4.0);
  EXPECT_EQ(s.center.y, 5.0);

  struct Case {
    double ratio;
    int circle;
  };
  // A ratio within 1e-12 of 1 on either side is a circle: 0.9e-12 passes and 2e-12 does not. NaN
  // is not a circle.
  const Case cases[] = {{1.0, 1},         {1.0 + 0.9e-12, 1}, {1.0 - 0.9e-12, 1},
                        {1.0 + 2e-12, 0}, {0.5, 0},           {NAN, 0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.ratio);
    GEllipse2d t{{0, 0}, {1, 0}, k.ratio, 1};
    int is = -1;
    QVEllipseIsCircle2d(&t, &is, &status);
    EXPECT_EQ(is, k.circle);
  }
}

// Runs three transformations over four ratios and both orientations. The sense of the result is
// measured from transformed points, so no table of expected orientations is needed for the
// reflections.
TEST_F(EllipseBuild, TransformMapsTheCurveAndItsSenseAndTheInverseUndoesIt) {
  std::mt19937_64 rng(20240611);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  GTransf2d rot;
  const GPosition2d pivot{0.3, -0.7};
  // The helper fills in the whole record, so the extra translation and the scale are set after it.
  OvTransfRotation(&rot, &pivot, 0.9);
  rot.translation.x += 2.0;
  rot.scale = 1.5;
  // The second flag marks a reflection, and it goes with a matrix whose determinant is negative,
  // here 1 * -1 = -1.
  GTransf2d mirror{{1, 0, 0, -1}, {0.5, 1.0}, 2.0, {0, 1, 0}};  // reflection in the x axis
  GTransf2d mirror_rot{
      {std::cos(0.4), std::sin(0.4), std::sin(0.4), -std::cos(0.4)}, {-1.0, 0.25}, 0.75, {0, 1, 0}};
  const GTransf2d* transforms[] = {&rot, &mirror, &mirror_rot};
  const double ratios[] = {0.01, 0.4, 1.0, 1.8};
  for (const GTransf2d* tr : transforms) {
    for (double ratio : ratios) {
      for (unsigned char orient : {0, 1}) {
        // A circle must keep its axis along x, so it gets angle 0. The other ratios get a random
        // angle between -3 and 3.
        const double angle = ratio == 1.0 ? 0.0 : 3 * u(rng);
        const GEllipse2d e = make({u(rng), u(rng)}, 1 + u(rng) * 0.5, angle, ratio, orient);
        SCOPED_TRACE(testing::Message() << "ratio " << ratio << " orientation " << int(orient)
                                        << " mirror " << int(tr->flags[1]));
        GEllipse2d t;
        int status = -1;
        QVEllipseTransform2d(&e, tr, &t, &status);
        ASSERT_EQ(status, QV_OK);
        if (ratio == 1.0) {
          EXPECT_EQ(t.majorAxis.y, 0.0);  // a circle stays along x
        }
        // Every image point lies on the new ellipse, and the images of points taken in the
        // running sense follow the new ellipse's running sense.
        for (int k = 0; k < 24; ++k) {
          const double s = k * kTwoPi / 24;
          GPosition2d img, img2, back;
          const GPosition2d p = point_at(e, s);
          // The second point lies 0.01 further along the running sense: the parameter grows for
          // orientation 1 and falls for orientation 0.
          const GPosition2d p2 = point_at(e, s + (orient ? 0.01 : -0.01));
          OvTransfApply(&img, tr, &p);
          OvTransfApply(&img2, tr, &p2);
          double ts = 0, ts2 = 0;
          QVEllipseGetParameterFromPosition2d(&t, &img, &ts, &status);
          ASSERT_EQ(status, QV_OK);
          // Going from the image to a parameter and back returns the same point only if the image
          // lies on the new ellipse.
          QVEllipseGetPositionFromParameter2d(&t, ts, &back, &status);
          EXPECT_POS_NEAR(back, img, 1e-12);
          QVEllipseGetParameterFromPosition2d(&t, &img2, &ts2, &status);
          double step = ts2 - ts;
          // The two parameters may fall on either side of the seam at 2 pi. A step from 6.28 to
          // 0.007 reads as -6.273, and adding 2 pi turns it into the true step of about 0.01.
          if (step > kPi) step -= kTwoPi;
          if (step < -kPi) step += kTwoPi;
          EXPECT_EQ(step > 0, t.orientation == 1) << "at s = " << s;
        }
        GTransf2d inv;
        int rc = -1;
        OvTransfInverse(tr, &inv, &rc);
        ASSERT_EQ(rc, 0);
        GEllipse2d back;
        QVEllipseTransform2d(&t, &inv, &back, &status);
        EXPECT_POS_NEAR(back.center, e.center, 1e-14);
        EXPECT_NEAR(back.majorAxis.x, e.majorAxis.x, 1e-14);
        EXPECT_NEAR(back.majorAxis.y, e.majorAxis.y, 1e-14);
        // Rotation, reflection and uniform scaling leave the ratio alone, so it must come back
        // exactly, while the centre and axis may pick up rounding.
        EXPECT_EQ(back.minorMajorRatio, e.minorMajorRatio);
        EXPECT_EQ(back.orientation, e.orientation);
      }
    }
  }
}

TEST_F(EllipseBuild, ValidationReportsEachFailedCheckInOrder) {
  struct Case {
    const char* name;
    GEllipse2d e;
    std::vector<std::string> messages;
  };
  // A NaN axis or ratio brings only its own message, with none about lengths. A zero axis with
  // ratio 1 fails both length checks and the tolerance check, but is not also reported as a circle
  // off the x axis. With axis length 1e-7 and ratio 0.5 both lengths are nonzero, so only the
  // tolerance message appears.
  const Case cases[] = {
      {"valid ellipse", {{1, 2}, {3, 4}, 0.5, 1}, {}},
      {"ratio above 1 is not reported", {{0, 0}, {1, 1}, 2.0, 0}, {}},
      {"circle along -x is parallel to x", {{0, 0}, {-2, 0}, 1.0, 1}, {}},
      {"NaN fields and a bad byte",
       {{NAN, 0}, {0, NAN}, NAN, 3},
       {"GEllipse2d: center coordinate is NaN", "GEllipse2d: majorAxis coordinate is NaN",
        "GEllipse2d: minorMajorRatio is NaN", "GEllipse2d: orientation out of range"}},
      {"zero axis",
       {{0, 0}, {0, 0}, 1.0, 2},
       {"GEllipse2d: majorAxis length is zero", "GEllipse2d: minor length is zero",
        "GEllipse2d: major and minor lengths are < dist_tol",
        "GEllipse2d: orientation out of range"}},
      {"zero minor axis", {{0, 0}, {2, 0}, 0.0, 1}, {"GEllipse2d: minor length is zero"}},
      {"both axes below the distance tolerance",
       {{0, 0}, {1e-7, 0}, 0.5, 1},
       {"GEllipse2d: major and minor lengths are < dist_tol"}},
      {"circle along y", {{0, 0}, {0, 1}, 1.0, 1}, {"GEllipse2d: majorAxis is not along x axis"}},
      {"near-circle along a diagonal",
       {{0, 0}, {1, 1}, 1.0 + 1e-13, 1},
       {"GEllipse2d: majorAxis is not along x axis"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    qv::test::expect_verdict(QVEllipseValid2d, c.e, "QVElVal2d", c.messages);
  }
  // Switched off: valid, silent, no hooks.
  qv::test::ValidationScope off(false, false);
  qv::test::MessageCapture messages;
  qv::test::HookRecorder hooks;
  // With the checks on, this record would be reported for its NaN centre, zero axis and
  // orientation 4, so silence shows that none of them was looked at.
  const GEllipse2d bad{{NAN, 0}, {0, 0}, 1, 4};
  int valid = -1, status = -1;
  QVEllipseValid2d(&bad, &valid, &status);
  EXPECT_EQ(valid, 1);
  EXPECT_TRUE(messages.messages().empty());
  EXPECT_TRUE(hooks.traces().empty());
}

TEST_F(EllipseBuild, PostValidationReportsButNeverChangesTheStatus) {
  // The second flag makes the constructors validate the record they have just built.
  qv::test::ValidationScope post(true, true);
  qv::test::MessageCapture messages;
  const GPosition2d c{0, 0}, major{2, 0};
  GEllipse2d e;
  int status = -1;
  // The major length of 2 is enough for the constructor to accept the input, so the zero minor
  // length shows up only in the validation of the result.
  QVEllipseByCtrMajMin2d(&c, &major, &c, &e, &status);  // minor point on the centre: ratio 0
  EXPECT_EQ(status, QV_OK);
  EXPECT_EQ(e.minorMajorRatio, 0.0);
  EXPECT_EQ(messages.messages(), std::vector<std::string>{"GEllipse2d: minor length is zero"});
  // Emptied so that the messages read below can come only from the transformation.
  messages.clear();
  // The transformation does not validate.
  GTransf2d id;
  OvTransfIdentity(&id);
  GEllipse2d t;
  // The ellipse still has ratio 0 after the identity, so a validation of the result would have
  // produced a message.
  QVEllipseTransform2d(&e, &id, &t, &status);
  EXPECT_TRUE(messages.messages().empty());
}

TEST_F(EllipseBuild, EachCallReportsUnderItsTraceNameAfterItsInnerCalls) {
  // Hooks run as each frame closes, so inner exported calls come first.
  struct Case {
    std::vector<std::string> traces;
    void (*call)(int*);
  };
  // The cases share this ellipse and many write to it, so their order matters. Copying, reversing
  // and transforming the circle turn e into a circle; the later setters give it major radius 3 and
  // ratio 0.5. The position case that expects a projection trace relies on e no longer being a
  // circle. The objects are static because the lambdas capture nothing.
  static GEllipse2d e{{1, 2}, {3, 4}, 0.5, 1};
  static const GEllipse2d circle{{0, 0}, {2, 0}, 1.0, 1};
  static const GPosition2d p{4, 6}, q{0, 7};
  // The name of the outer call comes last in each list. Setting centre, axis, ratio and
  // orientation together, for example, records the centre, ratio and orientation setters and then
  // its own name. An empty list belongs to a call that runs no hooks.
  const Case cases[] = {
      {{"QVElCMM2d"}, [](int* s) { QVEllipseByCtrMajMin2d(&e.center, &p, &q, &e, s); }},
      {{"QVElCMMR2d"}, [](int* s) { QVEllipseByCtrMajMinRot2d(&p, 4, 2, 0.3, &e, s); }},
      {{"QVElMM2d"}, [](int* s) { QVEllipseByMajMin2d(&p, &q, &e.center, &e, s); }},
      {{"QVElStCen2d", "QVElStRat2d", "QVElStOrn2d", "QVElStPrp2d"},
       [](int* s) { QVEllipseByCtrMajRatOr2d(&e, p, &e.majorAxis, 0.5, 1, s); }},
      {{"QVElCopy2d"}, [](int* s) { QVEllipseCopy2d(&circle, &e, s); }},
      {{"QVElRev2d"}, [](int* s) { QVEllipseReverse2d(&circle, &e, s); }},
      {{"QVElTrn2d"},
       [](int* s) {
         GTransf2d t;
         OvTransfIdentity(&t);
         QVEllipseTransform2d(&circle, &t, &e, s);
       }},
      {{"QVElGtCen2d"},
       [](int* s) {
         GPosition2d x;
         QVEllipseGetCenter2d(&e, &x, s);
       }},
      {{"QVElGtMAx2d"},
       [](int* s) {
         GVector2d x;
         QVEllipseGetMajorAxis2d(&e, &x, s);
       }},
      {{"QVElGtMiAx2d"},
       [](int* s) {
         GVector2d x;
         QVEllipseGetMinorAxis2d(&e, &x, s);
       }},
      {{"QVElGtMRd2d"},
       [](int* s) {
         double x;
         QVEllipseGetMajorRadius2d(&e, &x, s);
       }},
      {{"QVElGtMiRd2d"},
       [](int* s) {
         double x;
         QVEllipseGetMinorRadius2d(&e, &x, s);
       }},
      {{"QVElGtRat2d"},
       [](int* s) {
         double x;
         QVEllipseGetMinorMajorRatio2d(&e, &x, s);
       }},
      {{"QVElGtOrn2d"},
       [](int* s) {
         unsigned char x;
         QVEllipseGetOrientation2d(&e, &x, s);
       }},
      {{"QVElStOrn2d"}, [](int* s) { QVEllipseSetOrientation2d(&e, 1, s); }},
      {{"QVElStMAx2d"}, [](int* s) { QVEllipseSetMajorAxis2d(&e, &circle.majorAxis, s); }},
      {{"QVElStMRd2d"}, [](int* s) { QVEllipseSetMajorRadius2d(&e, 3, s); }},
      {{}, [](int* s) { QVEllipseSetMinorRadius2d(&e, 1, s); }},
      {{"QVElStRat2d"}, [](int* s) { QVEllipseSetMinorMajorRatio2d(&e, 0.5, s); }},
      {{"QVElIsCir2d"},
       [](int* s) {
         int x;
         QVEllipseIsCircle2d(&e, &x, s);
       }},
      {{"QVElGtPsPr2d"},
       [](int* s) {
         GPosition2d x;
         QVEllipseGetPositionFromParameter2d(&e, 1, &x, s);
       }},
      {{"QVElGtPrPs2d"},
       [](int* s) {
         double x;
         // On a circle the parameter is found without other traced calls, so only the function's
         // own name appears.
         QVEllipseGetParameterFromPosition2d(&circle, &p, &x, s);
       }},
      {{"QVElGtMiAx2d", "QVElGtPsPr2d", "QVPjPtEEl2d", "QVElGtPrPs2d"},
       [](int* s) {
         double x;
         // The same function on a true ellipse takes the longer way, through the minor axis, a
         // position on the curve and a projection, and each of these leaves a trace before its
         // own.
         QVEllipseGetParameterFromPosition2d(&e, &p, &x, s);
       }},
      {{},
       [](int* s) {
         double x;
         QVEllipseGetParameterFromRatio2d(&e, 0.5, &x, s);
       }},
      {{"QVElGtPsRt2d"},
       [](int* s) {
         GPosition2d x;
         QVEllipseGetPositionFromRatio2d(&e, 0.5, &x, s);
       }},
      {{"QVElGtRtPr2d"},
       [](int* s) {
         double x;
         QVEllipseGetRatioFromParameter2d(&e, 1, &x, s);
       }},
      {{"QVElGtPrPs2d", "QVElGtRtPr2d", "QVElGtRtPs2d"},
       [](int* s) {
         double x;
         // The position is first turned into a parameter and then into a ratio. The circle keeps
         // the first step down to one trace.
         QVEllipseGetRatioFromPosition2d(&circle, &p, &x, s);
       }},
      {{"QVEvalEl2d"},
       [](int* s) {
         GEllipseEval2d x;
         QVEvaluateEllipse2d(&e, 1, &x, s);
       }},
      {{"QVElVPP2d"},
       [](int* s) {
         GPosition2d x[4];
         double t[4];
         QVEllipseVecPtPar2d(&e, &circle.majorAxis, x, t, s);
       }},
      {{"QVArGtSwA2d", "QVALenElPr2d"},
       [](int* s) {
         double x;
         QVArcLengthOfEllipseParameter2d(&circle, 1, 2, &x, s);
       }},
      {{"QVSaEaMj2d"},
       [](int* s) {
         GVector2d axis;
         double a, b;
         QVStAngEndAngMaj2d(&p, &q, &circle.center, 1, 0, 0, 0, &axis, &a, &b, s);
       }},
      {{"QVElVal2d"},
       [](int* s) {
         int v;
         QVEllipseValid2d(&e, &v, s);
       }},
  };
  for (const Case& c : cases) {
    // Calling back() on an empty list is undefined, so the cases without hooks get a label of
    // their own.
    SCOPED_TRACE(c.traces.empty() ? std::string("no hooks") : c.traces.back());
    // A new recorder for each case keeps the traces of earlier calls out of the comparison.
    qv::test::HookRecorder hooks;
    int status = -1;
    c.call(&status);
    EXPECT_EQ(status, QV_OK);
    EXPECT_EQ(hooks.traces(), c.traces);
    EXPECT_TRUE(hooks.errors().empty());
  }
}
