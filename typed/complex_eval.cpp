// The chain parameter of complex strings: range, positions, parameters, length, box, the
// projection normal, points along the chain and its degenerate members.
#include <qvgeom2d/complex.h>
#include <qvgeom2d/distance.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "frame/tol.h"
#include "typed/chain.h"
#include "typed/typed_internal.h"

using qv::typed::KindOps;

namespace {

// The members a chain's length sums.
constexpr qv::typed::TagSet kMeasured = {QV_TAG_LINE,    QV_TAG_LINE_STRING, QV_TAG_RECTANGLE,
                                         QV_TAG_ELLIPSE, QV_TAG_ARC,         QV_TAG_BSPLINE};

// The members of a chain, or false (status 5) for a chain without them.
bool members(qv::Frame& frame, const GComplexString2d* cs) noexcept {
  // Reads through the pointer, so callers check it for null first.
  return frame.require(qv::typed::has_members(*cs));
}

// The member nearest to `point`: its index, distance, nearest point and parameter. `later`
// lets the later of equal distances win. Status 5 for a nested complex string.
bool nearest_member(qv::Frame& frame, const GComplexString2d& cs, const GPosition2d& point,
                    bool later, uint32_t* index, GPosition2d* nearest, double* par) noexcept {
  // Any real distance is below this start value, so the first member sets the outputs. Callers
  // rule out a chain without members beforehand, as the outputs would otherwise stay unset.
  double best = DBL_MAX;
  for (uint32_t i = 0; i < cs.numCurves; ++i) {
    const GTypedCurve2d& m = cs.pCurves[i];
    if (!frame.require(m.type != QV_TAG_COMPLEX_STRING)) return false;
    double dist = 0.0, t = 0.0;
    GPosition2d p;
    QVMinDistPtTCvWithProjPoint2d(&m, &point, &dist, &p, &t, frame.status());
    if (!frame.ok()) return false;
    // Equal distances are common at a corner, where two members share a point. For the joint of
    // members 0 and 1, the earlier choice answers with the end of member 0 and the later one with
    // the start of member 1.
    if (dist < best || (later && dist == best)) {
      best = dist;
      *index = i;
      *nearest = p;
      *par = t;
    }
  }
  return true;
}

}  // namespace

// Each member takes one unit, so 3 members give 0 to 3. A chain without members gives 0 to 0
// rather than an error.
QV_EXPORT void QVComplexStringGetParameterRange2d(const GComplexString2d* complexString,
                                                  double* start, double* end,
                                                  int* status) noexcept {
  qv::Frame frame("QVCSGPrR2d", status);
  if (!frame.nonnull(complexString, start, end)) return;
  *start = 0.0;
  *end = static_cast<double>(complexString->numCurves);
}

// Splits the parameter into member and fraction, turns the fraction into the member's own
// parameter, and evaluates there. In a chain of 4 members, 2.5 is halfway through the range of
// member 2.
QV_EXPORT void QVComplexStringGetPositionFromParameter2d(const GComplexString2d* complexString,
                                                         double parameter, GPosition2d* position,
                                                         int* status) noexcept {
  qv::Frame frame("QVCSGPsPr2d", status);
  if (!frame.nonnull(complexString, position)) return;
  uint32_t m = 0;
  double f = 0.0, t = 0.0;
  if (!qv::typed::chain_member(*complexString, parameter, &m, &f, frame.status())) return;
  const GTypedCurve2d& member = complexString->pCurves[m];
  qv::typed::member_parameter(member, f, &t, frame.status());
  if (!frame.ok()) return;
  // The lookup needs no null test, because member_parameter has already failed for a type without
  // an entry.
  const KindOps* k = qv::typed::find(member.type);
  if (!frame.require(k->position_from_parameter != nullptr)) return;
  k->position_from_parameter(member.pCurve, t, position, frame.status());
}

// Tests the two ends of the chain first and searches the members only for other points, so a point
// close to an end gets exactly 0 or numCurves instead of a computed value near it.
QV_EXPORT void QVComplexStringGetParameterFromPosition2d(const GComplexString2d* complexString,
                                                         const GPosition2d* position,
                                                         double* parameter, int* status) noexcept {
  qv::Frame frame("QVCSGtPrPs2d", status);
  if (!frame.nonnull(complexString, position, parameter)) return;
  if (!members(frame, complexString)) return;
  GPosition2d start, end;
  QVGetGComplexString2dEndPts(complexString, &start, &end, frame.status());
  if (!frame.ok()) return;
  const double d = qv::distance_tolerance();
  // The start is tested before the end, so on a closed chain, where both coincide, the answer is
  // 0.
  if (OvDistance(position, &start) < d || OvDistance(position, &end) < d) {
    frame.silence();  // the chain's ends answer without the trace hook
    *parameter = OvDistance(position, &start) < d ? 0.0 : complexString->numCurves;
    return;
  }
  uint32_t i = 0;
  GPosition2d nearest;
  double t = 0.0;
  if (!nearest_member(frame, *complexString, *position, false, &i, &nearest, &t)) return;
  qv::typed::chain_parameter(complexString->pCurves[i], i, t, parameter, frame.status());
}

