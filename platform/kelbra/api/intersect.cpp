// Where two curves meet: the C interface over the kernel's intersection, with the distance
// tolerance from the settings record and the library's allocator for the kernel's work arrays
// and the result arrays.
#include "platform/kelbra/core/intersect.h"

#include <kelbra/intersect.h>
#include <kelbra/memory.h>
#include <kelbra/settings.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "platform/kelbra/api/curve_view.h"
#include "platform/kelbra/api/kernel_memory.h"
#include "platform/kelbra/core/fence.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;

const kelbra::Allocator& kMemory = kelbra::api::kKernelMemory;

// An array of count * width doubles from the library, or null when too large or refused.
double* doubles(std::size_t count, std::size_t width) noexcept {
  // KbAlloc takes its size as an int, so the byte total must not exceed INT_MAX. Dividing avoids
  // overflow in the test itself: at width 3 an element takes 24 bytes, and the largest count is
  // 89478485.
  if (count > static_cast<std::size_t>(INT_MAX) / (width * sizeof(double))) return nullptr;
  return static_cast<double*>(KbAlloc(static_cast<int>(count * width * sizeof(double))));
}

// A room of 0 means that the library allocates the arrays, so they may be null here. A positive
// room promises that all three arrays of that kind are supplied.
bool rooms_given(int roomPoints, int roomOverlaps, const KbIntersectResult& r) noexcept {
  if (roomPoints < 0 || roomOverlaps < 0) return false;
  if (roomPoints > 0 && (!r.points || !r.pars1 || !r.pars2)) return false;
  if (roomOverlaps > 0 && (!r.overlapPoints || !r.overlapPars1 || !r.overlapPars2)) return false;
  return true;
}

// Writes the kernel's answer into the result, allocating the arrays of a kind whose room is 0.
int write(const kelbra::Intersections& in, int roomPoints, int roomOverlaps,
          KbIntersectResult* r) noexcept {
  const std::size_t np = in.points.size(), no = in.overlaps.size();
  // The totals are stored in int32_t fields of the result.
  if (np > static_cast<std::size_t>(INT32_MAX) || no > static_cast<std::size_t>(INT32_MAX))
    return KB_E_NO_MEMORY;
  // The `allocated` bit is set even if one of the three requests failed, so that
  // KbIntersectResultFree releases those that succeeded.
  if (roomPoints == 0 && np > 0) {
    r->points = doubles(np, 3);
    r->pars1 = doubles(np, 1);
    r->pars2 = doubles(np, 1);
    r->allocated |= 1;
  }
  if (roomOverlaps == 0 && no > 0) {
    // An overlap has a start and an end: two xyz triples, and two parameters on each curve.
    r->overlapPoints = doubles(no, 6);
    r->overlapPars1 = doubles(no, 2);
    r->overlapPars2 = doubles(no, 2);
    r->allocated |= 2;
  }
  // A single missing array gives up the whole result. Only arrays allocated here are freed; a kind
  // with supplied arrays has no bit set and is left alone.
  if ((np > 0 && (!r->points || !r->pars1 || !r->pars2)) ||
      (no > 0 && (!r->overlapPoints || !r->overlapPars1 || !r->overlapPars2))) {
    KbIntersectResultFree(r);
    return KB_E_NO_MEMORY;
  }
  // Supplied arrays may be too short, so writing stops at the room while `numPoints` still gets
  // the total. With 5 points and room for 3, three are written and 5 is reported.
  const std::size_t wp = roomPoints == 0 ? np : std::min<std::size_t>(np, roomPoints);
  for (std::size_t i = 0; i < wp; ++i) {
    const kelbra::MeetPoint& p = in.points[i];
    r->points[3 * i] = p.x;
    r->points[3 * i + 1] = p.y;
    r->points[3 * i + 2] = 0.0;
    r->pars1[i] = p.s;
    r->pars2[i] = p.t;
    if (p.contact == kelbra::Contact::touching) r->contact = 1;
  }
  const std::size_t wo = roomOverlaps == 0 ? no : std::min<std::size_t>(no, roomOverlaps);
  for (std::size_t i = 0; i < wo; ++i) {
    const kelbra::Overlap& o = in.overlaps[i];
    const double xyz[6] = {o.start.x, o.start.y, 0.0, o.end.x, o.end.y, 0.0};
    std::memcpy(r->overlapPoints + 6 * i, xyz, sizeof xyz);
    r->overlapPars1[2 * i] = o.start.s;
    r->overlapPars1[2 * i + 1] = o.end.s;
    r->overlapPars2[2 * i] = o.start.t;
    r->overlapPars2[2 * i + 1] = o.end.t;
  }
  r->numPoints = static_cast<int32_t>(np);
  r->numOverlaps = static_cast<int32_t>(no);
  // Tells the caller whether the overlap list is complete; it is 0 when the room cut it short.
  r->overlapsValid = wo == no ? 1 : 0;
  return KB_OK;
}

