// The points that draw a typed curve, as `qvgeom draw` and `qvgeom distance` put it in a picture.
#pragma once

#include <qvgeom2d.h>

#include <vector>

namespace qvgeom {

// One piece to draw: the points of a curve of one kind.
struct Piece {
  unsigned char kind;
  std::vector<GPosition2d> points;
  const GBspCurve2d* spline;      // its poles, for --poles
  std::vector<GPosition2d> data;  // a fit curve's data points
};

// The pieces of a record: a complex string member by member, a line string through its
// points, a fit curve as the B-spline fitted to it with its data points, a composite series as
// the B-spline of its segments, any other kind sampled over its parameter range (an arc along
// its own sense, across the seam where it crosses it).
void pieces_of(const GTypedCurve2d& c, std::vector<Piece>* out);

}  // namespace qvgeom
