/* Binary streams: every record written to and read back from a sequential byte stream that the
   host supplies, and two ready streams (over a FILE * and over memory).

   Layout: the record's fields in declaration order, each in its natural binary form, with no
   header, length or checksum; little-endian; doubles are IEEE 754 binary64 (8 bytes), counts and
   integer flags 4 bytes, codes and one-byte flags 1 byte; counts come ahead of the arrays they
   size and one-byte presence flags ahead of optional parts. A reader must know which record comes
   next; a typed curve carries its own one-byte type tag. The functions below say each layout.

   Stream access: every item moves with one Read or Write call of exactly its width; an array
   moves in one call (a fit curve's arrays: one call an element), except that a reader takes an
   array above 64 KiB in several calls, claiming memory only as its bytes arrive (a block that
   doubles), so that a short stream fails before memory is claimed for data it does not hold;
   such an array is attached once complete. A call that returns nonzero, or does fewer bytes than
   asked, gives status 4 and the function stops. A writer that fails leaves the items written so
   far in the stream.

   Readers take whatever bytes arrive: a count above what any real record holds (16777216 points
   or poles, 1048576 curves of a complex string or loops of a boundaries record), a B-spline whose
   counts disagree (numKnots other than numPoles + order, order 0, for numPoles > 0), a fit
   curve's numKnots that is negative or above numPoints + 2 order + 2 (more knots than any curve
   fitted to its points has), and a typed curve nested in more than 64 others (through complex
   strings and associated curves) give status 4 before anything is allocated from them. A zero
   count allocates nothing (the array pointer stays null). A reader first sets null the pointers
   it may allocate (and a complex string's or boundaries record's count to 0); on failure it
   stops where it is and releases nothing of the record it fills: what it allocated stays
   attached, every pointer not yet filled is null, member arrays are zero-filled and their count
   is the number of members in the array, so the record's own free function
   (QVGBspCurveFreeMem2d, QVLineStringFreePoints2d, QVFitCurveFreeMem2d,
   QVGComplexStringFreeMem2d, QVGBoundariesFreeMem2d, QVGTypedCurveFreeMem2d) releases
   everything. The one exception is a B-spline's associated curve, which QVGBspCurveFreeMem2d
   leaves in place: the B-spline reader releases it itself on failure (pCurve null); after a
   successful read the caller owns it (QVGTypedCurveFreeAll2d). A reader never releases what the
   record held before: pass an empty record. Fields not yet reached keep their values. Nothing is
   validated beyond the checks above: values and codes are taken as they come.

   Writers refuse (status 5, nothing written) a record that no reader would take back: a count
   above those limits, a positive count without its array, a B-spline whose counts disagree or
   whose rational flag has no weights, and nesting beyond 64 typed curves (which also stops a
   record that refers to itself).

   A null stream, a stream without the operation needed, or a null record gives status 5 (the
   box reader: status 2). An allocation failure while reading gives status 6. */
#ifndef QVGEOM2D_STREAM_H
#define QVGEOM2D_STREAM_H

#include <qvgeom2d/arc.h>
#include <qvgeom2d/base.h>
#include <qvgeom2d/bspline.h>
#include <qvgeom2d/complex.h>
#include <qvgeom2d/ellipse.h>
#include <qvgeom2d/fitcurve.h>
#include <qvgeom2d/line.h>
#include <qvgeom2d/linestring.h>
#include <qvgeom2d/rectangle.h>
#include <qvgeom2d/typed.h>
#include <stdio.h>
QV_BEGIN_C_DECLS

/* ---- the stream ------------------------------------------------------------------------------ */
/* A sequential byte stream of the host's: two operations and the context they receive. Read
   copies up to `count` bytes into `buffer`, Write takes `count` bytes from `buffer`; each stores
   the number of bytes it moved in *done and returns 0, or nonzero for an error. A Read that
   returns 0 with fewer bytes than asked has reached the end. The library never seeks. The
   operations must not throw, and are only called from the thread that called the library. An
   operation the host does not offer may be null (a read-only stream has no Write). */
typedef struct IStream {
  int (*Read)(void* context, void* buffer, uint32_t count, uint32_t* done);
  int (*Write)(void* context, const void* buffer, uint32_t count, uint32_t* done);
  void* context;
} IStream;

/* A stream over an open FILE * (fread and fwrite; the caller keeps the file and closes it). Read
   returns nonzero when the file reports an error, 0 at the end of the file with the bytes it
   got; Write returns nonzero when fewer bytes than asked could be written. */
QV_API void QVStreamOnFile(FILE* file, IStream* stream, int* status) QV_NOEXCEPT;

