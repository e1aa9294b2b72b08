// Composite series in the spline library: storage, evaluation, range boxes, the conversions to
// and from Bezier pieces and exchange records, and the text form.
#include <gtest/gtest.h>
#include <kelbra.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/kelbra/api/kelbra_testing.h"

namespace {

using Point = std::array<double, 3>;

struct RecordFree {
  void operator()(TAVbsp_curve* r) const {
    int rc = 0;
    KbCurveFree(r, &rc);
  }
};
using Record = std::unique_ptr<TAVbsp_curve, RecordFree>;

// A piece list from the spline library, released with KbBezierListFree.
struct Pieces {
  int count = 0;
  TAVbsp_curve** list = nullptr;
  Pieces() = default;
  Pieces(const Pieces&) = delete;
  ~Pieces() {
    int rc = 0;
    if (list) KbBezierListFree(&rc, count, list);
  }
};

// A series in the library's form, its coefficient storage from KbSeriesAlloc.
struct Series {
  int dimension = 2;
  int periodic = 0;
  std::vector<int> degree, irat, ibase;
  std::vector<double> knots;
  double se[2] = {0, 0};
  double** storage = nullptr;

  Series() = default;
  Series(const Series&) = delete;
  Series(int dim, int n, int size_a, int size_b)
      : dimension(dim), degree(n), irat(n), ibase(n), knots(n + 1) {
    int rc = -1;
    KbSeriesAlloc(&rc, dim, n, size_a, size_b, &storage);
    EXPECT_EQ(rc, KB_OK);
  }
  ~Series() {
    int rc = 0;
    KbSeriesFree(&rc, &storage);
  }
  int n() const { return static_cast<int>(degree.size()); }
  int width(int i) const { return dimension + (irat[i] & 1) + ((irat[i] >> 1) & 1); }
  std::size_t values(int i) const {
    return static_cast<std::size_t>(degree[i] + 1) * static_cast<std::size_t>(width(i));
  }
  // The point at the series parameter t, from the segment whose interval holds it.
  Point at(double t) const {
    int i = 0;
    while (i + 1 < n() && (t > knots[i + 1] || !(knots[i] < knots[i + 1]))) ++i;
    const double a = knots[i], b = knots[i + 1];
    Point p{};
    int rc = -1;
    KbSeriesSegmentEval(&rc, dimension, degree[i], irat[i], ibase[i], storage[i],
                        (2 * t - a - b) / (b - a), p.data());
    EXPECT_EQ(rc, KB_OK);
    return p;
  }
  // The fields as the series operations take them.
  void to_bezier(int argA, int argB, int order, Pieces* out, int* rc) const {
    KbSeriesToBezier(rc, dimension, n(), degree.data(), irat.data(), ibase.data(), storage,
                     knots.data(), se, argA, argB, order, &out->count, &out->list);
  }
};

Point eval(const TAVbsp_curve* r, double t) {
  Point p{};
  int rc = -1;
  KbCurveEvalDeriv(r, t, 0, p.data(), &rc);
  EXPECT_EQ(rc, KB_OK);
  return p;
}

double dist(const Point& a, const Point& b) {
  return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

// A clamped record of `order` on n poles in [-5, 5] (z 0 unless `spatial`), interior knots
// random with one doubled, rational with weights in [0.5, 2] (poles stored weighted).
Record random_record(std::mt19937_64& rng, int order, int n, bool rational, bool spatial) {
  std::uniform_real_distribution<double> coordinate(-5.0, 5.0), weight(0.5, 2.0), knot(0.0, 3.0);
  TAVbsp_curve* raw = nullptr;
  int rc = -1;
  KbCurveAlloc(order, n, rational ? 1 : 0, 0, &raw, &rc);
  EXPECT_EQ(rc, KB_OK);
  Record r(raw);
  for (int i = 0; i < n; ++i) {
    const double w = rational ? weight(rng) : 1.0;
    for (int c = 0; c < 3; ++c) r->poles[3 * i + c] = (c < 2 || spatial ? coordinate(rng) : 0) * w;
    if (rational) r->weights[i] = w;
  }
  std::vector<double> inner;
  for (int i = 0; i < n - order; ++i) inner.push_back(knot(rng));
  if (inner.size() >= 2 && order > 2) inner[1] = inner[0];  // a doubled knot, still continuous
  std::sort(inner.begin(), inner.end());
  for (int i = 0; i < order; ++i) {
    r->knots[i] = 0.0;
    r->knots[n + i] = 3.0;
  }
  for (std::size_t i = 0; i < inner.size(); ++i) r->knots[order + i] = inner[i];
  r->planar = spatial ? 0 : 1;
  return r;
}

// The largest pole coordinate, the scale of relative comparisons.
double scale_of(const TAVbsp_curve* r) {
  double s = 1.0;
  for (int i = 0; i < r->num_poles; ++i) {
    const double w = r->rational ? r->weights[i] : 1.0;
    for (int c = 0; c < 3; ++c) s = std::max(s, std::fabs(r->poles[3 * i + c] / w));
  }
  return s;
}

Record joined(const Pieces& p, double tol = 1e-6) {
  TAVbsp_curve* raw = nullptr;
  int rc = -1;
  KbBezierJoin(&rc, p.count, p.list, tol, &raw);
  EXPECT_EQ(rc, KB_OK);
  return Record(raw);
}

// The series of a record, through its Bezier pieces.
std::unique_ptr<Series> series_of(const TAVbsp_curve* r, int dimension) {
  Pieces p;
  int rc = -1;
  KbCurveToBezier(&rc, r, &p.count, &p.list);
  EXPECT_EQ(rc, KB_OK);
  const int width = dimension + (r->rational ? 1 : 0);
  auto s = std::make_unique<Series>(dimension, p.count, r->order, width);
  KbBezierToSeries(&rc, dimension, p.count, p.list, r->order, width, s->degree.data(),
                   s->irat.data(), s->ibase.data(), s->storage, s->knots.data(), s->se);
  EXPECT_EQ(rc, KB_OK);
  return s;
}

// A file of the given text, read from its start.
struct TextFile {
  std::FILE* f = std::tmpfile();
  explicit TextFile(const std::string& text = "") {
    std::fputs(text.c_str(), f);
    std::rewind(f);
  }
  ~TextFile() { std::fclose(f); }
};

}  // namespace

TEST(KbSeriesStorage, OneBlockBehindThePointerArray) {
  double** cs = nullptr;
  int rc = -1;
  KbSeriesAlloc(&rc, 2, 3, 4, 3, &cs);
  ASSERT_EQ(rc, KB_OK);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(cs[i], cs[0] + 12 * i);
    for (int j = 0; j < 12; ++j) EXPECT_EQ(cs[i][j], 0.0);
  }
  const int live = KbTestLiveBlocks();
  KbSeriesFree(&rc, &cs);
  EXPECT_EQ(rc, KB_OK);
  EXPECT_EQ(cs, nullptr);
  EXPECT_EQ(KbTestLiveBlocks(), live - 2);  // the values and the pointers
  KbSeriesFree(&rc, &cs);                   // nothing left to release
  EXPECT_EQ(rc, KB_OK);

