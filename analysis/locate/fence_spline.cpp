// The fence test of a curve through the spline library, on the exact B-spline forms.
#include <kelbra/intersect.h>
#include <qvgeom2d/exchange.h>
#include <qvgeom2d/locate.h>

#include "frame/exchange_guard.h"
#include "frame/frame.h"

// Both curves are turned into the spline library's own records, so one library call serves any
// curve kind the converter accepts. Only the fence is limited in kind.
QV_EXPORT void QVTypedCurveFenceLocate2d(const GTypedCurve2d* fence, const GTypedCurve2d* curve,
                                         int* located, int* status) noexcept {
  qv::Frame frame("QVTCFcLo2d", status);
  if (!frame.nonnull(fence, curve, located)) return;
  *located = 0;
  if (!frame.require(fence->type == QV_TAG_LINE_STRING || fence->type == QV_TAG_RECTANGLE)) return;
  // Both guards are declared after the frame they refer to, so on each return they are destroyed
  // before it.
  qv::ExchangeGuard fence_record(frame), curve_record(frame);
  QVGTypedCurve2dToTAVbsp_curve(fence, fence_record.out(), frame.status());
  if (!frame.ok()) return;
  QVGTypedCurve2dToTAVbsp_curve(curve, curve_record.out(), frame.status());
  if (!frame.ok()) return;
  int rc = 0, answer = 0;
  KbCurveFenceLocate(&rc, fence_record.get(), curve_record.get(), &answer);
  // The answer is copied only after the library's code is accepted, so a failed call leaves
  // located at 0.
  if (!frame.spline(rc)) return;
  *located = answer;
}
