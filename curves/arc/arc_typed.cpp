// The arc's row of the kind table.
#include <qvgeom2d/arc.h>
#include <qvgeom2d/distance.h>
#include <qvgeom2d/exchange.h>
#include <qvgeom2d/rectangle.h>

#include <cmath>

#include "analysis/region/moments.h"
#include "frame/tol.h"
#include "typed/kinds.h"
#include "typed/points.h"
#include "typed/rules.h"

namespace qv::typed {

namespace {
using Rec = GArc2d;
static_assert(sizeof(Rec) <= kPayloadBytes);

void range(const void* record, double* start, double* end, int*) noexcept {
  *start = static_cast<const Rec*>(record)->startAngle;
  *end = static_cast<const Rec*>(record)->endAngle;
}

void to_exchange(const void* record, TAVbsp_curve** out, int* status) noexcept {
  QVGArc2dToTAVbsp_curveOpt(static_cast<const Rec*>(record), 1, out, status);
}

// An arc of a shrunk ellipse is its centre; otherwise an arc whose ends and whole length lie
// within the distance tolerance is its midpoint. Equal angles are a full turn, never short.
void degenerate(void* record, int* degenerate, GPosition2d* point, int* status) noexcept {
  const Rec& arc = *static_cast<const Rec*>(record);
  const GEllipse2d& e = arc.ellipse;
  const double a = std::sqrt(e.majorAxis.x * e.majorAxis.x + e.majorAxis.y * e.majorAxis.y);
  const double b = a * e.minorMajorRatio, d = distance_tolerance(), r = relative_tolerance();
  if (a < r || b < r || (a < d && b < d)) {
    *degenerate = 1;
    *point = e.center;
    return;
  }
  GPosition2d p, q;
  QVArcGetEndPoints2d(&arc, &p, &q, status);
  if (*status != QV_OK || !(OvDistance(&p, &q) < d)) return;
  double sweep = 0.0;
  QVArcGetSweepAngle2d(&arc, &sweep, status);
  if (*status != QV_OK || !(a * sweep < d)) return;
  *degenerate = 1;
  *point = midpoint(p, q);
}

// Only on the arc (its range widened by the distance tolerance as an angle): status 5 off it.
void evaluate(const void* record, double t, GPosition2d* position, GVector2d d[2],
              int* status) noexcept {
  const Rec& arc = *static_cast<const Rec*>(record);
  int in = 0;
  QVArcIsParameterInRange2d(arc.startAngle, arc.endAngle, arc.ellipse.orientation, t,
                            distance_tolerance(), &in, status);
  if (*status != QV_OK) return;
  if (!in) {
    *status = QV_E_INVALID_ARG;
    return;
  }
  GEllipseEval2d ev;
  QVEvaluateEllipse2d(&arc.ellipse, t, &ev, status);
  if (*status != QV_OK) return;
  *position = ev.position;
  d[0] = ev.tangent;
  d[1] = ev.toCenter;
}

void tangent(const void* record, double t, GVector2d* tangent, int* status) noexcept {
  conic_tangent(static_cast<const Rec*>(record)->ellipse, t, tangent, status);
}

int normal_counter_clockwise(const void* record) noexcept {
  return static_cast<const Rec*>(record)->ellipse.orientation != 0 ? 1 : 0;
}

void approx_length(const void* record, double* length, int* status) noexcept {
  const Rec& arc = *static_cast<const Rec*>(record);
  double sweep = 0.0;
  QVArcGetSweepAngle2d(&arc, &sweep, status);
  if (*status == QV_OK) *length = conic_approx_length(arc.ellipse, 0.5 * sweep);
}

// The arc's own ratio along its sweep; the caller's range is not used.
void parameter_from_ratio(const void* record, double, double, double ratio, double* parameter,
                          int* status) noexcept {
  QVArcGetParameterFromRatio2d(static_cast<const Rec*>(record), ratio, parameter, status);
}

void knot_tolerance(const void* record, double* tolerance, int*) noexcept {
  *tolerance = conic_knot_tolerance(static_cast<const Rec*>(record)->ellipse);
}

void is_closed(const void*, int* closed, int*) noexcept { *closed = 0; }

void parameter_in_range(const void* record, double t, double tolerance, const double range[2],
                        int* inRange, int* status) noexcept {
  QVArcIsParameterInRange2d(range[0], range[1],
                            static_cast<const Rec*>(record)->ellipse.orientation, t, tolerance,
                            inRange, status);
}

void distance_between(const void* record, GPosition2d first, GPosition2d second, int, GPosition2d,
                      double* distance, int* status) noexcept {
  QVFindDistanceOfTwoPointOnArc2d(static_cast<const Rec*>(record), first, second, distance, status);
}

void cross_seam(const void* record, double start, double end, int* crosses, double* mid,
                int* status) noexcept {
  const GEllipse2d& e = static_cast<const Rec*>(record)->ellipse;
  conic_cross_seam(e, conic_knot_tolerance(e), start, end, crosses, mid, status);
}

void project_point(const void* record, const GPosition2d* point, double* distance,
                   GPosition2d* nearest, double* parameter, int* status) noexcept {
  double angle = 0.0;
  GPosition2d p;
  QVMinDistInfArPt2d(static_cast<const Rec*>(record), point, 0, &angle, &p, distance, status);
  if (nearest) *nearest = p;
  if (parameter) *parameter = angle;
}

// The arc's whole ellipse.
unsigned char unbounded(const void* record, void* scratch) noexcept {
  *static_cast<GEllipse2d*>(scratch) = static_cast<const Rec*>(record)->ellipse;
  return QV_TAG_ELLIPSE;
}

long long scope_points(const void*, GPosition2d*) noexcept { return -1; }

// ---- regions ----
// A chain's sense takes the arc's start and its points a third and two thirds along it, each
// when it lies farther than the distance tolerance from the one before.
long long sense_points(const void* record, GPosition2d* out, int* status) noexcept {
  if (!out) return 3;
  const Rec* a = static_cast<const Rec*>(record);
  GPosition2d p[3];
  for (int i = 0; i < 3; ++i) {
    double t = 0.0;
    QVArcGetParameterFromRatio2d(a, i / 3.0, &t, status);
    if (*status != QV_OK) return 0;
    QVArcGetPositionFromParameter2d(a, t, &p[i], status);
    if (*status != QV_OK) return 0;
  }
  long long k = 0;
  out[k++] = p[0];
  const double d = distance_tolerance();
  if (static_cast<double>(OvDistance(&p[1], &p[0])) > d) out[k++] = p[1];
  if (static_cast<double>(OvDistance(&p[2], &p[1])) > d) out[k++] = p[2];
  return k;
}

void lamina(const void* record, const GPosition2d* origin, double tolerance, int count,
            double* sums, int* status) noexcept {
  region::add_arc(*static_cast<const Rec*>(record), *origin, tolerance, count, sums, status);
}

}  // namespace

extern const KindOps kArcOps = {
    .tag = QV_TAG_ARC,
    .name = "GArc2d",
    .bytes = sizeof(Rec),
    .copy = adapt<Rec, &QVArcCopy2d>,
    .valid = adapt<Rec, &QVArcValid2d>,
    .transform = adapt<Rec, &QVArcTransform2d>,
    .reverse = adapt<Rec, &QVArcReverse2d>,
    .to_exchange = to_exchange,
    .range = range,
    .parameter_from_position = adapt<Rec, &QVArcGetParameterFromPosition2d>,
    .position_from_parameter = adapt<Rec, &QVArcGetPositionFromParameter2d>,
    .evaluate = evaluate,
    .tangent = tangent,
    .normal_counter_clockwise = normal_counter_clockwise,
    .length = adapt<Rec, &QVArcGetLength2d>,
    .approx_length = approx_length,
    .parameter_from_ratio = parameter_from_ratio,
    .ratio_from_parameter = adapt<Rec, &QVArcGetRatioFromParameter2d>,
    .knot_tolerance = knot_tolerance,
    .is_closed = is_closed,
    .parameter_in_range = parameter_in_range,
    .end_points = adapt<Rec, &QVArcGetEndPoints2d>,
    .range_box = adapt<Rec, &QVArcRangeBox2d>,
    .find_point_along = adapt<Rec, &QVFindPointAlongArc2d>,
    .distance_between = distance_between,
    .cross_seam = cross_seam,
    .project_point = project_point,
    .unbounded = unbounded,
    .scope_points = scope_points,
    .degenerate = degenerate,
    .write = adapt<Rec, &QVGArcWriteToStream2d>,
    .read = adapt<Rec, &QVGArcReadFromStream2d>,
    .sense_points = sense_points,
    .lamina = lamina,
};

}  // namespace qv::typed
