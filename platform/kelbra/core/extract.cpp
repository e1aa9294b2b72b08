// Extraction of a part of a B-spline curve: the curve is refined in a work copy until both end
// parameters are knots of multiplicity order - 1 (so the curve passes through a pole there),
// then the poles and knots between them are copied out, or, for a part over the seam of a
// closed curve, the piece after the larger parameter followed by the piece before the smaller.
#include "platform/kelbra/core/extract.h"

#include <kelbra/base.h>

#include <algorithm>
#include <cmath>

#include "platform/kelbra/core/basis.h"

namespace kelbra {

namespace {

// The refined copy: n poles of g homogeneous coordinates (dim, then the weight when rational).
struct Work {
  int k = 0;
  int dim = 0;
  bool rational = false;
  std::size_t n = 0;
  double* knots = nullptr;
  double* poles = nullptr;
  double* weights = nullptr;
};

int multiplicity(const Work& w, double t) noexcept {
  int m = 0;
  for (std::size_t i = 0; i < w.n + static_cast<std::size_t>(w.k); ++i) m += w.knots[i] == t;
  return m;
}

// One Boehm insertion of t (strictly inside the domain) in place; the arrays have room.
void insert_once(Work& w, double t) noexcept {
  const std::size_t k = static_cast<std::size_t>(w.k), n = w.n;
  const std::size_t s = find_span({w.knots, n + k}, w.k, n, t);
  const int d = w.dim;
  for (std::size_t i = n; i > s; --i) {  // poles after the span move up by one
    for (int c = 0; c < d; ++c) w.poles[i * d + c] = w.poles[(i - 1) * d + c];
    if (w.rational) w.weights[i] = w.weights[i - 1];
  }
  const std::size_t lowest = s + 2 - k;  // s >= k - 1 and k >= 2, so at least 1
  for (std::size_t i = s + 1; i-- > lowest;) {
    const double a = (t - w.knots[i]) / (w.knots[i + k - 1] - w.knots[i]);
    for (int c = 0; c < d; ++c)
      w.poles[i * d + c] = a * w.poles[i * d + c] + (1.0 - a) * w.poles[(i - 1) * d + c];
    if (w.rational) w.weights[i] = a * w.weights[i] + (1.0 - a) * w.weights[i - 1];
  }
  for (std::size_t i = n + k; i > s + 1; --i) w.knots[i] = w.knots[i - 1];
  w.knots[s + 1] = t;
  w.n = n + 1;
}

// Inserts t until it has multiplicity order - 1 (domain ends are left as they are).
void refine(Work& w, double t) noexcept {
  const std::size_t k = static_cast<std::size_t>(w.k);
  if (!(w.knots[k - 1] < t && t < w.knots[w.n])) return;
  for (int m = multiplicity(w, t); m < w.k - 1; ++m) insert_once(w, t);
}

// Index of the first and of the last knot equal to t.
std::size_t first_index(const Work& w, double t) noexcept {
  std::size_t i = 0;
  while (w.knots[i] != t) ++i;
  return i;
}
std::size_t last_index(const Work& w, double t) noexcept {
  std::size_t i = w.n + static_cast<std::size_t>(w.k) - 1;
  while (w.knots[i] != t) --i;
  return i;
}
// The pole where a part starting (ending) at the knot t begins (ends).
std::size_t start_pole(const Work& w, double t) noexcept {
  return last_index(w, t) + 1 - static_cast<std::size_t>(w.k);
}
std::size_t end_pole(const Work& w, double t) noexcept { return first_index(w, t) - 1; }

// Copies poles [from, to] of the work copy into out at pole `at`, weights scaled by `scale`.
void copy_poles(const Work& w, std::size_t from, std::size_t to, const ExtractArrays& out,
                std::size_t at, double scale) noexcept {
  const int d = w.dim;
  for (std::size_t i = from; i <= to; ++i, ++at) {
    for (int c = 0; c < d; ++c) out.poles[at * d + c] = scale * w.poles[i * d + c];
    if (w.rational) out.weights[at] = scale * w.weights[i];
  }
}

}  // namespace

int extract_through(const ExtractInput& in, double t_first, double t_through, double t_second,
                    const ExtractArrays& work, const ExtractArrays& out,
                    std::size_t* num_poles) noexcept {
  if (in.order > kMaxOrder) return KB_E_ORDER;
  const int k = in.order;
  const std::size_t n = in.num_poles, kk = static_cast<std::size_t>(k);
  const bool rational = in.weights != nullptr;
  if (!num_poles || k < 2 || in.dim < 1 || !in.poles || n < kk || in.knots.size() != n + kk ||
      std::isnan(t_first) || std::isnan(t_through) || std::isnan(t_second))
    return KB_E_INVALID;
  if (!work.knots || !work.poles || !out.knots || !out.poles ||
      (rational && (!work.weights || !out.weights)))
    return KB_E_INVALID;
  const double* u = in.knots.data();
  const double lo_dom = u[k - 1], hi_dom = u[n];
  if (!(lo_dom < hi_dom)) return KB_E_INVALID;
  for (std::size_t i = 1; i < n + kk; ++i)
    if (u[i] < u[i - 1]) return KB_E_INVALID;
  // Clamped ends: multiplicity order - 1 at least, so each end of the domain is a pole.
  if ((u[1] != lo_dom || u[n + kk - 2] != hi_dom)) return KB_E_INVALID;
  if (work.capacity < extract_work_poles(k, n)) return KB_E_CAPACITY;

  auto clamp = [&](double t) { return std::min(std::max(t, lo_dom), hi_dom); };
  const double a = clamp(std::min(t_first, t_second)), b = clamp(std::max(t_first, t_second));
  const double m = clamp(t_through);
  const bool wrap = in.closed && !(a <= m && m <= b);
  if (!wrap && !(a < b)) return KB_E_INVALID;

  Work w{k, in.dim, rational, n, work.knots, work.poles, work.weights};
  std::copy(u, u + n + kk, w.knots);
  std::copy(in.poles, in.poles + n * static_cast<std::size_t>(in.dim), w.poles);
  if (rational) std::copy(in.weights, in.weights + n, w.weights);
  refine(w, a);
  refine(w, b);

  if (!wrap) {
    const std::size_t i0 = start_pole(w, a), i1 = end_pole(w, b);
    const std::size_t count = i1 - i0 + 1;
    if (count > out.capacity) return KB_E_CAPACITY;
    copy_poles(w, i0, i1, out, 0, 1.0);
    std::copy(w.knots + i0, w.knots + i1 + kk + 1, out.knots);
    out.knots[0] = a;
    out.knots[count + kk - 1] = b;
    *num_poles = count;
    return KB_OK;
  }

  // Over the seam: [b, end] then [start, a], the second shifted by the domain's length. A
  // piece of zero length (a part starting or ending on the seam) is left out.
  const double length = hi_dom - lo_dom;
  const bool head = b < hi_dom, tail = lo_dom < a;
  const std::size_t i0 = start_pole(w, b), i1 = w.n - 1;  // first piece: poles i0 .. i1
  const std::size_t j1 = end_pole(w, a);                  // second piece: poles 0 .. j1
  const std::size_t count = (head ? i1 - i0 + 1 : 0) + (tail ? j1 + (head ? 0 : 1) : 0);
  if (count < kk || count > out.capacity) return count < kk ? KB_E_INVALID : KB_E_CAPACITY;
  std::size_t p = 0, q = 0;  // poles and knots written
  if (head) {
    copy_poles(w, i0, i1, out, 0, 1.0);
    p = i1 - i0 + 1;
    std::copy(w.knots + i0, w.knots + w.n + kk - 1, out.knots);  // the end's last copy dropped
    out.knots[0] = b;
    q = w.n + kk - 1 - i0;
  }
  if (tail) {
    // The seam pole is shared: the second piece continues after its first pole, its weights
    // scaled so that the seam weight agrees (a rational piece is unchanged by a common factor).
    const double scale = head && rational ? w.weights[i1] / w.weights[0] : 1.0;
    const std::size_t from = head ? 1 : 0;
    if (j1 >= from) copy_poles(w, from, j1, out, p, scale);
    p += j1 + 1 - from;
    const std::size_t k0 = head ? kk : 0;  // knots of the second piece after the seam copies
    const double shift = head ? length : 0.0;
    for (std::size_t i = k0; i <= j1 + kk; ++i) out.knots[q++] = w.knots[i] + shift;
    out.knots[q - 1] = a + shift;
  } else {
    out.knots[q++] = hi_dom;  // the first piece closes on the end of the domain
  }
  *num_poles = p;
  return p + kk == q ? KB_OK : KB_E_INVALID;
}

}  // namespace kelbra
