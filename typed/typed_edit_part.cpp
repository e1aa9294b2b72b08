// The part of a typed curve between two parameters on the side a third one chooses, and the
// deletion of such a part with what stays of the curve.
#include <qvgeom2d/typed.h>

#include <algorithm>
#include <cmath>

#include "typed/edit.h"
#include "typed/typed_internal.h"

using qv::typed::kEditTags;
using qv::typed::KindOps;
using qv::typed::OwnedCurve;
using qv::typed::payload_of;
using qv::typed::Span;

namespace {

bool is_closed(qv::Frame& frame, const GTypedCurve2d* c) noexcept {
  int closed = 0;
  QVTypedCurveIsClosed2d(c, &closed, frame.status());
  return frame.ok() && closed != 0;
}

// The part from start to end that holds mid, into `out` (empty on entry); the parameters are
// in the kind's period and were checked against its range.
void part_of(qv::Frame& frame, const KindOps& k, const GTypedCurve2d* source, bool closed,
             const Span& span, double start, double mid, double end, GTypedCurve2d* out) noexcept {
  const bool short_part = std::fabs(start - end) < span.k;
  if (!frame.require(!short_part || (closed && !(std::fabs(start - mid) < span.k)))) return;
  if (k.part) return k.part(source->pCurve, start, mid, end, out, frame.status());
  const double lo = std::min(start, end), hi = std::max(start, end);
  if (!closed || (lo <= mid && mid <= hi))
    return QVTypedCurveSplitAct2d(source, lo, hi, out, frame.status());
  // Over the seam: the piece from hi to the range end, then the one from the range start to lo.
  OwnedCurve before, ignored, skipped, after;
  QVTypedCurveSplit2d(source, lo, before.get(), ignored.get(), frame.status());
  if (frame.ok()) QVTypedCurveSplit2d(source, hi, skipped.get(), after.get(), frame.status());
  if (!frame.ok()) return;
  if (before.empty() || after.empty()) {
    *out = before.empty() ? after.release() : before.release();
    return;
  }
  const KindOps* pieces = qv::typed::find(after.get()->type);
  if (!pieces || !pieces->join || before.get()->type != after.get()->type)
    return frame.fail(QV_E_BAD_TYPE);
  pieces->join(after.get()->pCurve, before.get()->pCurve, out, frame.status());
}

// An edited result in its kind's normal form.
void normalize(qv::Frame& frame, GTypedCurve2d* c) noexcept {
  const KindOps* k = qv::typed::find(c->type);
  if (frame.ok() && c->pCurve && k && k->normalize_edited)
    k->normalize_edited(c->pCurve, frame.status());
}

// The kind of a curve a part is taken of, with its span and closure; the parameters brought into
// the kind's period, the two ends checked against the range. Null (status set) when refused.
const KindOps* part_source(qv::Frame& frame, const GTypedCurve2d* source, Span* span, bool* closed,
                           double* start, double* mid, double* end) noexcept {
  const KindOps* k = qv::typed::accept(source->type, kEditTags);
  if (!frame.require(k != nullptr && (k->part || k->split_between))) return nullptr;
  if (!qv::typed::within(frame, *k, source, span, start) ||
      !qv::typed::within(frame, *k, source, span, end) || !frame.require(!std::isnan(*mid)))
    return nullptr;
  if (k->reduce_parameter) *mid = k->reduce_parameter(source->pCurve, *mid);
  *closed = is_closed(frame, source);
  return frame.ok() ? k : nullptr;
}

}  // namespace

QV_EXPORT void QVTypedCurvePartOfCurve2d(const GTypedCurve2d* source, double start, double mid,
                                         double end, GTypedCurve2d* result, int* status) noexcept {
  qv::Frame frame("QVTCPartOf2d", status);
  if (!frame.nonnull(source, result, payload_of(source))) return;
  Span span;
  bool closed = false;
  const KindOps* k = part_source(frame, source, &span, &closed, &start, &mid, &end);
  if (!k) return;
  OwnedCurve made;
  part_of(frame, *k, source, closed, span, start, mid, end, made.get());
  normalize(frame, made.get());
  if (frame.ok()) qv::typed::place(frame, made.get(), result);
}