  struct Case {
    const char* name;
    int dimension, n, a, b;
  };
  const Case refused[] = {{"dimension 1", 1, 2, 2, 2},
                          {"dimension 4", 4, 2, 2, 4},
                          {"no segment", 2, 0, 2, 2},
                          {"no rows", 2, 2, 0, 2},
                          {"51 rows", 2, 2, 51, 2},
                          {"rows narrower than 3-D", 3, 2, 2, 2},
                          {"rows of 5", 2, 2, 2, 5},
                          {"a block beyond an int", 2, 1 << 24, 50, 4},
                          {"INT_MAX segments", 2, INT_MAX, 1, 2}};
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    double* dummy[1] = {nullptr};
    double** none = dummy;  // overwritten with null
    KbSeriesAlloc(&rc, c.dimension, c.n, c.a, c.b, &none);
    EXPECT_EQ(rc, KB_E_INVALID);
    EXPECT_EQ(none, nullptr);
  }
  for (int n = 1; n <= 2; ++n) {
    SCOPED_TRACE(testing::Message() << "allocation " << n << " fails");
    const int before = KbTestLiveBlocks();
    KbTestFailAllocation(n);
    KbSeriesAlloc(&rc, 3, 5, 4, 4, &cs);
    KbTestFailAllocation(0);
    EXPECT_EQ(rc, KB_E_NO_MEMORY);
    EXPECT_EQ(cs, nullptr);
    EXPECT_EQ(KbTestLiveBlocks(), before);
  }
}

