// Lines, line strings and rectangles from an exchange record, for the readers in mode 1: the
// line through the end poles, the line string through every pole, the rectangle of a closed
// order-2 record of five poles that has the shape of one.
#include <qvgeom2d/line.h>
#include <qvgeom2d/linestring.h>
#include <qvgeom2d/rectangle.h>

#include <cmath>

#include "frame/scratch.h"
#include "frame/tol.h"
#include "io/text/text_io.h"

namespace qv::text {

namespace {

// Arrays present and counts that agree (order >= 1, num_poles >= 1).
bool readable(const TAVbsp_curve& c) noexcept {
  return c.poles && c.knots && c.order >= 1 && c.num_poles >= 1 &&
         c.num_knots == c.order + c.num_poles && (!c.rational || c.weights);
}

// Pole i in the plane, divided by its weight when rational.
GPosition2d pole(const TAVbsp_curve& c, int i) noexcept {
  const double w = c.rational ? c.weights[i] : 1.0;
  return {c.poles[3 * i] / w, c.poles[3 * i + 1] / w};
}

}  // namespace

void line_from_exchange(const TAVbsp_curve* record, GLine2d* line, int* status) noexcept {
  Frame frame(status);
  if (!frame.nonnull(record, line) || !frame.require(readable(*record))) return;
  const GPosition2d a = pole(*record, 0), b = pole(*record, record->num_poles - 1);
  QVLineByPtPt2d(line, &a, &b, frame.status());
}

void line_string_from_exchange(const TAVbsp_curve* record, GLineString2d* lineString,
                               int* status) noexcept {
  Frame frame(status);
  if (!frame.nonnull(record, lineString) || !frame.require(readable(*record))) return;
  Owned<GPosition2d> points = Owned<GPosition2d>::alloc(record->num_poles);
  if (!frame.allocated(points.get())) return;
  for (int i = 0; i < record->num_poles; ++i) points[i] = pole(*record, i);
  lineString->pPoints = points.release();
  lineString->numPoints = record->num_poles;
  QVLineStringSetProperties2d(lineString, frame.status());
}

void rectangle_from_exchange(const TAVbsp_curve* record, GRectangle2d* rectangle,
                             int* status) noexcept {
  Frame frame(status);
  if (!frame.nonnull(record, rectangle) || !frame.require(readable(*record))) return;
  if (!frame.require(record->order == 2 && record->num_poles == 5)) return;
  const double d = distance_tolerance();
  GPosition2d p[5];
  for (int i = 0; i < 5; ++i) p[i] = pole(*record, i);
  if (!frame.require(!(OvDistance(&p[0], &p[4]) > d))) return;
  GVector2d v[4];
  for (int i = 0; i < 4; ++i) OvVectorFromTo(&v[i], &p[i], &p[i + 1]);
  const double l[4] = {static_cast<double>(OvLength(&v[0])), static_cast<double>(OvLength(&v[1])),
                       static_cast<double>(OvLength(&v[2])), static_cast<double>(OvLength(&v[3]))};
  // A width within the distance tolerance gives no ratio.
  if (!frame.require(l[0] > d && !(std::fabs(l[0] - l[2]) > d) && !(std::fabs(l[1] - l[3]) > d)))
    return;
  for (int i = 0; i < 3; ++i)
    if (!frame.require(OvVectorsPerpendicular(&v[i], &v[i + 1]) != 0)) return;
  rectangle->anchorPoint = p[0];
  rectangle->widthVector = v[0];
  const double ratio = l[1] / l[0];
  rectangle->heightWidthRatio = OvCross(&v[0], &v[1]) > 0 ? ratio : -ratio;
}

}  // namespace qv::text
