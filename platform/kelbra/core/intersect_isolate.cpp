// Isolation of the crossings of two curves by halving pairs of Bezier pieces.
//
// A pair is rejected when the boxes of its control points, or the bands of either piece's
// control points across and along its chord, lie farther apart than tol: the convex hull holds
// each piece (positive weights), so nothing of the pair comes within tol of the other.
// A pair is simple when every direction of one piece's hodograph cone crosses every direction
// of the other's with the same sign: then no tangent of one is parallel to a tangent of the
// other, and by Rolle's theorem the pieces cross at most once; Newton's method from the crossing
// of the two chords finds that crossing. (The hodograph of a polynomial piece is a positive
// combination of the differences of consecutive poles, that of a rational piece with positive
// weights of the differences of all pairs of poles.) A crossing so flat that the curves stay
// within tol over more than half the shorter piece is passed on as a near pair, as is a pair
// of flat pieces whose cones overlap, or pieces too small to halve.
#include <algorithm>
#include <cmath>

#include "platform/kelbra/core/boxpairs.h"
#include "platform/kelbra/core/intersect_impl.h"

namespace kelbra::isect {
namespace {

// Halvings along one branch of the pair tree; far beyond what double parameters resolve.
constexpr int kMaxLevel = 120;
// A piece is flat when every hodograph direction lies within asin(1/16), about 3.6 degrees,
// of its chord.
constexpr double kFlatSine = 1.0 / 16.0;
// Rational pieces above this order are never shown simple (their pole pairs grow as order^2).
constexpr int kMaxRationalCone = 8;

// The projected shape of a piece: its points, box and chord, and the directions of its
// hodograph cone with their lengths. The points and directions live in a room of doubles of
// the piece's own (shape_room), so that a shape is made once for each piece of the halving.
struct Shape {
  int n = 0;
  double (*p)[2] = nullptr;  // n points
  double box[4];             // x lo, y lo, x hi, y hi
  double chord[2];
  double chord_len = 0.0;
  double diag = 0.0;
  bool flat = false;
  bool cone_known = false;  // directions below hold the hodograph cone
  int ndir = 0;
  double (*dir)[2] = nullptr;  // ndir directions
  double* dir_len = nullptr;   // and their lengths
};

// The directions of a piece's cone at most (none when it is not known), and the room of its
// shape in doubles.
int cone_size(int order, bool rational) noexcept {
  if (rational && order > kMaxRationalCone) return 0;
  return rational ? order * (order - 1) / 2 : order - 1;
}
std::size_t shape_room(int order, bool rational) noexcept {
  return static_cast<std::size_t>(2 * order + 3 * cone_size(order, rational));
}

// A piece of one curve during the halving: its homogeneous poles, its parameter interval, the
// span piece it was cut from, and its shape.
struct Sub {
  const double* h;
  double lo, hi;
  std::size_t piece;
  const Shape* shape;
};

// The shape of the piece of homogeneous poles h, its points and directions in `room`.
void shape_of(const double* h, int order, bool rational, double* room, Shape* out) noexcept {
  out->n = order;
  out->p = reinterpret_cast<double(*)[2]>(room);
  out->dir = reinterpret_cast<double(*)[2]>(room + 2 * order);
  out->dir_len = room + 2 * order + 2 * cone_size(order, rational);
  double* box = out->box;
  box[0] = box[1] = INFINITY;
  box[2] = box[3] = -INFINITY;
  for (int i = 0; i < order; ++i) {
    const double* q = h + kStride * i;
    const double x = rational ? q[0] / q[2] : q[0];
    const double y = rational ? q[1] / q[2] : q[1];
    out->p[i][0] = x;
    out->p[i][1] = y;
    box[0] = std::min(box[0], x);
    box[1] = std::min(box[1], y);
    box[2] = std::max(box[2], x);
    box[3] = std::max(box[3], y);
  }
  out->diag = hyp(box[2] - box[0], box[3] - box[1]);
  out->chord[0] = out->p[order - 1][0] - out->p[0][0];
  out->chord[1] = out->p[order - 1][1] - out->p[0][1];
  out->chord_len = hyp(out->chord[0], out->chord[1]);
  out->ndir = 0;
  out->cone_known = cone_size(order, rational) > 0 || order == 1;
  if (out->cone_known) {
    for (int i = 0; i + 1 < order; ++i)
      for (int j = i + 1; j < order; ++j) {
        if (!rational && j != i + 1) break;
        const double dx = out->p[j][0] - out->p[i][0], dy = out->p[j][1] - out->p[i][1];
        if (dx == 0.0 && dy == 0.0) continue;
        out->dir[out->ndir][0] = dx;
        out->dir[out->ndir][1] = dy;
        out->dir_len[out->ndir] = hyp(dx, dy);
        ++out->ndir;
      }
  }
  out->flat = false;
  if (out->chord_len > 0.0 && out->cone_known && out->ndir > 0) {
    out->flat = true;
    for (int k = 0; k < out->ndir && out->flat; ++k) {
      const double* v = out->dir[k];
      const double dot = v[0] * out->chord[0] + v[1] * out->chord[1];
      const double cross = v[0] * out->chord[1] - v[1] * out->chord[0];
      const double len = out->dir_len[k] * out->chord_len;
      out->flat = dot > 0.0 && std::fabs(cross) <= kFlatSine * len;
    }
  }
}

bool boxes_apart(const Shape& a, const Shape& b, double tol) noexcept {
  return a.box[0] > b.box[2] + tol || b.box[0] > a.box[2] + tol || a.box[1] > b.box[3] + tol ||
         b.box[1] > a.box[3] + tol;
}

// The bands of `a`'s points across and along its chord, against `b`'s points.
bool bands_apart(const Shape& a, const Shape& b, double tol) noexcept {
  if (!(a.chord_len > 0.0)) return false;
  const double ux = a.chord[0] / a.chord_len, uy = a.chord[1] / a.chord_len;
  const double ox = a.p[0][0], oy = a.p[0][1];
  double across[2] = {0.0, 0.0}, along[2] = {0.0, a.chord_len};
  for (int i = 1; i + 1 < a.n; ++i) {
    const double dx = a.p[i][0] - ox, dy = a.p[i][1] - oy;
    const double c = ux * dy - uy * dx, l = ux * dx + uy * dy;
    across[0] = std::min(across[0], c);
    across[1] = std::max(across[1], c);
    along[0] = std::min(along[0], l);
    along[1] = std::max(along[1], l);
  }
  double bc[2] = {INFINITY, -INFINITY}, bl[2] = {INFINITY, -INFINITY};
  for (int i = 0; i < b.n; ++i) {
    const double dx = b.p[i][0] - ox, dy = b.p[i][1] - oy;
    const double c = ux * dy - uy * dx, l = ux * dx + uy * dy;
    bc[0] = std::min(bc[0], c);
    bc[1] = std::max(bc[1], c);
    bl[0] = std::min(bl[0], l);
    bl[1] = std::max(bl[1], l);
  }
  return bc[0] > across[1] + tol || bc[1] < across[0] - tol || bl[0] > along[1] + tol ||
         bl[1] < along[0] - tol;
}

// True when every direction of a's cone crosses every direction of b's with one strict sign.
bool cones_apart(const Shape& a, const Shape& b) noexcept {
  if (!a.cone_known || !b.cone_known || a.ndir == 0 || b.ndir == 0) return false;
  int sign = 0;
  for (int i = 0; i < a.ndir; ++i) {
    const double* u = a.dir[i];
    const double lu = a.dir_len[i];
    for (int j = 0; j < b.ndir; ++j) {
      const double* v = b.dir[j];
      const double c = u[0] * v[1] - u[1] * v[0];
      // Below this the sign is rounding: treat the directions as parallel.
      if (!(std::fabs(c) > 1e-12 * lu * b.dir_len[j])) return false;
      const int sc = c > 0.0 ? 1 : -1;
      if (sign == 0) sign = sc;
      if (sc != sign) return false;
    }
  }
  return true;
}

// Halving levels up to which a pair is tested for being one segment of one curve.
constexpr int kSameSegmentLevels = 4;

// When the smaller piece's ends lie on the larger one and the larger one's part between them
// has the smaller one's control polygon (reversed when the ends come in the other order,
// rational segments in their standard form, end weights 1), the two are one segment of one
// curve, within the polygons' distance everywhere. The part as fractions of the larger piece.
struct SameSegment {
  bool found = false;
  bool a_inner = false;  // A is the smaller piece
  double u0 = 0.0, u1 = 1.0;
};

// Homogeneous poles scaled to end weights 1 (a rational segment's standard form).
void standard_form(double* h, int order) noexcept {
  const int n = order - 1;
  const double w0 = h[2], wn = h[kStride * n + 2];
  const double c = n > 0 ? std::pow(w0 / wn, 1.0 / n) : 1.0;
  double f = 1.0 / w0;
  for (int i = 0; i < order; ++i, f *= c)
    for (int k = 0; k < kStride; ++k) h[kStride * i + k] *= f;
}

SameSegment same_segment(const Sub& sa, const Shape& a, const Sub& sb, const Shape& b, int order,
                         bool rational, double tol) noexcept {
  SameSegment r;
  auto within = [&](const Shape& in, const Shape& out) {
    return in.box[0] >= out.box[0] - tol && in.box[1] >= out.box[1] - tol &&
           in.box[2] <= out.box[2] + tol && in.box[3] <= out.box[3] + tol;
  };
  if (within(b, a)) {
    r.a_inner = false;
  } else if (within(a, b)) {
    r.a_inner = true;
  } else {
    return r;
  }
  const Sub& inner = r.a_inner ? sa : sb;
  const Sub& outer = r.a_inner ? sb : sa;
  const Shape& si = r.a_inner ? a : b;
  const double close = tol / 64.0;
  double d0, d1;
  const double u0 = bezier_nearest(outer.h, order, rational, si.p[0], &d0);
  if (!(d0 <= close)) return r;
  const double u1 = bezier_nearest(outer.h, order, rational, si.p[order - 1], &d1);
  if (!(d1 <= close) || !(std::fabs(u1 - u0) > 1e-9)) return r;
  double part[kStride * kMaxOrder], mine[kStride * kMaxOrder];
  bezier_part(outer.h, order, std::min(u0, u1), std::max(u0, u1), part);
  const std::size_t bytes = sizeof(double) * kStride * static_cast<std::size_t>(order);
  std::memcpy(mine, inner.h, bytes);
  if (u1 < u0) {
    for (int i = 0, j = order - 1; i < j; ++i, --j)
      for (int k = 0; k < kStride; ++k) std::swap(part[kStride * i + k], part[kStride * j + k]);
  }
  if (rational) {
    standard_form(part, order);
    standard_form(mine, order);
  }
  for (int i = 0; i < order; ++i) {
    const double* p = part + kStride * i;
    const double* q = mine + kStride * i;
    const double wp = rational ? p[2] : 1.0, wq = rational ? q[2] : 1.0;
    if (!(hyp(p[0] / wp - q[0] / wq, p[1] / wp - q[1] / wq) <= close)) return r;
    if (rational && !(std::fabs(wp - wq) <= 1e-9 * (wp + wq))) return r;
  }
  r.found = true;
  r.u0 = std::min(u0, u1);
  r.u1 = std::max(u0, u1);
  return r;
}

enum class Action { reject, newton, near, same, split_a, split_b };

struct Decision {
  Action action = Action::reject;
  NearBox same{};                       // the shared stretch, for Action::same
  double seed_a = 0.5, seed_b = 0.5;    // chord crossing, as fractions of the intervals
  double chord_a = 0.0, chord_b = 0.0;  // chord lengths
};

class Isolator {
 public:
  // scratch: the halves of each level (work_doubles); shapes and rooms: the shapes of those
  // halves and of the pair's two span pieces (shape_slots, shape_doubles).
  Isolator(const Pieces& a, const Pieces& b, double tol, Buffer<MeetPoint>* points,
           Buffer<NearBox>* near, double* scratch, Shape* shapes, double* rooms) noexcept
      : a_(a),
        b_(b),
        tol_(tol),
        noise_(64.0 * 2.220446049250313e-16 * std::max(a.magnitude(), b.magnitude())),
        points_(points),
        near_(near),
        scratch_(scratch),
        shapes_(shapes),
        rooms_(rooms) {
    width_ = half_width(a, b);
    room_ = shape_width(a, b);
  }

