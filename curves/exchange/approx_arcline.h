// Internal pieces of the approximation of a B-spline curve by circular arcs and lines.
#pragma once

#include <qvgeom2d/arc.h>
#include <qvgeom2d/bspline.h>
#include <qvgeom2d/line.h>

namespace qv::arcline {

// A line (line true) or a circular arc.
struct Piece {
  bool line = true;
  GLine2d l{};
  GArc2d arc{};
};

struct FitResult {
  bool ok = false;
  int count = 0;  // 1 or 2 pieces
  Piece pieces[2];
  double split = 0.0;  // end of the first piece's span on the curve
};

// The piece fit of [ua, ub] on a Bezier segment within tol; `closed` when the curve the
// segment came from is closed (form 2 or more).
[[nodiscard]] FitResult fit_piece(const GBspCurve2d& segment, bool closed, double ua, double ub,
                                  double tol);

}  // namespace qv::arcline
