// Circles and arcs: an arc through three points, an arc leaving a line tangentially, an arc of
// a given radius bulging toward a point, and a full ellipse; each measured and drawn by sampling
// its evaluation, with its centre marked.
#include <qvgeom2d.h>

#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "tools/qvgeom/demo.h"

namespace qvgeom {

namespace {

std::vector<GPosition2d> sample(const GArc2d& a, int count) {
  std::vector<GPosition2d> points;
  for (int i = 0; i <= count; ++i) {
    GPosition2d p;
    int status = 0;
    QVArcGetPositionFromRatio2d(&a, static_cast<double>(i) / count, &p, &status);
    if (status == 0) points.push_back(p);
  }
  return points;
}

void report(Demo& d, const char* name, const GArc2d& a) {
  GPosition2d centre, s, e, mid;
  double radius = 0, sweep = 0, length = 0;
  int status = 0;
  QVArcGetCenter2d(&a, &centre, &status);
  QVArcGetMajorRadius2d(&a, &radius, &status);
  QVArcGetEndPoints2d(&a, &s, &e, &status);
  QVArcGetSweepAngle2d(&a, &sweep, &status);
  QVArcGetLength2d(&a, &length, &status);
  d.check(status, "QVArcGetLength2d");
  QVArcGetMidPoint2d(&a, &mid, &status);
  d.check(status, "QVArcGetMidPoint2d");
  std::fprintf(d.out,
               "  %-9s centre (%7.3f, %7.3f)  radius %7.4f  ratio %.3f  %s  sweep %7.2f deg\n"
               "            (%7.3f, %7.3f) -> (%7.3f, %7.3f)  mid (%7.3f, %7.3f)  length %9.5f\n",
               name, centre.x, centre.y, radius, a.ellipse.minorMajorRatio,
               a.ellipse.orientation ? "ccw" : "cw ", sweep * 180 / std::numbers::pi, s.x, s.y, e.x,
               e.y, mid.x, mid.y, length);
}

// The arc with its end points ringed and its centre crossed; its name labels the point at the
// ratio `at` of its length.
void draw(Demo& d, const GArc2d& a, const char* colour, const std::string& legend, const char* name,
          double at) {
  const std::vector<GPosition2d> points = sample(a, 96);
  if (points.empty()) return;
  d.svg.curve(points, {colour}, legend);
  if (a.endAngle - a.startAngle != 2 * std::numbers::pi) {
    d.svg.mark(points.front(), Mark::ring, colour, "end points");
    d.svg.mark(points.back(), Mark::ring, colour, "end points");
  }
  d.svg.mark(a.ellipse.center, Mark::cross, ink::grey, "centres");
  d.svg.label(points[static_cast<std::size_t>(at * static_cast<double>(points.size() - 1))], name);
}

double radius_of(const GArc2d& a) {
  double r = 0;
  int status = 0;
  QVArcGetMajorRadius2d(&a, &r, &status);
  return r;
}

double sweep_deg(const GArc2d& a) {
  double sweep = 0;
  int status = 0;
  QVArcGetSweepAngle2d(&a, &sweep, &status);
  return sweep * 180 / std::numbers::pi;
}

double length_of(const GArc2d& a) {
  double length = 0;
  int status = 0;
  QVArcGetLength2d(&a, &length, &status);
  return length;
}

}  // namespace

void demo_arcs(Demo& d) {
  std::fprintf(d.out, "Circles and arcs\n");
  int status = 0;

  // Through three points: the orientation follows the turn start -> on -> end.
  const GPosition2d s3{0, 0}, on3{2, 2.5}, e3{4, 0};
  GArc2d three{};
  QVArcByStEndPtOn2d(&s3, &e3, &on3, &three, &status);
  d.check(status, "QVArcByStEndPtOn2d");

  // Leaving the end of a line along its direction, to a point off it.
  GLine2d line;
  const GPosition2d l0{4, -3}, l1{6, -3};
  QVLineByPtPt2d(&line, &l0, &l1, &status);
  GPosition2d lend;
  QVLineGetEndPoint2d(&line, 1, &lend, &status);
  const GPosition2d target{6, 1};
  GArc2d tangent{};
  QVArcByTanLnTanPtEnd2d(&line, &lend, &target, &tangent, &status);
  d.check(status, "QVArcByTanLnTanPtEnd2d");

  // Radius 3 between two points, bulging toward a direction point.
  const GPosition2d sr{-1, -4}, er{3, -4}, dir{1, -3.5};
  GArc2d radial{};
  QVArcByStEndRadDir2d(&sr, 3.0, &er, &dir, &radial, &status);
  d.check(status, "QVArcByStEndRadDir2d");

  // A full ellipse as an arc from 0 to 2 pi, its major axis at 30 degrees.
  const double c = std::cos(std::numbers::pi / 6), s = std::sin(std::numbers::pi / 6);
  GEllipse2d el{};
  const GVector2d major{2.5 * c, 2.5 * s};
  QVEllipseByCtrMajRatOr2d(&el, GPosition2d{9, 0}, &major, 0.45, 1, &status);
  d.check(status, "QVEllipseByCtrMajRatOr2d");
  const GArc2d whole{el, 0.0, 2 * std::numbers::pi};

  for (const GArc2d* a :
       {&std::as_const(three), &std::as_const(tangent), &std::as_const(radial), &whole})
    d.keep(QV_TAG_ARC, a);
  report(d, "3-point", three);
  report(d, "tangent", tangent);
  report(d, "radius", radial);
  report(d, "ellipse", whole);
  GPosition2d centre;
  unsigned char orientation = 0;
  QVCircleCenter2d(&s3, &on3, &e3, &centre, &orientation, &status);
  d.check(status, "QVCircleCenter2d");
  std::fprintf(d.out, "  circle through (0, 0), (2, 2.5), (4, 0): centre (%.4f, %.4f), %s turn\n\n",
               centre.x, centre.y, orientation ? "left" : "right");

  d.svg.panel("Arcs: three points, tangent, radius; an ellipse");
  draw(d, three, ink::blue,
       text("through three points: radius %.3g, sweep %.1f deg %s", radius_of(three),
            sweep_deg(three), three.ellipse.orientation ? "ccw" : "cw"),
       "3-point", 0.3);
  d.svg.mark(on3, Mark::dot, ink::blue, "the point the 3-point arc passes through");
  d.svg.curve({l0, lend}, {ink::dark}, "the line (4, -3) to (6, -3)");
  draw(d, tangent, ink::red,
       text("leaving the line's end along it, to (6, 1): radius %.3g", radius_of(tangent)),
       "tangent", 0.25);
  draw(d, radial, ink::green,
       text("radius 3 from (-1, -4) to (3, -4): sweep %.1f deg", sweep_deg(radial)), "radius 3",
       0.5);
  d.svg.mark(dir, Mark::diamond, ink::green, "the point it bulges toward");
  draw(d, whole, ink::purple,
       text("ellipse, semi-axes 2.5 and 1.125 at 30 deg: length %.4g", length_of(whole)), "ellipse",
       0.0);
}

}  // namespace qvgeom
