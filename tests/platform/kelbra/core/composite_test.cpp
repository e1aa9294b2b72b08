// Kernel: composite-series segments, their Bezier form, parts and range boxes.
#include "platform/kelbra/core/composite.h"

#include <gtest/gtest.h>
#include <kelbra/base.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <vector>

namespace {

using Point = std::array<double, 3>;

// A segment owning its coefficients.
struct Seg {
  int degree;
  int coords;
  bool rational;
  std::vector<double> c;
  kelbra::Segment view() const { return {degree, coords, rational, c.data()}; }
};

// Random coefficients of a rational segment keep a weight polynomial of 1 + small terms, so it
// stays positive on [-1, 1].
Seg random_segment(std::mt19937_64& rng, int degree, int coords, bool rational) {
  std::uniform_real_distribution<double> coefficient(-3.0, 3.0), small(-0.1, 0.1);
  Seg s{degree, coords, rational, {}};
  const int width = coords + (rational ? 1 : 0);
  for (int k = 0; k <= degree; ++k)
    for (int c = 0; c < width; ++c)
      s.c.push_back(rational && c == coords ? (k == 0 ? 1.0 : small(rng)) : coefficient(rng));
  return s;
}

Point at(const kelbra::Segment& s, double u) {
  Point p{};
  EXPECT_EQ(kelbra::segment_point(s, u, p.data()), KB_OK);
  return p;
}

// The Bezier form at s in [0, 1] by de Casteljau on the homogeneous points.
Point bezier_at(int order, std::vector<double> q, double s) {
  for (int r = 1; r < order; ++r)
    for (int j = 0; j < order - r; ++j)
      for (int k = 0; k < 4; ++k) q[4 * j + k] = (1 - s) * q[4 * j + k] + s * q[4 * (j + 1) + k];
  return {q[0] / q[3], q[1] / q[3], q[2] / q[3]};
}

double dist(const Point& a, const Point& b) {
  return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

std::vector<double> bezier_of(const kelbra::Segment& s) {
  std::vector<double> q(4 * static_cast<std::size_t>(s.degree + 1));
  kelbra::segment_bezier(s, q.data());
  return q;
}

}  // namespace

TEST(CompositeSegment, RowWidthsOfTheCodes) {
  struct Case {
    int dimension, code, width;
  };
  const Case cases[] = {{2, 0, 2}, {2, 1, 3}, {2, 2, 3},  {2, 3, 4},  {2, 4, -1}, {2, -1, -1},
                        {3, 0, 3}, {3, 1, 4}, {3, 2, -1}, {3, 3, -1}, {1, 0, -1}, {4, 1, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "dimension " << c.dimension << " code " << c.code);
    EXPECT_EQ(kelbra::row_width(c.dimension, c.code), c.width);
  }
  const double coefficients[8] = {};
  kelbra::Segment s;
  EXPECT_EQ(kelbra::make_segment(2, 3, 3, 1, coefficients, &s), KB_OK);
  EXPECT_EQ(s.coords, 3);
  EXPECT_TRUE(s.rational);
  EXPECT_EQ(kelbra::segment_values(s), 16u);
  EXPECT_EQ(kelbra::make_segment(2, -1, 0, 1, coefficients, &s), KB_E_INVALID);
  EXPECT_EQ(kelbra::make_segment(2, 50, 0, 1, coefficients, &s), KB_E_INVALID);
  EXPECT_EQ(kelbra::make_segment(2, 1, 0, 0, coefficients, &s), KB_E_INVALID);  // basis 0
  EXPECT_EQ(kelbra::make_segment(2, 1, 0, 1, nullptr, &s), KB_E_INVALID);
}

// Horner on the rows: a rational row's last value is the weight, codes 2 and 3 carry a z.
TEST(CompositeSegment, PointsOfKnownSegments) {
  // x = 1 + 2u, y = u^2 (degree 2, polynomial).
  const Seg parabola{2, 2, false, {1, 0, 2, 0, 0, 1}};
  const Point p = at(parabola.view(), 0.5);
  EXPECT_DOUBLE_EQ(p[0], 2.0);
  EXPECT_DOUBLE_EQ(p[1], 0.25);
  EXPECT_EQ(p[2], 0.0);
  // The unit circle's quarter as (1 - t^2, 2t) / (1 + t^2) with t = (u + 1) / 2, homogeneous.
  const Seg quarter{2, 2, true, {0.75, 1.0, 1.25, -0.5, 1.0, 0.5, -0.25, 0.0, 0.25}};
  for (double u : {-1.0, -0.3, 0.0, 0.7, 1.0}) {
    const Point q = at(quarter.view(), u);
    EXPECT_NEAR(std::hypot(q[0], q[1]), 1.0, 1e-15) << u;
  }
  // A weight that vanishes at u = 0.
  const Seg pole{1, 2, true, {1, 1, 0, 0, 0, 1}};
  Point out{};
  EXPECT_EQ(kelbra::segment_point(pole.view(), 0.0, out.data()), KB_E_WEIGHT_SUM);
  const Seg spatial{1, 3, false, {0, 0, 1, 1, 1, 2}};
  EXPECT_DOUBLE_EQ(at(spatial.view(), 1.0)[2], 3.0);
}

// The Bezier form is the same curve, and going back gives the coefficients to rounding, for
// every degree up to 9, both dimensions, polynomial and rational.
TEST(CompositeSegment, BezierFormIsTheSameCurveAndConvertsBack) {
  std::mt19937_64 rng(20261225);
  for (int degree = 0; degree <= 9; ++degree) {
    for (int coords : {2, 3}) {
      for (bool rational : {false, true}) {
        SCOPED_TRACE(testing::Message() << "degree " << degree << ", " << coords << " coordinates, "
                                        << (rational ? "rational" : ""));
        const Seg seg = random_segment(rng, degree, coords, rational);
        const kelbra::Segment s = seg.view();
        const std::vector<double> q = bezier_of(s);
        for (int i = 0; i <= 40; ++i) {
          const double t = i / 40.0;
          EXPECT_LE(dist(bezier_at(degree + 1, q, t), at(s, 2 * t - 1)), 1e-13) << t;
        }
        if (!rational) {
          for (int j = 0; j <= degree; ++j) EXPECT_EQ(q[4 * j + 3], 1.0);
        }
        std::vector<double> back(seg.c.size());
        kelbra::bezier_segment(degree + 1, q.data(), coords, rational, back.data());
        for (std::size_t k = 0; k < back.size(); ++k) EXPECT_NEAR(back[k], seg.c[k], 1e-13) << k;
      }
    }
  }
}

TEST(CompositeSegment, BezierPartIsTheCurveBetweenTheTwoParameters) {
  std::mt19937_64 rng(7);
  const Seg seg = random_segment(rng, 4, 2, true);
  const std::vector<double> whole = bezier_of(seg.view());
  const double parts[][2] = {{0.0, 1.0}, {0.25, 0.6}, {0.0, 0.3}, {0.8, 1.0}};
  for (const auto& ab : parts) {
    SCOPED_TRACE(testing::Message() << ab[0] << " .. " << ab[1]);
    std::vector<double> q = whole;
    kelbra::bezier_part(5, q.data(), ab[0], ab[1]);
    for (int i = 0; i <= 10; ++i) {
      const double s = i / 10.0;
      EXPECT_LE(dist(bezier_at(5, q, s), bezier_at(5, whole, ab[0] + s * (ab[1] - ab[0]))), 1e-13);
    }
  }
}

// The box holds every sample of the curve and each side is reached by the curve: the extremes
// of a dense sampling lie within the sampling's own resolution of the box's sides.
TEST(CompositeSegment, RangeBoxIsTheCurvesExtent) {
  std::mt19937_64 rng(99);
  std::vector<Seg> segments = {
      {3, 2, false, {0, 0, 3, 3, 0, 0, -2, -1}},  // x = 3u - 2u^3, y = 3u - u^3
      {2, 2, true, {0.75, 1.0, 1.25, -0.5, 1.0, 0.5, -0.25, 0.0, 0.25}},  // quarter circle
      {0, 2, false, {4, 5}},                                              // a point
  };
  for (int i = 0; i < 6; ++i) segments.push_back(random_segment(rng, 2 + i, 2 + i % 2, i % 2 == 1));
  for (const Seg& seg : segments) {
    SCOPED_TRACE(testing::Message()
                 << "degree " << seg.degree << (seg.rational ? " rational" : ""));
    double low[2], high[2];
    ASSERT_EQ(kelbra::segment_box(seg.view(), low, high), KB_OK);
    double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
    constexpr int kSamples = 20000;
    for (int i = 0; i <= kSamples; ++i) {
      const Point p = at(seg.view(), -1.0 + 2.0 * i / kSamples);
      for (int c = 0; c < 2; ++c) {
        EXPECT_GE(p[c], low[c] - 1e-13);
        EXPECT_LE(p[c], high[c] + 1e-13);
        lo[c] = std::min(lo[c], p[c]);
        hi[c] = std::max(hi[c], p[c]);
      }
    }
    for (int c = 0; c < 2; ++c) {
      EXPECT_NEAR(lo[c], low[c], 1e-6) << "low " << c;
      EXPECT_NEAR(hi[c], high[c], 1e-6) << "high " << c;
    }
  }
  // The cubic's extremes are known: x = 3u - 2u^3 peaks inside, at u = 1/sqrt(2), at sqrt(2).
  double low[2], high[2];
  ASSERT_EQ(kelbra::segment_box(segments[0].view(), low, high), KB_OK);
  EXPECT_NEAR(high[0], std::sqrt(2.0), 4e-15);
  EXPECT_NEAR(low[0], -std::sqrt(2.0), 4e-15);
  EXPECT_NEAR(high[1], 2.0, 1e-15);  // y = 3u - u^3 rises all the way to u = 1
}

TEST(CompositeSegment, RangeBoxRefusals) {
  double low[2], high[2];
  const Seg vanishing{1, 2, true, {1, 1, 0, 0, 0, 1}};  // weight u: through infinity at 0
  EXPECT_EQ(kelbra::segment_box(vanishing.view(), low, high), KB_E_BAD_WEIGHT);
  const Seg negative{1, 2, true, {1, 1, -2, 0, 0, 0.5}};  // weight -2 + u / 2 < 0 throughout
  EXPECT_EQ(kelbra::segment_box(negative.view(), low, high), KB_OK);
  EXPECT_NEAR(low[0], -1.0 / 1.5, 1e-15);   // (1 + 0 u) / (-2 + u / 2) at u = 1
  EXPECT_NEAR(high[0], -1.0 / 2.5, 1e-15);  // at u = -1
  const Seg nan{1, 2, false, {0, std::nan(""), 1, 1}};
  EXPECT_EQ(kelbra::segment_box(nan.view(), low, high), KB_E_INVALID);
}
