// Sampling spans by a bound of their second derivative.
#include "platform/kelbra/core/sample.h"

#include <kelbra/base.h>

#include <array>
#include <cmath>

#include "platform/kelbra/core/basis_impl.h"
#include "platform/kelbra/core/join.h"

namespace kelbra {
namespace {

// A bound of |C''| on span s.
double second_bound(const CurveView& c, std::size_t s, int* rc) noexcept {
  const int p = c.order - 1;
  const double a = c.knots[s], b = c.knots[s + 1], h = b - a;
  // Degree 1 traces a straight segment, with weights or without, so a single chord already fits
  // it.
  if (p < 2) return 0.0;
  if (!c.weights) {
    std::array<double, 4 * kMaxOrder> bez{};
    bezier_of_span(c, s, bez.data());
    double worst = 0.0;
    for (int i = 0; i + 2 <= p; ++i) {
      double sq = 0.0;
      for (int d = 0; d < 3; ++d) {
        // The second derivative of a Bezier form is itself a Bezier form with these differences,
        // times p (p - 1) / h^2, as poles; it stays in their hull, so the longest one bounds it.
        const double v = bez[4 * (i + 2) + d] - 2 * bez[4 * (i + 1) + d] + bez[4 * i + d];
        sq += v * v;
      }
      worst = std::fmax(worst, std::sqrt(sq));
    }
    return p * (p - 1) * worst / (h * h);
  }
  double worst = 0.0;
  const int n = 4 * c.order + 1;
  std::array<double, 9> out{};
  for (int i = 0; i < n; ++i) {
    const double t = a + h * i / (n - 1);
    // The span index stays s even at t = b, so the last sample belongs to this span's piece and
    // not to the next one.
    if (const int e = evaluate_on_span(c, s, t, 2, out.data()); e != KB_OK) {
      *rc = e;
      return 0.0;
    }
    double sq = 0.0;
    // The second derivative follows the point and the first derivative, dim values each: entries 4
    // and 5 in the plane.
    for (int d = 0; d < c.dim; ++d) sq += out[2 * c.dim + d] * out[2 * c.dim + d];
    worst = std::fmax(worst, std::sqrt(sq));
  }
  // The peak may fall between samples, hence the margin of one half.
  return 1.5 * worst;
}

}  // namespace

int span_steps(const CurveView& c, double tol, std::size_t* steps, std::size_t* spans,
               std::size_t* points) noexcept {
  if (const int rc = check_view(c); rc != KB_OK) return rc;
  if (!std::isfinite(tol) || !(tol > 0.0) || !spans || !points) return KB_E_INVALID;
  std::size_t count = 0, total = 1;
  for (std::size_t s = static_cast<std::size_t>(c.order) - 1; s < c.num_poles; ++s) {
    if (!(c.knots[s] < c.knots[s + 1])) continue;
    int rc = KB_OK;
    const double m = second_bound(c, s, &rc);
    if (rc != KB_OK) return rc;
    const double h = c.knots[s + 1] - c.knots[s];
    // Solves M (h / n)^2 / 8 <= tol for n: M = 8, h = 3 and tol = 0.25 give sqrt(36) = 6 steps.
    const double need = std::ceil(std::sqrt(m * h * h / (8.0 * tol)));
    // The cap is tested before the cast, since converting a huge or infinite double to an integer
    // is undefined.
    const std::size_t n = need > 1.0 ? (need < 1e7 ? static_cast<std::size_t>(need) : 10000000) : 1;
    if (steps) steps[count] = n;
    ++count;
    total += n;
  }
  *spans = count;
  *points = total;
  return KB_OK;
}

int sample_spans(const CurveView& c, const std::size_t* steps, double* points,
                 double* params) noexcept {
  if (const int rc = check_view(c); rc != KB_OK) return rc;
  if (!steps || !points) return KB_E_INVALID;
  const std::size_t dim = static_cast<std::size_t>(c.dim);
  std::size_t at = 0, span = 0;
  for (std::size_t s = static_cast<std::size_t>(c.order) - 1; s < c.num_poles; ++s) {
    const double a = c.knots[s], b = c.knots[s + 1];
    // Must skip the same spans as span_steps, or steps[span] would go to the wrong span.
    if (!(a < b)) continue;
    const std::size_t n = steps[span++];
    // Later spans start at 1 because their first point is the previous span's last: steps 3 and 2
    // give 6 points.
    for (std::size_t i = at == 0 ? 0 : 1; i <= n; ++i) {
      // The end takes b itself, so rounding cannot shift the sample off the knot.
      const double t = i == n ? b : a + (b - a) * static_cast<double>(i) / static_cast<double>(n);
      if (const int rc = evaluate_on_span(c, s, t, 0, points + at * dim); rc != KB_OK) return rc;
      if (params) params[at] = t;
      ++at;
    }
  }
  return KB_OK;
}

}  // namespace kelbra
