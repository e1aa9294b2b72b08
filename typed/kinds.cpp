// The lookup of the kind table: the one place that switches on a type tag.
#include "typed/kinds.h"

namespace qv::typed {

// Maps a type tag to its row of operations, and lists the rows for callers that walk them all. The
// rows are constants defined elsewhere; extern gives them the external linkage that a
// namespace-scope const lacks by default. A new kind needs a declaration, a case in the switch and
// an entry in the array, since nothing here ties the three together.
extern const KindOps kLineOps;
extern const KindOps kLineStringOps;
extern const KindOps kRectangleOps;
extern const KindOps kComplexStringOps;
extern const KindOps kEllipseOps;
extern const KindOps kArcOps;
extern const KindOps kBspCurveOps;
extern const KindOps kPointOps;
extern const KindOps kFitCurveOps;
extern const KindOps kModelSeriesOps;
extern const KindOps kParSeriesOps;

const KindOps* find(unsigned char tag) noexcept {
  switch (tag) {
    case QV_TAG_LINE:
      return &kLineOps;
    case QV_TAG_LINE_STRING:
      return &kLineStringOps;
    case QV_TAG_RECTANGLE:
      return &kRectangleOps;
    case QV_TAG_COMPLEX_STRING:
      return &kComplexStringOps;
    case QV_TAG_ELLIPSE:
      return &kEllipseOps;
    case QV_TAG_ARC:
      return &kArcOps;
    case QV_TAG_BSPLINE:
      return &kBspCurveOps;
    case QV_TAG_POINT:
      return &kPointOps;
    case QV_TAG_FIT_CURVE:
      return &kFitCurveOps;
    case QV_TAG_MODEL_SERIES:
      return &kModelSeriesOps;
    case QV_TAG_PAR_SERIES:
      return &kParSeriesOps;
    default:  // unknown tags
      return nullptr;
  }
}

std::span<const KindOps* const> rows() noexcept {
  // Static, because the returned span only points at the array and must stay usable after the
  // call.
  static const KindOps* const all[] = {
      &kLineOps,     &kLineStringOps, &kRectangleOps, &kComplexStringOps, &kEllipseOps,  &kArcOps,
      &kBspCurveOps, &kPointOps,      &kFitCurveOps,  &kModelSeriesOps,   &kParSeriesOps};
  return all;
}

}  // namespace qv::typed
