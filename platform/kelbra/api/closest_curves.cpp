// Nearest and farthest points of two exchange records, the common-normal solver and sampling:
// the C interface over the kernel, with the distance tolerance from the settings record and the
// library's allocator for work arrays and results.
#include "platform/kelbra/core/closest_curves.h"

#include <kelbra/distance.h>
#include <kelbra/memory.h>
#include <kelbra/settings.h>

#include <climits>
#include <cstddef>

#include "platform/kelbra/api/curve_view.h"
#include "platform/kelbra/api/kernel_memory.h"

namespace {

const kelbra::Allocator& kMemory = kelbra::api::kKernelMemory;

// KbAlloc takes its size as an int, so a count whose bytes would exceed INT_MAX gives null, which
// callers treat like exhausted memory.
double* doubles(std::size_t count) noexcept {
  if (count > static_cast<std::size_t>(INT_MAX) / sizeof(double)) return nullptr;
  return static_cast<double*>(KbAlloc(static_cast<int>(count * sizeof(double))));
}

// The four result arrays of an extreme search, allocated and filled; nothing is handed out
// when one of them cannot be had.
int hand_out(const kelbra::CurveExtremes& found, int* numSolutions, double** pars1, double** pars2,
             double** points1, double** points2, double* distance) noexcept {
  const std::size_t n = found.pairs.size();
  // At least one pair is required because the distance is read from pairs[0]. The upper limit
  // keeps 3 * n, the length of each point array, within int range.
  if (n == 0 || n > static_cast<std::size_t>(INT_MAX) / 3) return KB_E_FAILED;
  double* s = doubles(n);
  double* t = doubles(n);
  double* p = doubles(3 * n);
  double* q = doubles(3 * n);
  // All four requests are made before any is tested, so the clean-up frees whichever succeeded.
  // The caller's pointers are still untouched here.
  if (!s || !t || !p || !q) {
    for (double* a : {s, t, p, q})
      if (a) KbFree(a);
    return KB_E_NO_MEMORY;
  }
  for (std::size_t i = 0; i < n; ++i) {
    const kelbra::CurvePair& c = found.pairs[i];
    s[i] = c.s;
    t[i] = c.t;
    // Points are stored as x, y, z triples with z set to 0: pair i = 2 fills elements 6, 7 and 8.
    p[3 * i] = c.p1[0];
    p[3 * i + 1] = c.p1[1];
    p[3 * i + 2] = 0.0;
    q[3 * i] = c.p2[0];
    q[3 * i + 1] = c.p2[1];
    q[3 * i + 2] = 0.0;
  }
  *numSolutions = static_cast<int>(n);
  *pars1 = s;
  *pars2 = t;
  *points1 = p;
  *points2 = q;
  *distance = found.pairs[0].distance;
  // From here the caller owns the four arrays, which came from KbAlloc. The one distance reported
  // is that of the first pair.
  return KB_OK;
}

using Search = int (*)(const kelbra::CurveView&, const kelbra::CurveView&, double,
                       const kelbra::Allocator&, kelbra::CurveExtremes*) noexcept;

// Carries out both the nearest and the farthest search, which differ only in the kernel function
// passed as `search`. It clears the outputs, views both records, searches, then copies the pairs
// into blocks for the caller.
void extreme(Search search, int* rc, const TAVbsp_curve* curve1, const TAVbsp_curve* curve2,
             int* numSolutions, double** pars1, double** pars2, double** points1, double** points2,
             double* distance) noexcept {
  int local = KB_OK;
  if (!rc) rc = &local;
  // A missing output is refused before any is written. Past this test, every failure leaves a
  // count of 0 and four null pointers, while *distance is written only on success.
  if (!numSolutions || !pars1 || !pars2 || !points1 || !points2 || !distance) {
    *rc = KB_E_INVALID;
    return;
  }
  *numSolutions = 0;
  *pars1 = *pars2 = *points1 = *points2 = nullptr;
  kelbra::CurveView a, b;
  if ((*rc = kelbra::api::view_of(curve1, &a)) != KB_OK) return;
  if ((*rc = kelbra::api::view_of(curve2, &b)) != KB_OK) return;
  // The pairs live in this local only until return, which is why hand_out copies them into
  // separately allocated arrays.
  kelbra::CurveExtremes found(kMemory);
  *rc = search(a, b, KbGetTolerance(1), kMemory, &found);
  if (*rc == KB_OK) *rc = hand_out(found, numSolutions, pars1, pars2, points1, points2, distance);
}

}  // namespace

