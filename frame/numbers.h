// The fixed numbers of the geometry, each written once: the full turn and the thresholds below
// which a length, sine or angle counts as zero (they do not follow the global tolerances).
#pragma once

#include <qvgeom2d/base.h>

namespace qv {

inline constexpr double kTwoPi = QV_TWO_PI;

// 2^-52, the spacing of doubles at 1: a length, sine or difference below it has no direction
// to take or no size to divide by.
inline constexpr double kTiny = 0x1p-52;

// An angle within this of 0 or of the full turn, or a sine or cosine this small, puts a point on
// the seam or on an axis (about ten spacings of doubles at 1).
inline constexpr double kAngleSnap = 2.22e-15;

// A line-string segment shorter than this counts as null: the ratio from a position measures to
// its start, and the closed-form test takes no direction from it (fifty spacings of doubles at 1).
inline constexpr double kNullSegment = 1.11e-14;

}  // namespace qv
