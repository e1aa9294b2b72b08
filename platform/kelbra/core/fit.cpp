// Interpolation and approximation of points by B-spline curves.
//
// Interpolation solves the collocation system sum_j N_j(u_i) P_j = Q_i for the free poles (the
// end poles are the end points, a given leg fixes the pole next to its end), banded, by Gaussian
// elimination without pivoting, each row reduced as it is assembled, in place of the poles. A
// periodic fit's system wraps around; its corner entries are taken out and put back by the
// Sherman-Morrison-Woodbury formula, so a banded solver (with partial pivoting inside the band)
// serves it too. Approximation solves the normal equations of the least-squares
// problem on a knot vector refined where a point is farther than the tolerance.
#include "platform/kelbra/core/fit.h"

#include <kelbra/base.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "platform/kelbra/core/basis_impl.h"
#include "platform/kelbra/core/refine.h"

namespace kelbra {
namespace {

// An array of T from the caller's allocator, released at scope exit.
template <class T>
class Work {
 public:
  // Zeroed unless `zeroed` is false (an array the caller fills before reading it).
  Work(const Allocator& mem, std::size_t count, bool zeroed = true) noexcept : mem_(mem) {
    if (count == 0) count = 1;
    if (count > (static_cast<std::size_t>(1) << 40) / sizeof(T)) return;
    data_ = static_cast<T*>(mem.get(count * sizeof(T)));
    if (data_ && zeroed) std::fill(data_, data_ + count, T{});
  }
  ~Work() {
    if (data_) mem_.put(data_);
  }
  Work(const Work&) = delete;
  Work& operator=(const Work&) = delete;
  [[nodiscard]] bool ok() const noexcept { return data_ != nullptr; }
  T* data() noexcept { return data_; }
  T& operator[](std::size_t i) noexcept { return data_[i]; }

 private:
  const Allocator& mem_;
  T* data_ = nullptr;
};

// A banded matrix with `kl` diagonals below and `ku` above. With row pivoting, row i holds
// columns i - kl .. i + kl + ku (room for the fill-in); without it (collocation matrices of
// B-splines are totally positive, normal equations positive definite: elimination without
// pivoting is stable for both) columns i - kl .. i + ku.
class Band {
 public:
  Band(std::size_t n, std::size_t kl, std::size_t ku, double* data, bool pivot = true) noexcept
      : n_(n), kl_(kl), ku_(ku), fill_(pivot ? kl : 0), w_(kl + fill_ + ku + 1), a_(data) {}
  static std::size_t size(std::size_t n, std::size_t kl, std::size_t ku,
                          bool pivot = true) noexcept {
    return n * ((pivot ? 2 * kl : kl) + ku + 1);
  }
  double& at(std::size_t i, std::size_t j) noexcept { return a_[i * w_ + (j + kl_ - i)]; }
  [[nodiscard]] bool in_band(std::size_t i, std::size_t j) const noexcept {
    return j + kl_ >= i && j <= i + ku_;
  }

  // Solves A X = B in place for `nrhs` right-hand sides (B row-major, n x nrhs). False when a
  // pivot vanishes.
  [[nodiscard]] bool solve(double* b, std::size_t nrhs) noexcept {
    const bool pivot = fill_ > 0 || kl_ == 0;
    for (std::size_t c = 0; c < n_; ++c) {
      const std::size_t last_row = std::min(n_ - 1, c + kl_);
      const std::size_t last_col = std::min(n_ - 1, c + fill_ + ku_);
      std::size_t piv = c;
      double best = std::fabs(at(c, c));
      if (pivot)
        for (std::size_t r = c + 1; r <= last_row; ++r)
          if (std::fabs(at(r, c)) > best) {
            best = std::fabs(at(r, c));
            piv = r;
          }
      if (!(best > 0.0) || !std::isfinite(best)) return false;
      if (piv != c) {
        for (std::size_t j = c; j <= last_col; ++j) std::swap(at(c, j), at(piv, j));
        for (std::size_t k = 0; k < nrhs; ++k) std::swap(b[c * nrhs + k], b[piv * nrhs + k]);
      }
      const double inv = 1.0 / at(c, c);
      for (std::size_t r = c + 1; r <= last_row; ++r) {
        const double f = at(r, c) * inv;
        if (f == 0.0) continue;
        at(r, c) = 0.0;
        for (std::size_t j = c + 1; j <= last_col; ++j) at(r, j) -= f * at(c, j);
        for (std::size_t k = 0; k < nrhs; ++k) b[r * nrhs + k] -= f * b[c * nrhs + k];
      }
    }
    for (std::size_t c = n_; c-- > 0;) {
      const std::size_t last_col = std::min(n_ - 1, c + fill_ + ku_);
      for (std::size_t k = 0; k < nrhs; ++k) {
        double v = b[c * nrhs + k];
        for (std::size_t j = c + 1; j <= last_col; ++j) v -= at(c, j) * b[j * nrhs + k];
        b[c * nrhs + k] = v / at(c, c);
      }
    }
    return true;
  }

