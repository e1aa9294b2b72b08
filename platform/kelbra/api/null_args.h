// The null-argument rule of the spline library (include/kelbra/base.h): an operation given a
// null pointer it needs writes KB_E_INVALID to rc and reads or writes nothing else.
#pragma once

#include <kelbra/base.h>

#include <limits>

namespace kelbra::api {

// True when any of the pointers is null. The first test of a call: on the hot path it costs a
// compare and a not-taken branch per pointer (about nothing beside the call itself).
template <class... P>
[[nodiscard]] constexpr bool any_null(const P*... pointers) noexcept {
  return ((pointers == nullptr) || ...);
}

// KB_E_INVALID to rc (a null rc is accepted) when any of the pointers is null; true then, and the
// caller returns at once: `if (refuse_null(rc, p, q)) return;`.
template <class... P>
[[nodiscard]] bool refuse_null(int* rc, const P*... pointers) noexcept {
  if (!any_null(pointers...)) [[likely]]
    return false;
  if (rc) *rc = KB_E_INVALID;
  return true;
}

// The value a distance, length or product returns beside KB_E_INVALID for a null argument.
inline constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

}  // namespace kelbra::api
