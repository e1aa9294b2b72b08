// Value records in the stream: positions, vectors, unit vectors, boxes, matrices and
// transformations.
#include <qvgeom2d/stream.h>

#include <initializer_list>

#include "io/stream/wire.h"

using qv::io::readable;
using qv::io::writable;

namespace {

// Two doubles, x then y, one call each.
template <class Pair>
void write_pair(qv::Frame& frame, IStream* stream, const Pair& p) noexcept {
  qv::io::Out out(frame, stream);
  out.f64(p.x);
  out.f64(p.y);
}

// The counterpart of write_pair. If the second read comes up short, the record already has its new
// x, so a failed read does not leave the old pair intact.
template <class Pair>
void read_pair(qv::Frame& frame, IStream* stream, Pair* p) noexcept {
  qv::io::In in(frame, stream);
  in.value(&p->x);
  in.value(&p->y);
}

}  // namespace

// The pair is 16 bytes with no tag or count, so a reader must know from the surrounding layout
// that a position comes next.
QV_EXPORT void QVGPositionWriteToStream2d(IStream* stream, const GPosition2d* position,
                                          int* status) noexcept {
  qv::Frame frame("QVGPWTS2d", status);
  if (!frame.nonnull(writable(stream), position)) return;
  write_pair(frame, stream, *position);
}

QV_EXPORT void QVGPositionReadFromStream2d(IStream* stream, GPosition2d* position,
                                           int* status) noexcept {
  qv::Frame frame("QVGPRFS2d", status);
  if (!frame.nonnull(readable(stream), position)) return;
  read_pair(frame, stream, position);
}

QV_EXPORT void QVGVectorWriteToStream2d(IStream* stream, const GVector2d* vector,
                                        int* status) noexcept {
  qv::Frame frame("QVGVWTS2d", status);
  if (!frame.nonnull(writable(stream), vector)) return;
  write_pair(frame, stream, *vector);
}

QV_EXPORT void QVGVectorReadFromStream2d(IStream* stream, GVector2d* vector, int* status) noexcept {
  qv::Frame frame("QVGVRFS2d", status);
  if (!frame.nonnull(readable(stream), vector)) return;
  read_pair(frame, stream, vector);
}

// The components move unchanged in both directions; nothing here normalises them, so unit length
// is the caller's to keep.
QV_EXPORT void QVGUnitVectorWriteToStream2d(IStream* stream, const GUnitVector2d* vector,
                                            int* status) noexcept {
  qv::Frame frame("QVGUVWTS2d", status);
  if (!frame.nonnull(writable(stream), vector)) return;
  write_pair(frame, stream, *vector);
}

QV_EXPORT void QVGUnitVectorReadFromStream2d(IStream* stream, GUnitVector2d* vector,
                                             int* status) noexcept {
  qv::Frame frame("QVGUVRFS2d", status);
  if (!frame.nonnull(readable(stream), vector)) return;
  read_pair(frame, stream, vector);
}

// Low position, then high: 32 bytes in four writes.
QV_EXPORT void QVGBoxWriteToStream2d(IStream* stream, const GBox2d* box, int* status) noexcept {
  qv::Frame frame("QVGBxWTS2d", status);
  if (!frame.nonnull(writable(stream), box)) return;
  QVGPositionWriteToStream2d(stream, &box->low, frame.status());
  // The second call opens its own frame on the same status, so it runs only if the first
  // succeeded; otherwise the stream would go on after an incomplete low position.
  if (frame.ok()) QVGPositionWriteToStream2d(stream, &box->high, frame.status());
}

QV_EXPORT void QVGBoxReadFromStream2d(IStream* stream, GBox2d* box, int* status) noexcept {
  qv::Frame frame("QVGBxRFS2d", status);
  // Null arguments are reported as QV_E_RANGE here, unlike in the readers beside it, which leave
  // the code to nonnull.
  if (!frame.nonnull_or(QV_E_RANGE, readable(stream), box)) return;
  QVGPositionReadFromStream2d(stream, &box->low, frame.status());
  if (frame.ok()) QVGPositionReadFromStream2d(stream, &box->high, frame.status());
}

QV_EXPORT void QVGMatrixWriteToStream2d(IStream* stream, const GMatrix2d* matrix,
                                        int* status) noexcept {
  qv::Frame frame("QVGMWTS2d", status);
  if (!frame.nonnull(writable(stream), matrix)) return;
  qv::io::Out out(frame, stream);
  // One write for each element in the order a, b, c, d. The reader's list must keep that order,
  // since a swap would exchange elements without any error.
  for (const double m : {matrix->a, matrix->b, matrix->c, matrix->d}) out.f64(m);
}

QV_EXPORT void QVGMatrixReadFromStream2d(IStream* stream, GMatrix2d* matrix, int* status) noexcept {
  qv::Frame frame("QVGMRFS2d", status);
  if (!frame.nonnull(readable(stream), matrix)) return;
  qv::io::In in(frame, stream);
  // A list of pointers, because the loop has to store into the record; a list of values would fill
  // copies.
  for (double* m : {&matrix->a, &matrix->b, &matrix->c, &matrix->d}) in.value(m);
}

QV_EXPORT void QVGTransfWriteToStream2d(IStream* stream, const GTransf2d* transf,
                                        int* status) noexcept {
  qv::Frame frame("QVGTWTS2d", status);
  if (!frame.nonnull(writable(stream), transf)) return;
  // Matrix, translation, scale and flags go in that order: 32, 16 and 8 bytes, then one byte for
  // each flag. The first two use the public calls, which report into this frame.
  QVGMatrixWriteToStream2d(stream, &transf->matrix, frame.status());
  if (!frame.ok()) return;
  QVGVectorWriteToStream2d(stream, &transf->translation, frame.status());
  if (!frame.ok()) return;
  qv::io::Out out(frame, stream);
  out.f64(transf->scale);
  // The loop takes its length from the array in GTransf2d, so changing that array's size changes
  // the stream layout.
  for (const unsigned char flag : transf->flags) out.u8(flag);
}

QV_EXPORT void QVGTransfReadFromStream2d(IStream* stream, GTransf2d* transf, int* status) noexcept {
  qv::Frame frame("QVGTRFS2d", status);
  if (!frame.nonnull(readable(stream), transf)) return;
  QVGMatrixReadFromStream2d(stream, &transf->matrix, frame.status());
  if (!frame.ok()) return;
  QVGVectorReadFromStream2d(stream, &transf->translation, frame.status());
  if (!frame.ok()) return;
  qv::io::In in(frame, stream);
  in.value(&transf->scale);
  for (unsigned char& flag : transf->flags) in.value(&flag);
}
