// Gathering intersection results and handing them to the caller; parameters on lines, arcs and
// ellipses given as typed curves; the circular-arc record.
#include <kelbra/vector3.h>
#include <qvgeom2d/arc.h>
#include <qvgeom2d/memory.h>

#include <climits>
#include <cmath>

#include "analysis/intersect/intersect_internal.h"
#include "analysis/intersect/linestring_walk.h"
#include "frame/tol.h"
#include "frame/vec.h"

namespace qv::isect {
namespace {

// Collects intersection results and turns them into the caller's arrays, with helpers that read
// typed curves by their tag. Points and overlaps build up in Hits, directly or from a Received,
// and may be merged, joined or have their curves swapped before hand_out flattens them into three
// parallel arrays. Dropping points near overlap ends only sees overlaps already stored, so it runs
// after they are added. The lists and the arrays handed out both take their memory from QVAlloc.
void* allocate(void*, std::size_t bytes) noexcept {
  // QVAlloc takes an int, so a larger request is answered with null instead of a size cut short by
  // the cast.
  return bytes <= static_cast<std::size_t>(INT_MAX) ? QVAlloc(static_cast<int>(bytes)) : nullptr;
}
void release(void*, void* block) noexcept { QVFree(block); }

const kelbra::Allocator kMemory{allocate, release, nullptr};

// Position and both parameters must agree: on a closed curve, parameters at the two ends of the
// range can share one position without being the same place along the curve.
bool close_hits(const Hit& a, const Hit& b, double tol, double k1, double k2) noexcept {
  return squared(a.at, b.at) < tol * tol && std::fabs(a.par1 - b.par1) <= k1 &&
         std::fabs(a.par2 - b.par2) <= k2;
}

}  // namespace

const kelbra::Allocator& memory() noexcept { return kMemory; }

// A near duplicate counts as success and the entry stored first keeps its parameters. With tol at
// 0 even identical points are both stored, since the test is strict.
bool Hits::add_point_unique(const Hit& h, double tol) noexcept {
  for (const Hit& p : points_)
    if (squared(p.at, h.at) < tol * tol) return true;
  return points_.push(h);
}

void Hits::drop_points_near_overlap_ends(double tol) noexcept {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < points_.size(); ++i) {
    bool near = false;
    for (const Stretch& s : overlaps_)
      near = near || squared(points_[i].at, s.start.at) < tol * tol ||
             squared(points_[i].at, s.end.at) < tol * tol;
    // The list is compacted in place and keeps its order; kept never passes i, so no unread entry
    // is overwritten. Points near the middle of an overlap stay.
    if (!near) points_[kept++] = points_[i];
  }
  points_.truncate(kept);
}

void Hits::join_abutting_overlaps(double tol, double k1, double k2) noexcept {
  // Pass after pass until nothing joins: a stretch found in pieces may come in any order.
  for (bool joined_any = true; joined_any;) {
    joined_any = false;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < overlaps_.size(); ++i) {
      const Stretch cur = overlaps_[i];
      bool joined = false;
      // Pieces 0-1, 2-3 and 1-2 become 0-2 and 2-3 in the first pass and 0-3 in the second. Every
      // join removes one entry, so the passes come to an end. Only an end meeting a start joins,
      // so the direction of a stretch is kept.
      for (std::size_t j = 0; j < kept && !joined; ++j) {
        Stretch& prev = overlaps_[j];
        if (close_hits(prev.end, cur.start, tol, k1, k2)) {
          prev.end = cur.end;
          joined = true;
        } else if (close_hits(cur.end, prev.start, tol, k1, k2)) {
          prev.start = cur.start;
          joined = true;
        }
      }
      if (!joined) overlaps_[kept++] = cur;
      joined_any = joined_any || joined;
    }
    overlaps_.truncate(kept);
  }
}

bool Hits::merge(const Hits& other, double tol) noexcept {
  for (const Hit& h : other.points_)
    if (!add_point_unique(h, tol)) return false;
  for (const Stretch& s : other.overlaps_)
    if (!add_overlap(s)) return false;
  // This runs last because the overlaps just added may also cover the ends where older points lie.
  drop_points_near_overlap_ends(tol);
  return true;
}

void Hits::swap_curves() noexcept {
  auto swap = [](Hit& h) {
    const double t = h.par1;
    h.par1 = h.par2;
    h.par2 = t;
  };
  for (Hit& h : points_) swap(h);
  // Only the parameters change places; each overlap keeps its start and end.
  for (Stretch& s : overlaps_) {
    swap(s.start);
    swap(s.end);
  }
}

