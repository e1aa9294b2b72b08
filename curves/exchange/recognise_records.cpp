// Elementary curves read from the spline library's records: its ellipse and arc records, and
// exchange records taken as lines, line strings and rectangles, or as a typed curve of the kind
// asked for. Poles are divided by their weights.
#include <qvgeom2d/exchange.h>
#include <qvgeom2d/linestring.h>
#include <qvgeom2d/memory.h>
#include <qvgeom2d/typed.h>

#include <cmath>

#include "frame/frame.h"
#include "frame/scratch.h"
#include "frame/tol.h"
#include "typed/kinds.h"

namespace qv::recognise {
namespace {

// Poles lie in the record as x, y, z triples with the weight multiplied in, so pole i starts at
// index 3 * i and z is dropped. A stored (6, 4, 0) of weight 2 gives the point (3, 2). The weight
// is divided by unchecked, so callers run readable() on the record first.
GPosition2d pole_of(const TAVbsp_curve& r, int i) noexcept {
  const double w = r.rational ? r.weights[i] : 1.0;
  return {r.poles[3 * i] / w, r.poles[3 * i + 1] / w};
}

// A record whose poles (and weights) can be read; positive weights.
bool readable(Frame& frame, const TAVbsp_curve& r) noexcept {
  if (!frame.require(r.poles && r.num_poles >= 1 && (!r.rational || r.weights))) return false;
  // A record that is not rational skips the loop, so its weights pointer may be null. The test is
  // written as a negation so that a NaN weight fails too.
  for (int i = 0; r.rational && i < r.num_poles; ++i)
    if (!(r.weights[i] > 0.0)) {
      frame.fail(QV_E_BAD_WEIGHT);
      return false;
    }
  return true;
}

// The ellipse of an ellipse record; false (status 5) when its radius or scale is unusable.
bool ellipse_of(Frame& frame, const TAVellipse& e, GEllipse2d* out) noexcept {
  const double* m = e.matrix;
  if (!frame.require(std::isfinite(e.major_radius) && e.major_radius != 0.0 &&
                     std::isfinite(m[15]) && m[15] != 0.0))
    return false;
  // The last matrix entry divides the axes but not the centre: radius 4 with m[0] = 1, m[4] = 0
  // and m[15] = 2 gives the major axis (2, 0).
  const double s = 1.0 / m[15], a = e.major_radius;
  out->center = {e.center[0], e.center[1]};
  out->majorAxis = {a * m[0] * s, a * m[4] * s};
  // The scale would multiply both radii alike, so it drops out of the ratio.
  out->minorMajorRatio = e.minor_radius / a;
  // The determinant of the matrix's x, y part tells whether the frame is mirrored: m[0] = 1 and
  // m[5] = -1 with zeros elsewhere give -1, hence orientation 0, clockwise.
  out->orientation = m[0] * m[5] - m[1] * m[4] > 0.0 ? 1 : 0;
  return true;
}

double length(GVector2d v) noexcept { return std::sqrt(v.x * v.x + v.y * v.y); }

// Neighbouring sides at a right angle: the vector library's test, or a corner that misses the
// right angle by less than the distance tolerance over the longer side (far from the origin the
// corners' own rounding exceeds the angular test).
bool square_corner(const GVector2d& a, const GVector2d& b, double d) noexcept {
  if (OvVectorsPerpendicular(&a, &b) != 0) return true;
  // The dot product over the longer side is the length of the shorter side's shadow on it, a
  // distance that can be held against d. Sides (100, 0) and (0.001, 10) give 0.1 / 100 = 0.001.
  const double dot = a.x * b.x + a.y * b.y, longer = std::fmax(length(a), length(b));
  return longer > 0.0 && std::fabs(dot) / longer <= d;
}

}  // namespace
}  // namespace qv::recognise

QV_EXPORT void QVTAVellipseToGEllipse2d(const TAVellipse* source, GEllipse2d* ellipse,
                                        int* status) noexcept {
  qv::Frame frame("QVIelGEl2d", status);
  if (!frame.nonnull(source, ellipse)) return;
  // Built in a local, so a record that ellipse_of() refuses leaves the caller's ellipse as it was.
  GEllipse2d e;
  if (!qv::recognise::ellipse_of(frame, *source, &e)) return;
  *ellipse = e;
  frame.post_validate(QVEllipseValid2d, static_cast<const GEllipse2d*>(ellipse));
}

