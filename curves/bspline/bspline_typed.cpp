// The B-spline curve's row of the kind table.
#include <qvgeom2d/bspline.h>
#include <qvgeom2d/distance.h>
#include <qvgeom2d/exchange.h>
#include <qvgeom2d/region.h>
#include <qvgeom2d/tolerance.h>

#include <cmath>

#include "analysis/region/moments.h"
#include "frame/frame.h"
#include "frame/tol.h"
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
    .orientation = adapt<Rec, &QVGetBspCurveOrientation2d>,
    .sense_points = sense_points,
    .contains = contains,
    .lamina = lamina,
};

}  // namespace qv::typed
