// The three global tolerances. Stored as double; the getters widen exactly.
#include <orvex.h>

#include <cmath>

namespace {

double g_distance = 1e-6;
double g_relative = 1e-12;
double g_fit = 1e-4;

// Stores value only when it is finite and strictly between 0 and upper. Otherwise the slot keeps
// its previous tolerance and rc, which may be null, receives 1.
void set_positive(double& slot, double value, double upper, int* rc) {
  const bool ok = std::isfinite(value) && value > 0.0 && value < upper;
  if (ok) slot = value;
  if (rc) *rc = ok ? 0 : 1;
}

}  // namespace

extern "C" {

OV_API long double OvGetDistTol(void) noexcept { return g_distance; }
OV_API long double OvGetRelTol(void) noexcept { return g_relative; }
OV_API long double OvGetFitTol(void) noexcept { return g_fit; }

OV_API void OvSetDistTol(double tolerance, int* rc) noexcept {
  // HUGE_VAL is infinity here, so any positive finite distance passes.
  set_positive(g_distance, tolerance, HUGE_VAL, rc);
}
OV_API void OvSetRelTol(double tolerance, int* rc) noexcept {
  // The bound is exclusive: 0.5 is stored, 1.0 is refused.
  set_positive(g_relative, tolerance, 1.0, rc);
}
OV_API void OvSetFitTol(double tolerance, int* rc) noexcept {
  set_positive(g_fit, tolerance, HUGE_VAL, rc);
}

}  // extern "C"
