// Ellipses and arcs recognised in exchange records through the spline library's conic analysis.
//
// The record is copied and moved by a reference point C of its poles (their centroid) before
// the analysis, so that the conic's digits are not spent on a far position; C is added back to
// the centre found.
#include <kelbra/conic.h>
#include <kelbra/eval.h>
#include <kelbra/memory.h>
#include <kelbra/settings.h>
#include <qvgeom2d/exchange.h>
#include <qvgeom2d/memory.h>

#include <cmath>

#include "frame/exchange_guard.h"
#include "frame/frame.h"
#include "frame/numbers.h"
#include "frame/tol.h"

namespace qv::recognise {

namespace {

struct Vec3 {
  double x = 0, y = 0, z = 0;
};

// The arrays a recognition reads, and a knot count that matches them (summed without
// overflow): anything else is refused with status 5 before it is read.
bool readable(const TAVbsp_curve& r) noexcept {
  return r.order >= 1 && r.num_poles >= 1 && r.num_knots == 0LL + r.order + r.num_poles &&
         r.poles && r.knots && (!r.rational || r.weights);
}

// The copy of the record moved by -C (weighted poles stay weighted: w (pole / w - C)).
bool prepare(Frame& frame, const TAVbsp_curve& record, ExchangeGuard& copy, Vec3* c) noexcept {
  int rc = KB_OK;
  double ref[3];
  KbCurveRefPoint3d(&rc, &record, ref);
  if (rc != KB_OK) {
    const double w = record.rational ? record.weights[0] : 1.0;
    ref[0] = record.poles[0] / w;
    ref[1] = record.poles[1] / w;
    ref[2] = record.poles[2] / w;
  }
  *c = {ref[0], ref[1], ref[2]};
  KbCurveCopy(&rc, &record, copy.out());
  if (rc != KB_OK) {
    QVmapBStoQVerror(rc, frame.status());
    return false;
  }
  TAVbsp_curve& r = *copy.get();
  for (int i = 0; i < r.num_poles; ++i) {
    const double w = r.rational ? r.weights[i] : 1.0;
    for (int k = 0; k < 3; ++k) r.poles[3 * i + k] -= w * ref[k];
  }
  return true;
}

struct Conic {
  int kind = 0;
  double centre[3]{}, major = 0, minor = 0, major_point[3]{}, minor_point[3]{};
};

int analyse(const TAVbsp_curve& r, Conic* c) noexcept {
  int rc = KB_OK;
  KbCurveConicAnalysis(&rc, &r, &c->kind, c->centre, &c->major, &c->minor, c->major_point,
                       c->minor_point);
  return rc;
}

// Start point and first derivative of the record at knots[order - 1].
bool start_of(Frame& frame, const TAVbsp_curve& r, GPosition2d* s, GVector2d* d) noexcept {
  double out[6];
  int rc = KB_OK;
  KbCurveEvalDeriv(&r, r.knots[r.order - 1], 1, out, &rc);
  if (!frame.spline(rc)) return false;
  *s = {out[0], out[1]};
  *d = {out[3], out[4]};
  return true;
}

GPosition2d pole(const TAVbsp_curve& r, int i) noexcept {
  const double w = r.rational ? r.weights[i] : 1.0;
  return {r.poles[3 * i] / w, r.poles[3 * i + 1] / w};
}

double distance(GPosition2d a, const double* b) noexcept {
  return std::hypot(a.x - b[0], a.y - b[1]);
}

unsigned char turning(GPosition2d s, GVector2d d, const double* c) noexcept {
  return (s.x - c[0]) * d.y - (s.y - c[1]) * d.x > 0.0 ? 1 : 0;
}

// The arc rule on a record already moved by its reference point.
void arc_of_moved(Frame& frame, const TAVbsp_curve& rec, GArc2d* arc) noexcept;

// A rational record of order 4 or more that is no quadratic: its Bezier segments reduced to
// rational quadratics and joined into one order-3 record, recognised in turn.
void arc_through_quadratics(Frame& frame, const TAVbsp_curve& rec, GArc2d* arc) noexcept {
  int rc = KB_OK, count = 0;
  TAVbsp_curve** segments = nullptr;
  KbCurveSplitBezier(&rc, &rec, &count, &segments);
  if (!frame.spline(rc)) return;
  struct Release {
    TAVbsp_curve** list;
    int count;
    ~Release() {
      for (int i = 0; i < count; ++i) KbCurveFree(list[i], nullptr);
      KbFree(list);
    }
  } release{segments, count};
  for (int i = 0; i < count; ++i) {
    TAVbsp_curve* quadratic = nullptr;
    KbBezierToRatQuadratic3d(&rc, segments[i], &quadratic);
    if (rc == KB_E_NO_MEMORY) return frame.fail(QV_E_NO_MEMORY);
    if (rc != KB_OK) return frame.fail(QV_E_INVALID_ARG);  // a segment that is no conic
    KbCurveFree(segments[i], nullptr);
    segments[i] = quadratic;
  }
  ExchangeGuard joined(frame);
  KbCurveJoinList(&rc, count, segments, joined.out());
  if (!frame.spline(rc)) return;
  joined->closed = rec.closed;
  arc_of_moved(frame, *joined.get(), arc);
}

void arc_of_moved(Frame& frame, const TAVbsp_curve& rec, GArc2d* arc) noexcept {
  Conic c;
  if (const int rc = analyse(rec, &c); rc != KB_OK) {
    if (rec.rational && rec.order >= 4) return arc_through_quadratics(frame, rec, arc);
    return frame.fail(QV_E_FAILED);
  }
  if (c.kind != KB_CONIC_CIRCLE && c.kind != KB_CONIC_ELLIPSE) return frame.fail(QV_E_INVALID_ARG);
  // A near-straight record has a near-infinite radius: refused on either side.
  const double far = 10.0 * distance_tolerance() / relative_tolerance();
  if (std::fabs(c.centre[0]) > far || std::fabs(c.centre[1]) > far)
    return frame.fail(QV_E_NO_SOLUTION);
  GPosition2d s;
  GVector2d d;
  if (!start_of(frame, rec, &s, &d)) return;
  const GPosition2d first = pole(rec, 0), last = pole(rec, rec.num_poles - 1);
  const GPosition2d centre{c.centre[0], c.centre[1]};
  GEllipse2d& e = arc->ellipse;
  e.center = centre;
  e.orientation = turning(s, d, c.centre);
  if (c.kind == KB_CONIC_ELLIPSE) {
    int rc = KB_OK;
    const double start[3] = {first.x, first.y, 0.0};
    KbConicAxesFromStart3d(&rc, c.centre, start, c.major_point, c.minor_point);
    if (!frame.spline(rc)) return;
    e.majorAxis = {c.major_point[0] - c.centre[0], c.major_point[1] - c.centre[1]};
    e.minorMajorRatio = c.minor / c.major;
    if (rec.closed) {
      arc->startAngle = 0.0;
      arc->endAngle = kTwoPi;
    } else {
      QVEllipseGetParameterFromPosition2d(&e, &first, &arc->startAngle, frame.status());
      if (!frame.ok()) return;
      QVEllipseGetParameterFromPosition2d(&e, &last, &arc->endAngle, frame.status());
      if (!frame.ok()) return;
    }
    if (e.orientation == 0) {
      if (arc->startAngle < qv::kAngleSnap) arc->startAngle = kTwoPi;
      if (std::fabs(arc->endAngle - kTwoPi) < qv::kAngleSnap) arc->endAngle = 0.0;
    } else {
      if (std::fabs(arc->startAngle - kTwoPi) < qv::kAngleSnap) arc->startAngle = 0.0;
      if (arc->endAngle < qv::kAngleSnap) arc->endAngle = kTwoPi;
    }
  } else {
    e.minorMajorRatio = 1.0;
    if (rec.closed) {
      // A whole circle: both ends are the same point, so the angles cannot come from them.
      e.majorAxis = {std::hypot(first.x - centre.x, first.y - centre.y), 0.0};
      arc->startAngle = e.orientation ? 0.0 : kTwoPi;
      arc->endAngle = e.orientation ? kTwoPi : 0.0;
    } else {
      QVStAngEndAngMaj2d(&first, &last, &centre, e.orientation, 0, 0, 0, &e.majorAxis,
                         &arc->startAngle, &arc->endAngle, frame.status());
      if (!frame.ok()) return;
    }
  }
}

}  // namespace

}  // namespace qv::recognise