TEST(KbSeriesEval, SegmentsAndTheirBox) {
  // Segment 0: x = 3u - 2u^3, y = u (a bulge in x inside); segment 1: the quarter circle of
  // radius 1 about (1, 1) from (2, 1) to (1, 2), rational.
  Series s(2, 2, 4, 3);
  s.degree = {3, 2};
  s.irat = {0, 1};
  s.ibase = {1, 1};
  const double cubic[] = {0, 0, 3, 1, 0, 0, -2, 0};
  const double quarter[] = {0.75 + 1.25, 1.0 + 1.25,   1.25, -0.5 + 0.5, 1.0 + 0.5,
                            0.5,         -0.25 + 0.25, 0.25, 0.25};
  std::copy(std::begin(cubic), std::end(cubic), s.storage[0]);
  std::copy(std::begin(quarter), std::end(quarter), s.storage[1]);
  Point p{};
  int rc = -1;
  KbSeriesSegmentEval(&rc, 2, 2, 1, 1, s.storage[1], 0.0, p.data());
  ASSERT_EQ(rc, KB_OK);
  EXPECT_NEAR(std::hypot(p[0] - 1, p[1] - 1), 1.0, 1e-15);
  double low[2], high[2];
  KbSeriesRangeBox(&rc, 2, 2, s.degree.data(), s.irat.data(), s.ibase.data(), s.storage, low, high);
  ASSERT_EQ(rc, KB_OK);
  EXPECT_NEAR(low[0], -std::sqrt(2.0), 4e-15);
  EXPECT_NEAR(high[0], 2.0, 4e-15);  // the circle's start
  EXPECT_NEAR(low[1], -1.0, 4e-15);
  EXPECT_NEAR(high[1], 2.0, 4e-15);

  KbSeriesSegmentEval(&rc, 2, 2, 1, 0, s.storage[1], 0.0, p.data());  // basis 0
  EXPECT_EQ(rc, KB_E_INVALID);
  KbSeriesSegmentEval(&rc, 3, 2, 2, 1, s.storage[1], 0.0, p.data());  // code 2 needs 2-D
  EXPECT_EQ(rc, KB_E_INVALID);
  s.storage[1][2] = std::nan("");
  KbSeriesRangeBox(&rc, 2, 2, s.degree.data(), s.irat.data(), s.ibase.data(), s.storage, low, high);
  EXPECT_EQ(rc, KB_E_INVALID);
}

// An exchange record through series form and back is the same curve: the series agrees with
// the record at dense parameters, and so does the record rebuilt from the series, within 1e-13
// of the curve's size, for polynomial and rational records of several orders in the plane and
// in space.
TEST(KbSeriesConvert, RecordThroughSeriesAndBackIsTheSameCurve) {
  std::mt19937_64 rng(2026);
  for (int order : {2, 3, 4, 6}) {
    for (bool rational : {false, true}) {
      for (int dimension : {2, 3}) {
        SCOPED_TRACE(testing::Message() << "order " << order << (rational ? " rational" : "")
                                        << " dimension " << dimension);
        const Record r = random_record(rng, order, order + 4, rational, dimension == 3);
        const double tol = 1e-13 * scale_of(r.get());
        const std::unique_ptr<Series> s = series_of(r.get(), dimension);
        EXPECT_EQ(s->n(), order > 2 ? 4 : 5);  // a span per distinct interior knot, plus one
        EXPECT_EQ(s->se[0], 0.0);
        EXPECT_EQ(s->se[1], 3.0);
        Pieces p;
        int rc = -1;
        s->to_bezier(0, 0, 0, &p, &rc);
        ASSERT_EQ(rc, KB_OK);
        const Record back = joined(p);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->order, order);
        EXPECT_EQ(back->rational, rational ? 1 : 0);
        for (int i = 0; i <= 600; ++i) {
          const double t = 3.0 * i / 600;
          EXPECT_LE(dist(s->at(t), eval(r.get(), t)), tol) << "series at " << t;
          EXPECT_LE(dist(eval(back.get(), t), eval(r.get(), t)), tol) << "record at " << t;
        }
      }
    }
  }
}