/* A stream over memory. data holds `size` bytes; Read takes them from `position` on and returns
   0 with the bytes left at the end. A stream made by QVStreamOnMemory owns `buffer` (QVAlloc):
   Write appends to it, growing it (Write returns nonzero, nothing written, when it cannot grow:
   memory runs out or the stream would pass INT_MAX bytes), and data is buffer. One made by
   QVStreamOnBytes reads the caller's bytes in place and has no Write. */
typedef struct QVMemoryStream {
  const unsigned char* data; /* the bytes held */
  size_t size;               /* bytes held */
  size_t position;           /* the next byte Read takes */
  unsigned char* buffer;     /* the stream's own growing block; null over the caller's bytes */
  size_t capacity;           /* bytes of buffer */
} QVMemoryStream;

/* An empty growing stream; release its buffer with QVMemoryStreamFree. */
QV_API void QVStreamOnMemory(QVMemoryStream* memory, IStream* stream, int* status) QV_NOEXCEPT;
/* A stream reading `size` bytes at `data` (which must outlive it; data may be null for size 0). */
QV_API void QVStreamOnBytes(const void* data, size_t size, QVMemoryStream* memory, IStream* stream,
                            int* status) QV_NOEXCEPT;
/* Releases the buffer of a growing stream; the record becomes empty. */
QV_API void QVMemoryStreamFree(QVMemoryStream* memory, int* status) QV_NOEXCEPT;

/* ---- value records --------------------------------------------------------------------------- */
/* GPosition2d, GVector2d, GUnitVector2d: x then y, 8 bytes each (16 bytes). */
QV_API void QVGPositionWriteToStream2d(IStream* stream, const GPosition2d* position,
                                       int* status) QV_NOEXCEPT;
QV_API void QVGPositionReadFromStream2d(IStream* stream, GPosition2d* position,
                                        int* status) QV_NOEXCEPT;
QV_API void QVGVectorWriteToStream2d(IStream* stream, const GVector2d* vector,
                                     int* status) QV_NOEXCEPT;
QV_API void QVGVectorReadFromStream2d(IStream* stream, GVector2d* vector, int* status) QV_NOEXCEPT;
QV_API void QVGUnitVectorWriteToStream2d(IStream* stream, const GUnitVector2d* vector,
                                         int* status) QV_NOEXCEPT;
QV_API void QVGUnitVectorReadFromStream2d(IStream* stream, GUnitVector2d* vector,
                                          int* status) QV_NOEXCEPT;
/* GBox2d (32 bytes): the low corner, then the high corner, each as a position. A null stream or
   box gives status 5 when writing and status 2 when reading. */
QV_API void QVGBoxWriteToStream2d(IStream* stream, const GBox2d* box, int* status) QV_NOEXCEPT;
QV_API void QVGBoxReadFromStream2d(IStream* stream, GBox2d* box, int* status) QV_NOEXCEPT;
/* GMatrix2d (32 bytes): its four doubles a, b, c, d in storage order. */
QV_API void QVGMatrixWriteToStream2d(IStream* stream, const GMatrix2d* matrix,
                                     int* status) QV_NOEXCEPT;
QV_API void QVGMatrixReadFromStream2d(IStream* stream, GMatrix2d* matrix, int* status) QV_NOEXCEPT;
/* GTransf2d (59 bytes): the matrix, the translation (a vector), the scale (8 bytes) and the three
   one-byte flags. */
QV_API void QVGTransfWriteToStream2d(IStream* stream, const GTransf2d* transf,
                                     int* status) QV_NOEXCEPT;
QV_API void QVGTransfReadFromStream2d(IStream* stream, GTransf2d* transf, int* status) QV_NOEXCEPT;

/* ---- elementary curves ----------------------------------------------------------------------- */
/* GLine2d (48 bytes, one block): rootPoint, direction, start, end. */
QV_API void QVGLineWriteToStream2d(IStream* stream, const GLine2d* line, int* status) QV_NOEXCEPT;
QV_API void QVGLineReadFromStream2d(IStream* stream, GLine2d* line, int* status) QV_NOEXCEPT;
/* GEllipse2d (41 bytes): center (16), majorAxis (16), minorMajorRatio (8), orientation (1). */
QV_API void QVGEllipseWriteToStream2d(IStream* stream, const GEllipse2d* ellipse,
                                      int* status) QV_NOEXCEPT;
QV_API void QVGEllipseReadFromStream2d(IStream* stream, GEllipse2d* ellipse,
                                       int* status) QV_NOEXCEPT;
/* GArc2d (57 bytes): the ellipse as above, startAngle, endAngle. */
QV_API void QVGArcWriteToStream2d(IStream* stream, const GArc2d* arc, int* status) QV_NOEXCEPT;
QV_API void QVGArcReadFromStream2d(IStream* stream, GArc2d* arc, int* status) QV_NOEXCEPT;
/* GRectangle2d (40 bytes): anchorPoint (16), widthVector (16), heightWidthRatio (8). */
QV_API void QVGRectangleWriteToStream2d(IStream* stream, const GRectangle2d* rectangle,
                                        int* status) QV_NOEXCEPT;
