/* Composite series: curves stored as chains of polynomial or rational segments in the spline
   library's series form (kelbra/series.h: the coefficient layout, the segment codes, the local
   parameter u in [-1, 1] of each segment), and their conversions to and from typed curves,
   boundaries and series arrays.

   GModelCompositeSeries (tag 150) has a dimension of 2 or 3, its codes `irat` 0 (polynomial)
   or 1 (rational): a segment of degree p holds (p + 1) (dimension + irat) coefficients.
   GParCompositeSeries (tag 151) is two-dimensional; its per-segment code `irat` is 0
   (polynomial), 1 (rational) or, with a third coordinate the plane drops, 2 (polynomial) or 3
   (rational): (p + 1) c coefficients with c = 2, 3, 3, 4. `ibase` is 1 for every segment.

   Memory: degree, irat, ibase (nSegment ints each) and knots (nSegment + 1 doubles) come from
   QVCalloc; the coefficients are one block of the spline library (KbSeriesAlloc) behind the
   pointer array curveSeries. The free functions release every array and set its pointer to
   null; arrays allocated before a failure stay in the record for them.

   A null required pointer gives status 5. */
#ifndef QVGEOM2D_SERIES_H
#define QVGEOM2D_SERIES_H

#include <qvgeom2d/base.h>
#include <qvgeom2d/complex.h>
#include <qvgeom2d/typed.h>

QV_BEGIN_C_DECLS

typedef struct GModelCompositeSeries {
  int32_t dimension;    /* 2 or 3 */
  int32_t nSegment;     /* at least 1 */
  int32_t periodic;     /* 0 or 1 */
  int* degree;          /* nSegment degrees, at least 0 */
  int* irat;            /* nSegment codes: 1 rational, 0 polynomial */
  int* ibase;           /* nSegment basis codes: 1 */
  double** curveSeries; /* nSegment pointers to each segment's coefficients */
  double* knots;        /* nSegment + 1 breakpoints, non-decreasing */
  double start_end_parameters[2];
} GModelCompositeSeries;

typedef struct GParCompositeSeries {
  int32_t nSegment;
  int32_t periodic;
  int* degree;
  int* irat; /* nSegment codes 0 .. 3 */
  int* ibase;
  double** curveSeries;
  double* knots;
  double start_end_parameters[2];
} GParCompositeSeries;

/* ---- allocation, copies and release ------------------------------------------------------- */
/* The record cleared, dimension and nSegment set, the four arrays allocated zero-filled, and
   coefficient storage of sizeA rows (1 .. 50, the largest degree + 1) of sizeB values
   (dimension .. 4, the widest row) for each segment. Status 5 for nSegment <= 0, a dimension
   other than 2 or 3 or sizes the storage refuses; 6 when memory runs out. */
QV_API void QVGModelCompositeSeriesAlloc(int dimension, int nSegment, int sizeA, int sizeB,
                                         GModelCompositeSeries* series, int* status) QV_NOEXCEPT;
QV_API void QVGParCompositeSeriesAlloc(int nSegment, int sizeA, int sizeB,
                                       GParCompositeSeries* series, int* status) QV_NOEXCEPT;
QV_API void QVGModelCompositeSeriesFree(GModelCompositeSeries* series, int* status) QV_NOEXCEPT;
QV_API void QVGParCompositeSeriesFree(GParCompositeSeries* series, int* status) QV_NOEXCEPT;
/* Into a target whose arrays are present and sized like the source's (as the allocation
   above with the source's counts makes them): the scalars, the per-segment arrays, each
   segment's coefficients and the nSegment + 1 knots. Status 5 (target unchanged) for a missing
   array of either record (a segment's coefficients included), nSegment < 1, a degree outside
   0 .. 49 or a code without a coefficient count (model: dimension other than 2 or 3, irat
   other than 0 or 1; parametric: irat outside 0 .. 3), all checked before anything is
   copied. */
QV_API void QVModelCompositeSeriesCopy(const GModelCompositeSeries* source,
                                       GModelCompositeSeries* target, int* status) QV_NOEXCEPT;
QV_API void QVParCompositeSeriesCopy(const GParCompositeSeries* source, GParCompositeSeries* target,
                                     int* status) QV_NOEXCEPT;

/* ---- validation ------------------------------------------------------------------------------ */
/* Messages go to OvReportMessage with `messageCode`, each beginning "GGModelCompositeSeries: "
   (null pointer, dimension, nSegment, periodic, degree, irat, ibase, NaN knots, coefficients
   and parameters, decreasing knots); segments whose ends do not meet (the end of segment i - 1
   and the start of segment i, by the vector library's position equality, in three dimensions
   within the distance tolerance) give "GComplexString: curves are not connected". A null
   pointer (a segment's coefficients too, and a degree above 49, whose coefficients the storage
   cannot hold), a wrong dimension or nSegment, and a bad degree, irat or ibase end the checks.
   An invalid record is dumped to the validation log. */
