// Bezier extraction of one span by blossoming: pole i of the segment over [a, b] is the
// blossom of the span at (a, ..., a, b, ..., b), with a repeated degree - i times, evaluated by
// de Boor's triangle with one argument a level.
#include "platform/kelbra/core/bezier_span.h"

#include <kelbra/base.h>

#include <array>

#include "platform/kelbra/core/basis.h"

namespace kelbra {

int extract_bezier_span(int order, std::size_t num_poles, int dim, std::span<const double> poles,
                        std::span<const double> knots, std::size_t s,
                        std::span<double> out) noexcept {
  if (order > kMaxOrder) return KB_E_ORDER;
  if (order < 2 || dim < 1) return KB_E_INVALID;
  const auto k = static_cast<std::size_t>(order);
  const auto d = static_cast<std::size_t>(dim);
  const std::size_t p = k - 1;
  if (num_poles < k || poles.size() < d * num_poles || knots.size() < num_poles + k ||
      out.size() < d * k || s < p || s >= num_poles)
    return KB_E_INVALID;
  const double a = knots[s], b = knots[s + 1];
  if (!(a < b)) return KB_E_INVALID;
  std::array<double, kMaxOrder> work{};
  for (std::size_t c = 0; c < d; ++c) {
    const double* row = poles.data() + c * num_poles + (s - p);
    for (std::size_t i = 0; i <= p; ++i) {
      for (std::size_t j = 0; j <= p; ++j) work[j] = row[j];
      for (std::size_t r = 1; r <= p; ++r) {
        const double u = r <= p - i ? a : b;
        for (std::size_t j = p; j >= r; --j) {
          const std::size_t g = s - p + j;  // the pole's index in the curve
          const double low = knots[g], high = knots[g + p + 1 - r];
          const double alpha = (u - low) / (high - low);
          work[j] = (1.0 - alpha) * work[j - 1] + alpha * work[j];
        }
      }
      out[c * k + i] = work[p];
    }
  }
  return KB_OK;
}

}  // namespace kelbra
