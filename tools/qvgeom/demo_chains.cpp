// Chains and regions: a complex string joining a line, an arc, a line string and a B-spline end
// to end, measured along its chain, and a boundary of an outer loop with a circular hole, each
// member drawn in its own colour.
#include <qvgeom2d.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "tools/qvgeom/demo.h"

namespace qvgeom {

namespace {

// A member's points: a line string's own, any other kind sampled along its parameter range.
std::vector<GPosition2d> sampled(Demo& d, const GTypedCurve2d& c, int samples) {
  // `samples` plays no part for a line string, so 0 will do there; for other kinds it is a divisor
  // and must be above zero.
  if (c.type == QV_TAG_LINE_STRING) {
    const auto& ls = *static_cast<const GLineString2d*>(c.pCurve);
    return {ls.pPoints, ls.pPoints + ls.numPoints};
  }
  int status = 0;
  double start = 0, end = 0;
  QVTypedCurveGetParameterRange2d(&c, &start, &end, &status);
  std::vector<GPosition2d> points;
  if (!d.check(status, "QVTypedCurveGetParameterRange2d")) return points;
  // Both ends are included, so 48 samples give up to 49 points; a point the library refuses is
  // left out without being counted as a failure.
  for (int i = 0; i <= samples; ++i) {
    GPosition2d p;
    QVGTypedCurveGetPositionFromParameter2d(&c, start + (end - start) * i / samples, &p, &status);
    if (status == 0) points.push_back(p);
  }
  return points;
}

const char* member_name(unsigned char tag) {
  switch (tag) {
    case QV_TAG_LINE:
      return "line";
    case QV_TAG_ARC:
      return "arc";
    case QV_TAG_LINE_STRING:
      return "line string";
    case QV_TAG_BSPLINE:
      return "B-spline";
    case QV_TAG_ELLIPSE:
      return "circle";
    default:
      return "member";
  }
}

// Allocates the chain's four members in one call, then fills each in place. Each member has to
// start exactly where the one before it ends: at (-4, 0), (-1, 0) and (2, -1).
void chain(Demo& d) {
  GComplexString2d cs{};
  int status = 0;
  const unsigned char tags[] = {QV_TAG_LINE, QV_TAG_ARC, QV_TAG_LINE_STRING, QV_TAG_BSPLINE};
  // `counts` has an entry only for the kinds that need one, in the order of `tags`, and `orders`
  // one for each B-spline; the line and the arc have none.
  const int counts[] = {0, 4};  // no points yet for the line string; four poles
  const int orders[] = {4}, rationals[] = {0};
  QVComplexStringAlloc2d(4, tags, counts, orders, rationals, nullptr, nullptr, &cs, &status);
  if (!d.check(status, "QVComplexStringAlloc2d")) return;

  const GPosition2d a{-8, 0}, b{-4, 0};
  QVLineByPtPt2d(static_cast<GLine2d*>(cs.pCurves[0].pCurve), &a, &b, &status);
  d.check(status, "QVLineByPtPt2d");
  // A half circle of radius 1.5 over the top, from (-4, 0) to (-1, 0).
  *static_cast<GArc2d*>(cs.pCurves[1].pCurve) =
      GArc2d{{{-2.5, 0}, {1.5, 0}, 1.0, 0}, std::numbers::pi, 0.0};
  const GPosition2d zig[] = {{-1, 0}, {0, -1.5}, {1, 0.5}, {2, -1}};
  QVLineStringByNumPtsPts2d(static_cast<GLineString2d*>(cs.pCurves[2].pCurve), 4, zig, &status);
  d.check(status, "QVLineStringByNumPtsPts2d");
  auto& spline = *static_cast<GBspCurve2d*>(cs.pCurves[3].pCurve);
  const GPosition2d poles[] = {{2, -1}, {3.5, -2.5}, {5, 2}, {7, 0}};
  // Four poles of order 4 need 4 + 4 = 8 knots. Repeating each end knot four times makes the curve
  // start on its first pole, (2, -1), where the line string ends, and finish on its last, (7, 0).
  const double knots[] = {0, 0, 0, 0, 1, 1, 1, 1};
  for (int i = 0; i < 4; ++i) spline.pPoles[i] = poles[i];
  for (int i = 0; i < 8; ++i) spline.pKnots[i] = knots[i];
  // A negative length marks it as not measured yet, so no stale value is taken for the arc length.
  spline.length = -1;
  QVGBspCurveSetProperties2d(&spline, 0, &status);
  d.check(status, "QVGBspCurveSetProperties2d");
  // Form and scope are set once all four members have their geometry, and before the chain is
  // checked, copied and measured.
  QVGComplexString2dSetForm(&cs, &status);
  QVGComplexString2dSetScope(&cs, &status);
  int valid = 0;
  QVGComplexStringValid2d(&cs, &valid, &status);
  d.check(status, "QVGComplexStringValid2d");
  d.keep(QV_TAG_COMPLEX_STRING, &cs);

  double length = 0;
  QVArcLengthComplexString2d(&cs, &length, &status);
  d.check(status, "QVArcLengthComplexString2d");
  GPosition2d start, end;
  QVGetGComplexString2dEndPts(&cs, &start, &end, &status);
  GPosition2d quarter{}, half{};
  double t_quarter = 0, t_half = 0;
  int beyond = 0;
  // Distances run from the chain's start. The line is 4 long, the half circle 1.5 pi = 4.71 and
  // the line string about 5.84, so the quarter mark falls on the arc and the half mark on the line
  // string.
  QVFindPointAlongComplexString2d(&cs, &start, 1, 0.25 * length, &quarter, &t_quarter, &beyond,
                                  &status);
  d.check(status, "QVFindPointAlongComplexString2d");
  QVFindPointAlongComplexString2d(&cs, &start, 1, 0.5 * length, &half, &t_half, &beyond, &status);
  d.check(status, "QVFindPointAlongComplexString2d");
  std::fprintf(d.out,
               "  chain      4 members (line, arc, line string, B-spline), %s, length %.4f\n"
               "             a quarter of its length at chain parameter %.4f, half at %.4f\n",
               valid ? "connected" : "NOT connected", length, t_quarter, t_half);

  // One colour for each member, indexed by its place in the chain: a fifth member needs a fifth
  // colour.
  const char* colours[] = {ink::blue, ink::orange, ink::green, ink::purple};
  for (uint32_t i = 0; i < cs.numCurves; ++i) {
    const GTypedCurve2d& m = cs.pCurves[i];
    d.svg.curve(sampled(d, m, 48), {colours[i], false, 2.2},
                text("member %u of the chain: %s", i, member_name(m.type)), false, 0.5);
  }
  d.svg.mark(start, Mark::ring, ink::dark, text("chain ends; its length %.4g", length));
  d.svg.mark(end, Mark::ring, ink::dark, text("chain ends; its length %.4g", length));
  const std::string along =
      text("a quarter and half of its length, at parameters %.3g, %.3g", t_quarter, t_half);
  d.svg.mark(quarter, Mark::diamond, ink::red, along);
  d.svg.mark(half, Mark::diamond, ink::red, along);
  d.svg.label(quarter, "1/4");
  d.svg.label(half, "1/2");
  d.svg.label(a, "chain");
  // The copy handed to `keep` has its own payload, so releasing the chain here leaves the saved
  // curves intact.
  QVGComplexStringFreeMem2d(&cs, &status);
}

// Puts two loops into one boundary record, checks and measures them, then releases them together.
// The region is not passed to `keep`, so it appears in the picture and the summary but not in the
// saved files.
void region(Demo& d) {
  int status = 0;
  // The outer loop from its corners (closed by the library), then a hole: a chain of one circle.
  const GPosition2d corners[] = {{-7, 4}, {7, 4}, {7, 10}, {0, 12}, {-7, 10}};
  GBoundaries2d outer{};
  QVGBoundaries2dFromNGPosition2ds(5, corners, &outer, &status);
  if (!d.check(status, "QVGBoundaries2dFromNGPosition2ds")) return;
  GBoundaries2d region{};
  region.pBoundaries = static_cast<GComplexString2d*>(QVCalloc(2, sizeof(GComplexString2d)));
  if (!region.pBoundaries) {
    d.check(QV_E_NO_MEMORY, "QVCalloc");
    // The outer loop has not been handed over yet, so it is still released through `outer`.
    QVGBoundariesFreeMem2d(&outer, &status);
    return;
  }
  region.numBoundaries = 2;
  region.pBoundaries[0] = outer.pBoundaries[0];  // the region takes the outer loop over
  // Only the array that held the loop's record goes; the loop's members now belong to `region`.
  // Releasing `outer` in full here would free them twice.
  QVFree(outer.pBoundaries);
  GComplexString2d& hole = region.pBoundaries[1];
  const unsigned char circle_tag[] = {QV_TAG_ELLIPSE};
  // A lone ellipse needs no point counts, orders or rational flags, hence the null arguments.
  QVComplexStringAlloc2d(1, circle_tag, nullptr, nullptr, nullptr, nullptr, nullptr, &hole,
                         &status);
  // If this is refused the hole stays unfilled and the function carries on, so the outline is
  // still drawn; the null test before drawing the hole covers that case.
  if (d.check(status, "QVComplexStringAlloc2d")) {
    // Clockwise: a hole runs against the outline.
    *static_cast<GEllipse2d*>(hole.pCurves[0].pCurve) = GEllipse2d{{-1, 8}, {1.6, 0}, 1.0, 0};
    QVGComplexString2dSetForm(&hole, &status);
    QVGComplexString2dSetScope(&hole, &status);
  }
  int valid = 0;
  QVGBoundariesValid2dRegion(&region, &valid, &status);
  d.check(status, "QVGBoundariesValid2dRegion");
  double outline = 0, rim = 0;
  // The outline should come to 14 + 6 + 7.28 + 7.28 + 6 = 40.56, closing side included, and the
  // circle of radius 1.6 to 2 pi * 1.6 = 10.05.
  QVArcLengthComplexString2d(&region.pBoundaries[0], &outline, &status);
  QVArcLengthComplexString2d(&hole, &rim, &status);
  std::fprintf(d.out, "  boundary   2 loops (outline %.4f long, hole %.4f), %s\n", outline, rim,
               valid ? "valid" : "NOT valid");
  // The outer loop is a single line string, which is why it can be drawn with a sample count of 0.
  const GTypedCurve2d& loop = region.pBoundaries[0].pCurves[0];
  d.svg.curve(sampled(d, loop, 0), {ink::brown, false, 2.2},
              text("boundary: outer loop, a closed line string %.4g long", outline), true, 0.3);
  if (hole.pCurves && hole.pCurves[0].pCurve)
    d.svg.curve(sampled(d, hole.pCurves[0], 64), {ink::grey, false, 2.2},
                text("boundary: its hole, a clockwise circle %.4g round", rim), true, 0.25);
  d.svg.label(corners[3], "boundary with a hole");
  // Releases both loops, including the one taken over from `outer`.
  QVGBoundariesFreeMem2d(&region, &status);
}

}  // namespace

// The panel is opened before either part draws, since the chain and the region share it; the
// region sits above the chain, from y = 4 up.
void demo_chains(Demo& d) {
  std::fprintf(d.out, "Chains and regions\n");
  d.svg.panel("Complex string of four kinds; boundary with a hole");
  chain(d);
  region(d);
  std::fprintf(d.out, "\n");
}

}  // namespace qvgeom
