// Where one curve crosses or runs along itself: a line string by its segment pairs, a B-spline
// by pieces that cannot cross themselves taken pair by pair, a complex string member by member.
#include <qvgeom2d/complex.h>
#include <qvgeom2d/intersect.h>
#include <qvgeom2d/linestring.h>
#include <qvgeom2d/memory.h>
#include <qvgeom2d/typed.h>

#include <algorithm>
#include <cmath>

#include "analysis/intersect/intersect_internal.h"
#include "analysis/intersect/linestring_walk.h"
#include "curves/bspline/bspline_internal.h"
#include "frame/frame.h"
#include "frame/scratch.h"
#include "frame/tol.h"
#include "typed/typed_internal.h"

namespace qv::isect {
namespace {

// Finds where a single curve crosses or overlaps itself and returns the parameters of both passes.
// self_of picks the method by type: a line string is met with itself, a B-spline is cut into
// pieces that are met pair by pair, and a chain has its members handled singly and then in pairs,
// going back through self_of. All of them collect into one SelfHits, where junctions and the seam
// of a closed curve are left out, overlaps are joined, and points near overlap ends are dropped
// last. The exported function then copies the result into allocated arrays, and hands out either
// all of them or none.
constexpr double kPi = 3.14159265358979323846;
// Sixteen halvings leave 1/65536 of the knot span, which bounds the work at a place such as a
// cusp, where halving may never bring the turn below the limit.
constexpr int kMaxDepth = 16;  // halvings of a span before a piece is taken as it is

// A found place: par1 on the first pass, par2 on the second.
using SelfHits = Hits;

// Point pairs with the smaller parameter first; an overlap whose second pass starts lower is
// given from that pass.
void order_passes(SelfHits* hits) noexcept {
  for (std::size_t i = 0; i < hits->num_points(); ++i) {
    Hit& h = hits->point(i);
    if (h.par1 > h.par2) std::swap(h.par1, h.par2);
  }
  for (std::size_t i = 0; i < hits->num_overlaps(); ++i) {
    Stretch& o = hits->overlap(i);
    // Both ends swap passes together, which keeps their pairing. Start (5, 2) and end (6, 1)
    // become (2, 5) and (1, 6), and the swap of the ends below then gives (1, 6) to (2, 5). The
    // second pass may still run downward.
    if (std::min(o.start.par2, o.end.par2) < std::min(o.start.par1, o.end.par1)) {
      std::swap(o.start.par1, o.start.par2);
      std::swap(o.end.par1, o.end.par2);
    }
    if (o.start.par1 > o.end.par1) std::swap(o.start, o.end);
  }
}

bool string_self(Frame& frame, const GLineString2d& s, SelfHits* hits) noexcept {
  if (!frame.require(s.numPoints >= 0 && (s.numPoints == 0 || s.pPoints))) return false;
  // Two points make one straight segment, which can't cross itself.
  if (s.numPoints < 3) return true;
  kelbra::Buffer<Hit> found(memory());
  kelbra::Buffer<Stretch> shared(memory());
  // The string is given as both arguments, so a segment also meets itself, neighbours meet at
  // their vertex, and each pair turns up in both orders. The loops below sort these out.
  if (!line_strings_meet(frame, s, s, &found, &shared)) return false;
  int closed = 0;
  QVLineStringIsClosed2d(&s, &closed, frame.status());
  if (!frame.ok()) return false;
  double lo = 0.0, length = 0.0;
  QVLineStringGetParameterRange2d(&s, &lo, &length, frame.status());
  if (!frame.ok()) return false;
  const double tol = distance_tolerance();
  // One end with par1 below par2 is enough to keep a stretch. A string going 10 out and 10 back
  // overlaps from (0, 20) to (10, 10): the second end has equal parameters, but the first keeps
  // it. The mirrored pair, (10, 10) to (20, 0), fails at both ends and is dropped.
  for (const Stretch& o : shared) {
    // A segment on itself, and each pair once.
    if (!(o.start.par1 < o.start.par2 - tol) && !(o.end.par1 < o.end.par2 - tol)) continue;
    if (!hits->add_overlap(o)) return frame.fail(QV_E_NO_MEMORY), false;
  }
  hits->join_abutting_overlaps(tol, tol, tol);
  for (const Hit& h : found) {
    if (!(h.par1 < h.par2 - tol)) continue;  // a vertex between neighbours, or the pair again
    if (closed && h.par1 < tol && h.par2 > length - tol) continue;  // the seam
    if (!hits->add_point_unique(h, tol)) return frame.fail(QV_E_NO_MEMORY), false;
  }
  // Runs after the joining and after the points are in, so points are compared with the ends of
  // whole stretches and not with those of single segments.
  hits->drop_points_near_overlap_ends(tol);
  return true;
}

// The typed curves the pieces live in, released together.
class Pieces {
 public:
  Pieces() noexcept : curves_(memory()), spans_(memory()), boxes_(memory()) {}
  // The status is ignored because a destructor has no way to report it.
  ~Pieces() {
    int ignored = QV_OK;
    for (GTypedCurve2d& c : curves_) QVGTypedCurveFreeMem2d(&c, &ignored);
  }
  // A copy would hold the same curves and release them a second time.
  Pieces(const Pieces&) = delete;
  Pieces& operator=(const Pieces&) = delete;
  // Takes over the curve only when it returns true. On false the caller still owns the piece and
  // must release it.
  [[nodiscard]] bool add(const GTypedCurve2d& c, double a, double b, const GBox2d& box) noexcept {
    // The curve last: once it is held, the destructor releases it.
    if (!spans_.reserve(spans_.size() + 2) || !boxes_.push(box)) return false;
    if (!curves_.push(c)) {
      // size() counts boxes, so a box without its curve would make later reads of curve(i) run
      // past the end.
      boxes_.truncate(boxes_.size() - 1);
      return false;
    }
    return spans_.push(a) && spans_.push(b);  // room reserved above
  }
  [[nodiscard]] std::size_t size() const noexcept { return boxes_.size(); }
  const GTypedCurve2d& curve(std::size_t i) const noexcept { return curves_[i]; }
  double from(std::size_t i) const noexcept { return spans_[2 * i]; }
  double to(std::size_t i) const noexcept { return spans_[2 * i + 1]; }
  const GBox2d& box(std::size_t i) const noexcept { return boxes_[i]; }

