// Bezier splitting, conic analysis and construction, and the Chebyshev series operations.
#include "platform/kelbra/core/conic.h"

#include <kelbra/conic.h>
#include <kelbra/memory.h>
#include <kelbra/settings.h>

#include <array>
#include <climits>
#include <cmath>

#include "platform/kelbra/api/record_view.h"
#include "platform/kelbra/core/join.h"
#include "platform/kelbra/core/series.h"

namespace {

using kelbra::api::usable;
using kelbra::api::view_of;

// Bounds the spans KbChebyshevToCurve2d may ask for and sizes its array of breaks, which needs one
// entry more than there are spans.
constexpr int kMaxSpans = 4096;

// Gives every entry point a place to write its code when the caller passes a null rc.
int* sink(int* rc, int& local) noexcept { return rc ? rc : &local; }

void put(kelbra::Point2 p, double* out) noexcept {
  out[0] = p.x;
  out[1] = p.y;
  out[2] = 0.0;
}

// Resets the descriptive flags and the boundary list. It clears planar and closed, so a caller
// that knows better must set them afterwards.
void plain_flags(TAVbsp_curve& c) noexcept {
  c.periodic = 0;
  c.non_uniform = 1;
  c.planar = 0;
  c.closed = 0;
  c.num_boundaries = 0;
  c.boundaries = nullptr;
}

// Writes a chain of rational quadratic segments over [0, 1] into a record with room.
void write_segments(const kelbra::ConicSegment* seg, int count, TAVbsp_curve& c) noexcept {
  // The record must already have room: count segments take 2 * count + 1 poles and 2 * count + 4
  // knots, so two segments need 5 and 8.
  c.order = 3;
  c.num_poles = 2 * count + 1;
  c.num_knots = c.num_poles + 3;
  c.rational = 1;
  for (int k = 0; k < count; ++k) {
    const kelbra::ConicSegment& s = seg[k];
    // Neighbouring segments share an end pole, so only the first writes its start; each one then
    // adds its middle and end poles.
    if (k == 0) {
      put(s.p0, c.poles);
      c.weights[0] = 1.0;
    }
    // Poles are stored multiplied by their weight: p1 = (2,4) with w = 0.5 is stored as (1,2). The
    // end poles have weight 1 and go in unchanged.
    put({s.w * s.p1.x, s.w * s.p1.y}, c.poles + 3 * (2 * k + 1));
    c.weights[2 * k + 1] = s.w;
    put(s.p2, c.poles + 3 * (2 * k + 2));
    c.weights[2 * k + 2] = 1.0;
  }
  int n = 0;
  for (int i = 0; i < 3; ++i) c.knots[n++] = 0.0;
  // Each interior knot appears twice, the degree of a quadratic, so the curve passes through the
  // shared pole and the segments keep their own shapes. Two segments give 0 0 0 0.5 0.5 1 1 1.
  for (int k = 1; k < count; ++k) {
    c.knots[n++] = static_cast<double>(k) / count;
    c.knots[n++] = static_cast<double>(k) / count;
  }
  for (int i = 0; i < 3; ++i) c.knots[n++] = 1.0;
  // This must come before planar and closed are set, as it clears both.
  plain_flags(c);
  c.planar = 1;
  // Both end poles have weight 1, so their stored coordinates can be compared directly, without
  // dividing.
  const double dx = c.poles[0] - c.poles[3 * (c.num_poles - 1)];
  const double dy = c.poles[1] - c.poles[3 * (c.num_poles - 1) + 1];
  c.closed = std::sqrt(dx * dx + dy * dy) <= KbGetTolerance(1) ? 1 : 0;
}

// A new single-span record of the given order from homogeneous poles on [a, b].
int bezier_record(int order, bool rational, const double* hom, double a, double b,
                  TAVbsp_curve** out) noexcept {
  int rc = KB_OK;
  KbCurveAlloc(order, order, rational ? 1 : 0, 0, out, &rc);
  if (rc != KB_OK) return rc;
  TAVbsp_curve& c = **out;
  for (int j = 0; j < order; ++j) {
    const double w = hom[4 * j + 3];
    // Each homogeneous pole is x, y, z, w with the weight multiplied in. A rational record keeps
    // that form; a plain one needs the division, so (2,4,0,2) becomes (1,2,0).
    for (int k = 0; k < 3; ++k) c.poles[3 * j + k] = rational ? hom[4 * j + k] : hom[4 * j + k] / w;
    if (rational) c.weights[j] = w;
  }
  // Repeating each end order times makes a single span: order 3 on [0.25, 0.5] gives three knots
  // of 0.25 and three of 0.5.
  for (int j = 0; j < order; ++j) {
    c.knots[j] = a;
    c.knots[order + j] = b;
  }
  plain_flags(c);
  return KB_OK;
}

}  // namespace

