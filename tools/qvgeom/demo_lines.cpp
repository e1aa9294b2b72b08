// Lines: built from points and angles, extended, reversed, transformed and measured.
#include <qvgeom2d.h>

#include <cmath>
#include <numbers>

#include "tools/qvgeom/demo.h"

namespace qvgeom {

namespace {

void draw(Demo& d, const GLine2d& l, const char* colour, const char* name) {
  GPosition2d a, b;
  int status = 0;
  QVLineGetEndPoints2d(&l, &a, &b, &status);
  d.svg.polyline({a, b}, colour);
  d.svg.marker(a, colour);
  d.svg.marker(b, colour);
  d.svg.label(b, name);
}

void report(Demo& d, const char* name, const GLine2d& l) {
  double length = 0, angle = 0;
  int status = 0;
  QVLineGetLength2d(&l, &length, &status);
  QVLineGetAngle2d(&l, &angle, &status);
  GPosition2d a, b;
  QVLineGetEndPoints2d(&l, &a, &b, &status);
  std::fprintf(d.out, "  %-10s (%7.3f, %7.3f) -> (%7.3f, %7.3f)  length %8.4f  angle %7.2f deg\n",
               name, a.x, a.y, b.x, b.y, length, angle * 180 / std::numbers::pi);
}

}  // namespace

void demo_lines(Demo& d) {
  std::fprintf(d.out, "Lines\n");
  d.svg.panel("Lines: built, extended, reversed, rotated");
  int status = 0;
  const GPosition2d p0{0, 0}, p1{3, 4};
  GLine2d base, polar, extended, reversed, rotated;
  QVLineByPtPt2d(&base, &p0, &p1, &status);
  d.check(status, "QVLineByPtPt2d");
  const GPosition2d p2{1, -1};
  QVLineByPtAngLen2d(&polar, &p2, std::numbers::pi / 6, 4.0, &status);
  d.check(status, "QVLineByPtAngLen2d");
  QVLineCopy2d(&base, &extended, &status);
  QVLineExtendDistance2d(&extended, 0, 2.0, &status);
  d.check(status, "QVLineExtendDistance2d");
  QVGLineReverse2d(&polar, &reversed, &status);
  d.check(status, "QVGLineReverse2d");
  GTransf2d rotation;
  OvTransfRotation(&rotation, &p0, std::numbers::pi / 2);
  QVLineTransform2d(&base, &rotation, &rotated, &status);
  d.check(status, "QVLineTransform2d");

  report(d, "base", base);
  report(d, "polar", polar);
  report(d, "extended", extended);
  report(d, "reversed", reversed);
  report(d, "rotated", rotated);
  GPosition2d mid;
  double ratio = 0;
  QVLineGetApproxMidPoint2d(&base, &mid, &status);
  QVLineGetRatioFromPosition2d(&extended, &p1, &ratio, &status);
  d.check(status, "QVLineGetRatioFromPosition2d");
  std::fprintf(d.out, "  mid point of base (%.3f, %.3f); (3, 4) lies at ratio %.4f of extended\n",
               mid.x, mid.y, ratio);
  const GPosition2d off{4, 0};
  GPosition2d foot;
  double distance = 0;
  QVLineGetDistancePtToLine2d(&base, &off, &foot, &distance, &status);
  std::fprintf(d.out, "  (4, 0) is %.4f from base, foot (%.3f, %.3f)\n\n", distance, foot.x,
               foot.y);

  draw(d, extended, "#bbb", "extended");
  draw(d, base, "#1f77b4", "base");
  draw(d, polar, "#2ca02c", "polar");
  draw(d, rotated, "#d62728", "rotated");
  d.svg.polyline({off, foot}, "#999", true);
  d.svg.marker(off, "#999");
}

}  // namespace qvgeom
