// The angles the tests write down: the library's full turn (QV_TWO_PI) and half of it.
#pragma once

#include <qvgeom2d/base.h>

#include <numbers>

namespace qv::test {

inline constexpr double kPi = std::numbers::pi;
inline constexpr double kTwoPi = QV_TWO_PI;

}  // namespace qv::test