QV_EXPORT void QVTypedCurvePartialDelete2d(const GTypedCurve2d* source, double start, double mid,
                                           double end, int* numRemaining, GTypedCurve2d* remaining1,
                                           GTypedCurve2d* remaining2, GTypedCurve2d* deleted,
                                           int* status) noexcept {
  qv::Frame frame("QVTCParDel2d", status);
  if (!frame.nonnull(source, numRemaining, remaining1, remaining2, deleted, payload_of(source)))
    return;
  *numRemaining = 0;
  Span span;
  bool closed = false;
  const KindOps* k = part_source(frame, source, &span, &closed, &start, &mid, &end);
  if (!k) return;
  double s = span.range[0], e = span.range[1];
  if (k->snap_part) {
    k->snap_part(source->pCurve, span.k, &start, &end);
    k->snap_part(source->pCurve, span.k, &s, &e);
  }
  OwnedCurve gone, first, second;
  int count = 0;
  if (closed) {
    if (!frame.require(!(std::fabs(mid - start) < span.k) && !(std::fabs(mid - end) < span.k)))
      return;
    if (std::fabs(start - end) < span.k) {  // the whole curve goes
      QVGTypedCurveCopyWithAlloc2d(source, gone.get(), frame.status());
      if (frame.ok()) qv::typed::place(frame, gone.get(), deleted);
      return;
    }
    part_of(frame, *k, source, closed, span, start, mid, end, gone.get());
    if (!frame.ok()) return;
    const double lo = std::min(start, end), hi = std::max(start, end);
    double middle = 0.0;
    bool nothing_left = false;
    if (k->remaining_middle) {
      k->remaining_middle(source->pCurve, gone.get(), start, end, &middle, frame.status());
      if (!frame.ok()) return;
    } else if (mid < lo || mid > hi) {  // the deleted part runs over the seam
      middle = 0.5 * (start + end);
    } else {
      middle = std::fabs(lo - s) > span.k ? s : e;
      nothing_left = !(std::fabs(lo - s) > span.k) && !(std::fabs(hi - e) > span.k);
    }
    if (!nothing_left) {
      part_of(frame, *k, source, closed, span, start, middle, end, first.get());
      count = 1;
    }
  } else {
    if (!frame.require(!(std::fabs(start - end) < span.k))) return;
    double r_start = 0.0, r_end = 0.0;  // in the curve's sense, by the ratios along it
    QVGTypedCurveGetRatioFromParameter2d(source, start, &r_start, frame.status());
    if (frame.ok()) QVGTypedCurveGetRatioFromParameter2d(source, end, &r_end, frame.status());
    if (!frame.ok()) return;
    if (r_start > r_end) std::swap(start, end);
    if (std::fabs(start - s) > span.k) {
      QVTypedCurveSplitAct2d(source, s, start, first.get(), frame.status());
      count = 1;
    }
    if (frame.ok()) QVTypedCurveSplitAct2d(source, start, end, gone.get(), frame.status());
    if (frame.ok() && std::fabs(end - e) > span.k) {
      QVTypedCurveSplitAct2d(source, end, e, count ? second.get() : first.get(), frame.status());
      ++count;
    }
  }
  normalize(frame, gone.get());
  normalize(frame, first.get());
  normalize(frame, second.get());
  if (!frame.ok()) return;
  qv::typed::place(frame, gone.get(), deleted);
  if (frame.ok()) qv::typed::place(frame, first.get(), remaining1);
  if (frame.ok()) qv::typed::place(frame, second.get(), remaining2);
  if (frame.ok()) *numRemaining = count;
}
