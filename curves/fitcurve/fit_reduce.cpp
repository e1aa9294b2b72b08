// Data reduction of B-spline curves and their characteristic points, through the spline
// library's knot removal (KbCurveReduce3d) and span sampling (KbCurveCharPoints3d).
#include <kelbra/fit.h>
#include <kelbra/settings.h>
#include <qvgeom2d/exchange.h>
#include <qvgeom2d/fitcurve.h>
#include <qvgeom2d/memory.h>

#include <cmath>

#include "frame/exchange_guard.h"
#include "frame/frame.h"
#include "frame/scratch.h"

namespace qv::fit {
namespace {

// The spline library's fit tolerance (number 10) set to a value for the life of the object, then
// put back as it was.
class FitToleranceScope {
 public:
  // A value of zero or less, or NaN, leaves the library's setting alone. The setting lives outside
  // the object, so scopes must end in the reverse order of their start for the first value to come
  // back.
  explicit FitToleranceScope(double value) noexcept : saved_(KbGetTolerance(10)) {
    if (value > 0.0) kbSettings[10] = value;
  }
  ~FitToleranceScope() { kbSettings[10] = saved_; }
  // A copy would write the saved value back a second time, possibly in the middle of another
  // scope.
  FitToleranceScope(const FitToleranceScope&) = delete;
  FitToleranceScope& operator=(const FitToleranceScope&) = delete;

 private:
  double saved_;
};

// The sample counts and samples of a curve at `tolerance` (0: the fit tolerance).
struct Samples {
  // The arrays belong to this object until a caller releases them, so whatever sample() allocated
  // before failing goes away with it. An array that was not asked for stays null.
  int count = 0, spans = 0;
  Owned<GPosition2d> points;
  Owned<double> params;
  Owned<int> steps;
};

// More samples than any display or refit needs: a tolerance this far below the curve's size.
constexpr int kMaxSamples = 1 << 20;

// KbCurveCharPoints3d twice: the count, then the points. Status 49 for a weight that is not
// positive, 7 for another sampling failure or more than kMaxSamples samples.
bool sample(Frame& frame, const GBspCurve2d* curve, double tolerance, bool want_params,
            bool want_steps, Samples* out) noexcept {
  // The 2D curve is first converted to the library's own record, which both sampling calls then
  // read.
  ExchangeGuard rec(frame);
  QVGBspCurve2dToTAVbsp_curve(curve, rec.out(), frame.status());
  if (!frame.ok()) return false;
  int rc = KB_OK, count = 0, spans = 0;
  auto fail = [&]() {
    frame.fail(rc == KB_E_BAD_WEIGHT ? QV_E_BAD_WEIGHT
                                     : (rc == KB_E_NO_MEMORY ? QV_E_NO_MEMORY : QV_E_OVERFLOW));
    return false;
  };
  // Capacity 0 and null arrays ask for the counts alone.
  KbCurveCharPoints3d(&rc, rec.get(), tolerance, 0, &count, nullptr, nullptr, &spans, nullptr);
  // The limit of 1048576 samples is applied before anything is allocated; the code set here
  // reaches the caller as QV_E_OVERFLOW through fail().
  if (rc == KB_OK && count > kMaxSamples) rc = KB_E_CAPACITY;
  if (rc != KB_OK) return fail();
  Scratch<double> xyz(3LL * count);
  out->points = Owned<GPosition2d>::alloc(count);
  if (want_params) out->params = Owned<double>::alloc(count);
  // At least one entry is requested, so that a null pointer below can only mean that memory ran
  // out.
  if (want_steps) out->steps = Owned<int>::alloc(spans > 0 ? spans : 1);
  if (!frame.allocated(xyz.ok() ? xyz.data() : nullptr) || !frame.allocated(out->points.get()) ||
      (want_params && !frame.allocated(out->params.get())) ||
      (want_steps && !frame.allocated(out->steps.get())))
    return false;
  // The count goes in by value as the capacity and comes back by address as the number written.
  // Null params or steps pass on that the caller did not want them.
  KbCurveCharPoints3d(&rc, rec.get(), tolerance, count, &count, xyz.data(), out->params.get(),
                      &spans, out->steps.get());
  if (rc != KB_OK) return fail();
  // Samples come as x, y, z triples and the z is dropped: point 1 is read from xyz[3] and xyz[4].
  for (int i = 0; i < count; ++i)
    out->points[static_cast<std::size_t>(i)] = {xyz[3 * static_cast<std::size_t>(i)],
                                                xyz[3 * static_cast<std::size_t>(i) + 1]};
  out->count = count;
  out->spans = spans;
  return true;
}

}  // namespace
}  // namespace qv::fit

