// Any two typed curves: complex strings member by member, each pair of members (or of curves)
// by its kinds, the partial results merged into one answer in each curve's parameterisation;
// and the same on both curves continued beyond their ends.
#include <qvgeom2d/complex.h>
#include <qvgeom2d/intersect.h>
#include <qvgeom2d/linestring.h>
#include <qvgeom2d/rectangle.h>
#include <qvgeom2d/typed.h>

#include <algorithm>
#include <cmath>

#include "analysis/intersect/intersect_internal.h"
#include "analysis/intersect/linestring_walk.h"
#include "frame/frame.h"
#include "frame/scratch.h"
#include "frame/tol.h"
#include "typed/edit.h"
#include "typed/typed_internal.h"

namespace qv::isect {
namespace {

// Intersects two typed curves by choosing a solver from their two tags and collecting points and
// overlaps in a Hits list, where each hit holds a position and one parameter per curve. A complex
// string is first split into members; each pair whose boxes meet is solved on its own, its
// parameters are turned into chain parameters, and only then is it merged into the total.
// Parameters at the seam of a closed curve are settled after solving, for single curves per pair
// and for chains at the end. The extended variant runs the same path on lengthened copies. Helpers
// return false once the shared Frame holds an error.
constexpr double kTwoPi = 6.283185307179586476925286766559;
// An absolute difference in parameter, not a distance; the same value serves radians, spline
// parameters and chain parameters.
constexpr double kSeam = 1e-10;  // how near a seam an overlap's end is taken as on it
constexpr int kMaxSlots = 50;    // member pairs that may find something

// Complex strings are left out because a pair means two simple curves; intersect_typed takes
// chains apart first.
constexpr typed::TagSet kPairKinds = {QV_TAG_LINE,    QV_TAG_LINE_STRING, QV_TAG_RECTANGLE,
                                      QV_TAG_ELLIPSE, QV_TAG_ARC,         QV_TAG_BSPLINE};

// Both tags carry a GEllipse2d payload, which the cast in seam_rule relies on.
bool is_conic(unsigned char tag) noexcept { return tag == QV_TAG_ELLIPSE || tag == QV_TAG_ARC; }

// The parameter of each point recomputed on `curve` (first or second), overlap ends included.
bool reproject(Frame& frame, const GTypedCurve2d& curve, bool first, Hits* hits) noexcept {
  // The position is the trusted part of a hit here; the other curve's parameter stays as it is.
  auto redo = [&](Hit& h) {
    double& par = first ? h.par1 : h.par2;
    QVGTypedCurveGetParameterFromPosition2d(&curve, &h.at, &par, frame.status());
    return frame.ok();
  };
  for (std::size_t i = 0; i < hits->num_points(); ++i)
    if (!redo(hits->point(i))) return false;
  // Start and end are looked up separately, so on a closed curve either may land on the wrong side
  // of the seam; seam_rule settles that later in intersect_pair.
  for (std::size_t i = 0; i < hits->num_overlaps(); ++i)
    if (!redo(hits->overlap(i).start) || !redo(hits->overlap(i).end)) return false;
  return true;
}

// Points of the closed forms of rectangles (no parameters) as hits, their parameters from
// each curve's parameter-from-position; with `overlaps` consecutive points are the ends of one
// overlap, ordered along the first curve.
bool add_positions(Frame& frame, const GTypedCurve2d& c1, const GTypedCurve2d& c2,
                   const GPosition2d* p, int n, bool overlaps, Hits* hits) noexcept {
  // Gathered apart from the result, so a lookup that fails halfway adds nothing to hits.
  Hits found;
  for (int k = 0; k < n; ++k) {
    Hit h{p[k], 0.0, 0.0};
    QVGTypedCurveGetParameterFromPosition2d(&c1, &p[k], &h.par1, frame.status());
    if (!frame.ok()) return false;
    QVGTypedCurveGetParameterFromPosition2d(&c2, &p[k], &h.par2, frame.status());
    if (!frame.ok()) return false;
    // With overlaps set and n = 4, k = 1 closes the stretch p[0] to p[1] and k = 3 the stretch
    // p[2] to p[3]; even k adds nothing itself.
    if (!overlaps) {
      if (!found.add_point(h)) return frame.fail(QV_E_NO_MEMORY), false;
    } else if (k % 2 == 1) {
      Hit s{p[k - 1], 0.0, 0.0};
      QVGTypedCurveGetParameterFromPosition2d(&c1, &s.at, &s.par1, frame.status());
      if (!frame.ok()) return false;
      QVGTypedCurveGetParameterFromPosition2d(&c2, &s.at, &s.par2, frame.status());
      if (!frame.ok()) return false;
      // Whole hits are swapped, so position and par2 move with par1. On the second curve the
      // stretch may therefore run from a higher to a lower parameter.
      if (s.par1 > h.par1) std::swap(s, h);
      if (!found.add_overlap(Stretch{s, h})) return frame.fail(QV_E_NO_MEMORY), false;
    }
  }
  if (!hits->merge(found, distance_tolerance())) return frame.fail(QV_E_NO_MEMORY), false;
  return true;
}

// Both curves through their B-spline forms (a B-spline as it is); parameters on the curves
// that are not B-splines recomputed from the points.
bool through_splines(Frame& frame, const GTypedCurve2d& c1, const GTypedCurve2d& c2,
                     Hits* hits) noexcept {
  typed::TempSpline s1, s2;
  // These casts hold only for B-splines; for another kind the pointer is replaced below before
  // anything reads it.
  const GBspCurve2d* b1 = static_cast<const GBspCurve2d*>(c1.pCurve);
  const GBspCurve2d* b2 = static_cast<const GBspCurve2d*>(c2.pCurve);
  if (c1.type != QV_TAG_BSPLINE) {
    QVTypedCurveToBspCurve2d(&c1, s1.get(), frame.status());
    if (!frame.ok()) return false;
    b1 = s1.get();
  }
  if (c2.type != QV_TAG_BSPLINE) {
    QVTypedCurveToBspCurve2d(&c2, s2.get(), frame.status());
    if (!frame.ok()) return false;
    b2 = s2.get();
  }
  Received r;
  QVIntersectCvCv2d(b1, b2, &r.numPoints, &r.points, &r.pars1, &r.pars2, &r.numOverlaps,
                    frame.status());
  if (!frame.ok()) return false;
  Hits found;
  if (!r.into(&found, distance_tolerance())) return frame.fail(QV_E_NO_MEMORY), false;
  // The solver's parameters belong to the spline form, so a converted curve needs its own looked
  // up from the points; a curve passed as it is keeps them.
  if (c1.type != QV_TAG_BSPLINE && !reproject(frame, c1, true, &found)) return false;
  if (c2.type != QV_TAG_BSPLINE && !reproject(frame, c2, false, &found)) return false;
  if (!hits->merge(found, distance_tolerance())) return frame.fail(QV_E_NO_MEMORY), false;
  return true;
}

// The seam rule for the overlaps' parameters on one curve (first or second): on an arc or
// ellipse a start at 2 pi becomes 0 and an end at 0 becomes 2 pi (the other way round when
// it runs clockwise); on another closed curve a start at the range end becomes the range start
// and an end at the range start the range end.
bool seam_rule(Frame& frame, const GTypedCurve2d& curve, bool first, Hits* hits) noexcept {
  if (hits->num_overlaps() == 0) return true;
  double lo = 0.0, hi = 0.0;
  if (is_conic(curve.type)) {
    // lo is the value for a start and hi the value for an end, not the smaller and larger:
    // clockwise gives lo = 2 pi and hi = 0.
    const bool up = static_cast<const GEllipse2d*>(curve.pCurve)->orientation != 0;
    lo = up ? 0.0 : kTwoPi;
    hi = up ? kTwoPi : 0.0;
  } else {
    int closed = 0;
    QVTypedCurveIsClosed2d(&curve, &closed, frame.status());
    if (!frame.ok()) return false;
    // On an open curve the two range ends are different places, so neither may stand in for the
    // other.
    if (!closed) return true;
    QVTypedCurveGetParameterRange2d(&curve, &lo, &hi, frame.status());
    if (!frame.ok()) return false;
  }
  // On a counterclockwise ellipse an overlap from 2 pi to 1 becomes 0 to 1, and one from 5 to 0
  // becomes 5 to 2 pi. A full turn reported as 0 to 0 becomes 0 to 2 pi.
  for (std::size_t i = 0; i < hits->num_overlaps(); ++i) {
    Stretch& o = hits->overlap(i);
    double& s = first ? o.start.par1 : o.start.par2;
    double& e = first ? o.end.par1 : o.end.par2;
    if (std::fabs(s - hi) < kSeam) s = lo;
    if (std::fabs(e - lo) < kSeam) e = hi;
  }
  return true;
}

// Two line strings: their crossings and the stretches their segments share, the pieces of one
// stretch joined.
bool strings_pair(Frame& frame, const GTypedCurve2d& c1, const GTypedCurve2d& c2,
                  Hits* hits) noexcept {
  kelbra::Buffer<Hit> found(memory());
  kelbra::Buffer<Stretch> shared(memory());
  if (!line_strings_meet(frame, *static_cast<const GLineString2d*>(c1.pCurve),
                         *static_cast<const GLineString2d*>(c2.pCurve), &found, &shared))
    return false;
  const double tol = distance_tolerance();
  for (const Stretch& st : shared)
    if (!hits->add_overlap(st)) return frame.fail(QV_E_NO_MEMORY), false;
  // Joining compares position and both parameters. One tolerance serves all three, since a line
  // string's parameter is measured as length along it.
  hits->join_abutting_overlaps(tol, tol, tol);
  for (const Hit& h : found)
    if (!hits->add_point_unique(h, tol)) return frame.fail(QV_E_NO_MEMORY), false;
  // This comes last because it needs both the joined overlaps and the complete list of points.
  hits->drop_points_near_overlap_ends(tol);
  return true;
}

}  // namespace

// Solves one pair of simple curves and clears hits first, so one list can be reused from pair to
// pair. Solvers that return arrays fill r, which is converted near the end; the line string,
// rectangle and spline routes write to hits directly and leave r empty. The order of the branches
// matters, since the earlier ones take kinds that would also fit later ones.
bool intersect_pair(Frame& frame, const GTypedCurve2d& c1, const GTypedCurve2d& c2,
                    Hits* hits) noexcept {
  hits->clear();
  if (!typed::accept(c1.type, kPairKinds) || !typed::accept(c2.type, kPairKinds)) {
    // A complex string here is a member of one: nested chains are not taken.
    frame.fail(c1.type == QV_TAG_COMPLEX_STRING || c2.type == QV_TAG_COMPLEX_STRING
                   ? QV_E_INVALID_ARG
                   : QV_E_BAD_TYPE);
    return false;
  }
  const double tol = distance_tolerance();
  const unsigned char t1 = c1.type, t2 = c2.type;
  Received r;
  bool swap = false;
  // A line against a line string is kept out here and goes to the line string branch below.
  if ((t1 == QV_TAG_LINE || t2 == QV_TAG_LINE) && t1 != QV_TAG_LINE_STRING &&
      t2 != QV_TAG_LINE_STRING) {
    // The solver wants the line first. For an arc and a line, c2 is passed first, so pars1 belongs
    // to c2 until r.into swaps the two back.
    swap = t1 != QV_TAG_LINE;
    const GTypedCurve2d& line = swap ? c2 : c1;
    const GTypedCurve2d& other = swap ? c1 : c2;
    QVLineXGTypedCurve2d(static_cast<const GLine2d*>(line.pCurve), &other, &r.numPoints,
                         &r.numOverlaps, &r.points, &r.pars1, &r.pars2, frame.status());
  } else if (t1 == QV_TAG_LINE_STRING && t2 == QV_TAG_LINE_STRING) {
    if (!strings_pair(frame, c1, c2, hits)) return false;
  } else if (t1 == QV_TAG_LINE_STRING || t2 == QV_TAG_LINE_STRING) {
    // Exactly one of the two is a line string here, as the branch above took the case of both.
    swap = t1 != QV_TAG_LINE_STRING;
    const GTypedCurve2d& string = swap ? c2 : c1;
    const GTypedCurve2d& other = swap ? c1 : c2;
    QVGLineStringXGTypedCurve2d(static_cast<const GLineString2d*>(string.pCurve), &other,
                                &r.numPoints, &r.numOverlaps, &r.points, &r.pars1, &r.pars2,
                                frame.status());
  } else if (t1 == QV_TAG_RECTANGLE && t2 == QV_TAG_RECTANGLE) {
    GPosition2d p[10];
    int n = 0, overlap = 0;
    QVIntersectRectRect2d(*static_cast<const GRectangle2d*>(c1.pCurve),
                          *static_cast<const GRectangle2d*>(c2.pCurve), &overlap, &n, p,
                          frame.status());
    if (!frame.ok()) return false;
    if (!add_positions(frame, c1, c2, p, n, overlap != 0, hits)) return false;
  } else if ((t1 == QV_TAG_RECTANGLE && t2 == QV_TAG_ELLIPSE) ||
             (t1 == QV_TAG_ELLIPSE && t2 == QV_TAG_RECTANGLE)) {
    // This only orders the solver's arguments. add_positions looks up parameters on c1 and c2 in
    // the caller's order, so no swap is needed.
    const bool rect_first = t1 == QV_TAG_RECTANGLE;
    // An ellipse meets each of the four sides in at most two points, hence eight.
    GPosition2d p[8];
    int n = 0;
    QVIntersectRectEllipse2d(*static_cast<const GRectangle2d*>((rect_first ? c1 : c2).pCurve),
                             *static_cast<const GEllipse2d*>((rect_first ? c2 : c1).pCurve), &n, p,
                             frame.status());
    if (!frame.ok()) return false;
    if (!add_positions(frame, c1, c2, p, n, false, hits)) return false;
  } else if (is_conic(t1) && is_conic(t2)) {
    QVIntersectInfArEl2d(&c1, &c2, 0, &r.numPoints, &r.points, &r.pars1, &r.pars2, &r.numOverlaps,
                         frame.status());
  } else if (!through_splines(frame, c1, c2, hits)) {
    // What arrives here is a rectangle with an arc, or a B-spline with a rectangle, ellipse, arc
    // or another B-spline.
    return false;
  }
  if (!frame.ok()) return false;
  // No slots means that nothing was found or that the branch has already written to hits.
  if (r.slots() > 0 && !r.into(hits, tol, swap)) return frame.fail(QV_E_NO_MEMORY), false;
  for (const bool first : {true, false}) {
    const GTypedCurve2d& c = first ? c1 : c2;
    if ((is_conic(c.type) || c.type == QV_TAG_RECTANGLE || c.type == QV_TAG_BSPLINE) &&
        !seam_rule(frame, c, first, hits))
      return false;
  }
  return true;
}

namespace {

// A curve as its list of members: a complex string's, or the curve alone.
struct Members {
  // Borrowed from the caller's curve, which must outlive this struct.
  const GTypedCurve2d* list = nullptr;
  uint32_t count = 0;
  // Kept apart from count because a chain of one member still needs chain parameters.
  bool chain = false;
};

bool members_of(Frame& frame, const GTypedCurve2d& c, Members* m) noexcept {
  if (c.type != QV_TAG_COMPLEX_STRING) {
    *m = Members{&c, 1, false};
    return true;
  }
  const auto& cs = *static_cast<const GComplexString2d*>(c.pCurve);
  if (!frame.require(typed::readable(cs))) return false;
  *m = Members{cs.pCurves, cs.numCurves, true};
  // Every member is checked before any is used, so a bad one late in the chain fails before any
  // solving.
  for (uint32_t i = 0; i < cs.numCurves; ++i)
    if (!frame.require(cs.pCurves[i].pCurve != nullptr &&
                       cs.pCurves[i].type != QV_TAG_COMPLEX_STRING))
      return false;
  return true;
}

// Member parameters as chain parameters: member index + ratio along the member.
bool to_chain(Frame& frame, const GTypedCurve2d& member, uint32_t index, bool first,
              Hits* hits) noexcept {
  auto convert = [&](Hit& h) {
    double& par = first ? h.par1 : h.par2;
    double ratio = 0.0;
    QVGTypedCurveGetRatioFromParameter2d(&member, par, &ratio, frame.status());
    // The middle of member 2 becomes 2.5. The end of member 1 and the start of member 2 both give
    // 2.0, which lets overlaps join across the joint.
    par = static_cast<double>(index) + ratio;
    return frame.ok();
  };
  for (std::size_t i = 0; i < hits->num_points(); ++i)
    if (!convert(hits->point(i))) return false;
  for (std::size_t i = 0; i < hits->num_overlaps(); ++i)
    if (!convert(hits->overlap(i).start) || !convert(hits->overlap(i).end)) return false;
  return true;
}

// The comparisons are strict: boxes less than tol apart meet, but with tol = 0 boxes that merely
// touch do not, nor does a flat box meet itself.
bool boxes_meet(const GBox2d& a, const GBox2d& b, double tol) noexcept {
  return a.low.x < b.high.x + tol && b.low.x < a.high.x + tol && a.low.y < b.high.y + tol &&
         b.low.y < a.high.y + tol;
}

// A closed chain's overlap that ends at its seam ends at the number of members.
void chain_seam(uint32_t count, bool first, Hits* hits) noexcept {
  const double n = static_cast<double>(count);
  for (std::size_t i = 0; i < hits->num_overlaps(); ++i) {
    Stretch& o = hits->overlap(i);
    double& s = first ? o.start.par1 : o.start.par2;
    double& e = first ? o.end.par1 : o.end.par2;
    // With four members, an overlap from 4 to 1 becomes 0 to 1, and one from 3.2 to 0 becomes 3.2
    // to 4.
    if (std::fabs(s - n) < kSeam) s = 0.0;
    if (std::fabs(e) < kSeam) e = n;
  }
}

}  // namespace

// Expects an empty list in all: the route for single curves clears it, while the chain route only
// merges into it.
bool intersect_typed(Frame& frame, const GTypedCurve2d& c1, const GTypedCurve2d& c2,
                     double boxTolerance, Hits* all) noexcept {
  // Two single curves need no box test, so boxTolerance has no effect on them.
  if (c1.type != QV_TAG_COMPLEX_STRING && c2.type != QV_TAG_COMPLEX_STRING)
    return intersect_pair(frame, c1, c2, all);
  Members m1, m2;
  if (!members_of(frame, c1, &m1) || !members_of(frame, c2, &m2)) return false;
  // The second curve's boxes are computed once, as the inner loop reads them again for each member
  // of the first.
  Scratch<GBox2d> boxes2(m2.count);
  if (!boxes2.ok()) return frame.fail(QV_E_NO_MEMORY), false;
  for (uint32_t j = 0; j < m2.count; ++j) {
    QVTypedCurveRangeBox2d(&m2.list[j], &boxes2[j], frame.status());
    if (!frame.ok()) return false;
  }
  const double tol = distance_tolerance();
  // The product is formed in 64 bits, so two large 32-bit counts cannot wrap before the limit is
  // applied.
  const long long slots =
      std::min(static_cast<long long>(m1.count) * m2.count, static_cast<long long>(kMaxSlots));
  long long used = 0;
  Hits pair;
  for (uint32_t i = 0; i < m1.count; ++i) {
    GBox2d box1;
    QVTypedCurveRangeBox2d(&m1.list[i], &box1, frame.status());
    if (!frame.ok()) return false;
    for (uint32_t j = 0; j < m2.count; ++j) {
      if (!boxes_meet(box1, boxes2[j], boxTolerance)) continue;
      // Only pairs that found something count. After 50 of them, the next pair whose boxes meet
      // ends the call with an overflow error, before it is known whether that pair meets at all.
      if (used == slots) return frame.fail(QV_E_OVERFLOW), false;
      if (!intersect_pair(frame, m1.list[i], m2.list[j], &pair)) return false;
      if (pair.num_points() + pair.num_overlaps() == 0) continue;
      ++used;
      // Conversion must precede the merge, since equal member parameters on different members are
      // different places on the chain.
      if (m1.chain && !to_chain(frame, m1.list[i], i, true, &pair)) return false;
      if (m2.chain && !to_chain(frame, m2.list[j], j, false, &pair)) return false;
      if (!all->merge(pair, tol)) return frame.fail(QV_E_NO_MEMORY), false;
    }
  }
  // An overlap running over a joint arrives in pieces, such as 1 to 2 and 2 to 3, and becomes 1 to
  // 3. Each curve has its own parameter gap because their units may differ.
  all->join_abutting_overlaps(tol, parameter_gap(c1), parameter_gap(c2));
  for (const bool first : {true, false}) {
    const GTypedCurve2d& c = first ? c1 : c2;
    if (c.type != QV_TAG_COMPLEX_STRING) continue;
    int closed = 0;
    QVTypedCurveIsClosed2d(&c, &closed, frame.status());
    if (!frame.ok()) return false;
    if (closed) chain_seam((first ? m1 : m2).count, first, all);
  }
  return true;
}

}  // namespace qv::isect

