// The C interface of the Bezier-segment integration: a circle's area from its rational quarter
// arcs, assembled from the three operations as a caller does, and the argument checks.
#include <gtest/gtest.h>
#include <kelbra.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

// The unit circle as four rational quadratic quarters: 9 poles, weights 1, sqrt(1/2), ...
struct Circle {
  // Nine x * w values come first, then nine y * w, then nine weights: for pole i they sit at i, 9
  // + i and 18 + i.
  std::vector<double> packed;  // x * w, y * w, w (coordinate-major)
  // Twelve knots for 9 poles of order 3. The doubled interior knots give each quarter its own
  // span, so the spans with any length are 2, 4, 6 and 8.
  std::vector<double> knots = {0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 4};
  Circle() {
    const double h = std::sqrt(0.5);
    const double x[] = {1, 1, 0, -1, -1, -1, 0, 1, 1}, y[] = {0, 1, 1, 1, 0, -1, -1, -1, 0};
    std::vector<double> px, py, pw;
    for (int i = 0; i < 9; ++i) {
      // Even poles lie on the circle. Odd ones are corners of the surrounding square, where the
      // end tangents of a quarter meet, and take the weight sqrt(1/2), the cosine of half the
      // quarter's angle.
      const double w = i % 2 ? h : 1.0;
      px.push_back(x[i] * w);
      py.push_back(y[i] * w);
      pw.push_back(w);
    }
    packed = px;
    packed.insert(packed.end(), py.begin(), py.end());
    packed.insert(packed.end(), pw.begin(), pw.end());
  }
};

// Area by Green's theorem, -integral of y dx, span by span with 20 Gauss points.
TEST(KbQuadrature, CircleAreaFromItsBezierSegments) {
  const Circle c;
  double t[20], w[20];
  int rc = -1;
  KbGaussLegendre(20, t, w, &rc);
  ASSERT_EQ(rc, KB_OK);
  double area = 0;
  // The domain starts at span 2 (order - 1) and ends at span 8 (pole count - 1). The odd spans
  // between doubled knots have no length and would be refused, so they are skipped.
  for (int span = 2; span <= 8; ++span) {
    if (c.knots[span] == c.knots[span + 1]) continue;
    // The segment keeps the coordinate-major layout with three poles each: x * w at 0 to 2, y * w
    // at 3 to 5, w at 6 to 8.
    double seg[9];
    KbExtractBezierSegment(3, 9, 3, c.packed.data(), c.knots.data(), span, seg, &rc);
    ASSERT_EQ(rc, KB_OK) << span;
    std::vector<double> integrand(20);
    for (int i = 0; i < 20; ++i) {
      // The nodes are used directly as parameters on [0, 1]. b0 to b2 are the quadratic Bernstein
      // values there, d0 to d2 their derivatives.
      const double u = t[i], b0 = (1 - u) * (1 - u), b1 = 2 * u * (1 - u), b2 = u * u;
      const double d0 = -2 * (1 - u), d1 = 2 - 4 * u, d2 = 2 * u;
      const double hx = b0 * seg[0] + b1 * seg[1] + b2 * seg[2];
      const double hy = b0 * seg[3] + b1 * seg[4] + b2 * seg[5];
      const double hw = b0 * seg[6] + b1 * seg[7] + b2 * seg[8];
      const double dx = d0 * seg[0] + d1 * seg[1] + d2 * seg[2];
      const double dw = d0 * seg[6] + d1 * seg[7] + d2 * seg[8];
      // x is hx / hw, so its derivative needs the quotient rule; the last factor is y = hy / hw.
      // The circle runs counterclockwise, which makes -y dx add up to a positive area.
      integrand[static_cast<std::size_t>(i)] = -(dx * hw - hx * dw) / (hw * hw) * (hy / hw);
    }
    double sum = 0;
    KbWeightedSums(20, w, 1, integrand.data(), &sum, &rc);
    ASSERT_EQ(rc, KB_OK);
    area += sum;
  }
  EXPECT_NEAR(area, std::numbers::pi, 4e-15);
}

TEST(KbQuadrature, RefusesMissingArraysAndBadCounts) {
  const Circle c;
  double seg[9], t[4], w[4], sums[1];
  const double* values = t;
  struct Case {
    const char* name;
    int expected;
    // The calls share one signature so that they fit in one table; each lambda uses only the
    // arrays it needs and returns the code it was given.
    int (*call)(const Circle&, double*, double*, double*, double*, const double*);
  };
  const Case cases[] = {
      {"segment: null poles", KB_E_INVALID,
       [](const Circle& k, double* s, double*, double*, double*, const double*) {
         int rc = 0;
         KbExtractBezierSegment(3, 9, 3, nullptr, k.knots.data(), 2, s, &rc);
         return rc;
       }},
      {"segment: span before the domain", KB_E_INVALID,
       [](const Circle& k, double* s, double*, double*, double*, const double*) {
         int rc = 0;
         // With order 3 the domain begins at knot index 2, so span 1 lies just before it.
         KbExtractBezierSegment(3, 9, 3, k.packed.data(), k.knots.data(), 1, s, &rc);
         return rc;
       }},
      {"segment: empty span", KB_E_INVALID,
       [](const Circle& k, double* s, double*, double*, double*, const double*) {
         int rc = 0;
         // Span 3 runs from knots[3] = 1 to knots[4] = 1 and so has no length.
         KbExtractBezierSegment(3, 9, 3, k.packed.data(), k.knots.data(), 3, s, &rc);
         return rc;
       }},
      {"segment: order 51", KB_E_ORDER,
       [](const Circle& k, double* s, double*, double*, double*, const double*) {
         int rc = 0;
         // The arrays hold far fewer values than 60 poles of order 51 need, so the order has to be
         // refused before any of them is read.
         KbExtractBezierSegment(51, 60, 3, k.packed.data(), k.knots.data(), 50, s, &rc);
         return rc;
       }},
      {"rule: 0 points", KB_E_INVALID,
       [](const Circle&, double*, double* a, double* b, double*, const double*) {
         int rc = 0;
         KbGaussLegendre(0, a, b, &rc);
         return rc;
       }},
      {"rule: null weights", KB_E_INVALID,
       [](const Circle&, double*, double* a, double*, double*, const double*) {
         int rc = 0;
         KbGaussLegendre(4, a, nullptr, &rc);
         return rc;
       }},
      {"sums: no sums", KB_E_INVALID,
       [](const Circle&, double*, double*, double* b, double* s, const double* v) {
         int rc = 0;
         // The count of sums is 0 while all the arrays are present, so the count alone must cause
         // the refusal.
         KbWeightedSums(4, b, 0, v, s, &rc);
         return rc;
       }},
      {"sums: null values", KB_E_INVALID,
       [](const Circle&, double*, double*, double* b, double* s, const double*) {
         int rc = 0;
         KbWeightedSums(4, b, 1, nullptr, s, &rc);
         return rc;
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(k.call(c, seg, t, w, sums, values), k.expected);
  }
  KbGaussLegendre(4, t, w, nullptr);  // a null rc is accepted
}

}  // namespace
