// What the text layout's tests share: a record's text as a printer writes it, a record read back
// from a text, and records compared field by field with doubles compared bit for bit.
#pragma once

#include <gtest/gtest.h>
#include <qvgeom2d.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "tests/io/stream/stream_fixture.h"
#include "tests/support/text_file.h"

namespace qv::test {

// The text `print` writes for `record` (expected status 0).
template <class Record>
std::string printed(int (*print)(FILE*, const Record*, int, int*), const Record& record,
                    int withExchange = 0) {
  TextFile f;
  // Starts at -1 so that a printer which never writes its status fails the check below. The checks
  // are EXPECT, not ASSERT, because a function that returns a value cannot leave through ASSERT;
  // after a failure the caller still gets whatever text was written.
  int status = -1;
  EXPECT_NE(print(f.get(), &record, withExchange, &status), 0);
  EXPECT_EQ(status, QV_OK);
  return f.contents();
}

// Reads `text` with `read` into `record`; the status. `line` receives the line the file was left
// on, `rest` what follows.
template <class Record>
int read_text(void (*read)(FILE*, Record*, int*), const std::string& text, Record* record,
              int* line = nullptr, std::string* rest = nullptr) {
  TextFile f(text);
  // A reader that leaves the status untouched yields -1, which no test can mistake for QV_OK.
  int status = -1;
  read(f.get(), record, &status);
  // Taken before the rest is asked for, so it is the line where the reader itself stopped.
  if (line) *line = f.line();
  if (rest) *rest = f.rest();
  return status;
}

// ... with a mode.
template <class Record>
int read_text(void (*read)(FILE*, int, Record*, int*), int mode, const std::string& text,
              Record* record, int* line = nullptr) {
  // The overload is picked by the reader's signature: an int between the file and the record
  // selects this one.
  TextFile f(text);
  int status = -1;
  read(f.get(), mode, record, &status);
  if (line) *line = f.line();
  return status;
}

// Comparing bytes tells 0.0 from -0.0 and lets a NaN equal itself when its bits agree; == would
// get both the other way round.
inline bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Declared ahead because B-splines and complex strings hold typed curves, so their comparisons
// call back into this one.
testing::AssertionResult same_typed(const GTypedCurve2d& a, const GTypedCurve2d& b);

// The first field that differs, by name.
class Fields {
 public:
  // For counts, codes and flags; doubles go through real(), since == is not a comparison of bits.
  // The unary plus promotes an unsigned char to int, so a form of 1 prints as "1" and not as a
  // control character.
  template <class T>
  Fields& same(const char* name, const T& a, const T& b) {
    if (ok_ && !(a == b)) fail(name) << +a << " and " << +b;
    return *this;
  }
  Fields& real(const char* name, double a, double b) {
    if (ok_ && !same_bits(a, b)) fail(name) << a << " and " << b;
    return *this;
  }
  template <class XY>
  Fields& xy(const char* name, const XY& a, const XY& b) {
    // When x differs, the second call does nothing, so the message shows the x values only.
    return real(name, a.x, b.x).real(name, a.y, b.y);
  }
  // Takes over the verdict on an inner record. The name is empty because the inner message already
  // names its field: an arc whose ellipse centers differ reports ": center: 0 and 1".
  Fields& nested(const testing::AssertionResult& r) {
    if (ok_ && !r) fail("") << r.message();
    return *this;
  }
  [[nodiscard]] bool ok() const { return ok_; }
  // Lets the comparisons return a Fields directly. The result is built by value, so it outlives
  // the temporary that a chain of calls runs on.
  operator testing::AssertionResult() const {  // NOLINT: reads as the verdict it is
    return ok_ ? testing::AssertionSuccess() : testing::AssertionFailure() << message_.str();
  }

