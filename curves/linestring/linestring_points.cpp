// Form and scope classification, point access, closedness and end points of line strings.
#include <qvgeom2d/linestring.h>
#include <qvgeom2d/tolerance.h>

#include <cmath>

#include "curves/linestring/linestring_internal.h"
#include "frame/frame.h"
#include "frame/numbers.h"
#include "frame/tol.h"

namespace ls = qv::linestring;

namespace {

// An index of one of the points (a negative index is out of range).
bool index_ok(ls::Points p, int index) {
  // The sign is tested before the cast to an unsigned type. An empty string has no valid index, as
  // 0 < 0 is false.
  return index >= 0 && static_cast<std::size_t>(index) < p.size();
}

// The string leaves its seam in the direction in which it arrives: the last and the first
// segments, both long enough to have a direction, are parallel within d/2 and not opposed.
bool tangent_at_seam(std::span<const GPosition2d> p, double d) {
  const std::size_t n = p.size();
  // A square that starts at a corner arrives along (0, -1) and leaves along (1, 0): the cross
  // product has size 1, so it is not tangent. Started in the middle of a side, both are parallel
  // and it is.
  const GVector2d arrive{p[n - 1].x - p[n - 2].x, p[n - 1].y - p[n - 2].y};
  const GVector2d leave{p[1].x - p[0].x, p[1].y - p[0].y};
  const double la = std::sqrt(arrive.x * arrive.x + arrive.y * arrive.y);
  const double ll = std::sqrt(leave.x * leave.x + leave.y * leave.y);
  // Guards the divisions below; the negated form also turns away a NaN length.
  if (!(la >= qv::kNullSegment && ll >= qv::kNullSegment)) return false;
  const GVector2d u1{arrive.x / la, arrive.y / la}, u2{leave.x / ll, leave.y / ll};
  // For unit vectors the cross product is the sine of the angle, which is 0 for a reversal too;
  // the positive dot product rules that out.
  return std::fabs(static_cast<double>(OvCross(&u2, &u1))) < d / 2 &&
         static_cast<double>(OvDot(&u2, &u1)) > 0.0;
}

}  // namespace

// Derives form and scope from the points and overwrites what was stored. Functions that change
// points call it afterwards, since the stored values do not follow the array by themselves.
QV_EXPORT void QVLineStringSetProperties2d(GLineString2d* lineString, int* status) noexcept {
  qv::Frame frame("QVLSStPrp2d", status);
  if (!frame.nonnull(lineString)) return;
  const auto points = ls::points(*lineString, frame);
  if (!points) return;
  const ls::Points p = *points;
  // Stored first, so a failure of QVSetScope2d leaves the record open and planar.
  lineString->form = QV_FORM_OPEN;
  lineString->scope = QV_SCOPE_PLANAR;
  unsigned char scope = QV_SCOPE_PLANAR;
  QVSetScope2d(static_cast<int>(p.size()), p.data(), 0, nullptr, &scope, frame.status());
  if (!frame.ok()) return;
  lineString->scope = scope;
  const double d = qv::distance_tolerance();
  // The ends must be less than d apart; a NaN distance fails the comparison and the form stays
  // open.
  if (scope == QV_SCOPE_POINT || p.size() < 2 || !(ls::distance(p.front(), p.back()) < d)) return;
  lineString->form = QV_FORM_CLOSED;
  // A two-point string has one segment: it cannot continue itself across a seam.
  if (p.size() >= 3 && tangent_at_seam(p, d)) lineString->form = QV_FORM_CLOSED_TANGENT;
}

// Moving one point can open or close the string or change its scope, so the whole string is
// classified again. If that fails, the new point stays in the array.
QV_EXPORT void QVLineStringSetPoint2d(GLineString2d* lineString, int index,
                                      const GPosition2d* point, int* status) noexcept {
  qv::Frame frame("QVLSStPt2d", status);
  if (!frame.nonnull(lineString, point)) return;
  const auto p = ls::points(*lineString, frame);
  if (!p || !frame.require(index_ok(*p, index))) return;
  lineString->pPoints[index] = *point;
  QVLineStringSetProperties2d(lineString, frame.status());
  if (!frame.ok()) return;
  frame.post_validate(QVLineStringValid2d, lineString);
}

QV_EXPORT void QVLineStringGetPoint2d(const GLineString2d* lineString, int index,
                                      GPosition2d* point, int* status) noexcept {
  qv::Frame frame("QVLSGtPt2d", status, qv::Hooks::on_failure);
  if (!frame.nonnull(lineString, point)) return;
  const auto p = ls::points(*lineString, frame);
  if (!p || !frame.require(index_ok(*p, index))) return;
  *point = (*p)[static_cast<std::size_t>(index)];
}

// Hands out the record's own array, not a copy. Writing through it leaves form and scope as they
// were, and the pointer is dead once the points are freed.
QV_EXPORT void QVLineStringGetPoints2d(const GLineString2d* lineString, GPosition2d** points,
                                       int* status) noexcept {
  qv::Frame frame("QVLSGtPts2d", status);
  if (!frame.nonnull(lineString, points)) return;
  *points = lineString->pPoints;
}

// Gives the stored count without the check that ls::points makes.
QV_EXPORT void QVLineStringGetNumPoints2d(const GLineString2d* lineString, int* numPoints,
                                          int* status) noexcept {
  qv::Frame frame("QVLSGtNPt2d", status);
  if (!frame.nonnull(lineString, numPoints)) return;
  *numPoints = lineString->numPoints;
}

// Gives the scope as last stored; nothing is recomputed from the points.
QV_EXPORT void QVLineStringGetScope2d(const GLineString2d* lineString, unsigned char* scope,
                                      int* status) noexcept {
  qv::Frame frame("QVLSGtSc2d", status);
  if (!frame.nonnull(lineString, scope)) return;
  *scope = lineString->scope;
}

QV_EXPORT void QVLineStringIsClosed2d(const GLineString2d* lineString, int* closed,
                                      int* status) noexcept {
  qv::Frame frame("QVLSClsd2d", status);
  if (!frame.nonnull(lineString, closed)) return;
  const auto points = ls::points(*lineString, frame);
  if (!points) return;
  const ls::Points p = *points;
  *closed = 0;
  if (p.size() < 3) return;  // two points make one segment; fewer make none
  // A classified form decides without looking at the points; the end points are compared only when
  // the form is unclassified.
  if (lineString->form != QV_FORM_UNCLASSIFIED) {
    *closed = lineString->form > QV_FORM_OPEN;
  } else {
    *closed = OvPositionsEqual(&p.front(), &p.back()) != 0;
  }
}

QV_EXPORT void QVLineStringGetEndPoints2d(const GLineString2d* lineString, GPosition2d* first,
                                          GPosition2d* last, int* status) noexcept {
  qv::Frame frame("QVLSGEPts2d", status);
  if (!frame.nonnull(lineString, first, last)) return;
  const auto p = ls::points(*lineString, frame);
  if (!p) return;
  // An empty string has no ends, so both outputs stay unwritten. A single point is returned as
  // first and last alike.
  if (p->empty()) return frame.fail(QV_E_FAILED);
  *first = p->front();
  *last = p->back();
}