QV_EXPORT void QVTAVbsp_curveToGEllipse2d(const TAVbsp_curve* record, GEllipse2d* ellipse,
                                          int* status) noexcept {
  qv::Frame frame("QVIcvGEl2d", status);
  namespace r = qv::recognise;
  if (!frame.nonnull(record, ellipse) || !frame.require(r::readable(*record))) return;
  qv::ExchangeGuard copy(frame);
  r::Vec3 ref;
  if (!r::prepare(frame, *record, copy, &ref)) return;
  r::Conic c;
  if (r::analyse(*copy.get(), &c) != KB_OK) return frame.fail(QV_E_FAILED);
  if (c.kind != KB_CONIC_CIRCLE && c.kind != KB_CONIC_ELLIPSE) return frame.fail(QV_E_INVALID_ARG);
  GPosition2d s;
  GVector2d d;
  if (!r::start_of(frame, *copy.get(), &s, &d)) return;
  // Closeness of the start to an axis end: the spline library's tolerance number 0 when set,
  // else its distance tolerance.
  const double t = kbSettings[0] > 0.0 ? kbSettings[0] : KbGetTolerance(1);
  auto near = [&](const double* axis_point, bool opposite) {
    const double p[2] = {opposite ? 2 * c.centre[0] - axis_point[0] : axis_point[0],
                         opposite ? 2 * c.centre[1] - axis_point[1] : axis_point[1]};
    return r::distance(s, p) <= t;
  };
  double major = c.major, minor = c.minor;
  GVector2d axis{c.major_point[0] - c.centre[0], c.major_point[1] - c.centre[1]};
  const bool on_major = near(c.major_point, false) || near(c.major_point, true) ||
                        (c.kind == KB_CONIC_CIRCLE && near(c.minor_point, false));
  const bool on_minor =
      c.kind == KB_CONIC_ELLIPSE && (near(c.minor_point, false) || near(c.minor_point, true));
  if (on_major || on_minor) axis = {s.x - c.centre[0], s.y - c.centre[1]};
  if (!on_major && on_minor) std::swap(major, minor);
  ellipse->majorAxis = axis;
  ellipse->minorMajorRatio = c.kind == KB_CONIC_CIRCLE ? 1.0 : minor / major;
  ellipse->orientation = r::turning(s, d, c.centre);
  ellipse->center = {c.centre[0] + ref.x, c.centre[1] + ref.y};
  frame.post_validate(QVEllipseValid2d, ellipse);
}

