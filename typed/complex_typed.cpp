// The complex string's row of the kind table.
#include <qvgeom2d/complex.h>
#include <qvgeom2d/distance.h>
#include <qvgeom2d/exchange.h>
#include <qvgeom2d/offset.h>
#include <qvgeom2d/region.h>
#include <qvgeom2d/text.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>

#include "analysis/intersect/line_columns.h"
#include "analysis/relation/relation_columns.h"
#include "frame/tol.h"
#include "io/text/rows.h"
#include "typed/chain.h"
#include "typed/edit.h"
#include "typed/kinds.h"
#include "typed/points.h"
#include "typed/typed_internal.h"

namespace qv::typed {

namespace {
using Rec = GComplexString2d;
// Stops the build if the record outgrows the payload size shared by the kinds.
static_assert(sizeof(Rec) <= kPayloadBytes);

// Makes the members but does not copy the chain. The copy entry of the table fills them afterwards
// and relies on the member count set here.
void alloc_like(const void* model, void* record, int* status) noexcept {
  const Rec& m = *static_cast<const Rec*>(model);
  QVComplexStringAllocFrmGTypedCurve2d(m.numCurves, m.pCurves, static_cast<Rec*>(record), status);
}

// The member a chain parameter selects and its own parameter there; null (status set) when the
// parameter lies outside the chain or the member cannot be evaluated.
const KindOps* member_at(const Rec& cs, double p, const GTypedCurve2d** member, double* t,
                         int* status) noexcept {
  // A chain parameter is a member index plus a fraction within that member: 2.25 selects member 2
  // at fraction 0.25.
  uint32_t m = 0;
  double f = 0.0;
  if (!chain_member(cs, p, &m, &f, status)) return nullptr;
  *member = &cs.pCurves[m];
  // The fraction is turned into the member's own parameter, since the functions in its row of the
  // table know nothing of the chain's units.
  member_parameter(**member, f, t, status);
  return *status == QV_OK ? find((*member)->type) : nullptr;
}

// The member's position and derivatives with respect to its own parameter.
void evaluate(const void* record, double p, GPosition2d* position, GVector2d d[2],
              int* status) noexcept {
  const GTypedCurve2d* member = nullptr;
  double t = 0.0;
  const KindOps* k = member_at(*static_cast<const Rec*>(record), p, &member, &t, status);
  if (!k) return;
  // Kinds may leave entries of their row empty, so an entry is tested before the call.
  if (!k->evaluate) {
    *status = QV_E_INVALID_ARG;
    return;
  }
  // The derivatives are not rescaled to chain units, so across a joint between members with
  // different ranges their lengths cannot be compared directly.
  k->evaluate(member->pCurve, t, position, d, status);
}

// Takes the same path as evaluate. At a joint the answer belongs to the selected member alone and
// says nothing about its neighbour's tangent.
void tangent(const void* record, double p, GVector2d* tangent, int* status) noexcept {
  const GTypedCurve2d* member = nullptr;
  double t = 0.0;
  const KindOps* k = member_at(*static_cast<const Rec*>(record), p, &member, &t, status);
  if (!k) return;
  if (!k->tangent) {
    *status = QV_E_INVALID_ARG;
    return;
  }
  k->tangent(member->pCurve, t, tangent, status);
}

// Adds a status to the shared test. The call must stay qualified: a plain has_members would find
// this two-argument function first and hide the shared one.
bool has_members(const Rec& cs, int* status) noexcept {
  if (qv::typed::has_members(cs)) return true;
  *status = QV_E_INVALID_ARG;
  return false;
}

// The sum of the members' estimates; a nested chain is refused.
void approx_length(const void* record, double* length, int* status) noexcept {
  const Rec& cs = *static_cast<const Rec*>(record);
  if (!has_members(cs, status)) return;
  double sum = 0.0;
  for (uint32_t i = 0; i < cs.numCurves; ++i) {
    const GTypedCurve2d& m = cs.pCurves[i];
    // Checked as the loop reaches each member. The sum is stored only after the loop, so a refusal
    // leaves *length as it was.
    if (m.type == QV_TAG_COMPLEX_STRING) {
      *status = QV_E_INVALID_ARG;
      return;
    }
    double l = 0.0;
    QVTypedCurveApproxLength2d(&m, &l, status);
    if (*status != QV_OK) return;
    sum += l;
  }
  *length = sum;
}

// The chain's own range [0, numCurves]; the caller's range is not used.
void parameter_from_ratio(const void* record, double, double, double ratio, double* parameter,
                          int*) noexcept {
  *parameter = ratio * static_cast<double>(static_cast<const Rec*>(record)->numCurves);
}

// The smallest member tolerance in chain units: each member's own tolerance over the length of
// its range (a range shorter than that tolerance counts as one tolerance long, so a member of
// zero length gives 1, never infinity); a member of a kind without a tolerance repeats the
// previous value.
void knot_tolerance(const void* record, double* tolerance, int* status) noexcept {
  const Rec& cs = *static_cast<const Rec*>(record);
  if (!has_members(cs, status)) return;
  // Members without a tolerance that come first contribute DBL_MAX and so do not lower the
  // minimum. If no member has one, the result is DBL_MAX.
  double smallest = DBL_MAX, previous = DBL_MAX;
  for (uint32_t i = 0; i < cs.numCurves; ++i) {
    const GTypedCurve2d& m = cs.pCurves[i];
    const KindOps* k = find(m.type);
    double value = previous;
    if (k && k->knot_tolerance && k->range && m.pCurve) {
      double tol = 0.0, s = 0.0, e = 0.0;
      k->knot_tolerance(m.pCurve, &tol, status);
      if (*status != QV_OK) return;
      k->range(m.pCurve, &s, &e, status);
      if (*status != QV_OK) return;
      // With a tolerance of 1e-6, a range of length 10 gives 1e-7 and one of length 0.5 gives
      // 2e-6; a chain of these two reports 1e-7.
      value = tol / std::max(std::fabs(e - s), tol);
    }
    // A repeated value has already gone into the minimum, so repeating it leaves the result
    // unchanged.
    previous = value;
    smallest = std::min(smallest, value);
  }
  *tolerance = smallest;
}

// form above 1; an unknown form is computed on a copy of the header (the record is kept).
void is_closed(const void* record, int* closed, int* status) noexcept {
  Rec header = *static_cast<const Rec*>(record);
  if (header.form == QV_FORM_UNCLASSIFIED) {
    // The copied header shares the member array with the record. That is enough, because
    // QVGComplexString2dSetForm stores nothing but the form, and there is nothing to release
    // afterwards. A form already known is used as it stands, so code that moves the end points has
    // to reset it.
    QVGComplexString2dSetForm(&header, status);
    if (*status != QV_OK) return;
  }
  *closed = header.form > QV_FORM_OPEN ? 1 : 0;
}

// The adapt wrapper is not used here because the table passes the start point by value and the
// public function takes its address.
void find_point_along(const void* record, GPosition2d from, int direction, double distance,
                      GPosition2d* point, double* parameter, int* beyond, int* status) noexcept {
  QVFindPointAlongComplexString2d(static_cast<const Rec*>(record), &from, direction, distance,
                                  point, parameter, beyond, status);
}

// Along the members between the two points; on a closed chain with a through point outside
// them, the rest of the chain.
void distance_between(const void* record, GPosition2d first, GPosition2d second, int useThrough,
                      GPosition2d through, double* distance, int* status) noexcept {
  const Rec& cs = *static_cast<const Rec*>(record);
  if (!has_members(cs, status)) return;
  int closed = 0;
  // Read in advance for the through test at the end. A form that cannot be computed ends the call,
  // even when no through point is used.
  is_closed(record, &closed, status);
  if (*status != QV_OK) return;
  double s = 0.0, r = 0.0;
  QVComplexStringGetParameterFromPosition2d(&cs, &first, &s, status);
  if (*status != QV_OK) return;
  QVComplexStringGetParameterFromPosition2d(&cs, &second, &r, status);
  if (*status != QV_OK) return;
  // Puts the points in chain order, so that the walk below runs forward from first to second. The
  // points must be swapped together with their parameters.
  if (s > r) {
    std::swap(s, r);
    std::swap(first, second);
  }
  const uint32_t n = cs.numCurves;
  // The whole part of a parameter is the member index. The chain's end has parameter n, one past
  // the last index, hence the limit. With n = 3, s = 0.5 and r = 3.0, m1 is 0 and m2 is 2: the
  // distance is the rest of member 0, all of member 1 and member 2 up to second.
  const uint32_t m1 = std::min(static_cast<uint32_t>(s), n - 1);
  const uint32_t m2 = std::min(static_cast<uint32_t>(r), n - 1);
  const double d = distance_tolerance();
  double dist = 0.0;
  // Both points on one member: the member's kind measures the distance and receives the through
  // point as well.
  if (m1 == m2) {
    QVFindDistanceOfTwoPointsOnTcv2d(&cs.pCurves[m1], first, second, useThrough, through, &dist,
                                     status);
    if (*status != QV_OK) return;
  } else {
    GPosition2d a, b;
    QVGetGTypedCurve2dEndPts(&cs.pCurves[m1], &a, &b, status);
    if (*status != QV_OK) return;
    double part = 0.0;
    // A first point at the end of its member adds nothing, so no distance is asked for between two
    // points that coincide.
    if (OvDistance(&first, &b) > d) {
      // The through point is switched off with 0, and b only fills the argument.
      QVFindDistanceOfTwoPointsOnTcv2d(&cs.pCurves[m1], first, b, 0, b, &part, status);
      if (*status != QV_OK) return;
      dist += part;
    }
    // Members strictly between the two count in full. For neighbouring members the loop does not
    // run.
    for (uint32_t i = m1 + 1; i < m2; ++i) {
      QVTypedCurveLength2d(&cs.pCurves[i], &part, status);
      if (*status != QV_OK) return;
      dist += part;
    }
    // From here a is the start of the second point's member, where the last part begins.
    QVGetGTypedCurve2dEndPts(&cs.pCurves[m2], &a, &b, status);
    if (*status != QV_OK) return;
    if (OvDistance(&a, &second) > d) {
      QVFindDistanceOfTwoPointsOnTcv2d(&cs.pCurves[m2], a, second, 0, a, &part, status);
      if (*status != QV_OK) return;
      dist += part;
    }
  }
  if (useThrough && (closed || m1 != m2)) {
    double t = 0.0;
    QVComplexStringGetParameterFromPosition2d(&cs, &through, &t, status);
    if (*status != QV_OK) return;
    // A through point at either end of the stretch keeps the direct distance. On a closed chain of
    // length 10 with s = 0.5, r = 1.5 and a direct distance of 4, a through point at 2.5 lies
    // outside and gives 10 - 4 = 6.
    if (t < s || t > r) {
      double total = 0.0;
      QVArcLengthComplexString2d(&cs, &total, status);
      if (*status != QV_OK) return;
      dist = total - dist;
    }
  }
  *distance = dist;
}

// The nearest member (strictly nearer wins); the chain parameter is its index plus the
// member's ratio, at most numCurves.
void project_point(const void* record, const GPosition2d* point, double* distance,
                   GPosition2d* nearest, double* parameter, int* status) noexcept {
  const Rec& cs = *static_cast<const Rec*>(record);
  if (!has_members(cs, status)) return;
  // The projecting call is made only when the caller wants the nearest point or its parameter;
  // otherwise the distance is enough.
  const bool with_projection = nearest || parameter;
  double best = DBL_MAX, best_t = 0.0;
  uint32_t best_i = 0;
  GPosition2d best_p{};
  for (uint32_t i = 0; i < cs.numCurves; ++i) {
    const GTypedCurve2d& m = cs.pCurves[i];
    if (m.type == QV_TAG_COMPLEX_STRING) {
      *status = QV_E_INVALID_ARG;
      return;
    }
    double dist = 0.0, t = 0.0;
    GPosition2d p;
    if (with_projection)
      QVMinDistPtTCvWithProjPoint2d(&m, point, &dist, &p, &t, status);
    else
      QVMinDistPtTCv2d(&m, point, &dist, status);
    if (*status != QV_OK) return;
    // On a tie the earlier member stays. At the joint of members 0 and 1 this does not change the
    // parameter, as the end of member 0 and the start of member 1 are both 1.0.
    if (dist < best) {
      best = dist;
      best_i = i;
      best_t = t;
      best_p = p;
    }
  }
  *distance = best;
  // The distance and the point are stored before the parameter is converted, so they are set even
  // if that conversion fails.
  if (nearest) *nearest = best_p;
  if (!parameter) return;
  double p = 0.0;
  chain_parameter(cs.pCurves[best_i], best_i, best_t, &p, status);
  // Rounding in the conversion must not carry the result past the end of the chain's range.
  if (*status == QV_OK) *parameter = std::min(p, static_cast<double>(cs.numCurves));
}

// A one-member chain: the member's middle; otherwise half the chain's length along from its
// start.
void mid_point(const void* record, GPosition2d* point, double* parameter, int* status) noexcept {
  const Rec& cs = *static_cast<const Rec*>(record);
  if (!has_members(cs, status)) return;
  if (cs.numCurves == 1) {
    double t = 0.0;
    // The member returns the middle in its own parameter, which still has to be converted to the
    // chain's.
    QVTypedCurveArcLengthMidPtPar2d(&cs.pCurves[0], point, &t, status);
    if (*status == QV_OK) chain_parameter(cs.pCurves[0], 0, t, parameter, status);
    return;
  }
  double length = 0.0;
  QVArcLengthComplexString2d(&cs, &length, status);
  if (*status != QV_OK) return;
  GPosition2d start, end;
  QVGetGComplexString2dEndPts(&cs, &start, &end, status);
  if (*status != QV_OK) return;
  int beyond = 0;
  // For two line segments of lengths 2 and 6, half the length is 4: the walk uses up the first
  // segment and stops 2 into the second, at chain parameter 1 + 2/6.
  QVFindPointAlongComplexString2d(&cs, &start, 1, 0.5 * length, point, parameter, &beyond, status);
  // A walk that runs off the chain has not found the middle, so it is turned into a failure
  // although the call itself succeeded.
  if (*status == QV_OK && beyond) *status = QV_E_NO_SOLUTION;
}

// A fresh target (no members yet) gets its members allocated like the source's.
void transform(const void* source, const GTransf2d* transf, void* target, int* status) noexcept {
  const Rec* s = static_cast<const Rec*>(source);
  Rec* t = static_cast<Rec*>(target);
  // The test t != s keeps a transform in place on the second path even when the record has no
  // members, so it is not taken for a fresh target.
  if (t != s && !t->pCurves) return QVComplexStringTransform2d(s, transf, 0, t, status);
  QVComplexStringTransformNoAlloc2d(s, transf, t, status);
}

// A chain whose scope is a point (computed and kept when unknown) is the midpoint of its ends.
void degenerate(void* record, int* degenerate, GPosition2d* point, int* status) noexcept {
  Rec& cs = *static_cast<Rec*>(record);
  // A known scope is used as it stands, so code that changes the members has to set it back to
  // unclassified for a new answer here.
  if (cs.scope == QV_SCOPE_UNCLASSIFIED) {
    QVGComplexString2dSetScope(&cs, status);
    if (*status != QV_OK) return;
  }
  // *degenerate is written only for a point, so the caller must set it to 0 beforehand.
  if (cs.scope != QV_SCOPE_POINT) return;
  GPosition2d a, b;
  QVGetGComplexString2dEndPts(&cs, &a, &b, status);
  if (*status != QV_OK) return;
  *degenerate = 1;
  *point = midpoint(a, b);
}

// ---- regions ----
void orientation(const void* record, int* orientation, int* status) noexcept {
  // The public function returns the sense in a byte, which is widened here. The result is stored
  // even after a failure, so the status has to be read first.
  unsigned char sense = 0;
  QVComplexStringGetOrientation2d(static_cast<const Rec*>(record), &sense, status);
  *orientation = sense;
}

// A single member by its own test, several as the chain.
void contains(const void* record, GPosition2d point, int* inside, int* status) noexcept {
  const Rec& cs = *static_cast<const Rec*>(record);
  // An empty chain has no inside and counts as an error, not as "outside".
  if (!readable(cs) || cs.numCurves == 0) {
    *status = QV_E_INVALID_ARG;
    return;
  }
  QVTypedCurvesIsPointInside2d(static_cast<int>(cs.numCurves), cs.pCurves, point, inside, status);
}

}  // namespace

namespace {
// A chain of one member is offset as that member.
void offset(const void* record, const GPosition2d* side, double distance, int mode,
            GTypedCurve2d* result, int* status) noexcept {
  const Rec& cs = *static_cast<const Rec*>(record);
  // k stays null for an empty chain, one of several members or a member without a payload, so one
  // test below refuses them all. The count and pointers are checked in this order before the type
  // is looked up. A single member that is itself a chain comes back to this function through its
  // own row.
  const KindOps* k =
      cs.numCurves == 1 && cs.pCurves && cs.pCurves[0].pCurve ? find(cs.pCurves[0].type) : nullptr;
  if (!k || !k->offset) {
    *status = QV_E_INVALID_ARG;
    return;
  }
  k->offset(cs.pCurves[0].pCurve, side, distance, mode, result, status);
}
}  // namespace

namespace {
// Member by member; a member that is itself a chain cannot be compared (status 5).
int equal(const void* a, const void* b, double d, int* status) noexcept {
  // A result of 0 has two meanings: with a good status the chains differ, with a failure they
  // could not be compared. Form and scope take no part.
  const Rec& p = *static_cast<const Rec*>(a);
  const Rec& q = *static_cast<const Rec*>(b);
  if (!readable(p) || !readable(q)) {
    *status = QV_E_INVALID_ARG;
    return 0;
  }
  // The comparison goes by structure, not by shape: a segment and the same segment split in two
  // have 1 and 2 members and are unequal.
  if (p.numCurves != q.numCurves) return 0;
  for (uint32_t i = 0; i < p.numCurves; ++i) {
    const GTypedCurve2d& m = p.pCurves[i];
    const GTypedCurve2d& n = q.pCurves[i];
    // Tested before the types are compared, so a nested chain against another kind is an error and
    // not a difference. A difference found at an earlier member still returns first.
    if (m.type == QV_TAG_COMPLEX_STRING || n.type == QV_TAG_COMPLEX_STRING || !m.pCurve ||
        !n.pCurve) {
      *status = QV_E_INVALID_ARG;
      return 0;
    }
    if (m.type != n.type) return 0;
    const KindOps* k = find(m.type);
    if (!k || !k->equal) {
      *status = QV_E_INVALID_ARG;
      return 0;
    }
    if (!k->equal(m.pCurve, n.pCurve, d, status)) return 0;
  }
  // Two chains without members also end here and are equal.
  return 1;
}
// The members' samples together.
long long relation_samples(const void* record) noexcept {
  // Members with 4 and 3 samples give 1 + 4 + 3 = 8. A chain that is empty or not readable stays
  // at 1 and is raised to the minimum of 2. Kinds without a sample count add nothing.
  const Rec& cs = *static_cast<const Rec*>(record);
  long long n = 1;
  if (readable(cs))
    for (uint32_t i = 0; i < cs.numCurves; ++i) {
      const KindOps* k = find(cs.pCurves[i].type);
      if (k && k->relation_samples && cs.pCurves[i].pCurve)
        n += k->relation_samples(cs.pCurves[i].pCurve);
    }
  return std::max(n, 2LL);
}
}  // namespace

// The row through which generic code reaches a chain, including one nested as a member. The word
// extern is needed because a const object at namespace scope is otherwise local to its source
// file. Designated initializers must keep the order in which KindOps declares its fields. The copy
// entry is the variant without allocation, so a new target has to go through alloc_like first.
extern const KindOps kComplexStringOps = {
    .tag = QV_TAG_COMPLEX_STRING,
    .name = "GComplexString2d",
    .bytes = sizeof(Rec),
    .alloc_like = alloc_like,
    .free_inner = adapt<Rec, &QVGComplexStringFreeMem2d>,
    .copy = adapt<Rec, &QVGComplexStringCopyNoAlloc2d>,
    .valid = adapt<Rec, &QVGComplexStringValid2d>,
    .transform = transform,
    .to_exchange = adapt<Rec, &QVGComplexString2dToTAVbsp_curve>,
    .range = adapt<Rec, &QVComplexStringGetParameterRange2d>,
    .parameter_from_position = adapt<Rec, &QVComplexStringGetParameterFromPosition2d>,
    .position_from_parameter = adapt<Rec, &QVComplexStringGetPositionFromParameter2d>,
    .evaluate = evaluate,
    .tangent = tangent,
    .length = adapt<Rec, &QVArcLengthComplexString2d>,
    .approx_length = approx_length,
    .parameter_from_ratio = parameter_from_ratio,
    .knot_tolerance = knot_tolerance,
    .is_closed = is_closed,
    .end_points = adapt<Rec, &QVGetGComplexString2dEndPts>,
    .range_box = adapt<Rec, &QVComplexStringRangeBox2d>,
    .find_point_along = find_point_along,
    .distance_between = distance_between,
    .project_point = project_point,
    .mid_point = mid_point,
    .degenerate = degenerate,
    .write = adapt<Rec, &QVGComplexStringWriteToStream2d>,
    .read = adapt<Rec, &QVGComplexStringReadFromStream2d>,
    .print = adapt<Rec, &QVPrint_GComplexString2d>,
    .read_text = text::read_complex_text,
    .move_end_point = chain_edit::move_end_point,
    .join = chain_edit::join,
    .split = chain_edit::split,
    .split_between = chain_edit::split_between,
    .shuffle = chain_edit::shuffle,
    .to_bspline = chain_edit::to_bspline,
    .offset = offset,
    .normalize_edited = chain_edit::normalize_edited,
    .orientation = orientation,
    .contains = contains,
    .intersect_line = isect::line_x_chain,
    .line_crossings = isect::chain_crossings,
    .equal = equal,
    .relation_samples = relation_samples,
};

}  // namespace qv::typed
