// Bezier segments by blossoming, degree elevation, and the join of curves end to end.
#include "platform/kelbra/core/join.h"

#include <kelbra/base.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace kelbra {

namespace {

constexpr int kHom = 4;  // homogeneous coordinates a pole

// Pole j of the view as (w x, w y, w z, w).
void homogeneous_pole(const CurveView& c, std::size_t j, double* q) noexcept {
  const double* p = c.poles + j * static_cast<std::size_t>(c.dim);
  const double w = c.weights ? c.weights[j] : 1.0;
  const double scale = (c.weights && !c.homogeneous) ? w : 1.0;
  q[0] = p[0] * scale;
  q[1] = p[1] * scale;
  q[2] = c.dim > 2 ? p[2] * scale : 0.0;
  q[3] = w;
}

bool clamped(const CurveView& c) noexcept {
  const std::size_t k = static_cast<std::size_t>(c.order);
  for (std::size_t i = 0; i + 1 < k; ++i)
    if (c.knots[i] != c.knots[k - 1]) return false;
  for (std::size_t i = c.num_poles + 1; i < c.num_poles + k; ++i)
    if (c.knots[i] != c.knots[c.num_poles]) return false;
  return true;
}

// Poles the member contributes to a join of the given order, its own first pole included.
std::size_t member_poles(const CurveView& c, int order) noexcept {
  if (c.order == order && clamped(c)) return c.num_poles;
  return count_spans(c) * static_cast<std::size_t>(order - 1) + 1;
}

// The member's start as the homogeneous pole the join writes first: its first pole when it is
// kept as it is, else the first pole of its first Bezier segment (a member whose knots are not
// clamped does not start at its first pole).
void member_start(const CurveView& c, int order, double* q) noexcept {
  if (c.order == order && clamped(c)) return homogeneous_pole(c, 0, q);
  std::size_t s = static_cast<std::size_t>(c.order) - 1;
  while (!(c.knots[s] < c.knots[s + 1])) ++s;
  std::array<double, kHom * kMaxOrder> bez{};
  bezier_of_span(c, s, bez.data());
  for (int k = 0; k < kHom; ++k) q[k] = bez[static_cast<std::size_t>(k)];
}

double distance(const double* a, const double* b) noexcept {
  const double dx = a[0] / a[3] - b[0] / b[3];
  const double dy = a[1] / a[3] - b[1] / b[3];
  const double dz = a[2] / a[3] - b[2] / b[3];
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Streams the joined poles and knots into the caller's arrays.
class JoinWriter {
 public:
  JoinWriter(const JoinLayout& layout, double* poles, double* weights, double* knots) noexcept
      : layout_(layout), poles_(poles), weights_(weights), knots_(knots) {}

  void knot(double u, int times = 1) noexcept {
    for (int i = 0; i < times; ++i) knots_[nk_++] = u;
  }
  // A homogeneous pole scaled by f.
  [[nodiscard]] int pole(const double* q, double f) noexcept {
    const double w = q[3] * f;
    if (!(w > 0.0)) return KB_E_BAD_WEIGHT;
    double* p = poles_ + 3 * np_;
    if (layout_.rational) {
      p[0] = q[0] * f;
      p[1] = q[1] * f;
      p[2] = q[2] * f;
      weights_[np_] = w;
    } else {
      p[0] = q[0] / q[3];
      p[1] = q[1] / q[3];
      p[2] = q[2] / q[3];
    }
    last_ = {q[0] * f, q[1] * f, q[2] * f, w};
    ++np_;
    return KB_OK;
  }
  [[nodiscard]] const double* last() const noexcept { return last_.data(); }

 private:
  const JoinLayout& layout_;
  double* poles_;
  double* weights_;
  double* knots_;
  std::size_t np_ = 0, nk_ = 0;
  std::array<double, kHom> last_{};
};

// Writes member c (all poles but the first when `skip_first`) scaled by f; interior knots are
// shifted by `offset`.
int write_member(const CurveView& c, int order, double offset, double f, bool skip_first,
                 JoinWriter& out) noexcept {
  const std::size_t first = static_cast<std::size_t>(c.order) - 1;
  std::array<double, kHom> q{};
  if (c.order == order && clamped(c)) {
    for (std::size_t j = skip_first ? 1 : 0; j < c.num_poles; ++j) {
      homogeneous_pole(c, j, q.data());
      if (const int rc = out.pole(q.data(), f); rc != KB_OK) return rc;
    }
    for (std::size_t i = static_cast<std::size_t>(order); i < c.num_poles; ++i)
      out.knot(c.knots[i] + offset);
    return KB_OK;
  }
  std::array<double, kHom * kMaxOrder> bez{};
  std::array<double, kHom * kMaxOrder> raised{};
  bool first_span = true;
  for (std::size_t s = first; s < c.num_poles; ++s) {
    if (!(c.knots[s] < c.knots[s + 1])) continue;
    if (!first_span) out.knot(c.knots[s] + offset, order - 1);
    bezier_of_span(c, s, bez.data());
    elevate_bezier(c.order, kHom, bez.data(), order - c.order, raised.data());
    for (int j = (first_span && !skip_first) ? 0 : 1; j < order; ++j)
      if (const int rc = out.pole(raised.data() + kHom * j, f); rc != KB_OK) return rc;
    first_span = false;
  }
  return KB_OK;
}

}  // namespace

std::size_t count_spans(const CurveView& c) noexcept {
  std::size_t count = 0;
  for (std::size_t s = static_cast<std::size_t>(c.order) - 1; s < c.num_poles; ++s)
    if (c.knots[s] < c.knots[s + 1]) ++count;
  return count;
}

void bezier_of_span(const CurveView& c, std::size_t s, double* out) noexcept {
  const int p = c.order - 1;
  const double a = c.knots[s], b = c.knots[s + 1];
  const double* u = c.knots.data();
  std::array<double, kHom * kMaxOrder> d{};
  for (int i = 0; i <= p; ++i) {
    // Bezier pole i is the blossom at (a repeated p - i times, b repeated i times).
    for (int j = 0; j <= p; ++j)
      homogeneous_pole(c, s - static_cast<std::size_t>(p) + static_cast<std::size_t>(j),
                       d.data() + kHom * j);
    for (int r = 1; r <= p; ++r) {
      const double t = r <= p - i ? a : b;
      for (int j = p; j >= r; --j) {
        const double lo = u[s - static_cast<std::size_t>(p - j)];
        const double hi = u[s + 1 + static_cast<std::size_t>(j - r)];
        const double alpha = (t - lo) / (hi - lo);
        for (int k = 0; k < kHom; ++k)
          d[kHom * j + k] = (1.0 - alpha) * d[kHom * (j - 1) + k] + alpha * d[kHom * j + k];
      }
    }
    for (int k = 0; k < kHom; ++k) out[kHom * i + k] = d[kHom * p + k];
  }
}

void elevate_bezier(int order, int dim, const double* in, int times, double* out) noexcept {
  const int p = order - 1;
  auto binom = [](int n, int k) {
    double r = 1.0;
    for (int i = 1; i <= k; ++i) r = r * (n - k + i) / i;
    return r;
  };
  for (int i = 0; i <= p + times; ++i) {
    double* q = out + static_cast<std::size_t>(dim) * i;
    for (int k = 0; k < dim; ++k) q[k] = 0.0;
    const double denom = binom(p + times, i);
    for (int j = std::max(0, i - times); j <= std::min(p, i); ++j) {
      const double f = binom(p, j) * binom(times, i - j) / denom;
      for (int k = 0; k < dim; ++k) q[k] += f * in[static_cast<std::size_t>(dim) * j + k];
    }
  }
}

int join_layout(std::span<const CurveView> members, JoinLayout* layout) noexcept {
  if (members.empty() || !layout) return KB_E_INVALID;
  JoinLayout l;
  for (const CurveView& c : members) {
    if (const int rc = check_view(c); rc != KB_OK) return rc;
    if (!(domain_start(c) < domain_end(c)) || !knots_non_decreasing(c)) return KB_E_INVALID;
    l.order = std::max(l.order, c.order);
    l.rational = l.rational || c.weights != nullptr;
  }
  if (l.order < 2) return KB_E_INVALID;
  for (const CurveView& c : members) l.num_poles += member_poles(c, l.order);
  l.num_poles -= members.size() - 1;
  *layout = l;
  return KB_OK;
}

int join_curves(std::span<const CurveView> members, double gap_tol, const JoinLayout& layout,
                double* poles, double* weights, double* knots) noexcept {
  JoinWriter out(layout, poles, weights, knots);
  const int k = layout.order;
  double u = domain_start(members[0]);
  out.knot(u, k);
  for (std::size_t i = 0; i < members.size(); ++i) {
    const CurveView& c = members[i];
    double f = 1.0;
    if (i > 0) {
      std::array<double, kHom> start{};
      member_start(c, k, start.data());
      if (!(start[3] > 0.0)) return KB_E_BAD_WEIGHT;
      if (!(distance(out.last(), start.data()) <= gap_tol)) return KB_E_FAILED;
      f = out.last()[3] / start[3];
      out.knot(u, k - 1);
    }
    const double offset = u - domain_start(c);
    if (const int rc = write_member(c, k, offset, f, i > 0, out); rc != KB_OK) return rc;
    u = domain_end(c) + offset;
  }
  out.knot(u, k);
  return KB_OK;
}

int prepare_knots(int order, std::size_t num_poles, std::span<double> knots) noexcept {
  const std::size_t k = static_cast<std::size_t>(order);
  if (order < 1 || num_poles < k || knots.size() < k + num_poles) return KB_E_INVALID;
  const std::size_t count = k + num_poles;
  for (std::size_t i = 1; i < count; ++i)
    if (!(knots[i - 1] <= knots[i])) return KB_E_INVALID;
  const double a = knots[k - 1], b = knots[num_poles];
  if (!(a < b) || !std::isfinite(b - a)) return KB_E_INVALID;
  // Knots near a domain end become that end, the others the knot before them: snapping an end
  // onto its neighbour would move the domain off [0, 1] and, at the far end, turn the end knots
  // into an interior run longer than the order.
  const double snap = 1e-12 * (b - a);
  for (std::size_t i = 0; i < count; ++i) {
    if (std::fabs(knots[i] - a) < snap) {
      knots[i] = a;
    } else if (std::fabs(knots[i] - b) < snap) {
      knots[i] = b;
    } else if (i > 0 && knots[i] - knots[i - 1] < snap) {
      knots[i] = knots[i - 1];
    }
  }
  std::size_t run = 1;
  for (std::size_t i = 1; i < count; ++i) {
    run = knots[i] == knots[i - 1] ? run + 1 : 1;
    if (run > k && knots[i] > a && knots[i] < b) return KB_E_INVALID;
  }
  for (std::size_t i = 0; i < count; ++i) knots[i] = (knots[i] - a) / (b - a);
  return KB_OK;
}

bool is_degenerate(const CurveView& c, double tol) noexcept {
  std::array<double, kHom> first{}, q{};
  homogeneous_pole(c, 0, first.data());
  for (std::size_t j = 1; j < c.num_poles; ++j) {
    homogeneous_pole(c, j, q.data());
    if (!(distance(first.data(), q.data()) <= tol)) return false;
  }
  return true;
}

}  // namespace kelbra
