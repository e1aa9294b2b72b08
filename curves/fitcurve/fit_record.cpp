// The fit-curve record: allocation, release, copy, reversal, transformation, range box and
// validation. The record owns its points, parameters and knots, all from QVAlloc.
#include <qvgeom2d/bspline.h>
#include <qvgeom2d/fitcurve.h>
#include <qvgeom2d/memory.h>
#include <qvgeom2d/tolerance.h>

#include <cmath>
#include <cstring>

#include "curves/fitcurve/fit_internal.h"
#include "frame/frame.h"
#include "frame/scratch.h"
#include "frame/tol.h"
#include "frame/validate.h"

namespace qv::fit {
namespace {

// Clears the caller's own pointer after freeing it, because the block is taken by reference; a
// second release of the same field then finds null and does nothing.
template <class T>
void release(T*& block) noexcept {
  if (block) QVFree(block);
  block = nullptr;
}

// The arrays a copy writes must be there: points, and parameters and knots when the source has
// them.
bool target_holds(const GFitCurve2d& s, const GFitCurve2d& t) noexcept {
  // Presence is what gets tested, not length: the caller must supply target arrays with room for
  // the source's numPoints and numKnots entries. An empty source is refused here, so the callers
  // may rely on at least one point.
  return s.pPoints && s.numPoints > 0 && points_readable(s) && t.pPoints && (!s.pars || t.pars) &&
         (s.numKnots <= 0 || !s.pKnots || t.pKnots);
}

// The scalar fields of a copy (the target keeps its array pointers).
void copy_fields(const GFitCurve2d& s, GFitCurve2d* t) noexcept {
  // Callers pass a by-value snapshot of the source, so these writes cannot disturb it even when
  // the target is the source record.
  t->numPoints = s.numPoints;
  t->fitType = s.fitType;
  t->order = s.order;
  t->fitTol = s.fitTol;
  t->closedForm = s.closedForm;
  t->inpStTan = s.inpStTan;
  t->startTan = s.startTan;
  t->inpEndTan = s.inpEndTan;
  t->endTan = s.endTan;
  // A knot count without a knot array becomes 0, so the target never announces knots that were not
  // copied.
  t->numKnots = s.pKnots ? s.numKnots : 0;
}

// values reversed: v0 + (v[n-1] - v[n-1-i]); the input is read before the output is written.
void reverse_values(const double* in, std::size_t n, double* out) noexcept {
  // Keeps both end values and mirrors the gaps between them: {0, 1, 4} has gaps 1 and 3 and
  // becomes {0, 3, 4} with gaps 3 and 1. An ascending input therefore stays ascending. The early
  // return also protects in[n - 1], which would wrap around for n = 0.
  if (n == 0) return;
  // Saved before the loop because, with in and out the same array, the first pass overwrites both
  // ends.
  const double first = in[0], last = in[n - 1];
  // Each pass fills one pair from the outside in. The rounding up covers the middle element of an
  // odd count, where i equals j and both results are the same value.
  for (std::size_t i = 0; i < (n + 1) / 2; ++i) {
    const std::size_t j = n - 1 - i;
    const double a = first + (last - in[j]), b = first + (last - in[i]);
    out[i] = a;
    out[j] = b;
  }
}

}  // namespace

// d / P with P the polygon length of the points (at least 2 points and P >= 0.001), else
// d / 0.001: the parameter tolerance of a fit curve.
double parameter_tolerance(const GFitCurve2d& f) noexcept {
  double length = 0.0;
  // The readability tests sit in the loop condition, so unreadable points leave the length at 0
  // and take the fallback divisor. For (0,0), (3,4), (3,10) the length is 5 + 6 = 11 and the
  // result d / 11.
  for (std::size_t i = 1; f.pPoints && points_readable(f) && i < f.numPoints; ++i)
    length += std::hypot(f.pPoints[i].x - f.pPoints[i - 1].x, f.pPoints[i].y - f.pPoints[i - 1].y);
  const double d = distance_tolerance();
  return f.numPoints >= 2 && length >= 0.001 ? d / length : d / 0.001;
}

}  // namespace qv::fit

