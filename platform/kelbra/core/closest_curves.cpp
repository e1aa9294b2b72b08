// Nearest and farthest points of two curves: the meeting test, the branch and bound over a tree
// of piece boxes and halved Bezier pieces, and Newton's method on the common-normal equations.
#include "platform/kelbra/core/closest_curves.h"

#include <kelbra/base.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/kelbra/core/boxpairs.h"
#include "platform/kelbra/core/closest.h"
#include "platform/kelbra/core/intersect_impl.h"

namespace kelbra {
namespace {

using isect::hyp;
using isect::Jet;
using isect::kStride;
using isect::Pieces;

constexpr double kInf = std::numeric_limits<double>::infinity();
// Work limits: pairs taken from the queue, halvings of one piece, doubles of halved poles.
constexpr std::size_t kMaxPops = 60000;
constexpr std::uint32_t kMaxDepth = 52;
constexpr std::size_t kMaxPoolDoubles = std::size_t{1} << 22;

// A stretch [lo, hi] of one Bezier piece with its own poles: `order` homogeneous poles
// (kStride values each) then `order` Cartesian ones (x, y) at `at` in the pool.
struct Patch {
  double lo = 0.0, hi = 0.0;
  Box2 box;
  double cx = 0.0, cy = 0.0;  // centroid of the Cartesian poles
  std::size_t at = 0;
  std::uint32_t piece = 0;  // the Bezier piece it is a stretch of
  std::uint32_t depth = 0;
};

// A node of a curve's tree: level 0 is a patch (index into the patches), level L >= 1 covers
// the nodes 2k and 2k + 1 of level L - 1.
struct Item {
  std::uint32_t level = 0;
  std::uint32_t index = 0;
};

// One curve: its pieces, the tree of their boxes and the patches made by halving.
class Side {
 public:
  explicit Side(const Allocator& mem) noexcept
      : pieces(mem), patches_(mem), pool_(mem), tree_(mem), levels_(mem) {}

  int build(const CurveView& v) noexcept {
    if (const int rc = pieces.build(v); rc != KB_OK) return rc;
    const std::size_t n = pieces.count();
    order_ = pieces.order();
    if (!patches_.reserve(2 * n) || !pool_.reserve(2 * n * width())) return KB_E_NO_MEMORY;
    for (std::size_t i = 0; i < n; ++i) {
      if (!add_patch(pieces.poles(i), pieces.lo(i), pieces.hi(i), static_cast<std::uint32_t>(i), 0))
        return KB_E_NO_MEMORY;
    }
    // Levels above the pieces, each half the size of the one below, up to a single root.
    std::size_t below = n, below_at = 0;
    if (!levels_.push(0)) return KB_E_NO_MEMORY;  // level 0 lives in the patches
    while (below > 1) {
      const std::size_t count = (below + 1) / 2, at = tree_.size();
      if (!tree_.resize(at + count) || !levels_.push(at)) return KB_E_NO_MEMORY;
      for (std::size_t k = 0; k < count; ++k) {
        const Box2& l = box_at(levels_.size() - 2, 2 * k, below_at);
        Box2 b = l;
        if (2 * k + 1 < below) {
          const Box2& r = box_at(levels_.size() - 2, 2 * k + 1, below_at);
          for (int d = 0; d < 2; ++d) {
            b.lo[d] = std::min(b.lo[d], r.lo[d]);
            b.hi[d] = std::max(b.hi[d], r.hi[d]);
          }
        }
        tree_[at + k] = b;
      }
      below = count;
      below_at = at;
    }
    root_.level = static_cast<std::uint32_t>(levels_.size() - 1);
    root_.index = 0;
    return KB_OK;
  }

  [[nodiscard]] Item root() const noexcept { return root_; }
  [[nodiscard]] const Patch& patch(std::size_t i) const noexcept { return patches_[i]; }
  [[nodiscard]] const double* homogeneous(const Patch& p) const noexcept {
    return pool_.data() + p.at;
  }
  [[nodiscard]] const double* cartesian(const Patch& p) const noexcept {
    return pool_.data() + p.at + static_cast<std::size_t>(kStride * order_);
  }
  [[nodiscard]] int order() const noexcept { return order_; }