  static std::size_t half_width(const Pieces& a, const Pieces& b) noexcept {
    return static_cast<std::size_t>(kStride * std::max(a.order(), b.order()));
  }
  static std::size_t shape_width(const Pieces& a, const Pieces& b) noexcept {
    return std::max(shape_room(a.order(), a.rational()), shape_room(b.order(), b.rational()));
  }
  static std::size_t work_doubles(const Pieces& a, const Pieces& b) noexcept {
    return (kMaxLevel + 1) * 2 * half_width(a, b);
  }
  static constexpr std::size_t shape_slots() noexcept { return (kMaxLevel + 2) * 2; }
  static std::size_t shape_doubles(const Pieces& a, const Pieces& b) noexcept {
    return shape_slots() * shape_width(a, b);
  }

  [[nodiscard]] int pair(std::size_t i, std::size_t j) noexcept {
    // The span pieces' shapes take the two slots after the levels' halves.
    Shape* top = shapes_ + 2 * static_cast<std::size_t>(kMaxLevel + 1);
    double* room = rooms_ + 2 * static_cast<std::size_t>(kMaxLevel + 1) * room_;
    shape_of(a_.poles(i), a_.order(), a_.rational(), room, &top[0]);
    shape_of(b_.poles(j), b_.order(), b_.rational(), room + room_, &top[1]);
    const Sub sa{a_.poles(i), a_.lo(i), a_.hi(i), i, &top[0]};
    const Sub sb{b_.poles(j), b_.lo(j), b_.hi(j), j, &top[1]};
    return process(sa, sb, 0);
  }