// Sets up the three arrays and their two counts; type, order, tolerance and tangents are left for
// the caller to fill in. The new arrays are held locally until all of them exist, so a failed
// allocation leaves the record with null pointers and not with a partial set.
QV_EXPORT void QVFitCurveAlloc2d(unsigned numPoints, int withPars, int numKnots, GFitCurve2d* fit,
                                 int* status) noexcept {
  qv::Frame frame("QVFCAlloc2d", status);
  if (!frame.nonnull(fit) || !frame.require(numKnots >= 0)) return;
  // The old pointers are overwritten without being freed, so a record that still owns arrays must
  // go through QVFitCurveFreeMem2d first.
  fit->pPoints = nullptr;
  fit->pars = nullptr;
  fit->pKnots = nullptr;
  qv::Owned<GPosition2d> points = qv::Owned<GPosition2d>::alloc(numPoints);
  qv::Owned<double> pars, knots;
  if (withPars) pars = qv::Owned<double>::alloc(numPoints);
  if (numKnots > 0) knots = qv::Owned<double>::alloc(numKnots);
  // A pointer is checked only when its count is above zero, so a null result for an empty array
  // does not count as a failure.
  if ((numPoints > 0 && !frame.allocated(points.get())) ||
      (withPars && numPoints > 0 && !frame.allocated(pars.get())) ||
      (numKnots > 0 && !frame.allocated(knots.get())))
    return;
  // Counts and pointers change together, once nothing can fail any more.
  fit->numPoints = numPoints;
  fit->numKnots = numKnots;
  fit->pPoints = points.release();
  fit->pars = pars.release();
  fit->pKnots = knots.release();
}

// Accepts a null record, and a record already freed, since its pointers are null by then. The
// record itself is not freed, only its arrays.
QV_EXPORT void QVFitCurveFreeMem2d(GFitCurve2d* fit, int* status) noexcept {
  qv::Frame frame("QVFCFree2d", status);
  if (!fit) return;
  qv::fit::release(fit->pars);
  qv::fit::release(fit->pKnots);
  qv::fit::release(fit->pPoints);
  fit->numPoints = 0;
  fit->numKnots = 0;
}

QV_EXPORT void QVFitCurveCopy2d(const GFitCurve2d* source, GFitCurve2d* target,
                                int* status) noexcept {
  qv::Frame frame("QVFCCopy2d", status);
  if (!frame.nonnull(source, target)) return;
  // A snapshot, because target may be the same record as source and copy_fields writes to it
  // before the arrays are copied.
  const GFitCurve2d s = *source;
  if (!frame.require(qv::fit::target_holds(s, *target))) return;
  qv::fit::copy_fields(s, target);
  const std::size_t n = s.numPoints;
  // A target that shares the source's array already holds the values; memmove also allows arrays
  // that partly overlap.
  if (target->pPoints != s.pPoints)
    std::memmove(target->pPoints, s.pPoints, n * sizeof(GPosition2d));
  if (s.pars && target->pars != s.pars) std::memmove(target->pars, s.pars, n * sizeof(double));
  // The sign test must come before the cast: a negative count turned into size_t would be an
  // enormous length.
  if (s.pKnots && s.numKnots > 0 && target->pKnots != s.pKnots)
    std::memmove(target->pKnots, s.pKnots, static_cast<std::size_t>(s.numKnots) * sizeof(double));
  // Validation comes after the writing, so a result that fails it still stays in the target.
  frame.post_validate(QVFitCurveValid2d, static_cast<const GFitCurve2d*>(target));
}