QV_API void QVGRectangleReadFromStream2d(IStream* stream, GRectangle2d* rectangle,
                                         int* status) QV_NOEXCEPT;
/* GLineString2d (6 + 16 numPoints bytes): numPoints (unsigned 4 bytes), form (1), scope (1), the
   points. A negative numPoints is refused by the writer. */
QV_API void QVGLineStringWriteToStream2d(IStream* stream, const GLineString2d* lineString,
                                         int* status) QV_NOEXCEPT;
QV_API void QVGLineStringReadFromStream2d(IStream* stream, GLineString2d* lineString,
                                          int* status) QV_NOEXCEPT;

/* ---- B-spline curves ------------------------------------------------------------------------- */
/* numPoles (unsigned 4 bytes), the poles (16 numPoles), rational (4), the weights (8 numPoles,
   only when rational is nonzero), numKnots (unsigned 4), the knots (8 numKnots), length (8), the
   associated-curve flag (1 byte: 1 when pCurve is set), the associated curve as a typed curve
   (only when the flag is nonzero), order, form, scope, properties (1 byte each). The reader
   takes any nonzero flag as set. */
QV_API void QVGBspCurveWriteToStream2d(IStream* stream, const GBspCurve2d* curve,
                                       int* status) QV_NOEXCEPT;
QV_API void QVGBspCurveReadFromStream2d(IStream* stream, GBspCurve2d* curve,
                                        int* status) QV_NOEXCEPT;

/* ---- fit curves ------------------------------------------------------------------------------ */
/* numPoints (unsigned 4 bytes), the points (16 each), fitType (1); for fitType 0 the record ends
   there. Otherwise: order (1), fitTol (8, only for fitType 2), closedForm (1), inpStTan (4),
   startTan (16, only when inpStTan is nonzero), inpEndTan (4), endTan (16, only when inpEndTan is
   nonzero), the parameters flag (1 byte: 1 when pars is set), the parameters (8 each, numPoints
   of them, only when the flag is nonzero), the knots flag (1 byte: 1 when pKnots is set), then
   only when that flag is nonzero numKnots (signed 4 bytes) and the knots (8 each). Every point,
   parameter and knot moves in a call of its own. The reader takes any nonzero flag as set; the
   fields a record does not hold keep their values, except numKnots, which is 0 unless knots are
   read (a knots flag with a count of 0 reads as no knots). The writer refuses a record with
   knots whose numKnots is negative or above numPoints + 2 order + 2. */
QV_API void QVGFitCurveWriteToStream2d(IStream* stream, const GFitCurve2d* fit,
                                       int* status) QV_NOEXCEPT;
QV_API void QVGFitCurveReadFromStream2d(IStream* stream, GFitCurve2d* fit, int* status) QV_NOEXCEPT;

/* ---- typed curves, complex strings, boundaries ----------------------------------------------- */
/* The type tag (1 byte), then the record of that kind: 103 line, 104 line string, 105 rectangle,
   112 complex string, 115 ellipse, 116 arc, 127 B-spline curve, 145 fit curve. Any other tag gives
   status 5: the writer has written the tag byte; the reader has set `type` and allocated nothing.
   The reader gives the curve a fresh payload (zero-filled, large enough for a record of any kind),
   attached before the kind's reader fills it. A null payload is refused by the writer. */
QV_API void QVGTypedCurveWriteToStream2d(IStream* stream, const GTypedCurve2d* typedCurve,
                                         int* status) QV_NOEXCEPT;
QV_API void QVGTypedCurveReadFromStream2d(IStream* stream, GTypedCurve2d* typedCurve,
                                          int* status) QV_NOEXCEPT;
/* numCurves (unsigned 4 bytes), form (1), scope (1), then each member as a typed curve. */
QV_API void QVGComplexStringWriteToStream2d(IStream* stream, const GComplexString2d* complexString,
                                            int* status) QV_NOEXCEPT;
QV_API void QVGComplexStringReadFromStream2d(IStream* stream, GComplexString2d* complexString,
                                             int* status) QV_NOEXCEPT;
/* numBoundaries (unsigned 4 bytes), then each loop as a complex string. */
QV_API void QVGBoundariesWriteToStream2d(IStream* stream, const GBoundaries2d* boundaries,
                                         int* status) QV_NOEXCEPT;
QV_API void QVGBoundariesReadFromStream2d(IStream* stream, GBoundaries2d* boundaries,
                                          int* status) QV_NOEXCEPT;

QV_END_C_DECLS

#endif
