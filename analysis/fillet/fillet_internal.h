// Steps the fillet constructions share: a line moved towards a side point, the arc about a
// centre between two contacts, and the centre nearest to the side point.
#pragma once

#include <qvgeom2d/arc.h>
#include <qvgeom2d/line.h>
#include <qvgeom2d/typed.h>

#include "frame/frame.h"

namespace qv::fillet {

// The radius a fillet accepts: finite and at least the distance tolerance.
[[nodiscard]] bool radius_ok(double radius) noexcept;

// The line moved by `radius` along its unit left normal, reversed when the side point lies on
// the other side ((side - root).n < 0); `normal` receives the normal used. False (status 13)
// for a direction shorter than 2^-52.
[[nodiscard]] bool moved_line(Frame& frame, const GLine2d& line, const GPosition2d& side,
                              double radius, GLine2d* moved, GVector2d* normal) noexcept;

// The index of the point nearest to `side`, a later one only when strictly nearer.
[[nodiscard]] int nearest_index(const GPosition2d* points, int count,
                                const GPosition2d& side) noexcept;

// The arc about `centre` from t1 to t2, or from t2 to t1 when the turn from t1 - centre to
// t2 - centre exceeds pi, post-validated.
void arc_about(Frame& frame, const GPosition2d& centre, GPosition2d t1, GPosition2d t2,
               GArc2d* fillet) noexcept;

// The fillet of two curves whose offsets at `radius` towards the side point meet at its centre
// (QVTypedCurveOffset2d; met by QVIntersectInfTCTC2d with `infinite` and extend mode 3), the
// contacts being the centre's nearest points on each curve. Status 4 when the offsets do not
// meet or overlap.
void by_offsets(Frame& frame, const GTypedCurve2d& curve1, const GTypedCurve2d& curve2,
                double radius, const GPosition2d& side, int infinite, GArc2d* fillet) noexcept;

}  // namespace qv::fillet
