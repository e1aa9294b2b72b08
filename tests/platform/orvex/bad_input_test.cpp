// Bad input to the vector library. Null pointers: a call given a null pointer it needs writes
// nothing and answers with a harmless value (NaN, 0 or a null result pointer); one with rc
// reports the refusal there. Vectors whose squared length under- or overflows.
#include <gtest/gtest.h>
#include <orvex.h>

#include <cfloat>
#include <cmath>
#include <cstring>

namespace {

constexpr GPosition2d kA{1, 2}, kB{4, 6};
constexpr GVector2d kV{3, 4}, kW{-4, 3};
constexpr GTransf2d kShift{{1, 0, 0, 1}, {5, -1}, 2, {0, 0, 0}};

// Every output a call might write, filled with a pattern no call produces.
struct Outputs {
  GPosition2d position;
  GVector2d vector;
  GUnitVector2d unit;
  GBox2d box;
  GTransf2d transf;
};

// Filled in place (a copy need not keep the padding bytes that the comparison reads).
void fill(Outputs& o) { std::memset(&o, 0x5a, sizeof o); }

bool untouched(const Outputs& o) {
  Outputs fresh;
  fill(fresh);
  return std::memcmp(&o, &fresh, sizeof o) == 0;
}

// What a call answered: a number (NaN expected) or a pointer (null expected).
struct Answer {
  enum Kind { Number, Pointer } kind;
  long double number;
  const void* pointer;
};
Answer number(long double x) { return {Answer::Number, x, nullptr}; }
Answer pointer(const void* p) { return {Answer::Pointer, 0, p}; }

// The harmless answer the rule gives: NaN for a number, 0 for a test, null for a pointer.
enum Expect { kNaN, kZero, kNull };

}  // namespace