// Takes the box tolerance from the caller. The outputs are emptied right after the null checks, so
// a later failure in the intersection does not leave old pointers in them.
QV_EXPORT void QVIntersectTCTC2d_2(const GTypedCurve2d* curve1, const GTypedCurve2d* curve2,
                                   double boxTolerance, int* numPoints, GPosition2d** points,
                                   double** pars1, double** pars2, int* numOverlaps,
                                   int* status) noexcept {
  qv::Frame frame("QVXTCTC2d_2", status);
  if (!frame.nonnull(curve1, curve2, numPoints, points, pars1, pars2, numOverlaps,
                     qv::typed::payload_of(curve1), qv::typed::payload_of(curve2)))
    return;
  *numPoints = *numOverlaps = 0;
  *points = nullptr;
  *pars1 = *pars2 = nullptr;
  // A NaN would make every comparison in boxes_meet false and pass for a result without meetings.
  if (!frame.require(!std::isnan(boxTolerance))) return;
  qv::isect::Hits hits;
  if (!qv::isect::intersect_typed(frame, *curve1, *curve2, boxTolerance, &hits)) return;
  frame.fail(hits.hand_out(numPoints, points, pars1, pars2, numOverlaps));
}

// Uses a box tolerance of 1e-6; checking the payloads and emptying the outputs is left to the call
// below.
QV_EXPORT void QVIntersectTCTC2d(const GTypedCurve2d* curve1, const GTypedCurve2d* curve2,
                                 int* numPoints, GPosition2d** points, double** pars1,
                                 double** pars2, int* numOverlaps, int* status) noexcept {
  qv::Frame frame("QVXTCTC2d", status);
  if (!frame.nonnull(curve1, curve2, numPoints, points, pars1, pars2, numOverlaps)) return;
  QVIntersectTCTC2d_2(curve1, curve2, 1e-6, numPoints, points, pars1, pars2, numOverlaps,
                      frame.status());
}

