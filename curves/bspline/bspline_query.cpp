// Field access, range boxes, nodes and closure of B-spline records, and the consecutive
// duplicate test of point arrays.
#include <qvgeom2d/bspline.h>

#include <cmath>
#include <cstring>

#include "curves/bspline/bspline_internal.h"
#include "frame/frame.h"
#include "frame/tol.h"

// The box is that of the poles, which with positive weights encloses the curve but may be larger:
// for the order 3 Bezier poles (0, 0), (1, 2), (2, 0) it reaches y = 2 while the curve reaches y =
// 1.
QV_EXPORT void QVBspCurveRangeBox2d(const GBspCurve2d* curve, GBox2d* box, int* status) noexcept {
  qv::Frame frame("QVCvRgBx2d", status);
  if (!frame.nonnull(curve, box) || !frame.require(qv::bspline::well_formed(*curve))) return;
  OvBoxOfPositions(box, static_cast<int>(curve->numPoles), curve->pPoles);
}

QV_EXPORT void QVGBspCurveGetBspCurveRange2d(const GBspCurve2d* curve, GBox2d* box,
                                             int* status) noexcept {
  qv::Frame frame("QVGCvGCvR2d", status);
  if (!frame.nonnull(curve, box) || !frame.require(qv::bspline::well_formed(*curve))) return;
  constexpr double big = qv::bspline::kNoValue;
  // Starts inside out, so the first pole sets both corners.
  GBox2d b{{big, big}, {-big, -big}};
  const GBspCurve2d& c = *curve;
  // Fails without returning, so the box is still written: a curve without poles hands back the
  // inside-out box along with the error.
  if (c.numPoles == 0 || !c.pPoles) frame.fail(QV_E_FAILED);
  for (std::size_t i = 0; frame.ok() && i < c.numPoles; ++i) {
    const GPosition2d& p = c.pPoles[i];
    // Four separate tests rather than else branches, because one pole can be both the lowest and
    // the highest so far. A NaN coordinate fails them and leaves the box as it was.
    if (p.x < b.low.x) b.low.x = p.x;
    if (p.y < b.low.y) b.low.y = p.y;
    if (p.x > b.high.x) b.high.x = p.x;
    if (p.y > b.high.y) b.high.y = p.y;
  }
  *box = b;
}

// Collects the first pole, the curve's point at each distinct interior knot and the last pole. The
// caller's array needs room for up to numPoles - order + 2 points, and the count is written only
// once all of them are found.
QV_EXPORT void QVGBspCurveGetNodes2d(const GBspCurve2d* curve, int* numNodes, GPosition2d* nodes,
                                     int* status) noexcept {
  qv::Frame frame("QVGCvGtNd2d", status);
  if (!frame.nonnull(curve, numNodes, nodes)) return;
  const GBspCurve2d& c = *curve;
  if (!frame.require(qv::bspline::well_formed(c) && c.pPoles && c.pKnots && c.numPoles >= 1))
    return;
  int count = 0;
  nodes[count++] = c.pPoles[0];
  // Runs over the interior knots and compares each with its successor, up to the knot at the end
  // of the range. With order 4, 7 poles and knots 0 0 0 0 1 1 2 3 3 3 3, j = 4 is skipped, j = 5
  // and j = 6 give nodes, and the total is 4.
  for (std::size_t j = c.order; j + 1 <= c.numPoles; ++j) {
    // Each distinct interior knot once, at its last occurrence.
    if (!(std::fabs(c.pKnots[j] - c.pKnots[j + 1]) > 1e-15)) continue;
    QVBspCurveEval2d(c, c.pKnots[j], 0, &nodes[count], frame.status());
    if (!frame.ok()) return;
    ++count;
  }
  nodes[count++] = c.pPoles[c.numPoles - 1];
  *numNodes = count;
}

// Trusts the stored form where there is one and measures the gap between the end points just for
// an unclassified curve. Code that moves an end pole must therefore keep the form up to date, as
// QVGBspCurveSetPole2d does through QVSetForm2d.
QV_EXPORT void QVGBspCurveIsClosed2d(const GBspCurve2d* curve, int* closed, int* status) noexcept {
  qv::Frame frame("QVGCvGtCl2d", status);
  if (!frame.nonnull(curve, closed)) return;
  if (curve->form == QV_FORM_OPEN) {
    *closed = 0;
  } else if (curve->form != QV_FORM_UNCLASSIFIED) {
    *closed = 1;
  } else {
    GPosition2d a, b;
    QVGBspCurveGetEndPoints2d(curve, &a, &b, frame.status());
    if (!frame.ok()) return;
    *closed = static_cast<double>(OvDistance(&a, &b)) < qv::distance_tolerance() ? 1 : 0;
  }
}