// Turns the direction of the curve around: points in opposite order, tangents exchanged and
// negated, parameters and knots mirrored within their own range. For QV_FIT_POINTS the target's
// order, tolerance, closed flag, tangents and knots are left as they were.
QV_EXPORT void QVFitCurveReverse2d(const GFitCurve2d* source, GFitCurve2d* target,
                                   int* status) noexcept {
  qv::Frame frame("QVFCRev2d", status);
  if (!frame.nonnull(source, target)) return;
  // Start and end fields trade places below; without the snapshot, reversing in place would read a
  // start tangent that has already been replaced.
  const GFitCurve2d s = *source;
  if (!frame.require(qv::fit::target_holds(s, *target))) return;
  const std::size_t n = s.numPoints;
  target->numPoints = s.numPoints;
  target->fitType = s.fitType;
  if (s.fitType != QV_FIT_POINTS) {
    target->order = s.order;
    target->fitTol = s.fitTol;
    target->closedForm = s.closedForm;
    target->numKnots = s.pKnots ? s.numKnots : 0;
    // The flags move with their tangents. Start (1,0) and end (0,1) become start (0,-1) and end
    // (-1,0), as the curve is now run through backwards.
    target->inpStTan = s.inpEndTan;
    target->startTan = GVector2d{-s.endTan.x, -s.endTan.y};
    target->inpEndTan = s.inpStTan;
    target->endTan = GVector2d{-s.startTan.x, -s.startTan.y};
  }
  for (std::size_t i = 0; i < (n + 1) / 2; ++i) {  // in place when target is the source
    // Both points are read before either is written, which is what makes the in-place swap work.
    // With three points, pass 0 swaps the outer two and pass 1 writes the middle one onto itself.
    const GPosition2d a = s.pPoints[n - 1 - i], b = s.pPoints[i];
    target->pPoints[i] = a;
    target->pPoints[n - 1 - i] = b;
  }
  if (s.pars) qv::fit::reverse_values(s.pars, n, target->pars);
  if (s.pKnots && s.numKnots > 0 && s.fitType != QV_FIT_POINTS)
    qv::fit::reverse_values(s.pKnots, static_cast<std::size_t>(s.numKnots), target->pKnots);
  frame.post_validate(QVFitCurveValid2d, static_cast<const GFitCurve2d*>(target));
}

// Unlike copy and reversal, this call makes the arrays the target lacks; those it already has must
// be long enough. Points and used tangents are transformed, while parameters and knots are carried
// over unchanged.
QV_EXPORT void QVFitCurveTransform2d(const GFitCurve2d* source, const GTransf2d* transf,
                                     GFitCurve2d* target, int* status) noexcept {
  qv::Frame frame("QVFCTrn2d", status);
  if (!frame.nonnull(source, transf, target)) return;
  const GFitCurve2d s = *source;
  if (!frame.require(s.pPoints && s.numPoints > 0 && qv::fit::points_readable(s))) return;
  const std::size_t n = s.numPoints;
  const bool fitted = s.fitType != QV_FIT_POINTS;
  const bool want_pars = fitted && s.pars, want_knots = fitted && s.pKnots && s.numKnots > 0;
  // Arrays the target lacks are made here and released again when the call fails.
  qv::Owned<GPosition2d> points;
  qv::Owned<double> pars, knots;
  // All allocations come before the first write to the target, so running out of memory leaves it
  // untouched.
  if (!target->pPoints && !frame.allocated((points = qv::Owned<GPosition2d>::alloc(n)).get()))
    return;
  if (want_pars && !target->pars && !frame.allocated((pars = qv::Owned<double>::alloc(n)).get()))
    return;
  if (want_knots && !target->pKnots &&
      !frame.allocated((knots = qv::Owned<double>::alloc(s.numKnots)).get()))
    return;
  // From here the target owns the new arrays, and a validation failure at the end does not take
  // them back.
  if (points) target->pPoints = points.release();
  if (pars) target->pars = pars.release();
  if (knots) target->pKnots = knots.release();
  qv::fit::copy_fields(s, target);
  if (!fitted) target->numKnots = s.numKnots;
  for (std::size_t i = 0; i < n; ++i) OvTransfApply(&target->pPoints[i], transf, &s.pPoints[i]);
  // A tangent that is not in use keeps the untransformed value copy_fields gave it.
  if (s.inpStTan) OvTransfApplyVector(&target->startTan, transf, &s.startTan);
  if (s.inpEndTan) OvTransfApplyVector(&target->endTan, transf, &s.endTan);
  if (want_pars && target->pars != s.pars) std::memmove(target->pars, s.pars, n * sizeof(double));
  if (want_knots && target->pKnots != s.pKnots)
    std::memmove(target->pKnots, s.pKnots, static_cast<std::size_t>(s.numKnots) * sizeof(double));
  frame.post_validate(QVFitCurveValid2d, static_cast<const GFitCurve2d*>(target));
}

