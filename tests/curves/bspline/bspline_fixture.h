// Fixtures of the B-spline tests: curves held by the test (vectors under a record view), curves
// owned by the library (released on scope exit), random curves with repeated knots, and a
// textbook de Boor evaluation in long double that shares no code with the library.
#pragma once

#include <gtest/gtest.h>
#include <qvgeom2d.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <vector>

namespace qv::test {

// A curve whose arrays belong to the test; record() is a view for the library to read.
struct SplineData {
  int order = 0;
  std::vector<GPosition2d> poles;
  std::vector<double> knots;
  std::vector<double> weights;  // empty: polynomial

  GBspCurve2d record() {
    GBspCurve2d c{};
    c.pPoles = poles.data();
    c.pWeights = weights.empty() ? nullptr : weights.data();
    c.pKnots = knots.data();
    c.length = -1.0;
    c.numPoles = static_cast<uint32_t>(poles.size());
    c.numKnots = static_cast<uint32_t>(knots.size());
    c.rational = weights.empty() ? 0 : 1;
    c.pCurve = nullptr;
    c.order = static_cast<unsigned char>(order);
    c.form = 1;
    c.scope = 1;
    c.properties = 0;
    return c;
  }
};

// A record whose arrays come from the library, released with QVGBspCurveFreeMem2d at scope exit.
class OwnedSpline {
 public:
  OwnedSpline() = default;
  explicit OwnedSpline(SplineData& d) {
    int status = -1;
    QVGBspCurve2dAllocMem(static_cast<int>(d.poles.size()), static_cast<unsigned char>(d.order),
                          d.weights.empty() ? 0 : 1, &c_, &status);
    EXPECT_EQ(status, QV_OK);
    const GBspCurve2d view = d.record();
    QVBspCurveCopy2d(&view, &c_, &status);
    EXPECT_EQ(status, QV_OK);
  }
  // Arrays for n poles of the order (weights when rational), for a caller-sized result.
  OwnedSpline(int n, int order, bool rational) {
    int status = -1;
    QVGBspCurve2dAllocMem(n, static_cast<unsigned char>(order), rational ? 1 : 0, &c_, &status);
    EXPECT_EQ(status, QV_OK);
  }
  ~OwnedSpline() {
    int status = 0;
    QVGBspCurveFreeMem2d(&c_, &status);
  }
  OwnedSpline(const OwnedSpline&) = delete;
  OwnedSpline& operator=(const OwnedSpline&) = delete;
  GBspCurve2d* get() { return &c_; }
  GBspCurve2d& operator*() { return c_; }
  GBspCurve2d* operator->() { return &c_; }

