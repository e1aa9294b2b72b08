// Interpolation and approximation: the curves pass through (or within the tolerance of) every
// point, measured here with an evaluation of our own, keep their legs and periodicity, and
// reproduce a curve they were sampled from when given its parameters and knots.
#include "platform/kelbra/core/fit.h"

#include <gtest/gtest.h>
#include <kelbra/base.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

#include "platform/kelbra/core/eval.h"
#include "tests/platform/kelbra/core/reference.h"

namespace {

// Runs interpolation and approximation through one wrapper, fit, which sizes the output arrays,
// makes the call and returns a Fitted that owns the results. Its view() feeds the evaluation, and
// distance_to searches the curve for the point nearest a sample, so the reported deviation is not
// the sole evidence. One test goes further and solves the interpolation equations itself,
// comparing pole by pole. The remaining tests cover end legs, periodic closure, refused input and
// the circle through three points.
const kelbra::Allocator kMalloc{[](void*, std::size_t n) noexcept { return std::malloc(n); },
                                [](void*, void* p) noexcept { std::free(p); }};

// After fit, out.poles and out.knots point into this object's vectors. A move keeps those buffers,
// but a copy's out would still point at the source's arrays. A view borrows the vectors as well
// and must not outlive them.
struct Fitted {
  int rc = KB_OK;
  int order = 0;
  std::vector<double> poles, knots;
  kelbra::FitOutput out;
  kelbra::CurveView view(int dim) const {
    kelbra::CurveView v;
    v.order = order;
    v.dim = dim;
    v.num_poles = out.num_poles;
    v.poles = poles.data();
    // The knot vector is allocated for the full capacity, so the view is cut to the num_poles +
    // order entries in use.
    v.knots = {knots.data(), out.num_poles + static_cast<std::size_t>(order)};
    return v;
  }
};

// A negative tol selects interpolation; zero or more selects approximation with that tolerance.
Fitted fit(const kelbra::FitInput& in, double tol = -1.0) {
  Fitted f;
  f.order = in.order;
  // Leaves room for more poles than points: interpolating 2 points at order 10 takes 10 poles, and
  // the capacity is 2 + 4 + 10 = 16. Each end leg adds one pole, and a periodic fit needs count +
  // order - 2.
  const std::size_t cap = in.count + 4 + static_cast<std::size_t>(in.order);
  f.poles.resize(cap * static_cast<std::size_t>(in.dim));
  f.knots.resize(cap + static_cast<std::size_t>(in.order));
  f.out.capacity = cap;
  f.out.poles = f.poles.data();
  f.out.knots = f.knots.data();
  f.rc = tol < 0.0 ? kelbra::interpolate(in, kMalloc, &f.out)
                   : kelbra::approximate(in, tol, 0, kMalloc, &f.out);
  // A periodic result is read with an order of at most count - 1, so 4 points asked for at order 6
  // are viewed as order 3. A view with the wrong order would take the wrong number of knots.
  if (in.periodic && f.rc == KB_OK) f.order = std::min(in.order, static_cast<int>(in.count) - 1);
  return f;
}

// Needs n of at least 2, since the parameter step divides by n - 1. With zero noise the generator
// is not drawn from, so the points are the same whatever its seed.
std::vector<double> wave(std::size_t n, double noise, std::mt19937_64& rng) {
  std::normal_distribution<double> jitter(0.0, noise);
  std::vector<double> pts;
  for (std::size_t i = 0; i < n; ++i) {
    const double t = 6.0 * static_cast<double>(i) / static_cast<double>(n - 1);
    pts.push_back(t + (noise > 0 ? jitter(rng) : 0.0));
    pts.push_back(std::sin(t) + 0.3 * std::cos(3 * t) + (noise > 0 ? jitter(rng) : 0.0));
  }
  return pts;
}

// Distance from point q to the curve: dense samples, then a golden-section refinement.
double distance_to(const kelbra::CurveView& v, const double* q) {
  const double a = kelbra::domain_start(v), b = kelbra::domain_end(v);
  auto d = [&](double t) {
    double p[2];
    EXPECT_EQ(kelbra::evaluate(v, t, 0, p), KB_OK);
    return std::hypot(p[0] - q[0], p[1] - q[1]);
  };
  const int samples = 4000;
  int best = 0;
  double bd = d(a);
  for (int i = 1; i <= samples; ++i) {
    const double v2 = d(a + (b - a) * i / samples);
    if (v2 < bd) {
      bd = v2;
      best = i;
    }
  }
  // The minimum is sought between the two neighbours of the best sample, clamped so that a best
  // sample at either end keeps the bracket inside the domain.
  double lo = a + (b - a) * std::max(0, best - 1) / samples;
  double hi = a + (b - a) * std::min(samples, best + 1) / samples;
  // Each pass keeps two thirds of the bracket, so 80 passes shrink it by about 1e-14.
  for (int it = 0; it < 80; ++it) {
    const double m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
    if (d(m1) < d(m2)) {
      hi = m2;
    } else {
      lo = m1;
    }
  }
  // Both candidates are distances to actual curve points, so apart from rounding the result can
  // overstate the true distance but not understate it.
  return std::min(bd, d(0.5 * (lo + hi)));
}

TEST(Fit, InterpolationPassesThroughEveryPoint) {
  std::mt19937_64 rng(5);
  for (int order = 2; order <= 10; ++order) {
    for (const std::size_t n : {2u, 3u, 7u, 40u}) {
      SCOPED_TRACE(testing::Message() << "order " << order << ", " << n << " points");
      const std::vector<double> pts = wave(n, 0.0, rng);
      kelbra::FitInput in;
      in.dim = 2;
      in.count = n;
      in.points = pts.data();
      in.order = order;
      const Fitted f = fit(in);
      ASSERT_EQ(f.rc, KB_OK);
      // An order above the point count still needs order poles: 2 points at order 10 give 10.
      EXPECT_EQ(f.out.num_poles, std::max(n, static_cast<std::size_t>(order)));
      EXPECT_LE(f.out.deviation, 1e-12);
      for (std::size_t i = 0; i < n; ++i) EXPECT_LE(distance_to(f.view(2), &pts[2 * i]), 1e-11);
    }
  }
}

// The poles of an open interpolation solve its whole collocation system: the end poles at the
// end points, a given leg fixing the pole next to its end, and sum_j N_j(u_i) P_j = Q_i at every
// inner point, here assembled from the reference basis (de Boor on unit poles) on the fit's own
// knots and solved densely with partial pivoting. Orders 2 to 6, uneven parameters, legs, a
// given knot vector, and points in 3-D with and without a zero coordinate.
TEST(Fit, InterpolationSolvesTheCollocationSystem) {
  std::mt19937_64 rng(9);
  std::uniform_real_distribution<double> step(0.05, 1.5), coord(-5.0, 5.0);
  for (int order = 2; order <= 6; ++order) {
    // Variant 0 is plain, 1 has both legs, 2 brings its own knots, 3 is 3-D with z all zero, and 4
    // is 3-D with a start leg alone.
    for (int variant = 0; variant < 5; ++variant) {
      SCOPED_TRACE(testing::Message() << "order " << order << ", variant " << variant);
      const std::size_t n = 31;
      const int dim = variant >= 3 ? 3 : 2;
      std::vector<double> pts, pars;
      double t = 0.0;
      for (std::size_t i = 0; i < n; ++i) {
        // Steps of at least 0.05 keep the parameters strictly increasing.
        pars.push_back(t += step(rng));
        for (int d = 0; d < dim; ++d) pts.push_back(d == 2 && variant == 3 ? 0.0 : coord(rng));
      }
      const double start[3] = {0.3, -0.2, 0.1}, end[3] = {-0.4, 0.25, 0.0};
      kelbra::FitInput in;
      in.dim = dim;
      in.count = n;
      in.points = pts.data();
      in.params = pars.data();
      in.order = order;
      in.start_leg = variant == 1 || variant == 4 ? start : nullptr;
      in.end_leg = variant == 1 ? end : nullptr;
      std::vector<double> given;
      if (variant == 2) {  // interior knots halfway across the windows the average takes
        const std::size_t m = n, k = static_cast<std::size_t>(order);
        // The vector gets order copies of each end parameter around n - order interior knots, n +
        // order in all. At order 4 the first interior knot is the mean of pars[1] and pars[3], the
        // ends of the window of three.
        given.assign(k, pars.front());
        for (std::size_t j = 0; j + k < m; ++j)
          given.push_back(0.5 * (pars[j + 1] + pars[j + k - 1]));
        given.insert(given.end(), k, pars.back());
        in.knots = given.data();
        in.num_knots = given.size();
      }
      const Fitted f = fit(in);
      ASSERT_EQ(f.rc, KB_OK);
      const std::size_t m = f.out.num_poles, ud = static_cast<std::size_t>(dim);
      // The system, row-major m x m, with m x dim right-hand sides.
      std::vector<double> a(m * m, 0.0), b(m * ud, 0.0);
      std::vector<double> knots(f.knots.begin(),
                                f.knots.begin() + static_cast<std::ptrdiff_t>(m + f.order));
      // With the identity as poles, one de Boor evaluation returns the values of all m basis
      // functions at once, which is a whole matrix row.
      std::vector<std::vector<double>> unit(m, std::vector<double>(m, 0.0));
      for (std::size_t j = 0; j < m; ++j) unit[j][j] = 1.0;
      std::size_t row = 0;
      // Adds an equation that sets one pole directly to a value, and moves on to the next row.
      auto fix = [&](std::size_t pole, const double* value) {
        a[row * m + pole] = 1.0;
        for (std::size_t d = 0; d < ud; ++d) b[row * ud + d] = value[d];
        ++row;
      };
      fix(0, &pts[0]);
      std::vector<double> v(ud);
      if (in.start_leg) {
        for (std::size_t d = 0; d < ud; ++d) v[d] = pts[d] + start[d];
        fix(1, v.data());
      }
      for (std::size_t i = 1; i + 1 < n; ++i) {
        const std::size_t s = kelbra::test::scan_span(f.order, knots, m, pars[i]);
        const std::vector<double> basis =
            kelbra::test::de_boor(f.order - 1, knots, unit, s, pars[i]);
        for (std::size_t j = 0; j < m; ++j) a[row * m + j] = basis[j];
        for (std::size_t d = 0; d < ud; ++d) b[row * ud + d] = pts[i * ud + d];
        ++row;
      }
      if (in.end_leg) {
        for (std::size_t d = 0; d < ud; ++d) v[d] = pts[(n - 1) * ud + d] - end[d];
        fix(m - 2, v.data());
      }
      fix(m - 1, &pts[(n - 1) * ud]);
      // Two end rows, n - 2 inner rows and one row per leg must match the unknowns: 31 without
      // legs, 33 with both. Too few would leave a zero row and a division by a zero pivot.
      ASSERT_EQ(row, m);
      for (std::size_t c = 0; c < m; ++c) {
        std::size_t piv = c;
        for (std::size_t r = c + 1; r < m; ++r)
          if (std::fabs(a[r * m + c]) > std::fabs(a[piv * m + c])) piv = r;
        // Matrix and right-hand side rows must be swapped together, or the equations would no
        // longer match their values.
        for (std::size_t j = 0; j < m; ++j) std::swap(a[c * m + j], a[piv * m + j]);
        for (std::size_t d = 0; d < ud; ++d) std::swap(b[c * ud + d], b[piv * ud + d]);
        for (std::size_t r = c + 1; r < m; ++r) {
          const double g = a[r * m + c] / a[c * m + c];
          for (std::size_t j = c; j < m; ++j) a[r * m + j] -= g * a[c * m + j];
          for (std::size_t d = 0; d < ud; ++d) b[r * ud + d] -= g * b[c * ud + d];
        }
      }
      // Back substitution from the last row up. Solved poles overwrite b in place, so the entries
      // below row c already hold solutions. The decrement inside the test keeps the unsigned index
      // from wrapping.
      for (std::size_t c = m; c-- > 0;)
        for (std::size_t d = 0; d < ud; ++d) {
          double x = b[c * ud + d];
          for (std::size_t j = c + 1; j < m; ++j) x -= a[c * m + j] * b[j * ud + d];
          b[c * ud + d] = x / a[c * m + c];
        }
      const double scale = kelbra::test::max_abs(b);
      for (std::size_t i = 0; i < m * ud; ++i) EXPECT_NEAR(f.poles[i], b[i], 1e-11 * scale) << i;
    }
  }
}

// Knots under which a free pole's basis function vanishes at every inner parameter: the
// collocation system is singular and the fit says so.
TEST(Fit, KnotsThatLeaveAPoleWithoutAPointAreRefused) {
  const std::vector<double> pts = {0, 0, 1, 1, 2, 0, 3, 1, 4, 0};
  const std::vector<double> pars = {0.0, 0.1, 0.2, 0.3, 1.0};
  // At order 3 the fourth basis function is nonzero only between 0.6 and 1, while the inner
  // parameters are 0.1, 0.2 and 0.3, so its column is zero in every inner row.
  const std::vector<double> knots = {0, 0, 0, 0.6, 0.8, 1, 1, 1};
  kelbra::FitInput in;
  in.dim = 2;
  in.count = 5;
  in.points = pts.data();
  in.params = pars.data();
  in.order = 3;
  in.knots = knots.data();
  in.num_knots = knots.size();
  EXPECT_EQ(fit(in).rc, KB_E_FAILED);
}

TEST(Fit, LegsAreTheFirstAndLastLegsOfThePolygon) {
  std::mt19937_64 rng(6);
  const std::vector<double> pts = wave(9, 0.0, rng);
  const double start[2] = {0.5, 1.0}, end[2] = {1.0, -0.25};
  // A bit mask: 1 gives the start leg, 2 the end leg, 3 both.
  for (int legs = 1; legs <= 3; ++legs) {
    SCOPED_TRACE(legs);
    kelbra::FitInput in;
    in.dim = 2;
    in.count = 9;
    in.points = pts.data();
    in.order = 4;
    in.start_leg = legs & 1 ? start : nullptr;
    in.end_leg = legs & 2 ? end : nullptr;
    const Fitted f = fit(in);
    ASSERT_EQ(f.rc, KB_OK);
    const std::size_t m = f.out.num_poles;
    EXPECT_EQ(m, 9u + (legs & 1 ? 1 : 0) + (legs & 2 ? 1 : 0));
    EXPECT_LE(f.out.deviation, 1e-12);
    if (legs & 1) {
      EXPECT_NEAR(f.poles[2] - f.poles[0], start[0], 1e-15);
      EXPECT_NEAR(f.poles[3] - f.poles[1], start[1], 1e-15);
    }
    if (legs & 2) {
      EXPECT_NEAR(f.poles[2 * m - 2] - f.poles[2 * m - 4], end[0], 1e-15);
      EXPECT_NEAR(f.poles[2 * m - 1] - f.poles[2 * m - 3], end[1], 1e-15);
    }
  }
}

TEST(Fit, ReproducesACubicFromItsKnotValuesAndLegs) {
  // Sampled at its distinct knots, with its parameters, knots and end legs, a C2 cubic comes
  // back exactly.
  std::mt19937_64 rng(7);
  kelbra::test::Curve c = kelbra::test::random_curve(rng, 4, 12, 2, false, false);
  // Simple interior knots only.
  c.knots = {0, 0, 0, 0, 1, 2.5, 3, 4.5, 5, 6, 7.5, 8, 9, 9, 9, 9};
  std::vector<double> pts, pars;
  // Indices 3 to 12 visit each distinct knot once, from 0 to 9. These 10 points and 2 legs supply
  // exactly the 12 conditions that 12 poles need.
  for (std::size_t i = 3; i <= 12; ++i) {
    double p[2];
    ASSERT_EQ(kelbra::evaluate(c.view(), c.knots[i], 0, p), KB_OK);
    pts.insert(pts.end(), {p[0], p[1]});
    pars.push_back(c.knots[i]);
  }
  const double start[2] = {c.poles[2] - c.poles[0], c.poles[3] - c.poles[1]};
  const double end[2] = {c.poles[22] - c.poles[20], c.poles[23] - c.poles[21]};
  kelbra::FitInput in;
  in.dim = 2;
  in.count = pts.size() / 2;
  in.points = pts.data();
  in.params = pars.data();
  in.order = 4;
  in.start_leg = start;
  in.end_leg = end;
  in.knots = c.knots.data();
  in.num_knots = c.knots.size();
  const Fitted f = fit(in);
  ASSERT_EQ(f.rc, KB_OK);
  ASSERT_EQ(f.out.num_poles, 12u);
  for (std::size_t i = 0; i < 24; ++i) EXPECT_NEAR(f.poles[i], c.poles[i], 1e-12);
}

TEST(Fit, PeriodicCurvesCloseSmoothly) {
  for (int order : {3, 4, 5, 6}) {
    SCOPED_TRACE(order);
    std::vector<double> pts;
    const int n = 13;
    for (int i = 0; i < n; ++i) {
      const double a = 6.283185307179586 * i / (n - 1) + 0.1 * std::sin(3.0 * i);
      pts.push_back(2.0 * std::cos(a));
      pts.push_back(std::sin(a));
    }
    // The closing point is copied from the first because a periodic fit refuses ends that differ,
    // and the uneven angles above would not land on it.
    pts[2 * (n - 1)] = pts[0];
    pts[2 * (n - 1) + 1] = pts[1];
    kelbra::FitInput in;
    in.dim = 2;
    in.count = n;
    in.points = pts.data();
    in.order = order;
    in.periodic = true;
    const Fitted f = fit(in);
    ASSERT_EQ(f.rc, KB_OK);
    // The n - 1 distinct points plus order - 1 further poles: 15 for 13 points at order 4.
    EXPECT_EQ(f.out.num_poles, static_cast<std::size_t>(n - 1 + order - 1));
    EXPECT_LE(f.out.deviation, 1e-12);
    // The two ends meet with every derivative up to the degree - 1.
    const kelbra::CurveView v = f.view(2);
    std::vector<double> a(2 * order), b(2 * order);
    ASSERT_EQ(kelbra::evaluate(v, kelbra::domain_start(v), order - 2, a.data()), KB_OK);
    ASSERT_EQ(kelbra::evaluate(v, kelbra::domain_end(v), order - 2, b.data()), KB_OK);
    for (int i = 0; i < 2 * (order - 1); ++i) EXPECT_NEAR(a[i], b[i], 1e-9 * (1 + std::fabs(a[i])));
  }
}

TEST(Fit, ApproximationStaysWithinTheTolerance) {
  std::mt19937_64 rng(8);
  const std::vector<double> pts = wave(2000, 1e-3, rng);
  for (const double tol : {8e-3, 2e-2, 5e-2}) {
    for (int order : {3, 4, 6}) {
      SCOPED_TRACE(testing::Message() << "tolerance " << tol << ", order " << order);
      kelbra::FitInput in;
      in.dim = 2;
      in.count = 2000;
      in.points = pts.data();
      in.order = order;
      const Fitted f = fit(in, tol);
      ASSERT_EQ(f.rc, KB_OK);
      // Fewer than a fifth as many poles as points, so a result that merely interpolated the
      // samples would fail.
      EXPECT_LT(f.out.num_poles, 400u);
      EXPECT_LE(f.out.deviation, tol);
      // The true distance of every tenth point, by our own search.
      double worst = 0.0;
      // Each search costs over 4000 evaluations, hence one point in ten.
      for (std::size_t i = 0; i < 2000; i += 10)
        worst = std::max(worst, distance_to(f.view(2), &pts[2 * i]));
      EXPECT_LE(worst, tol);
      // The comparison is exact: the ends must be reproduced, not just approached within the
      // tolerance.
      EXPECT_EQ(f.poles[0], pts[0]);
      EXPECT_EQ(f.poles[2 * f.out.num_poles - 1], pts.back());
    }
  }
}

TEST(Fit, RefusedInput) {
  const std::vector<double> pts = {0, 0, 1, 0, 1, 0, 2, 0};
  kelbra::FitInput in;
  in.dim = 2;
  in.count = 4;
  in.points = pts.data();
  in.order = 3;
  EXPECT_EQ(fit(in).rc, KB_E_INVALID);  // coincident consecutive points
  in.count = 1;
  EXPECT_EQ(fit(in).rc, KB_E_INVALID);
  // Four distinct points replace the coincident ones, so that the open ends, and later the order,
  // are the one thing left to refuse.
  const std::vector<double> open = {0, 0, 1, 0, 1, 1, 0, 1};
  in.points = open.data();
  in.count = 4;
  in.periodic = true;  // the last point is not the first
  EXPECT_EQ(fit(in).rc, KB_E_INVALID);
  in.periodic = false;
  in.order = 51;
  EXPECT_EQ(fit(in).rc, KB_E_INVALID);
}

TEST(Fit, CircleThroughThreePoints) {
  const double a[3] = {3, 1, 0}, b[3] = {1, 3, 0}, c[3] = {-1, 1, 0};
  double centre[3], r = 0;
  // The points (3, 1), (1, 3) and (-1, 1) each lie 2 away from (1, 1).
  ASSERT_EQ(kelbra::circle_through(a, b, c, centre, &r), KB_OK);
  EXPECT_NEAR(centre[0], 1.0, 1e-15);
  EXPECT_NEAR(centre[1], 1.0, 1e-15);
  EXPECT_NEAR(r, 2.0, 1e-15);
  // Together with a, these points lie on the line y = 1, through which no circle passes.
  const double d[3] = {5, 1, 0};
  const double e[3] = {7, 1, 0};
  EXPECT_EQ(kelbra::circle_through(a, d, e, centre, &r), KB_E_PARALLEL);
}

}  // namespace
