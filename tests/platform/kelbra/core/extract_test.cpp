// Extraction keeps the curve: the part evaluated along its own domain matches the source at
// the same parameters, on open pieces and on closed curves across the seam.
#include "platform/kelbra/core/extract.h"

#include <gtest/gtest.h>
#include <kelbra/base.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "platform/kelbra/core/eval.h"
#include "tests/platform/kelbra/core/reference.h"

namespace {

using kelbra::test::Curve;

kelbra::ExtractInput input_of(const Curve& c, bool closed) {
  kelbra::ExtractInput in;
  in.order = c.order;
  in.dim = c.dim;
  in.num_poles = c.num_poles();
  in.knots = c.knots;
  in.poles = c.poles.data();
  in.weights = c.weights.empty() ? nullptr : c.weights.data();
  in.closed = closed;
  return in;
}

// Runs the extraction with arrays of `room` poles; *rc receives the result code.
Curve extract(const Curve& c, bool closed, double t0, double tm, double t1, std::size_t room,
              int* rc) {
  const bool rational = !c.weights.empty();
  const std::size_t wn = kelbra::extract_work_poles(c.order, c.num_poles());
  const std::size_t k = static_cast<std::size_t>(c.order), d = static_cast<std::size_t>(c.dim);
  std::vector<double> wk(wn + k), wp(wn * d), ww(rational ? wn : 0);
  Curve out = c;
  out.knots.assign(room + k, -99.0);
  out.poles.assign(room * d, -99.0);
  out.weights.assign(rational ? room : 0, -99.0);
  kelbra::ExtractArrays work{wn, wk.data(), wp.data(), rational ? ww.data() : nullptr};
  kelbra::ExtractArrays arrays{room, out.knots.data(), out.poles.data(),
                               rational ? out.weights.data() : nullptr};
  std::size_t n = 0;
  *rc = kelbra::extract_through(input_of(c, closed), t0, tm, t1, work, arrays, &n);
  if (*rc != KB_OK) return out;
  out.knots.resize(n + k);
  out.poles.resize(n * d);
  if (rational) out.weights.resize(n);
  return out;
}

std::vector<double> point(const Curve& c, double t) {
  std::vector<double> p(static_cast<std::size_t>(c.dim));
  EXPECT_EQ(kelbra::evaluate(c.view(), t, 0, p.data()), KB_OK);
  return p;
}

double gap(const std::vector<double>& a, const std::vector<double>& b) {
  double s = 0.0;
  for (std::size_t i = 0; i < a.size(); ++i) s += (a[i] - b[i]) * (a[i] - b[i]);
  return std::sqrt(s);
}

// A closed curve: a random clamped curve whose last pole is moved onto its first.
Curve closed_curve(std::mt19937_64& rng, int order, std::size_t n, bool rational) {
  Curve c = kelbra::test::random_curve(rng, order, n, 2, rational, true);
  const std::size_t last = (n - 1) * 2;
  if (rational) {  // same Cartesian point at both ends
    const double w0 = c.weights[0], w1 = c.weights[n - 1];
    c.poles[last] = c.poles[0] / w0 * w1;
    c.poles[last + 1] = c.poles[1] / w0 * w1;
  } else {
    c.poles[last] = c.poles[0];
    c.poles[last + 1] = c.poles[1];
  }
  return c;
}

}  // namespace

TEST(KernelExtract, OpenPartMatchesTheCurve) {
  std::mt19937_64 rng(7);
  for (int order = 2; order <= 7; ++order) {
    for (bool rational : {false, true}) {
      const Curve c = kelbra::test::random_curve(rng, order, static_cast<std::size_t>(order) + 4, 2,
                                                 rational, true);
      std::uniform_real_distribution<double> in(c.start(), c.end());
      // Fresh parameters, an interior knot, the domain ends, and the two given backwards.
      const double knot = c.knots[static_cast<std::size_t>(order)];
      const double cases[][2] = {{in(rng), in(rng)}, {knot, in(rng)},      {c.start(), in(rng)},
                                 {in(rng), c.end()}, {c.end(), c.start()}, {knot, c.end()}};
      for (const auto& pq : cases) {
        const double a = std::min(pq[0], pq[1]), b = std::max(pq[0], pq[1]);
        if (!(b - a > 1e-6)) continue;
        SCOPED_TRACE(testing::Message() << "order " << order << (rational ? " rational" : "")
                                        << " [" << pq[0] << ", " << pq[1] << "]");
        int rc = -1;
        const Curve part = extract(c, false, pq[0], 0.5 * (a + b), pq[1],
                                   c.num_poles() + 2 * static_cast<std::size_t>(order) - 1, &rc);
        ASSERT_EQ(rc, KB_OK);
        EXPECT_TRUE(std::is_sorted(part.knots.begin(), part.knots.end()));
        EXPECT_EQ(part.start(), a);
        EXPECT_EQ(part.end(), b);
        const double scale = 1e-11 * (1.0 + kelbra::test::max_abs(c.poles));
        for (int i = 0; i <= 50; ++i) {
          const double t = a + (b - a) * i / 50.0;
          EXPECT_LE(gap(point(part, t), point(c, t)), scale) << "t " << t;
        }
      }
    }
  }
}

