// Form and scope of complex strings.
#include <qvgeom2d/complex.h>
#include <qvgeom2d/tolerance.h>

#include "frame/scratch.h"
#include "typed/typed_internal.h"

using qv::typed::KindOps;

namespace {

// The unit tangent of a member at the start (at_end false) or end of its range. False when
// the test must end: *status then holds the failure, or 0 when the tangent does not exist (a
// vanishing tangent, a kind without one).
bool end_tangent(const GTypedCurve2d& m, bool at_end, GVector2d* t, int* status) noexcept {
  const KindOps* k = qv::typed::find(m.type);
  if (!m.pCurve || !k || !k->range || !k->tangent) return false;
  double s = 0.0, e = 0.0;
  k->range(m.pCurve, &s, &e, status);
  if (*status != QV_OK) return false;
  k->tangent(m.pCurve, at_end ? e : s, t, status);
  if (*status == QV_E_ZERO_TANGENT)
    *status = QV_OK;
  else if (*status == QV_OK)
    return true;
  return false;
}

}  // namespace

QV_EXPORT void QVGComplexString2dSetForm(GComplexString2d* complexString, int* status) noexcept {
  qv::Frame frame("QVGCS2dStFrm", status);
  if (!frame.nonnull(complexString)) return;
  GComplexString2d& cs = *complexString;
  GPosition2d start, end;
  QVGetGComplexString2dEndPts(&cs, &start, &end, frame.status());
  if (!frame.ok()) return;
  if (!OvPositionsEqual(&start, &end)) {
    cs.form = QV_FORM_OPEN;
    return;
  }
  cs.form = QV_FORM_CLOSED;
  const GTypedCurve2d& first = cs.pCurves[0];
  // A rectangle's tangent test does not apply at a joint: with other members it is refused.
  if (first.type == QV_TAG_RECTANGLE) {
    if (cs.numCurves > 1) frame.fail(QV_E_INVALID_ARG);
    return;
  }
  GVector2d t0, t1;
  if (!end_tangent(first, false, &t0, frame.status())) return;
  if (!end_tangent(cs.pCurves[cs.numCurves - 1], true, &t1, frame.status())) return;
  if (OvVectorsEqual(&t0, &t1)) cs.form = QV_FORM_CLOSED_TANGENT;
}

QV_EXPORT void QVGComplexString2dSetScope(GComplexString2d* complexString, int* status) noexcept {
  qv::Frame frame("QVGCS2dStSc", status);
  if (!frame.nonnull(complexString)) return;
  GComplexString2d& cs = *complexString;
  if (!frame.require(qv::typed::has_members(cs))) return;
  cs.scope = QV_SCOPE_PLANAR;
  // Consecutive members share one point: 1 + the sum of (count - 1), each at least 0.
  long long total = 1;
  for (uint32_t i = 0; i < cs.numCurves; ++i) {
    const GTypedCurve2d& m = cs.pCurves[i];
    const KindOps* k = qv::typed::find(m.type);
    if (!frame.require(k != nullptr && k->scope_points != nullptr && m.pCurve != nullptr)) return;
    const long long count = k->scope_points(m.pCurve, nullptr);
    if (count < 0) return;  // a member that spans an area: the chain is planar
    total += count > 0 ? count - 1 : 0;
    if (!frame.require(total <= INT32_MAX)) return;
  }
  qv::Scratch<GPosition2d> points(total + 1);  // room for the first member's extra point
  if (!frame.allocated(points.data())) return;
  long long used = 0;
  for (uint32_t i = 0; i < cs.numCurves; ++i) {
    const GTypedCurve2d& m = cs.pCurves[i];
    const KindOps* k = qv::typed::find(m.type);
    const long long at = used > 0 ? used - 1 : 0;  // overwrites the previous member's last
    const long long count = k->scope_points(m.pCurve, points.data() + at);
    if (count > 0) used = at + count;
  }
  QVSetScope2d(static_cast<int>(used), points.data(), 0, nullptr, &cs.scope, frame.status());
}
