// Typed curves, complex strings and boundaries in the stream. A typed curve goes through the
// kind table's stream columns; complex strings and boundaries are built from typed-curve and
// complex-string calls.
#include <qvgeom2d/complex.h>
#include <qvgeom2d/stream.h>

#include "io/stream/wire.h"
#include "typed/typed_internal.h"

using qv::io::readable;
using qv::io::writable;
using qv::typed::payload_of;

namespace {

// The tags with a stream layout.
constexpr std::initializer_list<unsigned char> kStreamTags = {
    QV_TAG_LINE,    QV_TAG_LINE_STRING, QV_TAG_RECTANGLE, QV_TAG_COMPLEX_STRING,
    QV_TAG_ELLIPSE, QV_TAG_ARC,         QV_TAG_BSPLINE,   QV_TAG_FIT_CURVE};

}  // namespace

// Writes the tag byte, then hands the payload to the write function that the kind table gives for
// that tag. Payloads can contain typed curves, as a B-spline does with its associated curve, so
// this call can re-enter itself.
QV_EXPORT void QVGTypedCurveWriteToStream2d(IStream* stream, const GTypedCurve2d* typedCurve,
                                            int* status) noexcept {
  qv::Frame frame("QVGTCWTS2d", status);
  if (!frame.nonnull(writable(stream), typedCurve, payload_of(typedCurve))) return;
  // Counts this call as one open curve until it returns. Too deep a record is an argument error
  // here; the reader reports QV_E_NO_SOLUTION, since there the depth comes from the stream.
  const qv::io::Nesting nesting(frame, QV_E_INVALID_ARG);
  if (!nesting.ok()) return;
  // The tag goes out before it is looked up, so an unsupported type fails with its byte already
  // written.
  if (!qv::io::Out(frame, stream).u8(typedCurve->type)) return;
  const qv::typed::KindOps* k = qv::typed::accept(typedCurve->type, kStreamTags);
  if (!frame.require(k != nullptr && k->write)) return;
  k->write(stream, typedCurve->pCurve, frame.status());
}

QV_EXPORT void QVGTypedCurveReadFromStream2d(IStream* stream, GTypedCurve2d* typedCurve,
                                             int* status) noexcept {
  qv::Frame frame("QVGTCRFS2d", status);
  if (!frame.nonnull(readable(stream), typedCurve)) return;
  // Cleared first, so that the early returns below leave either null or the payload allocated
  // here.
  typedCurve->pCurve = nullptr;
  const qv::io::Nesting nesting(frame, QV_E_NO_SOLUTION);
  if (!nesting.ok()) return;
  if (!qv::io::In(frame, stream).value(&typedCurve->type)) return;
  const qv::typed::KindOps* k = qv::typed::accept(typedCurve->type, kStreamTags);
  if (!frame.require(k != nullptr && k->read)) return;
  // Attached before it is read: when k->read fails, the payload stays on the record for the caller
  // to release, as the B-spline reader does with its associated curve.
  typedCurve->pCurve = qv::typed::new_payload();
  if (!frame.allocated(typedCurve->pCurve)) return;
  k->read(stream, typedCurve->pCurve, frame.status());
}

QV_EXPORT void QVGComplexStringWriteToStream2d(IStream* stream,
                                               const GComplexString2d* complexString,
                                               int* status) noexcept {
  qv::Frame frame("QVGCSWTS2d", status);
  if (!frame.nonnull(writable(stream), complexString)) return;
  const GComplexString2d& cs = *complexString;
  if (!frame.require(cs.numCurves <= qv::io::kMaxMembers && (cs.numCurves == 0 || cs.pCurves)))
    return;
  qv::io::Out out(frame, stream);
  // Count, form and scope make a six-byte header; a string of two curves then continues with two
  // typed curves, each opening with its own tag byte.
  out.u32(cs.numCurves);
  out.u8(cs.form);
  out.u8(cs.scope);
  for (uint32_t i = 0; i < cs.numCurves && frame.ok(); ++i)
    QVGTypedCurveWriteToStream2d(stream, &cs.pCurves[i], frame.status());
}

QV_EXPORT void QVGComplexStringReadFromStream2d(IStream* stream, GComplexString2d* complexString,
                                                int* status) noexcept {
  qv::Frame frame("QVGCSRFS2d", status);
  if (!frame.nonnull(readable(stream), complexString)) return;
  GComplexString2d& cs = *complexString;
  cs.pCurves = nullptr;
  // The count stays 0 until records is handed it, so a refused header does not leave a count
  // without an array.
  cs.numCurves = 0;
  qv::io::In in(frame, stream);
  uint32_t n = 0;
  if (!in.value(&n) || !in.require(n <= qv::io::kMaxMembers)) return;
  if (!in.value(&cs.form) || !in.value(&cs.scope)) return;
  in.records(&cs.pCurves, &cs.numCurves, n, [&](GTypedCurve2d& member) {
    QVGTypedCurveReadFromStream2d(stream, &member, frame.status());
    return frame.ok();
  });
}

QV_EXPORT void QVGBoundariesWriteToStream2d(IStream* stream, const GBoundaries2d* boundaries,
                                            int* status) noexcept {
  qv::Frame frame("QVGBWTS2d", status);
  if (!frame.nonnull(writable(stream), boundaries)) return;
  const GBoundaries2d& b = *boundaries;
  if (!frame.require(b.numBoundaries <= qv::io::kMaxMembers &&
                     (b.numBoundaries == 0 || b.pBoundaries)))
    return;
  // There is no form or scope at this level: zero boundaries are just the count, and otherwise
  // whole complex strings follow, each with its own header.
  if (!qv::io::Out(frame, stream).u32(b.numBoundaries)) return;
  for (uint32_t i = 0; i < b.numBoundaries && frame.ok(); ++i)
    QVGComplexStringWriteToStream2d(stream, &b.pBoundaries[i], frame.status());
}

QV_EXPORT void QVGBoundariesReadFromStream2d(IStream* stream, GBoundaries2d* boundaries,
                                             int* status) noexcept {
  qv::Frame frame("QVGBRFS2d", status);
  if (!frame.nonnull(readable(stream), boundaries)) return;
  boundaries->pBoundaries = nullptr;
  boundaries->numBoundaries = 0;
  qv::io::In in(frame, stream);
  uint32_t n = 0;
  if (!in.value(&n) || !in.require(n <= qv::io::kMaxMembers)) return;
  // Three levels share one status here: a curve that fails makes its loop fail, and that fails the
  // boundaries.
  in.records(&boundaries->pBoundaries, &boundaries->numBoundaries, n, [&](GComplexString2d& loop) {
    QVGComplexStringReadFromStream2d(stream, &loop, frame.status());
    return frame.ok();
  });
}