// The counts and flags cleared; the caller's arrays kept.
void start(KbIntersectResult* r) noexcept {
  // Clearing `allocated` forgets any arrays the library still owns, so a result used before must
  // go through KbIntersectResultFree first.
  r->numPoints = r->numOverlaps = 0;
  r->overlapsValid = 1;
  r->contact = 0;
  r->allocated = 0;
}

// A circular arc record as the kernel's arc: angles about +x, the sense from the normal.
bool arc_of(const TAVcirc_arc* a, kelbra::CircleArc* out) noexcept {
  // Accepts kinds 6 and 2; the latter is treated below as a full circle.
  if (!a || (a->kind != 6 && a->kind != 2)) return false;
  // The kernel works in the xy plane, so the normal must lie along z. The negated comparison also
  // refuses a NaN z component.
  if (a->normal[0] != 0.0 || a->normal[1] != 0.0 || !(std::fabs(a->normal[2]) > 0.0)) return false;
  out->cx = a->centre[0];
  out->cy = a->centre[1];
  out->radius = a->radius;
  out->ccw = a->normal[2] > 0.0;
  if (a->kind == 2) {
    // A full circle starts in the direction of `startDir`; the other kind takes its angle from the
    // start point relative to the centre. With centre (1, 1) and start (1, 3), that is atan2(2,
    // 0), a quarter turn.
    out->start = std::atan2(a->startDir[1], a->startDir[0]);
    out->sweep = kTwoPi;
  } else {
    out->start = std::atan2(a->start[1] - a->centre[1], a->start[0] - a->centre[0]);
    out->sweep = a->sweep;
  }
  // NaN coordinates come out of atan2 as NaN and are refused here.
  return std::isfinite(out->start);
}

}  // namespace