// A series of mixed degrees and codes through B-spline form and back: the joined record is
// the series (dense samples within 1e-13 relative), and so is the series made from it.
TEST(KbSeriesConvert, MixedSeriesThroughRecordAndBackIsTheSameCurve) {
  std::mt19937_64 rng(11);
  std::uniform_real_distribution<double> coordinate(-4.0, 4.0), weight(0.6, 1.8);
  for (int dimension : {2, 3}) {
    SCOPED_TRACE(testing::Message() << "dimension " << dimension);
    const int orders[] = {2, 4, 3, 6};
    const bool rationals[] = {false, true, false, true};
    const double breaks[] = {-1.0, 0.5, 0.75, 2.0, 4.0};
    // Bezier pieces meeting end to end, each of its own order and rationality.
    Pieces made;
    made.count = 4;
    made.list = static_cast<TAVbsp_curve**>(KbCalloc(4, static_cast<int>(sizeof(TAVbsp_curve*))));
    Point end{coordinate(rng), coordinate(rng), dimension == 3 ? coordinate(rng) : 0.0};
    for (int i = 0; i < 4; ++i) {
      const int k = orders[i];
      int rc = -1;
      KbCurveAlloc(k, k, rationals[i] ? 1 : 0, 0, &made.list[i], &rc);
      ASSERT_EQ(rc, KB_OK);
      TAVbsp_curve& c = *made.list[i];
      for (int j = 0; j < k; ++j) {
        const double w = rationals[i] ? weight(rng) : 1.0;
        Point q = j == 0 ? end : Point{coordinate(rng), coordinate(rng), 0.0};
        if (dimension == 3 && j > 0) q[2] = coordinate(rng);
        for (int d = 0; d < 3; ++d) c.poles[3 * j + d] = q[d] * w;
        if (rationals[i]) c.weights[j] = w;
        if (j == k - 1) end = q;
        c.knots[j] = breaks[i];
        c.knots[k + j] = breaks[i + 1];
      }
    }
    Series s(dimension, 4, 6, dimension + 1);
    int rc = -1;
    KbBezierToSeries(&rc, dimension, 4, made.list, 6, dimension + 1, s.degree.data(), s.irat.data(),
                     s.ibase.data(), s.storage, s.knots.data(), s.se);
    ASSERT_EQ(rc, KB_OK);
    EXPECT_EQ(s.degree, (std::vector<int>{1, 3, 2, 5}));
    EXPECT_EQ(s.irat, (std::vector<int>{0, 1, 0, 1}));
    EXPECT_EQ(s.knots, (std::vector<double>(std::begin(breaks), std::end(breaks))));
    Pieces p;
    s.to_bezier(0, 0, 0, &p, &rc);
    ASSERT_EQ(rc, KB_OK);
    const Record r = joined(p);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->order, 6);
    EXPECT_EQ(r->rational, 1);
    const double tol = 1e-13 * scale_of(r.get());
    const std::unique_ptr<Series> again = series_of(r.get(), dimension);
    for (int i = 0; i <= 500; ++i) {
      const double t = -1.0 + 5.0 * i / 500;
      EXPECT_LE(dist(eval(r.get(), t), s.at(t)), tol) << "record at " << t;
      EXPECT_LE(dist(again->at(t), s.at(t)), tol) << "series again at " << t;
    }
  }
}

// A segment's code 2 or 3 stores a z in two dimensions, which the plane drops: the rows are
// read with it (the weight is the fourth value), the curve lies in z = 0.
TEST(KbSeriesConvert, ThirdCoordinateOfTwoDimensionalCodes) {
  Series s(2, 1, 2, 4);
  s.degree = {1};
  s.irat = {3};
  s.ibase = {1};
  s.knots = {0, 1};
  const double line[] = {1, 2, 3, 2, 0.5, 0.5, 0.5, 0};  // (1 + u/2, 2 + u/2, 3 + u/2) / 2
  std::copy(std::begin(line), std::end(line), s.storage[0]);
  Pieces p;
  int rc = -1;
  s.to_bezier(0, 0, 0, &p, &rc);
  ASSERT_EQ(rc, KB_OK);
  ASSERT_EQ(p.count, 1);
  EXPECT_EQ(p.list[0]->rational, 1);
  const Point p_end = eval(p.list[0], 1.0);  // u = 1: (1.5, 2.5) / 2, z dropped
  EXPECT_NEAR(p_end[0], 0.75, 1e-15);
  EXPECT_NEAR(p_end[1], 1.25, 1e-15);
  EXPECT_EQ(p_end[2], 0.0);
  EXPECT_EQ(p.list[0]->planar, 1);
  Point q{};
  KbSeriesSegmentEval(&rc, 2, 1, 3, 1, s.storage[0], 0.0, q.data());
  EXPECT_EQ(q, (Point{0.5, 1.0, 0.0}));
}

