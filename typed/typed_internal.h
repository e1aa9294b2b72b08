// Steps shared by the typed-curve, typed-geometry and complex-string operations.
#pragma once

#include <qvgeom2d/bspline.h>
#include <qvgeom2d/complex.h>
#include <qvgeom2d/typed.h>

#include <cstdint>

#include "frame/frame.h"
#include "typed/kinds.h"

namespace qv::typed {

// The tags a typed curve may carry, and those of a typed geometry.
inline constexpr qv::typed::TagSet kCurveTags = {
    QV_TAG_LINE, QV_TAG_LINE_STRING, QV_TAG_RECTANGLE, QV_TAG_COMPLEX_STRING, QV_TAG_ELLIPSE,
    QV_TAG_ARC,  QV_TAG_BSPLINE,     QV_TAG_FIT_CURVE, QV_TAG_MODEL_SERIES,   QV_TAG_PAR_SERIES};
inline constexpr qv::typed::TagSet kGeometryTags = {
    QV_TAG_LINE, QV_TAG_LINE_STRING, QV_TAG_RECTANGLE, QV_TAG_COMPLEX_STRING, QV_TAG_ELLIPSE,
    QV_TAG_ARC,  QV_TAG_BSPLINE,     QV_TAG_POINT,     QV_TAG_FIT_CURVE};

// The tags the editing operations take: the curves that have a parameter range.
inline constexpr qv::typed::TagSet kEditTags = {
    QV_TAG_LINE,    QV_TAG_LINE_STRING, QV_TAG_RECTANGLE, QV_TAG_COMPLEX_STRING,
    QV_TAG_ELLIPSE, QV_TAG_ARC,         QV_TAG_BSPLINE};

// The payload a typed curve or typed geometry holds, or null (also for a null record), for the
// frame's pointer check: `frame.nonnull(source, payload_of(source))`.
[[nodiscard]] inline const void* payload_of(const GTypedCurve2d* c) noexcept {
  return c ? c->pCurve : nullptr;
}
[[nodiscard]] inline const void* payload_of(const GTypedGeometry2d* g) noexcept {
  return g ? g->pGeometry : nullptr;
}

// Member and loop counts: the fields are unsigned, so a negative count stored in them reads as
// one above INT32_MAX, which no array can back. A chain's members can be read when the count is
// at most INT32_MAX and a positive count has its array; `has_members` asks for one at least.
[[nodiscard]] inline bool readable(const GComplexString2d& cs) noexcept {
  return cs.numCurves <= INT32_MAX && (cs.numCurves == 0 || cs.pCurves != nullptr);
}
[[nodiscard]] inline bool has_members(const GComplexString2d& cs) noexcept {
  return cs.numCurves > 0 && readable(cs);
}
[[nodiscard]] inline bool readable(const GBoundaries2d& b) noexcept {
  return b.numBoundaries <= INT32_MAX && (b.numBoundaries == 0 || b.pBoundaries != nullptr);
}

// A fresh payload in *slot with inner arrays shaped like `model` (a record of the kind `k`;
// null: a bare payload). The payload stays attached on a failure after it was made, for the
// caller's free.
void alloc_payload_like(Frame& frame, const KindOps& k, const void* model, void** slot) noexcept;

// Inner memory of a payload of kind `k` (when it has any), then the payload; *slot null.
// A payload of a tag without a row is released as a bare block.
void free_payload(Frame& frame, const KindOps* k, void** slot) noexcept;

// Releases a result the operation made when the call fails, so that a failed operation hands
// back no half-made curve (the result's pCurve is null afterwards).
class ReleaseOnFailure {
 public:
  ReleaseOnFailure(Frame& frame, GTypedCurve2d* result) noexcept : frame_(frame), result_(result) {}
  ~ReleaseOnFailure() {
    if (frame_.ok() || !result_ || !result_->pCurve) return;
    int ignored = QV_OK;
    QVGTypedCurveFreeMem2d(result_, &ignored);
  }
  ReleaseOnFailure(const ReleaseOnFailure&) = delete;
  ReleaseOnFailure& operator=(const ReleaseOnFailure&) = delete;

 private:
  Frame& frame_;
  GTypedCurve2d* result_;
};

// A curve's parameter range and parameter tolerance.
struct Span {
  double range[2] = {0.0, 0.0};
  double k = 0.0;
};
// The curve's span, and the parameter brought into the kind's period; false with status 5 when
// the parameter is not a number or lies outside the range by more than the tolerance.
bool within(Frame& frame, const KindOps& kind, const GTypedCurve2d* c, Span* span,
            double* t) noexcept;

// Moves a curve the operation made into the caller's typed curve `into`: into a payload it
// holds (whose own arrays, those of a record of its tag, are released first), or as it is when
// `into` has none. `made` is empty afterwards.
void place(Frame& frame, GTypedCurve2d* made, GTypedCurve2d* into) noexcept;

// A B-spline record of temporary arrays, released (status ignored) when it goes out of scope.
class TempSpline {
 public:
  TempSpline() noexcept = default;
  ~TempSpline() {
    int ignored = QV_OK;
    QVGBspCurveFreeMem2d(&record_, &ignored);
  }
  TempSpline(const TempSpline&) = delete;
  TempSpline& operator=(const TempSpline&) = delete;
  [[nodiscard]] GBspCurve2d* get() noexcept { return &record_; }

 private:
  GBspCurve2d record_{};
};

}  // namespace qv::typed
