// The 4x4 transformation: similarities go through the kind's own transformation; a general
// matrix may turn a rectangle into a polygon, keep a conic a conic, or flatten a curve onto a
// line or a point. Results live on the caller's buffers.
#include <gtest/gtest.h>
#include <qvgeom2d.h>

#include <array>
#include <cmath>

#include "tests/support/corpus.h"
#include "tests/support/geometry_assert.h"
#include "tests/support/tolerance_scope.h"

using qv::test::TypedCurve;

namespace {

using Matrix = std::array<double, 16>;

// Row-vector matrix from the images of the x and y axes, a translation and a perspective row.
Matrix matrix(double xx, double xy, double yx, double yy, double tx = 0, double ty = 0,
              double px = 0, double py = 0) {
  return {xx, xy, 0, px, yx, yy, 0, py, 0, 0, 1, 0, tx, ty, 0, 1};
}

GPosition2d apply(const Matrix& m, GPosition2d p) {
  GPosition2d q;
  int rc = -1;
  OvTransf4x4Apply(m.data(), &p, &q, &rc);
  EXPECT_EQ(rc, 0);
  return q;
}

// The caller's side of the call: a payload of its own and the buffers a result may need.
struct Target {
  Target() : payload(qv::test::make_typed(QV_TAG_LINE)) {}
  TypedCurve payload;  // freed as a bare block: its arrays are the buffers below
  std::array<GPosition2d, 64> points{}, poles{};
  std::array<double, 80> knots{}, weights{};
  int type_changed = -1, is_point = -1, status = -1;
  GPosition2d point{};

  void run(const Matrix& m, const GTypedCurve2d& source) {
    QVTypedCurveTransform4x42d(m.data(), &source, points.data(), poles.data(), knots.data(),
                               weights.data(), &type_changed, &is_point, payload.get(), &point,
                               &status);
  }
  ~Target() {
    // The result's arrays are the buffers: only the payload block goes back.
    QVFree(payload->pCurve);
    payload->pCurve = nullptr;
  }
  GPosition2d at(double t) {
    GPosition2d p;
    int s = -1;
    QVGTypedCurveGetPositionFromParameter2d(payload.get(), t, &p, &s);
    EXPECT_EQ(s, QV_OK);
    return p;
  }
};

}  // namespace

TEST(TypedTransform4x4, SimilarityAgreesWithTheTwoDimensionalTransformation) {
  const double c = 2 * std::cos(0.4), s = 2 * std::sin(0.4);
  const Matrix m = matrix(c, s, -s, c, 3, -1);
  GTransf2d t;
  int rc = -1;
  OvTransfFrom4x4(m.data(), &t, &rc);
  ASSERT_EQ(rc, 0);
  for (qv::test::Sample& sample : qv::test::corpus()) {
    if (sample.curve->type == QV_TAG_COMPLEX_STRING) continue;  // no members in a bare payload
    SCOPED_TRACE(sample.name);
    Target out;
    out.run(m, *sample.curve.get());
    ASSERT_EQ(out.status, QV_OK);
    EXPECT_EQ(out.type_changed, 0);
    EXPECT_EQ(out.is_point, 0);
    TypedCurve expected;
    QVTypedCurveTransform2d(sample.curve.get(), &t, expected.get(), &out.status);
    ASSERT_EQ(out.status, QV_OK);
    EXPECT_TRUE(qv::test::same_curve(*out.payload.get(), *expected.get(), 1e-13));
  }
}

TEST(TypedTransform4x4, NonUniformScaleAndShear) {
  qv::test::ToleranceScope tol(1e-6, 1e-12);
  {
    SCOPED_TRACE("an axis-parallel rectangle scaled in x stays a rectangle");
    TypedCurve r = qv::test::rectangle({1, 1}, {2, 0}, 0.5);
    Target out;
    out.run(matrix(2, 0, 0, 1), *r.get());
    ASSERT_EQ(out.status, QV_OK);
    EXPECT_EQ(out.payload->type, QV_TAG_RECTANGLE);
    EXPECT_EQ(out.type_changed, 0);
    const GRectangle2d& g = out.payload.as<GRectangle2d>();
    EXPECT_POS_NEAR(g.anchorPoint, (GPosition2d{2, 1}), 1e-12);
    EXPECT_NEAR(std::hypot(g.widthVector.x, g.widthVector.y), 4, 1e-12);
  }
  {
    SCOPED_TRACE("a shear turns it into a closed five-point line string");
    TypedCurve r = qv::test::rectangle({0, 0}, {2, 0}, 0.5);
    Target out;
    out.run(matrix(1, 0, 0.5, 1), *r.get());
    ASSERT_EQ(out.status, QV_OK);
    EXPECT_EQ(out.payload->type, QV_TAG_LINE_STRING);
    EXPECT_EQ(out.type_changed, 1);
    const GLineString2d& s = out.payload.as<GLineString2d>();
    ASSERT_EQ(s.numPoints, 5);
    EXPECT_EQ(s.pPoints, out.points.data());
    EXPECT_POS_NEAR(s.pPoints[2], (GPosition2d{2.5, 1}), 1e-15);
    EXPECT_GE(s.form, QV_FORM_CLOSED);
  }
  {
    SCOPED_TRACE("a circular arc scaled in x comes back as an elliptical arc");
    TypedCurve a = qv::test::arc({0, 0}, {1, 0}, 1.0, 0.3, 2.0);
    Target out;
    out.run(matrix(2, 0, 0, 1), *a.get());
    ASSERT_EQ(out.status, QV_OK);
    EXPECT_EQ(out.payload->type, QV_TAG_ARC);
    EXPECT_EQ(out.type_changed, 0);
    GPosition2d p0, p1;
    int s = -1;
    QVGetGTypedCurve2dEndPts(out.payload.get(), &p0, &p1, &s);
    EXPECT_POS_NEAR(p0, (GPosition2d{2 * std::cos(0.3), std::sin(0.3)}), 1e-7);
    EXPECT_POS_NEAR(p1, (GPosition2d{2 * std::cos(2.0), std::sin(2.0)}), 1e-7);
  }
}