// argA takes the part between the start and end parameters, argB maps onto [0, 1], order
// raises every piece; segments over an empty interval are passed over.
TEST(KbSeriesConvert, PartsParametersOrderAndEmptySegments) {
  std::mt19937_64 rng(5);
  const Record r = random_record(rng, 4, 7, true, false);
  std::unique_ptr<Series> s = series_of(r.get(), 2);
  s->se[0] = 0.4;
  s->se[1] = 2.6;
  Pieces part;
  int rc = -1;
  s->to_bezier(1, 1, 0, &part, &rc);
  ASSERT_EQ(rc, KB_OK);
  const Record trimmed = joined(part);
  EXPECT_EQ(trimmed->knots[0], 0.0);
  EXPECT_EQ(trimmed->knots[trimmed->num_knots - 1], 1.0);
  const double tol = 1e-13 * scale_of(r.get());
  for (int i = 0; i <= 100; ++i) {
    const double f = i / 100.0;
    EXPECT_LE(dist(eval(trimmed.get(), f), eval(r.get(), 0.4 + 2.2 * f)), tol) << f;
  }

  Pieces raised;
  s->to_bezier(0, 0, 7, &raised, &rc);
  ASSERT_EQ(rc, KB_OK);
  const Record seventh = joined(raised);
  EXPECT_EQ(seventh->order, 7);
  for (int i = 0; i <= 100; ++i)
    EXPECT_LE(dist(eval(seventh.get(), 0.03 * i), eval(r.get(), 0.03 * i)), tol);
  Pieces low;
  s->to_bezier(0, 0, 3, &low, &rc);  // a cubic cannot be given as a quadratic
  EXPECT_EQ(rc, KB_E_INVALID);
  EXPECT_EQ(low.list, nullptr);

  // An empty interval in the middle: a segment that is a point in parameter is passed over.
  Series e(2, 3, 2, 2);
  e.degree = {1, 1, 1};
  e.ibase = {1, 1, 1};
  e.knots = {0, 1, 1, 2};
  const double segments[3][4] = {{0.5, 0, 0.5, 0}, {9, 9, 1, 1}, {1.5, 0, 0.5, 0}};
  for (int i = 0; i < 3; ++i) std::copy(segments[i], segments[i] + 4, e.storage[i]);
  Pieces two;
  e.to_bezier(0, 0, 0, &two, &rc);
  ASSERT_EQ(rc, KB_OK);
  EXPECT_EQ(two.count, 2);
  const Record line = joined(two);
  EXPECT_NEAR(eval(line.get(), 2.0)[0], 2.0, 1e-15);
  e.knots = {0, 1, 1, 1};  // nothing left but empty intervals after the first
  e.se[0] = 1;
  e.se[1] = 1;
  Pieces none;
  e.to_bezier(1, 0, 0, &none, &rc);
  EXPECT_EQ(rc, KB_E_INVALID);
  e.knots = {0, 2, 1, 3};
  e.to_bezier(0, 0, 0, &none, &rc);
  EXPECT_EQ(rc, KB_E_KNOTS);
}

