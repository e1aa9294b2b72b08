// The offset of a B-spline curve approximated by a cubic.
#include "platform/kelbra/core/offset.h"

#include <kelbra/base.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/kelbra/core/join.h"

namespace kelbra {
namespace {

constexpr int kOrder = 4;
// Samples of a piece are doubled at most this often past the first count, and never beyond
// kMaxSamples.
constexpr int kMaxDoublings = 6;
constexpr std::size_t kMaxSamples = std::size_t{1} << 16;
// The finest tolerance taken, relative to the size of the curve and the distance.
constexpr double kFinest = 1e-13;
constexpr int kSamplesPerSpan = 8;
constexpr double kTwoPi = 6.283185307179586;

// An array from the caller's allocator, released at scope exit unless taken.
template <class T>
class Block {
 public:
  Block(const Allocator& mem, std::size_t count) noexcept : mem_(mem) {
    if (count == 0) count = 1;
    if (count > (std::size_t{1} << 36) / sizeof(T)) return;
    data_ = static_cast<T*>(mem.get(count * sizeof(T)));
  }
  ~Block() {
    if (data_) mem_.put(data_);
  }
  Block(const Block&) = delete;
  Block& operator=(const Block&) = delete;
  [[nodiscard]] bool ok() const noexcept { return data_ != nullptr; }
  T* data() noexcept { return data_; }
  T& operator[](std::size_t i) noexcept { return data_[i]; }
  T* take() noexcept {
    T* d = data_;
    data_ = nullptr;
    return d;
  }

