// Knot removal. Removing one copy of the knot u = U[r] (multiplicity s) replaces the p - s + 1
// poles P[r-p .. r-s] by p - s new ones Q[r-p .. r-s-1]: from the left Q[i] = (P[i] -
// (1 - a_i) Q[i-1]) / a_i, from the right Q[i-1] = (P[i] - a_i Q[i]) / (1 - a_i), with
// a_i = (u - U[i]) / (U[i+p+1] - U[i]); each side computes half and a middle pole computed by
// both is their mean. The candidate is accepted only when its largest distance from the original
// curve over the stretch it changes is within the tolerance.
#include "platform/kelbra/core/remove.h"

#include <kelbra/base.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/kelbra/core/deviation.h"

namespace kelbra {
namespace {

constexpr int kHom = 4;
constexpr std::size_t kWindow = 3 * kMaxOrder + 2;  // poles of the candidate's local window

void load(const CurveArrays& c, std::size_t j, double* q) noexcept {
  const double* p = c.poles + j * static_cast<std::size_t>(c.dim);
  const double w = c.weights ? c.weights[j] : 1.0;
  const double f = c.weights && !c.homogeneous ? w : 1.0;
  for (int d = 0; d < 3; ++d) q[d] = d < c.dim ? p[d] * f : 0.0;
  q[3] = w;
}

// Stores a homogeneous pole in the arrays' convention.
void store(double* poles, double* weights, int dim, bool homogeneous, std::size_t i,
           const double* q) noexcept {
  double* p = poles + i * static_cast<std::size_t>(dim);
  if (weights) {
    weights[i] = q[3];
    const double f = homogeneous ? 1.0 : 1.0 / q[3];
    for (int d = 0; d < dim; ++d) p[d] = q[d] * f;
  } else {
    for (int d = 0; d < dim; ++d) p[d] = q[d];
  }
}

double box_size(const CurveView& c) noexcept {
  double lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
  for (std::size_t i = 0; i < c.num_poles; ++i) {
    const double w = c.weights && c.homogeneous ? c.weights[i] : 1.0;
    for (int d = 0; d < c.dim; ++d) {
      const double v = c.poles[i * static_cast<std::size_t>(c.dim) + d] / w;
      if (i == 0 || v < lo[d]) lo[d] = v;
      if (i == 0 || v > hi[d]) hi[d] = v;
    }
  }
  double s = 0.0;
  for (int d = 0; d < c.dim; ++d) s += (hi[d] - lo[d]) * (hi[d] - lo[d]);
  return std::sqrt(s);
}

// Tries to remove one copy of the knot at index r (the last of its run) from `cur`; on
// success the arrays are rewritten and true is returned. rc receives an evaluation failure.
bool try_remove(const CurveView& original, double tol, std::size_t r, CurveArrays* cur,
                const RemovalLimits& limits, int* rc) noexcept {
  const int k = cur->order, p = k - 1;
  const std::size_t n = cur->num_poles;
  const double* U = cur->knots;
  const double u = U[r];
  std::size_t s = 1;
  while (s <= r && U[r - s] == u) ++s;
  if (s > static_cast<std::size_t>(p)) return false;  // a run longer than p never comes here
  const std::size_t first = r - static_cast<std::size_t>(p), last = r - s;
  if ((limits.keep_start_leg && first <= 1) || (limits.keep_end_leg && last + 2 >= n)) return false;
  const std::size_t count = last - first;  // new poles
  // Estimates from the left (Q[first + m]) and from the right (Q[last - 1 - m]).
  std::array<double, kHom * kMaxOrder> left{}, right{};
  std::array<double, kHom> q_prev{}, q_next{}, pole{};
  const std::size_t half = (count + 1) / 2;
  load(*cur, first - 1, q_prev.data());
  for (std::size_t m = 0; m < half; ++m) {
    const std::size_t i = first + m;
    const double a = (u - U[i]) / (U[i + static_cast<std::size_t>(k)] - U[i]);
    load(*cur, i, pole.data());
    for (int g = 0; g < kHom; ++g) {
      left[m * kHom + g] = (pole[g] - (1.0 - a) * q_prev[g]) / a;
      q_prev[g] = left[m * kHom + g];
    }
  }
  load(*cur, last + 1, q_next.data());
  for (std::size_t m = 0; m < half; ++m) {
    const std::size_t i = last - m;
    const double a = (u - U[i]) / (U[i + static_cast<std::size_t>(k)] - U[i]);
    load(*cur, i, pole.data());
    for (int g = 0; g < kHom; ++g) {
      right[m * kHom + g] = (pole[g] - a * q_next[g]) / (1.0 - a);
      q_next[g] = right[m * kHom + g];
    }
  }
  std::array<double, kHom * kMaxOrder> fresh{};
  for (std::size_t m = 0; m < count; ++m) {
    const std::size_t from_right = count - 1 - m;
    for (int g = 0; g < kHom; ++g) {
      if (m < half && from_right < half) {
        fresh[m * kHom + g] = 0.5 * (left[m * kHom + g] + right[from_right * kHom + g]);
      } else if (m < half) {
        fresh[m * kHom + g] = left[m * kHom + g];
      } else {
        fresh[m * kHom + g] = right[from_right * kHom + g];
      }
    }
    if (!(fresh[m * kHom + 3] > 0.0)) return false;
  }
  // The candidate's window: new poles lo .. hi - 1 and their knots.
  const std::size_t lo = first >= static_cast<std::size_t>(p) ? first - p : 0;
  const std::size_t hi = std::min(n - 1, last + static_cast<std::size_t>(p));
  const std::size_t m = hi - lo;
  if (m < static_cast<std::size_t>(k) || m > kWindow) return false;
  std::array<double, kWindow * 3> wpoles;
  std::array<double, kWindow> wweights;
  std::array<double, kWindow + kMaxOrder> wknots;
  for (std::size_t i = lo; i < hi; ++i) {
    if (i < first) {
      load(*cur, i, pole.data());
    } else if (i < last) {
      std::memcpy(pole.data(), fresh.data() + (i - first) * kHom, sizeof(double) * kHom);
    } else {
      load(*cur, i + 1, pole.data());
    }
    store(wpoles.data(), cur->weights ? wweights.data() : nullptr, cur->dim, cur->homogeneous,
          i - lo, pole.data());
  }
  for (std::size_t i = lo; i < hi + static_cast<std::size_t>(k); ++i)
    wknots[i - lo] = i < r ? U[i] : U[i + 1];
  CurveView cand;
  cand.order = k;
  cand.dim = cur->dim;
  cand.num_poles = m;
  cand.poles = wpoles.data();
  cand.weights = cur->weights ? wweights.data() : nullptr;
  cand.homogeneous = cur->homogeneous;
  cand.knots = {wknots.data(), m + static_cast<std::size_t>(k)};
  Deviation dev;
  const int drc = parametric_deviation(cand, original, domain_start(cand), domain_end(cand), &dev);
  if (drc != KB_OK) {
    *rc = drc;
    return false;
  }
  if (!(dev.distance <= tol)) return false;
  // Accepted: the new poles in place of P[first .. last], the rest moved down by one.
  for (std::size_t i = 0; i < count; ++i)
    store(cur->poles, cur->weights, cur->dim, cur->homogeneous, first + i, fresh.data() + i * kHom);
  const std::size_t dim = static_cast<std::size_t>(cur->dim);
  std::memmove(cur->poles + last * dim, cur->poles + (last + 1) * dim,
               (n - last - 1) * dim * sizeof(double));
  if (cur->weights)
    std::memmove(cur->weights + last, cur->weights + last + 1, (n - last - 1) * sizeof(double));
  std::memmove(cur->knots + r, cur->knots + r + 1,
               (n + static_cast<std::size_t>(k) - r - 1) * sizeof(double));
  cur->num_poles = n - 1;
  return true;
}

}  // namespace

CurveView view_of(const CurveArrays& c) noexcept {
  CurveView v;
  v.order = c.order;
  v.dim = c.dim;
  v.num_poles = c.num_poles;
  v.poles = c.poles;
  v.weights = c.weights;
  v.homogeneous = c.homogeneous;
  v.knots = {c.knots, c.num_poles + static_cast<std::size_t>(c.order)};
  return v;
}

int copy_into(const CurveView& c, CurveArrays* out) noexcept {
  if (!out || !out->poles || !out->knots || out->capacity < c.num_poles ||
      (c.weights && !out->weights))
    return KB_E_CAPACITY;
  const std::size_t dim = static_cast<std::size_t>(c.dim);
  out->order = c.order;
  out->dim = c.dim;
  out->homogeneous = c.homogeneous;
  out->num_poles = c.num_poles;
  std::memmove(out->poles, c.poles, c.num_poles * dim * sizeof(double));
  if (c.weights) {
    std::memmove(out->weights, c.weights, c.num_poles * sizeof(double));
  } else {
    out->weights = nullptr;
  }
  std::memmove(out->knots, c.knots.data(), c.knots.size() * sizeof(double));
  return KB_OK;
}

int remove_knots(const CurveView& original, double tol, CurveArrays* out,
                 const RemovalLimits& limits) noexcept {
  if (const int rc = check_view(original); rc != KB_OK) return rc;
  if (!knots_non_decreasing(original) || !std::isfinite(tol) || tol < 0.0) return KB_E_INVALID;
  if (const int rc = copy_into(original, out); rc != KB_OK) return rc;
  if (tol == 0.0) tol = std::max(1e-12 * box_size(original), std::numeric_limits<double>::min());
  if (original.order < 2) return KB_OK;
  const double a = domain_start(original), e = domain_end(original);
  for (bool removed = true; removed;) {
    removed = false;
    const std::size_t k = static_cast<std::size_t>(out->order);
    for (std::size_t i = k; i < out->num_poles;) {
      std::size_t r = i;  // the last knot of the run that starts at i
      while (r + 1 < out->num_poles && out->knots[r + 1] == out->knots[i]) ++r;
      const double v = out->knots[i];
      int rc = KB_OK;
      if (v > a && v < e && try_remove(original, tol, r, out, limits, &rc)) {
        removed = true;
        continue;  // the same run, one shorter (or gone)
      }
      if (rc != KB_OK) return rc;
      i = r + 1;
    }
  }
  return KB_OK;
}

}  // namespace kelbra
