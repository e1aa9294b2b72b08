// Composite-series segments: evaluation, the exact change between the power basis on [-1, 1]
// and the Bezier form, Bezier parts and the segment's range box.
//
// Both changes of basis use one table, S(j, k) = the coefficient of u^k in
// (1 + u)^j (1 - u)^(p - j): a Bezier point b_j contributes C(p, j) 2^-p S(j, k) b_j to the
// power coefficient a_k (since s = (1 + u) / 2 turns the Bernstein polynomial of j into
// C(p, j) 2^-p (1 + u)^j (1 - u)^(p - j)), and a power coefficient a_k contributes
// S(j, k) / C(p, k) a_k to b_j (the blossom of u^k at j arguments +1 and p - j arguments -1).
// Every entry of the second matrix lies in [-1, 1], so no step amplifies rounding beyond the
// size of the values themselves.
#include "platform/kelbra/core/composite.h"

#include <kelbra/base.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace kelbra {

namespace {

constexpr int kHom = 4;
using Points = std::array<double, kHom * kMaxOrder>;

double binomial(int n, int k) noexcept {
  if (k < 0 || k > n) return 0.0;
  double r = 1.0;
  for (int i = 1; i <= k; ++i) r = r * (n - k + i) / i;
  return r;
}

// S(j, k) for degree p (the coefficients of (1 + u)^j (1 - u)^(p - j)).
double mixed(int p, int j, int k) noexcept {
  double sum = 0.0;
  for (int i = std::max(0, k - (p - j)); i <= std::min(j, k); ++i) {
    const double term = binomial(j, i) * binomial(p - j, k - i);
    sum += (k - i) % 2 == 0 ? term : -term;
  }
  return sum;
}

// Both halves of a Bezier segment split at its middle: `left` in place, `right` written.
void split_half(int order, double* left, double* right) noexcept {
  for (int k = 0; k < kHom; ++k) right[kHom * (order - 1) + k] = left[kHom * (order - 1) + k];
  for (int r = 1; r < order; ++r) {
    for (int j = order - 1; j >= r; --j)
      for (int k = 0; k < kHom; ++k)
        left[kHom * j + k] = 0.5 * (left[kHom * (j - 1) + k] + left[kHom * j + k]);
    for (int k = 0; k < kHom; ++k) right[kHom * (order - 1 - r) + k] = left[kHom * (order - 1) + k];
  }
}

// De Casteljau at t: the part before t in place (keep_left) or the part after it.
void split_at(int order, double* q, double t, bool keep_left) noexcept {
  Points before{}, after{};
  for (int i = 0; i < kHom * order; ++i) after[static_cast<std::size_t>(i)] = q[i];
  for (int k = 0; k < kHom; ++k)
    before[static_cast<std::size_t>(k)] = after[static_cast<std::size_t>(k)];
  for (int r = 1; r < order; ++r) {
    for (int j = 0; j < order - r; ++j)
      for (int k = 0; k < kHom; ++k) {
        const std::size_t at = static_cast<std::size_t>(kHom * j + k);
        after[at] = (1.0 - t) * after[at] + t * after[at + kHom];
      }
    for (int k = 0; k < kHom; ++k)
      before[static_cast<std::size_t>(kHom * r + k)] = after[static_cast<std::size_t>(k)];
  }
  const Points& kept = keep_left ? before : after;
  for (int i = 0; i < kHom * order; ++i) q[i] = kept[static_cast<std::size_t>(i)];
}

// The extreme of coordinate c (0 x, 1 y) of a Bezier segment on the side `high`, folded into
// *best: the end points are on the curve, the control points' hull bounds it. A part whose
// hull cannot improve on *best by more than rounding is done; others are halved, down to
// `depth` levels, where the hull itself is taken (it still holds the curve). False when the
// weights have not taken one sign by then.
bool fold_extreme(int order, double* q, int c, bool high, int depth, double* best) noexcept {
  bool positive = true, negative = true;
  for (int j = 0; j < order; ++j) {
    const double w = q[kHom * j + 3];
    positive = positive && w > 0.0;
    negative = negative && w < 0.0;
  }
  if (positive || negative) {
    auto value = [&](int j) { return q[kHom * j + c] / q[kHom * j + 3]; };
    auto better = [&](double a, double b) { return high ? a > b : a < b; };
    const double first = value(0), last = value(order - 1);
    if (better(first, *best)) *best = first;
    if (better(last, *best)) *best = last;
    double hull = first;
    for (int j = 1; j < order; ++j)
      if (better(value(j), hull)) hull = value(j);
    // Rounding of the hull's points, relative to their size, is all that is left.
    const double slack = 4.0 * 2.220446049250313e-16 * std::max(std::fabs(hull), std::fabs(*best));
    if (!better(hull, high ? *best + slack : *best - slack)) return true;
    if (depth == 0) {
      *best = hull;
      return true;
    }
  } else if (depth == 0) {
    return false;
  }
  Points right{};
  split_half(order, q, right.data());
  return fold_extreme(order, q, c, high, depth - 1, best) &&
         fold_extreme(order, right.data(), c, high, depth - 1, best);
}

}  // namespace