 private:
  // The three buffers run in step: piece i has curves_[i], boxes_[i], and its parameter range on
  // the whole curve in spans_[2 * i] and spans_[2 * i + 1].
  kelbra::Buffer<GTypedCurve2d> curves_;
  kelbra::Buffer<double> spans_;
  kelbra::Buffer<GBox2d> boxes_;
};

// Whether the piece's control polygon keeps every chord of it in one open half-plane of
// directions: its tangent then never turns back and it cannot meet itself.
bool turns_less_than_half(const GBspCurve2d& b) noexcept {
  const GPosition2d* p = b.pPoles;
  const uint32_t n = b.numPoles;
  if (n < 2) return true;
  // The chord from first to last pole is the reference direction. Its own angle is 0, which is why
  // lo and hi may both start there.
  const double ref_x = p[n - 1].x - p[0].x, ref_y = p[n - 1].y - p[0].y;
  if (ref_x == 0.0 && ref_y == 0.0) return false;  // a closed polygon turns all the way
  double lo = 0.0, hi = 0.0;
  // Takes every pair of poles and not just neighbours, so the work grows with the square of their
  // number.
  for (uint32_t i = 0; i + 1 < n; ++i)
    for (uint32_t j = i + 1; j < n; ++j) {
      const double dx = p[j].x - p[i].x, dy = p[j].y - p[i].y;
      // Coinciding poles have no direction, and atan2 of two zeros would count as angle 0.
      if (dx == 0.0 && dy == 0.0) continue;
      // The cross and dot products give the signed angle from the reference, between -pi and pi,
      // without normalising either vector.
      const double angle = std::atan2(ref_x * dy - ref_y * dx, ref_x * dx + ref_y * dy);
      lo = std::min(lo, angle);
      hi = std::max(hi, angle);
    }
  // The 0.99 leaves a margin for rounding, making the limit 178.2 degrees. Angles from -60 to 70
  // spread over 130 and pass; -100 to 90 spread over 190 and the piece is halved.
  return hi - lo < 0.99 * kPi;
}

// Pieces of the B-spline that cannot cross themselves: its spans, halved until they turn by
// less than half a turn.
bool cut_pieces(Frame& frame, const GTypedCurve2d& curve, Pieces* out) noexcept {
  const auto& b = *static_cast<const GBspCurve2d*>(curve.pCurve);
  if (!frame.require(bspline::well_formed(b) && b.pKnots && b.pPoles && b.order >= 2 &&
                     b.numPoles >= b.order))
    return false;
  struct Span {
    double a, b;
    int depth;
  };
  kelbra::Buffer<Span> todo(memory());
  // The curve runs between these two knots; those outside only support the end spans. With order
  // 4, 6 poles and knots 0 0 0 0 1 2 3 3 3 3, t0 is knot 3 (0), t1 is knot 6 (3), and the spans
  // are 0-1, 1-2 and 2-3.
  const double t0 = b.pKnots[b.order - 1], t1 = b.pKnots[b.numPoles];
  double prev = t0;
  for (uint32_t k = b.order; k <= b.numPoles; ++k) {
    const double t = k == b.numPoles ? t1 : b.pKnots[k];
    // Repeated knots enclose no part of the curve and give no span.
    if (t > prev) {
      if (!todo.push(Span{prev, t, 0})) return frame.fail(QV_E_NO_MEMORY), false;
      prev = t;
    }
  }
  // Spans in order: worked from the back, the halves pushed so the earlier one comes first.
  std::reverse(todo.begin(), todo.end());
  while (todo.size() > 0) {
    const Span s = todo[todo.size() - 1];
    todo.truncate(todo.size() - 1);
    GTypedCurve2d piece{};
    QVTypedCurvePartOfCurve2d(&curve, s.a, 0.5 * (s.a + s.b), s.b, &piece, frame.status());
    if (!frame.ok()) {
      // The piece began zeroed, so a non-null pCurve means something was built before the failure
      // and has to be released.
      int ignored = QV_OK;
      if (piece.pCurve) QVGTypedCurveFreeMem2d(&piece, &ignored);
      return false;
    }
    const auto& pb = *static_cast<const GBspCurve2d*>(piece.pCurve);
    if (s.depth < kMaxDepth && !turns_less_than_half(pb)) {
      // The rejected piece is released at once. Its halves are cut again from the whole curve, so
      // their ranges stay in that curve's parameters.
      int ignored = QV_OK;
      QVGTypedCurveFreeMem2d(&piece, &ignored);
      const double m = 0.5 * (s.a + s.b);
      // The later half goes in first so that the earlier one is taken next. Pieces therefore reach
      // `out` in ascending order, and spline_self relies on this when it reads the curve's ends
      // from the first and last piece.
      if (!todo.push(Span{m, s.b, s.depth + 1}) || !todo.push(Span{s.a, m, s.depth + 1}))
        return frame.fail(QV_E_NO_MEMORY), false;
      continue;
    }
    GBox2d box;
    QVTypedCurveRangeBox2d(&piece, &box, frame.status());
    // Whether the box or the add failed, the piece was not handed over and is released here. The
    // frame still being ok tells that memory ran out in add.
    if (!frame.ok() || !out->add(piece, s.a, s.b, box)) {
      int ignored = QV_OK;
      QVGTypedCurveFreeMem2d(&piece, &ignored);
      if (frame.ok()) frame.fail(QV_E_NO_MEMORY);
      return false;
    }
  }
  return true;
}

bool spline_self(Frame& frame, const GTypedCurve2d& curve, SelfHits* hits) noexcept {
  Pieces pieces;
  if (!cut_pieces(frame, curve, &pieces)) return false;
  int closed = 0;
  QVTypedCurveIsClosed2d(&curve, &closed, frame.status());
  if (!frame.ok()) return false;
  const double tol = distance_tolerance();
  const double gap = parameter_gap(curve);
  const std::size_t n = pieces.size();
  if (n == 0) return true;
  const double t0 = pieces.from(0), t1 = pieces.to(n - 1);
  // Pairs start at j = i + 1: a piece is not met with itself, because cut_pieces halved it until
  // it could not cross itself, down to the depth limit.
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = i + 1; j < n; ++j) {
      const GBox2d& a = pieces.box(i);
      const GBox2d& c = pieces.box(j);
      if (a.low.x > c.high.x + tol || c.low.x > a.high.x + tol || a.low.y > c.high.y + tol ||
          c.low.y > a.high.y + tol)
        continue;
      Received r;
      QVIntersectCvCv2d(static_cast<const GBspCurve2d*>(pieces.curve(i).pCurve),
                        static_cast<const GBspCurve2d*>(pieces.curve(j).pCurve), &r.numPoints,
                        &r.points, &r.pars1, &r.pars2, &r.numOverlaps, frame.status());
      if (!frame.ok()) return false;
      // Piece parameters (0 to 1) back on the curve.
      for (long long k = 0; k < r.slots(); ++k) {
        // A linear map from 0..1 to the piece's range: on a piece from 2 to 4, 0.25 becomes 2 + 2
        // * 0.25 = 2.5.
        r.pars1[k] = pieces.from(i) + (pieces.to(i) - pieces.from(i)) * r.pars1[k];
        r.pars2[k] = pieces.from(j) + (pieces.to(j) - pieces.from(j)) * r.pars2[k];
      }
      for (int k = 0; k < r.numPoints; ++k) {
        const double u = r.pars1[k], v = r.pars2[k];
        if (std::fabs(u - v) < gap) continue;  // where neighbouring pieces join
        // Only this order needs testing, since u comes from the earlier piece and v from the later
        // one.
        if (closed && std::fabs(u - t0) < gap && std::fabs(v - t1) < gap) continue;  // the seam
        if (!hits->add_point_unique(r.at(k), tol)) return frame.fail(QV_E_NO_MEMORY), false;
      }
      for (int k = 0; k < r.numOverlaps; ++k) {
        // Overlap ends follow the points in the arrays, two to each overlap. With 3 points and 2
        // overlaps, the ends are in slots 3 and 4, then 5 and 6.
        const Hit s = r.at(r.numPoints + 2LL * k), e = r.at(r.numPoints + 2LL * k + 1);
        if (!hits->add_overlap(Stretch{s, e})) return frame.fail(QV_E_NO_MEMORY), false;
      }
    }
  // Ordering comes before joining, so each stretch already has its lower pass in par1, running
  // upward, when neighbouring stretches are compared.
  order_passes(hits);
  hits->join_abutting_overlaps(tol, gap, gap);
  hits->drop_points_near_overlap_ends(tol);
  return true;
}

// Declared ahead because chain_self and self_of call each other. The recursion goes one level
// down, as chain_self refuses a chain as a member.
bool self_of(Frame& frame, const GTypedCurve2d& curve, SelfHits* hits) noexcept;

// A chain: each member on its own, then each pair of members; where neighbours join, and at
// the seam of a closed chain, is no crossing.
bool chain_self(Frame& frame, const GTypedCurve2d& curve, SelfHits* hits) noexcept {
  const auto& cs = *static_cast<const GComplexString2d*>(curve.pCurve);
  if (!frame.require(typed::readable(cs))) return false;
  int closed = 0;
  QVTypedCurveIsClosed2d(&curve, &closed, frame.status());
  if (!frame.ok()) return false;
  const double tol = distance_tolerance();
  const double gap = parameter_gap(curve);
  const double count = static_cast<double>(cs.numCurves);
  SelfHits part;
  // On the chain, member i covers i to i + 1, so a place a quarter of the way along member 2 gets
  // 2.25. The member's own parameter is overwritten, so each value may be converted only once.
  auto to_chain = [&](const GTypedCurve2d& member, double index, double* par) {
    double ratio = 0.0;
    QVGTypedCurveGetRatioFromParameter2d(&member, *par, &ratio, frame.status());
    *par = index + ratio;
    return frame.ok();
  };
  // Applies f to each point and to both ends of each overlap, and stops at the first failure.
  auto each = [&](SelfHits& h, auto&& f) {
    for (std::size_t k = 0; k < h.num_points(); ++k)
      if (!f(h.point(k))) return false;
    for (std::size_t k = 0; k < h.num_overlaps(); ++k)
      if (!f(h.overlap(k).start) || !f(h.overlap(k).end)) return false;
    return true;
  };
  for (uint32_t i = 0; i < cs.numCurves; ++i) {
    const GTypedCurve2d& m = cs.pCurves[i];
    // Checks each member before its payload is used. The pair loop below runs only after all
    // members have passed.
    if (!frame.require(m.pCurve && m.type != QV_TAG_COMPLEX_STRING)) return false;
    part.clear();
    if (!self_of(frame, m, &part)) return false;
    const double at = static_cast<double>(i);
    if (!each(part, [&](Hit& h) { return to_chain(m, at, &h.par1) && to_chain(m, at, &h.par2); }))
      return false;
    if (!hits->merge(part, tol)) return frame.fail(QV_E_NO_MEMORY), false;
  }
  for (uint32_t i = 0; i < cs.numCurves; ++i)
    for (uint32_t j = i + 1; j < cs.numCurves; ++j) {
      const GTypedCurve2d& a = cs.pCurves[i];
      const GTypedCurve2d& b = cs.pCurves[j];
      if (!intersect_pair(frame, a, b, &part)) return false;
      const double ai = static_cast<double>(i), bj = static_cast<double>(j);
      if (!each(part, [&](Hit& h) { return to_chain(a, ai, &h.par1) && to_chain(b, bj, &h.par2); }))
        return false;
      // Filtering is done after the conversion to chain parameters, because a junction shows only
      // there: the end of member 0 and the start of member 1 both become 1.
      SelfHits kept;
      for (std::size_t k = 0; k < part.num_points(); ++k) {
        const Hit& h = part.point(k);
        if (std::fabs(h.par1 - h.par2) < gap) continue;                // neighbours' junction
        // In a closed chain of 4 members, the start of member 0 is at 0 and the end of member 3 at
        // 4: the same place, but far apart in parameter, so the junction test misses it.
        if (closed && h.par1 < gap && h.par2 > count - gap) continue;  // the seam
        if (!kept.add_point(h)) return frame.fail(QV_E_NO_MEMORY), false;
      }
      for (std::size_t k = 0; k < part.num_overlaps(); ++k)
        if (!kept.add_overlap(part.overlap(k))) return frame.fail(QV_E_NO_MEMORY), false;
      if (!hits->merge(kept, tol)) return frame.fail(QV_E_NO_MEMORY), false;
    }
  order_passes(hits);
  hits->join_abutting_overlaps(tol, gap, gap);
  hits->drop_points_near_overlap_ends(tol);
  return true;
}

// Adds to `hits` without clearing it, so callers pass an empty one. The payload must be non-null:
// the exported function and chain_self both check it before calling.
bool self_of(Frame& frame, const GTypedCurve2d& curve, SelfHits* hits) noexcept {
  switch (curve.type) {
    case QV_TAG_LINE:
    case QV_TAG_RECTANGLE:
    case QV_TAG_ELLIPSE:
    case QV_TAG_ARC:
      return true;  // these never meet themselves
    case QV_TAG_LINE_STRING:
      return string_self(frame, *static_cast<const GLineString2d*>(curve.pCurve), hits);
    case QV_TAG_BSPLINE:
      return spline_self(frame, curve, hits);
    case QV_TAG_COMPLEX_STRING:
      return chain_self(frame, curve, hits);
    default:
      frame.fail(QV_E_BAD_TYPE);
      return false;
  }
}

// `count` doubles from QVAlloc into each of the given slots, all or none.
bool allocate_all(int count, double** const* slots, int n) noexcept {
  for (int k = 0; k < n; ++k) {
    *slots[k] = static_cast<double*>(QVAlloc(count * static_cast<int>(sizeof(double))));
    if (!*slots[k]) {
      // Releases the arrays already obtained and sets them to null, so the caller's pointers are
      // either all usable or all null.
      for (int q = 0; q < k; ++q) {
        QVFree(*slots[q]);
        *slots[q] = nullptr;
      }
      return false;
    }
  }
  return true;
}

}  // namespace
}  // namespace qv::isect