extern "C" {

// Returns one new record per non-empty knot span, each keeping the parameter range it had in the
// source curve. On success the caller owns the records and the list holding them.
KB_API void KbCurveSplitBezier(int* rc, const TAVbsp_curve* curve, int* count,
                               TAVbsp_curve*** segments) noexcept {
  int local = KB_OK;
  rc = sink(rc, local);
  // The order is limited because hom below has room for kMaxOrder poles of four values.
  if (!usable(curve) || !count || !segments || curve->order > kelbra::kMaxOrder) {
    *rc = KB_E_INVALID;
    return;
  }
  const kelbra::CurveView v = view_of(*curve);
  const std::size_t spans = kelbra::count_spans(v);
  if (spans == 0 || !kelbra::knots_non_decreasing(v) ||
      spans > static_cast<std::size_t>(INT_MAX / sizeof(TAVbsp_curve*))) {
    *rc = KB_E_INVALID;
    return;
  }
  auto** list = static_cast<TAVbsp_curve**>(
      KbCalloc(static_cast<int>(spans), static_cast<int>(sizeof(TAVbsp_curve*))));
  if (!list) {
    *rc = KB_E_NO_MEMORY;
    return;
  }
  std::array<double, 4 * kelbra::kMaxOrder> hom{};
  int made = 0;
  // The domain runs from knot order - 1 to knot num_poles, and repeated knots give empty spans to
  // skip. Order 3 with knots 0 0 0 1 1 2 2 2 visits s = 2, 3 and 4 and makes two segments, s = 3
  // being empty.
  for (std::size_t s = static_cast<std::size_t>(v.order) - 1; s < v.num_poles; ++s) {
    if (!(v.knots[s] < v.knots[s + 1])) continue;
    kelbra::bezier_of_span(v, s, hom.data());
    *rc = bezier_record(v.order, curve->rational != 0, hom.data(), v.knots[s], v.knots[s + 1],
                        &list[made]);
    // bezier_record fails only in its allocation, so the finished records are entries 0 to made -
    // 1; they are freed before the list that points to them.
    if (*rc != KB_OK) {
      for (int i = 0; i < made; ++i) KbCurveFree(list[i], nullptr);
      KbFree(list);
      return;
    }
    // bezier_record has cleared this flag, so it is copied from the source afterwards.
    list[made]->planar = curve->planar;
    ++made;
  }
  *count = made;
  *segments = list;
  *rc = KB_OK;
}

// Averages the poles as true points, each counting equally whatever its weight. The knots play no
// part and are not checked.
KB_API void KbCurveRefPoint3d(int* rc, const TAVbsp_curve* curve, double centre[3]) noexcept {
  int local = KB_OK;
  rc = sink(rc, local);
  if (!curve || !curve->poles || curve->num_poles < 1 || (curve->rational && !curve->weights) ||
      !centre) {
    *rc = KB_E_INVALID;
    return;
  }
  double sum[3] = {0, 0, 0};
  for (int i = 0; i < curve->num_poles; ++i) {
    const double w = curve->rational ? curve->weights[i] : 1.0;
    // Written as a negation so that a NaN weight is refused along with zero and negative ones,
    // before the division.
    if (!(w > 0.0)) {
      *rc = KB_E_BAD_WEIGHT;
      return;
    }
    // Stored poles carry their weight, so a pole (2,0,0) of weight 2 contributes (1,0,0).
    for (int k = 0; k < 3; ++k) sum[k] += curve->poles[3 * i + k] / w;
  }
  for (int k = 0; k < 3; ++k) centre[k] = sum[k] / curve->num_poles;
  *rc = KB_OK;
}

KB_API void KbCurveConicAnalysis(int* rc, const TAVbsp_curve* curve, int* kind, double centre[3],
                                 double* majorLength, double* minorLength, double majorPoint[3],
                                 double minorPoint[3]) noexcept {
  int local = KB_OK;
  rc = sink(rc, local);
  if (!usable(curve) || !kind || !centre || !majorLength || !minorLength || !majorPoint ||
      !minorPoint) {
    *rc = KB_E_INVALID;
    return;
  }
  kelbra::ConicAnalysis a;
  *rc = kelbra::analyse_quadratic(view_of(*curve), KbGetTolerance(1), &a);
  // A failed analysis leaves all the caller's outputs as they were.
  if (*rc != KB_OK) return;
  *kind = a.kind;
  put(a.centre, centre);
  *majorLength = a.major;
  *minorLength = a.minor;
  put(a.major_point, majorPoint);
  put(a.minor_point, minorPoint);
}

// majorPoint and minorPoint are both input and output: their distances from centre give the axis
// lengths, and they are then rewritten as a right-angled pair with the major axis on the side of
// start.
KB_API void KbConicAxesFromStart3d(int* rc, const double centre[3], const double start[3],
                                   double majorPoint[3], double minorPoint[3]) noexcept {
  int local = KB_OK;
  rc = sink(rc, local);
  if (!centre || !start || !majorPoint || !minorPoint) {
    *rc = KB_E_INVALID;
    return;
  }
  double ax = majorPoint[0] - centre[0], ay = majorPoint[1] - centre[1];
  const double a = std::hypot(ax, ay);
  // Only the length of the minor axis is kept; its direction is rebuilt from the major axis below.
  const double b = std::hypot(minorPoint[0] - centre[0], minorPoint[1] - centre[1]);
  // The major length is a divisor below, so zero and NaN are refused before either point is
  // changed.
  if (!(a > 0.0)) {
    *rc = KB_E_INVALID;
    return;
  }
  // A negative dot product means start lies on the far side, so the major axis is reversed. A
  // start exactly at right angles leaves it alone.
  if ((start[0] - centre[0]) * ax + (start[1] - centre[1]) * ay < 0.0) {
    ax = -ax;
    ay = -ay;
  }
  majorPoint[0] = centre[0] + ax;
  majorPoint[1] = centre[1] + ay;
  majorPoint[2] = 0.0;
  // The major axis is turned a quarter counterclockwise and scaled to length b: with centre (0,0),
  // axis (3,0) and b = 2 the minor point is (0,2).
  minorPoint[0] = centre[0] - b * ay / a;
  minorPoint[1] = centre[1] + b * ax / a;
  minorPoint[2] = 0.0;
  *rc = KB_OK;
}

KB_API void KbBezierToRatQuadratic3d(int* rc, const TAVbsp_curve* segment,
                                     TAVbsp_curve** quadratic) noexcept {
  int local = KB_OK;
  rc = sink(rc, local);
  if (!usable(segment) || !quadratic || segment->order < 3 || segment->order > kelbra::kMaxOrder) {
    *rc = KB_E_INVALID;
    return;
  }
  const kelbra::CurveView v = view_of(*segment);
  // Exactly one span is required, which also guarantees that the scan for it below comes to an
  // end.
  if (kelbra::count_spans(v) != 1 || !kelbra::knots_non_decreasing(v)) {
    *rc = KB_E_INVALID;
    return;
  }
  std::size_t s = static_cast<std::size_t>(v.order) - 1;
  while (!(v.knots[s] < v.knots[s + 1])) ++s;
  std::array<double, 4 * kelbra::kMaxOrder> hom{};
  kelbra::bezier_of_span(v, s, hom.data());
  kelbra::ConicSegment seg;
  if ((*rc = kelbra::reduce_to_quadratic(v.order, hom.data(), KbGetTolerance(1), &seg)) != KB_OK)
    return;
  TAVbsp_curve* out = nullptr;
  KbCurveAlloc(3, 3, 1, 0, &out, rc);
  if (*rc != KB_OK) return;
  write_segments(&seg, 1, *out);
  // write_segments lays its knots over [0, 1]; they are replaced by the ends of the source span so
  // that the result keeps the segment's parameter range.
  for (int i = 0; i < 3; ++i) {
    out->knots[i] = v.knots[s];
    out->knots[3 + i] = v.knots[s + 1];
  }
  *quadratic = out;
}

// Writes into a record the caller has allocated, with room for the poles, weights and knots of
// every segment of the piece.
KB_API void KbConicToCurve(int* rc, double a, double b, double c, double d, double e, double f,
                           const double* startX, const double* startY, const double* endX,
                           const double* endY, double* centreX, double* centreY,
                           double* majorLength, double* minorLength, double tolerance,
                           int* conicType, TAVbsp_curve* curve) noexcept {
  int local = KB_OK;
  rc = sink(rc, local);
  if (!startX || !startY || !endX || !endY || !centreX || !centreY || !majorLength ||
      !minorLength || !conicType || !curve || !curve->poles || !curve->knots || !curve->weights) {
    *rc = KB_E_INVALID;
    return;
  }
  // A tolerance that is not positive selects the distance tolerance from the settings.
  const double tol = tolerance > 0.0 ? tolerance : KbGetTolerance(1);
  kelbra::ConicPiece piece;
  *rc = kelbra::conic_piece({a, b, c, d, e, f}, {*startX, *startY}, {*endX, *endY}, tol, &piece);
  if (*rc != KB_OK) return;
  write_segments(piece.seg, piece.count, *curve);
  *centreX = piece.centre.x;
  *centreY = piece.centre.y;
  *majorLength = piece.major;
  *minorLength = piece.minor;
  *conicType = piece.kind;
}

KB_API void KbChebyshevNodes(int* rc, int count, double* nodes) noexcept {
  int local = KB_OK;
  rc = sink(rc, local);
  if (count < 1 || count > kelbra::kMaxSeries || !nodes) {
    *rc = KB_E_INVALID;
    return;
  }
  kelbra::chebyshev_nodes(count, nodes);
  *rc = KB_OK;
}

KB_API void KbChebyshevCoefficients(int* rc, int count, const double* values,
                                    double* coeffs) noexcept {
  int local = KB_OK;
  rc = sink(rc, local);
  if (count < 1 || count > kelbra::kMaxSeries || !values || !coeffs) {
    *rc = KB_E_INVALID;
    return;
  }
  kelbra::chebyshev_coefficients(count, values, coeffs);
  *rc = KB_OK;
}

KB_API void KbChebyshevToCurve2d(int* rc, int count, const double* cx, const double* cy, int order,
                                 double tolerance, int* numPoles, double** poles,
                                 double** knots) noexcept {
  int local = KB_OK;
  rc = sink(rc, local);
  if (!cx || !cy || !numPoles || !poles || !knots || !(tolerance > 0.0)) {
    *rc = KB_E_INVALID;
    return;
  }
  std::array<double, kMaxSpans + 1> breaks{};
  int spans = 0;
  *rc = kelbra::economize_spans(count, cx, cy, order, tolerance, kMaxSpans, breaks.data(), &spans);
  if (*rc != KB_OK) return;
  // Neighbouring spans share a pole: 3 spans of order 4 give 10 poles and, with order more, 14
  // knots.
  const int n = spans * (order - 1) + 1;
  auto* p = static_cast<double*>(KbCalloc(2 * n, static_cast<int>(sizeof(double))));
  auto* k = static_cast<double*>(KbCalloc(n + order, static_cast<int>(sizeof(double))));
  // Either request may have succeeded alone, so each block is tested before it is freed.
  if (!p || !k) {
    if (p) KbFree(p);
    if (k) KbFree(k);
    *rc = KB_E_NO_MEMORY;
    return;
  }
  std::array<double, kelbra::kMaxSeries> bx{}, by{};
  int nk = 0;
  for (int i = 0; i < order; ++i) k[nk++] = 0.0;
  for (int s = 0; s < spans; ++s) {
    kelbra::span_bezier(count, cx, cy, order, breaks[s], breaks[s + 1], bx.data(), by.data());
    // Later spans skip their first pole, which the span before has already written. The x values
    // fill the first n places of p and the y values the next n.
    for (int j = s == 0 ? 0 : 1; j < order; ++j) {
      const int at = s * (order - 1) + j;
      p[at] = bx[j];
      p[n + at] = by[j];
    }
    // The breaks lie in [-1, 1] and the knots in [0, 1], so a break at 0 becomes 0.5. Repeating it
    // order - 1 times keeps each span a separate Bezier piece.
    if (s + 1 < spans)
      for (int i = 0; i < order - 1; ++i) k[nk++] = 0.5 * (breaks[s + 1] + 1.0);
  }
  for (int i = 0; i < order; ++i) k[nk++] = 1.0;
  *numPoles = n;
  *poles = p;
  *knots = k;
}

}  // extern "C"
