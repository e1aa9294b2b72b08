// The null-argument rule of the vector library (include/orvex.h): a call given a null pointer it
// needs reads and writes nothing and answers with a harmless value.
#pragma once

#include <limits>

namespace ov {

// True when any of the pointers is null. The first test of a call: on the hot path it costs a
// compare and a not-taken branch per pointer (about nothing beside the call itself).
template <class... P>
[[nodiscard]] constexpr bool any_null(const P*... pointers) noexcept {
  return ((pointers == nullptr) || ...);
}

// The answer of a length, distance, product or coordinate of a null argument.
inline constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

}  // namespace ov