extern "C" {

// Turns both records into views, intersects them into a list held in library memory, and copies
// that list into the result.
KB_API void KbCurveCurveIntersect(int* rc, const TAVbsp_curve* curve1, const TAVbsp_curve* curve2,
                                  int roomPoints, int roomOverlaps,
                                  KbIntersectResult* result) noexcept {
  int local = KB_OK;
  if (!rc) rc = &local;
  if (!result) {
    *rc = KB_E_INVALID;
    return;
  }
  // Runs before the checks, so that a refused call still leaves zero counts and no ownership bits.
  start(result);
  if (!rooms_given(roomPoints, roomOverlaps, *result)) {
    *rc = KB_E_INVALID;
    return;
  }
  kelbra::CurveView a, b;
  if ((*rc = kelbra::api::view_of(curve1, &a)) != KB_OK) return;
  if ((*rc = kelbra::api::view_of(curve2, &b)) != KB_OK) return;
  kelbra::Intersections found(kMemory);
  *rc = kelbra::intersect_curves(a, b, KbGetTolerance(1), kMemory, &found);
  if (*rc == KB_OK) *rc = write(found, roomPoints, roomOverlaps, result);
}

// `located` is set to 0 before the curves are checked, so it holds a defined value even when a
// record is refused.
KB_API void KbCurveFenceLocate(int* rc, const TAVbsp_curve* fence, const TAVbsp_curve* curve,
                               int* located) noexcept {
  int local = KB_OK;
  if (!rc) rc = &local;
  if (!located) {
    *rc = KB_E_INVALID;
    return;
  }
  *located = 0;
  kelbra::CurveView f, c;
  if ((*rc = kelbra::api::view_of(fence, &f)) != KB_OK) return;
  if ((*rc = kelbra::api::view_of(curve, &c)) != KB_OK) return;
  *rc = kelbra::fence_locate(f, c, KbGetTolerance(1), kMemory, located);
}

// Frees the arrays marked in `allocated` and sets their pointers to null; arrays supplied by the
// caller stay. A second call finds no bits set and frees nothing.
KB_API void KbIntersectResultFree(KbIntersectResult* result) noexcept {
  if (!result) return;
  if (result->allocated & 1) {
    double** arrays[3] = {&result->points, &result->pars1, &result->pars2};
    for (double** p : arrays) {
      // A pointer may be null although its bit is set, when its allocation failed in `write`.
      if (*p) KbFree(*p);
      *p = nullptr;
    }
  }
  if (result->allocated & 2) {
    double** arrays[3] = {&result->overlapPoints, &result->overlapPars1, &result->overlapPars2};
    for (double** p : arrays) {
      if (*p) KbFree(*p);
      *p = nullptr;
    }
  }
  result->allocated = 0;
}

// Unlike the curve and arc functions, this one allocates nothing: with room 0 it only reports the
// number of points.
KB_API void KbCircleCircleIntersect(int* rc, const double centre1[3], double radius1,
                                    const double normal1[3], const double centre2[3],
                                    double radius2, const double normal2[3], int room,
                                    int* numPoints, double points[][3]) noexcept {
  int local = KB_OK;
  if (!rc) rc = &local;
  if (numPoints) *numPoints = 0;
  if (!centre1 || !centre2 || !normal1 || !normal2 || !numPoints || room < 0 ||
      (room > 0 && !points)) {
    *rc = KB_E_INVALID;
    return;
  }
  // Both normals must lie along z, as the circles are intersected in the xy plane. Their sign does
  // not matter here.
  for (const double* n : {normal1, normal2}) {
    if (n[0] != 0.0 || n[1] != 0.0 || !(std::fabs(n[2]) > 0.0)) {
      *rc = KB_E_INVALID;
      return;
    }
  }
  int count = 0;
  double found[2][2];
  *rc = kelbra::intersect_circles(centre1, radius1, centre2, radius2, KbGetTolerance(1), &count,
                                  found);
  if (*rc != KB_OK) return;
  // The kernel reports coinciding circles as a negative count with KB_OK, which becomes a status
  // of its own here. `numPoints` stays 0.
  if (count < 0) {
    *rc = KB_E_COINCIDENT;
    return;
  }
  // Stops at the room, while `numPoints` below still gets the full count.
  for (int k = 0; k < count && k < room; ++k) {
    points[k][0] = found[k][0];
    points[k][1] = found[k][1];
    points[k][2] = 0.0;
  }
  *numPoints = count;
}

// Takes the same route as KbCurveCurveIntersect, with the same rules for rooms and ownership, but
// passes arcs to the kernel instead of curve views. A null arc is refused by `arc_of`.
KB_API void KbArcArcIntersect(int* rc, const TAVcirc_arc* arc1, const TAVcirc_arc* arc2,
                              int roomPoints, int roomOverlaps,
                              KbIntersectResult* result) noexcept {
  int local = KB_OK;
  if (!rc) rc = &local;
  if (!result) {
    *rc = KB_E_INVALID;
    return;
  }
  start(result);
  kelbra::CircleArc a, b;
  if (!rooms_given(roomPoints, roomOverlaps, *result) || !arc_of(arc1, &a) || !arc_of(arc2, &b)) {
    *rc = KB_E_INVALID;
    return;
  }
  kelbra::Intersections found(kMemory);
  *rc = kelbra::intersect_arcs(a, b, KbGetTolerance(1), &found);
  if (*rc == KB_OK) *rc = write(found, roomPoints, roomOverlaps, result);
}

}  // extern "C"
