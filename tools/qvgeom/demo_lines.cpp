// Lines: built from points and angles, extended, reversed, transformed and measured.
#include <qvgeom2d.h>

#include <cmath>
#include <numbers>

#include "tools/qvgeom/demo.h"

namespace qvgeom {

namespace {

// End points in the line's own direction, with the angle in degrees, ready for the legends.
struct Measured {
  GPosition2d a, b;
  double length = 0, angle_deg = 0;
};

Measured measure(const GLine2d& l) {
  Measured m;
  int status = 0;
  QVLineGetEndPoints2d(&l, &m.a, &m.b, &status);
  QVLineGetLength2d(&l, &m.length, &status);
  double angle = 0;
  QVLineGetAngle2d(&l, &angle, &status);
  // The library's angle is in radians; pi / 6 becomes 30.
  m.angle_deg = angle * 180 / std::numbers::pi;
  return m;
}

// The segment with its end points ringed; an arrowhead at the fraction `arrow` of its length
// shows its direction.
void draw(Demo& d, const GLine2d& l, const Pen& pen, const std::string& legend, double arrow,
          bool rings = true) {
  const Measured m = measure(l);
  d.svg.curve({m.a, m.b}, pen, legend, false, arrow);
  // Rings are turned off for segments whose ends are ringed elsewhere: reversed shares both ends
  // with polar, and extended shares its start with base.
  if (!rings) return;
  d.svg.mark(m.a, Mark::ring, pen.colour, "end points");
  d.svg.mark(m.b, Mark::ring, pen.colour, "end points");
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
  int status = 0;
  // A 3-4-5 triangle, so base has length 5 and an angle of 53.13 degrees, and the later results
  // can be checked by hand.
  const GPosition2d p0{0, 0}, p1{3, 4};
  GLine2d base, polar, extended, reversed, rotated;
  QVLineByPtPt2d(&base, &p0, &p1, &status);
  d.check(status, "QVLineByPtPt2d");
  const GPosition2d p2{1, -1};
  // Starting at (1, -1), 4 units at 30 degrees end at (1 + 3.464, -1 + 2) = (4.464, 1).
  QVLineByPtAngLen2d(&polar, &p2, std::numbers::pi / 6, 4.0, &status);
  d.check(status, "QVLineByPtAngLen2d");
  // The extension changes its line in place, so it works on a copy and base stays as it was. The
  // direction is (0.6, 0.8), so 2 more units move the end from (3, 4) to (4.2, 5.6) and the length
  // from 5 to 7.
  QVLineCopy2d(&base, &extended, &status);
  QVLineExtendDistance2d(&extended, 0, 2.0, &status);
  d.check(status, "QVLineExtendDistance2d");
  QVGLineReverse2d(&polar, &reversed, &status);
  d.check(status, "QVGLineReverse2d");
  GTransf2d rotation;
  // A quarter turn about p0, which is the start of base: that point stays put, and (3, 4) goes to
  // (-4, 3), at an angle of 143.13 degrees.
  OvTransfRotation(&rotation, &p0, std::numbers::pi / 2);
  QVLineTransform2d(&base, &rotation, &rotated, &status);
  d.check(status, "QVLineTransform2d");

  for (const GLine2d* l : {&base, &polar, &extended, &reversed, &rotated}) d.keep(QV_TAG_LINE, l);
  report(d, "base", base);
  report(d, "polar", polar);
  report(d, "extended", extended);
  report(d, "reversed", reversed);
  report(d, "rotated", rotated);
  GPosition2d mid;
  double ratio = 0;
  QVLineGetApproxMidPoint2d(&base, &mid, &status);
  // The point (3, 4) is the old end of base, 5 units along a line that is now 7 long, so the ratio
  // is 5 / 7 = 0.7143.
  QVLineGetRatioFromPosition2d(&extended, &p1, &ratio, &status);
  d.check(status, "QVLineGetRatioFromPosition2d");
  std::fprintf(d.out, "  mid point of base (%.3f, %.3f); (3, 4) lies at ratio %.4f of extended\n",
               mid.x, mid.y, ratio);
  const GPosition2d off{4, 0};
  GPosition2d foot;
  double distance = 0;
  // The point (4, 0) projects onto (0.6, 0.8) at 4 * 0.6 = 2.4 units from the origin. The foot is
  // therefore (1.44, 1.92) and the distance 4 * 0.8 = 3.2.
  QVLineGetDistancePtToLine2d(&base, &off, &foot, &distance, &status);
  std::fprintf(d.out, "  (4, 0) is %.4f from base, foot (%.3f, %.3f)\n\n", distance, foot.x,
               foot.y);

  d.svg.panel("Lines: built, extended, reversed, rotated");
  // The reversed line is not measured, as its legend quotes no numbers.
  const Measured mb = measure(base), mp = measure(polar), me = measure(extended),
                 mr = measure(rotated);
  // The wide light stroke goes in before base, which covers the same first 5 units, so that the
  // narrower blue line lies on top and the extra 2 units stand out.
  draw(d, extended, {ink::light, false, 6.0},
       text("extended by 2 at its end: length %.4g", me.length), 0, false);
  // The one end of extended that base doesn't share, ringed by hand because draw() was told to
  // leave the rings out.
  d.svg.mark(me.b, Mark::ring, ink::light, "end points");
  draw(d, base, {ink::blue},
       text("base, (0, 0) to (3, 4): length %.4g at %.2f deg", mb.length, mb.angle_deg), 0);
  draw(d, polar, {ink::green},
       text("from (1, -1) at %.0f deg, length %.4g (arrow: direction)", mp.angle_deg, mp.length),
       0.35);
  // Runs over the same points as polar, so it is dashed to let the green show through, and its
  // arrowhead points the other way.
  draw(d, reversed, {ink::orange, true}, "polar reversed: the same points, run backwards", 0.35,
       false);
  draw(d, rotated, {ink::red}, text("base rotated 90 deg about (0, 0): at %.2f deg", mr.angle_deg),
       0);
  d.svg.curve({off, foot}, {ink::grey, true},
              text("shortest distance from (4, 0) to base: %.4g", distance));
  d.svg.mark(off, Mark::dot, ink::grey, "the point (4, 0)");
  d.svg.mark(foot, Mark::diamond, ink::grey, text("its foot on base (%.2f, %.2f)", foot.x, foot.y));
  // The labels sit at the far end of each line; base and extended can both be named because their
  // ends are 2 units apart.
  d.svg.label(mb.b, "base");
  d.svg.label(me.b, "extended");
  d.svg.label(mp.b, "polar");
  d.svg.label(mr.b, "rotated");
  d.svg.label(off, "(4, 0)");
  d.svg.label(foot, "foot");
}

}  // namespace qvgeom