QV_API void QVGModelCompositeSeriesValid_2(int messageCode, const GModelCompositeSeries* series,
                                           int* valid, int* status) QV_NOEXCEPT;

/* ---- end points and range box ------------------------------------------------------------- */
/* The first segment at u = -1 and the last at u = +1 (x and y of a three-dimensional series).
   Status 5 for what the copy refuses and for a basis code other than 1; 1 when a rational end
   point has weight 0. */
QV_API void QVGetGModelCompositeSeriesEndPts(const GModelCompositeSeries* series,
                                             GPosition2d* start, GPosition2d* end,
                                             int* status) QV_NOEXCEPT;
QV_API void QVGetGParCompositeSeriesEndPts(const GParCompositeSeries* series, GPosition2d* start,
                                           GPosition2d* end, int* status) QV_NOEXCEPT;
/* The smallest box holding every segment (extremes found to rounding). Status 5 for what the
   copy refuses and for a basis code other than 1; 1 when the spline library refuses a segment
   (a coefficient that is not finite, a weight that vanishes on the segment). */
QV_API void QVGParCompositeSeriesRangeBox(const GParCompositeSeries* series, GBox2d* box,
                                          int* status) QV_NOEXCEPT;

/* ---- series and typed curves ---------------------------------------------------------------- */
/* The series as a B-spline typed curve (tag 127, a fresh payload): its segments as Bezier
   pieces (KbSeriesToBezier with argA, argB: nonzero argA takes only the part between
   start_end_parameters, nonzero argB maps the parameter onto [0, 1]; segments over an empty
   interval are passed over) joined with the joining tolerance 1e-6. The order variant raises
   every piece to `order`. Status 5 for what the copy refuses, a basis code other than 1 and an
   order below 1; 1 when the spline library fails (segments whose ends lie more than 1e-6
   apart, an order below the largest degree + 1 or above 50, a weight that is not positive); 6
   when memory runs out. On failure typedCurve holds nothing (pCurve null). */
QV_API void QVGParCompositeSeriesToGTypedCurve2d(const GParCompositeSeries* series, int argA,
                                                 int argB, GTypedCurve2d* typedCurve,
                                                 int* status) QV_NOEXCEPT;
QV_API void QVGParCompositeSeriesToGTypedCurve2dOrder(const GParCompositeSeries* series, int argA,
                                                      int argB, int order,
                                                      GTypedCurve2d* typedCurve,
                                                      int* status) QV_NOEXCEPT;
/* `count` series as an array of `count` typed curves (QVAlloc, zero-filled; release each with
   QVGTypedCurveFreeMem2d, then the array with QVFree), made one by one as above. Then the
   joints are closed: for each curve and its predecessor, both B-splines (or line strings), the
   predecessor's last pole and the curve's first pole both become their midpoint (scope and
   form classified again). The joint of the last curve with the first is closed only when the
   sequence is closed: the gap there is no larger than the largest gap between neighbours or
   the distance tolerance (one series: within the distance tolerance, or periodic). Status 5
   for count <= 0; on failure nothing is returned (*typedCurves null). */
QV_API void QVGParCompositeSeriesToGTypedCurves2d(int count, const GParCompositeSeries* series[],
                                                  int argA, int argB, GTypedCurve2d** typedCurves,
                                                  int* status) QV_NOEXCEPT;
QV_API void QVGParCompositeSeriesToGTypedCurves2dOrder(int count,
                                                       const GParCompositeSeries* series[],
                                                       int argA, int argB, int order,
                                                       GTypedCurve2d** typedCurves,
                                                       int* status) QV_NOEXCEPT;
/* The curve in series form, into a record that this allocates (its previous arrays are not
   read): the curve's exact B-spline form (QVGTypedCurve2dToTAVbsp_curve) as one segment per
   span, of degree order - 1, code 1 when rational, basis 1, the span ends as knots and the
   domain ends as start and end parameters; periodic 1 for an ellipse and a rectangle, for a
   closed line string (its properties computed on a copy of its header) and a B-spline of form
   2 or more, else 0. A curve already in series form (151) is copied. Status 5 for the kinds
   without a B-spline form (fit curves, model series, points); 1 when the spline library fails;
   6 when memory runs out. */
QV_API void QVGTypedCurve2dToGParCompositeSeries(const GTypedCurve2d* typedCurve,
                                                 GParCompositeSeries* series,
                                                 int* status) QV_NOEXCEPT;
/* *series: an array of `count` records (QVAlloc), record i the series of curves[i]; release
   each with QVGParCompositeSeriesFree, then the array with QVFree. Status 5 for count <= 0; on
   failure nothing is returned (*series null). */