TEST(KbSeriesConvert, GapsAndRefusals) {
  Series s(2, 2, 2, 2);
  s.degree = {1, 1};
  s.ibase = {1, 1};
  s.knots = {0, 1, 2};
  const double a[] = {0.5, 0, 0.5, 0}, b[] = {1.5 + 2e-6, 0, 0.5, 0};  // 2e-6 apart at x = 1
  std::copy(std::begin(a), std::end(a), s.storage[0]);
  std::copy(std::begin(b), std::end(b), s.storage[1]);
  Pieces p;
  int rc = -1;
  s.to_bezier(0, 0, 0, &p, &rc);
  ASSERT_EQ(rc, KB_OK);
  TAVbsp_curve* out = nullptr;
  KbBezierJoin(&rc, p.count, p.list, 1e-6, &out);
  EXPECT_EQ(rc, KB_E_FAILED);
  EXPECT_EQ(out, nullptr);
  const Record loose = joined(p, 1e-5);
  EXPECT_TRUE(loose);
  KbBezierJoin(&rc, p.count, p.list, std::nan(""), &out);
  EXPECT_EQ(rc, KB_E_INVALID);

  // Pieces that are no Bezier segment, or do not follow one another, make no series.
  std::vector<int> d(2), r(2), base(2);
  std::vector<double> k(3);
  double se[2];
  KbBezierToSeries(&rc, 2, 2, p.list, 1, 2, d.data(), r.data(), base.data(), s.storage, k.data(),
                   se);
  EXPECT_EQ(rc, KB_E_CAPACITY);  // two rows a segment, room for one
  p.list[1]->knots[0] = p.list[1]->knots[1] = 1.5;
  KbBezierToSeries(&rc, 2, 2, p.list, 2, 2, d.data(), r.data(), base.data(), s.storage, k.data(),
                   se);
  EXPECT_EQ(rc, KB_E_KNOTS);
  p.list[1]->knots[1] = 1.75;  // no longer clamped
  KbBezierToSeries(&rc, 2, 2, p.list, 2, 2, d.data(), r.data(), base.data(), s.storage, k.data(),
                   se);
  EXPECT_EQ(rc, KB_E_INVALID);
}

// Every allocating operation reports a failed allocation and leaves nothing behind.
TEST(KbSeriesConvert, AllocationFailuresLeaveNothingAlive) {
  std::mt19937_64 rng(3);
  const Record r = random_record(rng, 3, 6, true, false);
  const std::unique_ptr<Series> s = series_of(r.get(), 2);
  auto each_failure = [](const char* what, auto&& body) {
    SCOPED_TRACE(what);
    for (int n = 1;; ++n) {
      const int live = KbTestLiveBlocks();
      KbTestFailAllocation(n);
      const int rc = body();
      const bool failed = KbTestAllocationFailed() != 0;
      KbTestFailAllocation(0);
      EXPECT_EQ(KbTestLiveBlocks(), live) << "allocation " << n;
      if (!failed) {
        EXPECT_EQ(rc, KB_OK);
        return;
      }
      EXPECT_EQ(rc, KB_E_NO_MEMORY) << "allocation " << n;
    }
  };
  each_failure("record to pieces", [&] {
    Pieces p;
    int rc = -1;
    KbCurveToBezier(&rc, r.get(), &p.count, &p.list);
    return rc;
  });
  each_failure("series to pieces", [&] {
    Pieces p;
    int rc = -1;
    s->to_bezier(0, 0, 5, &p, &rc);
    return rc;
  });
  Pieces p;
  int rc = -1;
  s->to_bezier(0, 0, 0, &p, &rc);
  ASSERT_EQ(rc, KB_OK);
  each_failure("join", [&] {
    TAVbsp_curve* out = nullptr;
    int code = -1;
    KbBezierJoin(&code, p.count, p.list, 1e-6, &out);
    Record owned(out);
    return code;
  });
}