  [[nodiscard]] const Box2& box(const Item& it) const noexcept {
    return it.level == 0 ? patches_[it.index].box : tree_[levels_[it.level] + it.index];
  }
  // Nodes under a tree node (one or two).
  [[nodiscard]] int children(const Item& it, Item out[2]) const noexcept {
    const std::size_t below = level_count(it.level - 1);
    out[0] = {it.level - 1, 2 * it.index};
    out[1] = {it.level - 1, 2 * it.index + 1};
    return 2 * static_cast<std::size_t>(it.index) + 1 < below ? 2 : 1;
  }
  // The halves of a patch, or false when it may not be halved further (depth, rounding, work).
  [[nodiscard]] bool halve(std::uint32_t index, Item out[2]) noexcept {
    const Patch p = patches_[index];
    const double mid = 0.5 * (p.lo + p.hi);
    if (p.depth >= kMaxDepth || !(p.lo < mid && mid < p.hi)) return false;
    if (pool_.size() + 2 * width() > kMaxPoolDoubles) return false;
    double left[kStride * kMaxOrder], right[kStride * kMaxOrder];
    isect::bezier_halves(homogeneous(p), order_, left, right);
    const std::size_t first = patches_.size();
    if (!add_patch(left, p.lo, mid, p.piece, p.depth + 1) ||
        !add_patch(right, mid, p.hi, p.piece, p.depth + 1))
      return false;
    out[0] = {0, static_cast<std::uint32_t>(first)};
    out[1] = {0, static_cast<std::uint32_t>(first + 1)};
    return true;
  }
  [[nodiscard]] bool failed() const noexcept { return out_of_memory_; }

  Pieces pieces;

 private:
  [[nodiscard]] std::size_t width() const noexcept {
    return static_cast<std::size_t>((kStride + 2) * order_);
  }
  [[nodiscard]] std::size_t level_count(std::size_t level) const noexcept {
    if (level == 0) return pieces.count();
    const std::size_t end = level + 1 < levels_.size() ? levels_[level + 1] : tree_.size();
    return end - levels_[level];
  }
  [[nodiscard]] const Box2& box_at(std::size_t level, std::size_t k,
                                   std::size_t at) const noexcept {
    return level == 0 ? patches_[k].box : tree_[at + k];
  }
  [[nodiscard]] bool add_patch(const double* h, double lo, double hi, std::uint32_t piece,
                               std::uint32_t depth) noexcept {
    const std::size_t at = pool_.size();
    if (!pool_.resize(at + width())) {
      out_of_memory_ = true;
      return false;
    }
    double* dst = pool_.data() + at;
    const std::size_t nh = static_cast<std::size_t>(kStride * order_);
    std::copy(h, h + nh, dst);
    double* cart = dst + nh;
    Patch p;
    p.lo = lo;
    p.hi = hi;
    p.at = at;
    p.piece = piece;
    p.depth = depth;
    p.box.lo[0] = p.box.lo[1] = kInf;
    p.box.hi[0] = p.box.hi[1] = -kInf;
    const bool rational = pieces.rational();
    for (int i = 0; i < order_; ++i) {
      const double* q = h + kStride * i;
      const double x = rational ? q[0] / q[2] : q[0], y = rational ? q[1] / q[2] : q[1];
      cart[2 * i] = x;
      cart[2 * i + 1] = y;
      p.box.lo[0] = std::min(p.box.lo[0], x);
      p.box.hi[0] = std::max(p.box.hi[0], x);
      p.box.lo[1] = std::min(p.box.lo[1], y);
      p.box.hi[1] = std::max(p.box.hi[1], y);
      p.cx += x;
      p.cy += y;
    }
    p.cx /= order_;
    p.cy /= order_;
    if (!patches_.push(p)) {
      out_of_memory_ = true;
      return false;
    }
    return true;
  }

