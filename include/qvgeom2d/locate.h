/* Locating curves and points for a pick: by a bore point with its aperture, or by a fence (a
   polygon drawn on screen), and the line of a box.

   Locate answers: 0 not located (outside the fence, farther than the aperture), 1 located
   (inside the fence, within the aperture), 2 located on the boundary (crossing the fence, or
   within the distance tolerance d of the curve). d is read at each call.

   A fence is the closed polygon through its points: the last point is joined back to the first
   (a last point within d of the first is the same point), points within d of the one before
   them are passed over, and at least 3 points must remain (status 5 otherwise).

   Every pointer argument is required unless a function says otherwise: a null one is refused
   with status 5 before anything is read or written (a null status pointer is tolerated). */
#ifndef QVGEOM2D_LOCATE_H
#define QVGEOM2D_LOCATE_H

#include <qvgeom2d/line.h>
#include <qvgeom2d/linestring.h>
#include <qvgeom2d/typed.h>

QV_BEGIN_C_DECLS

/* ---- records ------------------------------------------------------------------------------ */
/* A fence in the host's view: numPoints points of three coordinates (x, y and a depth the
   locate tests do not use), the view direction and the depth range. The record owns its
   points (from QVAlloc; release with QVGPtFenceFree). */
typedef struct GPtFence {
  int32_t numPoints;
  double (*pPoints)[3];
  double viewDirection[3];
  double depthRange[2];
} GPtFence;

/* A fence seen from an eye point. */
typedef struct GPtFrustum {
  GPtFence fence;
  double eyePoint[3];
} GPtFrustum;

/* The host's bore record: the bore point (x, y) first, the aperture last; the doubles between
   are the host's. */
typedef struct GBoreLine {
  double point[2];
  double hostData[6];
  double aperture;
} GBoreLine;

/* A plane of a clip volume: the inside is where dot(normal, x - point) >= 0; normal is a
   unit vector. */
typedef struct GClipPlane {
  double point[3];
  double normal[3];
} GClipPlane;

/* The clip volume handed to the host: numPlanes planes (from QVAlloc; the caller releases
   pPlanes with QVFree). */
typedef struct GClipVolume {
  int32_t numPlanes;
  GClipPlane* pPlanes;
} GClipVolume;

/* Copies every field into target (whose old contents are not read or released), the points
   into a fresh array of numPoints entries (none for a count of 0). Status 5 for a negative
   count or a positive one without points, 6 when memory runs out (target then untouched). */
QV_API void QVGPtFenceCopyWithAlloc(const GPtFence* source, GPtFence* target,
                                    int* status) QV_NOEXCEPT;
/* Releases the points; the pointer becomes null and the count 0. */
QV_API void QVGPtFenceFree(GPtFence* fence, int* status) QV_NOEXCEPT;
/* As QVGPtFenceCopyWithAlloc, the eye point copied as well. */
QV_API void QVGPtFrustumCopyWithAlloc(const GPtFrustum* source, GPtFrustum* target,
                                      int* status) QV_NOEXCEPT;
/* As QVGPtFenceFree for the frustum's fence. */
QV_API void QVGPtFrustumFree(GPtFrustum* frustum, int* status) QV_NOEXCEPT;

/* ---- bore point --------------------------------------------------------------------------- */
/* m = the distance from the point to the curve (QVMinDistPtTCv2d): *located is 2 when m < d,
   else 1 when m <= aperture, else 0. Status 5 for a negative or NaN aperture. */
QV_API void QVTypedCurveBoreLocate2d(const GPosition2d* point, double aperture,
                                     const GTypedCurve2d* curve, int* located,
                                     int* status) QV_NOEXCEPT;
/* The closed curve as a region: 2 when the point lies within the aperture of the curve
   (m <= aperture, m as above), else 1 when it lies inside it (QVTypedCurvesIsPointInside2d),
   else 0. Kinds 104, 105, 112, 115 and 127; status 5 for another or a negative or NaN
   aperture. */
QV_API void QVGTypedCurveBorelineLocate2d(const GPosition2d* point, double aperture,
                                          const GTypedCurve2d* curve, int* located,
                                          int* status) QV_NOEXCEPT;

/* ---- fence -------------------------------------------------------------------------------- */
/* The curve against the fence polygon (the fence's own form is not read; it is closed as said
   above). A curve whose range box, widened by d, misses the fence's is 0 at once. Otherwise
   each fence edge is met with the curve (QVLineXGTypedCurve2d): a point where the curve's unit
   tangent is not parallel to the edge (|t x e| > d) is a crossing and gives 2, so a curve that
   ends on the fence or passes through a fence corner is on the boundary; a point where the
   curve only touches the edge tangentially is not. A stretch along an edge gives 2, except for
   a line lying along the edge within the edge's extent. Without a crossing the first of the
   curve's points at the ratios 0, 1/2, 1/4, 3/4 and 1 of its parameter range that lies
   farther than d from the fence decides: 1 inside the polygon (QVPointInsideLineString2d),
   0 outside; a curve with no such point lies along the fence and gives 1. Statuses of the
   operations called. */