 private:
  std::size_t n_, kl_, ku_, fill_, w_;
  double* a_;
};

// The collocation system of an open interpolation: one row a point 1 .. n - 2 over the free
// poles a0 .. a1 - 1, the fixed poles' terms moved to the right-hand sides. The right-hand
// sides, and then the solution, are the first `used` coordinates of the free poles themselves.
struct Collocation {
  const double* u;
  const double* knots;
  const double* points;
  double* poles;
  std::size_t n, m, dim, used, a0, a1;
  int order;
};

// Doubles of work for the reduced rows of an interpolation of `order` with `unknowns` free poles.
std::size_t collocation_work(std::size_t unknowns, int order) noexcept {
  return unknowns * static_cast<std::size_t>(order);
}

// Solves the collocation system, row by row: each row is assembled (the parameters ascend, so
// the spans are walked), reduced by the k - 1 rows above it, and kept as the diagonal's
// reciprocal and the k - 1 entries to its right (k doubles); then the back substitution. Without
// pivoting: the collocation matrix of B-splines is totally positive, and elimination without
// pivoting is stable for it. Its row of point i holds the k poles of u_i's span; by the theorem
// of Schoenberg and Whitney the system is singular unless every row holds its diagonal, and
// then every entry lies within k - 1 of the diagonal. KC > 0: the order is the constant KC
// (the basis and the row loops unrolled); NR > 0: `used` is the constant NR. False when the
// system is singular (a row without its diagonal, or a pivot that vanishes or is not finite).
template <int KC, int NR>
bool solve_collocation(const Collocation& sys, double* work) noexcept {
  const int k = KC > 0 ? KC : sys.order;
  constexpr int kRow = KC > 0 ? 2 * KC - 1 : 2 * kMaxOrder - 1;
  const std::size_t kk = static_cast<std::size_t>(k), band = kk - 1, w = kk;
  const std::size_t unknowns = sys.a1 - sys.a0, dim = sys.dim;
  const std::size_t used = NR > 0 ? static_cast<std::size_t>(NR) : sys.used;
  const double* u = sys.u;
  const double* knots = sys.knots;
  double* x = sys.poles + sys.a0 * dim;  // row r's right-hand sides at x + r * dim
  std::array<double, kMaxOrder> basis;
  // Row r: entry j - r + band is column j; entries of columns past the last stay unused.
  std::array<double, kRow> row;
  std::size_t s = kk - 1;
  for (std::size_t i = 1; i + 1 < sys.n; ++i) {
    while (s + 1 < sys.m && !(u[i] < knots[s + 1])) ++s;
    const std::size_t r = i - 1, first = s + 1 - kk;
    if (sys.a0 + r < first || sys.a0 + r > s) return false;
    detail::basis_k<KC>(knots, k, s, u[i], basis.data());
    if constexpr (KC > 0) {
      row.fill(0.0);
    } else {
      std::fill_n(row.data(), 2 * band + 1, 0.0);
    }
    double* b = x + r * dim;
    for (std::size_t d = 0; d < used; ++d) b[d] = sys.points[i * dim + d];
    for (std::size_t j = 0; j < kk; ++j) {
      const std::size_t pole = first + j;
      if (pole < sys.a0 || pole >= sys.a1) {
        for (std::size_t d = 0; d < used; ++d) b[d] -= basis[j] * sys.poles[pole * dim + d];
      } else {
        row[pole - sys.a0 + band - r] = basis[j];
      }
    }
    // Reduced by the rows c = r - band .. r - 1 above, in that order.
    for (std::size_t t = r < band ? band - r : 0; t < band; ++t) {
      const std::size_t c = r + t - band;
      const double* uc = work + c * w;
      const double f = row[t] * uc[0];
      if (f == 0.0) continue;
      for (std::size_t j = 1; j <= band; ++j) row[t + j] -= f * uc[j];
      const double* bc = x + c * dim;
      for (std::size_t d = 0; d < used; ++d) b[d] -= f * bc[d];
    }
    const double pivot = row[band];
    if (!(std::fabs(pivot) > 0.0) || !std::isfinite(pivot)) return false;
    double* ur = work + r * w;
    ur[0] = 1.0 / pivot;
    for (std::size_t j = 1; j <= band; ++j) ur[j] = row[band + j];
  }
  // Back substitution, the farthest unknowns first (the nearest one, solved last, is the one
  // each row waits for); the coordinates not solved for are zero.
  for (std::size_t c = unknowns; c-- > 0;) {
    const double* uc = work + c * w;
    double* bc = x + c * dim;
    const std::size_t top = std::min(band, unknowns - 1 - c);
    for (std::size_t d = 0; d < dim; ++d) {
      if (d >= used) {
        bc[d] = 0.0;
        continue;
      }
      double v = bc[d];
      for (std::size_t j = top; j >= 1; --j) v -= uc[j] * bc[j * dim + d];
      bc[d] = v * uc[0];
    }
  }
  return true;
}

template <int KC>
bool solve_collocation(const Collocation& sys, double* work) noexcept {
  return sys.used == 2 ? solve_collocation<KC, 2>(sys, work) : solve_collocation<KC, 0>(sys, work);
}

bool solve_collocation(const Collocation& sys, double* work) noexcept {
  switch (sys.order) {
    case 2:
      return solve_collocation<2>(sys, work);
    case 3:
      return solve_collocation<3>(sys, work);
    case 4:
      return solve_collocation<4>(sys, work);
    case 5:
      return solve_collocation<5>(sys, work);
    case 6:
      return solve_collocation<6>(sys, work);
    default:
      return solve_collocation<0, 0>(sys, work);
  }
}

// Dense Gaussian elimination with partial pivoting: A (n x n, row-major) X = B (n x nrhs).
bool dense_solve(std::size_t n, double* a, double* b, std::size_t nrhs) noexcept {
  for (std::size_t c = 0; c < n; ++c) {
    std::size_t piv = c;
    for (std::size_t r = c + 1; r < n; ++r)
      if (std::fabs(a[r * n + c]) > std::fabs(a[piv * n + c])) piv = r;
    if (!(std::fabs(a[piv * n + c]) > 0.0)) return false;
    if (piv != c) {
      for (std::size_t j = 0; j < n; ++j) std::swap(a[c * n + j], a[piv * n + j]);
      for (std::size_t k = 0; k < nrhs; ++k) std::swap(b[c * nrhs + k], b[piv * nrhs + k]);
    }
    for (std::size_t r = c + 1; r < n; ++r) {
      const double f = a[r * n + c] / a[c * n + c];
      for (std::size_t j = c; j < n; ++j) a[r * n + j] -= f * a[c * n + j];
      for (std::size_t k = 0; k < nrhs; ++k) b[r * nrhs + k] -= f * b[c * nrhs + k];
    }
  }
  for (std::size_t c = n; c-- > 0;)
    for (std::size_t k = 0; k < nrhs; ++k) {
      double v = b[c * nrhs + k];
      for (std::size_t j = c + 1; j < n; ++j) v -= a[c * n + j] * b[j * nrhs + k];
      b[c * nrhs + k] = v / a[c * n + c];
    }
  return true;
}

double distance(const double* a, const double* b, int dim) noexcept {
  double s = 0.0;
  for (int d = 0; d < dim; ++d) s += (a[d] - b[d]) * (a[d] - b[d]);
  return std::sqrt(s);
}

// Parameters of the points: given, or by the parametrization from 0. False when they do not
// increase.
bool parameters(const FitInput& in, double* u) noexcept {
  const std::size_t n = in.count;
  if (in.params) {
    for (std::size_t i = 0; i < n; ++i) u[i] = in.params[i];
  } else {
    u[0] = 0.0;
    for (std::size_t i = 1; i < n; ++i) {
      const double d = distance(in.points + (i - 1) * in.dim, in.points + i * in.dim, in.dim);
      double step = d;
      if (in.parametrization == Parametrization::centripetal) step = std::sqrt(d);
      if (in.parametrization == Parametrization::uniform) step = d > 0.0 ? 1.0 : 0.0;
      u[i] = u[i - 1] + step;
    }
  }
  for (std::size_t i = 0; i < n; ++i)
    if (!std::isfinite(u[i]) || (i > 0 && !(u[i - 1] < u[i]))) return false;
  return true;
}

// The knot vector of `m` poles of order k by averaging windows of p parameters of u[from ..].
void averaged_knots(const double* u, std::size_t n, std::size_t from, std::size_t m, int k,
                    double* knots) noexcept {
  const std::size_t kk = static_cast<std::size_t>(k), p = kk - 1;
  for (std::size_t i = 0; i < kk; ++i) {
    knots[i] = u[0];
    knots[m + i] = u[n - 1];
  }
  for (std::size_t j = 0; j + kk < m; ++j) {
    double s = 0.0;
    for (std::size_t i = 0; i < p; ++i) s += u[from + j + i];
    knots[kk + j] = s / static_cast<double>(p);
  }
}

// Basis values of the `order` poles active at t on the knots (span s returned).
std::size_t basis_at(const double* knots, int order, std::size_t num_poles, double t,
                     double* n) noexcept {
  const std::size_t s = detail::find_span(knots, order, num_poles, t);
  detail::basis(knots, order, s, t, n);
  return s;
}

// Largest distance of the points from the curve at their parameters.
// A periodic curve (period > 0) takes each parameter into its range first.
void measure(const FitInput& in, const double* u, int order, std::size_t m, const double* knots,
             const double* poles, FitOutput* out, double period = 0.0) noexcept {
  std::array<double, kMaxOrder> basis;
  out->deviation = 0.0;
  out->worst = 0;
  if (!out->measure) return;
  const double a = knots[order - 1], e = knots[m];
  for (std::size_t i = 0; i < in.count; ++i) {
    double t = u[i];
    if (period > 0.0 && t < a) t += period;
    if (period > 0.0 && t >= e) t -= period;
    const std::size_t s = basis_at(knots, order, m, t, basis.data());
    double p[3] = {0, 0, 0};
    for (int j = 0; j < order; ++j)
      for (int d = 0; d < in.dim; ++d) p[d] += basis[j] * poles[(s + 1 - order + j) * in.dim + d];
    const double err = distance(p, in.points + i * in.dim, in.dim);
    if (err > out->deviation) {
      out->deviation = err;
      out->worst = i;
    }
  }
}

// The open interpolation of order k into out (capacity checked), legs as in `in`.
int interpolate_open(const FitInput& in, const double* u, int k, const Allocator& mem,
                     FitOutput* out) noexcept {
  const std::size_t n = in.count, dim = static_cast<std::size_t>(in.dim);
  const bool sl = in.start_leg != nullptr, el = in.end_leg != nullptr;
  const std::size_t m = n + (sl ? 1 : 0) + (el ? 1 : 0), kk = static_cast<std::size_t>(k);
  if (out->capacity < m) return KB_E_CAPACITY;
  double* knots = out->knots;
  if (in.knots) {
    if (in.num_knots != m + kk) return KB_E_INVALID;
    std::memcpy(knots, in.knots, (m + kk) * sizeof(double));
    for (std::size_t i = 1; i < m + kk; ++i)
      if (!(knots[i - 1] <= knots[i])) return KB_E_INVALID;
    if (!(knots[kk - 1] < knots[m])) return KB_E_INVALID;
  } else {
    averaged_knots(u, n, sl ? 0 : 1, m, k, knots);
  }
  double* P = out->poles;
  const double* Q = in.points;
  for (std::size_t d = 0; d < dim; ++d) {
    P[d] = Q[d];
    P[(m - 1) * dim + d] = Q[(n - 1) * dim + d];
    if (sl) P[dim + d] = Q[d] + in.start_leg[d];
    if (el) P[(m - 2) * dim + d] = Q[(n - 1) * dim + d] - in.end_leg[d];
  }
  out->num_poles = m;
  const std::size_t a0 = sl ? 2 : 1, a1 = m - 1 - (el ? 1 : 0);
  if (a1 > a0) {
    const std::size_t unknowns = a1 - a0;  // equals n - 2: one equation a point 1 .. n - 2
    // Coordinates that are zero at every point (z of plane points) stay zero: not solved for.
    std::size_t used = dim;
    while (used > 1) {
      bool zero = true;
      for (std::size_t i = 0; zero && i < n; ++i) zero = Q[i * dim + used - 1] == 0.0;
      if (!zero) break;
      --used;
    }
    Work<double> work(mem, collocation_work(unknowns, k), false);
    if (!work.ok()) return KB_E_NO_MEMORY;
    const Collocation sys{u, knots, Q, P, n, m, dim, used, a0, a1, k};
    if (!solve_collocation(sys, work.data())) return KB_E_FAILED;
  }
  return KB_OK;
}

// A periodic interpolation: m = count - 1 distinct points, poles m + p with the first p
// repeated, knots at the parameters (odd degree) or halfway between them (even degree).
int interpolate_periodic(const FitInput& in, const double* u, int k, const Allocator& mem,
                         FitOutput* out) noexcept {
  const std::size_t dim = static_cast<std::size_t>(in.dim), m = in.count - 1;
  const std::size_t kk = static_cast<std::size_t>(k), p = kk - 1, np = m + p;
  if (out->capacity < np) return KB_E_CAPACITY;
  const double T = u[m] - u[0];
  // Breakpoints b_0 .. b_m of one period, extended by the period on both sides.
  auto breakpoint = [&](long long i) {
    long long wrap = 0;
    while (i < 0) {
      i += static_cast<long long>(m);
      --wrap;
    }
    while (i >= static_cast<long long>(m)) {
      i -= static_cast<long long>(m);
      ++wrap;
    }
    const std::size_t j = static_cast<std::size_t>(i);
    const double b = p % 2 == 1 ? u[j] : 0.5 * (u[j] + u[j + 1]);
    return b + static_cast<double>(wrap) * T;
  };
  double* knots = out->knots;
  for (std::size_t j = 0; j < np + kk; ++j)
    knots[j] = breakpoint(static_cast<long long>(j) - static_cast<long long>(p));
  // Row i: the basis of point i at u[i] (inside the domain [b_0, b_m]), columns mod m.
  Work<double> dense(mem, m <= 4 * kk + 2 ? m * m : 1);
  const bool small = m <= 4 * kk + 2;
  const std::size_t bw = 2 * kk;
  Work<double> band(mem, small ? 1 : Band::size(m, bw, bw));
  // Wrapped entries: at most p + 1 a row, in the first and last bw rows.
  Work<double> wrap_value(mem, 2 * bw * kk), rhs_all(mem, m * (dim + 2 * bw));
  Work<std::size_t> wrap_row(mem, 2 * bw * kk), wrap_col(mem, 2 * bw * kk);
  if (!dense.ok() || !band.ok() || !wrap_value.ok() || !rhs_all.ok() || !wrap_row.ok() ||
      !wrap_col.ok())
    return KB_E_NO_MEMORY;
  Band B(m, bw, bw, band.data());
  std::size_t wraps = 0;
  std::array<double, kMaxOrder> basis;
  const double a = knots[p], e = knots[np];
  for (std::size_t i = 0; i < m; ++i) {
    double t = u[i];
    if (t < a) t += T;
    if (t >= e) t -= T;
    const std::size_t s = basis_at(knots, k, np, t, basis.data());
    for (std::size_t j = 0; j < kk; ++j) {
      const std::size_t col = (s + 1 - kk + j) % m;
      if (basis[j] == 0.0) continue;
      if (small) {
        dense[i * m + col] += basis[j];
        continue;
      }
      long long c = static_cast<long long>(col);
      const long long r = static_cast<long long>(i);
      if (c - r > static_cast<long long>(m) / 2) c -= static_cast<long long>(m);
      if (r - c > static_cast<long long>(m) / 2) c += static_cast<long long>(m);
      if (c >= 0 && c < static_cast<long long>(m) && B.in_band(i, col)) {
        B.at(i, col) += basis[j];
      } else {
        if (wraps >= 2 * bw * kk) return KB_E_FAILED;
        wrap_row[wraps] = i;
        wrap_col[wraps] = col;
        wrap_value[wraps++] = basis[j];
      }
    }
  }
  const std::size_t nrhs = small ? dim : dim + wraps;
  for (std::size_t i = 0; i < m; ++i)
    for (std::size_t d = 0; d < dim; ++d) rhs_all[i * nrhs + d] = in.points[i * dim + d];
  if (small) {
    if (!dense_solve(m, dense.data(), rhs_all.data(), dim)) return KB_E_FAILED;
  } else {
    // A = B + sum_w e_row(w) value(w) e_col(w)^T: solve B Z = [b | e_rows], then the small
    // system (I + V^T Z_U) y = V^T Z_b, x = Z_b - Z_U y.
    for (std::size_t w = 0; w < wraps; ++w) rhs_all[wrap_row[w] * nrhs + dim + w] = 1.0;
    if (!B.solve(rhs_all.data(), nrhs)) return KB_E_FAILED;
    Work<double> small_a(mem, wraps * wraps), small_b(mem, wraps * dim);
    if (!small_a.ok() || !small_b.ok()) return KB_E_NO_MEMORY;
    for (std::size_t w = 0; w < wraps; ++w) {
      const std::size_t c = wrap_col[w];
      for (std::size_t v = 0; v < wraps; ++v)
        small_a[w * wraps + v] = (w == v ? 1.0 : 0.0) + wrap_value[w] * rhs_all[c * nrhs + dim + v];
      for (std::size_t d = 0; d < dim; ++d)
        small_b[w * dim + d] = wrap_value[w] * rhs_all[c * nrhs + d];
    }
    if (!dense_solve(wraps, small_a.data(), small_b.data(), dim)) return KB_E_FAILED;
    for (std::size_t i = 0; i < m; ++i)
      for (std::size_t d = 0; d < dim; ++d) {
        double v = rhs_all[i * nrhs + d];
        for (std::size_t w = 0; w < wraps; ++w)
          v -= rhs_all[i * nrhs + dim + w] * small_b[w * dim + d];
        rhs_all[i * nrhs + d] = v;
      }
  }
  for (std::size_t j = 0; j < np; ++j)
    for (std::size_t d = 0; d < dim; ++d) out->poles[j * dim + d] = rhs_all[(j % m) * nrhs + d];
  out->num_poles = np;
  return KB_OK;
}

bool valid_input(const FitInput& in) noexcept {
  return in.points && (in.dim == 2 || in.dim == 3) && in.order >= 2 && in.order <= kMaxOrder &&
         in.count >= (in.periodic ? 3u : 2u);
}

}  // namespace

std::size_t interpolation_poles(const FitInput& in) noexcept {
  const std::size_t k = static_cast<std::size_t>(in.order);
  if (in.periodic) return in.count - 1 + k - 1;
  const std::size_t m = in.count + (in.start_leg ? 1 : 0) + (in.end_leg ? 1 : 0);
  return std::max(m, k);
}

int interpolate(const FitInput& in, const Allocator& mem, FitOutput* out) noexcept {
  if (!valid_input(in) || !out || !out->poles || !out->knots) return KB_E_INVALID;
  const std::size_t n = in.count, dim = static_cast<std::size_t>(in.dim);
  Work<double> u(mem, n, false);
  if (!u.ok()) return KB_E_NO_MEMORY;
  if (!parameters(in, u.data())) return KB_E_INVALID;
  if (in.periodic) {
    if (distance(in.points, in.points + (n - 1) * dim, in.dim) >
        1e-9 * (1.0 + std::fabs(in.points[0]) + std::fabs(in.points[1])))
      return KB_E_INVALID;
    // Fewer distinct points than the order lower the order to their count.
    const int k = std::min(in.order, static_cast<int>(n - 1));
    const int rc = interpolate_periodic(in, u.data(), k, mem, out);
    if (rc == KB_OK)
      measure(in, u.data(), k, out->num_poles, out->knots, out->poles, out, u[n - 1] - u[0]);
    return rc;
  }
  const std::size_t m = n + (in.start_leg ? 1 : 0) + (in.end_leg ? 1 : 0);
  const std::size_t k = static_cast<std::size_t>(in.order);
  if (m >= k || in.knots) {
    const int rc = interpolate_open(in, u.data(), in.order, mem, out);
    if (rc == KB_OK) measure(in, u.data(), in.order, out->num_poles, out->knots, out->poles, out);
    return rc;
  }
  // Too few conditions for the order: the curve of order m through them, raised to the order.
  if (out->capacity < k) return KB_E_CAPACITY;
  Work<double> low_poles(mem, m * dim), low_knots(mem, 2 * m);
  if (!low_poles.ok() || !low_knots.ok()) return KB_E_NO_MEMORY;
  FitOutput low;
  low.capacity = m;
  low.poles = low_poles.data();
  low.knots = low_knots.data();
  if (const int rc = interpolate_open(in, u.data(), static_cast<int>(m), mem, &low); rc != KB_OK)
    return rc;
  CurveView v;
  v.order = static_cast<int>(m);
  v.dim = in.dim;
  v.num_poles = m;
  v.poles = low.poles;
  v.knots = {low.knots, 2 * m};
  const std::size_t count = elevated_knots(v, static_cast<int>(k - m), out->knots);
  if (const int rc = refit_poles(v, in.order, {out->knots, count}, {out->poles, nullptr});
      rc != KB_OK)
    return rc;
  out->num_poles = k;
  measure(in, u.data(), in.order, k, out->knots, out->poles, out);
  return KB_OK;
}

int approximate(const FitInput& in, double tol, std::size_t max_poles, const Allocator& mem,
                FitOutput* out) noexcept {
  if (!valid_input(in) || !out || !out->poles || !out->knots || !std::isfinite(tol) || tol < 0.0)
    return KB_E_INVALID;
  if (in.periodic || in.knots) return interpolate(in, mem, out);
  const std::size_t n = in.count, dim = static_cast<std::size_t>(in.dim);
  const int k = in.order;
  const std::size_t kk = static_cast<std::size_t>(k), p = kk - 1;
  const bool sl = in.start_leg != nullptr, el = in.end_leg != nullptr;
  const std::size_t fixed = 2 + (sl ? 1 : 0) + (el ? 1 : 0);
  const std::size_t full = interpolation_poles(in);
  const std::size_t limit = max_poles == 0 ? full : std::min(full, std::max(max_poles, kk));
  if (out->capacity < full) return KB_E_CAPACITY;
  Work<double> u(mem, n);
  if (!u.ok()) return KB_E_NO_MEMORY;
  if (!parameters(in, u.data())) return KB_E_INVALID;
  // Interior breakpoints, ascending; the curve has kk + interior.size() poles... once the
  // legs' poles fit in.
  Work<double> breaks(mem, full + 1), next(mem, full + 1);
  Work<double> band(mem, Band::size(full, p, p, false)), rhs(mem, full * dim);
  if (!breaks.ok() || !next.ok() || !band.ok() || !rhs.ok()) return KB_E_NO_MEMORY;
  double* bk = breaks.data();
  double* nx = next.data();
  std::size_t nb = 0;
  // Start with the fewest spans that hold the fixed poles.
  std::size_t spans = 1;
  while (spans + p < fixed) ++spans;
  for (std::size_t i = 1; i < spans; ++i)
    bk[nb++] = u[0] + (u[n - 1] - u[0]) * static_cast<double>(i) / static_cast<double>(spans);
  std::array<double, kMaxOrder> basis;
  out->num_poles = 0;
  for (;;) {
    const std::size_t m = kk + nb;
    if (m >= limit) break;
    double* knots = out->knots;
    for (std::size_t i = 0; i < kk; ++i) {
      knots[i] = u[0];
      knots[m + i] = u[n - 1];
    }
    for (std::size_t i = 0; i < nb; ++i) knots[kk + i] = bk[i];
    double* P = out->poles;
    for (std::size_t d = 0; d < dim; ++d) {
      P[d] = in.points[d];
      P[(m - 1) * dim + d] = in.points[(n - 1) * dim + d];
      if (sl) P[dim + d] = in.points[d] + in.start_leg[d];
      if (el) P[(m - 2) * dim + d] = in.points[(n - 1) * dim + d] - in.end_leg[d];
    }
    const std::size_t a0 = sl ? 2 : 1, a1 = m - 1 - (el ? 1 : 0);
    bool solved = true;
    if (a1 > a0) {
      // Normal equations (N^T N) P = N^T (Q - known part), banded with p diagonals each side.
      const std::size_t unknowns = a1 - a0;
      std::fill(band.data(), band.data() + Band::size(unknowns, p, p, false), 0.0);
      std::fill(rhs.data(), rhs.data() + unknowns * dim, 0.0);
      Band A(unknowns, p, p, band.data(), false);
      for (std::size_t i = 1; i + 1 < n; ++i) {
        const std::size_t s = basis_at(knots, k, m, u[i], basis.data());
        double r[3];
        for (std::size_t d = 0; d < dim; ++d) r[d] = in.points[i * dim + d];
        for (std::size_t j = 0; j < kk; ++j) {
          const std::size_t pole = s + 1 - kk + j;
          if (pole < a0 || pole >= a1)
            for (std::size_t d = 0; d < dim; ++d) r[d] -= basis[j] * P[pole * dim + d];
        }
        for (std::size_t j = 0; j < kk; ++j) {
          const std::size_t pj = s + 1 - kk + j;
          if (pj < a0 || pj >= a1) continue;
          for (std::size_t d = 0; d < dim; ++d) rhs[(pj - a0) * dim + d] += basis[j] * r[d];
          for (std::size_t l = 0; l < kk; ++l) {
            const std::size_t pl = s + 1 - kk + l;
            if (pl < a0 || pl >= a1) continue;
            A.at(pj - a0, pl - a0) += basis[j] * basis[l];
          }
        }
      }
      solved = A.solve(rhs.data(), dim);
      if (solved) std::memcpy(P + a0 * dim, rhs.data(), unknowns * dim * sizeof(double));
    }
    if (solved) {
      out->num_poles = m;
      measure(in, u.data(), k, m, knots, P, out);
      if (out->deviation <= tol) return KB_OK;
    }
    // Split every span that holds a point beyond the tolerance at the median of its points.
    std::size_t nn = 0, i = 0;
    bool split = false;
    for (std::size_t span = 0; span <= nb; ++span) {
      const double lo = span == 0 ? u[0] : bk[span - 1];
      const double hi = span == nb ? u[n - 1] : bk[span];
      const std::size_t first = i;
      bool bad = !solved;
      while (i < n && (u[i] < hi || (span == nb && i < n))) {
        if (solved) {
          const std::size_t s = basis_at(knots, k, m, u[i], basis.data());
          double q[3] = {0, 0, 0};
          for (std::size_t j = 0; j < kk; ++j)
            for (std::size_t d = 0; d < dim; ++d) q[d] += basis[j] * P[(s + 1 - kk + j) * dim + d];
          if (distance(q, in.points + i * dim, in.dim) > tol) bad = true;
        }
        ++i;
      }
      if (span > 0) nx[nn++] = lo;
      const std::size_t inside = i - first;
      if (bad && inside >= 2 && kk + nn + (nb - span) < limit) {
        const double median = 0.5 * (u[first + (inside - 1) / 2] + u[first + inside / 2]);
        if (median > lo && median < hi) {
          nx[nn++] = median;
          split = true;
        }
      }
    }
    if (!split) break;
    std::swap(bk, nx);
    nb = nn;
  }
  // The tolerance could not be met with fewer poles than the interpolation has: that one meets
  // it exactly. Below a pole limit the last least-squares curve stays, reported over the limit.
  if (limit < full) return out->num_poles > 0 ? KB_E_DOMAIN : KB_E_FAILED;
  return interpolate(in, mem, out);
}

int circle_through(const double* p0, const double* p1, const double* p2, double centre[3],
                   double* radius) noexcept {
  const double ax = p1[0] - p0[0], ay = p1[1] - p0[1];
  const double bx = p2[0] - p0[0], by = p2[1] - p0[1];
  const double det = 2.0 * (ax * by - ay * bx);
  const double scale = (ax * ax + ay * ay) * (bx * bx + by * by);
  if (!(std::fabs(det) * std::fabs(det) > 1e-24 * scale) || scale == 0.0) return KB_E_PARALLEL;
  const double a2 = ax * ax + ay * ay, b2 = bx * bx + by * by;
  const double cx = (by * a2 - ay * b2) / det, cy = (ax * b2 - bx * a2) / det;
  centre[0] = p0[0] + cx;
  centre[1] = p0[1] + cy;
  centre[2] = 0.0;
  *radius = std::sqrt(cx * cx + cy * cy);
  return KB_OK;
}

}  // namespace kelbra
