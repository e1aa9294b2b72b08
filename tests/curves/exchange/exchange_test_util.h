// Helpers shared by the conversion tests: point access to the poles of a record, and a record
// built by hand. The owners of B-spline and exchange records are the shared ones
// (tests/support/corpus.h).
#pragma once

#include <gtest/gtest.h>
#include <kelbra/eval.h>
#include <kelbra/record.h>
#include <qvgeom2d.h>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "tests/support/corpus.h"

namespace qv::test {

// A caller-held B-spline record over vectors (no library allocation): open, planar, with the
// weights when given; `rational_field`, when not -1, is stored as the record's rational flag
// whatever the weights.
struct Spline {
  std::vector<GPosition2d> poles;
  std::vector<double> weights;
  std::vector<double> knots;
  GBspCurve2d curve{};

  Spline(int order, std::vector<GPosition2d> p, std::vector<double> k, std::vector<double> w = {},
         int rational_field = -1)
      : poles(std::move(p)), weights(std::move(w)), knots(std::move(k)) {
    curve.pPoles = poles.data();
    curve.pWeights = weights.empty() ? nullptr : weights.data();
    curve.pKnots = knots.data();
    curve.length = -1.0;
    curve.numPoles = static_cast<uint32_t>(poles.size());
    curve.numKnots = static_cast<uint32_t>(knots.size());
    curve.rational = rational_field >= 0 ? rational_field : (weights.empty() ? 0 : 1);
    curve.order = static_cast<unsigned char>(order);
    curve.form = QV_FORM_OPEN;
    curve.scope = QV_SCOPE_PLANAR;
  }
};

// The quarter circle of radius r from (r, 0) to (0, r) as one rational quadratic raised to a
// cubic (homogeneous degree elevation).
inline RecordPtr raised_quarter(double r) {
  const double h = std::sqrt(0.5);
  const double q[3][4] = {{r, 0, 0, 1}, {h * r, h * r, 0, h}, {0, r, 0, 1}};
  TAVbsp_curve* rec = nullptr;
  int rc = -1;
  KbCurveAlloc(4, 4, 1, 0, &rec, &rc);
  EXPECT_EQ(rc, KB_OK);
  const double c[4][3] = {{1, 0, 0}, {1.0 / 3, 2.0 / 3, 0}, {0, 2.0 / 3, 1.0 / 3}, {0, 0, 1}};
  for (int i = 0; i < 4; ++i) {
    double hom[4] = {0, 0, 0, 0};
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 4; ++k) hom[k] += c[i][j] * q[j][k];
    rec->poles[3 * i] = hom[0];
    rec->poles[3 * i + 1] = hom[1];
    rec->poles[3 * i + 2] = 0.0;
    rec->weights[i] = hom[3];
  }
  for (int i = 0; i < 8; ++i) rec->knots[i] = i < 4 ? 0.0 : 1.0;
  return RecordPtr(rec);
}

// The curve's point at u, evaluated through the library.
inline GPosition2d eval(const GBspCurve2d& c, double u) {
  GPosition2d p[1];
  int status = -1;
  QVBspCurveEval2d(c, u, 0, p, &status);
  EXPECT_EQ(status, QV_OK);
  return p[0];
}

// The record's point at t, evaluated by the spline library.
inline GPosition2d record_point(const TAVbsp_curve* r, double t) {
  double out[3];
  int rc = -1;
  KbCurveEvalDeriv(r, t, 0, out, &rc);
  EXPECT_EQ(rc, KB_OK);
  return {out[0], out[1]};
}

// Pole i of the record, divided by its weight when rational.
inline GPosition2d pole_of(const TAVbsp_curve& r, int i) {
  const double w = r.rational ? r.weights[i] : 1.0;
  return {r.poles[3 * i] / w, r.poles[3 * i + 1] / w};
}

}  // namespace qv::test