QV_API void QVGTypedCurveInFence2d(const GTypedCurve2d* curve, const GLineString2d* fence,
                                   int* located, int* status) QV_NOEXCEPT;

/* The curve against the fence through their exact B-spline forms and the spline library's
   fence test (KbCurveFenceLocate): 2 when the curve meets the fence anywhere within d (a
   tangential touch included), else 1 when its start point lies inside the fence polygon, else
   0. The fence is a line string (104, closed from its last point back to its first, at least 3
   distinct points) or a rectangle (105); status 5 for another kind, 1 when the spline library
   fails (a fence of fewer than 3 distinct points among them), the statuses of the conversion to
   the exchange form. */
QV_API void QVTypedCurveFenceLocate2d(const GTypedCurve2d* fence, const GTypedCurve2d* curve,
                                      int* located, int* status) QV_NOEXCEPT;

/* ---- any geometry ------------------------------------------------------------------------- */
/* Locates the record `geometry` of kind `type` (103, 104, 105, 112, 115, 116, 127, 145, or the
   point 140, a GPoint2d; a fit curve by the B-spline fitted to it, QVFitCurveToBspCurve2d with
   chord-length parameters). locateKind 0: locateData is a GBoreLine; a point is located (1) within
   the aperture of the bore point; a closed curve, with bit 0 of `options` set, as a region
   (QVGTypedCurveBorelineLocate2d); any other curve by QVTypedCurveBoreLocate2d. locateKind 1:
   locateData is a GPtFence whose x and y make the fence polygon (status 5 for fewer than 3
   points or a positive count without points); a point is 2 within d of the fence, else 1
   inside the polygon, 0 outside; a closed curve with bit 0 of `options` set is tested with
   QVTypedCurveFenceLocate2d and, when that locates nothing, is 2 when the fence's first point
   lies within 10 d of it or inside it (the fence lies within the region); every other curve is
   tested with QVGTypedCurveInFence2d. *located receives the answer
   (0 on failure). Returns the status, which is also handed to the hooks: 0 when something was
   located, 1 when nothing was; 5 for another locateKind, or another type (with the message
   "QVUtilGTypeLocate: INVALID TYPE"); 4 when an operation called fails (with the message
   "QVUtilGTypeLocate: failure in QVroutine"). */
QV_API int UtilGTypeLocate2d(int options, unsigned type, const void* geometry, int locateKind,
                             const void* locateData, int* located) QV_NOEXCEPT;

/* ---- box ---------------------------------------------------------------------------------- */
/* Clips the line to the box: the line taken as unbounded meets the box outline
   (QVIntersectLnLineString2d); with lo and hi its first two meeting parameters, start becomes
   max(start, lo) and end min(end, hi). A line that misses the box, meets it in one point only
   (a corner), or whose bounded piece lies wholly outside the box gets start = end = 0, status
   0. */
QV_API void QVLineThroughRangeBox2d(const GBox2d* box, GLine2d* line, int* status) QV_NOEXCEPT;

/* ---- clip volumes ------------------------------------------------------------------------ */
/* The prism the fence sweeps along its view direction v (normalised here): one side plane for
   each fence edge (the polygon closed, points within d of the one before them passed over),
   through the edge and containing v, its normal facing into the fence; then, unless bit 0 of
   `option` is set, the front and back planes across v at depthRange[0] and depthRange[1] along
   v from the fence's centroid (normals v and -v), so the volume is the prism between them. The
   fence's plane comes from the spline library's plane fit (KbPlaneFit), whose normal orients
   the side planes. For a convex fence the volume is the intersection of the planes' insides;
   for a fence that is not convex each side plane still faces inward across its own edge.
   *volume is cleared first. Status 5 for fewer than 3 distinct points, a positive count without
   points, depthRange[0] > depthRange[1] or another option bit; 13 when v, the fence plane's
   normal or a side plane's normal is shorter than 2.220446e-16 (a fence seen edge on or whose
   points lie on one line, an edge along v); 1 when the spline library fails; 6 when memory runs
   out. */
QV_API void QVPtFenceToClipVolume(const GPtFence* fence, int option, GClipVolume* volume,
                                  int* status) QV_NOEXCEPT;
/* The clip volume of the square of half-side `aperture` about the bore point, in the plane
   z = 0 and seen along (0, 0, -1), with the depth range of the working domain (-W to W): the
   five-point fence handed to QVPtFenceToClipVolume with `option`. Status 5 for an aperture
   that is not positive. */
QV_API void QVBoreLineToClipVolume(const GBoreLine* bore, int option, GClipVolume* volume,
                                   int* status) QV_NOEXCEPT;

QV_END_C_DECLS

#endif
