// Splitting B-spline curves at parameters and joining curves end to end. A split inserts the
// parameter to multiplicity order - 1, so the curve passes through the junction pole there, and
// cuts the poles and knots in two; a join lays the poles of two clamped curves of one order end
// to end with a junction of multiplicity order - 1. Both keep the curve exactly.
#include <kelbra/conic.h>
#include <qvgeom2d/bspline.h>
#include <qvgeom2d/tolerance.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "curves/bspline/bspline_internal.h"
#include "frame/frame.h"
#include "frame/scratch.h"
#include "frame/tol.h"

namespace qv::bspline {
namespace {

constexpr double kSameKnot = 1e-10;

bool readable(const GBspCurve2d& c) noexcept {
  return well_formed(c) && c.order >= 2 && c.numPoles >= c.order && c.pPoles && c.pKnots;
}

// A new curve of `order` from poles first .. first + count - 1 of `src` (weights alike) and the
// knots given, through QVGBspCurveByOrPoKnWeMem2d taking over fresh arrays.
void build_piece(Frame& frame, const GBspCurve2d& src, std::size_t first, std::size_t count,
                 const double* knots, GBspCurve2d* out) noexcept {
  const std::size_t k = src.order;
  const bool rational = is_rational(src);
  Owned<GPosition2d> poles = Owned<GPosition2d>::alloc(static_cast<long long>(count));
  Owned<double> kn = Owned<double>::alloc(static_cast<long long>(count + k));
  Owned<double> w;
  if (rational) w = Owned<double>::alloc(static_cast<long long>(count));
  if (!frame.allocated(poles.get()) || !frame.allocated(kn.get()) ||
      (rational && !frame.allocated(w.get())))
    return;
  std::memcpy(poles.get(), src.pPoles + first, count * sizeof(GPosition2d));
  std::memcpy(kn.get(), knots, (count + k) * sizeof(double));
  if (rational) std::memcpy(w.get(), src.pWeights + first, count * sizeof(double));
  GPosition2d* p = poles.release();
  double* knot_array = kn.release();
  double* weight_array = w.release();
  *out = GBspCurve2d{};
  QVGBspCurveByOrPoKnWeMem2d(out, src.order, static_cast<int>(count), &p, 0, &knot_array,
                             rational ? &weight_array : nullptr, 1, frame.status());
  // Whatever was not taken over goes back.
  if (p) QVFree(p);
  if (knot_array) QVFree(knot_array);
  if (weight_array) QVFree(weight_array);
}

// The split of a curve known to be readable, u strictly inside its range.
void split_inside(Frame& frame, const GBspCurve2d& c, double u, GBspCurve2d* first,
                  GBspCurve2d* second) noexcept {
  const int k = c.order, p = k - 1;
  TempCurve temp;
  QVGBspCurve2dAllocMem(static_cast<int>(c.numPoles) + p, c.order, is_rational(c) ? 1 : 0,
                        temp.get(), frame.status());
  if (!frame.ok()) return;
  GBspCurve2d view = c;
  view.pCurve = nullptr;
  QVBspCurveAddKnot2d(&view, 0, u, GPosition2d{}, p, temp.get(), frame.status());
  if (!frame.ok()) return;
  const GBspCurve2d& t = *temp.get();
  // i: the index just after the run of knots equal to u.
  std::size_t i = static_cast<std::size_t>(k);
  while (i < t.numPoles && !(t.pKnots[i] - u > kSameKnot)) ++i;
  const double at = t.pKnots[i - 1];
  const std::size_t n = t.numPoles, ip = i - static_cast<std::size_t>(p);
  Scratch<double> knots(static_cast<long long>(n) + 2 * k);
  if (!frame.allocated(knots.data())) return;
  // First: poles 0 .. i - p - 1, knots K'[0 .. i - 1] and one more u.
  std::memcpy(knots.data(), t.pKnots, i * sizeof(double));
  knots[i] = at;
  build_piece(frame, t, 0, ip, knots.data(), first);
  if (!frame.ok()) return;
  // Second: poles i - p - 1 .. end (the junction pole shared), k knots u, then K'[i ..].
  for (int j = 0; j < k; ++j) knots[static_cast<std::size_t>(j)] = at;
  std::memcpy(knots.data() + k, t.pKnots + i,
              (n + static_cast<std::size_t>(k) - i) * sizeof(double));
  build_piece(frame, t, ip - 1, n - ip + 1, knots.data(), second);
}

// End points of a readable curve (its points at the ends of the range).
bool ends_of(Frame& frame, const GBspCurve2d& c, GPosition2d* a, GPosition2d* b) noexcept {
  QVGBspCurveGetEndPoints2d(&c, a, b, frame.status());
  return frame.ok();
}

double squared(GPosition2d a, GPosition2d b) noexcept {
  return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
}

bool clamped(const GBspCurve2d& c) noexcept {
  const std::size_t k = c.order, n = c.numPoles;
  for (std::size_t i = 0; i + 1 < k; ++i)
    if (c.pKnots[i] != c.pKnots[k - 1] || c.pKnots[n + 1 + i] != c.pKnots[n]) return false;
  return true;
}

// A working copy of a join input: the curve itself, or its clamped and raised stand-in.
class JoinInput {
 public:
  JoinInput(Frame& frame, GBspCurve2d* curve, int order) noexcept : curve_(curve) {
    if (curve->order == order && clamped(*curve)) return;
    GBspCurve2d bare = *curve;
    bare.pCurve = nullptr;
    QVBspCurveIncOrder2d(&bare, static_cast<unsigned char>(order), own_.get(), frame.status());
    if (!frame.ok()) return;
    if (!clamped(*own_.get())) QVGBspCurve2dMultEndKnots(own_.get(), frame.status());
    used_ = own_.get();
  }
  ~JoinInput() {
    int ignored = QV_OK;
    if (reversed_) QVBspCurveReverse2d(used_, used_, &ignored);
  }
  JoinInput(const JoinInput&) = delete;
  JoinInput& operator=(const JoinInput&) = delete;
  [[nodiscard]] GBspCurve2d& get() noexcept { return *used_; }
  // Reverses the curve used (an input in place), and back again at scope exit.
  void reverse(Frame& frame) noexcept {
    QVBspCurveReverse2d(used_, used_, frame.status());
    reversed_ = frame.ok();
  }