  Buffer<Patch> patches_;
  Buffer<double> pool_;
  Buffer<Box2> tree_;
  Buffer<std::size_t> levels_;  // offset of each level L >= 1 in tree_
  Item root_;
  int order_ = 0;
  bool out_of_memory_ = false;
};

// The pair at (s, t) with the curves' points there.
CurvePair pair_of(double s, double t, const Jet& ja, const Jet& jb) noexcept {
  CurvePair p;
  p.s = s;
  p.t = t;
  p.p1[0] = ja.p[0];
  p.p1[1] = ja.p[1];
  p.p2[0] = jb.p[0];
  p.p2[1] = jb.p[1];
  p.distance = hyp(ja.p[0] - jb.p[0], ja.p[1] - jb.p[1]);
  return p;
}

double box_diagonal(const Box2& b) noexcept { return hyp(b.hi[0] - b.lo[0], b.hi[1] - b.lo[1]); }

// Nearest and farthest distances between points of two boxes.
double box_gap(const Box2& a, const Box2& b) noexcept {
  double s = 0.0;
  for (int d = 0; d < 2; ++d) {
    const double g = std::max({0.0, a.lo[d] - b.hi[d], b.lo[d] - a.hi[d]});
    s += g * g;
  }
  return std::sqrt(s);
}
double box_reach(const Box2& a, const Box2& b) noexcept {
  double s = 0.0;
  for (int d = 0; d < 2; ++d) {
    const double g = std::max(std::fabs(a.hi[d] - b.lo[d]), std::fabs(b.hi[d] - a.lo[d]));
    s += g * g;
  }
  return std::sqrt(s);
}

// Ranges of the Cartesian poles along n and across it.
struct Spread {
  double lo_n = kInf, hi_n = -kInf, lo_m = kInf, hi_m = -kInf;
};
Spread spread(const double* cart, int order, double nx, double ny) noexcept {
  Spread s;
  for (int i = 0; i < order; ++i) {
    const double x = cart[2 * i], y = cart[2 * i + 1];
    const double a = nx * x + ny * y, b = nx * y - ny * x;
    s.lo_n = std::min(s.lo_n, a);
    s.hi_n = std::max(s.hi_n, a);
    s.lo_m = std::min(s.lo_m, b);
    s.hi_m = std::max(s.hi_m, b);
  }
  return s;
}

// The search of one extreme: sign +1 for the nearest pair, -1 for the farthest.
class Search {
 public:
  Search(Side& a, Side& b, double tol, int sign, const Allocator& mem) noexcept
      : a_(a),
        b_(b),
        tol_(tol),
        sign_(sign),
        best_(sign > 0 ? kInf : -kInf),
        found_(mem),
        heap_(mem) {}

  int run() noexcept {
    // The curves' end points are the first candidates.
    const double sa[2] = {a_.pieces.start(), a_.pieces.end()};
    const double sb[2] = {b_.pieces.start(), b_.pieces.end()};
    for (double s : sa)
      for (double t : sb) offer(make_pair(s, t), false);
    if (!push(a_.root(), b_.root())) return KB_E_NO_MEMORY;
    std::size_t pops = 0;
    while (!heap_.empty() && pops++ < kMaxPops) {
      std::pop_heap(heap_.begin(), heap_.end(), later);
      const Entry e = heap_[heap_.size() - 1];
      heap_.truncate(heap_.size() - 1);
      if (!can_tie(e.bound)) break;  // nearest bound first: nothing left can
      const bool improve = can_improve(e.bound);
      if (e.a.level == 0 && e.b.level == 0) {
        // Whole pieces that may only tie are still solved, so that equal extremes elsewhere
        // are reported; halved pieces only while they may beat the best.
        const bool whole = a_.patch(e.a.index).depth == 0 && b_.patch(e.b.index).depth == 0;
        if (whole || improve) examine(e.a.index, e.b.index);
        if (!improve) continue;
      }
      if (const int rc = split(e, improve); rc != KB_OK) return rc;
    }
    if (a_.failed() || b_.failed() || out_of_memory_) return KB_E_NO_MEMORY;
    return KB_OK;
  }

  // A pair of parameters offered as a solution.
  void offer_pair(double s, double t) noexcept { offer(make_pair(s, t), true); }