// Conics go through their B-spline form, which is not read back as a conic once it collapsed:
// the answer is the point or the line, with status 0.
TEST(TypedTransform4x4, ProjectionOntoAPointOrALine) {
  const Matrix to_point = matrix(0, 0, 0, 0, 5, 6);
  const Matrix onto_x = matrix(1, 0, 0.5, 0);  // y folds onto the x axis
  for (const char* name :
       {"line", "open line string", "cubic B-spline", "rational quarter circle", "circle",
        "ellipse", "clockwise ellipse", "circular arc", "elliptical arc", "clockwise arc"}) {
    for (qv::test::Sample& sample : qv::test::corpus()) {
      if (sample.name != name) continue;
      SCOPED_TRACE(name);
      Target p;
      p.run(to_point, *sample.curve.get());
      ASSERT_EQ(p.status, QV_OK);
      EXPECT_EQ(p.is_point, 1);
      EXPECT_EQ(p.type_changed, 1);
      EXPECT_POS_NEAR(p.point, (GPosition2d{5, 6}), 1e-12);
      Target l;
      l.run(onto_x, *sample.curve.get());
      ASSERT_EQ(l.status, QV_OK);
      EXPECT_EQ(l.payload->type, QV_TAG_LINE);
      EXPECT_EQ(l.is_point, 0);
      // The line covers exactly the image of the curve: dense samples of the source (by ratio,
      // so an arc over the seam is walked along its sweep) land on it and its ends are images
      // of curve points.
      double lo = 1e300, hi = -1e300, t0, t1;
      int s = -1;
      QVTypedCurveGetParameterRange2d(sample.curve.get(), &t0, &t1, &s);
      for (int i = 0; i <= 2000; ++i) {
        GPosition2d q;
        double t = 0;
        QVTypedCurveGetParameterFromRatio2d(sample.curve.get(), t0, t1, i / 2000.0, &t, &s);
        ASSERT_EQ(s, QV_OK);
        QVGTypedCurveGetPositionFromParameter2d(sample.curve.get(), t, &q, &s);
        const GPosition2d image = apply(onto_x, q);
        lo = std::fmin(lo, image.x);
        hi = std::fmax(hi, image.x);
      }
      GPosition2d e0, e1;
      QVGetGTypedCurve2dEndPts(l.payload.get(), &e0, &e1, &s);
      EXPECT_NEAR(std::fmin(e0.x, e1.x), lo, 1e-5);
      EXPECT_NEAR(std::fmax(e0.x, e1.x), hi, 1e-5);
      EXPECT_NEAR(e0.y, 0, 1e-15);
    }
  }
}

// Under a perspective a polynomial curve becomes rational: every point of the result is the
// image of the curve's point at the same parameter.
TEST(TypedTransform4x4, PerspectiveIsExactForSplines) {
  const Matrix m = matrix(1, 0.2, -0.1, 1, 0.5, 0, 0.05, 0.02);
  TypedCurve c =
      qv::test::bspline(4, {{0, 0}, {1, 2}, {3, 3}, {4, 1}, {6, 0}}, {0, 0, 0, 0, 1.5, 3, 3, 3, 3});
  Target out;
  out.run(m, *c.get());
  ASSERT_EQ(out.status, QV_OK);
  EXPECT_EQ(out.payload->type, QV_TAG_BSPLINE);
  EXPECT_EQ(out.payload.as<GBspCurve2d>().rational, 1);
  for (int i = 0; i <= 30; ++i) {
    const double u = 3.0 * i / 30;
    GPosition2d p;
    int s = -1;
    QVGTypedCurveGetPositionFromParameter2d(c.get(), u, &p, &s);
    EXPECT_POS_NEAR(out.at(u), apply(m, p), 1e-12);
  }
}