QV_EXPORT void QVTAVarcToGArc2d(const TAVarc* source, GArc2d* arc, int* status) noexcept {
  qv::Frame frame("QVIarGAr2d", status);
  if (!frame.nonnull(source, arc)) return;
  const TAVellipse& el = source->ellipse;
  GArc2d a{};
  // This call also establishes that m[15] is finite and not zero, which the division for s below
  // relies on.
  if (!qv::recognise::ellipse_of(frame, el, &a.ellipse)) return;
  // A negative sweep runs the other way round the record's frame.
  if (source->sweep_angle < 0.0) a.ellipse.orientation = a.ellipse.orientation ? 0 : 1;
  const double* m = el.matrix;
  const double s = 1.0 / m[15];
  // The record's angles are not copied. Each becomes a point of the plane through the record's
  // matrix, and the ellipse built above is then asked for its own parameter there, which accounts
  // for a mirrored frame or a reversed sense.
  auto point_at = [&](double angle) {
    const double x = el.major_radius * std::cos(angle), y = el.minor_radius * std::sin(angle);
    return GPosition2d{el.center[0] + s * (m[0] * x + m[1] * y),
                       el.center[1] + s * (m[4] * x + m[5] * y)};
  };
  const GPosition2d p0 = point_at(source->start_angle);
  // The sweep keeps its sign here: start 1 and sweep -0.5 end at angle 0.5.
  const GPosition2d p1 = point_at(source->start_angle + source->sweep_angle);
  QVEllipseGetParameterFromPosition2d(&a.ellipse, &p0, &a.startAngle, frame.status());
  if (!frame.ok()) return;
  QVEllipseGetParameterFromPosition2d(&a.ellipse, &p1, &a.endAngle, frame.status());
  if (!frame.ok()) return;
  *arc = a;
  frame.post_validate(QVArcValid2d, static_cast<const GArc2d*>(arc));
}

QV_EXPORT void QVTAVbsp_curveToGLine2d(const TAVbsp_curve* record, GLine2d* line,
                                       int* status) noexcept {
  qv::Frame frame("QVIcvGLn2d", status);
  if (!frame.nonnull(record, line) || !qv::recognise::readable(frame, *record)) return;
  const GPosition2d a = qv::recognise::pole_of(*record, 0);
  // Poles between the first and the last are ignored, whatever shape they make. A record with one
  // pole passes the same point twice.
  const GPosition2d b = qv::recognise::pole_of(*record, record->num_poles - 1);
  QVLineByPtPt2d(line, &a, &b, frame.status());  // validates the line it builds
}

QV_EXPORT void QVTAVbsp_curveToGLineStringOpt2d(const TAVbsp_curve* record, int allocFlag,
                                                GLineString2d* lineString, int* status) noexcept {
  qv::Frame frame("QVIcvGLSOp2d", status);
  if (!frame.nonnull(record, lineString) || !qv::recognise::readable(frame, *record)) return;
  const int n = record->num_poles;
  // A nonzero flag puts a new array in place of whatever pPoints held, without reading or freeing
  // it. With flag 0 the caller's array must have room for num_poles points.
  if (allocFlag != 0) {
    qv::Owned<GPosition2d> points = qv::Owned<GPosition2d>::alloc(n);
    if (!frame.allocated(points.get())) return;
    lineString->pPoints = points.release();
  } else if (!frame.require(lineString->pPoints != nullptr)) {
    return;
  }
  lineString->numPoints = n;
  for (int i = 0; i < n; ++i) lineString->pPoints[i] = qv::recognise::pole_of(*record, i);
  // Runs after the points are stored because it works from the line string alone.
  QVLineStringSetProperties2d(lineString, frame.status());
  if (!frame.ok()) return;
  frame.post_validate(QVLineStringValid2d, static_cast<const GLineString2d*>(lineString));
}

QV_EXPORT void QVTAVbsp_curveToGLineString2d(const TAVbsp_curve* record, GLineString2d* lineString,
                                             int* status) noexcept {
  qv::Frame frame(status);
  QVTAVbsp_curveToGLineStringOpt2d(record, 1, lineString, frame.status());
}

