// A temporary exchange record over work arrays of this library (stack while small, QVAlloc
// above), for the spline library's operations that write into a record the caller sized. The
// record is never handed to KbCurveFree: its arrays go with the object.
#pragma once

#include <kelbra/record.h>

#include "frame/scratch.h"

namespace qv::bspline {

class WorkRecord {
 public:
  // Room for `capacity` poles of `order` (knots capacity + order), weights when rational;
  // num_poles is the capacity until a fill sets the count.
  WorkRecord(long long capacity, int order, bool rational) noexcept
      : poles_(capacity > 0 ? 3 * capacity : -1),
        knots_(capacity > 0 ? capacity + order : -1),
        weights_(rational ? capacity : 0) {
    if (!ok()) return;
    record_.order = static_cast<int16_t>(order);
    record_.num_poles = static_cast<int32_t>(capacity);
    record_.num_knots = static_cast<int32_t>(capacity + order);
    record_.poles = poles_.data();
    record_.knots = knots_.data();
    record_.rational = rational ? 1 : 0;
    record_.weights = rational ? weights_.data() : nullptr;
    record_.non_uniform = 1;
  }
  WorkRecord(const WorkRecord&) = delete;
  WorkRecord& operator=(const WorkRecord&) = delete;

  // False when an array could not be had (or the capacity is out of range).
  [[nodiscard]] bool ok() const noexcept { return poles_.ok() && knots_.ok() && weights_.ok(); }
  [[nodiscard]] TAVbsp_curve* get() noexcept { return &record_; }
  // For the conversions that fill the record a TAVbsp_curve** points to.
  [[nodiscard]] TAVbsp_curve** slot() noexcept {
    pointer_ = &record_;
    return &pointer_;
  }
  // The weights array again (a polynomial fill nulls the record's pointer).
  void restore_weights() noexcept {
    if (record_.rational) record_.weights = weights_.data();
  }

 private:
  Scratch<double> poles_;
  Scratch<double> knots_;
  Scratch<double> weights_;
  TAVbsp_curve record_{};
  TAVbsp_curve* pointer_ = nullptr;
};

}  // namespace qv::bspline
