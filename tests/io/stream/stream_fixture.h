// Streams and byte buffers for the stream tests: a scripted stream that logs the width of every
// call and can end early or fail, a builder for hand-made expected bytes, and the write / read
// helpers the tests share.
#pragma once

#include <gtest/gtest.h>
#include <qvgeom2d.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "platform/kelbra/api/kelbra_testing.h"
#include "tests/support/corpus.h"

namespace qv::test {

using Bytes = std::vector<unsigned char>;

// A stream over a byte vector. Reads take bytes from `data` at `position`; writes append to it.
// After `limit` bytes in all, a call moves only what is left (a short count) or, with `fail`,
// returns an error after moving that much. `calls` logs the width asked of every call.
struct ScriptedStream {
  Bytes data;
  std::size_t position = 0;
  std::size_t limit = std::numeric_limits<std::size_t>::max();
  bool fail = false;
  std::size_t moved = 0;
  std::vector<uint32_t> calls;

  IStream stream() { return IStream{&ScriptedStream::read, &ScriptedStream::write, this}; }

 private:
  std::size_t allowed(uint32_t count) {
    calls.push_back(count);
    const std::size_t left = limit > moved ? limit - moved : 0;
    return count < left ? count : left;
  }
  static int read(void* self, void* buffer, uint32_t count, uint32_t* done) {
    auto& s = *static_cast<ScriptedStream*>(self);
    std::size_t take = s.allowed(count);
    take = std::min(take, s.data.size() - s.position);
    if (take) std::memcpy(buffer, s.data.data() + s.position, take);
    s.position += take;
    s.moved += take;
    *done = static_cast<uint32_t>(take);
    return s.fail && take < count ? 1 : 0;
  }
  static int write(void* self, const void* buffer, uint32_t count, uint32_t* done) {
    auto& s = *static_cast<ScriptedStream*>(self);
    const std::size_t put = s.allowed(count);
    const auto* p = static_cast<const unsigned char*>(buffer);
    s.data.insert(s.data.end(), p, p + put);
    s.moved += put;
    *done = static_cast<uint32_t>(put);
    return s.fail && put < count ? 1 : 0;
  }
};

// Hand-built expected bytes, little-endian.
class Expect {
 public:
  Expect& u8(unsigned v) {
    bytes_.push_back(static_cast<unsigned char>(v));
    return *this;
  }
  Expect& u32(uint32_t v) {
    for (int i = 0; i < 4; ++i) u8((v >> (8 * i)) & 0xFFu);
    return *this;
  }
  Expect& i32(int32_t v) { return u32(static_cast<uint32_t>(v)); }
  Expect& f64(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    for (int i = 0; i < 8; ++i) u8(static_cast<unsigned>((bits >> (8 * i)) & 0xFFu));
    return *this;
  }
  Expect& xy(double x, double y) { return f64(x).f64(y); }
  Expect& bytes(const Bytes& b) {
    bytes_.insert(bytes_.end(), b.begin(), b.end());
    return *this;
  }
  const Bytes& get() const { return bytes_; }
  operator const Bytes&() const { return bytes_; }  // NOLINT: reads as the buffer it built

