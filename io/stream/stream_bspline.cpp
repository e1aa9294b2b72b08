// B-spline curves in the stream, with their associated curve as a typed curve.
#include <qvgeom2d/stream.h>

#include <initializer_list>

#include "io/stream/wire.h"

using qv::io::readable;
using qv::io::writable;

namespace {

// The associated curve a failed read attached: released with its payload and detached, since
// the B-spline's own free leaves an associated curve in place.
class AssociatedOnFailure {
 public:
  // Holds references only, so the frame and the curve record must both outlive it.
  AssociatedOnFailure(const qv::Frame& frame, GBspCurve2d* curve) noexcept
      : frame_(frame), curve_(curve) {}
  ~AssociatedOnFailure() {
    if (frame_.ok() || !curve_->pCurve) return;
    // The release reports into its own status, so the failure already held by the frame is the one
    // the caller gets.
    int ignored = QV_OK;
    QVGTypedCurveFreeAll2d(curve_->pCurve, &ignored);
    curve_->pCurve = nullptr;
  }
  AssociatedOnFailure(const AssociatedOnFailure&) = delete;
  AssociatedOnFailure& operator=(const AssociatedOnFailure&) = delete;

 private:
  const qv::Frame& frame_;
  GBspCurve2d* curve_;
};

}  // namespace

QV_EXPORT void QVGBspCurveWriteToStream2d(IStream* stream, const GBspCurve2d* curve,
                                          int* status) noexcept {
  qv::Frame frame("QVGBCvWTS2d", status);
  if (!frame.nonnull(writable(stream), curve)) return;
  const GBspCurve2d& c = *curve;
  const uint32_t n = c.numPoles;
  // Everything is checked before the first byte goes out, so a refused record leaves the stream
  // untouched. Weights are needed only when the curve is rational, and empty arrays may be null.
  if (!frame.require(qv::io::counts_agree(n, c.numKnots, c.order) &&
                     (n == 0 || (c.pPoles && (!c.rational || c.pWeights))) &&
                     (c.numKnots == 0 || c.pKnots)))
    return;
  qv::io::Out out(frame, stream);
  out.u32(n);
  out.array(c.pPoles, n);
  out.value(c.rational);
  if (c.rational) out.array(c.pWeights, n);
  out.u32(c.numKnots);
  out.array(c.pKnots, c.numKnots);
  out.f64(c.length);
  // A presence byte, 1 or 0, which tells the reader whether a typed curve comes before the four
  // trailing bytes.
  out.u8(c.pCurve ? 1 : 0);
  if (!frame.ok()) return;
  if (c.pCurve) QVGTypedCurveWriteToStream2d(stream, c.pCurve, frame.status());
  for (const unsigned char v : {c.order, c.form, c.scope, c.properties}) out.u8(v);
}

QV_EXPORT void QVGBspCurveReadFromStream2d(IStream* stream, GBspCurve2d* curve,
                                           int* status) noexcept {
  qv::Frame frame("QVGBCvRFS2d", status);
  if (!frame.nonnull(readable(stream), curve)) return;
  GBspCurve2d& c = *curve;
  c.pPoles = nullptr;
  c.pWeights = nullptr;
  c.pKnots = nullptr;
  c.pCurve = nullptr;
  // Declared after the frame, so it is destroyed first and can still read the result, and after
  // pCurve is cleared, so an early return finds null or the curve allocated below, not a pointer
  // the caller left in the record.
  AssociatedOnFailure release_associated(frame, curve);
  qv::io::In in(frame, stream);
  uint32_t n = 0, knots = 0;
  if (!in.value(&n) || !in.require(n <= qv::io::kMaxPoints)) return;
  c.numPoles = n;
  if (!in.array(&c.pPoles, n) || !in.value(&c.rational)) return;
  if (c.rational && !in.array(&c.pWeights, n)) return;
  // Checked before the knots are allocated; the order byte settles the count below.
  if (!in.value(&knots) || !in.require(qv::io::knots_plausible(n, knots))) return;
  c.numKnots = knots;
  unsigned char associated = 0;
  if (!in.array(&c.pKnots, knots) || !in.value(&c.length) || !in.value(&associated)) return;
  if (associated) {
    // Zeroed and hung on the record before it is filled, so that release_associated can reach a
    // partly read curve.
    c.pCurve = static_cast<GTypedCurve2d*>(QVCalloc(1, sizeof(GTypedCurve2d)));
    if (!frame.allocated(c.pCurve)) return;
    QVGTypedCurveReadFromStream2d(stream, c.pCurve, frame.status());
    if (!frame.ok()) return;
  }
  for (unsigned char* v : {&c.order, &c.form, &c.scope, &c.properties}) in.value(v);
  // A mismatch here fails the read with the arrays already attached to the record; only the
  // associated curve is taken back.
  if (frame.ok()) in.require(qv::io::counts_agree(n, knots, c.order));
}
