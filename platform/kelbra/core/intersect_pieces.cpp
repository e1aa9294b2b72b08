// Bezier pieces of a curve for the intersection: evaluation by de Casteljau in homogeneous
// coordinates, halving, and the nearest point by Newton's method.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/kelbra/core/intersect_impl.h"
#include "platform/kelbra/core/join.h"

namespace kelbra::isect {

namespace {

// De Casteljau down to the last three points (K the order, 0: `order` at run time), then the
// position, first and second derivative in homogeneous coordinates: the first C of them (3, or
// 2 for a polynomial piece, whose weights stay 1 and are not carried along).
template <int K, int C>
void homogeneous_jet(const double* h, int order, double u, int nder, double H[3], double H1[3],
                     double H2[3]) noexcept {
  // With K = 0 the buffer takes the largest size, so a run-time order must not exceed kMaxOrder.
  constexpr int kMax = K > 0 ? K : kMaxOrder;
  const int k = K > 0 ? K : order;
  double q[kStride * kMax];
  for (int i = 0; i < kStride * k; ++i) q[i] = h[i];
  const double v = 1.0 - u;
  // The reduction stops at as many points as the asked derivatives need: three for the second, two
  // for the first, one for the position. A piece of lower order starts with fewer, so order 2 with
  // nder 2 takes the two-point branch and its second derivative stays zero.
  const int keep = nder >= 2 ? 3 : (nder == 1 ? 2 : 1);
  int m = k;
  for (; m > keep; --m)
    for (int i = 0; i + 1 < m; ++i)
      for (int c = 0; c < C; ++c)
        q[kStride * i + c] = v * q[kStride * i + c] + u * q[kStride * (i + 1) + c];
  const double n = k - 1;
  // Only C components are written. With C = 2 the third entries stay uninitialised and must not be
  // read.
  for (int c = 0; c < C; ++c) H1[c] = H2[c] = 0.0;
  if (m == 3) {
    for (int c = 0; c < C; ++c) {
      // The last three points give the second derivative as n (n - 1) times their second
      // difference, a factor of 3 * 2 = 6 for order 4. One more reduction gives r0 and r1, whose
      // difference gives the first.
      H2[c] = n * (n - 1.0) * (q[6 + c] - 2.0 * q[3 + c] + q[c]);
      const double r0 = v * q[c] + u * q[3 + c], r1 = v * q[3 + c] + u * q[6 + c];
      H1[c] = n * (r1 - r0);
      H[c] = v * r0 + u * r1;
    }
  } else if (m == 2) {
    for (int c = 0; c < C; ++c) {
      H1[c] = n * (q[3 + c] - q[c]);
      H[c] = v * q[c] + u * q[3 + c];
    }
  } else {
    for (int c = 0; c < C; ++c) H[c] = q[c];
  }
}

// The same, the order dispatched to a constant where it is a common one.
template <int C>
void jet_of_order(const double* h, int order, double u, int nder, double H[3], double H1[3],
                  double H2[3]) noexcept {
  switch (order) {
    case 2:
      return homogeneous_jet<2, C>(h, order, u, nder, H, H1, H2);
    case 3:
      return homogeneous_jet<3, C>(h, order, u, nder, H, H1, H2);
    case 4:
      return homogeneous_jet<4, C>(h, order, u, nder, H, H1, H2);
    default:
      return homogeneous_jet<0, C>(h, order, u, nder, H, H1, H2);
  }
}

}  // namespace

void bezier_jet(const double* h, int order, bool rational, double u, int nder, Jet* out) noexcept {
  double H[3], H1[3], H2[3];
  if (!rational) {
    jet_of_order<2>(h, order, u, nder, H, H1, H2);
    for (int k = 0; k < 2; ++k) {
      out->p[k] = H[k];
      out->d1[k] = H1[k];
      out->d2[k] = H2[k];
    }
    return;
  }
  jet_of_order<3>(h, order, u, nder, H, H1, H2);
  // The quotient rule: from H = w c follow H' = w' c + w c' and H'' = w'' c + 2 w' c' + w c'',
  // solved here for c' and c''. The weight must not be zero. With nder 1, H2 is zero, so d2 is
  // then no second derivative.
  const double w = H[2], w1 = H1[2], w2 = H2[2];
  for (int k = 0; k < 2; ++k) {
    const double c = H[k] / w;
    const double c1 = (H1[k] - w1 * c) / w;
    out->p[k] = c;
    out->d1[k] = c1;
    out->d2[k] = (H2[k] - 2.0 * w1 * c1 - w2 * c) / w;
  }
}

// Averages neighbours level by level; the first point of a level goes to the left half, its last
// to the right. Coordinates 0, 2, 0 give 0, 1, 1 and 1, 1, 0, so both halves share the middle
// point. The poles are copied first, which lets an output overwrite h.
void bezier_halves(const double* h, int order, double* left, double* right) noexcept {
  double q[kStride * kMaxOrder];
  const std::size_t bytes = sizeof(double) * kStride * static_cast<std::size_t>(order);
  std::memcpy(q, h, bytes);
  for (int m = order; m >= 1; --m) {
    for (int k = 0; k < kStride; ++k) {
      left[kStride * (order - m) + k] = q[k];
      right[kStride * (m - 1) + k] = q[kStride * (m - 1) + k];
    }
    for (int i = 0; i + 1 < m; ++i)
      for (int k = 0; k < kStride; ++k)
        q[kStride * i + k] = 0.5 * (q[kStride * i + k] + q[kStride * (i + 1) + k]);
  }
}

namespace {

// De Casteljau at u: the left part (u > 0) or the right part.
void split_at(const double* h, int order, double u, bool keep_left, double* out) noexcept {
  double q[kStride * kMaxOrder];
  std::memcpy(q, h, sizeof(double) * kStride * static_cast<std::size_t>(order));
  const double v = 1.0 - u;
  for (int m = order; m >= 1; --m) {
    for (int k = 0; k < kStride; ++k) {
      if (keep_left) {
        out[kStride * (order - m) + k] = q[k];
      } else {
        out[kStride * (m - 1) + k] = q[kStride * (m - 1) + k];
      }
    }
    // Going up in i allows the update in place: entry i + 1 still holds the previous level when
    // entry i reads it.
    for (int i = 0; i + 1 < m; ++i)
      for (int k = 0; k < kStride; ++k)
        q[kStride * i + k] = v * q[kStride * i + k] + u * q[kStride * (i + 1) + k];
  }
}

}  // namespace

// Expects 0 <= u0 < u1 <= 1. Bounds at 0 and 1 are copied rather than split, which keeps the end
// poles bit for bit.
void bezier_part(const double* h, int order, double u0, double u1, double* out) noexcept {
  double left[kStride * kMaxOrder];
  if (u1 < 1.0) {
    split_at(h, order, u1, true, left);
  } else {
    std::memcpy(left, h, sizeof(double) * kStride * static_cast<std::size_t>(order));
  }
  if (u0 > 0.0) {
    // The left part runs from 0 to 1 over the old [0, u1], so u0 must be rescaled: for the part
    // 0.25 to 0.5 the second split is at 0.5.
    split_at(left, order, u0 / u1, false, out);
  } else {
    std::memcpy(out, left, sizeof(double) * kStride * static_cast<std::size_t>(order));
  }
}

double bezier_nearest(const double* h, int order, bool rational, const double p[2],
                      double* distance) noexcept {
  // Start from the control point nearest to p.
  double u = 0.0, best = INFINITY;
  for (int i = 0; i < order; ++i) {
    const double* q = h + kStride * i;
    const double w = rational ? q[2] : 1.0;
    const double d = hyp(q[0] / w - p[0], q[1] / w - p[1]);
    if (d < best) {
      best = d;
      // Control point i is paired with the parameter i / (order - 1), so point 1 of a cubic starts
      // the iteration at 1/3. Order 1 would divide by zero and uses 0.
      u = order > 1 ? static_cast<double>(i) / (order - 1) : 0.0;
    }
  }
  Jet j;
  for (int it = 0; it < 30; ++it) {
    bezier_jet(h, order, rational, u, 2, &j);
    const double ex = j.p[0] - p[0], ey = j.p[1] - p[1];
    const double g = ex * j.d1[0] + ey * j.d1[1];
    // g is half the derivative of the squared distance, and gp is the derivative of g. Where gp is
    // not positive, a Newton step could head for a maximum, so the curvature terms are dropped and
    // the step goes downhill.
    double gp = j.d1[0] * j.d1[0] + j.d1[1] * j.d1[1] + ex * j.d2[0] + ey * j.d2[1];
    if (!(gp > 0.0)) gp = j.d1[0] * j.d1[0] + j.d1[1] * j.d1[1];
    if (!(gp > 0.0)) break;
    const double un = std::clamp(u - g / gp, 0.0, 1.0);
    const bool done = std::fabs(un - u) <= 1e-15;
    u = un;
    if (done) break;
  }
  // The loop changes u after its last evaluation, so the position is computed again for the final
  // u.
  bezier_jet(h, order, rational, u, 0, &j);
  *distance = hyp(j.p[0] - p[0], j.p[1] - p[1]);
  return u;
}

// Turns the non-empty knot spans into rows of data_, checking poles on the way. A failure can
// leave the members partly filled, so the object is usable only after KB_OK.
int Pieces::build(const CurveView& c) noexcept {
  order_ = c.order;
  rational_ = c.weights != nullptr;
  count_ = count_spans(c);
  // A row holds the two knots, then the homogeneous poles: 2 + 3 * 4 = 14 doubles for order 4.
  stride_ = 2 + static_cast<std::size_t>(kStride * order_);
  if (count_ == 0) return KB_E_INVALID;
  if (!data_.resize(count_ * stride_)) return KB_E_NO_MEMORY;
  double bez[4 * kMaxOrder];
  double box[4] = {INFINITY, INFINITY, -INFINITY, -INFINITY};
  std::size_t i = 0;
  for (std::size_t s = static_cast<std::size_t>(order_) - 1; s < c.num_poles; ++s) {
    const double a = c.knots[s], b = c.knots[s + 1];
    // Repeated knots give empty spans, which get no row. The spans kept here must agree with
    // count_spans, which sized the buffer.
    if (!(a < b)) continue;
    if (!std::isfinite(a) || !std::isfinite(b)) return KB_E_INVALID;
    bezier_of_span(c, s, bez);
    double* row = data_.data() + i * stride_;
    row[0] = a;
    row[1] = b;
    for (int j = 0; j < order_; ++j) {
      const double* q = bez + 4 * j;
      double* p = row + 2 + kStride * j;
      // The negated comparison also rejects NaN. Positive weights keep the curve inside the box of
      // its projected poles, and the divisions by w depend on them.
      if (!(q[3] > 0.0)) return KB_E_BAD_WEIGHT;
      p[0] = q[0];
      p[1] = q[1];
      p[2] = q[3];
      const double x = q[0] / q[3], y = q[1] / q[3];
      if (!(std::fabs(x) <= kMaxCoordinate) || !(std::fabs(y) <= kMaxCoordinate))
        return KB_E_INVALID;
      box[0] = std::min(box[0], x);
      box[1] = std::min(box[1], y);
      box[2] = std::max(box[2], x);
      box[3] = std::max(box[3], y);
    }
    ++i;
  }
  // Both measures come from the poles, not from points on the curve. A box from (0, 0) to (6, 8)
  // gives size 5 and magnitude 8; the tracer scales its rounding threshold by the magnitude.
  size_ = 0.5 * hyp(box[2] - box[0], box[3] - box[1]);
  magnitude_ =
      std::max({std::fabs(box[0]), std::fabs(box[1]), std::fabs(box[2]), std::fabs(box[3])});
  return KB_OK;
}

// Needs a successful build: with no pieces, count_ - 1 would wrap around.
void Pieces::set_closed(double tol) noexcept {
  Jet a, b;
  jet(0, start(), 0, &a);
  jet(count_ - 1, end(), 0, &b);
  closed_ = hyp(a.p[0] - b.p[0], a.p[1] - b.p[1]) <= tol;
}

// Finds the first piece whose upper knot lies above s. An inner knot therefore belongs to the
// piece on its right: with pieces [0, 1] and [1, 2], s = 1 gives piece 1. Values outside the
// domain give the first or last piece.
std::size_t Pieces::piece_of(double s) const noexcept {
  std::size_t lo = 0, hi = count_ - 1;
  while (lo < hi) {
    const std::size_t mid = (lo + hi) / 2;
    if (s < this->hi(mid)) {
      hi = mid;
    } else {
      lo = mid + 1;
    }
  }
  return lo;
}

// The caller picks the piece, so a knot can be evaluated from either side. Derivatives are
// converted from the local parameter to s by the chain rule: a piece of width 2 halves the first
// and quarters the second.
void Pieces::jet(std::size_t i, double s, int nder, Jet* out) const noexcept {
  const double a = lo(i), w = hi(i) - a;
  bezier_jet(poles(i), order_, rational_, (s - a) / w, nder, out);
  for (int k = 0; k < 2; ++k) {
    out->d1[k] /= w;
    out->d2[k] /= w * w;
  }
}

// Damped Newton from the seed within [lo, hi], so the foot found depends on the seed and need not
// be the nearest on the whole curve.
Foot nearest(const Pieces& curve, const double p[2], double seed, double lo, double hi) noexcept {
  Foot f;
  double t = std::clamp(seed, lo, hi);
  Jet j;
  curve.jet(t, 2, &j);
  double e[2] = {j.p[0] - p[0], j.p[1] - p[1]};
  double dist2 = e[0] * e[0] + e[1] * e[1];
  for (int it = 0; it < 40; ++it) {
    const double g = e[0] * j.d1[0] + e[1] * j.d1[1];
    const double speed2 = j.d1[0] * j.d1[0] + j.d1[1] * j.d1[1];
    double gp = speed2 + e[0] * j.d2[0] + e[1] * j.d2[1];
    if (!(gp > 0.0)) gp = speed2;  // not convex here: a Gauss-Newton step
    if (!(gp > 0.0)) break;
    double step = -g / gp;
    if (!(std::fabs(step) > 4e-16 * (std::fabs(t) + (hi - lo)))) break;  // converged
    // Backtrack while the distance grows; at a bound the step is cut there.
    bool moved = false;
    for (int halving = 0; halving < 8; ++halving, step *= 0.5) {
      const double tn = std::clamp(t + step, lo, hi);
      if (tn == t) break;
      Jet jn;
      curve.jet(tn, 2, &jn);
      const double en[2] = {jn.p[0] - p[0], jn.p[1] - p[1]};
      const double d2 = en[0] * en[0] + en[1] * en[1];
      // Small steps are Newton's last ones: taken even when rounding makes the distance grow.
      const bool small = std::fabs(tn - t) < 1e-6 * (hi - lo);
      // The eighth try, at 1/128 of the step, is accepted even if the distance grew.
      if (d2 <= dist2 || small || halving == 7) {
        const double moved_by = std::fabs(tn - t);
        t = tn;
        j = jn;
        e[0] = en[0];
        e[1] = en[1];
        dist2 = d2;
        moved = moved_by > 4e-16 * (std::fabs(t) + (hi - lo));
        break;
      }
    }
    if (!moved) break;
  }
  // At a knot the jet is the right piece's; at a corner the distance may still fall to the
  // left, along the piece that ends there.
  const std::size_t i = curve.piece_of(t);
  // Exact equality is meant: only a foot sitting on the knot itself needs the look at the piece to
  // its left.
  if (i > 0 && t == curve.lo(i) && t > lo) {
    Jet jl;
    curve.jet(i - 1, t, 2, &jl);
    const double left_lo = std::max(lo, curve.lo(i - 1));
    double tl = t;
    for (int it = 0; it < 40; ++it) {
      const double el[2] = {jl.p[0] - p[0], jl.p[1] - p[1]};
      const double g = el[0] * jl.d1[0] + el[1] * jl.d1[1];
      const double speed2 = jl.d1[0] * jl.d1[0] + jl.d1[1] * jl.d1[1];
      double gp = speed2 + el[0] * jl.d2[0] + el[1] * jl.d2[1];
      if (!(gp > 0.0)) gp = speed2;
      // On the first pass g must be positive, meaning the distance falls as the parameter
      // decreases; otherwise the left piece offers nothing nearer.
      if (!(gp > 0.0) || (it == 0 && !(g > 0.0))) break;
      const double tn = std::clamp(tl - g / gp, left_lo, t);
      if (!(std::fabs(tn - tl) > 4e-16 * (std::fabs(tl) + (hi - lo)))) break;
      tl = tn;
      curve.jet(i - 1, tl, 2, &jl);
    }
    const double dl = (jl.p[0] - p[0]) * (jl.p[0] - p[0]) + (jl.p[1] - p[1]) * (jl.p[1] - p[1]);
    // The left foot replaces the first only when strictly nearer, and t, j and e change together
    // because the bound test below combines them.
    if (tl < t && dl < dist2) {
      t = tl;
      j = jl;
      e[0] = jl.p[0] - p[0];
      e[1] = jl.p[1] - p[1];
    }
  }
  f.t = t;
  f.jet = j;
  const double g = e[0] * j.d1[0] + e[1] * j.d1[1];
  // The slope at a bound tells whether the distance would keep falling outside the range. The
  // tracer reads this to see that a sample has passed an end of B.
  if (t == lo && g > 0.0) f.at_bound = -1;
  if (t == hi && g < 0.0) f.at_bound = 1;
  return f;
}

}  // namespace kelbra::isect
