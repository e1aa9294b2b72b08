// A temporary exchange record, freed with KbCurveFree when the guard goes out of scope. A
// failed free sets status 1 only when the status is still 0, so an earlier failure is kept.
#pragma once

#include <kelbra/record.h>

#include "frame/frame.h"

namespace qv {

class ExchangeGuard {
 public:
  explicit ExchangeGuard(Frame& frame) noexcept : frame_(frame) {}
  ~ExchangeGuard() { reset(); }
  ExchangeGuard(const ExchangeGuard&) = delete;
  ExchangeGuard& operator=(const ExchangeGuard&) = delete;

  [[nodiscard]] TAVbsp_curve* get() const noexcept { return curve_; }
  TAVbsp_curve* operator->() const noexcept { return curve_; }
  // For functions that allocate the record into a TAVbsp_curve**.
  [[nodiscard]] TAVbsp_curve** out() noexcept {
    reset();
    return &curve_;
  }
  TAVbsp_curve* release() noexcept {
    TAVbsp_curve* c = curve_;
    curve_ = nullptr;
    return c;
  }
  void reset() noexcept {
    if (!curve_) return;
    int rc = 0;
    KbCurveFree(curve_, &rc);
    curve_ = nullptr;
    if (rc != 0 && frame_.ok()) frame_.fail(QV_E_FAILED);
  }

 private:
  Frame& frame_;
  TAVbsp_curve* curve_ = nullptr;
};

}  // namespace qv