 private:
  // Kept out of line: its locals must not sit in every level of the recursion's frames.
  [[gnu::noinline]] Decision decide(const Sub& sa, const Sub& sb, int level) const noexcept {
    Decision d;
    const Shape& a = *sa.shape;
    const Shape& b = *sb.shape;
    if (boxes_apart(a, b, tol_) || bands_apart(a, b, tol_) || bands_apart(b, a, tol_)) return d;
    d.chord_a = a.chord_len;
    d.chord_b = b.chord_len;
    const bool tiny_a = a.diag <= tol_ / 16.0 || !(sa.lo < 0.5 * (sa.lo + sa.hi));
    const bool tiny_b = b.diag <= tol_ / 16.0 || !(sb.lo < 0.5 * (sb.lo + sb.hi));
    if (cones_apart(a, b)) {
      d.action = Action::newton;
      const double den = a.chord[0] * b.chord[1] - a.chord[1] * b.chord[0];
      if (den != 0.0) {
        const double ox = b.p[0][0] - a.p[0][0], oy = b.p[0][1] - a.p[0][1];
        d.seed_a = std::clamp((ox * b.chord[1] - oy * b.chord[0]) / den, 0.0, 1.0);
        d.seed_b = std::clamp((ox * a.chord[1] - oy * a.chord[0]) / den, 0.0, 1.0);
      }
      return d;
    }
    const bool done_a = a.flat || tiny_a, done_b = b.flat || tiny_b;
    if (level <= kSameSegmentLevels && !(done_a && done_b) && a_.order() == b_.order() &&
        a_.rational() == b_.rational()) {
      const SameSegment same = same_segment(sa, a, sb, b, a_.order(), a_.rational(), tol_);
      if (same.found) {
        const Sub& outer = same.a_inner ? sb : sa;
        const Sub& inner = same.a_inner ? sa : sb;
        const double w = outer.hi - outer.lo;
        const double o0 = outer.lo + same.u0 * w, o1 = outer.lo + same.u1 * w;
        d.action = Action::same;
        d.same = same.a_inner ? NearBox{inner.lo, inner.hi, o0, o1, true}
                              : NearBox{o0, o1, inner.lo, inner.hi, true};
        return d;
      }
    }
    if (done_a && done_b) {
      d.action = Action::near;
    } else if (done_a) {
      d.action = Action::split_b;
    } else if (done_b) {
      d.action = Action::split_a;
    } else {
      d.action = a.diag >= b.diag ? Action::split_a : Action::split_b;
    }
    return d;
  }

