// Continuations beyond an end and the minimum-norm change through a point. Poles are handled as
// homogeneous 4-D points (w x, w y, w z, w).
#include "platform/kelbra/core/extend.h"

#include <kelbra/base.h>

#include <array>
#include <cmath>
#include <cstring>

#include "platform/kelbra/core/basis_impl.h"

namespace kelbra {
namespace {

// Four slots whatever the curve's dimension, so the weight is at index 3 for planar curves too,
// with z held at 0.
constexpr int kHom = 4;

// Brings pole j to homogeneous form from any of the three storages: no weights (w = 1), Cartesian
// with weights, or already weighted. A Cartesian (3, 2) with weight 2 becomes (6, 4, 0, 2).
void load(const CurveView& c, std::size_t j, double* q) noexcept {
  const double* p = c.poles + j * static_cast<std::size_t>(c.dim);
  const double w = c.weights ? c.weights[j] : 1.0;
  const double f = c.weights && !c.homogeneous ? w : 1.0;
  for (int d = 0; d < 3; ++d) q[d] = d < c.dim ? p[d] * f : 0.0;
  q[3] = w;
}

// The inverse of load, writing in the storage form of c. Dividing by q[3] requires a nonzero
// weight, which is why new segments are checked or built with positive weights before they get
// here.
void store(const CurveView& c, CurveArrays* out, std::size_t i, const double* q) noexcept {
  double* p = out->poles + i * static_cast<std::size_t>(c.dim);
  if (c.weights) {
    out->weights[i] = q[3];
    const double f = c.homogeneous ? 1.0 : 1.0 / q[3];
    for (int d = 0; d < c.dim; ++d) p[d] = q[d] * f;
  } else {
    for (int d = 0; d < c.dim; ++d) p[d] = q[d] / q[3];
  }
}

// The Bezier poles of piece s's polynomial over [a, b] (any a < b, also beyond the span):
// blossoms at (a^(p-i), b^i).
void piece_bezier(const CurveView& c, std::size_t s, double a, double b, double* out) noexcept {
  const int p = c.order - 1;
  const double* u = c.knots.data();
  std::array<double, kHom * kMaxOrder> d{};
  // Pole i takes a in the first p - i levels and b in the last i; for a cubic, pole 1 uses a, a,
  // b. Pole 0 is therefore the point at a and pole p the point at b. The triangle overwrites d, so
  // the poles are loaded afresh for each i.
  for (int i = 0; i <= p; ++i) {
    for (int j = 0; j <= p; ++j)
      load(c, s - static_cast<std::size_t>(p) + static_cast<std::size_t>(j), d.data() + kHom * j);
    for (int r = 1; r <= p; ++r) {
      const double t = r <= p - i ? a : b;
      // Descending j keeps d[j - 1] at the previous level until it has been used.
      for (int j = p; j >= r; --j) {
        const double lo = u[s - static_cast<std::size_t>(p - j)];
        const double hi = u[s + 1 + static_cast<std::size_t>(j - r)];
        // The knots lo and hi enclose span s, so a non-empty span keeps the divisor positive.
        // Beyond the span alpha leaves [0, 1] and the combination is no longer convex: positive
        // weights can yield a weight of zero or less.
        const double alpha = (t - lo) / (hi - lo);
        for (int k = 0; k < kHom; ++k)
          d[kHom * j + k] = (1.0 - alpha) * d[kHom * (j - 1) + k] + alpha * d[kHom * j + k];
      }
    }
    for (int k = 0; k < kHom; ++k) out[kHom * i + k] = d[kHom * p + k];
  }
}

// True when the order knots at that end coincide. write_extended depends on it: it replaces this
// block of equal knots by one fewer copies and a new end block.
bool clamped_end(const CurveView& c, bool at_start) noexcept {
  const std::size_t k = static_cast<std::size_t>(c.order), n = c.num_poles;
  for (std::size_t i = 0; i + 1 < k; ++i) {
    if (at_start && c.knots[i] != c.knots[k - 1]) return false;
    if (!at_start && c.knots[n + 1 + i] != c.knots[n]) return false;
  }
  return true;
}

// The end span (the first or last non-empty one).
std::size_t end_span(const CurveView& c, bool at_start) noexcept {
  const double t = at_start ? domain_start(c) : domain_end(c);
  return detail::find_span(c.knots.data(), c.order, c.num_poles, t);
}

// Length of the first derivative of piece s at t, also beyond the span. A failure returns 0 and
// sets *rc, which is never reset to KB_OK here, so a caller may sum many calls and test rc once
// afterwards.
double speed(const CurveView& c, std::size_t s, double t, int* rc) noexcept {
  std::array<double, 6> out{};
  if (const int e = evaluate_on_span(c, s, t, 1, out.data()); e != KB_OK) {
    *rc = e;
    return 0.0;
  }
  double sq = 0.0;
  for (int d = 0; d < c.dim; ++d) sq += out[c.dim + d] * out[c.dim + d];
  return std::sqrt(sq);
}

// Arc length of piece s's polynomial between t0 and t1: 8 panels of 8-point Gauss-Legendre.
double piece_length(const CurveView& c, std::size_t s, double t0, double t1, int* rc) noexcept {
  static constexpr double x[4] = {0.1834346424956498, 0.5255324099163290, 0.7966664774136267,
                                  0.9602898564975363};
  static constexpr double w[4] = {0.3626837833783620, 0.3137066458778873, 0.2223810344533745,
                                  0.1012285362903763};
  double sum = 0.0;
  const int panels = 8;
  for (int k = 0; k < panels; ++k) {
    const double a = t0 + (t1 - t0) * k / panels, b = t0 + (t1 - t0) * (k + 1) / panels;
    const double m = 0.5 * (a + b), h = 0.5 * (b - a);
    // The nodes lie symmetrically about the panel's middle, so four abscissae serve eight points.
    for (int i = 0; i < 4; ++i)
      sum += w[i] * h * (speed(c, s, m - h * x[i], rc) + speed(c, s, m + h * x[i], rc));
  }
  // Towards the start t1 < t0 and h is negative, hence the absolute value.
  return std::fabs(sum);
}

// Writes the curve with a new end segment of homogeneous poles `seg` (order values, the
// junction pole first at the end, last at the start) over a parameter length h.
int write_extended(const CurveView& c, bool at_start, const double* seg, double h,
                   CurveArrays* out) noexcept {
  const std::size_t k = static_cast<std::size_t>(c.order), p = k - 1, n = c.num_poles;
  // Capacity is counted in poles: p new ones join the n old, as the junction pole is shared.
  // Nothing in out has been written yet at this return.
  if (out->capacity < n + p) return KB_E_CAPACITY;
  std::array<double, kHom> q{};
  out->order = c.order;
  out->dim = c.dim;
  out->homogeneous = c.homogeneous;
  out->num_poles = n + p;
  if (!c.weights) out->weights = nullptr;
  if (at_start) {
    // Moves from the last pole down, so if out shares its arrays with c no pole is overwritten
    // before it has been read.
    for (std::size_t i = n; i-- > 0;) {
      load(c, i, q.data());
      store(c, out, i + p, q.data());
    }
    for (std::size_t i = 0; i < p; ++i) store(c, out, i, seg + kHom * i);
    const double s = domain_start(c);
    // The first k knots, all equal to s, are left out here and return as p copies. A cubic on 0 0
    // 0 0 1 1 1 1 with h = 1 becomes -1 four times, 0 three times, 1 four times: 11 knots for 7
    // poles.
    std::memmove(out->knots + k + p, c.knots.data() + k, (n) * sizeof(double));
    for (std::size_t i = 0; i < k; ++i) out->knots[i] = s - h;
    for (std::size_t i = 0; i < p; ++i) out->knots[k + i] = s;
  } else {
    for (std::size_t i = 0; i < n; ++i) {
      load(c, i, q.data());
      store(c, out, i, q.data());
    }
    // Starts at 1 because seg[0] is the junction, already present as the curve's own last pole.
    for (std::size_t i = 1; i <= p; ++i) store(c, out, n - 1 + i, seg + kHom * i);
    const double e = domain_end(c);
    // Copies all knots but the last, which leaves p copies of e at the junction before the k
    // copies of e + h.
    std::memmove(out->knots, c.knots.data(), (n + p) * sizeof(double));
    for (std::size_t i = 0; i < k; ++i) out->knots[n + p + i] = e + h;
  }
  return KB_OK;
}

}  // namespace

int extend_polynomial(const CurveView& c, bool at_start, double distance, CurveArrays* out,
                      bool* partial) noexcept {
  if (const int rc = check_view(c); rc != KB_OK) return rc;
  if (!out || !partial || !std::isfinite(distance) || !(distance > 0.0) ||
      !clamped_end(c, at_start) || c.order < 2)
    return KB_E_INVALID;
  *partial = false;
  const std::size_t s = end_span(c, at_start);
  const double end = at_start ? domain_start(c) : domain_end(c);
  const double dir = at_start ? -1.0 : 1.0;
  int rc = KB_OK;
  // Scratch that every call of segment overwrites. Before write_extended, segment must have been
  // called last with the very length that is passed on.
  std::array<double, kHom * kMaxOrder> seg{};
  // The segment over a parameter length h, weights positive.
  auto segment = [&](double h) {
    if (at_start) {
      piece_bezier(c, s, end - h, end, seg.data());
    } else {
      piece_bezier(c, s, end, end + h, seg.data());
    }
    // Positive Bezier weights keep the weight function positive over the whole segment, so
    // evaluation there cannot meet a zero divisor.
    for (int i = 0; i < c.order; ++i)
      if (!(seg[static_cast<std::size_t>(kHom * i + 3)] > 0.0)) return false;
    return true;
  };
  auto length = [&](double h) { return piece_length(c, s, end, end + dir * h, &rc); };
  const double v = speed(c, s, end, &rc);
  const double span = c.knots[s + 1] - c.knots[s];
  // First guess from the end speed: distance 6 at speed 2 gives 3, exact if the speed stays
  // constant. With zero speed at the end, the width of the end span serves as the starting length.
  double hi = v > 0.0 ? distance / v : span, lo = 0.0;
  // Widen until the length is reached, the weights fail or the length stops growing.
  double reach = length(hi);
  for (int i = 0; i < 80 && rc == KB_OK && reach < distance; ++i) {
    if (!segment(2 * hi)) break;
    const double next = length(2 * hi);
    // A rational curve can approach a finite point as its parameter grows, so its length may level
    // off below the distance; doubling further would gain nothing.
    if (!(next > reach * (1 + 1e-12))) break;
    lo = hi;
    hi *= 2;
    reach = next;
  }
  if (rc != KB_OK) return rc;
  if (reach < distance || !segment(hi)) {
    // Short of the distance: the longest continuation with positive weights.
    double good = lo;
    for (int i = 0; i < 60; ++i) {
      const double mid = 0.5 * (good + hi);
      if (segment(mid)) {
        good = mid;
      } else {
        hi = mid;
      }
    }
    if (!(good > 0.0) || !segment(good)) return KB_E_FAILED;
    *partial = true;
    return write_extended(c, at_start, seg.data(), good, out);
  }
  // Bisection with Newton steps: L(h) = distance, L'(h) = speed.
  double h = hi;
  // Length grows with h, so lo (too short) and hi (long enough) bracket the solution. Each pass
  // tightens one side, and a Newton step that is not strictly inside the bracket is replaced by
  // the midpoint.
  for (int i = 0; i < 200; ++i) {
    const double f = length(h) - distance;
    if (rc != KB_OK) return rc;
    if (std::fabs(f) <= 1e-14 * distance) break;
    if (f > 0.0) {
      hi = h;
    } else {
      lo = h;
    }
    const double slope = speed(c, s, end + dir * h, &rc);
    double next = slope > 0.0 ? h - f / slope : 0.5 * (lo + hi);
    if (!(next > lo && next < hi)) next = 0.5 * (lo + hi);
    // The step no longer changes h in double precision, so further passes would repeat themselves.
    if (next == h) break;
    h = next;
  }
  // The search measured lengths without rebuilding seg, so the poles are computed again for the
  // final h.
  if (!segment(h)) return KB_E_FAILED;
  return write_extended(c, at_start, seg.data(), h, out);
}

int extend_straight(const CurveView& c, bool at_start, double distance, CurveArrays* out) noexcept {
  if (const int rc = check_view(c); rc != KB_OK) return rc;
  if (!out || !std::isfinite(distance) || !(distance > 0.0) || !clamped_end(c, at_start) ||
      c.order < 2)
    return KB_E_INVALID;
  const std::size_t s = end_span(c, at_start);
  const double end = at_start ? domain_start(c) : domain_end(c);
  std::array<double, 9> d{};
  if (const int rc = evaluate_on_span(c, s, end, 1, d.data()); rc != KB_OK) return rc;
  double len = 0.0;
  for (int k = 0; k < c.dim; ++k) len += d[c.dim + k] * d[c.dim + k];
  len = std::sqrt(len);
  // Without a tangent there is no direction to continue in, and len divides below.
  if (!(len > 0.0)) return KB_E_ZERO_TANGENT;
  const int p = c.order - 1;
  const double sign = at_start ? -1.0 : 1.0;
  std::array<double, kHom * kMaxOrder> seg{};
  // Poles at equal steps from the junction outward; the junction pole keeps its weight.
  for (int i = 0; i <= p; ++i) {
    const double step = sign * distance * i / p;
    // seg runs in parameter order, so at the start the junction (step 0) goes into the last slot
    // and the far end into the first.
    double* q = seg.data() + kHom * (at_start ? p - i : i);
    for (int k = 0; k < 3; ++k) q[k] = k < c.dim ? d[k] + step * d[c.dim + k] / len : 0.0;
    q[3] = 1.0;
  }
  // For a curve without weights this keeps the end speed: a cubic extended by 6 at speed 2 gets
  // poles at steps 0, 2, 4, 6 over a length of 3, again speed 2.
  return write_extended(c, at_start, seg.data(), distance / len, out);
}

int modify_through_point(const CurveView& c, double u, const double* point, bool keep_ends,
                         double* poles) noexcept {
  if (const int rc = check_view(c); rc != KB_OK) return rc;
  if (!point || !poles || !std::isfinite(u) || u < domain_start(c) || u > domain_end(c))
    return KB_E_INVALID;
  const std::size_t s = detail::find_span(c.knots.data(), c.order, c.num_poles, u);
  std::array<double, kMaxOrder> n{};
  detail::basis(c.knots.data(), c.order, s, u, n.data());
  const std::size_t first = s + 1 - static_cast<std::size_t>(c.order);
  double sum_w = 0.0;
  for (int j = 0; j < c.order; ++j) sum_w += n[j] * (c.weights ? c.weights[first + j] : 1.0);
  if (!(sum_w > 0.0)) return KB_E_WEIGHT_SUM;
  std::array<double, 3> at{};
  if (const int rc = evaluate_on_span(c, s, u, 0, at.data()); rc != KB_OK) return rc;
  const std::size_t dim = static_cast<std::size_t>(c.dim);
  double sq = 0.0;
  std::array<double, kMaxOrder> r{};
  for (int j = 0; j < c.order; ++j) {
    const std::size_t i = first + static_cast<std::size_t>(j);
    const bool fixed = keep_ends && (i == 0 || i + 1 == c.num_poles);
    // The rational basis value: how far the curve point moves when pole i moves by one unit. Zero
    // for a held end pole takes it out of both the sum and the change.
    r[j] = fixed ? 0.0 : n[j] * (c.weights ? c.weights[i] : 1.0) / sum_w;
    sq += r[j] * r[j];
  }
  // Happens when only held poles influence the point, as at a clamped end with keep_ends.
  if (!(sq > 0.0)) return KB_E_FAILED;
  for (std::size_t i = 0; i < c.num_poles; ++i) {
    // The result is Cartesian even if c stores weighted poles, so the shift below can be added
    // directly.
    const double f = c.weights && c.homogeneous ? 1.0 / c.weights[i] : 1.0;
    for (std::size_t d = 0; d < dim; ++d) poles[i * dim + d] = c.poles[i * dim + d] * f;
  }
  for (int j = 0; j < c.order; ++j) {
    const std::size_t i = first + static_cast<std::size_t>(j);
    // The smallest change in the sum of squares that reaches the point. With r = 0.25, 0.5, 0.25,
    // sq is 0.375, and a move of 3 shifts the poles by 2, 4, 2; the curve moves 0.5 + 2 + 0.5 = 3.
    for (std::size_t d = 0; d < dim; ++d) poles[i * dim + d] += r[j] * (point[d] - at[d]) / sq;
  }
  return KB_OK;
}

}  // namespace kelbra