QV_EXPORT void QVTAVbsp_curveToGRectangle2d(const TAVbsp_curve* record, GRectangle2d* rectangle,
                                            int* status) noexcept {
  qv::Frame frame("QVIcvGRc2d", status);
  if (!frame.nonnull(record, rectangle) || !qv::recognise::readable(frame, *record)) return;
  // Four sides as an order-2 curve take five poles, the last repeating the first.
  if (!frame.require(record->order == 2 && record->num_poles == 5)) return;
  GPosition2d P[5];
  for (int i = 0; i < 5; ++i) P[i] = qv::recognise::pole_of(*record, i);
  const double d = qv::distance_tolerance();
  if (!frame.require(!(static_cast<double>(OvDistance(&P[0], &P[4])) > d))) return;
  GVector2d V[4];
  // V[0] is the width and V[1] the height. V[2] and V[3] run back along the opposite sides, so the
  // test below compares lengths, not vectors.
  for (int i = 0; i < 4; ++i) V[i] = {P[i + 1].x - P[i].x, P[i + 1].y - P[i].y};
  using qv::recognise::length;
  // A width within the distance tolerance gives no ratio (an infinite or NaN one).
  if (!frame.require(length(V[0]) > d && !(std::fabs(length(V[0]) - length(V[2])) > d) &&
                     !(std::fabs(length(V[1]) - length(V[3])) > d)))
    return;
  // Three corners suffice: the outline is closed within the tolerance, so the fourth angle follows
  // from the others.
  for (int i = 0; i < 3; ++i)
    if (!frame.require(qv::recognise::square_corner(V[i], V[i + 1], d))) return;
  const double ratio = length(V[1]) / length(V[0]);
  rectangle->anchorPoint = P[0];
  rectangle->widthVector = V[0];
  // The sign tells on which side of the width the height lies. Corners (0,0), (4,0), (4,2), (0,2)
  // have cross product 8 and ratio 0.5; with the height going down to (4,-2) the ratio is -0.5.
  rectangle->heightWidthRatio = V[0].x * V[1].y - V[0].y * V[1].x > 0.0 ? ratio : -ratio;
  frame.post_validate(QVRectangleValid2d, static_cast<const GRectangle2d*>(rectangle));
}

QV_EXPORT void QVTAVbsp_curveToGTypedCurve2d(const TAVbsp_curve* record, unsigned char type,
                                             GTypedCurve2d* typedCurve, int* status) noexcept {
  qv::Frame frame("QVIcvGTC2d", status);
  if (!frame.nonnull(record, typedCurve)) return;
  // The block is requested without naming a kind, so it has to serve whichever struct the switch
  // casts it to. The record itself is checked by the converter chosen there.
  void* payload = qv::typed::new_payload();
  if (!frame.allocated(payload)) return;
  typedCurve->pCurve = payload;
  // Each kind has its own reading of the record.
  switch (type) {
    case QV_TAG_LINE:
      QVTAVbsp_curveToGLine2d(record, static_cast<GLine2d*>(payload), frame.status());
      break;
    case QV_TAG_LINE_STRING:
      QVTAVbsp_curveToGLineStringOpt2d(record, 1, static_cast<GLineString2d*>(payload),
                                       frame.status());
      break;
    case QV_TAG_RECTANGLE:
      QVTAVbsp_curveToGRectangle2d(record, static_cast<GRectangle2d*>(payload), frame.status());
      break;
    case QV_TAG_ELLIPSE:
      QVTAVbsp_curveToGEllipse2d(record, static_cast<GEllipse2d*>(payload), frame.status());
      break;
    case QV_TAG_ARC:
      QVTAVbsp_curveToGArc2d(record, static_cast<GArc2d*>(payload), frame.status());
      break;
    case QV_TAG_BSPLINE:
      QVTAVbsp_curveToGBspCurve2d(record, static_cast<GBspCurve2d*>(payload), frame.status());
      break;
    // A complex string is a known tag that has no reading here, so it gets a different status from
    // an unknown tag.
    case QV_TAG_COMPLEX_STRING:
      return frame.fail(QV_E_BAD_TYPE);
    default:
      return frame.fail(QV_E_INVALID_ARG);
  }
  // Stored before the status is looked at, so a conversion that failed still leaves a tag matching
  // the payload's kind.
  typedCurve->type = type;
  if (!frame.ok()) return;
  frame.post_validate(QVGTypedCurveValid2d, static_cast<const GTypedCurve2d*>(typedCurve));
}