// Reads the stored form without measuring anything. A closed curve of another form gives 0 here
// although QVGBspCurveIsClosed2d gives 1.
QV_EXPORT void QVGBspCurveIsPeriodic2d(const GBspCurve2d* curve, int* periodic,
                                       int* status) noexcept {
  qv::Frame frame("QVGCvGtPr2d", status);
  if (!frame.nonnull(curve, periodic)) return;
  *periodic = curve->form == QV_FORM_PERIODIC ? 1 : 0;
}

// The presence of a weight array decides, not its values: a curve whose weights are all equal
// still counts as rational.
QV_EXPORT void QVGBspCurveIsRational2d(const GBspCurve2d* curve, int* rational,
                                       int* status) noexcept {
  qv::Frame frame("QVGCvGtRa2d", status);
  if (!frame.nonnull(curve, rational)) return;
  *rational = curve->pWeights ? 1 : 0;
}

QV_EXPORT void QVGBspCurveGetDegree2d(const GBspCurve2d* curve, unsigned char* degree,
                                      int* status) noexcept {
  qv::Frame frame("QVGCvGtDe2d", status);
  // Order 4 gives degree 3. An order of 0 has to be refused, since 0 - 1 would become 255 in the
  // unsigned char.
  if (!frame.nonnull(curve, degree) || !frame.require(curve->order >= 2)) return;
  *degree = static_cast<unsigned char>(curve->order - 1);
}

QV_EXPORT void QVGBspCurveGetOrder2d(const GBspCurve2d* curve, unsigned char* order,
                                     int* status) noexcept {
  qv::Frame frame("QVGCvGtOr2d", status);
  if (!frame.nonnull(curve, order)) return;
  if (curve->order < 2) return frame.fail(QV_E_FAILED);
  *order = curve->order;
}

// Hands out the stored form as it is, QV_FORM_UNCLASSIFIED included.
QV_EXPORT void QVGBspCurveGetForm2d(const GBspCurve2d* curve, unsigned char* form,
                                    int* status) noexcept {
  qv::Frame frame("QVGCvGtFm2d", status);
  if (!frame.nonnull(curve, form)) return;
  *form = curve->form;
}

QV_EXPORT void QVGBspCurveGetScope2d(const GBspCurve2d* curve, unsigned char* scope,
                                     int* status) noexcept {
  qv::Frame frame("QVGCvGtSc2d", status);
  if (!frame.nonnull(curve, scope)) return;
  *scope = curve->scope;
}

// The count is read without checking the rest of the record. It is the number of positions the
// buffer of QVGBspCurveGetPoles2d must hold.
QV_EXPORT void QVGBspCurveGetNumPoles2d(const GBspCurve2d* curve, int* n, int* status) noexcept {
  qv::Frame frame("QVGCvGtNP2d", status);
  if (!frame.nonnull(curve, n)) return;
  *n = static_cast<int>(curve->numPoles);
}

// Gives the number of doubles that QVGBspCurveGetKnots2d copies.
QV_EXPORT void QVGBspCurveGetNumKnots2d(const GBspCurve2d* curve, int* n, int* status) noexcept {
  qv::Frame frame("QVGCvGtNK2d", status);
  if (!frame.nonnull(curve, n)) return;
  *n = static_cast<int>(curve->numKnots);
}

QV_EXPORT void QVGBspCurveGetPole2d(const GBspCurve2d* curve, short index, GPosition2d* pole,
                                    int* status) noexcept {
  qv::Frame frame("QVGCvGtPo2d", status, qv::Hooks::on_failure);
  if (!frame.nonnull(curve, pole) || !frame.require(qv::bspline::well_formed(*curve))) return;
  // The count is compared as a 16-bit value: it can refuse an index above 32767, never accept
  // one beyond the poles.
  const auto count = static_cast<int16_t>(curve->numPoles);
  // Indices start at 0, so a curve without poles refuses each one.
  if (!frame.require(index >= 0 && index < count && curve->pPoles)) return;
  *pole = curve->pPoles[index];
}

