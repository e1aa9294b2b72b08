// Composite series to and from typed curves.
#include <qvgeom2d/bspline.h>
#include <qvgeom2d/exchange.h>
#include <qvgeom2d/linestring.h>
#include <qvgeom2d/series.h>
#include <qvgeom2d/tolerance.h>

#include <algorithm>
#include <cmath>

#include "frame/exchange_guard.h"
#include "frame/scratch.h"
#include "frame/tol.h"
#include "typed/series_internal.h"
#include "typed/series_lists.h"
#include "typed/typed_internal.h"

namespace {

// Converts composite series to B-spline typed curves and typed curves to composite series, singly
// or as lists. Apart from a series payload, which is copied directly, both directions pass through
// a list of Bezier pieces: a series is split into pieces that are joined into one spline, and a
// curve becomes a spline record that is cut into pieces and written into series arrays. The list
// functions call the single ones for each element and hand out the result only when the whole list
// has succeeded.
constexpr double kJoinTolerance = 1e-6;

// The series as a B-spline typed curve; order 0: each piece of its own degree. On failure the
// typed curve holds nothing.
void to_typed(qv::Frame& frame, const GParCompositeSeries& s, int argA, int argB, int order,
              GTypedCurve2d* out) noexcept {
  // Set first so that an early return leaves a null payload; the type is not touched until
  // success.
  out->pCurve = nullptr;
  if (!qv::series::require_evaluable(frame, s)) return;
  qv::series::PieceList pieces;
  int rc = KB_OK;
  KbSeriesToBezier(&rc, 2, s.nSegment, s.degree, s.irat, s.ibase, s.curveSeries, s.knots,
                   s.start_end_parameters, argA, argB, order, pieces.count(), pieces.out());
  if (!qv::series::spline_ok(frame, rc)) return;
  qv::ExchangeGuard joined(frame);
  // Joins the pieces into one spline, held by the guard while its content is moved to the typed
  // curve.
  KbBezierJoin(&rc, pieces.size(), pieces.get(), kJoinTolerance, joined.out());
  if (!qv::series::spline_ok(frame, rc)) return;
  GTypedCurve2d curve{qv::typed::new_payload(), QV_TAG_BSPLINE};
  if (!frame.allocated(curve.pCurve)) return;
  QVTAVbsp_curveToGBspCurve2d(joined.get(), static_cast<GBspCurve2d*>(curve.pCurve),
                              frame.status());
  // The payload is still held only by the local curve, so it is freed here, with a separate status
  // to keep the first error.
  if (!frame.ok()) {
    int ignored = QV_OK;
    QVGTypedCurveFreeMem2d(&curve, &ignored);
    return;
  }
  *out = curve;
}

// The series' periodic flag for a curve of the given kind.
int periodic_of(qv::Frame& frame, const GTypedCurve2d& c) noexcept {
  // Reads the payload of line strings and B-splines, so it must not be null; the caller has
  // checked that. Kinds without a case count as not periodic.
  switch (c.type) {
    case QV_TAG_ELLIPSE:
    case QV_TAG_RECTANGLE:
      return 1;
    case QV_TAG_LINE_STRING: {
      // The call takes a record it can modify and the form is read back from it, so it works on a
      // copy of the header.
      GLineString2d header = *static_cast<const GLineString2d*>(c.pCurve);  // the caller's kept
      QVLineStringSetProperties2d(&header, frame.status());
      return frame.ok() && header.form > QV_FORM_OPEN ? 1 : 0;
    }
    case QV_TAG_BSPLINE: {
      const auto* b = static_cast<const GBspCurve2d*>(c.pCurve);
      unsigned char form = 0;
      QVGBspCurveGetForm2d(b, &form, frame.status());
      if (!frame.ok()) return 0;
      // A classified form decides by itself; only an unclassified one is settled by asking whether
      // the curve is closed.
      if (form != QV_FORM_UNCLASSIFIED) return form > QV_FORM_OPEN ? 1 : 0;
      int closed = 0;
      QVGBspCurveIsClosed2d(b, &closed, frame.status());
      return closed;
    }
    default:
      return 0;
  }
}

// A list of typed curves from series, with the joints closed.
void list_to_typed(qv::Frame& frame, int count, const GParCompositeSeries* const* series, int argA,
                   int argB, int order, GTypedCurve2d** typedCurves) noexcept {
  *typedCurves = nullptr;
  if (!frame.require(count > 0 && qv::checked_bytes(count, sizeof(GTypedCurve2d)) > 0)) return;
  // The pointers are tested before anything is allocated, so this return has nothing to free, and
  // series[0] can be read further down.
  for (int i = 0; i < count; ++i)
    if (!frame.nonnull(series[i])) return;
  auto* curves =
      static_cast<GTypedCurve2d*>(QVCalloc(count, static_cast<int>(sizeof(GTypedCurve2d))));
  if (!frame.allocated(curves)) return;
  for (int i = 0; i < count && frame.ok(); ++i) {
    // Order 0 stands for each piece's own degree, but the function with an order refuses values
    // below 1, so the choice is made here.
    if (order == 0)
      QVGParCompositeSeriesToGTypedCurve2d(series[i], argA, argB, &curves[i], frame.status());
    else
      QVGParCompositeSeriesToGTypedCurve2dOrder(series[i], argA, argB, order, &curves[i],
                                                frame.status());
  }
  if (frame.ok()) {
    // Only a list of one series can be periodic as a whole, its end meeting its own start. With
    // several, the flag of a single member says nothing about the list, so when_closed is used.
    const bool periodic = count == 1 && series[0]->periodic == 1;
    qv::series::close_joints(frame, count, curves,
                             periodic ? qv::series::Wrap::close : qv::series::Wrap::when_closed);
  }
  // Frees all count entries, the ones not reached being zero from QVCalloc.
  if (!frame.ok()) return qv::series::free_typed_curves(count, curves);
  *typedCurves = curves;
}

}  // namespace

