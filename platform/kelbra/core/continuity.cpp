// One-sided evaluation and discontinuities at knots.
#include "platform/kelbra/core/continuity.h"

#include <kelbra/base.h>

#include <array>
#include <cmath>

#include "platform/kelbra/core/basis_impl.h"

namespace kelbra {

// Evaluates a curve on a chosen side of a knot and uses the pair of one-sided values to find
// interior knots where position, tangent direction or curvature jumps. The search groups equal
// knots, passes over those of too low multiplicity, and compares both sides at the rest, lowest
// derivative first. Evaluation errors stop the search and are returned as they are.
int evaluate_sided(const CurveView& c, double t, int nder, int side, double* out) noexcept {
  if (const int rc = check_view(c); rc != KB_OK) return rc;
  if (!out || nder < 0 || nder > kMaxDeriv || !std::isfinite(t)) return KB_E_INVALID;
  const double* u = c.knots.data();
  std::size_t s = detail::find_span(u, c.order, c.num_poles, t);
  // find_span gives the piece starting at t; from the left the previous non-empty one.
  if (side < 0 && u[s] == t) {
    // Walks back over repeated knots to the first equal one; the span before it ends at t. With
    // order 3, knots 0 0 0 1 1 2 2 2 and t = 1, s goes from 4 to 2. At the domain start nothing
    // precedes, so s stays.
    std::size_t prev = s;
    while (prev > static_cast<std::size_t>(c.order) - 1 && !(u[prev - 1] < u[prev])) --prev;
    if (prev > static_cast<std::size_t>(c.order) - 1) s = prev - 1;
  }
  return evaluate_on_span(c, s, t, nder, out);
}

namespace {

double norm(const double* v, int dim) noexcept {
  double s = 0.0;
  for (int d = 0; d < dim; ++d) s += v[d] * v[d];
  return std::sqrt(s);
}

// The curvature vector (C'' - (C'' . T) T) / |C'|^2 from the first two derivatives.
void curvature_vector(const double* d1, const double* d2, int dim, double* k) noexcept {
  const double len = norm(d1, dim);
  for (int d = 0; d < 3; ++d) k[d] = 0.0;
  if (!(len > 0.0)) return;
  double dot = 0.0;
  // Removing the tangential part and dividing by the squared speed makes the result independent of
  // parametrisation: C' = (2, 0), C'' = (3, 4) gives (0, 1).
  for (int d = 0; d < dim; ++d) dot += d2[d] * d1[d] / len;
  for (int d = 0; d < dim; ++d) k[d] = (d2[d] - dot * d1[d] / len) / (len * len);
}

bool differs(const CurveView& c, double t, int continuity, double tol, int* rc) noexcept {
  std::array<double, 9> l{}, r{};
  const int nder = continuity;
  *rc = evaluate_sided(c, t, nder, -1, l.data());
  if (*rc == KB_OK) *rc = evaluate_sided(c, t, nder, 1, r.data());
  // False here means failure, not agreement, so the caller must look at rc.
  if (*rc != KB_OK) return false;
  const int dim = c.dim;
  double gap[3] = {0, 0, 0};
  for (int d = 0; d < dim; ++d) gap[d] = l[d] - r[d];
  if (norm(gap, dim) > tol) return true;
  if (continuity < 1) return false;
  const double ll = norm(l.data() + dim, dim), lr = norm(r.data() + dim, dim);
  if ((ll > 0.0) != (lr > 0.0)) return true;
  if (ll > 0.0) {
    // Unit tangents are compared, so a jump in speed alone does not count.
    for (int d = 0; d < dim; ++d) gap[d] = l[dim + d] / ll - r[dim + d] / lr;
    if (norm(gap, dim) > tol) return true;
  }
  if (continuity < 2) return false;
  double kl[3], kr[3];
  curvature_vector(l.data() + dim, l.data() + 2 * dim, dim, kl);
  curvature_vector(r.data() + dim, r.data() + 2 * dim, dim, kr);
  for (int d = 0; d < dim; ++d) gap[d] = kl[d] - kr[d];
  const double scale = std::fmax(1.0, std::fmax(norm(kl, dim), norm(kr, dim)));
  return norm(gap, dim) > tol * scale;
}

}  // namespace

int find_discontinuities(const CurveView& c, int continuity, double tol, double* params,
                         std::size_t capacity, std::size_t* count) noexcept {
  if (const int rc = check_view(c); rc != KB_OK) return rc;
  if (continuity < 0 || continuity > 2 || !std::isfinite(tol) || !(tol > 0.0) || !count ||
      (capacity > 0 && !params))
    return KB_E_INVALID;
  const double a = domain_start(c), e = domain_end(c);
  // For order 4 and continuity 1 this is 2, so simple knots are skipped. At low orders it can be
  // zero or negative, and then each interior knot is tested.
  const int needed = c.order - 1 - continuity;  // a smaller multiplicity keeps the continuity
  std::size_t found = 0;
  for (std::size_t i = static_cast<std::size_t>(c.order); i < c.num_poles;) {
    std::size_t j = i + 1;
    while (j < c.num_poles && c.knots[j] == c.knots[i]) ++j;
    const double t = c.knots[i];
    if (t > a && t < e && static_cast<int>(j - i) >= needed) {
      int rc = KB_OK;
      if (differs(c, t, continuity, tol, &rc)) {
        // Counting goes on past capacity, so a call with capacity 0 yields the size needed.
        if (found < capacity) params[found] = t;
        ++found;
      }
      if (rc != KB_OK) return rc;
    }
    i = j;
  }
  *count = found;
  return found > capacity ? KB_E_CAPACITY : KB_OK;
}

}  // namespace kelbra
