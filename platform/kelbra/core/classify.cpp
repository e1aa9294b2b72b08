// Point-set classification by farthest-point sweeps, frames from two axes and angles in them.
#include "platform/kelbra/core/classify.h"

#include <kelbra/base.h>

#include <array>
#include <cmath>
#include <numbers>

namespace kelbra {
namespace {

using Vec = std::array<double, 3>;

Vec sub(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
double dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec cross(const Vec& a, const Vec& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
// The plain root of the sum of squares, unless that sum leaves the normal range (tiny or huge
// coordinates): then the scaled form, which neither underflows nor overflows.
double norm(const Vec& a) {
  const double sq = dot(a, a);
  if (sq >= 0x1p-900 && sq <= 0x1p900) return std::sqrt(sq);
  return std::hypot(a[0], a[1], a[2]);
}
Vec scaled(const Vec& a, double s) { return {a[0] * s, a[1] * s, a[2] * s}; }
bool finite(const double* v) {
  return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

// Point i of the set, divided by its weight when stored weighted; z dropped in two dimensions.
Vec point(const PointSetView& s, std::size_t i) {
  const double* p = s.pts3 + 3 * i;
  const double w = s.weights ? s.weights[i] : 1.0;
  return {p[0] / w, p[1] / w, s.dim == 2 ? 0.0 : p[2] / w};
}

// Index of the point for which `measure` is largest (the first of equals) and that value.
template <class Measure>
std::size_t farthest(const PointSetView& s, Measure measure, double* best) {
  std::size_t at = 0;
  *best = -1.0;
  for (std::size_t i = 0; i < s.count; ++i) {
    const double m = measure(point(s, i));
    if (m > *best) {
      *best = m;
      at = i;
    }
  }
  return at;
}

}  // namespace

int classify_points(const PointSetView& s, double tol, int* cls) noexcept {
  if ((s.count > 0 && !s.pts3) || (s.dim != 2 && s.dim != 3) || !cls || std::isnan(tol))
    return KB_E_INVALID;
  for (std::size_t i = 0; i < s.count; ++i) {
    if (s.weights && !(std::isfinite(s.weights[i]) && s.weights[i] > 0.0)) return KB_E_BAD_WEIGHT;
    const double* p = s.pts3 + 3 * i;
    if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || (s.dim == 3 && !std::isfinite(p[2])))
      return KB_E_INVALID;
  }

  Vec c{0.0, 0.0, 0.0};
  for (std::size_t i = 0; i < s.count; ++i) {
    const Vec p = point(s, i);
    for (int k = 0; k < 3; ++k) c[k] += p[k];
  }
  if (s.count > 0) c = scaled(c, 1.0 / static_cast<double>(s.count));
  if (!finite(c.data())) {  // the sum overflowed: the mean of the scaled points instead
    c = {0.0, 0.0, 0.0};
    for (std::size_t i = 0; i < s.count; ++i) {
      const Vec p = point(s, i);
      for (int k = 0; k < 3; ++k) c[k] += p[k] / static_cast<double>(s.count);
    }
  }

  // Coincident: everything within half the tolerance of the centroid (so any two points lie
  // within the tolerance of each other).
  double from_centroid = 0.0;
  const std::size_t ia = farthest(
      s, [&](const Vec& p) { return norm(sub(p, c)); }, &from_centroid);
  if (s.count <= 1 || from_centroid <= 0.5 * tol) {
    *cls = 1;
    return KB_OK;
  }

  // The centroid is a mean of the points, so some point lies at least as far from a as the
  // centroid does: |b - a| > tol / 2 > 0 and the direction is defined.
  const Vec a = point(s, ia);
  double span = 0.0;
  const std::size_t ib = farthest(
      s, [&](const Vec& p) { return norm(sub(p, a)); }, &span);
  const Vec u = scaled(sub(point(s, ib), a), 1.0 / span);

  double off_line = 0.0;
  const std::size_t ic = farthest(
      s, [&](const Vec& p) { return norm(cross(sub(p, a), u)); }, &off_line);
  if (off_line <= tol) {
    *cls = 2;
    return KB_OK;
  }
  if (s.dim == 2) {
    *cls = 3;
    return KB_OK;
  }

  Vec n = cross(u, sub(point(s, ic), a));
  n = scaled(n, 1.0 / norm(n));  // nonzero: point ic lies farther than tol from the line
  double off_plane = 0.0;
  (void)farthest(
      s, [&](const Vec& p) { return std::fabs(dot(sub(p, a), n)); }, &off_plane);
  *cls = off_plane <= tol ? 3 : 4;
  return KB_OK;
}

int frame_from_axes(const double x[3], const double z[3], double frame[3][3]) noexcept {
  if (!x || !z || !frame || !finite(x) || !finite(z)) return KB_E_INVALID;
  Vec zu{z[0], z[1], z[2]}, xu{x[0], x[1], x[2]};
  const double zl = norm(zu), xl = norm(xu);
  if (!(zl > 0.0) || !(xl > 0.0) || !std::isfinite(zl) || !std::isfinite(xl)) return KB_E_INVALID;
  zu = scaled(zu, 1.0 / zl);
  xu = scaled(xu, 1.0 / xl);
  const Vec xp = sub(xu, scaled(zu, dot(xu, zu)));
  const double sine = norm(xp);
  if (sine < 1e-12) return KB_E_PARALLEL;
  const Vec xf = scaled(xp, 1.0 / sine);
  const Vec yf = cross(zu, xf);
  for (int k = 0; k < 3; ++k) {
    frame[0][k] = xf[k];
    frame[1][k] = yf[k];
    frame[2][k] = zu[k];
  }
  return KB_OK;
}

int angle_in_frame(const double frame[3][3], const double v[3], double* angle) noexcept {
  if (!frame || !v || !angle || !finite(v)) return KB_E_INVALID;
  const Vec w{v[0], v[1], v[2]};
  const double cx = dot(w, {frame[0][0], frame[0][1], frame[0][2]});
  const double cy = dot(w, {frame[1][0], frame[1][1], frame[1][2]});
  if (cx == 0.0 && cy == 0.0) return KB_E_INVALID;
  constexpr double two_pi = 2.0 * std::numbers::pi;
  double a = std::atan2(cy, cx);
  if (a < 0.0) a += two_pi;
  if (a >= two_pi) a = 0.0;  // -tiny + 2 pi rounds to 2 pi
  *angle = a;
  return KB_OK;
}

}  // namespace kelbra
