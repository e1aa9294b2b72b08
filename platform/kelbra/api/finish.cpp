// Finishing the records that editing makes: a tidy knot vector, normalized weights, and a
// curve carried on to a point.
#include <kelbra/edit.h>
#include <kelbra/settings.h>

#include <cmath>
#include <cstring>

#include "platform/kelbra/api/curve_view.h"

namespace {

// Removes pole `at` (three coordinates and its weight) and knot `knot` from the record.
void drop(TAVbsp_curve* c, int at, int knot) noexcept {
  const int n = c->num_poles, total = n + c->order;
  std::memmove(c->poles + 3 * at, c->poles + 3 * (at + 1),
               sizeof(double) * 3 * static_cast<std::size_t>(n - at - 1));
  if (c->rational)
    std::memmove(c->weights + at, c->weights + at + 1,
                 sizeof(double) * static_cast<std::size_t>(n - at - 1));
  std::memmove(c->knots + knot, c->knots + knot + 1,
               sizeof(double) * static_cast<std::size_t>(total - knot - 1));
  c->num_poles = n - 1;
  c->num_knots = c->num_poles + c->order;
}

// The Cartesian coordinates of pole i.
void cartesian(const TAVbsp_curve& c, int i, double p[3]) noexcept {
  const double w = c.rational ? c.weights[i] : 1.0;
  for (int j = 0; j < 3; ++j) p[j] = c.poles[3 * i + j] / w;
}

}  // namespace

extern "C" {

KB_API void KbCurveTidy(int* rc, TAVbsp_curve* curve) noexcept {
  int local = KB_OK;
  if (!rc) rc = &local;
  KbCurveClampEnds(rc, curve);  // checks the record too
  if (*rc != KB_OK) return;
  TAVbsp_curve& c = *curve;
  const int k = c.order;
  const double d = KbGetTolerance(1);
  int i = k;
  while (i < c.num_poles) {
    int j = i;
    while (j < c.num_poles && c.knots[j] == c.knots[i]) ++j;
    int m = j - i;
    // Knots repeated beyond the order: the poles between them carry no part of the curve.
    while (m > k) {
      drop(&c, i, i);
      --m;
    }
    if (m == k) {  // a break: the pieces meet at poles i - 1 and i when the curve is whole
      double a[3], b[3];
      cartesian(c, i - 1, a);
      cartesian(c, i, b);
      const double gap = std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                                   (a[2] - b[2]) * (a[2] - b[2]));
      if (gap <= d) {
        if (c.rational) {  // the trailing pieces scaled alike: each curve stays as it was
          const double f = c.weights[i - 1] / c.weights[i];
          for (int p = i; p < c.num_poles; ++p) {
            c.weights[p] *= f;
            for (int q = 0; q < 3; ++q) c.poles[3 * p + q] *= f;
          }
        }
        drop(&c, i, i);
        --m;
      }
    }
    i += m > 0 ? m : 1;
  }
  c.num_knots = c.num_poles + c.order;
}

KB_API void KbRationalNormalize(int* rc, TAVbsp_curve* curve) noexcept {
  int local = KB_OK;
  if (!rc) rc = &local;
  kelbra::CurveView view;
  *rc = kelbra::api::view_of(curve, &view);
  if (*rc != KB_OK || !curve->rational) return;
  for (int i = 0; i < curve->num_poles; ++i) {
    if (!(curve->weights[i] > 0.0) || !std::isfinite(curve->weights[i])) {
      *rc = KB_E_BAD_WEIGHT;
      return;
    }
  }
  const double first = curve->weights[0];
  for (int i = 0; i < curve->num_poles; ++i) {
    curve->weights[i] /= first;
    for (int q = 0; q < 3; ++q) curve->poles[3 * i + q] /= first;
  }
}

KB_API void KbCurveExtendToPoint(int* rc, const TAVbsp_curve* curve, int atStart,
                                 const double point[3], TAVbsp_curve* extended) noexcept {
  int local = KB_OK;
  if (!rc) rc = &local;
  kelbra::CurveView view;
  *rc = kelbra::api::view_of(curve, &view);
  if (*rc != KB_OK) return;
  if (!point || !extended || !std::isfinite(point[0]) || !std::isfinite(point[1]) ||
      !std::isfinite(point[2])) {
    *rc = KB_E_INVALID;
    return;
  }
  // The end the curve leaves from: its point at the domain's first or last parameter.
  double end[3] = {0.0, 0.0, 0.0};
  const double u = atStart ? kelbra::domain_start(view) : kelbra::domain_end(view);
  *rc = kelbra::evaluate(view, u, 0, end);
  if (*rc != KB_OK) return;
  const double gap = std::sqrt((point[0] - end[0]) * (point[0] - end[0]) +
                               (point[1] - end[1]) * (point[1] - end[1]) +
                               (point[2] - end[2]) * (point[2] - end[2]));
  if (!(gap > KbGetTolerance(1))) {
    *rc = KB_E_INVALID;
    return;
  }
  KbCurveExtendPoly(rc, curve, atStart, gap, extended);
  if (*rc == KB_E_DOMAIN) *rc = KB_OK;  // the continuation that could be had ends at the point
  if (*rc != KB_OK) return;
  const int i = atStart ? 0 : extended->num_poles - 1;
  const double w = extended->rational ? extended->weights[i] : 1.0;
  for (int q = 0; q < 3; ++q) extended->poles[3 * i + q] = w * point[q];
  extended->closed = 0;
}

}  // extern "C"
