// The settings record: tolerance number n at byte 8 * n.
#include <kelbra/settings.h>

#include <cmath>

// Keeps the tolerances in one global array that the setters change and the getter reads, without a
// lock. Slot 0 is not reachable through these functions.
double kbSettings[KB_NUM_SETTINGS] = {
    0.0, 1e-6, 1e-12, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 1e-4, 1e-4, 0.0, 0.0, 0.0, 0.0, 1e-4,
};

namespace {
bool acceptable(double value) { return std::isfinite(value) && value > 0.0; }
}  // namespace

extern "C" {

KB_API void KbSetDistTolerance(double value, int* rc) noexcept {
  if (!acceptable(value)) {
    if (rc) *rc = KB_E_INVALID;
    return;
  }
  kbSettings[1] = value;
  // Slot 2 follows as the square of slot 1, as in the defaults: 1e-6 gives 1e-12.
  kbSettings[2] = value * value;
  if (rc) *rc = KB_OK;
}

KB_API void KbSetTolerance(int* rc, int number, double value) noexcept {
  if (number < 1 || number >= KB_NUM_SETTINGS || !acceptable(value)) {
    if (rc) *rc = KB_E_INVALID;
    return;
  }
  kbSettings[number] = value;
  if (rc) *rc = KB_OK;
}

KB_API double KbGetTolerance(int number) noexcept {
  // No setter stores 0.0, so it marks a number out of range.
  return number >= 1 && number < KB_NUM_SETTINGS ? kbSettings[number] : 0.0;
}

}  // extern "C"