namespace {

bool line_or_arc(const GTypedCurve2d& c) noexcept {
  return c.type == QV_TAG_LINE || c.type == QV_TAG_ARC;
}

// On a line string, the parameters of points found on its continuation: before its first point
// minus the distance to it, after its last point its length plus the distance to it.
bool string_parameters(qv::Frame& frame, const GTypedCurve2d& c, bool first,
                       qv::isect::Hits* hits) noexcept {
  const auto* s = static_cast<const GLineString2d*>(c.pCurve);
  double lo = 0.0, length = 0.0;
  QVLineStringGetParameterRange2d(s, &lo, &length, frame.status());
  if (!frame.ok()) return false;
  const double tol = qv::distance_tolerance();
  auto redo = [&](qv::isect::Hit& h) {
    double t = 0.0;
    QVLineStringGetParameterFromPosition2d(s, &h.at, &t, frame.status());
    if (!frame.ok()) return false;
    // Relies on the lookup giving an end's parameter for a point beyond that end. On a string of
    // length 10, a point 3 before the start gives t = 0 and becomes -3, and one 3 past the end
    // gives 10 and becomes 13.
    if (std::fabs(t) <= tol)
      t = -static_cast<double>(OvDistance(&h.at, &s->pPoints[0]));
    else if (std::fabs(t - length) <= tol)
      t = length + static_cast<double>(OvDistance(&h.at, &s->pPoints[s->numPoints - 1]));
    (first ? h.par1 : h.par2) = t;
    return true;
  };
  for (std::size_t i = 0; i < hits->num_points(); ++i)
    if (!redo(hits->point(i))) return false;
  for (std::size_t i = 0; i < hits->num_overlaps(); ++i)
    if (!redo(hits->overlap(i).start) || !redo(hits->overlap(i).end)) return false;
  return true;
}

}  // namespace

