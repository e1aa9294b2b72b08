// Editing through typed curves: an arc split in three at two parameters, and a cubic B-spline
// extended at its end by each mode (straight, along its circle of curvature, by its end
// polynomial), every piece in its own colour.
#include <qvgeom2d.h>

#include <cmath>
#include <vector>

#include "tools/qvgeom/demo.h"

namespace qvgeom {

namespace {

// Points along a typed curve at even ratios of its parameter.
std::vector<GPosition2d> along(Demo& d, const GTypedCurve2d& c, int count) {
  std::vector<GPosition2d> points;
  int status = 0;
  double s = 0, e = 0;
  QVTypedCurveGetParameterRange2d(&c, &s, &e, &status);
  // Without a parameter range there is nothing to sample, and the caller gets an empty vector.
  if (!d.check(status, "QVTypedCurveGetParameterRange2d")) return points;
  for (int i = 0; i <= count; ++i) {
    double t = 0;
    GPosition2d p;
    // Each point takes two steps, from ratio to parameter and from parameter to position. A point
    // is added only if both succeed, so the result may hold fewer than count + 1 points.
    QVTypedCurveGetParameterFromRatio2d(&c, s, e, double(i) / count, &t, &status);
    if (status == 0) QVGTypedCurveGetPositionFromParameter2d(&c, t, &p, &status);
    if (status == 0) points.push_back(p);
  }
  return points;
}

double length_of(const GTypedCurve2d& c) {
  double l = 0;
  int status = 0;
  QVTypedCurveLength2d(&c, &l, &status);
  return l;
}

void split_arc(Demo& d) {
  GTypedCurve2d arc{};
  int status = 0;
  // The allocation supplies the GArc2d behind arc.pCurve, which the assignment below fills in.
  // From here on the function must reach the loop at its end that frees it.
  QVGTypedCurve2dAllocMem(QV_TAG_ARC, 0, 0, 0, &arc, &status);
  if (!d.check(status, "QVGTypedCurve2dAllocMem")) return;
  // Counter-clockwise round a circle of radius 3 from angle 0.3 to 4.4.
  *static_cast<GArc2d*>(arc.pCurve) = GArc2d{{{0, 0}, {3, 0}, 1.0, 1}, 0.3, 4.4};
  // The cuts must rise and lie inside 0.3 to 4.4, because the second is applied to what the first
  // leaves over. With radius 3 the parts should measure 3 * 1.3 = 3.9, 3 * 1.5 = 4.5 and 3 * 1.3 =
  // 3.9, together 3 * 4.1 = 12.3.
  const double cuts[2] = {1.6, 3.1};
  // Zeroed because the closing loop frees all of them, including those that a failed split never
  // filled.
  GTypedCurve2d head{}, rest{}, middle{}, tail{};
  QVTypedCurveSplit2d(&arc, cuts[0], &head, &rest, &status);
  if (d.check(status, "QVTypedCurveSplit2d"))
    QVTypedCurveSplit2d(&rest, cuts[1], &middle, &tail, &status);
  // If the first split failed, the second was skipped and status still holds that failure, so this
  // test covers both.
  if (d.check(status, "QVTypedCurveSplit2d")) {
    const double whole = length_of(arc);
    const double parts[3] = {length_of(head), length_of(middle), length_of(tail)};
    std::fprintf(d.out,
                 "  arc        radius 3 from 0.3 to 4.4 rad, length %.6f, split at %.1f and %.1f\n"
                 "             into arcs of %.6f + %.6f + %.6f = %.6f\n",
                 whole, cuts[0], cuts[1], parts[0], parts[1], parts[2],
                 parts[0] + parts[1] + parts[2]);
    // The curve rest is left out, since middle and tail together cover it.
    const GTypedCurve2d* pieces[3] = {&head, &middle, &tail};
    const char* colours[3] = {ink::blue, ink::orange, ink::green};
    for (int i = 0; i < 3; ++i)
      d.svg.curve(along(d, *pieces[i], 40), {colours[i], false, 2.4},
                  text("arc split at %.1f and %.1f rad: piece %d, length %.4g", cuts[0], cuts[1],
                       i + 1, parts[i]),
                  false, 0.5);
    // The cut points are evaluated on the uncut arc, whose parameter is the angle: 1.6 gives (3
    // cos 1.6, 3 sin 1.6) = (-0.088, 2.999).
    for (const double t : cuts) {
      GPosition2d p;
      QVGTypedCurveGetPositionFromParameter2d(&arc, t, &p, &status);
      d.svg.mark(p, Mark::diamond, ink::red, "where the arc was split");
      d.svg.label(p, text("t = %.1f", t));
    }
  }
  // The source, the intermediate rest and the three parts are each released separately, whether or
  // not the splits worked.
  for (GTypedCurve2d* c : {&arc, &head, &rest, &middle, &tail}) QVGTypedCurveFreeMem2d(c, &status);
}

void extended_bspline(Demo& d) {
  GBspCurve2d spline{};
  int status = 0;
  // Four poles are the fewest a cubic can have and give a single span. The number of points passed
  // below must agree with the number of pointers that follow it.
  const GPosition2d p0{4.5, -3}, p1{5.5, 1.5}, p2{9, 2.5}, p3{10, -0.5};
  QVGBspCurveByOrPts2d(&status, &spline, 4, 4, &p0, &p1, &p2, &p3);
  if (!d.check(status, "QVGBspCurveByOrPts2d")) return;
  d.keep(QV_TAG_BSPLINE, &spline);
  // A typed view of spline that owns nothing: it is not freed itself, and it is valid only until
  // spline is freed at the end.
  const GTypedCurve2d source{&spline, QV_TAG_BSPLINE};
  // The knot at index numPoles closes the parameter range. It later serves as the split parameter
  // on the lengthened curve, which works as long as the extension leaves the parameters of the old
  // part unchanged.
  const double end = spline.pKnots[spline.numPoles];
  const double reach = 3.5;
  std::fprintf(d.out, "  B-spline   cubic of 4 poles, length %.6f, extended at its end by %.1f:\n",
               length_of(source), reach);
  d.svg.curve(along(d, source, 120), {ink::blue, false, 2.4},
              text("cubic B-spline, length %.4g", length_of(source)));
  struct Mode {
    int mode;
    const char* name;
    const char* colour;
  };
  // The number is handed to the library as the extension mode, while name and colour only describe
  // it, so the three must stay matched.
  const Mode modes[3] = {{1, "straight along its end tangent", ink::orange},
                         {2, "along its circle of curvature", ink::green},
                         {3, "by its end polynomial", ink::purple}};
  // Each mode starts again from source and not from the previous result, so the three extensions
  // leave from the same end point and can be compared.
  for (const Mode& m : modes) {
    GTypedCurve2d longer{}, kept{}, added{};
    QVTypedCurveExtendByDist2d(&source, reach, m.mode, 0, &longer, &status);
    if (!d.check(status, "QVTypedCurveExtendByDist2d")) continue;
    // The extension alone: the part of the longer curve past the old end.
    QVTypedCurveSplit2d(&longer, end, &kept, &added, &status);
    // The added part must also exist, as its curve is about to be sampled.
    if (d.check(status, "QVTypedCurveSplit2d") && added.pCurve) {
      // The growth is the difference of two whole lengths, to be compared with the requested
      // reach.
      std::fprintf(d.out, "             mode %d (%s): %.6f longer\n", m.mode, m.name,
                   length_of(longer) - length_of(source));
      d.svg.curve(along(d, added, 60), {m.colour, false, 2.0},
                  text("extended by %.1f, mode %d: %s", reach, m.mode, m.name), false, 0.9);
    }
    // Freed in each round, since the next one starts with three fresh empty records.
    for (GTypedCurve2d* c : {&longer, &kept, &added}) QVGTypedCurveFreeMem2d(c, &status);
  }
  GPosition2d a, b;
  QVGBspCurveGetEndPoints2d(&spline, &a, &b, &status);
  d.svg.mark(b, Mark::ring, ink::dark, "the B-spline's end, where the extensions start");
  d.svg.label(b, "end");
  // Comes last because source has been reading these arrays throughout.
  QVGBspCurveFreeMem2d(&spline, &status);
}

}  // namespace

void demo_edit(Demo& d) {
  std::fprintf(d.out, "Editing\n");
  // Both parts draw into this one panel and open none themselves, so it must be opened before they
  // run.
  d.svg.panel("Editing: an arc split in three; a B-spline extended by each mode");
  split_arc(d);
  extended_bspline(d);
  std::fprintf(d.out, "\n");
}

}  // namespace qvgeom