  // Solutions within tol / 8 of the best, one per place, by parameter on the first curve.
  int collect(Buffer<CurvePair>* out) noexcept {
    out->clear();
    std::sort(found_.begin(), found_.end(), [](const CurvePair& x, const CurvePair& y) {
      return x.s != y.s ? x.s < y.s : x.t < y.t;
    });
    for (const CurvePair& p : found_) {
      if (sign_ * (p.distance - best_) > tol_ / 8) continue;
      bool same = false;
      for (const CurvePair& q : *out)
        same = same || (hyp(p.p1[0] - q.p1[0], p.p1[1] - q.p1[1]) <= tol_ &&
                        hyp(p.p2[0] - q.p2[0], p.p2[1] - q.p2[1]) <= tol_);
      if (!same && !out->push(p)) return KB_E_NO_MEMORY;
    }
    return KB_OK;
  }

 private:
  struct Entry {
    double bound;  // the pair's bound, signed so that the smaller goes first
    Item a, b;
  };
  static bool later(const Entry& x, const Entry& y) noexcept { return x.bound > y.bound; }

  // True when a pair whose signed bound is `bound` may still beat the best by tol / 4.
  [[nodiscard]] bool can_improve(double bound) const noexcept {
    return bound < sign_ * best_ - tol_ / 4;
  }
  // True when it may come within tol / 8 of the best.
  [[nodiscard]] bool can_tie(double bound) const noexcept {
    return !(bound > sign_ * best_ + tol_ / 8);
  }

  CurvePair make_pair(double s, double t) const noexcept {
    Jet ja, jb;
    a_.pieces.jet(s, 0, &ja);
    b_.pieces.jet(t, 0, &jb);
    return pair_of(s, t, ja, jb);
  }

  // Takes a candidate; kept among the solutions when it is (or may tie with) the best.
  bool offer(const CurvePair& p, bool solution) noexcept {
    const bool better = !(sign_ * p.distance >= sign_ * best_);
    if (better) best_ = p.distance;
    if ((solution || better) && sign_ * (p.distance - best_) <= tol_ / 8) {
      if (!found_.push(p)) out_of_memory_ = true;
    }
    return better;
  }

  // The signed bound of a pair: the lower bound of its distances (nearest) or minus the upper
  // bound (farthest).
  double bound(const Item& ia, const Item& ib) const noexcept {
    const Box2& ba = a_.box(ia);
    const Box2& bb = b_.box(ib);
    if (sign_ > 0) {
      double lb = box_gap(ba, bb);
      if (ia.level == 0 && ib.level == 0) lb = std::max(lb, polygon_gap(ia.index, ib.index));
      return lb;
    }
    double ub = box_reach(ba, bb);
    if (ia.level == 0 && ib.level == 0) ub = std::min(ub, polygon_reach(ia.index, ib.index));
    return -ub;
  }

  // The gap of the control polygons along the line of the centroids and along the normal of
  // the first piece's chord, each with the gap across it.
  double polygon_gap(std::uint32_t i, std::uint32_t j) const noexcept {
    const Patch& p = a_.patch(i);
    const Patch& q = b_.patch(j);
    const double* pc = a_.cartesian(p);
    const double* qc = b_.cartesian(q);
    const int na = a_.order(), nb = b_.order();
    double dirs[2][2];
    int count = 0;
    const double dx = q.cx - p.cx, dy = q.cy - p.cy, len = hyp(dx, dy);
    if (len > 0.0) {
      dirs[count][0] = dx / len;
      dirs[count][1] = dy / len;
      ++count;
    }
    const double cx = pc[2 * na - 2] - pc[0], cy = pc[2 * na - 1] - pc[1], cl = hyp(cx, cy);
    if (cl > 0.0) {
      double nx = -cy / cl, ny = cx / cl;
      if (nx * dx + ny * dy < 0.0) {
        nx = -nx;
        ny = -ny;
      }
      dirs[count][0] = nx;
      dirs[count][1] = ny;
      ++count;
    }
    double best = 0.0;
    for (int k = 0; k < count; ++k) {
      const Spread sa = spread(pc, na, dirs[k][0], dirs[k][1]);
      const Spread sb = spread(qc, nb, dirs[k][0], dirs[k][1]);
      const double gn = std::max(0.0, sb.lo_n - sa.hi_n);
      const double gm = std::max({0.0, sb.lo_m - sa.hi_m, sa.lo_m - sb.hi_m});
      best = std::max(best, hyp(gn, gm));
    }
    return best;
  }

