// Elementary curves in the stream: lines, ellipses, arcs, rectangles and line strings.
#include <qvgeom2d/stream.h>

#include "io/stream/wire.h"

using qv::io::readable;
using qv::io::writable;

// Sends the record as it lies in memory, unlike the ellipse and rectangle, which go field by
// field, so a change to the layout of GLine2d changes the stream.
QV_EXPORT void QVGLineWriteToStream2d(IStream* stream, const GLine2d* line, int* status) noexcept {
  qv::Frame frame("QVGLnWTS2d", status);
  if (!frame.nonnull(writable(stream), line)) return;
  qv::io::Out(frame, stream).value(*line);  // one 48-byte block
}

// The mirror of the write: one read fills the record in place, and a short read fails the frame.
QV_EXPORT void QVGLineReadFromStream2d(IStream* stream, GLine2d* line, int* status) noexcept {
  qv::Frame frame("QVGLnRFS2d", status);
  if (!frame.nonnull(readable(stream), line)) return;
  qv::io::In(frame, stream).value(line);
}

// The centre and the major axis go as one block each, then the ratio, then the orientation byte.
// QVGEllipseReadFromStream2d takes them in the same order, and the two must change together, since
// nothing in the stream names a field.
QV_EXPORT void QVGEllipseWriteToStream2d(IStream* stream, const GEllipse2d* ellipse,
                                         int* status) noexcept {
  qv::Frame frame("QVGElWTS2d", status);
  if (!frame.nonnull(writable(stream), ellipse)) return;
  qv::io::Out out(frame, stream);
  out.value(ellipse->center);
  out.value(ellipse->majorAxis);
  out.f64(ellipse->minorMajorRatio);
  out.u8(ellipse->orientation);
}

QV_EXPORT void QVGEllipseReadFromStream2d(IStream* stream, GEllipse2d* ellipse,
                                          int* status) noexcept {
  qv::Frame frame("QVGElRFS2d", status);
  if (!frame.nonnull(readable(stream), ellipse)) return;
  qv::io::In in(frame, stream);
  // The results go unchecked because a failure stays in the frame: In::bytes returns false at once
  // after it, so later fields keep what they held.
  in.value(&ellipse->center);
  in.value(&ellipse->majorAxis);
  in.value(&ellipse->minorMajorRatio);
  in.value(&ellipse->orientation);
}

QV_EXPORT void QVGArcWriteToStream2d(IStream* stream, const GArc2d* arc, int* status) noexcept {
  qv::Frame frame("QVGArWTS2d", status);
  if (!frame.nonnull(writable(stream), arc)) return;
  // The ellipse call reports into this frame's status, so if it fails the angles below are not
  // sent.
  QVGEllipseWriteToStream2d(stream, &arc->ellipse, frame.status());
  qv::io::Out out(frame, stream);
  out.f64(arc->startAngle);
  out.f64(arc->endAngle);
}

QV_EXPORT void QVGArcReadFromStream2d(IStream* stream, GArc2d* arc, int* status) noexcept {
  qv::Frame frame("QVGArRFS2d", status);
  if (!frame.nonnull(readable(stream), arc)) return;
  QVGEllipseReadFromStream2d(stream, &arc->ellipse, frame.status());
  qv::io::In in(frame, stream);
  in.value(&arc->startAngle);
  in.value(&arc->endAngle);
}

QV_EXPORT void QVGRectangleWriteToStream2d(IStream* stream, const GRectangle2d* rectangle,
                                           int* status) noexcept {
  qv::Frame frame("QVGRtWTS2d", status);
  if (!frame.nonnull(writable(stream), rectangle)) return;
  qv::io::Out out(frame, stream);
  out.value(rectangle->anchorPoint);
  out.value(rectangle->widthVector);
  out.f64(rectangle->heightWidthRatio);
}

QV_EXPORT void QVGRectangleReadFromStream2d(IStream* stream, GRectangle2d* rectangle,
                                            int* status) noexcept {
  qv::Frame frame("QVGRtRFS2d", status);
  if (!frame.nonnull(readable(stream), rectangle)) return;
  qv::io::In in(frame, stream);
  in.value(&rectangle->anchorPoint);
  in.value(&rectangle->widthVector);
  in.value(&rectangle->heightWidthRatio);
}

QV_EXPORT void QVGLineStringWriteToStream2d(IStream* stream, const GLineString2d* lineString,
                                            int* status) noexcept {
  qv::Frame frame("QVGLSWTS2d", status);
  if (!frame.nonnull(writable(stream), lineString)) return;
  const int32_t n = lineString->numPoints;
  // numPoints is signed, so a negative count is refused before the cast; otherwise -1 would turn
  // into 4294967295. A null array passes only with a count of 0.
  if (!frame.require(n >= 0 && static_cast<uint32_t>(n) <= qv::io::kMaxPoints &&
                     (n == 0 || lineString->pPoints)))
    return;
  qv::io::Out out(frame, stream);
  out.u32(static_cast<uint32_t>(n));
  out.u8(lineString->form);
  out.u8(lineString->scope);
  out.array(lineString->pPoints, static_cast<uint32_t>(n));
}

QV_EXPORT void QVGLineStringReadFromStream2d(IStream* stream, GLineString2d* lineString,
                                             int* status) noexcept {
  qv::Frame frame("QVGLSRFS2d", status);
  if (!frame.nonnull(readable(stream), lineString)) return;
  // Cleared before the first read, so a refused count does not leave the caller's old pointer in
  // the record.
  lineString->pPoints = nullptr;
  qv::io::In in(frame, stream);
  uint32_t n = 0;
  if (!in.value(&n) || !in.require(n <= qv::io::kMaxPoints)) return;
  lineString->numPoints = static_cast<int32_t>(n);
  // Form and scope come before the points in the layout. The array is last, so its result needs no
  // test: a failure is already in the frame.
  if (!in.value(&lineString->form) || !in.value(&lineString->scope)) return;
  in.array(&lineString->pPoints, n);
}
