// Conversions: an arc as an exact rational quadratic B-spline (poles, weights and control
// polygon), and a free-form cubic approximated by a chain of circular arcs and lines within a
// tolerance, with the largest distance of the curve from the chain.
#include <qvgeom2d.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "tools/qvgeom/demo.h"

namespace qvgeom {

namespace {

// The position is written into a one-element array, since this file needs points on the curve and
// no derivatives.
GPosition2d at(const GBspCurve2d& c, double u) {
  GPosition2d p[1] = {{0, 0}};
  int status = 0;
  QVBspCurveEval2d(c, u, 0, p, &status);
  return p[0];
}

// The curve is defined between knot order - 1 and knot numPoles, not necessarily over the whole
// knot vector. For order 4, 6 poles and knots 0 0 0 0 1 2 3 3 3 3 that is knots[3] = 0 to knots[6]
// = 3. Both ends are included, so count + 1 points come back; count must be above 0 because it
// divides.
std::vector<GPosition2d> sample(const GBspCurve2d& c, int count) {
  const double lo = c.pKnots[c.order - 1], hi = c.pKnots[c.numPoles];
  std::vector<GPosition2d> points;
  for (int i = 0; i <= count; ++i) points.push_back(at(c, lo + (hi - lo) * i / count));
  return points;
}

// Takes the pieces of an arc and line chain. Whatever is not tagged as a line is cast to GArc2d,
// so no other curve type may be passed in.
std::vector<GPosition2d> sample(const GTypedCurve2d& tc, int count) {
  std::vector<GPosition2d> points;
  int status = 0;
  if (tc.type == QV_TAG_LINE) {
    GPosition2d a, b;
    QVLineGetEndPoints2d(static_cast<const GLine2d*>(tc.pCurve), &a, &b, &status);
    // Two points describe a line exactly, so count has no effect here.
    return {a, b};
  }
  for (int i = 0; i <= count; ++i) {
    GPosition2d p;
    QVArcGetPositionFromRatio2d(static_cast<const GArc2d*>(tc.pCurve),
                                static_cast<double>(i) / count, &p, &status);
    points.push_back(p);
  }
  return points;
}

// Distance of q from a sampled polyline of a piece (dense enough for a report).
double distance(const std::vector<GPosition2d>& piece, GPosition2d q) {
  // A piece of fewer than two points has no segment to measure and gives back infinity, which
  // never wins the minimum taken by the caller.
  double best = INFINITY;
  for (std::size_t i = 1; i < piece.size(); ++i) {
    const GPosition2d a = piece[i - 1], b = piece[i];
    const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
    // The foot of q on the segment, as a fraction of it, held to 0..1 so that it can't leave the
    // segment. For a = (0, 0), b = (4, 0), q = (5, 3) the fraction is 20 / 16 = 1.25, cut to 1,
    // and the distance is hypot(1, 3) = 3.162. Coinciding end points give l2 = 0 and take a, which
    // avoids a division by zero.
    const double t =
        l2 > 0 ? std::clamp(((q.x - a.x) * dx + (q.y - a.y) * dy) / l2, 0.0, 1.0) : 0.0;
    best = std::min(best, std::hypot(q.x - a.x - t * dx, q.y - a.y - t * dy));
  }
  return best;
}

void arc_to_bspline(Demo& d) {
  // A major axis of (2, 0) and an axis ratio of 1 make a circle of radius 2 about the origin. The
  // radial error and the exact length further down are written out for this radius, centre and
  // sweep, so they must change along with it.
  const GArc2d arc{{{0, 0}, {2, 0}, 1.0, 1}, 0.25 * std::numbers::pi, 1.75 * std::numbers::pi};
  GBspCurve2d b{};
  int status = 0;
  QVGArc2dToGBspCurve2d(&arc, &b, &status);
  if (!d.check(status, "QVGArc2dToGBspCurve2d")) return;
  d.keep(QV_TAG_BSPLINE, &b);
  std::fprintf(d.out, "  arc radius 2, 45 to 315 deg counter-clockwise: %u poles, order %d\n",
               b.numPoles, b.order);
  for (uint32_t i = 0; i < b.numPoles; ++i)
    std::fprintf(d.out, "    pole %u (%8.4f, %8.4f)  weight %.6f\n", i, b.pPoles[i].x,
                 b.pPoles[i].y, b.pWeights[i]);
  std::fprintf(d.out, "    knots");
  for (uint32_t i = 0; i < b.numKnots; ++i) std::fprintf(d.out, " %.4f", b.pKnots[i]);
  double worst = 0, length = 0;
  for (int i = 0; i <= 10000; ++i) {
    // The parameter is taken directly as 0 to 1, unlike in sample(), which reads the range from
    // the knots. This counts on the converted arc being parametrised over 0..1.
    const GPosition2d p = at(b, i / 10000.0);
    // With the centre at the origin, the distance of p from the origin is its radius, and its
    // difference from 2 is the error.
    worst = std::max(worst, std::fabs(std::hypot(p.x, p.y) - 2.0));
  }
  QVArcLengthGBspline2d(&b, &length, &status);
  d.check(status, "QVArcLengthGBspline2d");
  // The exact length is radius times sweep: 2 * (1.75 - 0.25) * pi = 9.424778.
  std::fprintf(d.out,
               "\n    largest radial error over 10^4 points %.2e; length %.12f (exact %.12f)\n",
               worst, length, 2.0 * 1.5 * std::numbers::pi);

  d.svg.panel("A 270-degree arc as a rational quadratic B-spline");
  std::vector<GPosition2d> polygon(b.pPoles, b.pPoles + b.numPoles);
  d.svg.curve(polygon, {ink::grey, true}, text("control polygon: %u poles", b.numPoles));
  d.svg.curve(sample(b, 200), {ink::blue},
              text("the B-spline, on the circle of radius 2 to %.0e", worst));
  for (uint32_t i = 0; i < b.numPoles; ++i) {
    d.svg.mark(polygon[i], Mark::square, ink::grey, "poles, each labelled with its weight w");
    // The comparison is exact, so a weight that is off 1 by rounding is labelled "w = 1.0000"
    // instead of "w = 1".
    d.svg.label(polygon[i],
                b.pWeights[i] == 1.0 ? std::string("w = 1") : text("w = %.4f", b.pWeights[i]));
  }
  d.svg.mark(polygon.front(), Mark::ring, ink::blue, "end points: 45 deg and 315 deg");
  d.svg.mark(polygon.back(), Mark::ring, ink::blue, "end points: 45 deg and 315 deg");
  d.svg.mark({0, 0}, Mark::cross, ink::grey, "centre of the arc");
  d.svg.label(polygon.front(), "start");
  // The conversion allocated the arrays of b, so they are released last, after the text and the
  // drawing have read the poles, weights and knots.
  QVGBspCurveFreeMem2d(&b, &status);
}

void bspline_to_arcs(Demo& d) {
  // Six poles of order 4 need 6 + 4 = 10 knots. Four equal knots at each end make the curve start
  // and end on its first and last pole, and the inner knots 1 and 2 divide it into 3 spans.
  std::vector<GPosition2d> poles{{0, 0}, {1, 3}, {3, 3}, {4, 0}, {6, 1}, {7, 3}};
  std::vector<double> knots{0, 0, 0, 0, 1, 2, 3, 3, 3, 3};
  // The record borrows the storage of the two vectors, so it is never freed and the vectors must
  // not be resized while it is in use. The counts 6 and 10 must match their sizes.
  const GBspCurve2d curve{
      poles.data(),    nullptr, knots.data(), -1.0, 6, 10, 0, nullptr, 4, QV_FORM_OPEN,
      QV_SCOPE_PLANAR, 0};
  const double tol = 0.002;
  int count = 0, status = 0;
  GTypedCurve2d* pieces = nullptr;
  QVApproxGBspCurveByArcLine2d(&curve, tol, &count, &pieces, &status);
  if (!d.check(status, "QVApproxGBspCurveByArcLine2d")) return;
  d.keep(QV_TAG_BSPLINE, &curve);
  // The chain only points at the pieces array, so it can't be used once that array is freed.
  const GComplexString2d chain{pieces, static_cast<uint32_t>(count), QV_FORM_OPEN, QV_SCOPE_PLANAR};
  d.keep(QV_TAG_COMPLEX_STRING, &chain);
  int arcs = 0;
  std::vector<std::vector<GPosition2d>> drawn;
  for (int i = 0; i < count; ++i) {
    arcs += pieces[i].type == QV_TAG_ARC;
    // Arcs become 40 chords, and distances are measured to these chords. The gap between chord and
    // arc is about r * a * a / 8 for a step of a radians: an arc of radius 2 over 1 rad has steps
    // of 0.025 and a gap of 0.00016, well under the tolerance of 0.002.
    drawn.push_back(sample(pieces[i], 40));
  }
  double worst = 0;
  GPosition2d worst_at{0, 0};
  // For each curve sample the nearest piece of the whole chain counts, and the largest of these
  // distances is kept with its place. This measures from the curve to the chain, not the other way
  // round.
  for (const GPosition2d& q : sample(curve, 3000)) {
    double best = INFINITY;
    for (const auto& piece : drawn) best = std::min(best, distance(piece, q));
    if (best > worst) worst = best, worst_at = q;
  }
  // Each piece is accepted on six samples of the curve, so between them the curve may stray a
  // little beyond the tolerance.
  std::fprintf(d.out,
               "  cubic of 3 spans: %d pieces (%d arcs, %d lines) within %.3f at the fit samples; "
               "largest distance of the curve from the chain %.2e\n\n",
               count, arcs, count - arcs, tol, worst);
  d.svg.panel("A cubic B-spline as a chain of arcs and lines");
  d.svg.curve(std::vector<GPosition2d>(poles), {ink::grey, true}, "control polygon of the cubic");
  d.svg.curve(sample(curve, 300), {ink::light, false, 7.0}, "the cubic B-spline, 3 spans");
  const std::string arcs_text =
      text("its %d arcs, alternately red and green, within %.3g", arcs, tol);
  const char* colours[] = {ink::red, ink::green};
  // drawn was filled in the order of pieces, so one index serves both. The colour follows the
  // place in the chain with lines counted as well.
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    if (pieces[i].type == QV_TAG_ARC)
      d.svg.curve(drawn[i], {colours[i % 2]}, arcs_text);
    else
      d.svg.curve(drawn[i], {ink::dark}, text("its %d lines", count - arcs));
  }
  // Each piece except the first begins at a joint, so n pieces give n - 1 marks.
  for (std::size_t i = 1; i < drawn.size(); ++i)
    d.svg.mark(drawn[i].front(), Mark::dot, ink::dark, "joints between the pieces");
  d.svg.mark(drawn.front().front(), Mark::ring, ink::dark, "end points");
  d.svg.mark(drawn.back().back(), Mark::ring, ink::dark, "end points");
  d.svg.mark(worst_at, Mark::diamond, ink::orange,
             text("where the chain strays farthest: %.2e", worst));
  d.svg.label(worst_at, "farthest");
  // Every piece has its own curve record, which must go before the array that holds the pointers
  // to them.
  for (int i = 0; i < count; ++i) QVFree(pieces[i].pCurve);
  QVFree(pieces);
}

}  // namespace

void demo_conversions(Demo& d) {
  std::fprintf(d.out, "Conversions\n");
  arc_to_bspline(d);
  bspline_to_arcs(d);
}

}  // namespace qvgeom