  // The farthest two points of the control polygons can be, measured along the line of the
  // centroids and across it.
  double polygon_reach(std::uint32_t i, std::uint32_t j) const noexcept {
    const Patch& p = a_.patch(i);
    const Patch& q = b_.patch(j);
    const double dx = q.cx - p.cx, dy = q.cy - p.cy, len = hyp(dx, dy);
    if (!(len > 0.0)) return kInf;
    const Spread sa = spread(a_.cartesian(p), a_.order(), dx / len, dy / len);
    const Spread sb = spread(b_.cartesian(q), b_.order(), dx / len, dy / len);
    const double en = std::max(sb.hi_n - sa.lo_n, sa.hi_n - sb.lo_n);
    const double em = std::max(sb.hi_m - sa.lo_m, sa.hi_m - sb.lo_m);
    return hyp(en, em);
  }

  [[nodiscard]] bool push(const Item& ia, const Item& ib) noexcept {
    const double bd = bound(ia, ib);
    if (!can_tie(bd)) return true;
    if (!heap_.push(Entry{bd, ia, ib})) return false;
    std::push_heap(heap_.begin(), heap_.end(), later);
    return true;
  }

  // Candidates of two patches: their ends and middles; Newton from the best of them when the
  // patches are whole pieces or when it beats the best so far.
  void examine(std::uint32_t i, std::uint32_t j) noexcept {
    const Patch& p = a_.patch(i);
    const Patch& q = b_.patch(j);
    const double ss[3] = {p.lo, 0.5 * (p.lo + p.hi), p.hi};
    const double ts[3] = {q.lo, 0.5 * (q.lo + q.hi), q.hi};
    CurvePair start;
    start.distance = sign_ > 0 ? kInf : -kInf;
    bool improved = false;
    for (double s : ss)
      for (double t : ts) {
        const CurvePair c = make_pair(s, t);
        if (sign_ * c.distance < sign_ * start.distance) start = c;
        improved = offer(c, false) || improved;
      }
    if (!improved && (p.depth > 0 || q.depth > 0)) return;
    CurvePair local;
    if (descend(p.piece, q.piece, start.s, start.t, &local)) offer(local, true);
  }

  // Halves the larger of the two (a tree node into its children, a patch into two); a pair
  // that may only tie is split down to whole pieces, no further.
  int split(const Entry& e, bool improve) noexcept {
    // Tree nodes go first, so that whole pieces meet before any is halved.
    double da = box_diagonal(a_.box(e.a)), db = box_diagonal(b_.box(e.b));
    if ((e.a.level > 0) != (e.b.level > 0)) {
      da = e.a.level > 0 ? 1.0 : 0.0;
      db = 1.0 - da;
    }
    Item kids[2];
    for (int attempt = 0; attempt < 2; ++attempt) {
      const bool first = (da >= db) == (attempt == 0);
      const Item& it = first ? e.a : e.b;
      Side& side = first ? a_ : b_;
      int n = 0;
      if (it.level > 0) {
        n = side.children(it, kids);
      } else if (improve && side.halve(it.index, kids)) {
        n = 2;
      } else if (side.failed()) {
        return KB_E_NO_MEMORY;
      }
      if (n == 0) continue;
      for (int k = 0; k < n; ++k)
        if (!(first ? push(kids[k], e.b) : push(e.a, kids[k]))) return KB_E_NO_MEMORY;
      return KB_OK;
    }
    return KB_OK;  // neither may be halved: the candidates stand
  }