// Adds up the members' lengths and writes the result only when every member could be measured.
QV_EXPORT void QVArcLengthComplexString2d(const GComplexString2d* complexString, double* length,
                                          int* status) noexcept {
  qv::Frame frame("QVALenCStr2d", status);
  if (!frame.nonnull(complexString, length)) return;
  if (!members(frame, complexString)) return;
  double sum = 0.0;
  for (uint32_t i = 0; i < complexString->numCurves; ++i) {
    const GTypedCurve2d& m = complexString->pCurves[i];
    // Points and nested chains are not in the accepted set, so they end in a bad type status
    // instead of counting as length 0.
    const KindOps* k = qv::typed::accept(m.type, kMeasured);
    if (!k || !k->length) return frame.fail(QV_E_BAD_TYPE);
    if (!frame.nonnull(m.pCurve)) return;
    double l = 0.0;
    k->length(m.pCurve, &l, frame.status());
    if (!frame.ok()) return;
    sum += l;
  }
  *length = sum;
}

QV_EXPORT void QVComplexStringRangeBox2d(const GComplexString2d* complexString, GBox2d* box,
                                         int* status) noexcept {
  qv::Frame frame("QVCSRgBx2d", status);
  if (!frame.nonnull(complexString, box)) return;
  if (!members(frame, complexString)) return;
  GBox2d all;
  // The union begins with the box of no positions, so the first member needs no special case.
  OvBoxOfPositions(&all, 0, nullptr);
  for (uint32_t i = 0; i < complexString->numCurves; ++i) {
    GBox2d b;
    QVTypedCurveRangeBox2d(&complexString->pCurves[i], &b, frame.status());
    if (!frame.ok()) return;
    OvBoxUnion(&all, &all, &b);
  }
  *box = all;
}

// Projects onto the nearest member and takes the normal from its tangent there. At a corner the
// later member supplies the tangent.
QV_EXPORT void QVComplexStringGetProjPointNormal2d(const GComplexString2d* complexString,
                                                   const GPosition2d* point,
                                                   GPosition2d* projection, GVector2d* normal,
                                                   double* signedDistance, int* status) noexcept {
  qv::Frame frame("QVCSGtPjNor2d", status);
  if (!frame.nonnull(complexString, point, projection, normal, signedDistance)) return;
  if (!members(frame, complexString)) return;
  uint32_t i = 0;
  double t = 0.0;
  if (!nearest_member(frame, *complexString, *point, true, &i, projection, &t)) return;
  GVector2d tangent;
  QVTCvTanVec2d(&complexString->pCurves[i], t, &tangent, frame.status());
  if (!frame.ok()) return;
  const double len = std::hypot(tangent.x, tangent.y);
  // Written as a negation so that a NaN length is refused together with zero, before the division.
  if (!(len > 0.0)) return frame.fail(QV_E_ZERO_TANGENT);
  *normal = {tangent.y / len, -tangent.x / len};  // the tangent turned clockwise
  *signedDistance = (point->x - projection->x) * normal->x + (point->y - projection->y) * normal->y;
}

