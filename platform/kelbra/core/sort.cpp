// Sorting without allocation: the sorts break ties by input position, so an unstable sort gives
// the stable order without the temporary buffer a stable sort would take.
#include "platform/kelbra/core/sort.h"

#include <algorithm>
#include <cmath>

namespace kelbra {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// NaN sorts after every number and equal to another NaN: a strict weak order.
bool less(double a, double b) noexcept {
  if (std::isnan(a)) return false;
  return std::isnan(b) || a < b;
}

double planar_distance(const double* p, const double* q) noexcept {
  const double dx = q[0] - p[0], dy = q[1] - p[1];
  return std::sqrt(dx * dx + dy * dy);
}

}  // namespace

void sort_index(std::span<const double> values, std::span<int> order) noexcept {
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  std::sort(order.begin(), order.end(), [&](int a, int b) {
    const double va = values[static_cast<std::size_t>(a)], vb = values[static_cast<std::size_t>(b)];
    if (less(va, vb)) return true;
    if (less(vb, va)) return false;
    return a < b;
  });
}

void sort_values(std::span<double> values) noexcept {
  std::sort(values.begin(), values.end(), less);
}

std::size_t polar_sort(std::span<const double> pts3, const double centre[3], double tol,
                       std::span<PolarKey> keys, std::span<double> sorted3) noexcept {
  const std::size_t n = pts3.size() / 3;
  std::size_t m = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const double dx = pts3[3 * i] - centre[0], dy = pts3[3 * i + 1] - centre[1];
    const double r = std::sqrt(dx * dx + dy * dy);
    if (!(r >= tol)) continue;  // at the centre: no angle
    double a = std::atan2(dy, dx);
    if (a < 0.0) a += kTwoPi;
    if (a >= kTwoPi) a = 0.0;  // a tiny negative angle rounds up to the full turn
    keys[m++] = PolarKey{a, r, static_cast<int>(i)};
  }
  std::sort(keys.begin(), keys.begin() + static_cast<std::ptrdiff_t>(m),
            [](const PolarKey& a, const PolarKey& b) {
              if (a.angle != b.angle) return a.angle < b.angle;
              if (a.radius != b.radius) return a.radius < b.radius;
              return a.index < b.index;
            });

  // A point within tol of q lies within asin(tol / |q - centre|) of q's angle, so only the kept
  // points inside that angular reach (on either side of the seam) can be duplicates.
  auto point = [&](const PolarKey& k) { return &pts3[3 * static_cast<std::size_t>(k.index)]; };
  std::size_t kept = 0;
  for (std::size_t j = 0; j < m; ++j) {
    const PolarKey k = keys[j];
    const double reach = std::asin(std::min(1.0, tol / k.radius)) + 1e-12;
    bool duplicate = false;
    for (std::size_t q = kept; !duplicate && q-- > 0 && k.angle - keys[q].angle <= reach;)
      duplicate = planar_distance(point(k), point(keys[q])) < tol;
    for (std::size_t q = 0; !duplicate && q < kept && keys[q].angle + kTwoPi - k.angle <= reach;
         ++q)
      duplicate = planar_distance(point(k), point(keys[q])) < tol;
    if (!duplicate) keys[kept++] = k;
  }
  for (std::size_t j = 0; j < kept; ++j) {
    const double* p = point(keys[j]);
    sorted3[3 * j] = p[0];
    sorted3[3 * j + 1] = p[1];
    sorted3[3 * j + 2] = p[2];
  }
  return kept;
}

}  // namespace kelbra
