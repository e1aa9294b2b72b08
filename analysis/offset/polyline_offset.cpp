// Polyline offsets: sharp joins, the cuts of the raw offset and the pieces kept.
//
// The raw offset R is the chain of offset segments joined at the crossings of consecutive
// offset lines. A point of R lies nearer the polyline than the distance only on stretches that
// begin and end where R crosses itself (a loop at a concave corner or across a narrow neck),
// crosses the polyline (it passed over another part of it), or, for an open polyline, crosses a
// circle of radius `distance` about an end point (it passed round an end). R is cut at all of
// these; each piece between two cuts is then either at the full distance throughout or nowhere,
// and one point in its middle tells which.
#include "analysis/offset/polyline_offset.h"

#include <qvgeom2d/memory.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "analysis/offset/offset_internal.h"

namespace qv::offset {
namespace {

void* allocate(void*, std::size_t bytes) noexcept {
  return bytes <= static_cast<std::size_t>(INT_MAX) ? QVAlloc(static_cast<int>(bytes)) : nullptr;
}
void release(void*, void* block) noexcept { QVFree(block); }
const kelbra::Allocator kMemory{allocate, release, nullptr};

double cross(double ax, double ay, double bx, double by) noexcept { return ax * by - ay * bx; }

// A segment's box, for the sweep over x.
struct Box {
  double x0, x1, y0, y1;
  std::uint32_t index;
  bool first;  // from the first set (the raw offset) rather than the second
};

Box box_of(const GPosition2d* p, std::uint32_t i, bool first) noexcept {
  const GPosition2d& a = p[i];
  const GPosition2d& b = p[i + 1];
  return {
      std::fmin(a.x, b.x), std::fmax(a.x, b.x), std::fmin(a.y, b.y), std::fmax(a.y, b.y), i, first};
}

// Every pair of segments whose boxes (grown by `pad`) overlap: within the first set (i < j)
// when `self`, else one of each set; f(i, j) returns false to stop.
template <class F>
bool box_pairs(const GPosition2d* a, std::size_t na, const GPosition2d* b, std::size_t nb,
               bool self, double pad, F f) noexcept {
  kelbra::Buffer<Box> boxes(kMemory);
  if (!boxes.reserve(na + (self ? 0 : nb))) return false;
  for (std::uint32_t i = 0; i < na; ++i) (void)boxes.push(box_of(a, i, true));
  if (!self)
    for (std::uint32_t i = 0; i < nb; ++i) (void)boxes.push(box_of(b, i, false));
  std::sort(boxes.begin(), boxes.end(), [](const Box& l, const Box& r) { return l.x0 < r.x0; });
  kelbra::Buffer<Box> active_a(kMemory), active_b(kMemory);
  for (const Box& e : boxes) {
    kelbra::Buffer<Box>& other = (self || !e.first) ? active_a : active_b;
    for (std::size_t k = 0; k < other.size();) {
      const Box& o = other[k];
      if (o.x1 + pad < e.x0) {  // expired: nothing further in x can meet it
        other[k] = other[other.size() - 1];
        other.truncate(other.size() - 1);
        continue;
      }
      if (o.y0 <= e.y1 + pad && e.y0 <= o.y1 + pad) {
        const bool ok = self ? f(std::min(o.index, e.index), std::max(o.index, e.index))
                             : (e.first ? f(e.index, o.index) : f(o.index, e.index));
        if (!ok) return true;
      }
      ++k;
    }
    if (!(e.first ? active_a : active_b).push(e)) return false;
  }
  return true;
}

enum class Meet { none, point, overlap };

// Where segments p0-p1 and q0-q1 meet: the fractions along each (a crossing within `tol` of
// both counts), or, for parallel segments sharing a stretch longer than tol, the fractions of
// the stretch's two ends on each (t[0], t[1] on p; s[0], s[1] on q).
Meet meet(const GPosition2d& p0, const GPosition2d& p1, const GPosition2d& q0,
          const GPosition2d& q1, double tol, double t[2], double s[2]) noexcept {
  const double rx = p1.x - p0.x, ry = p1.y - p0.y, ux = q1.x - q0.x, uy = q1.y - q0.y;
  const double lr = std::hypot(rx, ry), lu = std::hypot(ux, uy);
  if (!(lr > 0.0 && lu > 0.0)) return Meet::none;
  const double wx = q0.x - p0.x, wy = q0.y - p0.y;
  const double den = cross(rx, ry, ux, uy);
  if (std::fabs(den) <= 1e-12 * lr * lu) {
    if (std::fabs(cross(rx, ry, wx, wy)) / lr > tol) return Meet::none;
    const double a = (wx * rx + wy * ry) / lr, b = a + (ux * rx + uy * ry) / lr;
    const double lo = std::fmax(0.0, std::fmin(a, b)), hi = std::fmin(lr, std::fmax(a, b));
    if (!(hi - lo > tol)) return Meet::none;
    for (int k = 0; k < 2; ++k) {
      const double f = (k == 0 ? lo : hi) / lr;
      const double px = p0.x + f * rx - q0.x, py = p0.y + f * ry - q0.y;
      t[k] = f;
      s[k] = std::clamp((px * ux + py * uy) / (lu * lu), 0.0, 1.0);
    }
    return Meet::overlap;
  }
  const double tt = cross(wx, wy, ux, uy) / den, ss = cross(wx, wy, rx, ry) / den;
  const double et = tol / lr, es = tol / lu;
  if (!(tt >= -et && tt <= 1.0 + et && ss >= -es && ss <= 1.0 + es)) return Meet::none;
  t[0] = std::clamp(tt, 0.0, 1.0);
  s[0] = std::clamp(ss, 0.0, 1.0);
  return Meet::point;
}

// Arc length along the raw offset: cumulative lengths at its points.
struct Along {
  const Points& raw;
  kelbra::Buffer<double> cum;
  explicit Along(const Points& r) noexcept : raw(r), cum(kMemory) {}
  [[nodiscard]] bool build() noexcept {
    if (!cum.resize(raw.size())) return false;
    cum[0] = 0.0;
    for (std::size_t i = 1; i < raw.size(); ++i)
      cum[i] = cum[i - 1] + std::hypot(raw[i].x - raw[i - 1].x, raw[i].y - raw[i - 1].y);
    return true;
  }
  [[nodiscard]] double total() const noexcept { return cum[cum.size() - 1]; }
  [[nodiscard]] double at(std::size_t segment, double t) const noexcept {
    return cum[segment] + t * (cum[segment + 1] - cum[segment]);
  }
  // The point at arc length s (clamped to the ends).
  [[nodiscard]] GPosition2d point(double s) const noexcept {
    const std::size_t n = cum.size();
    if (!(s > 0.0)) return raw[0];
    if (!(s < total())) return raw[n - 1];
    const std::size_t i =
        static_cast<std::size_t>(std::upper_bound(cum.begin(), cum.end(), s) - cum.begin()) - 1;
    const double len = cum[i + 1] - cum[i];
    const double t = len > 0.0 ? (s - cum[i]) / len : 0.0;
    return {raw[i].x + t * (raw[i + 1].x - raw[i].x), raw[i].y + t * (raw[i + 1].y - raw[i].y)};
  }
};

// The roots in [0, 1] of |p + t (q - p) - c| = r.
int circle_roots(const GPosition2d& p, const GPosition2d& q, const GPosition2d& c, double r,
                 double roots[2]) noexcept {
  const double dx = q.x - p.x, dy = q.y - p.y, fx = p.x - c.x, fy = p.y - c.y;
  const double a = dx * dx + dy * dy, b = 2.0 * (fx * dx + fy * dy), k = fx * fx + fy * fy - r * r;
  if (!(a > 0.0)) return 0;
  const double disc = b * b - 4.0 * a * k;
  if (!(disc >= 0.0)) return 0;
  const double sq = std::sqrt(disc);
  int n = 0;
  for (const double t : {(-b - sq) / (2.0 * a), (-b + sq) / (2.0 * a)})
    if (t >= 0.0 && t <= 1.0) roots[n++] = t;
  return n;
}

}  // namespace

const kelbra::Allocator& memory() noexcept { return kMemory; }

bool compress(const GPosition2d* points, std::size_t count, double tol, bool closed,
              Points* out) noexcept {
  out->clear();
  if (!out->reserve(count)) return false;
  for (std::size_t i = 0; i < count; ++i) {
    const GPosition2d& p = points[i];
    if (!out->empty()) {
      const GPosition2d& q = (*out)[out->size() - 1];
      if (std::hypot(p.x - q.x, p.y - q.y) < tol) continue;
    }
    (void)out->push(p);
  }
  if (closed && out->size() >= 2) {
    GPosition2d& last = (*out)[out->size() - 1];
    const GPosition2d& first = (*out)[0];
    if (std::hypot(last.x - first.x, last.y - first.y) < tol)
      last = first;
    else if (!out->push(first))
      return false;
  }
  return true;
}

double polyline_distance(const GPosition2d* points, std::size_t count,
                         const GPosition2d& p) noexcept {
  double best = std::hypot(p.x - points[0].x, p.y - points[0].y);
  for (std::size_t i = 0; i + 1 < count; ++i)
    best = std::fmin(best, segment_distance(p, points[i], points[i + 1]));
  return best;
}

bool raw_offset(const GPosition2d* p, std::size_t count, bool closed, double sign, double d,
                Points* raw, kelbra::Buffer<long long>* sources) noexcept {
  raw->clear();
  sources->clear();
  const std::size_t ns = count - 1;
  auto unit = [&](std::size_t i, double* ux, double* uy) {
    const double dx = p[i + 1].x - p[i].x, dy = p[i + 1].y - p[i].y, l = std::hypot(dx, dy);
    *ux = dx / l;
    *uy = dy / l;
  };
  // A point, ending a raw segment that lies along the offset of segment `source` (-1: a
  // square end, which follows no segment).
  auto emit = [&](const GPosition2d& q, long long source) {
    if (!raw->empty() && !sources->push(source)) return false;
    return raw->push(q);
  };
  // The join at vertex v between segment a (arriving) and b (leaving).
  auto join = [&](std::size_t a, std::size_t b, const GPosition2d& v) {
    double ax, ay, bx, by;
    unit(a, &ax, &ay);
    unit(b, &bx, &by);
    const double nax = -sign * ay, nay = sign * ax, nbx = -sign * by, nby = sign * bx;
    const double cr = cross(ax, ay, bx, by), dt = ax * bx + ay * by;
    const auto src = static_cast<long long>(a);
    if (std::fabs(cr) <= 1e-12) {
      if (dt > 0.0) return true;  // straight on: the offset lines continue each other
      return emit({v.x + d * (nax + ax), v.y + d * (nay + ay)}, src) &&
             emit({v.x + d * (nbx + ax), v.y + d * (nby + ay)}, -1);
    }
    const double ex = v.x + d * nax, ey = v.y + d * nay;  // end of the arriving offset segment
    const double sx = v.x + d * nbx, sy = v.y + d * nby;  // start of the leaving one
    const double t = cross(sx - ex, sy - ey, bx, by) / cr;
    return emit({ex + t * ax, ey + t * ay}, src);
  };
  if (!closed) {
    double ux, uy;
    unit(0, &ux, &uy);
    if (!emit({p[0].x - sign * uy * d, p[0].y + sign * ux * d}, 0)) return false;
    for (std::size_t i = 1; i < ns; ++i)
      if (!join(i - 1, i, p[i])) return false;
    unit(ns - 1, &ux, &uy);
    return emit({p[ns].x - sign * uy * d, p[ns].y + sign * ux * d}, static_cast<long long>(ns - 1));
  }
  for (std::size_t i = 0; i < ns; ++i)
    if (!join(i == 0 ? ns - 1 : i - 1, i, p[i])) return false;
  if (raw->size() < 2) {
    raw->clear();
    sources->clear();
    return true;
  }
  const GPosition2d first = (*raw)[0];  // a copy: the push may move the array
  return emit(first, static_cast<long long>(ns - 1));
}

Trim trim(const GPosition2d* base, std::size_t base_count, const Points& raw,
          const kelbra::Buffer<long long>& sources, bool closed, double d, double tol,
          Points* results, kelbra::Buffer<std::size_t>* starts) noexcept {
  results->clear();
  starts->clear();
  if (!starts->push(0)) return Trim::no_memory;
  Along along(raw);
  if (!along.build()) return Trim::no_memory;
  const std::size_t nr = raw.size() - 1;  // raw segments
  kelbra::Buffer<double> cuts(kMemory);
  bool full = false;
  // The raw offset against itself (neighbours share a point and do not count); a shared
  // stretch is cut at both its ends.
  const bool self_ok =
      box_pairs(raw.data(), nr, nullptr, 0, true, tol, [&](std::uint32_t i, std::uint32_t j) {
        if (j == i + 1 || (closed && i == 0 && j == nr - 1)) return true;
        double t[2], s[2];
        const Meet m = meet(raw[i], raw[i + 1], raw[j], raw[j + 1], tol, t, s);
        const int n = m == Meet::point ? 1 : (m == Meet::overlap ? 2 : 0);
        for (int k = 0; k < n; ++k)
          full = full || !cuts.push(along.at(i, t[k])) || !cuts.push(along.at(j, s[k]));
        return !full;
      });
  if (!self_ok || full) return Trim::no_memory;
  // The raw offset against the polyline.
  const bool base_ok = box_pairs(
      raw.data(), nr, base, base_count - 1, false, tol, [&](std::uint32_t i, std::uint32_t j) {
        double t[2], s[2];
        if (meet(raw[i], raw[i + 1], base[j], base[j + 1], tol, t, s) == Meet::point)
          full = !cuts.push(along.at(i, t[0]));
        return !full;
      });
  if (!base_ok || full) return Trim::no_memory;
  // Round the ends of an open polyline.
  if (!closed) {
    for (std::size_t i = 0; i < nr; ++i)
      for (const GPosition2d& c : {base[0], base[base_count - 1]}) {
        double roots[2];
        const int n = circle_roots(raw[i], raw[i + 1], c, d, roots);
        for (int k = 0; k < n; ++k)
          if (!cuts.push(along.at(i, roots[k]))) return Trim::no_memory;
      }
  }
  // Sorted, merged within tol, the ends of an open offset left out.
  const double total = along.total();
  std::sort(cuts.begin(), cuts.end());
  std::size_t kept = 0;
  for (std::size_t i = 0; i < cuts.size(); ++i) {
    const double c = cuts[i];
    if (!closed && (c < tol || c > total - tol)) continue;
    if (kept > 0 && c - cuts[kept - 1] < tol) continue;
    cuts[kept++] = c;
  }
  cuts.truncate(kept);
  if (closed && kept > 1 && cuts[0] + total - cuts[kept - 1] < tol) cuts.truncate(--kept);
  // The pieces: [bounds[k], bounds[k + 1]], wrapping through the seam when closed.
  kelbra::Buffer<double> bounds(kMemory);
  if (!bounds.reserve(kept + 2)) return Trim::no_memory;
  if (!closed || kept == 0) (void)bounds.push(0.0);
  for (const double c : cuts) (void)bounds.push(c);
  (void)bounds.push(closed && kept > 0 ? cuts[0] + total : total);
  auto wrap = [&](double s) { return closed && s > total ? s - total : s; };
  const double keep_at = d - std::fmax(tol, 1e-9 * d);
  // A piece is kept when its middle lies at the full distance and runs with the segment it
  // offsets (a segment whose offset vanished at a tight concave turn runs backwards), and it
  // does not repeat a piece kept before (where the offset runs over itself).
  struct Kept {
    GPosition2d first, mid, last;
  };
  kelbra::Buffer<Kept> pieces(kMemory);
  auto near = [&](const GPosition2d& a, const GPosition2d& b) {
    return std::hypot(a.x - b.x, a.y - b.y) < 10.0 * tol;
  };
  for (std::size_t k = 0; k + 1 < bounds.size(); ++k) {
    const double s0 = bounds[k], s1 = bounds[k + 1];
    if (s1 - s0 < tol) continue;
    const double sm = wrap(0.5 * (s0 + s1));
    const GPosition2d mid = along.point(sm);
    if (!(polyline_distance(base, base_count, mid) >= keep_at)) continue;
    std::size_t seg =
        static_cast<std::size_t>(std::upper_bound(along.cum.begin(), along.cum.end(), sm) -
                                 along.cum.begin()) -
        1;
    if (seg >= nr) seg = nr - 1;
    if (sources[seg] >= 0) {
      const auto b = static_cast<std::size_t>(sources[seg]);
      const double dot = (raw[seg + 1].x - raw[seg].x) * (base[b + 1].x - base[b].x) +
                         (raw[seg + 1].y - raw[seg].y) * (base[b + 1].y - base[b].y);
      if (!(dot > 0.0)) continue;
    }
    const Kept piece{along.point(wrap(s0)), mid, along.point(wrap(s1))};
    bool repeated = false;
    for (const Kept& o : pieces)
      repeated = repeated || (near(o.mid, piece.mid) &&
                              ((near(o.first, piece.first) && near(o.last, piece.last)) ||
                               (near(o.first, piece.last) && near(o.last, piece.first))));
    if (repeated) continue;
    if (!pieces.push(piece)) return Trim::no_memory;
    // A piece that starts where the last result ends continues it.
    const bool continues = results->size() > (*starts)[starts->size() - 1] &&
                           near((*results)[results->size() - 1], piece.first);
    if (!continues) {
      if (results->size() > (*starts)[starts->size() - 1] && !starts->push(results->size()))
        return Trim::no_memory;
      if (!results->push(piece.first)) return Trim::no_memory;
    }
    // The raw points strictly inside the piece, then its end.
    const std::size_t from = static_cast<std::size_t>(
        std::upper_bound(along.cum.begin(), along.cum.end(), s0) - along.cum.begin());
    for (std::size_t i = from; i < 2 * nr + 1; ++i) {
      const std::size_t r = i % nr;
      const double s = along.cum[r] + (i >= nr ? total : 0.0);
      if (s >= s1 - tol) break;
      if (s > s0 + tol && !results->push(raw[r])) return Trim::no_memory;
    }
    if (!results->push(piece.last)) return Trim::no_memory;
  }
  if (results->size() > (*starts)[starts->size() - 1] && !starts->push(results->size()))
    return Trim::no_memory;
  // A closed offset whose last result runs into its first is one result.
  const std::size_t runs = starts->size() - 1;
  if (closed && runs > 1 && near((*results)[results->size() - 1], (*results)[0])) {
    // The last run, then the first without its repeated point, then the runs between.
    const std::size_t size = results->size(), last0 = (*starts)[runs - 1], first1 = (*starts)[1];
    Points joined(kMemory);
    if (!joined.reserve(size)) return Trim::no_memory;
    for (std::size_t i = last0; i < size; ++i) (void)joined.push((*results)[i]);
    for (std::size_t i = 1; i < first1; ++i) (void)joined.push((*results)[i]);
    for (std::size_t i = first1; i < last0; ++i) (void)joined.push((*results)[i]);
    for (std::size_t i = 0; i < joined.size(); ++i) (*results)[i] = joined[i];
    results->truncate(joined.size());
    for (std::size_t r = 1; r + 1 < runs; ++r) (*starts)[r] += size - last0 - 1;
    (*starts)[runs - 1] = results->size();
    starts->truncate(runs);
  }
  return Trim::ok;
}

}  // namespace qv::offset
