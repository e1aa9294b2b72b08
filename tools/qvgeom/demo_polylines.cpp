// Rectangles and polylines: a rotated rectangle, a polyline with a piece extracted from it and
// an arc, each drawn with its range box (the arc's box tight to the arc, with its full
// ellipse's box dashed for comparison).
#include <qvgeom2d.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "tools/qvgeom/demo.h"

namespace qvgeom {

namespace {

void print_box(Demo& d, const char* name, const GBox2d& b) {
  std::fprintf(d.out, "  %-10s box (%7.3f, %7.3f) - (%7.3f, %7.3f)\n", name, b.low.x, b.low.y,
               b.high.x, b.high.y);
}

std::vector<GPosition2d> points_of(const GLineString2d& ls) {
  return {ls.pPoints, ls.pPoints + ls.numPoints};
}

void rectangle(Demo& d) {
  int status = 0;
  GRectangle2d r{};
  const GPosition2d anchor{-7, -1};
  QVRectByPtWidthHeightAngle2d(&r, &anchor, 4.0, -2.0, std::numbers::pi / 7, &status);
  d.check(status, "QVRectByPtWidthHeightAngle2d");
  GPosition2d c[4];
  QVRectGetCorners2d(&r, c, &status);
  double start = 0, perimeter = 0, width = 0, height = 0;
  QVRectangleGetParameterRange2d(&r, &start, &perimeter, &status);
  QVRectGetWidth2d(&r, &width, &status);
  QVRectGetHeight2d(&r, &height, &status);
  GBox2d box;
  QVRectangleRangeBox2d(&r, &box, &status);
  d.check(status, "QVRectangleRangeBox2d");
  GPosition2d along;
  double t = 0;
  QVFindPointAlongRectangle2d(&r, c[0], -1, 5.0, &along, &t, &status);
  d.check(status, "QVFindPointAlongRectangle2d");
  std::fprintf(d.out, "  rectangle  %.3f x %.3f, %s, perimeter %.4f; 5 back from c0 at %.4f\n",
               width, height, r.heightWidthRatio > 0 ? "ccw" : "cw", perimeter, t);
  print_box(d, "rectangle", box);

  d.svg.box(box, "#bbb");
  d.svg.polyline({c[0], c[1], c[2], c[3]}, "#1f77b4", false, true);
  d.svg.marker(c[0], "#1f77b4");
  d.svg.label(c[1], "rectangle");
  d.svg.marker(along, "#d62728");
}

void polyline(Demo& d) {
  std::vector<GPosition2d> pts;
  for (int i = 0; i < 40; ++i) {
    const double a = 0.25 * i, r = 0.5 + 0.1 * i;
    pts.push_back({2 + r * std::cos(a), r * std::sin(a)});
  }
  int status = 0;
  GLineString2d ls{};
  QVLineStringByNumPtsPts2d(&ls, static_cast<int>(pts.size()), pts.data(), &status);
  d.check(status, "QVLineStringByNumPtsPts2d");
  if (status != 0) return;
  double length = 0;
  QVLineStringGetLength2d(&ls, &length, &status);
  GBox2d box;
  QVLineStringRangeBox2d(&ls, &box, &status);
  d.check(status, "QVLineStringRangeBox2d");
  GPosition2d half;
  QVLineStringGetPositionFromRatio2d(&ls, 0.5, &half, &status);
  GLineString2d piece{};
  QVLineString2dAllocMem(ls.numPoints + 1, &piece, &status);
  QVExtractLineString2d(&ls, 0.25 * length, 0.6 * length, &piece, &status);
  d.check(status, "QVExtractLineString2d");
  std::fprintf(d.out,
               "  polyline   %d points, length %.4f, form %d; piece 25%%-60%% has %d points\n",
               ls.numPoints, length, ls.form, piece.numPoints);
  print_box(d, "polyline", box);

  d.svg.box(box, "#bbb");
  d.svg.polyline(points_of(ls), "#2ca02c");
  if (status == 0) d.svg.polyline(points_of(piece), "#ff7f0e");
  d.svg.marker(half, "#ff7f0e");
  d.svg.label(pts.back(), "polyline");
  QVLineStringFreePoints2d(&piece, &status);
  QVLineStringFreePoints2d(&ls, &status);
}

void arc(Demo& d) {
  int status = 0;
  const GPosition2d s{3, 5}, on{6.5, 6.5}, e{9, 3.5};
  GArc2d a{};
  QVArcByStEndPtOn2d(&s, &e, &on, &a, &status);
  d.check(status, "QVArcByStEndPtOn2d");
  if (status != 0) return;
  GBox2d tight, full;
  QVArcRangeBox2d(&a, &tight, &status);
  d.check(status, "QVArcRangeBox2d");
  QVEllipseRangeBox2d(&a.ellipse, &full, &status);
  d.check(status, "QVEllipseRangeBox2d");
  print_box(d, "arc", tight);
  print_box(d, "its circle", full);

  std::vector<GPosition2d> points;
  for (int i = 0; i <= 64; ++i) {
    GPosition2d p;
    QVArcGetPositionFromRatio2d(&a, i / 64.0, &p, &status);
    if (status == 0) points.push_back(p);
  }
  d.svg.box(full, "#ddd");
  d.svg.box(tight, "#9467bd");
  d.svg.polyline(points, "#9467bd");
  d.svg.label(on, "arc");
}

}  // namespace

void demo_polylines(Demo& d) {
  std::fprintf(d.out, "Rectangles, polylines and range boxes\n");
  d.svg.panel("Range boxes: rectangle, polyline and piece, arc");
  rectangle(d);
  polyline(d);
  arc(d);
  std::fprintf(d.out, "\n");
}

}  // namespace qvgeom