// Extends copies of both curves, intersects those, and returns the parameters as found there,
// except on line strings, where they are recomputed against the original string.
QV_EXPORT void QVIntersectInfTCTC2d(const GTypedCurve2d* curve1, const GTypedCurve2d* curve2,
                                    int infinite, int extendMode, int* numPoints,
                                    GPosition2d** points, double** pars1, double** pars2,
                                    int* numOverlaps, int* status) noexcept {
  qv::Frame frame("QVXITCTC2d", status);
  if (!frame.nonnull(curve1, curve2, numPoints, points, pars1, pars2, numOverlaps,
                     qv::typed::payload_of(curve1), qv::typed::payload_of(curve2)))
    return;
  *numPoints = *numOverlaps = 0;
  *points = nullptr;
  *pars1 = *pars2 = nullptr;
  // Without extension extendMode is not read, and the plain routine does all the work.
  if (infinite == 0) {
    QVIntersectTCTC2d(curve1, curve2, numPoints, points, pars1, pars2, numOverlaps, frame.status());
    return;
  }
  const double tol = qv::distance_tolerance();
  if (curve1->type == QV_TAG_LINE_STRING) {
    double lo = 0.0, length = 0.0;
    QVLineStringGetParameterRange2d(static_cast<const GLineString2d*>(curve1->pCurve), &lo, &length,
                                    frame.status());
    if (!frame.ok()) return;
    if (!frame.require(!(length < tol))) return;
  }
  // Stays -1 when both curves are lines or arcs. Otherwise it becomes the diagonal of their common
  // box, for instance 5 for a box of 3 by 4; no two points in the box are farther apart, so a
  // straight continuation of that length reaches its border.
  double distance = -1.0;
  if (!line_or_arc(*curve1) || !line_or_arc(*curve2)) {
    GPosition2d low, high;
    QVTCTCRangeBox2d(curve1, curve2, &low, &high, frame.status());
    if (!frame.ok()) return;
    distance = static_cast<double>(OvDistance(&low, &high));
  }
  qv::typed::OwnedCurve ext1, ext2;
  QVTypedCurveExtendByInfOrDist2d(curve1, extendMode, distance, ext1.get(), frame.status());
  if (!frame.ok()) return;
  QVTypedCurveExtendByInfOrDist2d(curve2, extendMode, distance, ext2.get(), frame.status());
  if (!frame.ok()) return;
  qv::isect::Hits hits;
  if (!qv::isect::intersect_typed(frame, *ext1.get(), *ext2.get(), 1e-6, &hits)) return;
  // The original string is passed, not the extended one, since its own ends and length are the
  // reference.
  if (curve1->type == QV_TAG_LINE_STRING && !string_parameters(frame, *curve1, true, &hits)) return;
  if (curve2->type == QV_TAG_LINE_STRING && !string_parameters(frame, *curve2, false, &hits))
    return;
  frame.fail(hits.hand_out(numPoints, points, pars1, pars2, numOverlaps));
}