QV_API void QVGTypedCurves2dToGParCompositeSeries(int count, const GTypedCurve2d curves[],
                                                  GParCompositeSeries** series,
                                                  int* status) QV_NOEXCEPT;

/* ---- series arrays -------------------------------------------------------------------------- */
/* Series arrays: the segments of several series one after another in parallel arrays. For
   curve c, curveSegments[c] segments and periodic[c]; for segment s of them all, degree[s],
   irat[s], ibase[s], curveSeries[s] (its coefficients) and knots[2 s], knots[2 s + 1] (its
   start and end parameter); numSegments the total. The coefficients are one block: release
   the pointer array with KbSeriesFree (or QVFree(curveSeries[0]), then QVFree(curveSeries)),
   every other array with QVFree. On failure nothing is returned (every array pointer null,
   *numSegments 0). */
/* The series of each curve (QVGTypedCurves2dToGParCompositeSeries) spread into series arrays.
   Status 5 for count <= 0 and for curves without a series form; 6 when memory runs out. */
QV_API void QVGTypedCurves2dToSeriesArray(int count, const GTypedCurve2d curves[], int* numSegments,
                                          int** curveSegments, int** periodic, int** degree,
                                          int** irat, int** ibase, double*** curveSeries,
                                          double** knots, int* status) QV_NOEXCEPT;
/* Per loop, the series of its members (QVGTypedCurves2dToGParCompositeSeries): *series is an
   array of `count` pointers (QVAlloc), pointer l to loops[l].numCurves records. Release each
   record with QVGParCompositeSeriesFree, each loop's array and then *series with QVFree.
   Status 5 for count <= 0, a loop without members and members without a series form; on
   failure nothing is returned (*series null). */
QV_API void QVGBoundaries2dToGBoundariesSeries(const GComplexString2d loops[], int count,
                                               GParCompositeSeries*** series,
                                               int* status) QV_NOEXCEPT;
/* The members of every loop, in loop order, as series arrays; loopCurves[l] (an array of
   numBoundaries ints, QVFree) counts the curves of loop l. The second form makes its
   intermediate series records with the spline library's zeroed allocation; the results are
   the same. Status 5 for a record without loops, an empty loop or members without a series
   form; 6 when memory runs out. */
QV_API void QVGBoundaries2dToSeriesArray2(const GBoundaries2d* boundaries, int** loopCurves,
                                          int* numSegments, int** curveSegments, int** periodic,
                                          int** degree, int** irat, int** ibase,
                                          double*** curveSeries, double** knots,
                                          int* status) QV_NOEXCEPT;
QV_API void QVGB2d2Series2s(const GBoundaries2d* boundaries, int** loopCurves, int* numSegments,
                            int** curveSegments, int** periodic, int** degree, int** irat,
                            int** ibase, double*** curveSeries, double** knots,
                            int* status) QV_NOEXCEPT;
/* Loop l from the loopCurves[l] records at series[l] (as QVGBoundaries2dToGBoundariesSeries
   gives them): its members through QVGParCompositeSeriesToGTypedCurves2d, the loop's last and
   first curves joined as well (a loop is closed). *loops: an array of `count` complex strings
   (QVCalloc; release each with QVGComplexStringFreeMem2d, then QVFree), form and scope 0.
   Status 5 for count <= 0 or a loop without curves; on failure nothing is returned (*loops
   null). */
QV_API void QVGBoundariesSeries2dToGBoundaries(GParCompositeSeries* const series[],
                                               const int loopCurves[], int count, int argA,
                                               int argB, GComplexString2d** loops,
                                               int* status) QV_NOEXCEPT;
QV_API void QVGBoundariesSeries2dToGBoundariesOrder(GParCompositeSeries* const series[],
                                                    const int loopCurves[], int count, int argA,
                                                    int argB, int order, GComplexString2d** loops,
                                                    int* status) QV_NOEXCEPT;
/* Boundaries rebuilt from series arrays of `count` loops (loopCurves, then the arrays as
   above): per loop a complex string whose members are typed curves of tag 151, each holding
   its own GParCompositeSeries (start and end parameters the first and last knots). The result
   replaces boundaries' fields (its previous arrays are not read). Status 5 for count <= 0, a
   loop or curve count below 1, a segment the copy refuses, or segments of one curve whose end
   and next start differ; 6 when memory runs out; on failure boundaries holds nothing. */
QV_API void QVSeriesArray2GBoundaries2d(int count, const int loopCurves[],
                                        const int curveSegments[], const int periodic[],
                                        const int degree[], const int irat[], const int ibase[],
                                        double* const curveSeries[], const double knots[],
                                        GBoundaries2d* boundaries, int* status) QV_NOEXCEPT;

QV_END_C_DECLS

#endif
