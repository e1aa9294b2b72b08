// The 4x4 transformation of a typed curve, which may change the curve's kind: a general matrix
// bends rectangles into quadrilaterals, turns conics into other conics and may flatten anything
// onto a line or a point. Results live on the caller's buffers; a similarity goes through the
// kind's own 2-D transformation.
#include <kelbra/geom.h>
#include <qvgeom2d/convert.h>
#include <qvgeom2d/exchange.h>
#include <qvgeom2d/fitcurve.h>
#include <qvgeom2d/tolerance.h>
#include <qvgeom2d/typed.h>

#include <cmath>
#include <cstring>

#include "frame/exchange_guard.h"
#include "frame/scratch.h"
#include "frame/tol.h"
#include "typed/points.h"
#include "typed/typed_internal.h"

using qv::typed::payload_of;

namespace {

struct Buffers {
  GPosition2d* points;
  GPosition2d* poles;
  double* knots;
  double* weights;
};

// The row-vector matrix has no perspective part and its linear part keeps angles.
bool is_similarity(const double* m, double t2) noexcept {
  return std::fabs(m[3]) < t2 && std::fabs(m[7]) < t2 &&
         std::fabs((m[0] * m[0] + m[4] * m[4]) - (m[1] * m[1] + m[5] * m[5])) < t2 &&
         std::fabs(m[0] * m[1] + m[4] * m[5]) < t2;
}

class Mapper {
 public:
  Mapper(qv::Frame& frame, const double* m, const Buffers& buffers, int* type_changed,
         int* is_point, GTypedCurve2d* target, GPosition2d* point) noexcept
      : frame_(frame),
        m_(m),
        buf_(buffers),
        type_changed_(type_changed),
        is_point_(is_point),
        target_(target),
        point_(point),
        t_(qv::distance_tolerance()) {}

  // The similarity through the kind's 2-D transformation, the target's arrays on the caller's
  // buffers. False (status cleared) when the kind cannot take that way.
  bool similarity(const GTypedCurve2d& source) noexcept;

  void line(const GLine2d& s) noexcept;
  void line_string(const GLineString2d& s) noexcept;
  void rectangle(const GRectangle2d& s) noexcept;
  void conic(const GTypedCurve2d& source) noexcept;
  void bspline(const GBspCurve2d& s) noexcept;

 private:
  // The target as a B-spline record on the caller's buffers, holding a copy of `s` (no
  // associated curve). False (status 5) when a buffer it needs is missing.
  bool spline_on_buffers(const GBspCurve2d& s, bool need_weights) noexcept;
  bool map_point(const GPosition2d& p, GPosition2d* out) noexcept;
  // The homogeneous coordinate W of a source point; the straight piece between two points maps
  // to the straight piece between their images only while W keeps its sign along it.
  double w_at(const GPosition2d& p) const noexcept { return p.x * m_[3] + p.y * m_[7] + 1.0; }
  bool same_side(const GPosition2d& a, const GPosition2d& b) noexcept;
  void map_spline(GBspCurve2d& c) noexcept;
  // Classification of a line-string or B-spline result by its points.
  void classify_points(int n, const GPosition2d* p) noexcept;
  void classify_spline(GBspCurve2d& c) noexcept;
  void become_point(const GPosition2d& p) noexcept {
    *type_changed_ = *is_point_ = 1;
    *point_ = p;
  }
  GLineString2d& as_line_string() noexcept {
    target_->type = QV_TAG_LINE_STRING;
    return *static_cast<GLineString2d*>(target_->pCurve);
  }