// Printed and read back, every field comes back bit for bit, NaN and infinities included.
TEST(KbSeriesText, PrintThenReadGivesEveryBitBack) {
  Series s(2, 3, 3, 4);
  s.periodic = 1;
  s.degree = {2, 0, 1};
  s.irat = {3, 0, 1};
  s.ibase = {1, 1, 7};
  s.knots = {-0.1, 1.0 / 3.0, 1e-300, 2.5e17};
  s.se[0] = std::nan("");
  s.se[1] = -INFINITY;
  std::mt19937_64 rng(1);
  std::uniform_real_distribution<double> any(-1e6, 1e6);
  for (int i = 0; i < 3; ++i)
    for (std::size_t j = 0; j < s.values(i); ++j) s.storage[i][j] = any(rng);
  s.storage[2][4] = INFINITY;
  TextFile file;
  int rc = -1;
  EXPECT_NE(KbSeriesPrint(file.f, &rc, 2, 3, s.periodic, s.degree.data(), s.irat.data(),
                          s.ibase.data(), s.storage, s.knots.data(), s.se),
            0);
  EXPECT_EQ(rc, KB_OK);
  std::rewind(file.f);
  int dim = 0, n = 0, a = 0, b = 0;
  KbSeriesReadHead(file.f, &rc, &dim, &n, &a, &b);
  ASSERT_EQ(rc, KB_OK);
  EXPECT_EQ(dim, 2);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(a, 3);
  EXPECT_EQ(b, 4);
  Series back(dim, n, a, b);
  KbSeriesReadBody(file.f, &rc, dim, n, a, b, &back.periodic, back.degree.data(), back.irat.data(),
                   back.ibase.data(), back.storage, back.knots.data(), back.se);
  ASSERT_EQ(rc, KB_OK);
  EXPECT_EQ(back.periodic, 1);
  EXPECT_EQ(back.degree, s.degree);
  EXPECT_EQ(back.irat, s.irat);
  EXPECT_EQ(back.ibase, s.ibase);
  EXPECT_EQ(std::memcmp(back.knots.data(), s.knots.data(), 4 * sizeof(double)), 0);
  EXPECT_TRUE(std::isnan(back.se[0]));
  EXPECT_EQ(back.se[1], -INFINITY);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(std::memcmp(back.storage[i], s.storage[i], s.values(i) * sizeof(double)), 0) << i;
  char rest[8];
  EXPECT_EQ(std::fscanf(file.f, "%7s", rest), EOF);  // the reader stopped at the end token
}

// The text holds no token a block reader of the geometry library searches for, and no token
// longer than 250 characters.
TEST(KbSeriesText, TokensStayWithinTheTextLayoutsRules) {
  Series s(3, 1, 2, 4);
  s.degree = {1};
  s.irat = {1};
  s.ibase = {1};
  s.knots = {0, 1};
  TextFile file;
  int rc = -1;
  ASSERT_NE(KbSeriesPrint(file.f, &rc, 3, 1, 0, s.degree.data(), s.irat.data(), s.ibase.data(),
                          s.storage, s.knots.data(), s.se),
            0);
  std::rewind(file.f);
  char token[512];
  int count = 0;
  while (std::fscanf(file.f, "%511s", token) == 1) {
    ++count;
    const std::string t = token;
    EXPECT_LE(t.size(), 250u);
    EXPECT_NE(t, "BScurve");
    EXPECT_NE(t, "type");
    EXPECT_FALSE(t.back() == '{' || t.front() == '}') << t;
  }
  EXPECT_EQ(count, 1 + 5 * 2 + 3 + 3 + 2 * 4 + 1 + 8 + 1);
}

// An invalid record is still printed as far as it can be: the dump of a validation shows it.
TEST(KbSeriesText, PrintsWhatItCanOfAnInvalidRecord) {
  const int degree[] = {-2}, irat[] = {0}, ibase[] = {1};
  double values[2] = {1, 2};
  double* cs[] = {values};
  const double knots[] = {0, 1}, se[] = {0, 1};
  TextFile file;
  int rc = -1;
  EXPECT_EQ(KbSeriesPrint(file.f, &rc, 2, 1, 0, degree, irat, ibase, cs, knots, se), 0);
  EXPECT_EQ(rc, KB_E_INVALID);
  std::rewind(file.f);
  char text[512] = {};
  const std::size_t n = std::fread(text, 1, sizeof text - 1, file.f);
  EXPECT_NE(std::string(text, n).find("degree -2"), std::string::npos);
  TextFile nulls;
  EXPECT_EQ(KbSeriesPrint(nulls.f, &rc, 2, 1, 0, nullptr, irat, ibase, cs, knots, se), 0);
  EXPECT_EQ(KbSeriesPrint(nullptr, &rc, 2, 1, 0, degree, irat, ibase, cs, knots, se), 0);
  EXPECT_EQ(rc, KB_E_INVALID);
}

