// Vectors under a transformation and 4x4 matrices on row vectors.
#include <gtest/gtest.h>
#include <orvex.h>

#include <cmath>

TEST(OrvexTransform4x4, ApplyDividesByTheHomogeneousCoordinate) {
  // Row-vector convention: translation in m[12], m[13]; perspective in m[3], m[7].
  const double m[16] = {2, 0, 0, 0.5, 0, 3, 0, 0, 0, 0, 1, 0, 10, 20, 0, 1};
  const GPosition2d p{2, 1};
  GPosition2d q{};
  int rc = -1;
  OvTransf4x4Apply(m, &p, &q, &rc);
  ASSERT_EQ(rc, 0);
  const double w = 2 * 0.5 + 1;  // x m[3] + y m[7] + 1
  EXPECT_DOUBLE_EQ(q.x, (2 * 2 + 10) / w);
  EXPECT_DOUBLE_EQ(q.y, (1 * 3 + 20) / w);
  const GPosition2d at_infinity{-2, 0};  // W = 0
  q = {7, 7};
  OvTransf4x4Apply(m, &at_infinity, &q, &rc);
  EXPECT_NE(rc, 0);
  EXPECT_EQ(q.x, 7);  // unchanged
}

TEST(OrvexTransform4x4, SimilarityBecomesA2dTransformation) {
  struct Case {
    const char* name;
    double angle, scale;
    bool mirror;
  };
  for (const Case c : {Case{"rotation", 0.6, 1, false}, Case{"scaled rotation", -2.0, 3.5, false},
                       Case{"mirror", 1.0, 0.25, true}}) {
    SCOPED_TRACE(c.name);
    const double co = c.scale * std::cos(c.angle), si = c.scale * std::sin(c.angle);
    const double f = c.mirror ? -1 : 1;
    // Rows are the images of x and y: x -> (co, si), y -> f (-si, co).
    const double m[16] = {co, si, 0, 0, -f * si, f * co, 0, 0, 0, 0, 1, 0, 4, -5, 0, 1};
    GTransf2d t;
    int rc = -1;
    OvTransfFrom4x4(m, &t, &rc);
    ASSERT_EQ(rc, 0);
    EXPECT_NEAR(t.scale, c.scale, 1e-15 * c.scale);
    EXPECT_EQ(t.flags[1], c.mirror ? 1 : 0);
    for (const GPosition2d p : {GPosition2d{0, 0}, GPosition2d{1, 2}, GPosition2d{-3, 0.5}}) {
      GPosition2d a, b;
      OvTransfApply(&a, &t, &p);
      OvTransf4x4Apply(m, &p, &b, &rc);
      EXPECT_NEAR(a.x, b.x, 1e-14);
      EXPECT_NEAR(a.y, b.y, 1e-14);
    }
    const GVector2d v{1, -1};
    GVector2d tv;
    OvTransfApplyVector(&tv, &t, &v);
    const GPosition2d o{0, 0}, e{1, -1};
    GPosition2d to, te;
    OvTransfApply(&to, &t, &o);
    OvTransfApply(&te, &t, &e);
    EXPECT_NEAR(tv.x, te.x - to.x, 1e-14);  // a vector maps as a difference of positions
    EXPECT_NEAR(tv.y, te.y - to.y, 1e-14);
  }
  const double zero[16] = {};
  GTransf2d t;
  int rc = 0;
  OvTransfFrom4x4(zero, &t, &rc);
  EXPECT_NE(rc, 0);
}