  // The larger piece, when both can still be halved; the other one otherwise.
  Action larger(const Sub& sa, const Sub& sb, const Decision& d) const noexcept {
    const bool can_a = sa.lo < 0.5 * (sa.lo + sa.hi) && 0.5 * (sa.lo + sa.hi) < sa.hi;
    const bool can_b = sb.lo < 0.5 * (sb.lo + sb.hi) && 0.5 * (sb.lo + sb.hi) < sb.hi;
    if (can_a && (!can_b || d.chord_a >= d.chord_b)) return Action::split_a;
    if (can_b) return Action::split_b;
    return Action::near;
  }

  int process(const Sub& sa, const Sub& sb, int level) noexcept {
    Decision d = decide(sa, sb, level);
    switch (d.action) {
      case Action::reject:
        return KB_OK;
      case Action::same:
        return near_->push(d.same) ? KB_OK : KB_E_NO_MEMORY;
      case Action::newton: {
        const Solved r = newton(sa, sb, d);
        if (r.found) {
          if (!points_->push(r.point)) return KB_E_NO_MEMORY;
          if (r.inside) return KB_OK;
        } else if (r.flat) {
          d.action = Action::near;
          break;
        }
        // Not found inside the pair: halve the larger piece and try again on the halves, or
        // stop where the pieces have shrunk to the tolerance around the crossing just found.
        if (r.found && std::max(d.chord_a, d.chord_b) <= 4.0 * tol_) return KB_OK;
        d.action = larger(sa, sb, d);
        break;
      }
      default:
        break;
    }
    if (d.action != Action::near && level >= kMaxLevel) d.action = Action::near;
    if ((d.action == Action::split_a || d.action == Action::split_b) &&
        larger(sa, sb, d) == Action::near)
      d.action = Action::near;
    if (d.action == Action::split_a && !(sa.lo < 0.5 * (sa.lo + sa.hi))) d.action = Action::split_b;
    if (d.action == Action::split_b && !(sb.lo < 0.5 * (sb.lo + sb.hi))) d.action = Action::split_a;
    if (d.action == Action::near) {
      return near_->push(NearBox{sa.lo, sa.hi, sb.lo, sb.hi}) ? KB_OK : KB_E_NO_MEMORY;
    }
    // The halves and their shapes, made once for both pairs they go into; the other piece
    // keeps its shape.
    const std::size_t at = static_cast<std::size_t>(level) * 2;
    double* left = scratch_ + at * width_;
    double* right = left + width_;
    Shape* halves = shapes_ + at;
    double* room = rooms_ + at * room_;
    const Pieces& cut = d.action == Action::split_a ? a_ : b_;
    const Sub& whole = d.action == Action::split_a ? sa : sb;
    bezier_halves(whole.h, cut.order(), left, right);
    shape_of(left, cut.order(), cut.rational(), room, &halves[0]);
    shape_of(right, cut.order(), cut.rational(), room + room_, &halves[1]);
    const double mid = 0.5 * (whole.lo + whole.hi);
    const Sub first{left, whole.lo, mid, whole.piece, &halves[0]};
    const Sub second{right, mid, whole.hi, whole.piece, &halves[1]};
    if (d.action == Action::split_a) {
      if (const int rc = process(first, sb, level + 1); rc != KB_OK) return rc;
      return process(second, sb, level + 1);
    }
    if (const int rc = process(sa, first, level + 1); rc != KB_OK) return rc;
    return process(sa, second, level + 1);
  }