  // Newton's method on sign * |C1(s) - C2(t)|^2 / 2 over one piece of each curve (smooth
  // there), damped so that every step lowers it; a parameter at an end of its piece stays
  // there while the value would fall beyond it (a corner, or a neighbour's piece, which its
  // own pairs cover).
  bool descend(std::uint32_t ia, std::uint32_t ib, double s, double t,
               CurvePair* out) const noexcept {
    const Pieces& A = a_.pieces;
    const Pieces& B = b_.pieces;
    const double a0 = A.lo(ia), a1 = A.hi(ia), b0 = B.lo(ib), b1 = B.hi(ib);
    s = std::clamp(s, a0, a1);
    t = std::clamp(t, b0, b1);
    Jet ja, jb;
    A.jet(ia, s, 2, &ja);
    B.jet(ib, t, 2, &jb);
    double f = value(ja, jb);
    for (int it = 0; it < 60; ++it) {
      const double rx = ja.p[0] - jb.p[0], ry = ja.p[1] - jb.p[1];
      const double gs = sign_ * (rx * ja.d1[0] + ry * ja.d1[1]);
      const double gt = -sign_ * (rx * jb.d1[0] + ry * jb.d1[1]);
      const double ass = ja.d1[0] * ja.d1[0] + ja.d1[1] * ja.d1[1];
      const double att = jb.d1[0] * jb.d1[0] + jb.d1[1] * jb.d1[1];
      const double hss = sign_ * (ass + rx * ja.d2[0] + ry * ja.d2[1]);
      const double htt = sign_ * (att - rx * jb.d2[0] - ry * jb.d2[1]);
      const double hst = -sign_ * (ja.d1[0] * jb.d1[0] + ja.d1[1] * jb.d1[1]);
      const bool fix_s = (s <= a0 && gs > 0.0) || (s >= a1 && gs < 0.0) || !(ass > 0.0);
      const bool fix_t = (t <= b0 && gt > 0.0) || (t >= b1 && gt < 0.0) || !(att > 0.0);
      if (fix_s && fix_t) break;
      // (H + lambda D) d = -g on the free parameters, D the squared speeds: lambda grows until
      // the matrix is positive definite.
      double ds = 0.0, dt = 0.0, lambda = 0.0;
      for (int k = 0; k < 60; ++k) {
        const double ms = hss + lambda * ass, mt = htt + lambda * att;
        if (fix_s) {
          if (mt > 0.0) {
            dt = -gt / mt;
            break;
          }
        } else if (fix_t) {
          if (ms > 0.0) {
            ds = -gs / ms;
            break;
          }
        } else {
          const double det = ms * mt - hst * hst;
          if (ms > 0.0 && det > 0.0) {
            ds = (-gs * mt + gt * hst) / det;
            dt = (-gt * ms + gs * hst) / det;
            break;
          }
        }
        lambda = lambda == 0.0 ? 1e-6 : 4.0 * lambda;
      }
      if (!std::isfinite(ds) || !std::isfinite(dt)) break;
      // Backtracking: the value must fall, steps clamped to the domains.
      bool moved = false;
      double step = 1.0;
      for (int h = 0; h < 40; ++h, step *= 0.5) {
        const double sn = std::clamp(s + step * ds, a0, a1);
        const double tn = std::clamp(t + step * dt, b0, b1);
        if (sn == s && tn == t) break;
        Jet na, nb;
        A.jet(ia, sn, 2, &na);
        B.jet(ib, tn, 2, &nb);
        const double fn = value(na, nb);
        if (fn < f) {
          moved = std::fabs(sn - s) > 1e-15 * (a1 - a0) || std::fabs(tn - t) > 1e-15 * (b1 - b0);
          s = sn;
          t = tn;
          ja = na;
          jb = nb;
          f = fn;
          break;
        }
      }
      if (!moved) break;
    }
    *out = pair_of(s, t, ja, jb);
    return std::isfinite(out->distance);
  }

  double value(const Jet& ja, const Jet& jb) const noexcept {
    const double rx = ja.p[0] - jb.p[0], ry = ja.p[1] - jb.p[1];
    return 0.5 * sign_ * (rx * rx + ry * ry);
  }

