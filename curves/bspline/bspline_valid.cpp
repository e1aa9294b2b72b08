// Validation of B-spline records. Every failed check reports its message and the checks go on,
// except a missing array, which stops them (and, as nothing can be printed, the dump too).
#include <qvgeom2d/bspline.h>
#include <qvgeom2d/tolerance.h>
#include <qvgeom2d/typed.h>

#include <algorithm>
#include <cmath>

#include "curves/bspline/bspline_internal.h"
#include "frame/validate.h"

namespace qv::bspline {
namespace {

// The checks after the pointer check; false when a called function failed.
bool check_fields(const GBspCurve2d& c, Checks& checks) noexcept {
  const int order = c.order;  // an int copy: the record's byte can never exceed 255
  // A count field above INT32_MAX holds the negative count a caller stored: it reads no array.
  const long long poles = static_cast<int32_t>(c.numPoles);
  const long long num_knots = static_cast<int32_t>(c.numKnots);
  checks.fail_if(poles < 2, "GBspCurve2d: numPoles < 2");
  checks.fail_if(order < 2, "GBspCurve2d: order < 2");
  checks.fail_if(order > 255, "GBspCurve2d: order > maximum order");
  checks.fail_if(poles < order, "GBspCurve2d: numPoles < order");
  const bool counts_agree = num_knots == poles + order;
  checks.fail_if(!counts_agree, "GBspCurve2d: numKnots != order + numPoles");
  // With inconsistent counts only the knots and poles both counts cover are read.
  const long long knots = std::min(num_knots, poles + order);
  const long long read_poles = std::min(poles, num_knots - order);
  for (long long i = 0; i < knots; ++i)
    checks.fail_if(std::isnan(c.pKnots[i]), "GBspCurve2d: knot value is NAN");
  for (long long i = 0; i < read_poles; ++i)
    checks.fail_if(std::isnan(c.pPoles[i].x) || std::isnan(c.pPoles[i].y),
                   "GBspCurve2d: pole value is NAN");
  if (c.rational != 0)
    for (long long i = 0; i < read_poles; ++i)
      checks.fail_if(std::isnan(c.pWeights[i]), "GBspCurve2d: pole value is NAN");

  if (counts_agree && order >= 1 && poles >= 0) {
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
  // Missing arrays stop the checks at their message, and there is nothing to dump: the message
  // is reported inside the frame but the verdict is set after it, so that no dump is written.
  bool no_arrays = false;
  qv::validate(curve, QV_TAG_BSPLINE, "QVCvVal2d", valid, status, [&](qv::Checks& checks) {
    const GBspCurve2d& c = *curve;
    if (!c.pPoles || !c.pKnots || (c.rational != 0 && !c.pWeights)) {
      no_arrays = true;
      OvReportMessage(nullptr, "GBspCurve2d: NULL pointer", 1);
      return;
    }
    if (qv::bspline::check_fields(c, checks) && c.pCurve) {
      int associated = 1;
      QVGTypedCurveValid2d(c.pCurve, &associated, checks.status());
      if (associated == 0) checks.mark_invalid();
    }
  });
  if (no_arrays && valid) *valid = 0;
}