QV_EXPORT void QVTAVbsp_curveToGArc2d(const TAVbsp_curve* record, GArc2d* arc,
                                      int* status) noexcept {
  qv::Frame frame("QVIcvGAr2d", status);
  namespace r = qv::recognise;
  if (!frame.nonnull(record, arc) || !frame.require(r::readable(*record))) return;
  qv::ExchangeGuard copy(frame);
  r::Vec3 ref;
  if (!r::prepare(frame, *record, copy, &ref)) return;
  GArc2d found{};
  r::arc_of_moved(frame, *copy.get(), &found);
  if (!frame.ok()) return;
  found.ellipse.center.x += ref.x;
  found.ellipse.center.y += ref.y;
  // The record's length and the arc's must agree to the fit tolerance.
  double record_length = 0.0, arc_length = 0.0;
  int rc = KB_OK;
  KbCurveArcLength(record, 0.0, &record_length, &rc);
  if (!frame.spline(rc)) return;
  QVArcGetLength2d(&found, &arc_length, frame.status());
  if (!frame.ok()) return;
  if (std::fabs(record_length - arc_length) / record_length > qv::fit_tolerance())
    return frame.fail(QV_E_NO_SOLUTION);
  *arc = found;
  frame.post_validate(QVArcValid2d, arc);
}
