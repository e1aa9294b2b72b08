// Set the global tolerances and validation switches for one scope and put them back after,
// so that test order never matters.
#pragma once

#include <kelbra/settings.h>
#include <orvex.h>

#include <array>
#include <cstring>

namespace qv::test {

// Saves process-wide settings on construction, applies the requested ones, and writes the saved
// ones back on destruction. One class covers the tolerances of both libraries, the other the two
// validation switches. Nested scopes must end in reverse order, as block scoping ensures.
class ToleranceScope {
 public:
  ToleranceScope(double distance, double relative, double fit = 1e-4)
      : distance_(static_cast<double>(OvGetDistTol())),
        relative_(static_cast<double>(OvGetRelTol())),
        fit_(static_cast<double>(OvGetFitTol())) {
    std::memcpy(settings_.data(), kbSettings, sizeof kbSettings);
    set(distance, relative, fit);
  }
  ~ToleranceScope() {
    set(distance_, relative_, fit_);
    // Comes after set(), so the saved table overrides whatever the Kb setters wrote into it.
    std::memcpy(kbSettings, settings_.data(), sizeof kbSettings);
  }
  ToleranceScope(const ToleranceScope&) = delete;
  ToleranceScope& operator=(const ToleranceScope&) = delete;

  double distance() const { return static_cast<double>(OvGetDistTol()); }
  double relative() const { return static_cast<double>(OvGetRelTol()); }
  // Uses the tolerances now in force: distance 1e-6 and relative 1e-8 give 100 * 1e-6 / 1e-8 =
  // 1e4.
  double working_domain() const { return 100.0 * distance() / relative(); }

 private:
  static void set(double d, double r, double f) {
    int rc = 0;
    OvSetDistTol(d, &rc);
    OvSetRelTol(r, &rc);
    OvSetFitTol(f, &rc);
    KbSetDistTolerance(d, &rc);
    KbSetTolerance(&rc, 10, f);
  }
  double distance_, relative_, fit_;
  std::array<double, KB_NUM_SETTINGS> settings_{};
};

class ValidationScope {
 public:
  // The initializers read the old switches before the body changes them.
  ValidationScope(bool validation, bool post_validate)
      : validation_(OvValidationOn()), post_(OvPostValidateOn()) {
    OvSetValidation(validation);
    OvSetPostValidate(post_validate);
  }
  ~ValidationScope() {
    OvSetValidation(validation_);
    OvSetPostValidate(post_);
  }
  ValidationScope(const ValidationScope&) = delete;
  ValidationScope& operator=(const ValidationScope&) = delete;

 private:
  int validation_, post_;
};

}  // namespace qv::test
