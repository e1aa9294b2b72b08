// The tolerance setters: the vector library holds the global tolerances, the spline library a
// copy of each for its own algorithms, and every change goes to both.
#include <kelbra/settings.h>
#include <qvgeom2d/tolerance.h>

#include "frame/frame.h"
#include "frame/tol.h"

namespace qv::tolerance {

// The spline library's settings numbers that carry the fit tolerance, in the order they are
// pushed.
inline constexpr int kFitNumbers[] = {10, 15, 9};

}  // namespace qv::tolerance

QV_EXPORT void QVSetDistanceTolerance(double tolerance, int* status) noexcept {
  qv::Frame frame("QVSDstTol", status);
  int rc = 0;
  OvSetDistTol(tolerance, &rc);
  if (rc != 0) return frame.fail(QV_E_TOLERANCE);
  KbSetDistTolerance(tolerance, &rc);
  (void)frame.spline(rc);
}

QV_EXPORT void QVSetFitTolerance(double tolerance, int* status) noexcept {
  qv::Frame frame("QVSFitTol", status);
  int rc = 0;
  OvSetFitTol(tolerance, &rc);
  if (rc != 0) return frame.fail(QV_E_TOLERANCE);
  KbSetTolerance(&rc, qv::tolerance::kFitNumbers[0], tolerance);
  (void)frame.spline(rc);
}

QV_EXPORT void QVSetRelativeTolerance(double tolerance, int* status) noexcept {
  qv::Frame frame("QVSRelTol", status);
  int rc = 0;
  OvSetRelTol(tolerance, &rc);
  if (rc != 0) frame.fail(QV_E_TOLERANCE);
}

QV_EXPORT void QVSetBspTol(int* status) noexcept {
  qv::Frame frame("QVStBspTol", status);
  int rc = 0;
  KbSetDistTolerance(qv::distance_tolerance(), &rc);
  if (!frame.spline(rc)) return;
  const double fit = qv::fit_tolerance();
  for (const int number : qv::tolerance::kFitNumbers) {
    KbSetTolerance(&rc, number, fit);
    if (!frame.spline(rc)) return;
  }
}
