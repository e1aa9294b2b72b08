// Parametric deviation of two curves: every interval between consecutive breakpoints of either
// curve is sampled (the distance is smooth inside such an interval), and the three worst local
// maxima are refined by golden-section search between their neighbouring samples.
#include "platform/kelbra/core/deviation.h"

#include <kelbra/base.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace kelbra {
namespace {

struct Pair {
  const CurveView& a;
  const CurveView& b;
  int rc = KB_OK;
  double operator()(double t) noexcept {
    std::array<double, 3> pa{}, pb{};
    const int ra = evaluate(a, t, 0, pa.data()), rb = evaluate(b, t, 0, pb.data());
    if (ra != KB_OK || rb != KB_OK) rc = ra != KB_OK ? ra : rb;
    double s = 0.0;
    for (int d = 0; d < a.dim; ++d) s += (pa[d] - pb[d]) * (pa[d] - pb[d]);
    return std::sqrt(s);
  }
};

// Golden-section search for the maximum of f on [lo, hi].
template <class F>
Deviation golden(F& f, double lo, double hi) noexcept {
  constexpr double g = 0.6180339887498949;
  double x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
  double f1 = f(x1), f2 = f(x2);
  for (int i = 0; i < 60 && hi - lo > 1e-15 * (std::fabs(lo) + std::fabs(hi)); ++i) {
    if (f1 > f2) {
      hi = x2;
      x2 = x1;
      f2 = f1;
      x1 = hi - g * (hi - lo);
      f1 = f(x1);
    } else {
      lo = x1;
      x1 = x2;
      f1 = f2;
      x2 = lo + g * (hi - lo);
      f2 = f(x2);
    }
  }
  return f1 > f2 ? Deviation{f1, x1} : Deviation{f2, x2};
}

}  // namespace

int parametric_deviation(const CurveView& a, const CurveView& b, double t0, double t1,
                         Deviation* out) noexcept {
  if (const int rc = check_view(a); rc != KB_OK) return rc;
  if (const int rc = check_view(b); rc != KB_OK) return rc;
  if (a.dim != b.dim || !out || !(t0 <= t1) || !std::isfinite(t0) || !std::isfinite(t1))
    return KB_E_INVALID;
  Pair f{a, b};
  const int per = 4 * std::max(a.order, b.order) + 4;  // samples an interval
  // The worst local maxima seen: (value, left sample, right sample).
  struct Peak {
    double value = -1.0, lo = 0.0, hi = 0.0, at = 0.0;
  };
  std::array<Peak, 3> peaks;
  auto keep = [&](double value, double at, double lo, double hi) {
    Peak p{value, lo, hi, at};
    for (Peak& slot : peaks)
      if (p.value > slot.value) std::swap(p, slot);
  };
  std::size_t ia = 0, ib = 0;
  double left = t0;
  Deviation best{f(t0), t0};
  while (left < t1) {
    // The next breakpoint of either curve after `left`, or t1.
    double right = t1;
    while (ia < a.knots.size() && !(a.knots[ia] > left)) ++ia;
    while (ib < b.knots.size() && !(b.knots[ib] > left)) ++ib;
    if (ia < a.knots.size()) right = std::min(right, a.knots[ia]);
    if (ib < b.knots.size()) right = std::min(right, b.knots[ib]);
    double prev2 = -1.0, prev = f(left), tprev2 = left, tprev = left;
    for (int i = 1; i <= per; ++i) {
      const double t = i == per ? right : left + (right - left) * i / per;
      const double v = f(t);
      if (v > best.distance) best = {v, t};
      if (i >= 2 && prev >= prev2 && prev >= v) keep(prev, tprev, tprev2, t);
      prev2 = prev;
      tprev2 = tprev;
      prev = v;
      tprev = t;
    }
    keep(prev, tprev, tprev2, right);
    left = right;
  }
  for (const Peak& p : peaks) {
    if (p.value < 0.0 || !(p.lo < p.hi)) continue;
    const Deviation d = golden(f, p.lo, p.hi);
    if (d.distance > best.distance) best = d;
  }
  if (f.rc != KB_OK) return f.rc;
  *out = best;
  return KB_OK;
}

}  // namespace kelbra