  Side& a_;
  Side& b_;
  double tol_;
  int sign_;
  double best_;
  bool out_of_memory_ = false;
  Buffer<CurvePair> found_;
  Buffer<Entry> heap_;
};

int check(const CurveView& c) noexcept {
  if (const int rc = check_view(c); rc != KB_OK) return rc;
  if (!knots_non_decreasing(c)) return KB_E_INVALID;
  if (!(domain_start(c) < domain_end(c))) return KB_E_INVALID;
  return KB_OK;
}

// The curves meet: every point where they do, and the start of every shared stretch, at
// distance 0. False in *met when they do not.
int meeting(const CurveView& av, const CurveView& bv, const Side& a, const Side& b, double tol,
            const Allocator& mem, bool* met, Buffer<CurvePair>* out) noexcept {
  *met = false;
  // Only when some piece of each curve come within tol.
  Buffer<Box2> boxes_a(mem), boxes_b(mem);
  if (!boxes_a.resize(a.pieces.count()) || !boxes_b.resize(b.pieces.count())) return KB_E_NO_MEMORY;
  for (std::size_t i = 0; i < a.pieces.count(); ++i) boxes_a[i] = a.patch(i).box;
  for (std::size_t j = 0; j < b.pieces.count(); ++j) boxes_b[j] = b.patch(j).box;
  bool near = false;
  const int rc = box_pairs(boxes_a.data(), boxes_a.size(), boxes_b.data(), boxes_b.size(),
                           0.5 * tol, mem, [&](std::size_t, std::size_t) {
                             near = true;
                             return false;
                           });
  if (rc != KB_OK && rc != KB_E_FAILED) return rc;
  if (!near) return KB_OK;
  Intersections hits(mem);
  if (const int r = intersect_curves(av, bv, tol, mem, &hits); r != KB_OK) return r;
  for (const MeetPoint& m : hits.points) {
    CurvePair p;
    p.s = m.s;
    p.t = m.t;
    p.p1[0] = p.p2[0] = m.x;
    p.p1[1] = p.p2[1] = m.y;
    if (!out->push(p)) return KB_E_NO_MEMORY;
  }
  for (const Overlap& o : hits.overlaps) {
    CurvePair p;
    p.s = o.start.s;
    p.t = o.start.t;
    p.p1[0] = p.p2[0] = o.start.x;
    p.p1[1] = p.p2[1] = o.start.y;
    if (!out->push(p)) return KB_E_NO_MEMORY;
  }
  std::sort(out->begin(), out->end(), [](const CurvePair& x, const CurvePair& y) {
    return x.s != y.s ? x.s < y.s : x.t < y.t;
  });
  *met = !out->empty();
  return KB_OK;
}

int extreme(const CurveView& av, const CurveView& bv, double tol, int sign, const Allocator& mem,
            CurveExtremes* out) noexcept {
  out->pairs.clear();
  if (!std::isfinite(tol) || !(tol > 0.0)) return KB_E_INVALID;
  if (const int rc = check(av); rc != KB_OK) return rc;
  if (const int rc = check(bv); rc != KB_OK) return rc;
  Side a(mem), b(mem);
  if (const int rc = a.build(av); rc != KB_OK) return rc;
  if (const int rc = b.build(bv); rc != KB_OK) return rc;
  if (sign > 0) {
    bool met = false;
    if (const int rc = meeting(av, bv, a, b, tol, mem, &met, &out->pairs); rc != KB_OK) return rc;
    if (met) return KB_OK;
  }
  Search search(a, b, tol, sign, mem);
  if (sign > 0) {
    // Each curve's ends against the other curve: minima at an end of one curve, and among
    // equal pairs along parallel stretches the ones that start them.
    for (int k = 0; k < 4; ++k) {
      const CurveView& from = k < 2 ? av : bv;
      const CurveView& onto = k < 2 ? bv : av;
      const double u = k % 2 == 0 ? domain_start(from) : domain_end(from);
      double e[3];
      if (const int rc = evaluate(from, u, 0, e); rc != KB_OK) return rc;
      ClosestPoint foot;
      if (const int rc = closest_point(onto, std::span<const double>(e, from.dim), &foot);
          rc != KB_OK)
        return rc;
      search.offer_pair(k < 2 ? u : foot.parameter, k < 2 ? foot.parameter : u);
    }
  }
  if (const int rc = search.run(); rc != KB_OK) return rc;
  return search.collect(&out->pairs);
}

}  // namespace

int nearest_curve_points(const CurveView& a, const CurveView& b, double tol, const Allocator& mem,
                         CurveExtremes* out) noexcept {
  const int rc = extreme(a, b, tol, 1, mem, out);
  if (rc != KB_OK) out->pairs.reset();
  return rc;
}

int farthest_curve_points(const CurveView& a, const CurveView& b, double tol, const Allocator& mem,
                          CurveExtremes* out) noexcept {
  const int rc = extreme(a, b, tol, -1, mem, out);
  if (rc != KB_OK) out->pairs.reset();
  return rc;
}

int common_normal(const CurveView& av, const CurveView& bv, double s0, double t0, double step_tol,
                  const Allocator& mem, CurvePair* out) noexcept {
  if (!std::isfinite(s0) || !std::isfinite(t0) || !std::isfinite(step_tol) || step_tol < 0.0)
    return KB_E_INVALID;
  if (const int rc = check(av); rc != KB_OK) return rc;
  if (const int rc = check(bv); rc != KB_OK) return rc;
  Pieces A(mem), B(mem);
  if (const int rc = A.build(av); rc != KB_OK) return rc;
  if (const int rc = B.build(bv); rc != KB_OK) return rc;
  const double a0 = A.start(), a1 = A.end(), b0 = B.start(), b1 = B.end();
  const double ea = std::max(step_tol, 1e-15) * (a1 - a0);
  const double eb = std::max(step_tol, 1e-15) * (b1 - b0);
  double s = std::clamp(s0, a0, a1), t = std::clamp(t0, b0, b1);
  Jet ja, jb;
  for (int it = 0; it < 60; ++it) {
    A.jet(s, 2, &ja);
    B.jet(t, 2, &jb);
    const double rx = ja.p[0] - jb.p[0], ry = ja.p[1] - jb.p[1];
    const double scale = std::max(A.size(), B.size());
    if (hyp(rx, ry) <= 1e-15 * scale) return KB_E_DEGENERATE;
    const double fs = rx * ja.d1[0] + ry * ja.d1[1];
    const double ft = -(rx * jb.d1[0] + ry * jb.d1[1]);
    const double hss = ja.d1[0] * ja.d1[0] + ja.d1[1] * ja.d1[1] + rx * ja.d2[0] + ry * ja.d2[1];
    const double htt = jb.d1[0] * jb.d1[0] + jb.d1[1] * jb.d1[1] - rx * jb.d2[0] - ry * jb.d2[1];
    const double hst = -(ja.d1[0] * jb.d1[0] + ja.d1[1] * jb.d1[1]);
    const double det = hss * htt - hst * hst;
    const double size = std::fabs(hss * htt) + hst * hst;
    if (!(std::fabs(det) > 1e-13 * size)) return KB_E_NO_POINT;
    const double ds = (-fs * htt + ft * hst) / det, dt = (-ft * hss + fs * hst) / det;
    if (!std::isfinite(ds) || !std::isfinite(dt)) return KB_E_NO_POINT;
    const double sn = s + ds, tn = t + dt;
    // A step a little beyond an end is clamped; further out there is no pair inside.
    if (sn < a0 - 0.5 * (a1 - a0) || sn > a1 + 0.5 * (a1 - a0) || tn < b0 - 0.5 * (b1 - b0) ||
        tn > b1 + 0.5 * (b1 - b0))
      return KB_E_NO_POINT;
    const double sc = std::clamp(sn, a0, a1), tc = std::clamp(tn, b0, b1);
    const bool clamped = sc != sn || tc != tn;
    const bool done = std::fabs(ds) <= ea && std::fabs(dt) <= eb;
    if (!done && clamped && sc == s && tc == t) return KB_E_NO_POINT;  // stuck at an end
    s = sc;
    t = tc;
    if (done) {
      A.jet(s, 0, &ja);
      B.jet(t, 0, &jb);
      *out = pair_of(s, t, ja, jb);
      return KB_OK;
    }
  }
  return KB_E_FEWER;
}

}  // namespace kelbra