TEST(KernelExtract, ClosedPartCrossesTheSeamWhenTheThroughParameterLiesOutside) {
  std::mt19937_64 rng(11);
  for (int order = 2; order <= 6; ++order) {
    for (bool rational : {false, true}) {
      const Curve c = closed_curve(rng, order, static_cast<std::size_t>(order) + 5, rational);
      const double s = c.start(), e = c.end(), len = e - s;
      const double a = s + 0.3 * len, b = s + 0.7 * len;
      SCOPED_TRACE(testing::Message() << "order " << order << (rational ? " rational" : ""));
      const std::size_t room = c.num_poles() + 2 * static_cast<std::size_t>(order) - 1;
      int rc = -1;
      // Through a point inside [a, b]: the plain part.
      const Curve inner = extract(c, true, b, 0.5 * (a + b), a, room, &rc);
      ASSERT_EQ(rc, KB_OK);
      EXPECT_EQ(inner.start(), a);
      EXPECT_EQ(inner.end(), b);
      // Through a point near the seam: [b, e] then [s, a] shifted by the domain's length.
      const Curve outer = extract(c, true, a, s + 0.05 * len, b, room, &rc);
      ASSERT_EQ(rc, KB_OK);
      EXPECT_TRUE(std::is_sorted(outer.knots.begin(), outer.knots.end()));
      EXPECT_EQ(outer.start(), b);
      EXPECT_DOUBLE_EQ(outer.end(), a + len);
      const double scale = 1e-11 * (1.0 + kelbra::test::max_abs(c.poles));
      for (int i = 0; i <= 60; ++i) {
        const double t = b + (a + len - b) * i / 60.0;
        const double on_curve = t <= e ? t : t - len;
        EXPECT_LE(gap(point(outer, t), point(c, on_curve)), scale) << "t " << t;
      }
      // Equal ends with the through point elsewhere: the whole turn from there.
      const Curve turn = extract(c, true, a, b, a, room, &rc);
      ASSERT_EQ(rc, KB_OK);
      EXPECT_DOUBLE_EQ(turn.end() - turn.start(), len);
      // A part that ends on the seam has one piece only.
      const Curve to_seam = extract(c, true, b, s + 0.01 * len, e, room, &rc);
      ASSERT_EQ(rc, KB_OK);
      EXPECT_EQ(to_seam.start(), s);  // through near the start: [e, e] is empty, [s, b] remains
      EXPECT_EQ(to_seam.end(), b);
    }
  }
}

TEST(KernelExtract, RefusesEmptyPartsUnclampedCurvesAndTooLittleRoom) {
  std::mt19937_64 rng(3);
  const Curve c = kelbra::test::random_curve(rng, 4, 8, 2, false, false);
  const double m = 0.5 * (c.start() + c.end());
  int rc = -1;
  (void)extract(c, false, m, m, m, 20, &rc);
  EXPECT_EQ(rc, KB_E_INVALID) << "an empty part";
  (void)extract(c, true, m, m, m, 20, &rc);
  EXPECT_EQ(rc, KB_E_INVALID) << "three equal parameters";
  (void)extract(c, false, c.start(), m, std::nan(""), 20, &rc);
  EXPECT_EQ(rc, KB_E_INVALID) << "NaN";
  (void)extract(c, false, c.start(), m, c.end(), 3, &rc);
  EXPECT_EQ(rc, KB_E_CAPACITY) << "a result larger than the room";
  Curve unclamped = c;
  unclamped.knots[0] -= 1.0;  // the first two knots below the domain start: multiplicity 2
  unclamped.knots[1] -= 0.5;
  (void)extract(unclamped, false, c.start() + 0.1, m, c.end() - 0.1, 20, &rc);
  EXPECT_EQ(rc, KB_E_INVALID) << "an unclamped start";
}
