// Range boxes of the elementary kinds, low corner then high corner: the box of a line's end
// points, of a line string's points, of a rectangle's corners, and the tight boxes of ellipses
// and arcs from their extreme points in x and y (never the box of the whole ellipse for an arc).
#include <qvgeom2d/rectangle.h>

#include <numbers>

#include "curves/linestring/linestring_internal.h"
#include "curves/rectangle/rectangle_internal.h"
#include "frame/frame.h"

QV_EXPORT void QVLineRangeBox2d(const GLine2d* line, GBox2d* box, int* status) noexcept {
  qv::Frame frame("QVLnRgBx2d", status);
  if (!frame.nonnull(line, box)) return;
  GPosition2d ends[2];
  QVLineGetEndPoints2d(line, &ends[0], &ends[1], frame.status());
  if (!frame.ok()) return;
  OvBoxOfPositions(box, 2, ends);
}

QV_EXPORT void QVLineStringRangeBox2d(const GLineString2d* lineString, GBox2d* box,
                                      int* status) noexcept {
  qv::Frame frame("QVLSRgBx2d", status);
  if (!frame.nonnull(lineString, box)) return;
  const auto p = qv::linestring::points(*lineString, frame);
  if (!p) return;
  OvBoxOfPositions(box, static_cast<int>(p->size()), p->data());  // no points: the empty box
}

QV_EXPORT void QVRectangleRangeBox2d(const GRectangle2d* rectangle, GBox2d* box,
                                     int* status) noexcept {
  qv::Frame frame("QVRcRgBx2d", status);
  if (!frame.nonnull(rectangle, box)) return;
  const auto c = qv::rect::corners(*rectangle);
  OvBoxOfPositions(box, 4, c.data());
}

QV_EXPORT void QVEllipseRangeBox2d(const GEllipse2d* ellipse, GBox2d* box, int* status) noexcept {
  qv::Frame frame("QVElRgBx2d", status);
  if (!frame.nonnull(ellipse, box)) return;
  int circle = 0;
  QVEllipseIsCircle2d(ellipse, &circle, frame.status());
  if (!frame.ok()) return;
  if (circle) {
    // The radius is the length of the major axis, whichever way the axis points: its x
    // component alone would invert the box for an axis along -x and collapse it along y.
    const double r = static_cast<double>(OvLength(&ellipse->majorAxis));
    const GPosition2d& c = ellipse->center;
    *box = GBox2d{{c.x - r, c.y - r}, {c.x + r, c.y + r}};
    return;
  }
  GPosition2d extremes[4];
  double params[4];
  const GVector2d x_axis{1.0, 0.0};
  QVEllipseVecPtPar2d(ellipse, &x_axis, extremes, params, frame.status());
  if (!frame.ok()) return;
  OvBoxOfPositions(box, 4, extremes);
}

QV_EXPORT void QVArcRangeBox2d(const GArc2d* arc, GBox2d* box, int* status) noexcept {
  qv::Frame frame("QVArRgBx2d", status);
  if (!frame.nonnull(arc, box)) return;
  GPosition2d points[6];
  QVArcGetEndPoints2d(arc, &points[0], &points[1], frame.status());
  if (!frame.ok()) return;
  int circular = 0;
  QVArcIsCircular2d(arc, &circular, frame.status());
  if (!frame.ok()) return;

  // The extreme points in x and y of the arc's ellipse, with their parameters.
  const GEllipse2d& e = arc->ellipse;
  const GVector2d x_axis{1.0, 0.0};
  GPosition2d extremes[4];
  double params[4];
  if (circular && OvVectorsParallel(&e.majorAxis, &x_axis)) {
    // Parameter 0 lies at centre + majorAxis: with the axis along +x or -x the signed x
    // component is the radius that places parameters 0, pi/2, pi and 3 pi/2.
    const double r = e.majorAxis.x;
    const GPosition2d& c = e.center;
    const GPosition2d at[4] = {{c.x + r, c.y}, {c.x, c.y + r}, {c.x - r, c.y}, {c.x, c.y - r}};
    for (int i = 0; i < 4; ++i) {
      extremes[i] = at[i];
      params[i] = 0.5 * std::numbers::pi * i;
    }
  } else {
    QVEllipseVecPtPar2d(&e, &x_axis, extremes, params, frame.status());
    if (!frame.ok()) return;
  }
  int count = 2;
  for (int i = 0; i < 4; ++i) {
    int in = 0;
    QVArcIsParameterInRange2d(arc->startAngle, arc->endAngle, e.orientation, params[i], 0.0, &in,
                              frame.status());
    if (!frame.ok()) return;
    if (in) points[count++] = extremes[i];
  }
  OvBoxOfPositions(box, count, points);
}