 private:
  GBspCurve2d* curve_;
  TempCurve own_;
  GBspCurve2d* used_ = curve_;
  bool reversed_ = false;
};

void join_two(Frame& frame, GBspCurve2d* c1, GBspCurve2d* c2, GBspCurve2d* result) noexcept {
  *result = GBspCurve2d{};
  if (!frame.require(readable(*c1) && readable(*c2))) return;
  const int order = std::max(c1->order, c2->order);
  JoinInput a(frame, c1, order);
  if (!frame.ok()) return;
  JoinInput b(frame, c2, order);
  if (!frame.ok()) return;
  GPosition2d s1, e1, s2, e2;
  if (!ends_of(frame, a.get(), &s1, &e1) || !ends_of(frame, b.get(), &s2, &e2)) return;
  const double d2 = distance_tolerance() * distance_tolerance();
  bool first_leads = true;
  if (squared(e1, s2) < d2) {
  } else if (squared(e1, e2) < d2) {
    b.reverse(frame);
  } else if (squared(s1, e2) < d2) {
    first_leads = false;
  } else if (squared(s1, s2) < d2) {
    a.reverse(frame);
  } else {
    return frame.fail(QV_E_INVALID_ARG);
  }
  if (!frame.ok()) return;
  const GBspCurve2d& lead = first_leads ? a.get() : b.get();
  const GBspCurve2d& trail = first_leads ? b.get() : a.get();
  const std::size_t n1 = lead.numPoles, n2 = trail.numPoles, k = static_cast<std::size_t>(order);
  const bool rational = is_rational(lead) || is_rational(trail);
  QVGBspCurve2dAllocMem(static_cast<int>(n1 + n2 - 1), static_cast<unsigned char>(order),
                        rational ? 1 : 0, result, frame.status());
  if (!frame.ok()) return;
  std::memcpy(result->pPoles, lead.pPoles, (n1 - 1) * sizeof(GPosition2d));
  std::memcpy(result->pPoles + n1 - 1, trail.pPoles, n2 * sizeof(GPosition2d));
  if (rational) {
    // The trailing weights are scaled to meet the leading curve's last weight; a polynomial
    // leading curve takes the trailing curve's first weight for each of its poles, a polynomial
    // trailing curve the leading curve's last weight for each of its.
    const bool wl = is_rational(lead), wt = is_rational(trail);
    const double w_last = wl ? lead.pWeights[n1 - 1] : trail.pWeights[0];
    for (std::size_t i = 0; i < n1; ++i) result->pWeights[i] = wl ? lead.pWeights[i] : w_last;
    for (std::size_t i = 1; i < n2; ++i)
      result->pWeights[n1 - 1 + i] = wt ? trail.pWeights[i] / trail.pWeights[0] * w_last : w_last;
    double top = 0.0;
    for (std::size_t i = 0; i < n1 + n2 - 1; ++i) top = std::max(top, result->pWeights[i]);
    if (top > 1.0)
      for (std::size_t i = 0; i < n1 + n2 - 1; ++i) result->pWeights[i] /= top;
  }
  // Knots: the leading curve's but its last, then the trailing curve's from index k on, moved so
  // that the parameter runs on.
  std::memcpy(result->pKnots, lead.pKnots, (n1 + k - 1) * sizeof(double));
  const double shift = lead.pKnots[n1 + k - 1] - trail.pKnots[k - 1];
  for (std::size_t i = k; i < n2 + k; ++i) result->pKnots[n1 - 1 + i] = trail.pKnots[i] + shift;
  result->length = -1.0;
  result->properties = c1->properties;
  QVSetScope2d(static_cast<int>(result->numPoles), result->pPoles, rational ? 1 : 0,
               result->pWeights, &result->scope, frame.status());
  if (!frame.ok()) return;
  QVSetForm2d(result, 0, &result->form, frame.status());
}

// The spline library's knot-vector preparation on a joined result; its failure is status 4.
void prepare(Frame& frame, GBspCurve2d* result) noexcept {
  int rc = KB_OK;
  KbKnotsPrepare(&rc, result->order, static_cast<int>(result->numPoles), result->pKnots);
  if (rc != KB_OK) frame.fail(QV_E_NO_SOLUTION);
}

}  // namespace
}  // namespace qv::bspline

