// Evaluation of the Bezier pieces of the curve/curve intersection: a polynomial piece is
// evaluated on its two coordinates alone, a rational one in homogeneous coordinates. Both are
// checked against the Bernstein form of the position and its derivatives, and a polynomial
// piece against the same piece given as rational with unit weights, for the orders evaluated
// with the order as a constant (2, 3, 4) and at run time (5, 7), at parameters inside and a
// little outside [0, 1].
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "platform/kelbra/core/intersect_impl.h"

namespace kelbra::isect {
namespace {

double binomial(int n, int k) {
  double b = 1.0;
  for (int i = 1; i <= k; ++i) b = b * (n - k + i) / i;
  return b;
}

// The d-th derivative of sum_i B_{i,n}(u) c_i by the forward differences of the c_i.
double bernstein(const std::vector<double>& c, double u, int d) {
  const int n = static_cast<int>(c.size()) - 1;
  if (d > n) return 0.0;
  std::vector<double> diff = c;
  for (int r = 0; r < d; ++r)
    for (std::size_t i = 0; i + 1 + r < diff.size(); ++i) diff[i] = diff[i + 1] - diff[i];
  double sum = 0.0;
  for (int i = 0; i <= n - d; ++i)
    sum += binomial(n - d, i) * std::pow(u, i) * std::pow(1.0 - u, n - d - i) * diff[i];
  double scale = 1.0;
  for (int r = 0; r < d; ++r) scale *= n - r;
  return scale * sum;
}

// Position, first and second derivative of a rational piece from its homogeneous Bernstein
// coordinates (quotient rule).
Jet reference(const std::vector<double>& h, int order, double u) {
  std::vector<double> c[3];
  for (int i = 0; i < order; ++i)
    for (int k = 0; k < 3; ++k) c[k].push_back(h[static_cast<std::size_t>(kStride * i + k)]);
  double H[3][3];
  for (int k = 0; k < 3; ++k)
    for (int d = 0; d < 3; ++d) H[k][d] = bernstein(c[k], u, d);
  Jet j;
  const double w = H[2][0], w1 = H[2][1], w2 = H[2][2];
  for (int k = 0; k < 2; ++k) {
    j.p[k] = H[k][0] / w;
    j.d1[k] = (H[k][1] - w1 * j.p[k]) / w;
    j.d2[k] = (H[k][2] - 2.0 * w1 * j.d1[k] - w2 * j.p[k]) / w;
  }
  return j;
}

// The derivatives up to nder (those above it are not asked for and go unchecked).
void expect_near(const Jet& got, const Jet& want, int nder, double tol) {
  for (int k = 0; k < 2; ++k) {
    EXPECT_NEAR(got.p[k], want.p[k], tol) << "position " << k;
    if (nder >= 1) {
      EXPECT_NEAR(got.d1[k], want.d1[k], tol) << "first derivative " << k;
    }
    if (nder >= 2) {
      EXPECT_NEAR(got.d2[k], want.d2[k], tol) << "second derivative " << k;
    }
  }
}

TEST(BezierJet, PolynomialAndRationalPiecesAgainstTheBernsteinForm) {
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> coordinate(-10.0, 10.0), weight(0.5, 2.0);
  for (const int order : {2, 3, 4, 5, 7}) {
    std::vector<double> poly, unit_weights, rational;
    for (int i = 0; i < order; ++i) {
      const double x = coordinate(rng), y = coordinate(rng), w = weight(rng);
      poly.insert(poly.end(), {x, y, 1.0});
      rational.insert(rational.end(), {w * x, w * y, w});
    }
    unit_weights = poly;
    // Derivatives grow as the order squared times the poles' size.
    const double tol = 1e-12 * 10.0 * order * order;
    for (const double u : {-0.05, 0.0, 0.3, 0.5, 0.875, 1.0, 1.05}) {
      for (int nder = 0; nder <= 2; ++nder) {
        SCOPED_TRACE(testing::Message() << "order " << order << ", u " << u << ", nder " << nder);
        Jet p, q, r;
        bezier_jet(poly.data(), order, false, u, nder, &p);
        bezier_jet(unit_weights.data(), order, true, u, nder, &q);
        bezier_jet(rational.data(), order, true, u, nder, &r);
        expect_near(p, reference(poly, order, u), nder, tol);
        expect_near(p, q, nder, 1e-13 * order * order);
        // The quotient rule loses a few digits to the weights' spread.
        expect_near(r, reference(rational, order, u), nder, 10.0 * tol);
      }
    }
  }
}

}  // namespace
}  // namespace kelbra::isect
