// The curve/curve intersection: input checks, the two phases, and the results put in order:
// overlaps joined where they abut, points on or beside an overlap dropped, points that are one
// place merged, everything sorted along the first curve.
#include "platform/kelbra/core/intersect.h"

#include <kelbra/base.h>

#include <algorithm>
#include <cmath>

#include "platform/kelbra/core/intersect_impl.h"

namespace kelbra {
namespace {

using isect::hyp;
using isect::Jet;
using isect::Pieces;

double distance(double ax, double ay, double bx, double by) noexcept {
  return hyp(ax - bx, ay - by);
}

// True when parameters u and v of the curve lie on one short stretch around the point (x, y):
// the curve's point halfway between them (or halfway through the seam of a closed curve) lies
// near it too.
bool one_stretch(const Pieces& c, double u, double v, double x, double y, double tol) noexcept {
  Jet j;
  c.jet(0.5 * (u + v), 0, &j);
  if (distance(j.p[0], j.p[1], x, y) <= 2.0 * tol) return true;
  if (!c.closed()) return false;
  const double period = c.end() - c.start();
  double w = 0.5 * (u + v + period);
  if (w > c.end()) w -= period;
  c.jet(w, 0, &j);
  return distance(j.p[0], j.p[1], x, y) <= 2.0 * tol;
}

// Overlaps by their start on A, those that abut (same place, same parameters) joined, those
// inside another dropped.
void tidy_overlaps(const Pieces& a, const Pieces& b, double tol, Buffer<Overlap>* o) noexcept {
  std::sort(o->begin(), o->end(),
            [](const Overlap& x, const Overlap& y) { return x.start.s < y.start.s; });
  const double es = 1e-9 * (a.end() - a.start()), et = 1e-9 * (b.end() - b.start());
  std::size_t kept = 0;
  for (std::size_t i = 0; i < o->size(); ++i) {
    const Overlap cur = (*o)[i];
    if (kept > 0) {
      Overlap& prev = (*o)[kept - 1];
      const bool inside = cur.end.s <= prev.end.s + es;
      const bool abut = std::fabs(cur.start.s - prev.end.s) <= es &&
                        std::fabs(cur.start.t - prev.end.t) <= et &&
                        distance(cur.start.x, cur.start.y, prev.end.x, prev.end.y) <= tol;
      if (inside) continue;
      if (abut) {
        prev.end = cur.end;
        continue;
      }
    }
    (*o)[kept++] = cur;
  }
  o->truncate(kept);
}

bool on_overlap(const MeetPoint& p, const Buffer<Overlap>& overlaps, double tol) noexcept {
  for (const Overlap& o : overlaps) {
    if (distance(p.x, p.y, o.start.x, o.start.y) < tol) return true;
    if (distance(p.x, p.y, o.end.x, o.end.y) < tol) return true;
    const double t0 = std::min(o.start.t, o.end.t), t1 = std::max(o.start.t, o.end.t);
    if (p.s >= o.start.s && p.s <= o.end.s && p.t >= t0 && p.t <= t1) return true;
  }
  return false;
}

// Points that are one place merged, the one nearer the start of A kept.
int merge_points(const Pieces& a, const Pieces& b, double tol, const Allocator& mem,
                 Buffer<MeetPoint>* pts) noexcept {
  const std::size_t n = pts->size();
  if (n < 2) return KB_OK;
  Buffer<std::size_t> by_x(mem);
  Buffer<unsigned char> gone(mem);
  if (!by_x.resize(n) || !gone.resize(n)) return KB_E_NO_MEMORY;
  for (std::size_t i = 0; i < n; ++i) {
    by_x[i] = i;
    gone[i] = 0;
  }
  MeetPoint* p = pts->data();
  std::sort(by_x.begin(), by_x.end(), [&](std::size_t i, std::size_t j) {
    return p[i].x != p[j].x ? p[i].x < p[j].x : i < j;
  });
  auto first_wins = [&](std::size_t i, std::size_t j) {
    return p[i].s != p[j].s ? p[i].s < p[j].s : p[i].t <= p[j].t;
  };
  for (std::size_t ii = 0; ii < n; ++ii) {
    const std::size_t i = by_x[ii];
    if (gone[i]) continue;
    for (std::size_t jj = ii + 1; jj < n && p[by_x[jj]].x - p[i].x < tol; ++jj) {
      const std::size_t j = by_x[jj];
      if (gone[j] || !(distance(p[i].x, p[i].y, p[j].x, p[j].y) < tol)) continue;
      if (!one_stretch(a, p[i].s, p[j].s, p[i].x, p[i].y, tol) ||
          !one_stretch(b, p[i].t, p[j].t, p[i].x, p[i].y, tol))
        continue;
      if (first_wins(i, j)) {
        gone[j] = 1;
      } else {
        gone[i] = 1;
        break;
      }
    }
  }
  std::size_t kept = 0;
  for (std::size_t i = 0; i < n; ++i)
    if (!gone[i]) p[kept++] = p[i];
  pts->truncate(kept);
  return KB_OK;
}

int check(const CurveView& c) noexcept {
  if (const int rc = check_view(c); rc != KB_OK) return rc;
  if (!knots_non_decreasing(c)) return KB_E_INVALID;
  if (!(domain_start(c) < domain_end(c))) return KB_E_INVALID;
  return KB_OK;
}

int run(const CurveView& av, const CurveView& bv, double tol, const Allocator& mem,
        Intersections* out) noexcept {
  Pieces a(mem), b(mem);
  if (const int rc = a.build(av); rc != KB_OK) return rc;
  if (const int rc = b.build(bv); rc != KB_OK) return rc;
  a.set_closed(tol);
  b.set_closed(tol);
  Buffer<isect::NearBox> near(mem);
  if (const int rc = isect::isolate(a, b, tol, mem, &out->points, &near); rc != KB_OK) return rc;
  if (const int rc = isect::trace(a, b, tol, mem, near, &out->points, &out->overlaps); rc != KB_OK)
    return rc;
  tidy_overlaps(a, b, tol, &out->overlaps);
  std::size_t kept = 0;
  for (std::size_t i = 0; i < out->points.size(); ++i)
    if (!on_overlap(out->points[i], out->overlaps, tol)) out->points[kept++] = out->points[i];
  out->points.truncate(kept);
  if (const int rc = merge_points(a, b, tol, mem, &out->points); rc != KB_OK) return rc;
  std::sort(out->points.begin(), out->points.end(), [](const MeetPoint& x, const MeetPoint& y) {
    return x.s != y.s ? x.s < y.s : x.t < y.t;
  });
  return KB_OK;
}

}  // namespace

int intersect_curves(const CurveView& a, const CurveView& b, double tol, const Allocator& mem,
                     Intersections* out) noexcept {
  out->points.clear();
  out->overlaps.clear();
  if (!std::isfinite(tol) || !(tol > 0.0)) return KB_E_INVALID;
  if (const int rc = check(a); rc != KB_OK) return rc;
  if (const int rc = check(b); rc != KB_OK) return rc;
  const int rc = run(a, b, tol, mem, out);
  if (rc != KB_OK) {
    out->points.reset();
    out->overlaps.reset();
  }
  return rc;
}

}  // namespace kelbra
