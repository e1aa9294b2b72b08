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

// Makes a copy, so the result stays usable after the line string's points are freed.
std::vector<GPosition2d> points_of(const GLineString2d& ls) {
  return {ls.pPoints, ls.pPoints + ls.numPoints};
}

void rectangle(Demo& d) {
  int status = 0;
  GRectangle2d r{};
  const GPosition2d anchor{-7, -1};
  // The negative height turns the corners the other way round. The ratio -2 / 4 = -0.5 is below
  // zero, which the report prints as "cw". The angle pi / 7 is the 180 / 7 = 25.7 degrees quoted
  // in the legend.
  QVRectByPtWidthHeightAngle2d(&r, &anchor, 4.0, -2.0, std::numbers::pi / 7, &status);
  d.check(status, "QVRectByPtWidthHeightAngle2d");
  d.keep(QV_TAG_RECTANGLE, &r);
  GPosition2d c[4];
  QVRectGetCorners2d(&r, c, &status);
  double start = 0, perimeter = 0, width = 0, height = 0;
  // The parameter along a rectangle is distance along its outline, so the end of the range is the
  // perimeter: 2 * (4 + 2) = 12.
  QVRectangleGetParameterRange2d(&r, &start, &perimeter, &status);
  QVRectGetWidth2d(&r, &width, &status);
  QVRectGetHeight2d(&r, &height, &status);
  GBox2d box;
  QVRectangleRangeBox2d(&r, &box, &status);
  d.check(status, "QVRectangleRangeBox2d");
  GPosition2d along;
  double t = 0;
  // The -1 walks against the direction of the corners. Going 5 back from the first corner of a
  // perimeter of 12 reaches the same place as going 7 forward.
  QVFindPointAlongRectangle2d(&r, c[0], -1, 5.0, &along, &t, &status);
  d.check(status, "QVFindPointAlongRectangle2d");
  std::fprintf(d.out, "  rectangle  %.3f x %.3f, %s, perimeter %.4f; 5 back from c0 at %.4f\n",
               width, height, r.heightWidthRatio > 0 ? "ccw" : "cw", perimeter, t);
  print_box(d, "rectangle", box);

  const std::string name =
      text("rectangle %.3g x %.3g at %.3g deg; dashed: its range box", width, height, 180.0 / 7);
  d.svg.box(box, {ink::blue, true}, name);
  // Only four corners are listed, and the last argument closes the outline back to the first.
  d.svg.curve({c[0], c[1], c[2], c[3]}, {ink::blue}, name, true);
  d.svg.mark(c[0], Mark::square, ink::blue, "first corner, where the perimeter starts");
  d.svg.mark(along, Mark::dot, ink::red, "5 back along the perimeter from the first corner");
  d.svg.label(c[2], "rectangle");
}

