// Range boxes of the elementary kinds: the box of the line's end points, of a line string's
// points and of a rectangle's corners, each through the vector library's box of positions.
#include <qvgeom2d/rectangle.h>

#include "curves/linestring/linestring_internal.h"
#include "curves/rectangle/rectangle_internal.h"
#include "frame/frame.h"

QV_EXPORT void QVLineRangeBox2d(const GLine2d* line, GBox2d* box, int* status) noexcept {
  qv::Frame frame("QVLnRgBx2d", status);
  GPosition2d ends[2];
  QVLineGetEndPoints2d(line, &ends[0], &ends[1], frame.status());
  if (!frame.ok()) return;
  OvBoxOfPositions(box, 2, ends);
}

QV_EXPORT void QVLineStringRangeBox2d(const GLineString2d* lineString, GBox2d* box,
                                      int* status) noexcept {
  qv::Frame frame("QVLSRgBx2d", status);
  const auto p = qv::linestring::points(*lineString);
  OvBoxOfPositions(box, static_cast<int>(p.size()), p.data());  // no points: the empty box
}

QV_EXPORT void QVRectangleRangeBox2d(const GRectangle2d* rectangle, GBox2d* box,
                                     int* status) noexcept {
  qv::Frame frame("QVRcRgBx2d", status);
  const auto c = qv::rect::corners(*rectangle);
  OvBoxOfPositions(box, 4, c.data());
}