QV_EXPORT void QVGBspCurveSplitInTwo2d(const GBspCurve2d* curve, double u, GBspCurve2d* first,
                                       GBspCurve2d* second, int* status) noexcept {
  qv::Frame frame("QVGCvSpt22d", status);
  if (!frame.nonnull(curve, first, second)) return;
  *first = GBspCurve2d{};
  *second = GBspCurve2d{};
  const GBspCurve2d& c = *curve;
  if (!frame.require(qv::bspline::readable(c))) return;
  const double a = qv::bspline::range_start(c), b = qv::bspline::range_end(c);
  if (!frame.require(std::isfinite(u))) return;
  if (std::fabs(u - a) < qv::bspline::kSameKnot) {
    QVBspCurveCopyWithOption2d(curve, second, 1, frame.status());
  } else if (std::fabs(u - b) < qv::bspline::kSameKnot) {
    QVBspCurveCopyWithOption2d(curve, first, 1, frame.status());
  } else {
    if (!frame.require(a < u && u < b)) return;
    qv::bspline::split_inside(frame, c, u, first, second);
  }
  if (frame.ok()) return;
  int ignored = QV_OK;  // nothing half made is handed back
  QVGBspCurveFreeMem2d(first, &ignored);
  QVGBspCurveFreeMem2d(second, &ignored);
}

QV_EXPORT void QVGBspCurveSplitAct2d(const GBspCurve2d* curve, double u1, double u2,
                                     GBspCurve2d* result, int* status) noexcept {
  qv::Frame frame("QVGCvSptA2d", status);
  if (!frame.nonnull(curve, result)) return;
  if (!frame.require(!(std::fabs(u1 - u2) < qv::bspline::kSameKnot) && std::isfinite(u1) &&
                     std::isfinite(u2)))
    return;
  const double lo = std::min(u1, u2), hi = std::max(u1, u2);
  qv::bspline::TempCurve before, from, after;
  QVGBspCurveSplitInTwo2d(curve, lo, before.get(), from.get(), frame.status());
  if (!frame.ok()) return;
  GBspCurve2d piece{};
  QVGBspCurveSplitInTwo2d(from.get(), hi, &piece, after.get(), frame.status());
  if (!frame.ok()) return;
  *result = piece;
}

QV_EXPORT void QVGBspCurveMergenn2d(GBspCurve2d* c1, GBspCurve2d* c2, GBspCurve2d* result,
                                    int* status) noexcept {
  qv::Frame frame("QVGCvMgnn2d", status);
  if (!frame.nonnull(c1, c2, result)) return;
  qv::bspline::join_two(frame, c1, c2, result);
  if (frame.ok()) return;
  int ignored = QV_OK;
  QVGBspCurveFreeMem2d(result, &ignored);
}

QV_EXPORT void QVGBspCurveMerge22d(GBspCurve2d* c1, GBspCurve2d* c2, GBspCurve2d* result,
                                   int* status) noexcept {
  qv::Frame frame("QVGCvMg22d", status);
  if (!frame.nonnull(c1, c2, result)) return;
  QVGBspCurveMergenn2d(c1, c2, result, frame.status());
  if (!frame.ok()) return;
  qv::bspline::prepare(frame, result);
}

QV_EXPORT void QVGBspCurveMerge2d(int count, GBspCurve2d curves[], GBspCurve2d* result,
                                  int* status) noexcept {
  qv::Frame frame("QVGCvMACv2d", status);
  if (!frame.nonnull(curves, result) || !frame.require(count >= 2)) return;
  qv::bspline::TempCurve joined;
  QVGBspCurveMergenn2d(&curves[0], &curves[1], joined.get(), frame.status());
  for (int i = 2; i < count && frame.ok(); ++i) {
    qv::bspline::TempCurve next;
    QVGBspCurveMergenn2d(joined.get(), &curves[i], next.get(), frame.status());
    if (!frame.ok()) break;
    std::swap(*joined.get(), *next.get());
  }
  if (!frame.ok()) return;
  qv::bspline::prepare(frame, joined.get());
  if (!frame.ok()) return;
  *result = *joined.get();
  *joined.get() = GBspCurve2d{};
}