QV_EXPORT void QVTypedCurveSelfIntersect2d(const GTypedCurve2d* curve, int* numPoints,
                                           double** parsA, double** parsB, int* numOverlaps,
                                           double** overlap1, double** overlap2, double** overlap3,
                                           double** overlap4, int* status) noexcept {
  qv::Frame frame("QVTCSlfInt2d", status);
  if (!frame.nonnull(curve, numPoints, parsA, parsB, numOverlaps, overlap1, overlap2, overlap3,
                     overlap4, qv::typed::payload_of(curve)))
    return;
  *numPoints = *numOverlaps = 0;
  *parsA = *parsB = nullptr;
  *overlap1 = *overlap2 = *overlap3 = *overlap4 = nullptr;
  qv::isect::SelfHits hits;
  if (!qv::isect::self_of(frame, *curve, &hits)) return;
  const std::size_t n = hits.num_points(), m = hits.num_overlaps();
  // Keeps the byte count in allocate_all within an int: 2^26 doubles of 8 bytes are 536,870,912
  // bytes. The casts of n and m to int rely on it too.
  if (n > 1u << 26 || m > 1u << 26) return frame.fail(QV_E_NO_MEMORY);
  double** const points[2] = {parsA, parsB};
  double** const overlaps[4] = {overlap1, overlap2, overlap3, overlap4};
  // Nothing is allocated for a count of 0, and those pointers stay null.
  if (n > 0 && !qv::isect::allocate_all(static_cast<int>(n), points, 2))
    return frame.fail(QV_E_NO_MEMORY);
  if (m > 0 && !qv::isect::allocate_all(static_cast<int>(m), overlaps, 4)) {
    // The point arrays were obtained first and must not outlive a failed call. They are null when
    // there were no points, hence the test.
    for (double** p : points) {
      if (*p) QVFree(*p);
      *p = nullptr;
    }
    return frame.fail(QV_E_NO_MEMORY);
  }
  for (std::size_t k = 0; k < n; ++k) {
    (*parsA)[k] = hits.point(k).par1;
    (*parsB)[k] = hits.point(k).par2;
  }
  // The first two arrays hold start and end on the first pass, the other two the matching ends on
  // the second. For the string going 10 out and 10 back these are 0, 10, 20, 10, so the third
  // value may exceed the fourth.
  for (std::size_t k = 0; k < m; ++k) {
    const qv::isect::Stretch& o = hits.overlap(k);
    (*overlap1)[k] = o.start.par1;
    (*overlap2)[k] = o.end.par1;
    (*overlap3)[k] = o.start.par2;
    (*overlap4)[k] = o.end.par2;
  }
  *numPoints = static_cast<int>(n);
  *numOverlaps = static_cast<int>(m);
}
