// Extraction of a part of a curve into a record the caller allocated.
#include "platform/kelbra/core/extract.h"

#include <kelbra/extract.h>
#include <kelbra/memory.h>

#include <cstddef>

#include "platform/kelbra/api/curve_view.h"
#include "platform/kelbra/api/work_buffer.h"

namespace {

// The work copy of the refined curve: one KbAlloc block for knots, poles and weights.
class WorkBlock {
 public:
  // The block holds knots, then poles, then weights. Order 4 with 10 rational poles takes 14 + 30
  // + 10 = 54 doubles, with poles from 14 and weights from 44.
  WorkBlock(const TAVbsp_curve& c, std::size_t poles) noexcept
      : block_((poles + static_cast<std::size_t>(c.order)) + 3 * poles + (c.rational ? poles : 0)) {
    double* b = block_.data();
    if (!b) return;
    arrays_.capacity = poles;
    arrays_.knots = b;
    arrays_.poles = b + poles + static_cast<std::size_t>(c.order);
    arrays_.weights = c.rational ? arrays_.poles + 3 * poles : nullptr;
  }
  [[nodiscard]] bool ok() const noexcept { return block_.data() != nullptr; }
  [[nodiscard]] const kelbra::ExtractArrays& arrays() const noexcept { return arrays_; }

 private:
  kelbra::api::WorkBuffer<double, 0> block_;  // knots, poles and weights: never in the frame
  // Points into block_, so it is usable only while this object lives and only when ok() is true.
  kelbra::ExtractArrays arrays_;
};

}  // namespace

extern "C" {

KB_API void KbCurveExtractThrough(int* rc, const TAVbsp_curve* curve, double tFirst,
                                  double tThrough, double tSecond, TAVbsp_curve* part) noexcept {
  int local = KB_OK;
  if (!rc) rc = &local;
  kelbra::CurveView view;
  *rc = kelbra::api::view_of(curve, &view);
  if (*rc != KB_OK) return;
  if (!part || !part->poles || !part->knots || part->order != curve->order ||
      (part->rational != 0) != (curve->rational != 0) || (part->rational && !part->weights) ||
      part->num_poles < 1) {
    *rc = KB_E_INVALID;
    return;
  }
  kelbra::ExtractInput in;
  in.order = view.order;
  in.dim = 3;
  in.num_poles = view.num_poles;
  in.knots = view.knots;
  in.poles = view.poles;
  in.weights = view.weights;
  // Either flag is enough for the curve to count as closed.
  in.closed = curve->closed != 0 || curve->periodic != 0;
  // The refined curve can need more poles than the part will keep, so its working size comes from
  // the source and not from the part's capacity.
  WorkBlock work(*curve, kelbra::extract_work_poles(view.order, view.num_poles));
  if (!work.ok()) {
    *rc = KB_E_NO_MEMORY;
    return;
  }
  kelbra::ExtractArrays out;
  // The part's num_poles is its capacity on entry. It is replaced by the real count only after
  // success, so a failed call leaves the stated capacity as it was.
  out.capacity = static_cast<std::size_t>(part->num_poles);
  out.knots = part->knots;
  out.poles = part->poles;
  out.weights = part->rational ? part->weights : nullptr;
  std::size_t count = 0;
  *rc = kelbra::extract_through(in, tFirst, tThrough, tSecond, work.arrays(), out, &count);
  if (*rc != KB_OK) return;
  part->num_poles = static_cast<int32_t>(count);
  // Knots are poles plus order: 7 poles of order 4 need 11.
  part->num_knots = static_cast<int32_t>(count) + curve->order;
  part->periodic = 0;
  part->non_uniform = 1;
  part->planar = curve->planar;
  part->closed = 0;
}

}  // extern "C"