  qv::Frame& frame_;
  const double* m_;
  Buffers buf_;
  int* type_changed_;
  int* is_point_;
  GTypedCurve2d* target_;
  GPosition2d* point_;
  double t_;
};

bool Mapper::similarity(const GTypedCurve2d& source) noexcept {
  GTransf2d transf;
  int rc = 0;
  OvTransfFrom4x4(m_, &transf, &rc);
  if (rc != 0) return false;
  GTypedCurve2d from = source;
  GBspCurve2d bare;  // a B-spline without its associated curve, which the target cannot own
  switch (source.type) {
    case QV_TAG_LINE_STRING: {
      if (!buf_.points) return false;
      const auto& s = *static_cast<const GLineString2d*>(source.pCurve);
      as_line_string() = GLineString2d{buf_.points, s.numPoints, 0, 0};
      break;
    }
    case QV_TAG_BSPLINE:
      bare = *static_cast<const GBspCurve2d*>(source.pCurve);
      bare.pCurve = nullptr;
      from.pCurve = &bare;
      if (!spline_on_buffers(bare, bare.rational != 0)) {
        frame_.clear();
        return false;
      }
      break;
    case QV_TAG_LINE:
    case QV_TAG_RECTANGLE:
    case QV_TAG_ELLIPSE:
    case QV_TAG_ARC:
      break;
    default:  // a chain has no member records in the caller's payload
      return false;
  }
  QVTypedCurveTransform2d(&from, &transf, target_, frame_.status());
  if (frame_.ok()) return true;
  frame_.clear();
  return false;
}

bool Mapper::map_point(const GPosition2d& p, GPosition2d* out) noexcept {
  int rc = 0;
  OvTransf4x4Apply(m_, &p, out, &rc);
  if (rc != 0) frame_.fail(QV_E_NO_SOLUTION);  // the point maps to infinity
  return rc == 0;
}

bool Mapper::same_side(const GPosition2d& a, const GPosition2d& b) noexcept {
  const bool ok = (w_at(a) > 0.0) == (w_at(b) > 0.0);
  if (!ok) frame_.fail(QV_E_NO_SOLUTION);  // the piece passes through infinity
  return ok;
}

void Mapper::line(const GLine2d& s) noexcept {
  GPosition2d a, b, ma, mb;
  QVLineGetEndPoints2d(&s, &a, &b, frame_.status());
  if (!frame_.ok() || !same_side(a, b) || !map_point(a, &ma) || !map_point(b, &mb)) return;
  const double dx = mb.x - ma.x, dy = mb.y - ma.y;
  if (!(dx * dx + dy * dy > t_ * t_)) return become_point(ma);
  target_->type = QV_TAG_LINE;
  QVLineByPtPt2d(static_cast<GLine2d*>(target_->pCurve), &ma, &mb, frame_.status());
}

void Mapper::line_string(const GLineString2d& s) noexcept {
  if (!frame_.nonnull(buf_.points)) return;
  if (!frame_.require(s.numPoints >= 1 && s.pPoints)) return;
  qv::Scratch<GPosition2d> mapped(s.numPoints);
  if (!frame_.allocated(mapped.data())) return;
  for (int i = 0; i < s.numPoints; ++i) {
    if (i > 0 && !same_side(s.pPoints[i - 1], s.pPoints[i])) return;
    if (!map_point(s.pPoints[i], &mapped[i])) return;
  }
  int repeated = 0, kept = 0;
  QVDuplicatePoints(s.numPoints, &mapped.data()->x, 2, 1, &repeated, &kept, &buf_.points->x,
                    frame_.status());
  if (!frame_.ok()) return;
  as_line_string() = GLineString2d{buf_.points, kept, 0, 0};
  classify_points(kept, buf_.points);
}

void Mapper::rectangle(const GRectangle2d& s) noexcept {
  if (!frame_.nonnull(buf_.points)) return;
  GPosition2d* p = buf_.points;
  QVRectGetCorners2d(&s, p, frame_.status());
  if (!frame_.ok()) return;
  p[4] = p[0];
  for (int i = 0; i < 4; ++i)
    if (!same_side(p[i], p[i + 1])) return;
  for (int i = 0; i < 5; ++i)
    if (!map_point(p[i], &p[i])) return;
  as_line_string() = GLineString2d{p, 5, 0, 0};
  classify_points(5, p);
  if (!frame_.ok() || *is_point_ || target_->type != QV_TAG_LINE_STRING) return;
  // Still a rectangle when opposite sides keep their lengths and the corner stays square.
  auto sq = [](const GPosition2d& a, const GPosition2d& b) {
    return (b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y);
  };
  const double t2 = t_ * t_;
  const double l01 = std::sqrt(sq(p[0], p[1])), l12 = std::sqrt(sq(p[1], p[2]));
  const bool square =
      std::fabs(sq(p[0], p[1]) - sq(p[2], p[3])) <= t2 &&
      std::fabs(sq(p[1], p[2]) - sq(p[3], p[4])) <= t2 && l01 > 0.0 && l12 > 0.0 &&
      std::fabs(((p[1].x - p[0].x) * (p[2].x - p[1].x) + (p[1].y - p[0].y) * (p[2].y - p[1].y)) /
                (l01 * l12)) < t_;
  if (!square) {
    *type_changed_ = 1;
    return;
  }
  GRectangle2d r;
  QVRectBy3Pts2d(&p[0], &p[1], &p[2], &r, frame_.status());
  if (!frame_.ok()) return;
  target_->type = QV_TAG_RECTANGLE;
  *static_cast<GRectangle2d*>(target_->pCurve) = r;
}

void Mapper::conic(const GTypedCurve2d& source) noexcept {
  qv::typed::TempSpline form;
  if (source.type == QV_TAG_ELLIPSE)
    QVGEllipse2dToGBspCurve2d(static_cast<const GEllipse2d*>(source.pCurve), form.get(),
                              frame_.status());
  else
    QVGArc2dToGBspCurve2d(static_cast<const GArc2d*>(source.pCurve), form.get(), frame_.status());
  if (!frame_.ok() || !spline_on_buffers(*form.get(), true)) return;
  auto& c = *static_cast<GBspCurve2d*>(target_->pCurve);
  map_spline(c);
  if (!frame_.ok()) return;
  *type_changed_ = 1;
  classify_spline(c);
  if (!frame_.ok() || *is_point_ || target_->type != QV_TAG_BSPLINE) return;
  // Neither a point nor a line: the image of a conic is a conic, read back from its B-spline
  // form. A failed reading leaves the B-spline on the caller's buffers, reported.
  if (source.type == QV_TAG_ELLIPSE) {
    GEllipse2d e;
    QVGBspCurve2dToGEllipse2d(&c, &e, frame_.status());
    if (!frame_.ok()) return;
    *static_cast<GEllipse2d*>(target_->pCurve) = e;
  } else {
    GArc2d a;
    QVGBspCurve2dToGArc2d(&c, &a, frame_.status());
    if (!frame_.ok()) return;
    *static_cast<GArc2d*>(target_->pCurve) = a;
  }
  target_->type = source.type;
  *type_changed_ = 0;
}

void Mapper::bspline(const GBspCurve2d& s) noexcept {
  const bool perspective = m_[3] != 0.0 || m_[7] != 0.0;
  if (!spline_on_buffers(s, s.rational != 0 || perspective)) return;
  auto& c = *static_cast<GBspCurve2d*>(target_->pCurve);
  map_spline(c);
  if (!frame_.ok()) return;
  classify_spline(c);
}

bool Mapper::spline_on_buffers(const GBspCurve2d& s, bool need_weights) noexcept {
  if (!frame_.nonnull(buf_.poles, buf_.knots)) return false;
  if (need_weights && !frame_.nonnull(buf_.weights)) return false;
  if (!frame_.require(s.pPoles && s.pKnots && s.numPoles >= 1 &&
                      s.numKnots == s.numPoles + s.order && (!s.rational || s.pWeights)))
    return false;
  const std::size_t n = s.numPoles;
  std::memmove(buf_.poles, s.pPoles, n * sizeof(GPosition2d));
  std::memmove(buf_.knots, s.pKnots, s.numKnots * sizeof(double));
  GBspCurve2d c = s;
  c.pPoles = buf_.poles;
  c.pKnots = buf_.knots;
  c.pWeights = need_weights ? buf_.weights : nullptr;
  c.pCurve = nullptr;
  if (need_weights) {
    for (std::size_t i = 0; i < n; ++i) buf_.weights[i] = s.rational ? s.pWeights[i] : 1.0;
    c.rational = 1;
  }
  target_->type = QV_TAG_BSPLINE;
  *static_cast<GBspCurve2d*>(target_->pCurve) = c;
  return true;
}

// Homogeneous poles (w x, w y, w) map to (w X, w Y, w W): the Cartesian pole becomes
// (X / W, Y / W) and its weight w W. A polynomial curve under an affine matrix maps pole by pole.
void Mapper::map_spline(GBspCurve2d& c) noexcept {
  const std::size_t n = c.numPoles;
  for (std::size_t i = 0; i < n; ++i) {
    GPosition2d& p = c.pPoles[i];
    if (!c.rational) {
      if (!map_point(p, &p)) return;
      continue;
    }
    const double x = p.x * m_[0] + p.y * m_[4] + m_[12];
    const double y = p.x * m_[1] + p.y * m_[5] + m_[13];
    const double w = p.x * m_[3] + p.y * m_[7] + 1.0;
    if (!(std::fabs(w) >= qv::kTiny)) return frame_.fail(QV_E_NO_SOLUTION);
    p = GPosition2d{x / w, y / w};
    c.pWeights[i] *= w;
  }
  // The homogeneous poles describe the same curve with every weight negated; weights of both
  // signs mean the curve itself passes through infinity.
  if (c.rational) {
    bool positive = false, negative = false;
    for (std::size_t i = 0; i < n; ++i) (c.pWeights[i] > 0.0 ? positive : negative) = true;
    if (positive && negative) return frame_.fail(QV_E_NO_SOLUTION);
    if (negative)
      for (std::size_t i = 0; i < n; ++i) c.pWeights[i] = -c.pWeights[i];
  }
  const bool periodic = c.form == QV_FORM_PERIODIC;
  QVSetScope2d(static_cast<int>(n), c.pPoles, 0, nullptr, &c.scope, frame_.status());
  if (!frame_.ok()) return;
  QVSetForm2d(&c, periodic ? 1 : 0, &c.form, frame_.status());
}

void Mapper::classify_points(int n, const GPosition2d* p) noexcept {
  int kind = 0;
  GPosition2d at;
  GVector2d dir;
  QVLeastSqPointLinePlane2d(n, p, &kind, &at, &dir, frame_.status());
  if (!frame_.ok()) return;
  if (kind == QV_FIT_POINT) return become_point(at);
  if (kind == QV_FIT_LINE) {
    double end = 0.0;
    for (int i = 0; i < n; ++i)
      end = std::fmax(end, (p[i].x - at.x) * dir.x + (p[i].y - at.y) * dir.y);
    *type_changed_ = 1;
    target_->type = QV_TAG_LINE;
    *static_cast<GLine2d*>(target_->pCurve) = GLine2d{at, {dir.x, dir.y}, 0.0, end};
    return;
  }
  QVLineStringSetProperties2d(static_cast<GLineString2d*>(target_->pCurve), frame_.status());
}

void Mapper::classify_spline(GBspCurve2d& c) noexcept {
  int kind = 0;
  GPosition2d at;
  GVector2d dir;
  QVLeastSqPointLinePlane2d(static_cast<int>(c.numPoles), c.pPoles, &kind, &at, &dir,
                            frame_.status());
  if (!frame_.ok() || kind == QV_FIT_PLANE) return;
  *type_changed_ = 1;
  if (kind == QV_FIT_POINT) return become_point(at);
  // On a line: the curve's own extent along it, which may fall short of its poles'.
  qv::ExchangeGuard record(frame_);
  QVGBspCurve2dToTAVbsp_curve(&c, record.out(), frame_.status());
  if (!frame_.ok()) return;
  double e0[3], e1[3];
  int rc = 0;
  KbCurveLinearExtent(&rc, record.get(), e0, e1);
  if (!frame_.spline(rc)) return;
  const GPosition2d a{e0[0], e0[1]}, b{e1[0], e1[1]};
  if (OvPositionsEqual(&a, &b)) return become_point(qv::typed::midpoint(a, b));
  target_->type = QV_TAG_LINE;
  QVLineByPtPt2d(static_cast<GLine2d*>(target_->pCurve), &a, &b, frame_.status());
}

}  // namespace