QV_EXPORT void QVGParCompositeSeriesToGTypedCurve2d(const GParCompositeSeries* series, int argA,
                                                    int argB, GTypedCurve2d* typedCurve,
                                                    int* status) noexcept {
  qv::Frame frame("QVGPCS2GTC2d", status);
  if (!frame.nonnull(series, typedCurve)) return;
  to_typed(frame, *series, argA, argB, 0, typedCurve);
}

QV_EXPORT void QVGParCompositeSeriesToGTypedCurve2dOrder(const GParCompositeSeries* series,
                                                         int argA, int argB, int order,
                                                         GTypedCurve2d* typedCurve,
                                                         int* status) noexcept {
  qv::Frame frame("QVGPCS2GTC2dOrd", status);
  if (!frame.nonnull(series, typedCurve)) return;
  // Done here as well as in to_typed, which is not reached when the order is refused.
  typedCurve->pCurve = nullptr;
  if (!frame.require(order >= 1)) return;  // order 0 would ask for each piece's own degree
  to_typed(frame, *series, argA, argB, order, typedCurve);
}

QV_EXPORT void QVGParCompositeSeriesToGTypedCurves2d(int count, const GParCompositeSeries* series[],
                                                     int argA, int argB,
                                                     GTypedCurve2d** typedCurves,
                                                     int* status) noexcept {
  qv::Frame frame("QVGPCS2GTCs2d", status);
  if (!frame.nonnull(series, typedCurves)) return;
  list_to_typed(frame, count, series, argA, argB, 0, typedCurves);
}

QV_EXPORT void QVGParCompositeSeriesToGTypedCurves2dOrder(int count,
                                                          const GParCompositeSeries* series[],
                                                          int argA, int argB, int order,
                                                          GTypedCurve2d** typedCurves,
                                                          int* status) noexcept {
  qv::Frame frame("QVGPCS2GTCs2dOrd", status);
  if (!frame.nonnull(series, typedCurves)) return;
  *typedCurves = nullptr;
  if (!frame.require(order >= 1)) return;
  list_to_typed(frame, count, series, argA, argB, order, typedCurves);
}

QV_EXPORT void QVGTypedCurve2dToGParCompositeSeries(const GTypedCurve2d* typedCurve,
                                                    GParCompositeSeries* series,
                                                    int* status) noexcept {
  qv::Frame frame("QVGTC2d2GPCS", status);
  if (!frame.nonnull(typedCurve, series, qv::typed::payload_of(typedCurve))) return;
  // A series payload is copied as it is, without being converted to a spline and cut up again.
  if (typedCurve->type == QV_TAG_PAR_SERIES)
    return qv::series::copy_into_new(
        frame, *static_cast<const GParCompositeSeries*>(typedCurve->pCurve), series);
  qv::ExchangeGuard record(frame);
  QVGTypedCurve2dToTAVbsp_curve(typedCurve, record.out(), frame.status());
  if (!frame.ok()) return;
  qv::series::PieceList pieces;
  int rc = KB_OK;
  KbCurveToBezier(&rc, record.get(), pieces.count(), pieces.out());
  if (!qv::series::spline_ok(frame, rc)) return;
  // The width is 2 for plain coordinates and 3 for a rational curve. Order and width come from the
  // whole record, so the pieces share one row size.
  const int order = record->order, width = 2 + (record->rational ? 1 : 0);
  // The arrays must exist before the next call, which writes into them; one segment is allocated
  // for each piece.
  QVGParCompositeSeriesAlloc(pieces.size(), order, width, series, frame.status());
  if (!frame.ok()) return;
  KbBezierToSeries(&rc, 2, pieces.size(), pieces.get(), order, width, series->degree, series->irat,
                   series->ibase, series->curveSeries, series->knots, series->start_end_parameters);
  if (!frame.spline(rc)) return;
  // Set last and from the typed curve, since the conversion from pieces is not given the flag.
  series->periodic = periodic_of(frame, *typedCurve);
}

QV_EXPORT void QVGTypedCurves2dToGParCompositeSeries(int count, const GTypedCurve2d curves[],
                                                     GParCompositeSeries** series,
                                                     int* status) noexcept {
  qv::Frame frame("QVGTCs2d2GPCS", status);
  if (!frame.nonnull(curves, series)) return;
  *series = nullptr;
  if (!frame.require(count > 0 && qv::checked_bytes(count, sizeof(GParCompositeSeries)) > 0))
    return;
  auto* records = static_cast<GParCompositeSeries*>(
      QVCalloc(count, static_cast<int>(sizeof(GParCompositeSeries))));
  if (!frame.allocated(records)) return;
  for (int i = 0; i < count && frame.ok(); ++i)
    QVGTypedCurve2dToGParCompositeSeries(&curves[i], &records[i], frame.status());
  // The records are freed as a whole, those after the failing one still being zero, and series
  // stays null.
  if (!frame.ok()) return qv::series::free_records(count, records);
  *series = records;
}
