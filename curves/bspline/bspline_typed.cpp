// The B-spline curve's row of the kind table.
#include <kelbra/extract.h>
#include <kelbra/memory.h>
#include <qvgeom2d/bspline.h>
#include <qvgeom2d/distance.h>
#include <qvgeom2d/exchange.h>
#include <qvgeom2d/offset.h>
#include <qvgeom2d/region.h>
#include <qvgeom2d/text.h>
#include <qvgeom2d/tolerance.h>

#include <cmath>

#include "analysis/intersect/line_columns.h"
#include "analysis/region/moments.h"
#include "analysis/relation/relation_columns.h"
#include "curves/bspline/bspline_internal.h"
#include "frame/exchange_guard.h"
#include "frame/frame.h"
#include "frame/tol.h"
#include "io/text/rows.h"
#include "typed/edit.h"
#include "typed/kinds.h"
#include "typed/points.h"

namespace qv::typed {

namespace {
using Rec = GBspCurve2d;
static_assert(sizeof(Rec) <= kPayloadBytes);

void alloc_sized(int count, int order, int rational, void* record, int* status) noexcept {
  Frame frame(status);
  if (!frame.require(order >= 1 && order <= 255)) return;  // the record holds the order in a byte
  QVGBspCurve2dAllocMem(count, static_cast<unsigned char>(order), rational,
                        static_cast<Rec*>(record), frame.status());
}
void alloc_like(const void* model, void* record, int* status) noexcept {
  const Rec& m = *static_cast<const Rec*>(model);
  Frame frame(status);
  if (!frame.require(m.numPoles <= INT32_MAX)) return;
  QVGBspCurve2dAllocMem(static_cast<int>(m.numPoles), m.order, m.rational,
                        static_cast<Rec*>(record), frame.status());
}
// The arrays, then the associated curve the record owns (a typed-curve record and its payload).
void free_inner(void* record, int* status) noexcept {
  Rec* c = static_cast<Rec*>(record);
  Frame frame(status);
  QVGBspCurveFreeMem2d(c, frame.status());
  if (!frame.ok() || !c->pCurve) return;
  QVGTypedCurveFreeAll2d(c->pCurve, frame.status());
  c->pCurve = nullptr;
}

// The reversal may work in place, so its source is not const; a distinct target leaves the
// source as it was.
void reverse(const void* source, void* target, int* status) noexcept {
  QVBspCurveReverse2d(static_cast<Rec*>(const_cast<void*>(source)), static_cast<Rec*>(target),
                      status);
}

// A curve whose poles all lie at one point (its scope, computed and kept when unknown).
void degenerate(void* record, int* degenerate, GPosition2d* point, int* status) noexcept {
  Rec& c = *static_cast<Rec*>(record);
  if (c.numPoles > 0 && !c.pPoles) {
    *status = QV_E_INVALID_ARG;
    return;
  }
  if (c.scope == QV_SCOPE_UNCLASSIFIED) {
    QVSetScope2d(static_cast<int>(c.numPoles), c.pPoles, 0, nullptr, &c.scope, status);
    if (*status != QV_OK) return;
  }
  if (c.scope != QV_SCOPE_POINT) return;
  *degenerate = 1;
  *point = centroid(c.pPoles, c.numPoles);
}

void evaluate(const void* record, double t, GPosition2d* position, GVector2d d[2],
              int* status) noexcept {
  GPosition2d out[3];
  QVBspCurveEval2d(*static_cast<const Rec*>(record), t, 2, out, status);
  if (*status != QV_OK) return;
  *position = out[0];
  d[0] = {out[1].x, out[1].y};
  d[1] = {out[2].x, out[2].y};
}

void tangent(const void* record, double t, GVector2d* tangent, int* status) noexcept {
  GPosition2d out[2];
  QVBspCurveEval2d(*static_cast<const Rec*>(record), t, 1, out, status);
  if (*status != QV_OK) return;
  const double len = std::hypot(out[1].x, out[1].y);
  if (!(len >= distance_tolerance())) {
    *status = QV_E_ZERO_TANGENT;
    return;
  }
  *tangent = {out[1].x / len, out[1].y / len};
}

// The knot parameter at the ratio of the range; the caller's range is not used.
void parameter_from_ratio(const void* record, double, double, double ratio, double* parameter,
                          int* status) noexcept {
  QVGBspCurveGetParameterFromRatio2d(static_cast<const Rec*>(record), ratio, parameter, status);
}

// From the parameter of `from` on, toward the last knot (direction 1) or the first (-1). The
// curve's own walk reports a point past an end as a failure, never as `beyond`.
void find_point_along(const void* record, GPosition2d from, int direction, double distance,
                      GPosition2d* point, double* parameter, int*, int* status) noexcept {
  const Rec* c = static_cast<const Rec*>(record);
  double t0 = 0.0, s = 0.0, e = 0.0;
  QVGBspCurveGetParameterFromPosition2d(c, &from, &t0, status);
  if (*status != QV_OK) return;
  QVGBspCurveGetParameterRange2d(c, &s, &e, status);
  if (*status != QV_OK) return;
  const double toward = 0.5 * (t0 + (direction > 0 ? e : s));
  QVPtAtDistanceAlongBspCurve2d(c, t0, distance, toward, point, parameter, status);
}

// Between two points through a third; without one, a closed curve is measured through the
// point halfway between the two parameters, an open one between them.
void distance_between(const void* record, GPosition2d first, GPosition2d second, int useThrough,
                      GPosition2d through, double* distance, int* status) noexcept {
  const Rec* c = static_cast<const Rec*>(record);
  if (!useThrough) {
    int closed = 0;
    QVGBspCurveIsClosed2d(c, &closed, status);
    if (*status != QV_OK) return;
    through = first;
    if (closed) {
      double s = 0.0, r = 0.0;
      QVGBspCurveGetParameterFromPosition2d(c, &first, &s, status);
      if (*status != QV_OK) return;
      QVGBspCurveGetParameterFromPosition2d(c, &second, &r, status);
      if (*status != QV_OK) return;
      QVGBspCurveGetPositionFromParameter2d(c, 0.5 * (s + r), &through, status);
      if (*status != QV_OK) return;
    }
  }
  QVArcLenCurve2d(c, &first, &second, &through, distance, status);
}

// The projection asks a quarter of the distance tolerance; the distance alone the tolerance.
void project_point(const void* record, const GPosition2d* point, double* distance,
                   GPosition2d* nearest, double* parameter, int* status) noexcept {
  const bool with_projection = nearest || parameter;
  const double tol = distance_tolerance() * (with_projection ? 0.25 : 1.0);
  GPosition2d p;
  double t = 0.0;
  QVMinDistPtBspCv2d(static_cast<const Rec*>(record), 1, point, tol, distance, &p, &t, status);
  if (nearest) *nearest = p;
  if (parameter) *parameter = t;
}

// The stored pole coordinates.
long long scope_points(const void* record, GPosition2d* out) noexcept {
  const Rec& c = *static_cast<const Rec*>(record);
  const long long n = c.pPoles ? static_cast<long long>(c.numPoles) : 0;
  for (long long i = 0; out && i < n; ++i) out[i] = c.pPoles[i];
  return n;
}

// ---- regions ----
long long sense_points(const void* record, GPosition2d* out, int* status) noexcept {
  const Rec& c = *static_cast<const Rec*>(record);
  if (c.numPoles > INT32_MAX || (c.numPoles > 0 && !c.pPoles)) {
    *status = QV_E_INVALID_ARG;
    return 0;
  }
  const long long n = c.numPoles;
  if (!out) return n > 1 ? n - 1 : n;
  return region::sense_points_of(c.pPoles, n, distance_tolerance(), out);
}

void contains(const void* record, GPosition2d point, int* inside, int* status) noexcept {
  QVPointInsideGBspCurve2d(static_cast<const Rec*>(record), &point, inside, status);
}

void lamina(const void* record, const GPosition2d* origin, double tolerance, int count,
            double* sums, int* status) noexcept {
  region::add_bspline(*static_cast<const Rec*>(record), *origin, tolerance, count, sums, status);
}

}  // namespace

// ---- editing ----
namespace {

void extend_by_distance(const void* record, double distance, int mode, int atStart,
                        GTypedCurve2d* result, int* status) noexcept {
  Rec* out = attach<Rec>(result, QV_TAG_BSPLINE, status);
  if (out)
    QVBspCurveExtendByDist2d(static_cast<const Rec*>(record), distance, mode, atStart, out, status);
}

// Mode 3: the end segment carried on to the point's projection. Other modes: the curve
// extended by twice its length in that mode, then cut at the point's parameter on it.
void extend_to_point(const void* record, int mode, int atStart, const GPosition2d* point,
                     GTypedCurve2d* result, int* status) noexcept {
  if (mode == 3) {
    Rec* out = attach<Rec>(result, QV_TAG_BSPLINE, status);
    if (out)
      QVBspCurveExtendToPoint2d(static_cast<const Rec*>(record), atStart, point, out, status);
    return;
  }
  Frame frame(status);
  const GTypedCurve2d source{const_cast<void*>(record), QV_TAG_BSPLINE};
  OwnedCurve longer;
  QVTypedCurveExtendByDist2d(&source, -1.0, mode, atStart, longer.get(), frame.status());
  if (!frame.ok()) return;
  const Rec& l = *static_cast<const Rec*>(longer.get()->pCurve);
  double t = 0.0;
  QVGBspCurveGetParameterFromPosition2d(&l, point, &t, frame.status());
  if (!frame.ok()) return;
  const double a = l.pKnots[l.order - 1], b = l.pKnots[l.numPoles];
  const double from = atStart ? t : a, to = atStart ? b : t;
  if (!attach<Rec>(result, QV_TAG_BSPLINE, frame.status())) return;
  QVTypedCurvePartOfCurve2d(longer.get(), from, 0.5 * (from + to), to, result, frame.status());
}

// The first or last pole becomes the point; an end whose knots are not clamped is clamped
// first, so that its pole is the curve's end point.
void move_end_point(void* record, GPosition2d point, int atEnd, int* status) noexcept {
  Rec& c = *static_cast<Rec*>(record);
  Frame frame(status);
  if (!frame.require(c.numPoles >= 1 && c.order >= 1 && c.pPoles && c.pKnots &&
                     c.numKnots == c.numPoles + c.order))
    return;
  const uint32_t k = c.order, n = c.numPoles;
  const double* knots = c.pKnots;
  bool clamped = true;
  for (uint32_t i = 1; i < k; ++i)
    clamped = clamped && (atEnd ? knots[n + i] == knots[n] : knots[i - 1] == knots[k - 1]);
  if (!clamped) {
    QVGBspCurve2dMultEndKnots(&c, frame.status());
    if (!frame.ok()) return;
  }
  c.pPoles[atEnd ? n - 1 : 0] = point;
  c.length = -1.0;
  QVGBspCurveSetProperties2d(&c, 0, frame.status());
}

// The piece ending at the seam first (QVGBspCurveMerge22d takes them as their ends meet).
void join(const void* first, const void* second, GTypedCurve2d* result, int* status) noexcept {
  Rec* out = attach<Rec>(result, QV_TAG_BSPLINE, status);
  if (out)
    QVGBspCurveMerge22d(static_cast<Rec*>(const_cast<void*>(first)),
                        static_cast<Rec*>(const_cast<void*>(second)), out, status);
}

void split(const void* record, double t, GTypedCurve2d* first, GTypedCurve2d* second,
           int* status) noexcept {
  Rec* a = attach<Rec>(first, QV_TAG_BSPLINE, status);
  if (!a) return;
  Rec* b = attach<Rec>(second, QV_TAG_BSPLINE, status);
  if (b) QVGBspCurveSplitInTwo2d(static_cast<const Rec*>(record), t, a, b, status);
}

void split_between(const void* record, double from, double to, GTypedCurve2d* result,
                   int* status) noexcept {
  Rec* out = attach<Rec>(result, QV_TAG_BSPLINE, status);
  if (out) QVGBspCurveSplitAct2d(static_cast<const Rec*>(record), from, to, out, status);
}

// The closed curve's part from the parameter round the whole turn back to it (the spline
// library's part through the point half a turn on); at the seam, an unchanged copy.
void shuffle(const void* record, double t, GTypedCurve2d* result, int* status) noexcept {
  Frame frame(status);
  int closed = 0;
  QVGBspCurveIsClosed2d(static_cast<const Rec*>(record), &closed, frame.status());
  if (!frame.ok() || !frame.require(closed != 0)) return;
  // The spline library cuts clamped curves only: a periodic knot vector is clamped first (the
  // same curve over the same range).
  qv::bspline::TempCurve own;
  const Rec* c = qv::bspline::clamped_view(frame, *static_cast<const Rec*>(record), own);
  if (!c) return;
  double a = 0.0, b = 0.0, k = 0.0;
  QVGBspCurveGetParameterRange2d(c, &a, &b, frame.status());
  if (frame.ok()) QVBspCurveGetKnotTolerance2d(c, &k, frame.status());
  if (!frame.ok() || !frame.require(t >= a - k && t <= b + k)) return;
  if (std::fabs(t - a) <= k || std::fabs(t - b) <= k)
    return copy_as(QV_TAG_BSPLINE, record, result, frame.status());
  ExchangeGuard form(frame), turned(frame);
  QVGBspCurve2dToTAVbsp_curve(c, form.out(), frame.status());
  if (!frame.ok()) return;
  form->closed = 1;
  int rc = 0;
  KbCurveAlloc(form->order, form->num_poles + 2 * form->order - 1, form->rational, 0, turned.out(),
               &rc);
  if (!frame.spline(rc)) return;
  const double through = t + 0.5 * (b - a) > b ? t - 0.5 * (b - a) : t + 0.5 * (b - a);
  KbCurveExtractThrough(&rc, form.get(), t, through, t, turned.get());
  if (!frame.spline(rc)) return;
  Rec* out = attach<Rec>(result, QV_TAG_BSPLINE, frame.status());
  if (out) QVTAVbsp_curveToGBspCurveAllocOpt2d(turned.get(), 1, out, frame.status());
}

// A record of its own with the curve's arrays copied.
void to_bspline(const void* record, GBspCurve2d* curve, int* status) noexcept {
  QVBspCurveCopyWithOption2d(static_cast<const Rec*>(record), curve, 1, status);
}

}  // namespace

namespace {
// The spline library's offset, its ends trimmed.
void offset(const void* record, const GPosition2d* side, double distance, int mode,
            GTypedCurve2d* result, int* status) noexcept {
  Rec* out = attach<Rec>(result, QV_TAG_BSPLINE, status);
  if (out) QVGBspCurveOffset2d(static_cast<const Rec*>(record), distance, side, mode, out, status);
}
}  // namespace

namespace {
// Poles closer than the tolerance (strictly); knots and weights within it.
int equal(const void* a, const void* b, double d, int*) noexcept {
  const Rec& p = *static_cast<const Rec*>(a);
  const Rec& q = *static_cast<const Rec*>(b);
  if (p.order != q.order || p.numPoles != q.numPoles || p.numKnots != q.numKnots ||
      p.form != q.form || p.rational != q.rational || p.scope != q.scope)
    return 0;
  if ((p.numKnots > 0 && (!p.pKnots || !q.pKnots)) ||
      (p.numPoles > 0 && (!p.pPoles || !q.pPoles)) ||
      (p.rational && p.numPoles > 0 && (!p.pWeights || !q.pWeights)))
    return 0;
  for (uint32_t i = 0; i < p.numKnots; ++i)
    if (!relation::close(p.pKnots[i], q.pKnots[i], d)) return 0;
  for (uint32_t i = 0; i < p.numPoles; ++i)
    if (!(std::hypot(p.pPoles[i].x - q.pPoles[i].x, p.pPoles[i].y - q.pPoles[i].y) < d)) return 0;
  if (p.rational)
    for (uint32_t i = 0; i < p.numPoles; ++i)
      if (!relation::close(p.pWeights[i], q.pWeights[i], d)) return 0;
  return 1;
}
// A polygon of order 2 by its vertices and midpoints; curved spans at eight points each.
long long relation_samples(const void* record) noexcept {
  const Rec& c = *static_cast<const Rec*>(record);
  if (c.numPoles < 2) return 2;
  return c.order == 2 ? 2LL * c.numPoles - 1 : 8LL * c.numPoles + 1;
}
}  // namespace

namespace {
// Searched along the curve, eight steps per pole.
void point_given_tangent(const void* record, const GPosition2d* near, const GVector2d* direction,
                         int* found, GPosition2d* point, int* status) noexcept {
  const KindOps* k = find(QV_TAG_BSPLINE);
  double start = 0.0, end = 0.0;
  k->range(record, &start, &end, status);
  if (*status != QV_OK) return;
  const long long steps = 8LL * static_cast<const Rec*>(record)->numPoles;
  if (relation::searched_tangent_point(k->evaluate, record, start, end, steps, *near, *direction,
                                       point, status))
    *found = 1;
}
}  // namespace

extern const KindOps kBspCurveOps = {
    .tag = QV_TAG_BSPLINE,
    .name = "GBspCurve2d",
    .bytes = sizeof(Rec),
    .alloc_sized = alloc_sized,
    .alloc_like = alloc_like,
    .free_inner = free_inner,
    .copy = adapt<Rec, &QVBspCurveCopy2d>,
    .valid = adapt<Rec, &QVBspCurveValid2d>,
    .transform = adapt<Rec, &QVBspCurveTransform2d>,
    .reverse = reverse,
    .to_exchange = adapt<Rec, &QVGBspCurve2dToTAVbsp_curve>,
    .range = adapt<Rec, &QVGBspCurveGetParameterRange2d>,
    .parameter_from_position = adapt<Rec, &QVGBspCurveGetParameterFromPosition2d>,
    .position_from_parameter = adapt<Rec, &QVGBspCurveGetPositionFromParameter2d>,
    .evaluate = evaluate,
    .tangent = tangent,
    .length = adapt<Rec, &QVArcLengthGBspline2d>,
    .approx_length = adapt<Rec, &QVGBspCurveGetApproxLength2d>,
    .parameter_from_ratio = parameter_from_ratio,
    .ratio_from_parameter = adapt<Rec, &QVGBspCurveGetRatioFromParameter2d>,
    .knot_tolerance = adapt<Rec, &QVBspCurveGetKnotTolerance2d>,
    .is_closed = adapt<Rec, &QVGBspCurveIsClosed2d>,
    .end_points = adapt<Rec, &QVGBspCurveGetEndPoints2d>,
    .range_box = adapt<Rec, &QVBspCurveRangeBox2d>,
    .find_point_along = find_point_along,
    .distance_between = distance_between,
    .project_point = project_point,
    .scope_points = scope_points,
    .degenerate = degenerate,
    .write = adapt<Rec, &QVGBspCurveWriteToStream2d>,
    .read = adapt<Rec, &QVGBspCurveReadFromStream2d>,
    .print = adapt<Rec, &QVPrint_GBspCurve2d>,
    .read_text = text::read_bspline_text,
    .extend_by_distance = extend_by_distance,
    .extend_to_point = extend_to_point,
    .move_end_point = move_end_point,
    .join = join,
    .split = split,
    .split_between = split_between,
    .shuffle = shuffle,
    .to_bspline = to_bspline,
    .offset = offset,
    .normalize_edited = adapt<Rec, &QVKnotsNormalize2d>,
    .orientation = adapt<Rec, &QVGetBspCurveOrientation2d>,
    .sense_points = sense_points,
    .contains = contains,
    .lamina = lamina,
    .intersect_line = isect::line_x_bspline,
    .line_crossings = isect::bspline_crossings,
    .equal = equal,
    .relation_samples = relation_samples,
    .point_given_tangent = point_given_tangent,
};

}  // namespace qv::typed
