#include <gtest/gtest.h>
#include <kelbra.h>

#include <cfloat>
#include <cmath>
#include <cstring>

namespace {

constexpr double kP[3] = {1, 2, 3}, kQ[3] = {4, 6, 15}, kD[3] = {1, 1, 0}, kE[3] = {1, -1, 0};
constexpr double kZ[3] = {0, 0, 1};
constexpr double kSquare[12] = {1, 0, 0, 0, 1, 0, -1, 0, 0, 0, -1, 0};

// Every output a call might write, filled in place with a pattern no call produces.
struct Outputs {
  double v[3];
  double x[3];
  double centres[2][3];
  int count;
  double sorted[12];
};

void fill(Outputs& o) { std::memset(&o, 0x5a, sizeof o); }

bool untouched(const Outputs& o) {
  Outputs fresh;
  fill(fresh);
  return std::memcmp(&o, &fresh, sizeof o) == 0;
}

}  // namespace

// The null-argument rule of the vector, construction and sort helpers: a null pointer they
// need gives KB_E_INVALID before anything is read, nothing is written, and a distance, length
// or product comes back NaN (other results 0). A null rc as well changes nothing else.
TEST(KelbraNullArguments, InvalidNaNAndNothingWritten) {
  struct Case {
    const char* name;
    bool nan;  // the result: NaN (else 0)
    long double (*call)(int* rc, Outputs& out);
  };
  const Case cases[] = {
      {"KbSquaredDistance3d(p null)", true,
       [](int* rc, Outputs&) { return KbSquaredDistance3d(rc, nullptr, kQ); }},
      {"KbSquaredDistance3d(q null)", true,
       [](int* rc, Outputs&) { return KbSquaredDistance3d(rc, kP, nullptr); }},
      {"KbDistance3d(p null)", true,
       [](int* rc, Outputs&) { return KbDistance3d(rc, nullptr, kQ); }},
      {"KbDistance3d(q null)", true,
       [](int* rc, Outputs&) { return KbDistance3d(rc, kP, nullptr); }},
      {"KbDot3d(u null)", true, [](int* rc, Outputs&) { return KbDot3d(rc, nullptr, kQ); }},
      {"KbDot3d(v null)", true, [](int* rc, Outputs&) { return KbDot3d(rc, kP, nullptr); }},
      {"KbLength3d(null)", true, [](int* rc, Outputs&) { return KbLength3d(rc, nullptr); }},
      {"KbNormalize3d(null)", false,
       [](int* rc, Outputs&) -> long double {
         KbNormalize3d(rc, nullptr);
         return 0;
       }},
      {"KbCross3d(u null)", false,
       [](int* rc, Outputs& o) -> long double {
         KbCross3d(rc, nullptr, kQ, o.v);
         return 0;
       }},
      {"KbCross3d(w null)", false,
       [](int* rc, Outputs&) -> long double {
         KbCross3d(rc, kP, kQ, nullptr);
         return 0;
       }},
      {"KbIntersectLines(p1 null)", false,
       [](int* rc, Outputs& o) -> long double {
         KbIntersectLines(rc, nullptr, kD, kQ, kE, o.x);
         return 0;
       }},
      {"KbIntersectLines(d2 null)", false,
       [](int* rc, Outputs& o) -> long double {
         KbIntersectLines(rc, kP, kD, kQ, nullptr, o.x);
         return 0;
       }},
      {"KbIntersectLines(x null)", false,
       [](int* rc, Outputs&) -> long double {
         KbIntersectLines(rc, kP, kD, kQ, kE, nullptr);
         return 0;
       }},
      {"KbCirclesThrough2Points(p2 null)", false,
       [](int* rc, Outputs& o) -> long double {
         KbCirclesThrough2Points(rc, kP, nullptr, 10, kZ, &o.count, o.centres);
         return 0;
       }},
      {"KbCirclesThrough2Points(normal null)", false,
       [](int* rc, Outputs& o) -> long double {
         KbCirclesThrough2Points(rc, kP, kQ, 10, nullptr, &o.count, o.centres);
         return 0;
       }},
      {"KbCirclesThrough2Points(numCentres null)", false,
       [](int* rc, Outputs& o) -> long double {
         KbCirclesThrough2Points(rc, kP, kQ, 10, kZ, nullptr, o.centres);
         return 0;
       }},
      {"KbCirclesThrough2Points(centres null)", false,
       [](int* rc, Outputs& o) -> long double {
         KbCirclesThrough2Points(rc, kP, kQ, 10, kZ, &o.count, nullptr);
         return 0;
       }},
      // The refusal comes first: a radius that would be refused too leaves the count alone.
      {"KbCirclesThrough2Points(centres null, radius NaN)", false,
       [](int* rc, Outputs& o) -> long double {
         KbCirclesThrough2Points(rc, kP, kQ, NAN, kZ, &o.count, nullptr);
         return 0;
       }},
      {"KbPolarSortPoints(centre null)", false,
       [](int* rc, Outputs& o) -> long double {
         return KbPolarSortPoints(4, kSquare, nullptr, o.sorted, &o.count, rc);
       }},
      {"KbPolarSortPoints(sorted3 null)", false,
       [](int* rc, Outputs& o) -> long double {
         return KbPolarSortPoints(4, kSquare, kZ, nullptr, &o.count, rc);
       }},
      {"KbSortIndex(order null)", false,
       [](int* rc, Outputs&) -> long double {
         KbSortIndex(3, kP, nullptr, rc);
         return 0;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool with_rc : {true, false}) {
      SCOPED_TRACE(with_rc ? "rc given" : "rc null");
      Outputs out;
      fill(out);
      int rc = KB_OK;
      const long double r = c.call(with_rc ? &rc : nullptr, out);
      if (with_rc) {
        EXPECT_EQ(rc, KB_E_INVALID);
      }
      if (c.nan) {
        EXPECT_TRUE(std::isnan(r)) << static_cast<double>(r);
      } else {
        EXPECT_EQ(r, 0) << static_cast<double>(r);
      }
      EXPECT_TRUE(untouched(out)) << "an output was written";
    }
  }
}

// The polar sort returns its count, so its numOut may be null.
TEST(KelbraNullArguments, PolarSortCountMayGoOnlyToTheResult) {
  Outputs out;
  fill(out);
  int rc = -1;
  EXPECT_EQ(KbPolarSortPoints(4, kSquare, kZ, out.sorted, nullptr, &rc), 4);
  EXPECT_EQ(rc, KB_OK);
  EXPECT_EQ(out.sorted[0], 1.0);  // (1, 0) at angle 0 first
  EXPECT_EQ(out.sorted[3], 0.0);  // then (0, 1)
  EXPECT_EQ(out.sorted[4], 1.0);
}

// Normalisation of every finite nonzero vector, also where its squared length under- or
// overflows; a zero or non-finite vector is refused and left as it was.
TEST(KelbraVector3, NormaliseAnyFiniteNonzeroVector) {
  struct Case {
    const char* name;
    double v[3];
    int rc;
    double unit[3];
  };
  const Case cases[] = {
      {"3 4 12", {3, 4, 12}, KB_OK, {3.0 / 13, 4.0 / 13, 12.0 / 13}},
      {"squares underflow", {3e-200, -4e-200, 0}, KB_OK, {0.6, -0.8, 0}},
      {"squares overflow", {0, 3e200, 4e200}, KB_OK, {0, 0.6, 0.8}},
      {"largest finite", {-DBL_MAX, 0, 0}, KB_OK, {-1, 0, 0}},
      {"smallest subnormal", {0, 0, 4.9e-324}, KB_OK, {0, 0, 1}},
      {"zero", {0, 0, 0}, KB_E_INVALID, {}},
      {"NaN", {NAN, 1, 0}, KB_E_INVALID, {}},
      {"infinite", {INFINITY, 1, 0}, KB_E_INVALID, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double v[3] = {c.v[0], c.v[1], c.v[2]};
    int rc = -1;
    KbNormalize3d(&rc, v);
    EXPECT_EQ(rc, c.rc);
    if (c.rc == KB_OK) {
      for (int i = 0; i < 3; ++i) EXPECT_NEAR(v[i], c.unit[i], 4e-16) << i;
    } else {
      EXPECT_EQ(std::memcmp(v, c.v, sizeof v), 0);  // unchanged
    }
  }
}
