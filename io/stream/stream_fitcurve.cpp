// Fit curves in the stream: the points, the fit type, and for a fitted record its settings,
// tangents, parameters and knots, each optional part behind the flag that announces it. Every
// array element moves in its own call.
#include <qvgeom2d/stream.h>

#include "io/stream/wire.h"

using qv::io::readable;
using qv::io::writable;

QV_EXPORT void QVGFitCurveWriteToStream2d(IStream* stream, const GFitCurve2d* fit,
                                          int* status) noexcept {
  qv::Frame frame("QVGFCWTS2d", status);
  if (!frame.nonnull(writable(stream), fit)) return;
  const GFitCurve2d& f = *fit;
  const uint32_t n = f.numPoints;
  const bool fitted = f.fitType != QV_FIT_POINTS;
  if (!frame.require(n <= qv::io::kMaxPoints && (n == 0 || f.pPoints) &&
                     (!fitted || !f.pKnots || qv::io::fit_knots_plausible(n, f.order, f.numKnots))))
    return;
  qv::io::Out out(frame, stream);
  out.u32(n);
  out.elements(f.pPoints, n);
  out.u8(f.fitType);
  if (!fitted) return;
  out.u8(f.order);
  if (f.fitType == QV_FIT_WITHIN) out.f64(f.fitTol);
  out.u8(f.closedForm);
  out.value(f.inpStTan);
  if (f.inpStTan) out.value(f.startTan);
  out.value(f.inpEndTan);
  if (f.inpEndTan) out.value(f.endTan);
  out.u8(f.pars ? 1 : 0);
  if (f.pars) out.elements(f.pars, n);
  out.u8(f.pKnots ? 1 : 0);
  if (!f.pKnots) return;
  out.value(f.numKnots);
  out.elements(f.pKnots, static_cast<uint32_t>(f.numKnots));
}

QV_EXPORT void QVGFitCurveReadFromStream2d(IStream* stream, GFitCurve2d* fit,
                                           int* status) noexcept {
  qv::Frame frame("QVGFCRFS2d", status);
  if (!frame.nonnull(readable(stream), fit)) return;
  GFitCurve2d& f = *fit;
  f.pPoints = nullptr;
  f.pars = nullptr;
  f.pKnots = nullptr;
  f.numKnots = 0;  // the count of the knots array, which is not there yet
  qv::io::In in(frame, stream);
  uint32_t n = 0;
  if (!in.value(&n) || !in.require(n <= qv::io::kMaxPoints)) return;
  f.numPoints = n;
  if (!in.elements(&f.pPoints, n) || !in.value(&f.fitType) || f.fitType == QV_FIT_POINTS) return;
  if (!in.value(&f.order)) return;
  if (f.fitType == QV_FIT_WITHIN && !in.value(&f.fitTol)) return;
  if (!in.value(&f.closedForm) || !in.value(&f.inpStTan)) return;
  if (f.inpStTan && !in.value(&f.startTan)) return;
  if (!in.value(&f.inpEndTan)) return;
  if (f.inpEndTan && !in.value(&f.endTan)) return;
  unsigned char present = 0;
  if (!in.value(&present)) return;
  if (present && !in.elements(&f.pars, n)) return;
  if (!in.value(&present) || !present) return;
  int32_t knots = 0;
  // Checked before the knots are allocated: not negative, no more than a fit of the points has.
  if (!in.value(&knots) || !in.require(qv::io::fit_knots_plausible(n, f.order, knots))) return;
  in.elements(&f.pKnots, static_cast<uint32_t>(knots));
  if (f.pKnots) f.numKnots = knots;  // with its array, complete or cut short
}