 private:
  Bytes bytes_;
};

// What a writer puts into a fresh stream, with its status.
template <class Record>
Bytes written(void (*writer)(IStream*, const Record*, int*), const Record& record,
              int expected = QV_OK) {
  ScriptedStream s;
  IStream is = s.stream();
  int status = -1;
  writer(&is, &record, &status);
  EXPECT_EQ(status, expected);
  return s.data;
}

// The widths of the calls a writer makes.
template <class Record>
std::vector<uint32_t> write_calls(void (*writer)(IStream*, const Record*, int*),
                                  const Record& record) {
  ScriptedStream s;
  IStream is = s.stream();
  int status = -1;
  writer(&is, &record, &status);
  EXPECT_EQ(status, QV_OK);
  return s.calls;
}

// Reads `bytes` with `reader` into `record`; the status, and in `consumed` the bytes taken.
template <class Record>
int read_from(void (*reader)(IStream*, Record*, int*), const Bytes& bytes, Record* record,
              std::size_t* consumed = nullptr) {
  ScriptedStream s;
  s.data = bytes;
  IStream is = s.stream();
  int status = -1;
  reader(&is, record, &status);
  if (consumed) *consumed = s.position;
  return status;
}

// Owners of records a reader filled, released by the record's free function.
struct LineString {
  GLineString2d c{};
  ~LineString() {
    int s = QV_OK;
    QVLineStringFreePoints2d(&c, &s);
  }
};
struct Boundaries {
  GBoundaries2d c{};
  ~Boundaries() {
    int s = QV_OK;
    QVGBoundariesFreeMem2d(&c, &s);
  }
};
struct FitCurve {
  GFitCurve2d c{};
  ~FitCurve() {
    int s = QV_OK;
    QVFitCurveFreeMem2d(&c, &s);
  }
};

// Two fit curves agree on what their stream layout holds: the points and the fit type, and for
// a fitted record its order, tolerance (fit type 2), closed form, the tangents given, and the
// parameters and knots that either has.
inline testing::AssertionResult same_fit(const GFitCurve2d& a, const GFitCurve2d& b) {
  const auto same_doubles = [](const double* x, const double* y, std::size_t n) {
    return n == 0 || std::memcmp(x, y, n * sizeof(double)) == 0;
  };
  if (a.numPoints != b.numPoints || a.fitType != b.fitType)
    return testing::AssertionFailure() << "point count or fit type differ";
  if (a.numPoints > 0 && std::memcmp(a.pPoints, b.pPoints, a.numPoints * sizeof(GPosition2d)))
    return testing::AssertionFailure() << "the points differ";
  if (a.fitType == QV_FIT_POINTS) return testing::AssertionSuccess();
  if (a.order != b.order || a.closedForm != b.closedForm ||
      (a.inpStTan != 0) != (b.inpStTan != 0) || (a.inpEndTan != 0) != (b.inpEndTan != 0) ||
      (a.fitType == QV_FIT_WITHIN && a.fitTol != b.fitTol))
    return testing::AssertionFailure() << "order, tolerance, closed form or tangent flags differ";
  if ((a.inpStTan && std::memcmp(&a.startTan, &b.startTan, sizeof(GVector2d))) ||
      (a.inpEndTan && std::memcmp(&a.endTan, &b.endTan, sizeof(GVector2d))))
    return testing::AssertionFailure() << "a given tangent differs";
  if (!a.pars != !b.pars || (a.pars && !same_doubles(a.pars, b.pars, a.numPoints)))
    return testing::AssertionFailure() << "the parameters differ";
  const int32_t ka = a.pKnots ? a.numKnots : 0, kb = b.pKnots ? b.numKnots : 0;
  if (ka != kb || (ka > 0 && !same_doubles(a.pKnots, b.pKnots, static_cast<std::size_t>(ka))))
    return testing::AssertionFailure() << "the knots differ";
  return testing::AssertionSuccess();
}

// ---- samples: the shared corpus and the records only streams meet ----------------------------

// A fit curve (tag 145) of the points, of `fit_type` and `order`, with the parameters and knots
// given (none when empty); the caller sets the other fields.
inline TypedCurve fit_curve(const std::vector<GPosition2d>& points, unsigned char fit_type,
                            unsigned char order, const std::vector<double>& pars = {},
                            const std::vector<double>& knots = {}) {
  TypedCurve c = make_typed(QV_TAG_FIT_CURVE);
  GFitCurve2d& f = c.as<GFitCurve2d>();
  int s = -1;
  QVFitCurveAlloc2d(static_cast<unsigned>(points.size()), pars.empty() ? 0 : 1,
                    static_cast<int>(knots.size()), &f, &s);
  EXPECT_EQ(s, QV_OK);
  std::copy(points.begin(), points.end(), f.pPoints);
  std::copy(pars.begin(), pars.end(), f.pars);
  std::copy(knots.begin(), knots.end(), f.pKnots);
  f.fitType = fit_type;
  f.order = order;
  return c;
}

// The fit curves the layout distinguishes: points only, through the points with a start tangent
// and parameters, within a tolerance with an end tangent and knots.
inline std::vector<Sample> fit_samples() {
  std::vector<Sample> out;
  out.push_back(
      {"fit curve of points", fit_curve({{0, 0}, {1, 2}, {3, 2}}, QV_FIT_POINTS, 0), false});
  {
    TypedCurve c = fit_curve({{0, 0}, {1, 2}, {3, 2}, {4, 0}, {6, 1}}, QV_FIT_THROUGH, 4,
                             {0, 0.2, 0.5, 0.7, 1});
    GFitCurve2d& f = c.as<GFitCurve2d>();
    f.inpStTan = 1;
    f.startTan = {0.5, 1};
    f.endTan = {9, 9};  // not given: not written
    out.push_back({"fit curve through points", std::move(c), false});
  }
  {
    // Four points and an end leg: five poles of order 3, eight knots over the chord lengths.
    TypedCurve c = fit_curve({{0, 0}, {2, 1}, {4, 0}, {5, 2}}, QV_FIT_WITHIN, 3, {},
                             {0, 0, 0, 3.5, 5.5, 6.75, 6.75, 6.75});
    GFitCurve2d& f = c.as<GFitCurve2d>();
    f.fitTol = 0.01;
    f.inpEndTan = -1;  // any nonzero value says given
    f.endTan = {-1, 0.5};
    out.push_back({"fit curve within a tolerance", std::move(c), false});
  }
  return out;
}

// A B-spline whose associated curve is `assoc` (the B-spline's payload owns it).
inline TypedCurve with_associated(TypedCurve spline, TypedCurve assoc) {
  auto* held = static_cast<GTypedCurve2d*>(QVCalloc(1, sizeof(GTypedCurve2d)));
  EXPECT_NE(held, nullptr);
  *held = *assoc.get();
  *assoc.get() = GTypedCurve2d{};
  spline.as<GBspCurve2d>().pCurve = held;
  return spline;
}

// The complex string a typed curve holds, taken out of it (its payload block released).
inline GComplexString2d take_string(TypedCurve&& chain) {
  const GComplexString2d cs = chain.as<GComplexString2d>();
  QVFree(chain->pCurve);
  *chain.get() = GTypedCurve2d{};
  return cs;
}

// Every kind with a stream layout, in the variants that matter to the layouts: the corpus, a
// B-spline carrying a chain that carries a B-spline with an associated line, complex strings
// nested in complex strings, and empty records.
inline std::vector<Sample> stream_samples() {
  std::vector<Sample> out = corpus();
  {
    TypedCurve inner =
        with_associated(bspline(2, {{0, 0}, {1, 1}}, {0, 0, 1, 1}), line({0, 0}, {1, 1}));
    std::vector<TypedCurve> m;
    m.push_back(arc({0, 0}, {1, 0}, 1.0, 0.0, 1.0));
    m.push_back(std::move(inner));
    TypedCurve outer = with_associated(
        bspline(3, {{0, 0}, {1, 2}, {2, 0}}, {0, 0, 0, 1, 1, 1}, {1, 0.5, 1}), chain(std::move(m)));
    out.push_back({"B-spline with an associated chain", std::move(outer), false});
  }
  {
    std::vector<TypedCurve> inner;
    inner.push_back(line_string({{1, 0}, {1, 1}}));
    inner.push_back(rectangle({0, 0}, {1, 0}, 1.0));
    std::vector<TypedCurve> m;
    m.push_back(line({0, 0}, {1, 0}));
    m.push_back(chain(std::move(inner)));
    m.push_back(ellipse({0, 0}, {1, 0}, 0.5));
    std::vector<TypedCurve> outer;
    outer.push_back(chain(std::move(m)));
    outer.push_back(make_typed(QV_TAG_COMPLEX_STRING));  // an empty chain as a member
    out.push_back({"nested complex strings", chain(std::move(outer)), false});
  }
  for (Sample& s : fit_samples()) out.push_back(std::move(s));
  out.push_back(
      {"B-spline with its fit curve",
       with_associated(bspline(2, {{0, 0}, {1, 2}, {3, 2}}, {0, 0, 0.5, 1, 1}),
                       fit_curve({{0, 0}, {1, 2}, {3, 2}}, QV_FIT_THROUGH, 2, {0, 0.5, 1})),
       false});
  {
    std::vector<TypedCurve> m;
    m.push_back(line({0, 0}, {1, 0}));
    m.push_back(fit_curve({{1, 0}, {2, 1}, {3, 0}}, QV_FIT_THROUGH, 3));
    out.push_back({"chain holding a fit curve", chain(std::move(m)), false});
  }
  out.push_back({"empty line string", make_typed(QV_TAG_LINE_STRING), false});
  out.push_back({"empty fit curve", make_typed(QV_TAG_FIT_CURVE), false});
  out.push_back({"empty complex string", make_typed(QV_TAG_COMPLEX_STRING), false});
  {
    TypedCurve b = make_typed(QV_TAG_BSPLINE, 0, 4, 0);  // no poles, the order's four knots
    for (uint32_t i = 0; i < b.as<GBspCurve2d>().numKnots; ++i) b.as<GBspCurve2d>().pKnots[i] = i;
    out.push_back({"B-spline without poles", std::move(b), false});
  }
  return out;
}

// Two loops (a closed chain and a nested one) and an empty loop.
inline void sample_boundaries(GBoundaries2d* b) {
  b->numBoundaries = 3;
  b->pBoundaries = static_cast<GComplexString2d*>(QVCalloc(3, sizeof(GComplexString2d)));
  ASSERT_NE(b->pBoundaries, nullptr);
  std::vector<TypedCurve> outer;
  outer.push_back(line({0, 0}, {4, 0}));
  outer.push_back(line_string({{4, 0}, {4, 4}, {0, 4}}));
  outer.push_back(line({0, 4}, {0, 0}));
  b->pBoundaries[0] = take_string(chain(std::move(outer)));
  std::vector<TypedCurve> hole;
  hole.push_back(ellipse({2, 2}, {1, 0}, 1.0));
  b->pBoundaries[1] = take_string(chain(std::move(hole)));
}

}  // namespace qv::test
