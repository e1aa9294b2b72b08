// The shared test corpus: one typed curve of every kind the library has (and a few variants
// that matter: closed and open line strings, circles and true ellipses, circular and elliptical
// arcs, polynomial and rational B-splines, a chain mixing kinds), each built through the
// library's own allocation, and owners that release what the library allocates.
//
// Property tests walk `corpus()`: every sample must come back from a reversal twice, a
// transformation and its inverse, the exchange record and the typed evaluation as it went in.
// The composite series, which only the typed operations that name their tags take (copies,
// release, validation, end points, range boxes), are in `series_corpus()`; a walk over every
// tag takes both.
#pragma once

#include <gtest/gtest.h>
#include <kelbra/record.h>
#include <qvgeom2d.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/numbers.h"

namespace qv::test {

// A block of `T` from the library's allocator, released with QVFree.
template <class T>
class Block {
 public:
  Block() = default;
  explicit Block(T* p) : p_(p) {}
  ~Block() {
    if (p_) QVFree(p_);
  }
  Block(Block&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  Block& operator=(Block&& o) noexcept {
    std::swap(p_, o.p_);
    return *this;
  }
  T* get() const { return p_; }
  T** out() { return &p_; }  // for a library call that hands out a block
  T& operator[](std::size_t i) const { return p_[i]; }

 private:
  T* p_ = nullptr;
};

// An exchange record from the spline library, released with KbCurveFree.
struct RecordFree {
  void operator()(TAVbsp_curve* r) const {
    int rc = 0;
    KbCurveFree(r, &rc);
  }
};
using RecordPtr = std::unique_ptr<TAVbsp_curve, RecordFree>;

// A B-spline curve record whose arrays (from the library's allocator) are released with
// QVGBspCurveFreeMem2d: the target of a conversion that allocates.
struct BspCurve {
  GBspCurve2d curve{};
  BspCurve() = default;
  BspCurve(const BspCurve&) = delete;
  BspCurve& operator=(const BspCurve&) = delete;
  ~BspCurve() {
    int s = QV_OK;
    if (curve.pCurve) QVGTypedCurveFreeAll2d(curve.pCurve, &s);  // the record owns it
    QVGBspCurveFreeMem2d(&curve, &s);
  }
};

// A typed curve whose payload (and the payload's inner arrays) it owns, released with
// QVGTypedCurveFreeMem2d.
class TypedCurve {
 public:
  TypedCurve() = default;
  explicit TypedCurve(GTypedCurve2d c) : c_(c) {}
  ~TypedCurve() { reset(); }
  TypedCurve(TypedCurve&& o) noexcept : c_(std::exchange(o.c_, GTypedCurve2d{})) {}
  TypedCurve& operator=(TypedCurve&& o) noexcept {
    std::swap(c_, o.c_);
    return *this;
  }
  void reset() {
    int s = QV_OK;
    QVGTypedCurveFreeMem2d(&c_, &s);
    EXPECT_EQ(s, QV_OK) << "releasing a typed curve";
  }
  GTypedCurve2d* get() { return &c_; }
  const GTypedCurve2d* get() const { return &c_; }
  GTypedCurve2d* operator->() { return &c_; }
  const GTypedCurve2d* operator->() const { return &c_; }
  template <class Record>
  Record& as() {
    return *static_cast<Record*>(c_.pCurve);
  }
  template <class Record>
  const Record& as() const {
    return *static_cast<const Record*>(c_.pCurve);
  }

 private:
  GTypedCurve2d c_{};
};

// A complex string whose members it owns (QVGComplexStringFreeMem2d).
class ComplexString {
 public:
  ComplexString() = default;
  ~ComplexString() {
    int s = QV_OK;
    QVGComplexStringFreeMem2d(&cs_, &s);
  }
  ComplexString(const ComplexString&) = delete;
  ComplexString& operator=(const ComplexString&) = delete;
  GComplexString2d* get() { return &cs_; }
  const GComplexString2d* get() const { return &cs_; }
  GComplexString2d* operator->() { return &cs_; }