// The box encloses the given points, not the curve fitted to them, which may bulge beyond it. The
// readability test also keeps the count within the range of int for the cast.
QV_EXPORT void QVFitCurveRangeBox2d(const GFitCurve2d* fit, GBox2d* box, int* status) noexcept {
  qv::Frame frame("QVFCRgBx2d", status);
  if (!frame.nonnull(fit, box) || !frame.require(qv::fit::points_readable(*fit))) return;
  OvBoxOfPositions(box, static_cast<int>(fit->numPoints), fit->pPoints);
}

QV_EXPORT void QVFitCurveValid2d(const GFitCurve2d* fit, int* valid, int* status) noexcept {
  qv::validate(fit, QV_TAG_FIT_CURVE, "QVFCVal2d", valid, status, [&](qv::Checks& c) {
    const GFitCurve2d& f = *fit;
    // Stops here because the checks below read through the pointer.
    if (!f.pPoints) return c.fail_if(true, "GFitCurve2d: NULL pointer");
    c.fail_if(f.numPoints < 2, "GFitCurve2d: numPoints < 2");
    int duplicates = 0;
    QVDuplicatePoints(static_cast<int>(f.numPoints), &f.pPoints[0].x, 2, 0, &duplicates, nullptr,
                      nullptr, c.status());
    if (!c.ok()) return;
    c.fail_if(duplicates != 0, "GFitCurve2d: there are duplicate points");
    // Plain points have no order, tangents or knots to check, so their validation ends here.
    if (f.fitType == QV_FIT_POINTS) return;
    c.fail_if(f.order < 2, "GFitCurve2d: order < 2");
    if (f.closedForm != 0) {
      c.fail_if(f.numPoints < 4, "GFitCurve2d: numPoints too small for closed form");
      // The count test keeps numPoints - 1 from wrapping around when the unsigned count is 0.
      c.fail_if(f.numPoints >= 1 &&
                    static_cast<double>(OvDistance(&f.pPoints[0], &f.pPoints[f.numPoints - 1])) >
                        qv::distance_tolerance(),
                "GFitCurve2d: first and last points are not the same");
    }
    c.fail_if(f.inpStTan && OvIsZeroVector(&f.startTan), "GFitCurve2d: startTan is NULL");
    c.fail_if(f.inpEndTan && OvIsZeroVector(&f.endTan), "GFitCurve2d: endTan is NULL");
    // Equal neighbours fail too: 0, 0.5, 0.5 is rejected at i = 2. The smallest step is absolute
    // and does not scale with the parameter range.
    for (std::size_t i = 1; f.pars && i < f.numPoints; ++i)
      c.fail_if(f.pars[i] - f.pars[i - 1] < 2.220446e-16, "GFitCurve2d: pars are not ascending");
    if (f.pKnots && f.numKnots > 0) {
      // A B-spline of order k has at least k poles and so at least 2k knots: order 4 needs 8.
      // Shorter arrays are rejected before QVCheckKnots reads them.
      if (f.numKnots < 2 * f.order) {
        c.fail_if(true, "GFitCurve2d: invalid number of knots");
      } else {
        int knots_ok = 1;
        QVCheckKnots(f.numKnots, f.order, f.pKnots, qv::fit::parameter_tolerance(f), &knots_ok,
                     c.status());
        if (!c.ok()) return;
        c.fail_if(knots_ok == 0, "GFitCurve2d: Invalid knots");
      }
    }
    c.fail_if(f.fitType == QV_FIT_WITHIN && f.fitTol < 0.0,
              "GFitCurve2d: fit tolerance lower to 0.0");
  });
}
