// A temporary B-spline record whose arrays are released with QVGBspCurveFreeMem2d when it goes
// out of scope; a failed release sets status 1 only when the status is still 0.
#pragma once

#include <qvgeom2d/bspline.h>

#include "frame/frame.h"

namespace qv {

class BsplineGuard {
 public:
  explicit BsplineGuard(Frame& frame) noexcept : frame_(frame) {}
  ~BsplineGuard() {
    if (!curve_.pPoles && !curve_.pKnots && !curve_.pWeights) return;
    int local = QV_OK;
    QVGBspCurveFreeMem2d(&curve_, &local);
    if (local != QV_OK && frame_.ok()) frame_.fail(QV_E_FAILED);
  }
  BsplineGuard(const BsplineGuard&) = delete;
  BsplineGuard& operator=(const BsplineGuard&) = delete;
  [[nodiscard]] GBspCurve2d* get() noexcept { return &curve_; }

 private:
  Frame& frame_;
  GBspCurve2d curve_{};
};

}  // namespace qv