extern "C" {

KB_API void KbCurveCurveMinDist(int* rc, const TAVbsp_curve* curve1, const TAVbsp_curve* curve2,
                                int* numSolutions, double** pars1, double** pars2, double** points1,
                                double** points2, double* distance) noexcept {
  extreme(kelbra::nearest_curve_points, rc, curve1, curve2, numSolutions, pars1, pars2, points1,
          points2, distance);
}

KB_API void KbCurveCurveMaxDist(int* rc, const TAVbsp_curve* curve1, const TAVbsp_curve* curve2,
                                int* numSolutions, double** pars1, double** pars2, double** points1,
                                double** points2, double* distance) noexcept {
  extreme(kelbra::farthest_curve_points, rc, curve1, curve2, numSolutions, pars1, pars2, points1,
          points2, distance);
}

// Refines one pair of parameters from the starting guess s0, t0, unlike the two searches above,
// and writes into storage the caller provides, so there is nothing to free.
KB_API void KbCurveCurveCommonNormal(int* rc, const TAVbsp_curve* curve1,
                                     const TAVbsp_curve* curve2, double s0, double t0, double* s,
                                     double* t, double point1[3], double point2[3],
                                     double* distance) noexcept {
  int local = KB_OK;
  if (!rc) rc = &local;
  if (!s || !t || !point1 || !point2 || !distance) {
    *rc = KB_E_INVALID;
    return;
  }
  kelbra::CurveView a, b;
  if ((*rc = kelbra::api::view_of(curve1, &a)) != KB_OK) return;
  if ((*rc = kelbra::api::view_of(curve2, &b)) != KB_OK) return;
  // Setting 3 is the solver's step tolerance; when it is zero or negative, 1e-12 takes its place
  // so the solver still receives a positive value.
  const double step = KbGetTolerance(3) > 0.0 ? KbGetTolerance(3) : 1e-12;
  kelbra::CurvePair pair;
  *rc = kelbra::common_normal(a, b, s0, t0, step, kMemory, &pair);
  // The outputs are written only after success, so a failed solve leaves the caller's values as
  // they were.
  if (*rc != KB_OK) return;
  *s = pair.s;
  *t = pair.t;
  point1[0] = pair.p1[0];
  point1[1] = pair.p1[1];
  point1[2] = 0.0;
  point2[0] = pair.p2[0];
  point2[1] = pair.p2[1];
  point2[2] = 0.0;
  *distance = pair.distance;
}

// Fills params with count values and points with 3 * count, evenly spaced in the parameter, not in
// arc length.
KB_API void KbCurveSample(int* rc, const TAVbsp_curve* curve, int count, double* params,
                          double* points) noexcept {
  int local = KB_OK;
  if (!rc) rc = &local;
  kelbra::CurveView c;
  if ((*rc = kelbra::api::view_of(curve, &c)) != KB_OK) return;
  // Two samples are the least that can cover both ends of the domain.
  if (count < 2 || !params || !points || !kelbra::knots_non_decreasing(c)) {
    *rc = KB_E_INVALID;
    return;
  }
  const double a = kelbra::domain_start(c), b = kelbra::domain_end(c);
  for (int i = 0; i < count; ++i) {
    // The last sample takes b itself, since the formula could round to a value just outside the
    // domain. With a = 0, b = 2 and count = 5 the parameters are 0, 0.5, 1, 1.5 and 2.
    const double u = i + 1 == count ? b : a + (b - a) * (static_cast<double>(i) / (count - 1));
    double e[3] = {0.0, 0.0, 0.0};
    // A failure stops the loop, leaving the samples before it already written.
    if ((*rc = kelbra::evaluate(c, u, 0, e)) != KB_OK) return;
    params[i] = u;
    // Each point takes three places whatever the curve's dimension; coordinates the curve lacks
    // are set to 0.
    for (int d = 0; d < 3; ++d) points[3 * i + d] = d < c.dim ? e[d] : 0.0;
  }
}

}  // extern "C"