TEST(OrvexNullArguments, AnswerHarmlesslyAndWriteNothing) {
  struct Case {
    const char* name;
    Expect expect;
    Answer (*call)(Outputs& out);
  };
  const Case cases[] = {
      {"OvDistance(null, b)", kNaN, [](Outputs&) { return number(OvDistance(nullptr, &kB)); }},
      {"OvDistance(a, null)", kNaN, [](Outputs&) { return number(OvDistance(&kA, nullptr)); }},
      {"OvDot(null, w)", kNaN, [](Outputs&) { return number(OvDot(nullptr, &kW)); }},
      {"OvDot(v, null)", kNaN, [](Outputs&) { return number(OvDot(&kV, nullptr)); }},
      {"OvCross(null, null)", kNaN, [](Outputs&) { return number(OvCross(nullptr, nullptr)); }},
      {"OvLength(null)", kNaN, [](Outputs&) { return number(OvLength(nullptr)); }},
      {"OvPosCoord(null, 0)", kNaN, [](Outputs&) { return number(OvPosCoord(nullptr, 0)); }},
      {"OvVecCoord(null, 1)", kNaN, [](Outputs&) { return number(OvVecCoord(nullptr, 1)); }},
      {"OvUnitCoord(null, 0)", kNaN, [](Outputs&) { return number(OvUnitCoord(nullptr, 0)); }},
      {"OvUnitize(null, unit)", kZero,
       [](Outputs& o) { return number(OvUnitize(nullptr, &o.unit)); }},
      {"OvUnitize(v, null)", kZero, [](Outputs&) { return number(OvUnitize(&kV, nullptr)); }},
      {"OvPositionsEqual(a, null)", kZero,
       [](Outputs&) { return number(OvPositionsEqual(&kA, nullptr)); }},
      {"OvVectorsParallel(null, w)", kZero,
       [](Outputs&) { return number(OvVectorsParallel(nullptr, &kW)); }},
      {"OvVectorsPerpendicular(v, null)", kZero,
       [](Outputs&) { return number(OvVectorsPerpendicular(&kV, nullptr)); }},
      {"OvIsZeroVector(null)", kZero, [](Outputs&) { return number(OvIsZeroVector(nullptr)); }},
      {"OvVectorMake(null, x, y)", kNull,
       [](Outputs&) { return pointer(OvVectorMake(nullptr, 1, 2)); }},
      {"OvPointPlusVector(result, null, b)", kNull,
       [](Outputs& o) { return pointer(OvPointPlusVector(&o.position, nullptr, &kV)); }},
      {"OvPointPlusVector(result, a, null)", kNull,
       [](Outputs& o) { return pointer(OvPointPlusVector(&o.position, &kA, nullptr)); }},
      {"OvPointPlusVector(null, a, b)", kNull,
       [](Outputs&) { return pointer(OvPointPlusVector(nullptr, &kA, &kV)); }},
      {"OvVectorFromTo(result, a, null)", kNull,
       [](Outputs& o) { return pointer(OvVectorFromTo(&o.vector, &kA, nullptr)); }},
      {"OvPointMinusVector(result, null, b)", kNull,
       [](Outputs& o) { return pointer(OvPointMinusVector(&o.position, nullptr, &kV)); }},
      {"OvPosCoordRef(null, 0)", kNull,
       [](Outputs&) { return pointer(OvPosCoordRef(nullptr, 0)); }},
      {"OvVecCoordRef(null, 1)", kNull,
       [](Outputs&) { return pointer(OvVecCoordRef(nullptr, 1)); }},
      {"OvUnitCoordRef(null, 1)", kNull,
       [](Outputs&) { return pointer(OvUnitCoordRef(nullptr, 1)); }},
      {"OvBoxOfPositions(box, 3, null)", kNull,
       [](Outputs& o) { return pointer(OvBoxOfPositions(&o.box, 3, nullptr)); }},
      {"OvBoxOfPositions(null, 1, positions)", kNull,
       [](Outputs&) { return pointer(OvBoxOfPositions(nullptr, 1, &kA)); }},
      {"OvTransfIdentity(null)", kNull,
       [](Outputs&) { return pointer(OvTransfIdentity(nullptr)); }},
      {"OvTransfRotation(result, null, angle)", kNull,
       [](Outputs& o) { return pointer(OvTransfRotation(&o.transf, nullptr, 0.5)); }},
      {"OvTransfRotation(null, centre, angle)", kNull,
       [](Outputs&) { return pointer(OvTransfRotation(nullptr, &kA, 0.5)); }},
      {"OvTransfApply(result, null, p)", kNull,
       [](Outputs& o) { return pointer(OvTransfApply(&o.position, nullptr, &kA)); }},
      {"OvTransfApply(result, t, null)", kNull,
       [](Outputs& o) { return pointer(OvTransfApply(&o.position, &kShift, nullptr)); }},
      {"OvTransfApply(null, t, p)", kNull,
       [](Outputs&) { return pointer(OvTransfApply(nullptr, &kShift, &kA)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Outputs out;
    fill(out);
    const Answer a = c.call(out);
    switch (c.expect) {
      case kNaN:
        EXPECT_EQ(a.kind, Answer::Number);
        EXPECT_TRUE(std::isnan(a.number)) << static_cast<double>(a.number);
        break;
      case kZero:
        EXPECT_EQ(a.kind, Answer::Number);
        EXPECT_EQ(a.number, 0) << static_cast<double>(a.number);
        break;
      case kNull:
        EXPECT_EQ(a.kind, Answer::Pointer);
        EXPECT_EQ(a.pointer, nullptr);
        break;
    }
    EXPECT_TRUE(untouched(out)) << "an output was written";
  }
}

// A null argument is refused before the work: the answer does not depend on the other
// argument's value, so NaN comes back also where valid pointers would give a number.
TEST(OrvexNullArguments, RefusalComesBeforeTheWork) {
  const GVector2d zero{0, 0};
  EXPECT_EQ(static_cast<double>(OvDot(&zero, &zero)), 0.0);
  EXPECT_TRUE(std::isnan(OvDot(&zero, nullptr)));
  EXPECT_EQ(OvVectorsParallel(&zero, &kV), 1);      // a zero vector is parallel to everything...
  EXPECT_EQ(OvVectorsParallel(&zero, nullptr), 0);  // ...but not to a missing one
  GUnitVector2d unit{7, 7};
  EXPECT_EQ(OvUnitize(&zero, &unit), 0);
  EXPECT_EQ(unit.x, 0.0);  // a zero vector writes (0, 0)...
  unit = {7, 7};
  EXPECT_EQ(OvUnitize(nullptr, &unit), 0);
  EXPECT_EQ(unit.x, 7.0);  // ...a missing one writes nothing
}

// The operation with rc: a null record or result is refused with rc nonzero, the result left
// as it was; a null rc is accepted as well.
TEST(OrvexNullArguments, InverseRefusesThroughRc) {
  struct Case {
    const char* name;
    const GTransf2d* t;
    bool result;
  };
  const Case cases[] = {{"null transformation", nullptr, true},
                        {"null result", &kShift, false},
                        {"both null", nullptr, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Outputs out;
    fill(out);
    GTransf2d* result = c.result ? &out.transf : nullptr;
    int rc = 0;
    OvTransfInverse(c.t, result, &rc);
    EXPECT_NE(rc, 0);
    OvTransfInverse(c.t, result, nullptr);
    EXPECT_TRUE(untouched(out)) << "the result was written";
  }
  GTransf2d inv;
  int rc = -1;
  OvTransfInverse(&kShift, &inv, &rc);  // the same call with both pointers succeeds
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(inv.scale, 0.5);
}

// What may be null: positions when there are none, the stream of the log getter, the message
// stream and text.
TEST(OrvexNullArguments, OptionalPointers) {
  for (const int count : {0, -1}) {
    SCOPED_TRACE(count);
    GBox2d box{{1, 1}, {2, 2}};
    EXPECT_EQ(OvBoxOfPositions(&box, count, nullptr), &box);
    EXPECT_EQ(box.low.x, INFINITY);
    EXPECT_EQ(box.high.y, -INFINITY);
  }
  OvSetValidationLog(nullptr, 4);
  EXPECT_EQ(OvGetValidationLog(nullptr, 3), 4);
  OvSetValidationLog(nullptr, 0);
  OvReportMessage(stderr, nullptr, 1);  // emits nothing, reads nothing
}

// The direction of every finite nonzero vector, also where its squared length under- or
// overflows; a zero or non-finite vector gives (0, 0) and 0.
TEST(OrvexUnitize, AnyFiniteNonzeroVectorHasADirection) {
  struct Case {
    const char* name;
    GVector2d v;
    int ok;
    GUnitVector2d unit;
  };
  const Case cases[] = {
      {"3 4", {3, 4}, 1, {0.6, 0.8}},
      {"squares underflow", {3e-200, -4e-200}, 1, {0.6, -0.8}},
      {"squares overflow", {-3e200, 4e200}, 1, {-0.6, 0.8}},
      {"largest finite", {0, DBL_MAX}, 1, {0, 1}},
      {"smallest subnormal", {-4.9e-324, 0}, 1, {-1, 0}},
      {"zero", {0, 0}, 0, {0, 0}},
      {"NaN", {NAN, 1}, 0, {0, 0}},
      {"infinite", {1, -INFINITY}, 0, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GUnitVector2d u{7, 7};
    EXPECT_EQ(OvUnitize(&c.v, &u), c.ok);
    EXPECT_NEAR(std::hypot(u.x - c.unit.x, u.y - c.unit.y), 0.0, 4e-16);
  }
}