// `buffer` points to the caller's own array pointer. Nothing is allocated here: *buffer must
// already have room for numPoles positions.
QV_EXPORT void QVGBspCurveGetPoles2d(const GBspCurve2d* curve, GPosition2d** buffer,
                                     int* status) noexcept {
  qv::Frame frame("QVGCvGtPs2d", status);
  if (!frame.nonnull(curve, buffer) || !frame.require(*buffer && qv::bspline::well_formed(*curve)))
    return;
  // An empty curve may have no pole array, and memcpy must not be given a null pointer even for
  // zero bytes.
  if (curve->numPoles > 0)
    std::memcpy(*buffer, curve->pPoles, curve->numPoles * sizeof(GPosition2d));
}

QV_EXPORT void QVGBspCurveGetKnots2d(const GBspCurve2d* curve, double** buffer,
                                     int* status) noexcept {
  qv::Frame frame("QVGCvGtKt2d", status);
  if (!frame.nonnull(curve, buffer) || !frame.require(*buffer && qv::bspline::well_formed(*curve)))
    return;
  if (curve->numKnots > 0) std::memcpy(*buffer, curve->pKnots, curve->numKnots * sizeof(double));
}

QV_EXPORT void QVGBspCurveGetWeights2d(const GBspCurve2d* curve, double** buffer,
                                       int* status) noexcept {
  qv::Frame frame("QVGCvGtWt2d", status);
  if (!frame.nonnull(curve)) return;
  // A polynomial curve has no weights to copy and gets the same status as a missing buffer, ahead
  // of the check on the record. QVGBspCurveIsRational2d tells the two kinds of curve apart
  // beforehand.
  if (!buffer || !*buffer || !curve->pWeights) return frame.fail(QV_E_SPLINE_M2);
  if (!frame.require(qv::bspline::well_formed(*curve))) return;
  if (curve->numPoles > 0) std::memcpy(*buffer, curve->pWeights, curve->numPoles * sizeof(double));
}

// Points lie packed, `dim` doubles each, and a point is compared with its direct predecessor in
// the input, so equal points further apart go unnoticed. The copies use memcpy, which means
// outPoints must not overlap points.
QV_EXPORT void QVDuplicatePoints(int numPoints, const double* points, int dim, int compact,
                                 int* hasDuplicates, int* numOut, double* outPoints,
                                 int* status) noexcept {
  qv::Frame frame("QVDblPts", status);
  // Compacting writes the points and their count; without it both outputs may be absent.
  if (!frame.nonnull(hasDuplicates) || !frame.require(numPoints >= 0) ||
      (numPoints > 0 && !frame.nonnull(points)) || (compact && !frame.nonnull(numOut, outPoints)))
    return;
  *hasDuplicates = 0;
  if (!frame.require(dim >= 1 && dim <= 3)) return;
  const std::size_t D = static_cast<std::size_t>(dim);
  if (numPoints < 2) {
    // One point or none is its own compacted set.
    if (compact && numPoints == 1) std::memcpy(outPoints, points, D * sizeof(double));
    if (numOut) *numOut = numPoints;
    return;
  }
  if (compact) {
    // The first point has no predecessor and is kept, so the count starts at 1.
    std::memcpy(outPoints, points, D * sizeof(double));
    *numOut = 1;
  }
  const double t = qv::distance_tolerance();
  for (std::size_t i = 1; i < static_cast<std::size_t>(numPoints); ++i) {
    const double* p = points + i * D;
    // The predecessor comes from the input, not from the points kept. With a tolerance of 1, the
    // values 0, 0.6, 1.2 reduce to 0 alone, since each step is 0.6, although 1.2 is further than 1
    // from 0.
    const double* q = p - D;
    double d2 = 0.0;
    for (std::size_t k = 0; k < D; ++k) d2 += (p[k] - q[k]) * (p[k] - q[k]);
    // Comparing squares saves the root; points exactly the tolerance apart count as distinct.
    if (d2 >= t * t) {
      if (compact)
        std::memcpy(outPoints + static_cast<std::size_t>((*numOut)++) * D, p, D * sizeof(double));
    } else {
      *hasDuplicates = 1;
      // Without compacting, the first duplicate settles the answer; with it, the remaining points
      // still have to be copied.
      if (!compact) return;
    }
  }
}