// Converts the curve to the library's form, reduces it there and converts the result back. The
// optional outputs are written only after the conversion back has succeeded, so on failure they
// keep their old values.
QV_EXPORT void QVCurveDataReduction2d(const GBspCurve2d* curve, int startCondition,
                                      int endCondition, const GVector2d* startVector,
                                      const GVector2d* endVector, int wantEnds, double tolerance,
                                      double* deviation, int* removed, int flags, void* context,
                                      GPosition2d* firstOut, GPosition2d* secondOut,
                                      GBspCurve2d* result, int* status) noexcept {
  qv::Frame frame("QVCvDtRd2d", status);
  if (!frame.nonnull(curve, result)) return;
  (void)flags;
  (void)context;
  // End condition 2 is the one that needs a vector; with other conditions a null vector is passed
  // on as zero.
  if (!frame.require((startCondition != 2 || startVector) && (endCondition != 2 || endVector) &&
                     (!wantEnds || (firstOut && secondOut))))
    return;
  qv::ExchangeGuard rec(frame), reduced(frame);
  QVGBspCurve2dToTAVbsp_curve(curve, rec.out(), frame.status());
  if (!frame.ok()) return;
  const double sv[3] = {startVector ? startVector->x : 0.0, startVector ? startVector->y : 0.0,
                        0.0};
  const double ev[3] = {endVector ? endVector->x : 0.0, endVector ? endVector->y : 0.0, 0.0};
  // Must be in place before the reduction runs, and puts the old setting back on every return
  // below.
  qv::fit::FitToleranceScope scope(tolerance);
  double dev = 0.0, ends[6] = {0, 0, 0, 0, 0, 0};
  int rc = KB_OK;
  KbCurveReduce3d(&rc, rec.get(), startCondition, endCondition, sv, ev, 0.0, &dev, ends,
                  reduced.out());
  if (!frame.spline(rc)) return;
  QVTAVbsp_curveToGBspCurve2d(reduced.get(), result, frame.status());
  if (!frame.ok()) return;
  if (deviation) *deviation = dev;
  // Taken from the pole counts: 12 poles in and 7 left gives 5.
  if (removed) *removed = static_cast<int>(curve->numPoles) - static_cast<int>(result->numPoles);
  // The ends array holds two x, y, z triples, hence indices 0, 1 and 3, 4.
  if (wantEnds) {
    *firstOut = {ends[0], ends[1]};
    *secondOut = {ends[3], ends[4]};
  }
}

// The returned arrays pass to the caller; on failure the count is 0 and the pointers are null.
// Here the tolerance goes straight to the sampling call, where 0 selects the library's fit
// tolerance.
QV_EXPORT void QVGBspCurveChtPts2d(const GBspCurve2d* curve, double tolerance, int* count,
                                   GPosition2d** points, double** params, int* status) noexcept {
  qv::Frame frame("QVGCvChtP2d", status);
  if (!frame.nonnull(curve, count, points)) return;
  *count = 0;
  *points = nullptr;
  if (params) *params = nullptr;
  const GBspCurve2d& c = *curve;
  if (!frame.require(c.pPoles && c.pKnots && c.order >= 2 && c.numPoles >= c.order &&
                     std::isfinite(tolerance) && tolerance >= 0.0))
    return;
  // A curve of order 2 is a polyline, so its poles are the answer and neither the library nor the
  // tolerance is needed.
  if (c.order == 2) {
    const long long n = c.numPoles;
    qv::Owned<GPosition2d> p = qv::Owned<GPosition2d>::alloc(n);
    qv::Owned<double> u;
    if (params) u = qv::Owned<double>::alloc(n);
    if (!frame.allocated(p.get()) || (params && !frame.allocated(u.get()))) return;
    for (long long i = 0; i < n; ++i) {
      p[static_cast<std::size_t>(i)] = c.pPoles[i];
      // In order 2, pole i is reached at knot i + 1: three poles with knots 0, 0, 1, 2, 2 get
      // parameters 0, 1, 2.
      if (params) u[static_cast<std::size_t>(i)] = c.pKnots[i + 1];
    }
    *count = static_cast<int>(n);
    *points = p.release();
    if (params) *params = u.release();
    return;
  }
  qv::fit::Samples s;
  if (!qv::fit::sample(frame, curve, tolerance, params != nullptr, false, &s)) return;
  *count = s.count;
  *points = s.points.release();
  if (params) *params = s.params.release();
}

// Returns the per-span counts and the total; the sampled points are computed as well but dropped
// with the local Samples.
QV_EXPORT void QVCvInfoChtPtsDisp2d(const GBspCurve2d* curve, double tolerance, int* numSpans,
                                    int** counts, int* total, int* status) noexcept {
  qv::Frame frame("QVCvIfChtPD2d", status);
  if (!frame.nonnull(curve, numSpans, counts, total)) return;
  *counts = nullptr;
  // The tolerance is put into the library setting and sample() is given 0, which makes it use that
  // setting. A tolerance of zero or less thus means the setting already in force.
  qv::fit::FitToleranceScope scope(tolerance);
  qv::fit::Samples s;
  if (!qv::fit::sample(frame, curve, 0.0, false, true, &s)) return;
  *numSpans = s.spans;
  *total = s.count;
  *counts = s.steps.release();
}

// Samples in the same way as QVCvInfoChtPtsDisp2d, so the same curve, tolerance and library
// settings give points that match its counts. The caller takes over the point array; on failure it
// is null and the count is not written.
QV_EXPORT void QVCvChtPtsDisp2d(const GBspCurve2d* curve, double tolerance, int* count,
                                GPosition2d** points, int* status) noexcept {
  qv::Frame frame("QVCvChtPD2d", status);
  if (!frame.nonnull(curve, count, points)) return;
  *points = nullptr;
  qv::fit::FitToleranceScope scope(tolerance);
  qv::fit::Samples s;
  if (!qv::fit::sample(frame, curve, 0.0, false, false, &s)) return;
  *count = s.count;
  *points = s.points.release();
}
