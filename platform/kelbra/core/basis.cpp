// Span search and the B-spline basis (Cox-de Boor in the triangular form).
//
// The reciprocals of the knot differences of a span depend on the knots only, so they are
// computed first, all independent of one another (the divisions pipeline), and the triangle
// itself is multiplications and additions. Each order up to kFixedOrders has its own
// instantiation with fully unrolled loops; higher orders take the run-time loop.
#include "platform/kelbra/core/basis.h"

#include <array>

#include "platform/kelbra/core/basis_impl.h"

namespace kelbra {

std::size_t find_span(std::span<const double> knots, int order, std::size_t num_poles,
                      double t) noexcept {
  return detail::find_span(knots.data(), order, num_poles, t);
}

std::size_t find_span_hint(std::span<const double> knots, int order, std::size_t num_poles,
                           double t, std::size_t hint) noexcept {
  const double* u = knots.data();
  const std::size_t first = static_cast<std::size_t>(order) - 1;
  if (hint >= first && hint + 1 < num_poles) {
    if (u[hint] <= t && t < u[hint + 1]) return hint;
    if (u[hint + 1] <= t && t < u[hint + 2]) return hint + 1;
  }
  return detail::find_span(u, order, num_poles, t);
}

void basis_functions(std::span<const double> knots, int order, std::size_t s, double t,
                     std::span<double> out) noexcept {
  detail::basis(knots.data(), order, s, t, out.data());
}

void basis_derivatives(std::span<const double> knots, int order, std::size_t s, double t, int nder,
                       double* out) noexcept {
  detail::basis_derivatives(knots.data(), order, s, t, nder, out);
}

}  // namespace kelbra