 private:
  std::ostringstream& fail(const char* name) {
    // Once this is cleared, every later check is skipped, which keeps the message to the first
    // difference.
    ok_ = false;
    message_ << name << ": ";
    return message_;
  }
  bool ok_ = true;
  std::ostringstream message_;
};

inline testing::AssertionResult same_record(const GLine2d& a, const GLine2d& b) {
  return Fields()
      .xy("rootPoint", a.rootPoint, b.rootPoint)
      .xy("direction", a.direction, b.direction)
      .real("start", a.start, b.start)
      .real("end", a.end, b.end);
}
inline testing::AssertionResult same_record(const GEllipse2d& a, const GEllipse2d& b) {
  return Fields()
      .xy("center", a.center, b.center)
      .xy("majorAxis", a.majorAxis, b.majorAxis)
      .real("minorMajorRatio", a.minorMajorRatio, b.minorMajorRatio)
      .same("orientation", a.orientation, b.orientation);
}
inline testing::AssertionResult same_record(const GArc2d& a, const GArc2d& b) {
  return Fields()
      .nested(same_record(a.ellipse, b.ellipse))
      .real("startAngle", a.startAngle, b.startAngle)
      .real("endAngle", a.endAngle, b.endAngle);
}
inline testing::AssertionResult same_record(const GRectangle2d& a, const GRectangle2d& b) {
  return Fields()
      .xy("anchorPoint", a.anchorPoint, b.anchorPoint)
      .xy("widthVector", a.widthVector, b.widthVector)
      .real("heightWidthRatio", a.heightWidthRatio, b.heightWidthRatio);
}
inline testing::AssertionResult same_record(const GPoint2d& a, const GPoint2d& b) {
  return Fields().xy("position", a.position, b.position);
}
inline testing::AssertionResult same_record(const GLineString2d& a, const GLineString2d& b) {
  Fields f;
  // The counts are compared before the loop, which runs to a's count: with 5 points against 3 it
  // never starts, so b is not read past its end.
  f.same("numPoints", a.numPoints, b.numPoints)
      .same("form", a.form, b.form)
      .same("scope", a.scope, b.scope);
  for (int i = 0; f.ok() && i < a.numPoints; ++i) f.xy("pPoints", a.pPoints[i], b.pPoints[i]);
  return f;
}
inline testing::AssertionResult same_record(const GBspCurve2d& a, const GBspCurve2d& b) {
  Fields f;
  // For the associated curve only its presence is compared here, as two equal records hold
  // different pointers; its content follows at the end.
  f.same("order", a.order, b.order)
      .same("numPoles", a.numPoles, b.numPoles)
      .same("numKnots", a.numKnots, b.numKnots)
      .same("rational", a.rational, b.rational)
      .real("length", a.length, b.length)
      .same("form", a.form, b.form)
      .same("scope", a.scope, b.scope)
      .same("properties", a.properties, b.properties)
      .same("associated curve", a.pCurve == nullptr, b.pCurve == nullptr);
  for (uint32_t i = 0; f.ok() && i < a.numPoles; ++i) {
    f.xy("pPoles", a.pPoles[i], b.pPoles[i]);
    // Weights are read only for a rational curve. The flag is already known to agree, so one test
    // covers both records.
    if (a.rational) f.real("pWeights", a.pWeights[i], b.pWeights[i]);
  }
  for (uint32_t i = 0; f.ok() && i < a.numKnots; ++i) f.real("pKnots", a.pKnots[i], b.pKnots[i]);
  // The presence check above has passed, so b has a curve whenever a has one. This recurses
  // through same_typed to any depth of nesting.
  if (f.ok() && a.pCurve) f.nested(same_typed(*a.pCurve, *b.pCurve));
  return f;
}
inline testing::AssertionResult same_record(const GComplexString2d& a, const GComplexString2d& b) {
  Fields f;
  f.same("numCurves", a.numCurves, b.numCurves)
      .same("form", a.form, b.form)
      .same("scope", a.scope, b.scope);
  for (uint32_t i = 0; f.ok() && i < a.numCurves; ++i)
    f.nested(same_typed(a.pCurves[i], b.pCurves[i]));
  return f;
}
inline testing::AssertionResult same_record(const GBoundaries2d& a, const GBoundaries2d& b) {
  Fields f;
  f.same("numBoundaries", a.numBoundaries, b.numBoundaries);
  for (uint32_t i = 0; f.ok() && i < a.numBoundaries; ++i)
    f.nested(same_record(a.pBoundaries[i], b.pBoundaries[i]));
  return f;
}

template <class Record>
testing::AssertionResult same_payload(const void* a, const void* b) {
  // The cast is unchecked: callers must have matched the tag to Record first. This template has to
  // follow the same_record overloads, because argument-dependent lookup on the global record types
  // does not search this namespace.
  return same_record(*static_cast<const Record*>(a), *static_cast<const Record*>(b));
}

// Two typed curves (or geometries) hold records equal field by field.
inline testing::AssertionResult same_tagged(unsigned char ta, const void* a, unsigned char tb,
                                            const void* b) {
  // Equal tags come first, since the switch looks at one tag and casts both payloads by it.
  if (ta != tb) return testing::AssertionFailure() << "tags " << +ta << " and " << +tb;
  // Two missing payloads also count as a failure, not as equal.
  if (!a || !b) return testing::AssertionFailure() << "a payload is missing";
  switch (ta) {
    case QV_TAG_LINE:
      return same_payload<GLine2d>(a, b);
    case QV_TAG_LINE_STRING:
      return same_payload<GLineString2d>(a, b);
    case QV_TAG_RECTANGLE:
      return same_payload<GRectangle2d>(a, b);
    case QV_TAG_COMPLEX_STRING:
      return same_payload<GComplexString2d>(a, b);
    case QV_TAG_ELLIPSE:
      return same_payload<GEllipse2d>(a, b);
    case QV_TAG_ARC:
      return same_payload<GArc2d>(a, b);
    case QV_TAG_BSPLINE:
      return same_payload<GBspCurve2d>(a, b);
    case QV_TAG_POINT:
      return same_payload<GPoint2d>(a, b);
    default:
      // A tag without a case fails, so a new kind cannot pass as equal without being compared.
      return testing::AssertionFailure() << "tag " << +ta << " has no comparison";
  }
}

inline testing::AssertionResult same_typed(const GTypedCurve2d& a, const GTypedCurve2d& b) {
  return same_tagged(a.type, a.pCurve, b.type, b.pCurve);
}

// Every record the typed curve holds, nested ones too, has a text form in this build (fit curves
// and composite series have none yet: a sample holding one is left out of the text tests).
inline bool has_text_form(const GTypedCurve2d& c) {
  switch (c.type) {
    case QV_TAG_LINE:
    case QV_TAG_LINE_STRING:
    case QV_TAG_RECTANGLE:
    case QV_TAG_ELLIPSE:
    case QV_TAG_ARC:
      return true;
    case QV_TAG_BSPLINE: {
      const auto* b = static_cast<const GBspCurve2d*>(c.pCurve);
      // A B-spline with no associated curve qualifies by itself; otherwise the answer is that of
      // the associated curve.
      return !b || !b->pCurve || has_text_form(*b->pCurve);
    }
    case QV_TAG_COMPLEX_STRING: {
      const auto* cs = static_cast<const GComplexString2d*>(c.pCurve);
      // One member without a text form rules out the whole chain, however deep it sits. A chain
      // with no members qualifies.
      for (uint32_t i = 0; cs && cs->pCurves && i < cs->numCurves; ++i)
        if (!has_text_form(cs->pCurves[i])) return false;
      return true;
    }
    default:
      return false;
  }
}

// The samples of the binary stream's tests whose records all have a text form.
inline std::vector<Sample> text_samples() {
  std::vector<Sample> out;
  // Each sample is tested before it is moved out, and the order is kept.
  for (Sample& s : stream_samples())
    if (has_text_form(*s.curve.get())) out.push_back(std::move(s));
  return out;
}

// A B-spline record a reader filled, released with its associated curve.
struct SplineRecord {
  // Zeroed from the start, so the destructor finds null pointers and zero counts if no reader
  // fills the record.
  GBspCurve2d c{};
  SplineRecord() = default;
  // The destructor releases what c points to, so a copy would release the same blocks twice.
  SplineRecord(const SplineRecord&) = delete;
  SplineRecord& operator=(const SplineRecord&) = delete;
  ~SplineRecord() {
    int s = QV_OK;
    // The associated curve has its own release call, made while c still holds the pointer to it.
    if (c.pCurve) QVGTypedCurveFreeAll2d(c.pCurve, &s);
    QVGBspCurveFreeMem2d(&c, &s);
  }
};

// A typed geometry whose payload it owns (QVGTypedGeometryFreeMem2d).
struct TypedGeometry {
  // A test may release the payload itself and read into g again; the destructor then releases
  // whatever g holds last.
  GTypedGeometry2d g{};
  ~TypedGeometry() {
    int s = QV_OK;
    QVGTypedGeometryFreeMem2d(&g, &s);
  }
};

}  // namespace qv::test