 private:
  GComplexString2d cs_{};
};

// ---- builders: each returns a typed curve with a fresh payload -------------------------------

inline TypedCurve make_typed(unsigned char tag, int count = 0, int order = 0, int rational = 0) {
  GTypedCurve2d c{};
  int s = -1;
  QVGTypedCurve2dAllocMem(tag, count, order, rational, &c, &s);
  EXPECT_EQ(s, QV_OK) << "allocating a payload of tag " << int(tag);
  return TypedCurve(c);
}

// The line record from a to b (QVLineByPtPt2d: parameters 0 to the length).
inline GLine2d line_record(GPosition2d a, GPosition2d b) {
  GLine2d l{};
  int s = -1;
  QVLineByPtPt2d(&l, &a, &b, &s);
  EXPECT_EQ(s, QV_OK);
  return l;
}

inline TypedCurve line(GPosition2d a, GPosition2d b) {
  TypedCurve c = make_typed(QV_TAG_LINE);
  c.as<GLine2d>() = line_record(a, b);
  return c;
}

inline TypedCurve line_string(const std::vector<GPosition2d>& points) {
  TypedCurve c = make_typed(QV_TAG_LINE_STRING);  // no array yet: the builder makes its own
  int s = -1;
  QVLineStringByNumPtsPts2d(&c.as<GLineString2d>(), static_cast<int>(points.size()), points.data(),
                            &s);
  EXPECT_EQ(s, QV_OK);
  return c;
}

inline TypedCurve rectangle(GPosition2d anchor, GVector2d width, double ratio) {
  TypedCurve c = make_typed(QV_TAG_RECTANGLE);
  c.as<GRectangle2d>() = GRectangle2d{anchor, width, ratio};
  return c;
}

inline TypedCurve ellipse(GPosition2d centre, GVector2d major, double ratio,
                          unsigned char orientation = 1) {
  TypedCurve c = make_typed(QV_TAG_ELLIPSE);
  c.as<GEllipse2d>() = GEllipse2d{centre, major, ratio, orientation};
  return c;
}

inline TypedCurve arc(GPosition2d centre, GVector2d major, double ratio, double start, double end,
                      unsigned char orientation = 1) {
  TypedCurve c = make_typed(QV_TAG_ARC);
  c.as<GArc2d>() = GArc2d{GEllipse2d{centre, major, ratio, orientation}, start, end};
  return c;
}

// A clamped B-spline of `order` on the poles (with weights when given) over the knots.
inline TypedCurve bspline(int order, const std::vector<GPosition2d>& poles,
                          const std::vector<double>& knots,
                          const std::vector<double>& weights = {}) {
  const int n = static_cast<int>(poles.size());
  EXPECT_EQ(knots.size(), poles.size() + static_cast<std::size_t>(order));
  TypedCurve c = make_typed(QV_TAG_BSPLINE, n, order, weights.empty() ? 0 : 1);
  GBspCurve2d& b = c.as<GBspCurve2d>();
  for (int i = 0; i < n; ++i) b.pPoles[i] = poles[i];
  for (std::size_t i = 0; i < knots.size(); ++i) b.pKnots[i] = knots[i];
  for (std::size_t i = 0; i < weights.size(); ++i) b.pWeights[i] = weights[i];
  b.length = -1.0;
  int s = -1;
  QVGBspCurveSetProperties2d(&b, 0, &s);
  EXPECT_EQ(s, QV_OK);
  return c;
}

// Moves a typed curve's payload into slot `i` of a complex string's member array.
inline void adopt_member(GComplexString2d& cs, uint32_t i, TypedCurve&& member) {
  cs.pCurves[i] = *member.get();
  *member.get() = GTypedCurve2d{};  // the chain owns it now
}

// A chain of members built by the builders above, joined end to end by the caller.
inline TypedCurve chain(std::vector<TypedCurve> members) {
  TypedCurve c = make_typed(QV_TAG_COMPLEX_STRING);
  GComplexString2d& cs = c.as<GComplexString2d>();
  const auto n = static_cast<int>(members.size());
  cs.pCurves = static_cast<GTypedCurve2d*>(QVCalloc(n, sizeof(GTypedCurve2d)));
  EXPECT_NE(cs.pCurves, nullptr);
  cs.numCurves = static_cast<uint32_t>(n);
  for (int i = 0; i < n; ++i) adopt_member(cs, static_cast<uint32_t>(i), std::move(members[i]));
  return c;
}

// The exact B-spline form of a typed curve, through the library's conversion.
inline RecordPtr exchange_of(const GTypedCurve2d& c) {
  TAVbsp_curve* r = nullptr;
  int s = -1;
  QVGTypedCurve2dToTAVbsp_curve(&c, &r, &s);
  EXPECT_EQ(s, QV_OK) << "converting tag " << int(c.type);
  return RecordPtr(r);
}

// Two typed curves are the same curve when their exact B-spline forms agree: the same order,
// counts and knots, and homogeneous poles within `tol` of each other.
inline testing::AssertionResult same_curve(const GTypedCurve2d& a, const GTypedCurve2d& b,
                                           double tol) {
  const RecordPtr ra = exchange_of(a), rb = exchange_of(b);
  if (!ra || !rb) return testing::AssertionFailure() << "no exchange record";
  if (ra->order != rb->order || ra->num_poles != rb->num_poles || ra->rational != rb->rational)
    return testing::AssertionFailure() << "order, pole count or rationality differ";
  const int n = ra->num_poles, k = ra->order;
  for (int i = 0; i < n + k; ++i) {
    if (std::fabs(ra->knots[i] - rb->knots[i]) > tol)
      return testing::AssertionFailure()
             << "knot " << i << ": " << ra->knots[i] << " and " << rb->knots[i];
  }
  for (int i = 0; i < 3 * n; ++i) {
    if (std::fabs(ra->poles[i] - rb->poles[i]) > tol)
      return testing::AssertionFailure()
             << "pole coordinate " << i << ": " << ra->poles[i] << " and " << rb->poles[i];
  }
  for (int i = 0; ra->rational && i < n; ++i) {
    if (std::fabs(ra->weights[i] - rb->weights[i]) > tol)
      return testing::AssertionFailure() << "weight " << i;
  }
  return testing::AssertionSuccess();
}

// ---- the corpus ------------------------------------------------------------------------------

struct Sample {
  std::string name;
  TypedCurve curve;
  bool closed;
};

inline std::vector<Sample> corpus() {
  const double h = std::sqrt(0.5);
  std::vector<Sample> out;
  out.push_back({"line", line({1, 2}, {4, 6}), false});
  out.push_back({"open line string", line_string({{0, 0}, {2, 0}, {3, 1}, {3, 3}}), false});
  out.push_back(
      {"closed line string", line_string({{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}}), true});
  out.push_back({"rectangle", rectangle({1, 1}, {3, 1}, 0.5), true});
  out.push_back({"circle", ellipse({2, -1}, {1.5, 0}, 1.0), true});
  out.push_back({"ellipse", ellipse({0, 0}, {3, 4}, 0.4), true});
  out.push_back({"clockwise ellipse", ellipse({1, 1}, {2, 0}, 0.5, 0), true});
  out.push_back({"circular arc", arc({0, 0}, {2, 0}, 1.0, 0.25, 2.0), false});
  out.push_back({"elliptical arc", arc({1, 0}, {0, 3}, 0.3, 5.5, 1.0), false});
  out.push_back({"clockwise arc", arc({0, 0}, {1, 0}, 1.0, 3.0, 1.0, 0), false});
  out.push_back({"cubic B-spline",
                 bspline(4, {{0, 0}, {1, 2}, {3, 3}, {4, 1}, {6, 0}, {7, 2}},
                         {0, 0, 0, 0, 1, 2.5, 3, 3, 3, 3}),
                 false});
  out.push_back({"rational quarter circle",
                 bspline(3, {{2, 0}, {2, 2}, {0, 2}}, {0, 0, 0, 1, 1, 1}, {1, h, 1}), false});
  out.push_back({"closed cubic B-spline",
                 bspline(4, {{0, 0}, {2, -1}, {4, 1}, {3, 3}, {1, 3}, {-1, 1}, {0, 0}},
                         {0, 0, 0, 0, 1, 2, 3, 4, 4, 4, 4}),
                 true});
  {
    std::vector<TypedCurve> m;
    m.push_back(line({0, 0}, {2, 0}));
    m.push_back(arc({2, 1}, {1, 0}, 1.0, 1.5 * kPi, kTwoPi));  // to (3, 1)
    m.push_back(line_string({{3, 1}, {3, 3}, {4, 4}}));
    m.push_back(bspline(4, {{4, 4}, {5, 5}, {6, 3}, {7, 4}}, {0, 0, 0, 0, 1, 1, 1, 1}));
    out.push_back({"chain of four kinds", chain(std::move(m)), false});
  }
  {  // a loop: along the x axis, round the right half of a circle, back over a line string
    std::vector<TypedCurve> m;
    m.push_back(line({0, 0}, {3, 0}));
    m.push_back(arc({3, 1}, {1, 0}, 1.0, 1.5 * std::numbers::pi, 0.5 * std::numbers::pi));
    m.push_back(line_string({{3, 2}, {0, 2}, {0, 0}}));
    TypedCurve loop = chain(std::move(m));
    int s = -1;
    QVGComplexString2dSetForm(&loop.as<GComplexString2d>(), &s);
    EXPECT_EQ(s, QV_OK);
    out.push_back({"closed chain", std::move(loop), true});
  }
  return out;
}

// ---- composite series ----------------------------------------------------------------------

// The segments of a series: per segment its degree, code and coefficient rows (the constant row
// first), over the breakpoints `knots`.
struct SeriesSegments {
  std::vector<int> degree;
  std::vector<int> irat;
  std::vector<std::vector<double>> coefficients;
  std::vector<double> knots;
};

template <class Record>
inline void fill_series(Record& r, const SeriesSegments& g) {
  for (std::size_t i = 0; i < g.degree.size(); ++i) {
    r.degree[i] = g.degree[i];
    r.irat[i] = g.irat[i];
    r.ibase[i] = 1;
    std::copy(g.coefficients[i].begin(), g.coefficients[i].end(), r.curveSeries[i]);
  }
  std::copy(g.knots.begin(), g.knots.end(), r.knots);
  r.start_end_parameters[0] = g.knots.front();
  r.start_end_parameters[1] = g.knots.back();
}

// Storage rows and row width of the segments, with `width(code)` values a row.
template <class Width>
inline std::pair<int, int> series_sizes(const SeriesSegments& g, int dimension, Width width) {
  int rows = 1, widest = dimension;
  for (std::size_t i = 0; i < g.degree.size(); ++i) {
    rows = std::max(rows, g.degree[i] + 1);
    widest = std::max(widest, width(g.irat[i]));
  }
  return {rows, widest};
}

inline TypedCurve model_series(int dimension, const SeriesSegments& g) {
  TypedCurve c = make_typed(QV_TAG_MODEL_SERIES);
  auto& r = c.as<GModelCompositeSeries>();
  const auto [rows, width] = series_sizes(g, dimension, [&](int code) { return dimension + code; });
  int s = -1;
  QVGModelCompositeSeriesAlloc(dimension, static_cast<int>(g.degree.size()), rows, width, &r, &s);
  EXPECT_EQ(s, QV_OK);
  if (s == QV_OK) fill_series(r, g);
  return c;
}

inline TypedCurve par_series(const SeriesSegments& g) {
  TypedCurve c = make_typed(QV_TAG_PAR_SERIES);
  auto& r = c.as<GParCompositeSeries>();
  const auto [rows, width] =
      series_sizes(g, 2, [](int code) { return code == 0 ? 2 : (code == 3 ? 4 : 3); });
  int s = -1;
  QVGParCompositeSeriesAlloc(static_cast<int>(g.degree.size()), rows, width, &r, &s);
  EXPECT_EQ(s, QV_OK);
  if (s == QV_OK) fill_series(r, g);
  return c;
}

// A parametric series made from a typed curve by the library's conversion.
inline TypedCurve par_series_of(const GTypedCurve2d& curve) {
  TypedCurve c = make_typed(QV_TAG_PAR_SERIES);
  int s = -1;
  QVGTypedCurve2dToGParCompositeSeries(&curve, &c.as<GParCompositeSeries>(), &s);
  EXPECT_EQ(s, QV_OK) << "series of tag " << int(curve.type);
  return c;
}

inline std::vector<Sample> series_corpus() {
  // A line from (0, 0) to (1, 1), then the quarter circle about (0, 1) from (1, 1) to (0, 2):
  // (0, 1) + (1 - t^2, 2t) / (1 + t^2), t = (u + 1) / 2, homogeneous.
  const std::vector<double> line2 = {0.5, 0.5, 0.5, 0.5};
  const std::vector<double> quarter2 = {0.75, 2.25, 1.25, -0.5, 1.5, 0.5, -0.25, 0.25, 0.25};
  // The same in space, the line rising to z = 1 and the quarter at height 1.
  const std::vector<double> line3 = {0.5, 0.5, 0.5, 0.5, 0.5, 0.5};
  const std::vector<double> quarter3 = {0.75, 2.25, 1.25,  1.25, -0.5, 1.5,
                                        0.5,  0.5,  -0.25, 0.25, 0.25, 0.25};
  std::vector<Sample> out;
  out.push_back({"model series in the plane",
                 model_series(2, {{1, 2}, {0, 1}, {line2, quarter2}, {0, 1, 2.5}}), false});
  out.push_back({"model series in space",
                 model_series(3, {{1, 2}, {0, 1}, {line3, quarter3}, {0, 1, 2.5}}), false});
  out.push_back({"parametric series with a third coordinate",
                 par_series({{1, 2}, {0, 3}, {line2, quarter3}, {0, 1, 2.5}}), false});
  {
    const TypedCurve cubic = bspline(4, {{0, 0}, {1, 2}, {3, 3}, {4, 1}, {6, 0}, {7, 2}},
                                     {0, 0, 0, 0, 1, 2.5, 3, 3, 3, 3});
    out.push_back({"parametric series of a cubic B-spline", par_series_of(*cubic.get()), false});
  }
  {
    const double h = std::sqrt(0.5);
    const TypedCurve circle = bspline(3, {{2, 0}, {2, 2}, {0, 2}}, {0, 0, 0, 1, 1, 1}, {1, h, 1});
    out.push_back({"parametric series of a rational quarter", par_series_of(*circle.get()), false});
  }
  return out;
}

}  // namespace qv::test