 private:
  const Allocator& mem_;
  T* data_ = nullptr;
};

// The curve at t: position, unit normal (tangent turned counter-clockwise) and signed curvature.
struct Frame {
  double x, y, nx, ny, kappa;
  double tx, ty;  // the first derivative
};

int frame_at(const CurveView& c, double t, Frame* f) noexcept {
  double out[3 * 3];
  const int rc = evaluate(c, t, 2, out);
  if (rc != KB_OK) return rc;
  const int d = c.dim;
  const double x1 = out[d], y1 = out[d + 1], x2 = out[2 * d], y2 = out[2 * d + 1];
  const double s = std::hypot(x1, y1);
  if (!(s > 0.0) || !std::isfinite(s)) return KB_E_ZERO_TANGENT;
  *f = {out[0], out[1], -y1 / s, x1 / s, (x1 * y2 - y1 * x2) / (s * s * s), x1, y1};
  return KB_OK;
}

// One piece to fit: the exact offset points are computed by `at`.
struct Piece {
  double u0, u1;
  // 0: the offset of the curve; 1: an arc about a corner from angle a0 sweeping `sweep`.
  int kind;
  double cx, cy, radius, a0, sweep;
};

// A fitted piece, as a view over its own arrays.
struct Fitted {
  double* poles = nullptr;
  double* knots = nullptr;
  std::size_t num_poles = 0;
};

int exact_point(const CurveView& c, const Piece& p, double d, double u, double out[3]) noexcept {
  out[2] = 0.0;
  if (p.kind == 1) {
    const double a = p.a0 + p.sweep * (u - p.u0) / (p.u1 - p.u0);
    out[0] = p.cx + p.radius * std::cos(a);
    out[1] = p.cy + p.radius * std::sin(a);
    return KB_OK;
  }
  // Ends of a smooth stretch at a corner take the derivative from inside the stretch.
  const double inside = 1e-9 * (p.u1 - p.u0);
  const double t = u >= p.u1 ? p.u1 - inside : (u <= p.u0 ? p.u0 + inside : u);
  Frame f;
  const int rc = frame_at(c, t, &f);
  if (rc != KB_OK) return rc;
  double q[3 * 3];
  if (t != u) {
    const int r2 = evaluate(c, u, 0, q);
    if (r2 != KB_OK) return r2;
    f.x = q[0];
    f.y = q[1];
  }
  out[0] = f.x + d * f.nx;
  out[1] = f.y + d * f.ny;
  return KB_OK;
}

// Fits one piece within tol: samples doubled until the midpoints agree. `reached` false when
// the sample limit came first.
int fit_piece(const CurveView& c, const Piece& p, double d, double tol, std::size_t first,
              const Allocator& mem, Fitted* out, double* deviation, bool* reached) noexcept {
  const std::size_t last = std::min(kMaxSamples, first << kMaxDoublings);
  for (std::size_t m = first;; m *= 2) {
    const std::size_t n = m + 1;
    Block<double> params(mem, n), points(mem, 3 * n);
    if (!params.ok() || !points.ok()) return KB_E_NO_MEMORY;
    for (std::size_t i = 0; i < n; ++i) {
      params[i] = i == m ? p.u1 : p.u0 + (p.u1 - p.u0) * static_cast<double>(i) / m;
      const int rc = exact_point(c, p, d, params[i], points.data() + 3 * i);
      if (rc != KB_OK) return rc;
    }
    FitInput in;
    in.dim = 3;
    in.count = n;
    in.points = points.data();
    in.params = params.data();
    in.order = kOrder;
    Block<double> poles(mem, 3 * (n + 2)), knots(mem, n + 2 + kOrder);
    if (!poles.ok() || !knots.ok()) return KB_E_NO_MEMORY;
    FitOutput fo;
    fo.capacity = n + 2;
    fo.poles = poles.data();
    fo.knots = knots.data();
    const int rc = approximate(in, 0.5 * tol, 0, mem, &fo);
    if (rc != KB_OK) return rc;
    // The check: the fitted curve against O halfway between the samples.
    CurveView v;
    v.order = kOrder;
    v.dim = 3;
    v.num_poles = fo.num_poles;
    v.poles = poles.data();
    v.knots = {knots.data(), fo.num_poles + kOrder};
    double worst = 0.0;
    for (std::size_t i = 0; i < m; ++i) {
      const double u = 0.5 * (params[i] + params[i + 1]);
      double exact[3], fitted[3 * 1];
      int r = exact_point(c, p, d, u, exact);
      if (r == KB_OK) r = evaluate(v, u, 0, fitted);
      if (r != KB_OK) return r;
      worst = std::fmax(worst, std::hypot(fitted[0] - exact[0], fitted[1] - exact[1]));
    }
    if (!std::isfinite(worst)) return KB_E_INVALID;
    if (worst <= tol || 2 * m > last) {
      *reached = worst <= tol;
      *deviation = std::fmax(*deviation, worst);
      out->poles = poles.take();
      out->knots = knots.take();
      out->num_poles = fo.num_poles;
      return KB_OK;
    }
  }
}

// The parameters in (u0, u1) where 1 - d k changes sign, found on samples and refined by
// bisection; at most `room` of them.
int cusps_between(const CurveView& c, double u0, double u1, double d, std::size_t samples,
                  double* found, std::size_t room, std::size_t* count) noexcept {
  *count = 0;
  const double inside = 1e-9 * (u1 - u0);
  auto g = [&](double t, double* value) {
    Frame f;
    const int rc = frame_at(c, std::clamp(t, u0 + inside, u1 - inside), &f);
    *value = 1.0 - d * f.kappa;
    return rc;
  };
  double prev_t = u0, prev = 0.0;
  int rc = g(u0, &prev);
  if (rc != KB_OK) return rc;
  for (std::size_t i = 1; i <= samples; ++i) {
    const double t = i == samples ? u1 : u0 + (u1 - u0) * static_cast<double>(i) / samples;
    double value = 0.0;
    rc = g(t, &value);
    if (rc != KB_OK) return rc;
    if ((prev > 0.0) != (value > 0.0) && *count < room) {
      double lo = prev_t, hi = t, glo = prev;
      for (int k = 0; k < 60; ++k) {
        const double mid = 0.5 * (lo + hi);
        double gm = 0.0;
        rc = g(mid, &gm);
        if (rc != KB_OK) return rc;
        if ((gm > 0.0) == (glo > 0.0)) {
          lo = mid;
          glo = gm;
        } else {
          hi = mid;
        }
      }
      const double at = 0.5 * (lo + hi);
      if (at > u0 + 1e-6 * (u1 - u0) && at < u1 - 1e-6 * (u1 - u0)) found[(*count)++] = at;
    }
    prev_t = t;
    prev = value;
  }
  return KB_OK;
}

}  // namespace

void release_offset(const Allocator& mem, OffsetOutput* out) noexcept {
  if (out->poles) mem.put(out->poles);
  if (out->knots) mem.put(out->knots);
  *out = OffsetOutput{};
}

int offset_curve(const CurveView& c, double d, double tol, const Allocator& mem,
                 OffsetOutput* out) noexcept {
  *out = OffsetOutput{};
  if (const int rc = check_view(c); rc != KB_OK) return rc;
  if (!knots_non_decreasing(c)) return KB_E_INVALID;
  if (!std::isfinite(d) || d == 0.0 || !std::isfinite(tol) || !(tol > 0.0)) return KB_E_INVALID;
  const double a = domain_start(c), b = domain_end(c);
  if (!(a < b) || !std::isfinite(a) || !std::isfinite(b)) return KB_E_INVALID;
  double size = std::fabs(d);
  for (std::size_t i = 0; i < c.num_poles * static_cast<std::size_t>(c.dim); ++i) {
    if (!std::isfinite(c.poles[i])) return KB_E_INVALID;
    size = std::fmax(size, std::fabs(c.poles[i]) / (c.weights ? c.weights[i / c.dim] : 1.0));
  }
  if (!(tol >= kFinest * size)) return KB_E_INVALID;
  // The smooth stretches: between the domain ends and the knots of multiplicity order - 1 or
  // more inside it, where the curve may turn a corner.
  const std::size_t nk = c.knots.size();
  Block<double> breaks(mem, nk + 2);
  if (!breaks.ok()) return KB_E_NO_MEMORY;
  std::size_t nb = 0;
  breaks[nb++] = a;
  for (std::size_t i = 0; i < nk;) {
    std::size_t j = i;
    while (j < nk && c.knots[j] == c.knots[i]) ++j;
    if (c.knots[i] > a && c.knots[i] < b && static_cast<int>(j - i) >= c.order - 1)
      breaks[nb++] = c.knots[i];
    i = j;
  }
  breaks[nb++] = b;
  const std::size_t spans = count_spans(c);
  // A closed curve (its ends within tol) gets its seam rounded as well.
  bool closed = false;
  {
    double p0[3 * 1], p1[3 * 1];
    if (evaluate(c, a, 0, p0) == KB_OK && evaluate(c, b, 0, p1) == KB_OK)
      closed = std::hypot(p0[0] - p1[0], p0[1] - p1[1]) <= tol;
  }
  const std::size_t per = std::max<std::size_t>(1, spans / (nb - 1));
  // The pieces: stretches split at cusps, arcs at corners.
  const std::size_t room = 4 * (spans + 1) * kSamplesPerSpan + 2 * nb;
  Block<Piece> pieces(mem, room + 2 * nb);
  Block<double> cusp(mem, room);
  if (!pieces.ok() || !cusp.ok()) return KB_E_NO_MEMORY;
  std::size_t np = 0;
  for (std::size_t s = 0; s + 1 < nb; ++s) {
    const double u0 = breaks[s], u1 = breaks[s + 1];
    std::size_t nc = 0;
    const int rc =
        cusps_between(c, u0, u1, d, 4 * kSamplesPerSpan * per + 16, cusp.data(), room - np, &nc);
    if (rc != KB_OK) return rc;
    out->cusps += nc;
    double from = u0;
    for (std::size_t k = 0; k <= nc; ++k) {
      const double to = k == nc ? u1 : cusp[k];
      pieces[np++] = {from, to, 0, 0, 0, 0, 0, 0};
      from = to;
    }
    // A corner at u1, or at the seam of a closed curve after the last stretch.
    const bool last = s + 2 >= nb;
    if (last && !closed) break;
    const double next = last ? breaks[1] : breaks[s + 2];
    const double at = last ? a : u1;
    Frame left, right;
    int r = frame_at(c, u1 - 1e-9 * (u1 - u0), &left);
    if (r == KB_OK) r = frame_at(c, at + 1e-9 * (next - at), &right);
    if (r != KB_OK) return r;
    const double turn = std::atan2(left.nx * right.ny - left.ny * right.nx,
                                   left.nx * right.nx + left.ny * right.ny);
    if (std::fabs(turn) * std::fabs(d) <= tol) continue;  // smooth enough: the sides meet
    double v[3 * 3];
    r = evaluate(c, u1, 0, v);
    if (r != KB_OK) return r;
    // Round the corner: the normal d N turns with the tangent; when it turns towards the
    // offset side (the sides overlap) the arc is the loop they make.
    if ((d > 0.0) == (turn > 0.0)) ++out->concave;
    const double a0 = std::atan2(d * left.ny, d * left.nx);
    const double len = std::fabs(turn) / kTwoPi * (b - a) + 1e-3 * (b - a);
    pieces[np++] = {0, len, 1, v[0], v[1], std::fabs(d), a0, turn};
  }
  // Each piece fitted, then all joined end to end.
  Block<Fitted> fitted(mem, np);
  Block<CurveView> views(mem, np);
  if (!fitted.ok() || !views.ok()) return KB_E_NO_MEMORY;
  for (std::size_t i = 0; i < np; ++i) fitted[i] = Fitted{};
  auto release_all = [&]() {
    for (std::size_t i = 0; i < np; ++i) {
      if (fitted[i].poles) mem.put(fitted[i].poles);
      if (fitted[i].knots) mem.put(fitted[i].knots);
    }
  };
  bool reached = true;
  for (std::size_t i = 0; i < np; ++i) {
    const Piece& p = pieces[i];
    const std::size_t first =
        p.kind == 1
            ? 8
            : std::max<std::size_t>(
                  8, static_cast<std::size_t>(std::ceil(
                         static_cast<double>(kSamplesPerSpan * spans) * (p.u1 - p.u0) / (b - a))));
    bool ok = true;
    const int rc = fit_piece(c, p, d, tol, first, mem, &fitted[i], &out->deviation, &ok);
    if (rc != KB_OK) {
      release_all();
      return rc;
    }
    reached = reached && ok;
    CurveView v;
    v.order = kOrder;
    v.dim = 3;
    v.num_poles = fitted[i].num_poles;
    v.poles = fitted[i].poles;
    v.knots = {fitted[i].knots, fitted[i].num_poles + kOrder};
    views[i] = v;
  }
  JoinLayout layout;
  int rc = join_layout({views.data(), np}, &layout);
  if (rc == KB_OK) {
    Block<double> poles(mem, 3 * layout.num_poles), knots(mem, layout.num_poles + kOrder);
    if (!poles.ok() || !knots.ok()) {
      rc = KB_E_NO_MEMORY;
    } else {
      rc = join_curves({views.data(), np}, 10.0 * tol + 1e-9 * std::fabs(d), layout, poles.data(),
                       nullptr, knots.data());
      if (rc == KB_OK) {
        // The first piece starts at the curve's own start parameter.
        const double shift = a - knots[kOrder - 1];
        for (std::size_t i = 0; i < layout.num_poles + kOrder; ++i) knots[i] += shift;
        out->poles = poles.take();
        out->knots = knots.take();
        out->num_poles = layout.num_poles;
      }
    }
  }
  release_all();
  if (rc != KB_OK) return rc;
  return reached && out->cusps == 0 && out->concave == 0 ? KB_OK : KB_E_DOMAIN;
}

}  // namespace kelbra