// The buffers are read only for results that live on them: a line needs none, a line string or
// rectangle the points, a B-spline or conic the poles and knots, and the weights once rational.
TEST(TypedTransform4x4, BuffersAreNeededOnlyByResultsOnThem) {
  const Matrix shear = matrix(1, 0, 0.5, 1, 2, 3);
  struct Case {
    const char* name;
    bool points, poles, knots, weights;  // the buffers given
    int status;
  } cases[] = {
      {"line", false, false, false, false, QV_OK},
      {"open line string", false, true, true, true, QV_E_INVALID_ARG},
      {"open line string", true, false, false, false, QV_OK},
      {"rectangle", false, true, true, true, QV_E_INVALID_ARG},
      {"cubic B-spline", true, false, true, true, QV_E_INVALID_ARG},
      {"cubic B-spline", true, true, false, true, QV_E_INVALID_ARG},
      {"cubic B-spline", false, true, true, false, QV_OK},
      {"rational quarter circle", true, true, true, false, QV_E_INVALID_ARG},
      {"ellipse", true, true, true, false, QV_E_INVALID_ARG},
      {"circular arc", true, false, true, true, QV_E_INVALID_ARG},
  };
  for (const Case& c : cases) {
    for (qv::test::Sample& sample : qv::test::corpus()) {
      if (sample.name != c.name) continue;
      SCOPED_TRACE(testing::Message() << c.name << " points " << c.points << " poles " << c.poles
                                      << " knots " << c.knots << " weights " << c.weights);
      Target t;
      QVTypedCurveTransform4x42d(
          shear.data(), sample.curve.get(), c.points ? t.points.data() : nullptr,
          c.poles ? t.poles.data() : nullptr, c.knots ? t.knots.data() : nullptr,
          c.weights ? t.weights.data() : nullptr, &t.type_changed, &t.is_point, t.payload.get(),
          &t.point, &t.status);
      EXPECT_EQ(t.status, c.status);
    }
  }
}

TEST(TypedTransform4x4, RefusalsAndPointsAtInfinity) {
  TypedCurve chain;
  for (qv::test::Sample& s : qv::test::corpus())
    if (s.curve->type == QV_TAG_COMPLEX_STRING) chain = std::move(s.curve);
  Target a;
  a.run(matrix(2, 0, 0, 1), *chain.get());
  EXPECT_EQ(a.status, QV_E_BAD_TYPE);

  // W = x * 0.5 + 1 vanishes at x = -2, where the quarter circle's first pole sits.
  TypedCurve q =
      qv::test::bspline(3, {{-2, 0}, {-2, 2}, {0, 2}}, {0, 0, 0, 1, 1, 1}, {1, std::sqrt(0.5), 1});
  Target b;
  b.run(matrix(1, 0, 0, 1, 0, 0, 0.5, 0), *q.get());
  EXPECT_EQ(b.status, QV_E_NO_SOLUTION);
}

// A straight piece whose ends lie on both sides of the vanishing line (W = 0) maps through
// infinity: its image is no segment between the ends' images, so the transformation refuses it,
// and a B-spline whose mapped weights change sign likewise.
TEST(TypedTransform4x4, PiecesCrossingTheVanishingLineAreRefused) {
  const Matrix m = matrix(1, 0, 0, 1, 0, 0, 0.5, 0);  // W = 0.5 x + 1 vanishes at x = -2
  struct Case {
    const char* name;
    TypedCurve curve;
    int status;
  };
  Case cases[] = {
      {"line across x = -2", qv::test::line({-3, 0}, {0, 1}), QV_E_NO_SOLUTION},
      {"line on one side", qv::test::line({-1, 0}, {3, 1}), QV_OK},
      {"line string across", qv::test::line_string({{0, 0}, {-1, 1}, {-4, 1}}), QV_E_NO_SOLUTION},
      {"rectangle across", qv::test::rectangle({-3, 0}, {2, 0}, 0.5), QV_E_NO_SOLUTION},
      {"spline across", qv::test::bspline(3, {{-4, 0}, {-1, 2}, {1, 0}}, {0, 0, 0, 1, 1, 1}),
       QV_E_NO_SOLUTION},
      // Wholly beyond the vanishing line every W is negative: the same curve, weights negated.
      {"spline beyond it", qv::test::bspline(3, {{-6, 0}, {-5, 2}, {-4, 0}}, {0, 0, 0, 1, 1, 1}),
       QV_OK},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    Target out;
    out.run(m, *c.curve.get());
    EXPECT_EQ(out.status, c.status);
    if (c.status == QV_OK && out.payload->type == QV_TAG_BSPLINE) {
      const GBspCurve2d& b = out.payload.as<GBspCurve2d>();
      for (uint32_t i = 0; i < b.numPoles; ++i) EXPECT_GT(b.pWeights[i], 0.0);
      GPosition2d p;
      int s = -1;
      QVGTypedCurveGetPositionFromParameter2d(c.curve.get(), 0.5, &p, &s);
      EXPECT_POS_NEAR(out.at(0.5), apply(m, p), 1e-12);
    }
  }
}