Received::~Received() {
  if (points) QVFree(points);
  if (pars1) QVFree(pars1);
  if (pars2) QVFree(pars2);
}

bool Received::into(Hits* hits, double tol, bool swap) const noexcept {
  for (int i = 0; i < numPoints; ++i)
    if (!hits->add_point_unique(at(i, swap), tol)) return false;
  for (int i = 0; i < numOverlaps; ++i) {
    // Overlaps follow the points in pairs of slots: with three points, overlap 0 is in slots 3 and
    // 4 and overlap 1 in slots 5 and 6. The long long sum keeps large counts from overflowing an
    // int.
    const long long s = numPoints + 2LL * i;
    if (!hits->add_overlap(Stretch{at(s, swap), at(s + 1, swap)})) return false;
  }
  hits->drop_points_near_overlap_ends(tol);
  return true;
}

int hand_out(const Hit* found, std::size_t n, int* numPoints, GPosition2d** points, double** pars1,
             double** pars2) noexcept {
  Hits hits;
  for (std::size_t i = 0; i < n; ++i)
    if (!hits.add_point(found[i])) {
      *numPoints = 0;
      *points = nullptr;
      *pars1 = *pars2 = nullptr;
      return QV_E_NO_MEMORY;
    }
  // This list holds no overlaps, so the count written here is 0 and can be dropped.
  int overlaps = 0;
  return hits.hand_out(numPoints, points, pars1, pars2, &overlaps);
}

int Hits::hand_out(int* numPoints, GPosition2d** points, double** pars1, double** pars2,
                   int* numOverlaps) noexcept {
  *numPoints = 0;
  *numOverlaps = 0;
  const std::size_t n = points_.size(), m = overlaps_.size();
  if (n + m == 0) return QV_OK;
  const long long slots = static_cast<long long>(n) + 2 * static_cast<long long>(m);
  // The byte count passed to QVAlloc must fit an int. This bound is taken on positions, the
  // largest element, so it covers the two arrays of doubles and the cast of slots as well.
  if (slots > INT_MAX / static_cast<long long>(sizeof(GPosition2d))) {
    *points = nullptr;
    *pars1 = *pars2 = nullptr;
    return QV_E_NO_MEMORY;
  }
  const int k = static_cast<int>(slots);
  auto* p = static_cast<GPosition2d*>(QVAlloc(k * static_cast<int>(sizeof(GPosition2d))));
  // Each allocation is tried only if the one before it succeeded, so a non-null b proves that all
  // three exist.
  auto* a = p ? static_cast<double*>(QVAlloc(k * static_cast<int>(sizeof(double)))) : nullptr;
  auto* b = a ? static_cast<double*>(QVAlloc(k * static_cast<int>(sizeof(double)))) : nullptr;
  if (!b) {
    if (a) QVFree(a);
    if (p) QVFree(p);
    *points = nullptr;
    *pars1 = *pars2 = nullptr;
    return QV_E_NO_MEMORY;
  }
  std::size_t j = 0;
  auto put = [&](const Hit& h) {
    p[j] = h.at;
    a[j] = h.par1;
    b[j] = h.par2;
    ++j;
  };
  for (const Hit& h : points_) put(h);
  for (const Stretch& s : overlaps_) {
    put(s.start);
    put(s.end);
  }
  *points = p;
  *pars1 = a;
  *pars2 = b;
  *numPoints = static_cast<int>(n);
  *numOverlaps = static_cast<int>(m);
  return QV_OK;
}

void parameter_of(const GTypedCurve2d& curve, const GPosition2d& at, double* par,
                  Frame& frame) noexcept {
  switch (curve.type) {
    case QV_TAG_LINE:
      QVLineGetParameterFromPosition2d(static_cast<const GLine2d*>(curve.pCurve), &at, par,
                                       frame.status());
      return;
    case QV_TAG_ELLIPSE:
      QVEllipseGetParameterFromPosition2d(static_cast<const GEllipse2d*>(curve.pCurve), &at, par,
                                          frame.status());
      return;
    case QV_TAG_ARC:
      QVArcGetParameterFromPosition2d(static_cast<const GArc2d*>(curve.pCurve), &at, par,
                                      frame.status());
      return;
    default:
      frame.fail(QV_E_NO_SOLUTION);
  }
}