TEST(KbSeriesText, ReadersRefuseBrokenText) {
  const std::string head = "CompositeSeries dimension 2 nSegment 1 sizeA 2 sizeB 3\n";
  const std::string good_body =
      "periodic 0 start_end_parameters 0 1 knots 0 1 segment 0 degree 1 irat 1 ibase 1 "
      "coefficients 1 2 3 4 5 6 EndCompositeSeries";
  struct Case {
    const char* name;
    std::string text;
    bool head_ok;
  };
  const Case cases[] = {
      {"the good text", head + good_body, true},
      {"another opener", "Series dimension 2 nSegment 1 sizeA 2 sizeB 3 " + good_body, false},
      {"dimension 4", "CompositeSeries dimension 4 nSegment 1 sizeA 2 sizeB 3", false},
      {"no segment", "CompositeSeries dimension 2 nSegment 0 sizeA 2 sizeB 3", false},
      {"51 rows", "CompositeSeries dimension 2 nSegment 1 sizeA 51 sizeB 3", false},
      {"a count that is no number", "CompositeSeries dimension 2 nSegment 1e3 sizeA 2 sizeB 3",
       false},
      {"end of file in the head", "CompositeSeries dimension 2 nSegment", false},
      {"a value that is no number",
       head + "periodic 0 start_end_parameters 0 one knots 0 1 segment 0", true},
      {"segments out of order", head + "periodic 0 start_end_parameters 0 1 knots 0 1 segment 1",
       true},
      {"a degree beyond the rows",
       head + "periodic 0 start_end_parameters 0 1 knots 0 1 segment 0 degree 2 irat 0", true},
      {"a row wider than the storage",
       head + "periodic 0 start_end_parameters 0 1 knots 0 1 segment 0 degree 1 irat 3 ibase 1 "
              "coefficients 1 2 3 4 5 6 7 8 EndCompositeSeries",
       true},
      {"cut short",
       head + "periodic 0 start_end_parameters 0 1 knots 0 1 segment 0 degree 1 irat 1 ibase 1 "
              "coefficients 1 2 3",
       true},
      {"no end token", head + good_body.substr(0, good_body.size() - 18), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextFile file(c.text);
    int rc = -1, dim = 0, n = 0, a = 0, b = 0;
    KbSeriesReadHead(file.f, &rc, &dim, &n, &a, &b);
    EXPECT_EQ(rc, c.head_ok ? KB_OK : KB_E_INVALID);
    if (rc != KB_OK) continue;
    Series s(dim, n, a, b);
    KbSeriesReadBody(file.f, &rc, dim, n, a, b, &s.periodic, s.degree.data(), s.irat.data(),
                     s.ibase.data(), s.storage, s.knots.data(), s.se);
    EXPECT_EQ(rc, c.text == head + good_body ? KB_OK : KB_E_INVALID);
  }
}

// The second step refuses counts the first never gives before it reads a token: a caller that
// passes its own counts cannot make the degree's bound (sizeA - 1) wrap or a row outgrow sizeB.
TEST(KbSeriesText, BodyRefusesCountsTheHeadNeverGives) {
  const std::string body =
      "periodic 0 start_end_parameters 0 1 knots 0 1 segment 0 degree 0 irat 0 ibase 1 "
      "coefficients 1 2 EndCompositeSeries";
  struct Case {
    const char* name;
    int dimension, segments, rows, width;
  };
  const Case cases[] = {
      {"the counts of the text", 2, 1, 1, 2},
      {"rows INT_MIN", 2, 1, INT_MIN, 2},
      {"no rows", 2, 1, 0, 2},
      {"51 rows", 2, 1, 51, 2},
      {"rows narrower than the plane", 2, 1, 1, 1},
      {"rows of 5 values", 2, 1, 1, 5},
      {"dimension 1", 1, 1, 1, 2},
      {"no segment", 2, 0, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextFile file(body);
    Series s(2, 1, 1, 4);  // storage for any of the counts above that could pass
    int rc = -1;
    KbSeriesReadBody(file.f, &rc, c.dimension, c.segments, c.rows, c.width, &s.periodic,
                     s.degree.data(), s.irat.data(), s.ibase.data(), s.storage, s.knots.data(),
                     s.se);
    const bool good = std::string(c.name) == "the counts of the text";
    EXPECT_EQ(rc, good ? KB_OK : KB_E_INVALID);
    if (!good) {
      EXPECT_EQ(std::ftell(file.f), 0) << "nothing read";
    }
  }
}