// Finds the member holding the start point, then spends the distance member by member until one
// contains the remainder. A single plain member is passed straight to the curve function, which
// may also report a place beyond the end.
QV_EXPORT void QVFindPointAlongComplexString2d(const GComplexString2d* complexString,
                                               const GPosition2d* from, int direction,
                                               double distance, GPosition2d* point,
                                               double* parameter, int* beyond,
                                               int* status) noexcept {
  qv::Frame frame("QVFdPtAlCS2d", status);
  if (!frame.nonnull(complexString, from, point, parameter, beyond)) return;
  if (!frame.require(direction == 1 || direction == -1)) return;
  if (!members(frame, complexString)) return;
  *beyond = 0;
  const uint32_t n = complexString->numCurves;
  if (n == 1 && complexString->pCurves[0].type != QV_TAG_COMPLEX_STRING) {
    const GTypedCurve2d& m = complexString->pCurves[0];
    double t = 0.0;
    QVFindPointAlongTypeCurve2d(&m, *from, direction, distance, point, &t, beyond, frame.status());
    if (!frame.ok()) return;
    frame.silence();  // a single member answers without the trace hook
    // A separate status, because failure here is expected for a point off the member and must not
    // reach the caller.
    int ratio_status = QV_OK;
    qv::typed::chain_parameter(m, 0, t, parameter, &ratio_status);
    if (ratio_status == QV_OK) return;
    double s = 0.0, e = 0.0;  // a point off the member: the linear place beyond its range
    QVTypedCurveGetParameterRange2d(&m, &s, &e, frame.status());
    // With the range 2 to 6 and t = 7 this gives (7 - 2) / (6 - 2) = 1.25, past the end of the
    // member.
    if (frame.ok()) *parameter = (t - s) / (e - s);
    return;
  }
  // Backwards: walk the reversed chain forwards, then map the place back.
  GComplexString2d reversed{};
  // Frees the reversed copy on every return below; when walking forwards it frees a chain that is
  // still empty.
  struct Release {
    GComplexString2d* cs;
    ~Release() {
      int ignored = QV_OK;
      QVGComplexStringFreeMem2d(cs, &ignored);
    }
  } release{&reversed};
  const GComplexString2d* chain = complexString;
  if (direction == -1) {
    QVGComplexString2dReverse(complexString, &reversed, frame.status());
    if (!frame.ok()) return;
    chain = &reversed;
  }
  double t = 0.0;
  QVComplexStringGetParameterFromPosition2d(chain, from, &t, frame.status());
  if (!frame.ok()) return;
  // The integer part of the chain parameter is the member index. With n = 3, a start at the
  // chain's end has t = 3 and is brought back to member 2.
  const uint32_t i = std::min(static_cast<uint32_t>(t), n - 1);  // from at the chain's end
  const GTypedCurve2d* m = &chain->pCurves[i];
  GPosition2d s, e;
  QVGetGTypedCurve2dEndPts(m, &s, &e, frame.status());
  if (!frame.ok()) return;
  double along = 0.0;
  QVFindDistanceOfTwoPointsOnTcv2d(m, *from, e, 0, e, &along, frame.status());
  if (!frame.ok()) return;
  const double d = qv::distance_tolerance();
  uint32_t j = i;
  double member_t = 0.0;
  // A distance that ends within tolerance of the member's end is answered with that end itself, so
  // rounding cannot push the walk into the next member.
  if (std::fabs(along - distance) < d) {
    *point = e;
    double ignored = 0.0;
    const KindOps* k = qv::typed::find(m->type);
    k->range(m->pCurve, &ignored, &member_t, frame.status());
  } else if (along > distance) {
    QVFindPointAlongTypeCurve2d(m, *from, 1, distance, point, &member_t, beyond, frame.status());
  } else {
    // With 1 left on the starting member, following lengths 3 and 4, and a distance of 5, the walk
    // passes the first (1 + 3 = 4) and stops in the second, 1 from its start.
    double walked = along;
    for (j = i + 1; j < n; ++j) {
      double l = 0.0;
      QVTypedCurveLength2d(&chain->pCurves[j], &l, frame.status());
      if (!frame.ok()) return;
      if (walked + l >= distance) break;
      walked += l;
    }
    if (!frame.require(j < n)) return;  // the distance runs past the chain's end
    m = &chain->pCurves[j];
    QVGetGTypedCurve2dEndPts(m, &s, &e, frame.status());
    if (!frame.ok()) return;
    QVFindPointAlongTypeCurve2d(m, s, 1, distance - walked, point, &member_t, beyond,
                                frame.status());
  }
  if (!frame.ok()) return;
  double p = 0.0;
  qv::typed::chain_parameter(*m, j, member_t, &p, frame.status());
  if (!frame.ok()) return;
  *parameter = direction == 1 ? p : static_cast<double>(n) - p;
}

// Lists the indices of members shorter than the distance tolerance, in ascending order. The
// caller's array needs room for numCurves entries, since each member may qualify and no size is
// passed in.
QV_EXPORT void QVComplexStringFindDegenTypedCurves2d(const GComplexString2d* complexString,
                                                     int* count, unsigned indices[],
                                                     int* status) noexcept {
  qv::Frame frame("QVCSFDTCs2d", status);
  if (!frame.nonnull(complexString, count, indices)) return;
  if (!members(frame, complexString)) return;
  *count = 0;
  const double d = qv::distance_tolerance();
  for (uint32_t i = 0; i < complexString->numCurves; ++i) {
    double l = 0.0;
    // A member that cannot be measured ends the search, and count then covers just the members
    // before it.
    QVTypedCurveLength2d(&complexString->pCurves[i], &l, frame.status());
    if (!frame.ok()) return;
    if (l < d) indices[(*count)++] = i;
  }
}