  struct Solved {
    bool found = false;   // a crossing of the curves (maybe outside the pair)
    bool inside = false;  // ... inside the pair's intervals
    bool flat = false;    // a crossing inside, too flat to stand for the neighbourhood
    MeetPoint point;
  };

  // Newton's method on A(s) - B(t) = 0 over the span pieces, from the chords' crossing.
  Solved newton(const Sub& sa, const Sub& sb, const Decision& d) const noexcept {
    Solved r;
    const double wa = sa.hi - sa.lo, wb = sb.hi - sb.lo;
    const double pa_lo = a_.lo(sa.piece), pa_hi = a_.hi(sa.piece);
    const double pb_lo = b_.lo(sb.piece), pb_hi = b_.hi(sb.piece);
    double s = sa.lo + d.seed_a * wa, t = sb.lo + d.seed_b * wb;
    Jet ja, jb;
    bool converged = false;
    // The best iterate: at a crossing of very small angle the steps stay at the rounding of
    // the distance over sin(angle) and never shrink to the parameter's last digits; it counts
    // when the curves meet there to rounding.
    double best_s = s, best_t = t, best_f = INFINITY;
    for (int it = 0; it < 24; ++it) {
      a_.jet(sa.piece, s, 1, &ja);
      b_.jet(sb.piece, t, 1, &jb);
      const double fx = ja.p[0] - jb.p[0], fy = ja.p[1] - jb.p[1];
      const double f = hyp(fx, fy);
      if (f < best_f) {
        best_f = f;
        best_s = s;
        best_t = t;
      }
      const double det = ja.d1[0] * jb.d1[1] - ja.d1[1] * jb.d1[0];
      if (!(det != 0.0) || !std::isfinite(det)) return r;
      const double ds = -(fx * jb.d1[1] - fy * jb.d1[0]) / det;
      const double dt = -(fx * ja.d1[1] - fy * ja.d1[0]) / det;
      s += ds;
      t += dt;
      // Leaving the span pieces by more than their width: no crossing near this pair.
      if (!(s > pa_lo - (pa_hi - pa_lo)) || !(s < pa_hi + (pa_hi - pa_lo)) ||
          !(t > pb_lo - (pb_hi - pb_lo)) || !(t < pb_hi + (pb_hi - pb_lo)))
        return r;
      if (std::fabs(ds) <= 1e-15 * (pa_hi - pa_lo) + 4e-16 * std::fabs(s) &&
          std::fabs(dt) <= 1e-15 * (pb_hi - pb_lo) + 4e-16 * std::fabs(t)) {
        converged = true;
        break;
      }
    }
    if (!converged && best_f <= noise_) {
      converged = true;
      s = best_s;
      t = best_t;
    }
    // A crossing beyond the ends of a span piece belongs to the neighbour (or to no piece).
    const double ea = 1e-9 * (pa_hi - pa_lo), eb = 1e-9 * (pb_hi - pb_lo);
    if (!converged || s < pa_lo - ea || s > pa_hi + ea || t < pb_lo - eb || t > pb_hi + eb)
      return r;
    s = std::clamp(s, pa_lo, pa_hi);
    t = std::clamp(t, pb_lo, pb_hi);
    a_.jet(sa.piece, s, 1, &ja);
    b_.jet(sb.piece, t, 1, &jb);
    if (!(hyp(ja.p[0] - jb.p[0], ja.p[1] - jb.p[1]) <= tol_)) return r;
    const double margin_a = 1e-9 * wa + 4e-16 * std::fabs(s);
    const double margin_b = 1e-9 * wb + 4e-16 * std::fabs(t);
    r.inside = s >= sa.lo - margin_a && s <= sa.hi + margin_a && t >= sb.lo - margin_b &&
               t <= sb.hi + margin_b;
    // Within tol / sin(angle) of the crossing the curves stay within tol of each other: when
    // that reaches a quarter of the shorter piece the neighbourhood is traced instead.
    const double cross = std::fabs(ja.d1[0] * jb.d1[1] - ja.d1[1] * jb.d1[0]);
    const double speeds = hyp(ja.d1[0], ja.d1[1]) * hyp(jb.d1[0], jb.d1[1]);
    if (!(tol_ * speeds < 0.25 * std::min(d.chord_a, d.chord_b) * cross)) {
      r.flat = r.inside;  // a crossing outside is left to the pair that holds it
      return r;
    }
    r.found = true;
    r.point =
        MeetPoint{s, t, 0.5 * (ja.p[0] + jb.p[0]), 0.5 * (ja.p[1] + jb.p[1]), Contact::crossing};
    return r;
  }