QV_EXPORT void QVTypedCurveTransform4x42d(const double matrix[16], const GTypedCurve2d* source,
                                          GPosition2d* pointBuffer, GPosition2d* poleBuffer,
                                          double* knotBuffer, double* weightBuffer,
                                          int* typeChanged, int* isPoint, GTypedCurve2d* target,
                                          GPosition2d* point, int* status) noexcept {
  qv::Frame frame("QVTCTr4x42d", status);
  if (!frame.nonnull(matrix, source, typeChanged, isPoint, target, point, payload_of(source),
                     payload_of(target)))
    return;
  *typeChanged = *isPoint = 0;
  const double t = qv::distance_tolerance();
  Mapper map(frame, matrix, {pointBuffer, poleBuffer, knotBuffer, weightBuffer}, typeChanged,
             isPoint, target, point);
  if (!(is_similarity(matrix, t * t) && map.similarity(*source))) {
    const void* s = source->pCurve;
    switch (source->type) {  // each kind maps by its own rule here
      case QV_TAG_LINE:
        map.line(*static_cast<const GLine2d*>(s));
        break;
      case QV_TAG_LINE_STRING:
        map.line_string(*static_cast<const GLineString2d*>(s));
        break;
      case QV_TAG_RECTANGLE:
        map.rectangle(*static_cast<const GRectangle2d*>(s));
        break;
      case QV_TAG_ELLIPSE:
      case QV_TAG_ARC:
        map.conic(*source);
        break;
      case QV_TAG_BSPLINE:
        map.bspline(*static_cast<const GBspCurve2d*>(s));
        break;
      default:
        return frame.fail(QV_E_BAD_TYPE);
    }
  }
  if (!frame.ok() || *isPoint) return;
  frame.post_validate(QVGTypedCurveValid2d, static_cast<const GTypedCurve2d*>(target));
}