void polyline(Demo& d) {
  std::vector<GPosition2d> pts;
  for (int i = 0; i < 40; ++i) {
    // A spiral about (2, 0): the angle grows by 0.25 rad and the radius by 0.1 with each point.
    // The last one, i = 39, is at 9.75 rad, about one and a half turns, with radius 4.4.
    const double a = 0.25 * i, r = 0.5 + 0.1 * i;
    pts.push_back({2 + r * std::cos(a), r * std::sin(a)});
  }
  int status = 0;
  GLineString2d ls{};
  QVLineStringByNumPtsPts2d(&ls, static_cast<int>(pts.size()), pts.data(), &status);
  d.check(status, "QVLineStringByNumPtsPts2d");
  // The rest works on ls, so a failed build ends the function here, before the piece is allocated.
  if (status != 0) return;
  d.keep(QV_TAG_LINE_STRING, &ls);
  double length = 0;
  QVLineStringGetLength2d(&ls, &length, &status);
  GBox2d box;
  QVLineStringRangeBox2d(&ls, &box, &status);
  d.check(status, "QVLineStringRangeBox2d");
  GPosition2d half;
  QVLineStringGetPositionFromRatio2d(&ls, 0.5, &half, &status);
  GLineString2d piece{};
  // The extraction writes into storage that must already exist. A piece has two ends plus at most
  // the vertices between them, so room for numPoints + 1, here 41, is enough.
  QVLineString2dAllocMem(ls.numPoints + 1, &piece, &status);
  // The limits are distances along the line string and not ratios, hence the multiplication by
  // length.
  QVExtractLineString2d(&ls, 0.25 * length, 0.6 * length, &piece, &status);
  d.check(status, "QVExtractLineString2d");
  // After the extraction, piece.numPoints is the number of points in the piece and no longer the
  // room allocated for it.
  std::fprintf(d.out,
               "  polyline   %d points, length %.4f, form %d; piece 25%%-60%% has %d points\n",
               ls.numPoints, length, ls.form, piece.numPoints);
  print_box(d, "polyline", box);

  const std::string name =
      text("polyline of %d points, length %.4g; dashed: its box", ls.numPoints, length);
  d.svg.box(box, {ink::green, true}, name);
  d.svg.curve(points_of(ls), {ink::green}, name);
  // This still tests the extraction, because nothing since then has written to status. A library
  // call added in between would have to use a status of its own.
  if (status == 0)
    d.svg.curve(points_of(piece), {ink::orange, false, 3.0},
                text("the piece from 25%% to 60%% of its length (%d points)", piece.numPoints));
  d.svg.mark(half, Mark::diamond, ink::dark, "the point at half its length");
  d.svg.mark(pts.front(), Mark::ring, ink::green, "end points");
  d.svg.mark(pts.back(), Mark::ring, ink::green, "end points");
  // Any vertex would do for the label, but index 31 needs the spiral to keep at least 32 points.
  d.svg.label(pts[31], "polyline");
  // The piece and the polyline have separate storage, so both are released, and only after their
  // points have been drawn.
  QVLineStringFreePoints2d(&piece, &status);
  QVLineStringFreePoints2d(&ls, &status);
}

void arc(Demo& d) {
  int status = 0;
  const GPosition2d s{3, 8.5}, on{6.5, 10}, e{9, 7};
  GArc2d a{};
  // The arguments go start, end, then the point in between, which is not the order in which the
  // points are declared above.
  QVArcByStEndPtOn2d(&s, &e, &on, &a, &status);
  d.check(status, "QVArcByStEndPtOn2d");
  // A GArc2d holds plain numbers and no allocated arrays, so neither this return nor the end of
  // the function has anything to free.
  if (status != 0) return;
  d.keep(QV_TAG_ARC, &a);
  GBox2d tight, full;
  QVArcRangeBox2d(&a, &tight, &status);
  d.check(status, "QVArcRangeBox2d");
  // Passing just the ellipse of the arc ignores its start and end angles, so this box covers the
  // whole circle and encloses the tight one.
  QVEllipseRangeBox2d(&a.ellipse, &full, &status);
  d.check(status, "QVEllipseRangeBox2d");
  print_box(d, "arc", tight);
  print_box(d, "its circle", full);

  std::vector<GPosition2d> points;
  // 64 steps give 65 points, including both ends of the arc.
  for (int i = 0; i <= 64; ++i) {
    GPosition2d p;
    QVArcGetPositionFromRatio2d(&a, i / 64.0, &p, &status);
    if (status == 0) points.push_back(p);
  }
  d.svg.box(tight, {ink::purple, true}, "arc through three points; dashed: its tight box");
  d.svg.box(full, {ink::lilac, true}, "the box of its whole circle, for comparison");
  d.svg.curve(points, {ink::purple}, "arc through three points; dashed: its tight box");
  d.svg.mark(points.front(), Mark::ring, ink::purple, "end points");
  d.svg.mark(points.back(), Mark::ring, ink::purple, "end points");
  // The label goes on the middle one of the three given points, which lies on the arc by
  // construction.
  d.svg.label(on, "arc");
}

}  // namespace

void demo_polylines(Demo& d) {
  std::fprintf(d.out, "Rectangles, polylines and range boxes\n");
  // The three shapes share this panel and open none of their own, so it has to come first. Their
  // coordinates are chosen to sit side by side or above one another in it.
  d.svg.panel("Range boxes: rectangle, polyline and piece, arc");
  rectangle(d);
  polyline(d);
  arc(d);
  std::fprintf(d.out, "\n");
}

}  // namespace qvgeom
