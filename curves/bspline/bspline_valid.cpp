// Validation of B-spline records. Every failed check reports its message and the checks go on,
// except a missing array, which stops them (and, as nothing can be printed, the dump too).
#include <qvgeom2d/bspline.h>
#include <qvgeom2d/tolerance.h>

#include <algorithm>
#include <cmath>

#include "curves/bspline/bspline_internal.h"
#include "frame/validate.h"

namespace qv::bspline {
namespace {

// The checks after the pointer check; false when a called function failed.
bool check_fields(const GBspCurve2d& c, Checks& checks) noexcept {
  const int order = c.order;  // an int copy: the record's byte can never exceed 255
  const long long poles = c.numPoles;
  checks.fail_if(poles < 2, "GBspCurve2d: numPoles < 2");
  checks.fail_if(order < 2, "GBspCurve2d: order < 2");
  checks.fail_if(order > 255, "GBspCurve2d: order > maximum order");
  checks.fail_if(poles < order, "GBspCurve2d: numPoles < order");
  const bool counts_agree = c.numKnots == poles + order;
  checks.fail_if(!counts_agree, "GBspCurve2d: numKnots != order + numPoles");
  // With inconsistent counts only the knots both counts cover are read.
  const long long knots = std::min<long long>(c.numKnots, poles + order);
  for (long long i = 0; i < knots; ++i)
    checks.fail_if(std::isnan(c.pKnots[i]), "GBspCurve2d: knot value is NAN");
  for (long long i = 0; i < poles; ++i)
    checks.fail_if(std::isnan(c.pPoles[i].x) || std::isnan(c.pPoles[i].y),
                   "GBspCurve2d: pole value is NAN");
  if (c.rational != 0)
    for (long long i = 0; i < poles; ++i)
      checks.fail_if(std::isnan(c.pWeights[i]), "GBspCurve2d: pole value is NAN");

  if (counts_agree && order >= 1) {
    double tol = 0.0;
    QVBspCurveGetKnotTolerance2d(&c, &tol, checks.status());
    if (!checks.ok()) return false;
    int knots_valid = 1;
    QVCheckKnots(static_cast<int>(c.numKnots), c.order, c.pKnots, tol, &knots_valid,
                 checks.status());
    if (!checks.ok()) return false;
    checks.fail_if(knots_valid == 0, "GBspCurve2d: Invalid knots");
  }
  checks.fail_if(c.scope > 4 && c.scope != 6, "GBspCurve2d: scope out of range");
  checks.fail_if(c.form > 6, "GBspCurve2d: form out of range");
  checks.fail_if(c.properties > 3, "GBspCurve2d: properties out of range");
  return true;
}

}  // namespace
}  // namespace qv::bspline

QV_EXPORT void QVBspCurveValid2d(const GBspCurve2d* curve, int* valid, int* status) noexcept {
  qv::Frame frame("QVCvVal2d", status);
  if (!qv::begin_validation(frame, curve, valid)) return;
  if (OvTypeCheckBusy(QV_TAG_BSPLINE) != 0) return OvTypeCheckLeave(QV_TAG_BSPLINE);
  OvTypeCheckEnter(QV_TAG_BSPLINE);
  qv::Checks checks(valid, frame);
  const GBspCurve2d& c = *curve;
  const bool arrays = c.pPoles && c.pKnots && !(c.rational != 0 && !c.pWeights);
  checks.fail_if(!arrays, "GBspCurve2d: NULL pointer");
  if (arrays && qv::bspline::check_fields(c, checks) && c.pCurve) {
    // The associated curve's own validation is not available here: the verdict cannot be
    // completed, which the status says.
    frame.fail(QV_E_FAILED);
  }
  if (arrays && *valid == 0) qv::dump_invalid_record(curve, QV_TAG_BSPLINE);
  OvTypeCheckLeave(QV_TAG_BSPLINE);
}