void range_of(const GTypedCurve2d& curve, double range[2]) noexcept {
  switch (curve.type) {
    case QV_TAG_LINE: {
      const auto* l = static_cast<const GLine2d*>(curve.pCurve);
      range[0] = l->start;
      range[1] = l->end;
      return;
    }
    case QV_TAG_ELLIPSE: {
      const bool up = static_cast<const GEllipse2d*>(curve.pCurve)->orientation != 0;
      range[0] = up ? 0.0 : kTwoPi;
      range[1] = up ? kTwoPi : 0.0;
      return;
    }
    case QV_TAG_ARC: {
      const auto* a = static_cast<const GArc2d*>(curve.pCurve);
      range[0] = a->startAngle;
      range[1] = a->endAngle;
      return;
    }
    default:
      // Other kinds get an empty range at 0 and no failure is reported.
      range[0] = range[1] = 0.0;
  }
}

bool in_range(const GTypedCurve2d& curve, double par, double tolerance, const double range[2],
              Frame& frame) noexcept {
  if (curve.type == QV_TAG_ARC) {
    const auto* a = static_cast<const GArc2d*>(curve.pCurve);
    int in = 0;
    // The angles come from the range passed in; only the orientation is read from the arc.
    QVArcIsParameterInRange2d(range[0], range[1], a->ellipse.orientation, par, tolerance, &in,
                              frame.status());
    return in != 0;
  }
  if (curve.type == QV_TAG_ELLIPSE &&
      static_cast<const GEllipse2d*>(curve.pCurve)->orientation == 0)
    return !(par > range[0] + tolerance || par < range[1] - tolerance);
  // The test is written as a negated "outside", so both limits count as inside, widened by the
  // tolerance.
  return !(range[0] - tolerance > par || par > range[1] + tolerance);
}

double parameter_gap(const GTypedCurve2d& curve) noexcept {
  int ignored = QV_OK;
  double k = 0.0;
  QVTypedCurveGetKnotTolerance2d(&curve, &k, &ignored);
  // A failed query, a zero or a NaN all fall back to the distance tolerance. The status is local,
  // so the caller's frame never hears of the failure.
  if (ignored != QV_OK || !(k > 0.0)) k = distance_tolerance();
  return 10.0 * k;
}

void circular_arc_of(const GTypedCurve2d& curve, TAVbsp_curve* record, TAVcirc_arc* out,
                     Frame& frame) noexcept {
  *out = TAVcirc_arc{};
  const auto* e = static_cast<const GEllipse2d*>(curve.pCurve);  // an arc begins with its ellipse
  out->word1 = 1;
  out->word2 = 1;
  out->centre[0] = e->center.x;
  out->centre[1] = e->center.y;
  out->normal[2] = e->orientation != 0 ? 1.0 : -1.0;
  // The major axis length serves as the radius, so the curve must be circular.
  out->radius = qv::vec::length(e->majorAxis);
  // Only the pointer is stored, so the exchange record must outlive this one.
  out->curve = record;
  if (curve.type == QV_TAG_ELLIPSE) {
    out->kind = 2;
    // A full circle starts at its rightmost point, whatever way the major axis points. Its start
    // direction has the radius as length, unlike the unit directions of an arc.
    out->start[0] = e->center.x + out->radius;
    out->start[1] = e->center.y;
    out->startDir[0] = out->radius;
    return;
  }
  const auto* arc = static_cast<const GArc2d*>(curve.pCurve);
  out->kind = 6;
  GPosition2d s, t;
  QVArcGetEndPoints2d(arc, &s, &t, frame.status());
  if (!frame.ok()) return;
  const GPosition2d ends[2] = {s, t};
  double* points[2] = {out->start, out->end};
  double* dirs[2] = {out->startDir, out->endDir};
  for (int k = 0; k < 2; ++k) {
    points[k][0] = ends[k].x;
    points[k][1] = ends[k].y;
    // The direction runs from the centre to the end point and is then normalised. A failure
    // returns before the sweep is set.
    dirs[k][0] = ends[k].x - e->center.x;
    dirs[k][1] = ends[k].y - e->center.y;
    int rc = 0;
    KbNormalize3d(&rc, dirs[k]);
    if (!frame.spline(rc)) return;
  }
  QVArcGetSweepAngle2d(arc, &out->sweep, frame.status());
}

}  // namespace qv::isect