 private:
  GBspCurve2d c_{};
};

// Largest distance between two curves at equal parameters over a's range, at every knot and
// 64 samples a span of a.
inline double parametric_gap(const GBspCurve2d& a, const GBspCurve2d& b) {
  double worst = 0.0;
  const std::size_t k = a.order;
  for (std::size_t s = k - 1; s < a.numPoles; ++s) {
    const double lo = a.pKnots[s], hi = a.pKnots[s + 1];
    if (!(lo < hi)) continue;
    for (int i = 0; i <= 64; ++i) {
      const double u = i == 64 ? hi : lo + (hi - lo) * i / 64;
      GPosition2d pa, pb;
      int sa = -1, sb = -1;
      QVBspCurveEval2d(a, u, 0, &pa, &sa);
      QVBspCurveEval2d(b, u, 0, &pb, &sb);
      EXPECT_EQ(sa, QV_OK);
      EXPECT_EQ(sb, QV_OK);
      worst = std::max(worst, std::hypot(pa.x - pb.x, pa.y - pb.y));
    }
  }
  return worst;
}

// Clamped uniform knots over [0, 1] for n poles of order k.
inline std::vector<double> clamped_uniform(int k, int n) {
  std::vector<double> u;
  for (int i = 0; i < k; ++i) u.push_back(0.0);
  for (int i = 1; i <= n - k; ++i) u.push_back(static_cast<double>(i) / (n - k + 1));
  for (int i = 0; i < k; ++i) u.push_back(1.0);
  return u;
}

// A random curve: poles in [-10, 10]^2, interior knots on a grid of 0.25 with multiplicities up
// to the degree, ends clamped or (one case in four) unclamped; weights in [0.5, 2] when
// rational.
inline SplineData random_spline(std::mt19937_64& rng, int order, bool rational) {
  std::uniform_real_distribution<double> coord(-10.0, 10.0), weight(0.5, 2.0);
  std::uniform_int_distribution<int> extra(0, 6), mult(1, std::max(1, order - 1)), coin(0, 3);
  SplineData d;
  d.order = order;
  const int p = order - 1;
  std::vector<double> interior;
  double at = 0.0;
  const int runs = extra(rng);
  for (int r = 0; r < runs; ++r) {
    at += 0.25 * (1 + coin(rng));
    const int m = std::min(mult(rng), std::max(1, p));
    for (int i = 0; i < m; ++i) interior.push_back(at);
  }
  const double end = at + 0.25 * (1 + coin(rng));
  const bool clamped = coin(rng) != 0;
  for (int i = 0; i < order; ++i) d.knots.push_back(clamped ? 0.0 : -0.5 * (order - 1 - i));
  d.knots.insert(d.knots.end(), interior.begin(), interior.end());
  for (int i = 0; i < order; ++i) d.knots.push_back(clamped ? end : end + 0.5 * i);
  const int n = static_cast<int>(d.knots.size()) - order;
  for (int i = 0; i < n; ++i) d.poles.push_back({coord(rng), coord(rng)});
  if (rational)
    for (int i = 0; i < n; ++i) d.weights.push_back(weight(rng));
  return d;
}

// ---- textbook reference -------------------------------------------------------------------

using Hom = std::array<long double, 3>;  // (w x, w y, w)

// Largest s in [p, n-1] with knots[s] <= u and a non-empty span; u at or past the end takes the
// last non-empty span.
inline int reference_span(const std::vector<long double>& U, int p, int n, long double u) {
  int s = p;
  for (int i = p; i <= n - 1; ++i)
    if (U[i] < U[i + 1] && U[i] <= u) s = i;
  return s;
}

// de Boor on span s of a degree-p curve with homogeneous poles P and knots U.
inline Hom reference_de_boor(const std::vector<Hom>& P, const std::vector<long double>& U, int p,
                             int s, long double u) {
  std::vector<Hom> d(P.begin() + (s - p), P.begin() + (s + 1));
  for (int r = 1; r <= p; ++r)
    for (int j = p; j >= r; --j) {
      const int i = s - p + j;
      const long double den = U[i + p - r + 1] - U[i];
      const long double a = den == 0 ? 0 : (u - U[i]) / den;
      for (int c = 0; c < 3; ++c) d[j][c] = (1 - a) * d[j - 1][c] + a * d[j][c];
    }
  return d[p];
}

// Point and derivatives 0..nder at u by the derivative curves (control points
// p (P[i+1] - P[i]) / (U[i+p+1] - U[i+1]) over the knots without the first and last), each
// evaluated on the span that corresponds to the curve's span, then the quotient rule.
inline std::vector<std::array<long double, 2>> reference_eval(const SplineData& c, double u,
                                                              int nder) {
  int p = c.order - 1;
  const int n0 = static_cast<int>(c.poles.size());
  std::vector<Hom> P;
  for (int i = 0; i < n0; ++i) {
    const long double w = c.weights.empty() ? 1.0L : c.weights[i];
    P.push_back({w * c.poles[i].x, w * c.poles[i].y, w});
  }
  std::vector<long double> U(c.knots.begin(), c.knots.end());
  const int s0 = reference_span(U, p, n0, u);
  std::vector<Hom> h;  // homogeneous derivatives
  int n = n0;
  for (int r = 0; r <= nder; ++r) {
    if (p < 0) {
      h.push_back({0, 0, 0});
      continue;
    }
    h.push_back(reference_de_boor(P, U, p, s0 - r, u));
    std::vector<Hom> Q;
    for (int i = 0; i + 1 < n; ++i) {
      const long double den = U[i + p + 1] - U[i + 1];
      Hom q{0, 0, 0};
      if (den != 0)
        for (int k = 0; k < 3; ++k) q[k] = p * (P[i + 1][k] - P[i][k]) / den;
      Q.push_back(q);
    }
    P = Q;
    U = std::vector<long double>(U.begin() + 1, U.end() - 1);
    --n;
    --p;
  }
  std::vector<std::array<long double, 2>> out;
  for (int r = 0; r <= nder; ++r) {
    std::array<long double, 2> v{h[r][0], h[r][1]};
    long double binom = 1;
    for (int i = 1; i <= r; ++i) {
      binom = binom * (r - i + 1) / i;
      for (int k = 0; k < 2; ++k) v[k] -= binom * h[i][2] * out[r - i][k];
    }
    for (int k = 0; k < 2; ++k) v[k] /= h[0][2];
    out.push_back(v);
  }
  return out;
}

inline GPosition2d reference_point(const SplineData& c, double u) {
  const auto r = reference_eval(c, u, 0);
  return {static_cast<double>(r[0][0]), static_cast<double>(r[0][1])};
}

}  // namespace qv::test