int row_width(int dimension, int code) noexcept {
  if (dimension == 2 && code >= 0 && code <= 3) return 2 + (code & 1) + ((code >> 1) & 1);
  if (dimension == 3 && (code == 0 || code == 1)) return 3 + code;
  return -1;
}

int make_segment(int dimension, int degree, int code, int basis, const double* coefficients,
                 Segment* out) noexcept {
  const int width = row_width(dimension, code);
  if (width < 0 || degree < 0 || degree > kMaxSegmentDegree || basis != 1 || !coefficients)
    return KB_E_INVALID;
  out->degree = degree;
  out->rational = (code & 1) != 0;
  out->coords = width - (out->rational ? 1 : 0);
  out->coefficients = coefficients;
  out->flat = dimension == 2 && out->coords == 3;
  return KB_OK;
}

int segment_point(const Segment& s, double u, double out[3]) noexcept {
  const int width = s.coords + (s.rational ? 1 : 0);
  std::array<double, 4> h{};
  for (int k = s.degree; k >= 0; --k) {
    const double* row = s.coefficients + static_cast<std::size_t>(k) * width;
    for (int c = 0; c < width; ++c)
      h[static_cast<std::size_t>(c)] = h[static_cast<std::size_t>(c)] * u + row[c];
  }
  const double w = s.rational ? h[static_cast<std::size_t>(s.coords)] : 1.0;
  if (w == 0.0) return KB_E_WEIGHT_SUM;
  out[0] = h[0] / w;
  out[1] = h[1] / w;
  out[2] = s.coords > 2 && !s.flat ? h[2] / w : 0.0;
  return KB_OK;
}

void segment_bezier(const Segment& s, double* out) noexcept {
  const int p = s.degree, width = s.coords + (s.rational ? 1 : 0);
  for (int j = 0; j <= p; ++j) {
    std::array<double, kHom> b{};
    for (int k = 0; k <= p; ++k) {
      const double f = mixed(p, j, k) / binomial(p, k);
      const double* row = s.coefficients + static_cast<std::size_t>(k) * width;
      for (int c = 0; c < (s.flat ? 2 : s.coords); ++c)
        b[static_cast<std::size_t>(c)] += f * row[c];
      b[3] += f * (s.rational ? row[s.coords] : (k == 0 ? 1.0 : 0.0));
    }
    for (int c = 0; c < kHom; ++c) out[kHom * j + c] = b[static_cast<std::size_t>(c)];
  }
}

void bezier_segment(int order, const double* bezier, int coords, bool rational,
                    double* coefficients) noexcept {
  const int p = order - 1, width = coords + (rational ? 1 : 0);
  const double scale = std::ldexp(1.0, -p);
  for (int k = 0; k <= p; ++k) {
    std::array<double, kHom> a{};
    for (int j = 0; j <= p; ++j) {
      const double f = binomial(p, j) * scale * mixed(p, j, k);
      const double* q = bezier + kHom * j;
      const double w = rational ? 1.0 : q[3];
      for (int c = 0; c < coords; ++c) a[static_cast<std::size_t>(c)] += f * (q[c] / w);
      a[3] += f * q[3];
    }
    double* row = coefficients + static_cast<std::size_t>(k) * width;
    for (int c = 0; c < coords; ++c) row[c] = a[static_cast<std::size_t>(c)];
    if (rational) row[coords] = a[3];
  }
}

void bezier_part(int order, double* bezier, double a, double b) noexcept {
  if (b < 1.0) split_at(order, bezier, b, true);
  if (a > 0.0) split_at(order, bezier, a / b, false);
}

int segment_box(const Segment& s, double low[2], double high[2]) noexcept {
  const std::size_t n = segment_values(s);
  for (std::size_t i = 0; i < n; ++i)
    if (!std::isfinite(s.coefficients[i])) return KB_E_INVALID;
  const int order = s.degree + 1;
  Points bezier{};
  segment_bezier(s, bezier.data());
  std::array<double, 3> start{};
  if (const int rc = segment_point(s, -1.0, start.data()); rc != KB_OK) return KB_E_BAD_WEIGHT;
  for (int c = 0; c < 2; ++c) {
    for (const bool side : {false, true}) {
      Points q = bezier;
      double best = start[static_cast<std::size_t>(c)];
      if (!fold_extreme(order, q.data(), c, side, 40, &best)) return KB_E_BAD_WEIGHT;
      (side ? high : low)[c] = best;
    }
  }
  return KB_OK;
}

}  // namespace kelbra