  const Pieces& a_;
  const Pieces& b_;
  double tol_;
  double noise_;  // distances below this are rounding
  Buffer<MeetPoint>* points_;
  Buffer<NearBox>* near_;
  double* scratch_;
  Shape* shapes_;
  double* rooms_;
  std::size_t width_ = 0;  // doubles of one half
  std::size_t room_ = 0;   // doubles of one shape's room
};

// The boxes of a curve's pieces (their control points).
int piece_boxes(const Pieces& c, Buffer<Box2>* boxes) noexcept {
  if (!boxes->resize(c.count())) return KB_E_NO_MEMORY;
  for (std::size_t i = 0; i < c.count(); ++i) {
    Box2& b = (*boxes)[i];
    b.lo[0] = b.lo[1] = INFINITY;
    b.hi[0] = b.hi[1] = -INFINITY;
    const double* h = c.poles(i);
    for (int j = 0; j < c.order(); ++j) {
      const double* q = h + kStride * j;
      const double x = c.rational() ? q[0] / q[2] : q[0];
      const double y = c.rational() ? q[1] / q[2] : q[1];
      b.lo[0] = std::min(b.lo[0], x);
      b.lo[1] = std::min(b.lo[1], y);
      b.hi[0] = std::max(b.hi[0], x);
      b.hi[1] = std::max(b.hi[1], y);
    }
  }
  return KB_OK;
}

}  // namespace

int isolate(const Pieces& a, const Pieces& b, double tol, const Allocator& mem,
            Buffer<MeetPoint>* points, Buffer<NearBox>* near) noexcept {
  Buffer<Box2> boxes_a(mem), boxes_b(mem);
  if (piece_boxes(a, &boxes_a) != KB_OK || piece_boxes(b, &boxes_b) != KB_OK) return KB_E_NO_MEMORY;
  Buffer<double> scratch(mem), rooms(mem);
  Buffer<Shape> shapes(mem);
  if (!scratch.resize(Isolator::work_doubles(a, b)) || !shapes.resize(Isolator::shape_slots()) ||
      !rooms.resize(Isolator::shape_doubles(a, b)))
    return KB_E_NO_MEMORY;
  Isolator iso(a, b, tol, points, near, scratch.data(), shapes.data(), rooms.data());
  int status = KB_OK;
  const int rc = box_pairs(boxes_a.data(), boxes_a.size(), boxes_b.data(), boxes_b.size(),
                           0.5 * tol, mem, [&](std::size_t i, std::size_t j) {
                             status = iso.pair(i, j);
                             return status == KB_OK;
                           });
  if (status != KB_OK) return status;
  return rc;
}

}  // namespace kelbra::isect
