// Order elevation on the exchange record: the degree asked for is checked against the order
// limit before anything is computed from it.
#include <gtest/gtest.h>
#include <kelbra.h>

#include <climits>
#include <cmath>

namespace {

// The Bezier quadratic (0, 0), (1, 2), (2, 0) in a record with room for four poles and eight
// knots (a cubic's).
class Quadratic {
 public:
  Quadratic() {
    int rc = -1;
    KbCurveAlloc(4, 4, 0, 0, &c_, &rc);
    EXPECT_EQ(rc, KB_OK);
    const double poles[9] = {0, 0, 0, 1, 2, 0, 2, 0, 0};
    const double knots[6] = {0, 0, 0, 1, 1, 1};
    for (int i = 0; i < 9; ++i) c_->poles[i] = poles[i];
    for (int i = 0; i < 6; ++i) c_->knots[i] = knots[i];
    c_->order = 3;
    c_->num_poles = 3;
    c_->num_knots = 6;
  }
  ~Quadratic() {
    int rc = -1;
    KbCurveFree(c_, &rc);
  }
  Quadratic(const Quadratic&) = delete;
  Quadratic& operator=(const Quadratic&) = delete;
  TAVbsp_curve* get() const { return c_; }

 private:
  TAVbsp_curve* c_ = nullptr;
};

TEST(KbCurveRaiseDegree, OrderLimitUpToIntMax) {
  for (const int degree : {50, 1000, INT_MAX}) {
    SCOPED_TRACE(degree);
    Quadratic q;
    int rc = -1;
    KbCurveRaiseDegree(&rc, q.get(), degree, 4);
    EXPECT_EQ(rc, KB_E_ORDER);
    EXPECT_EQ(q.get()->order, 3);
    EXPECT_EQ(q.get()->num_poles, 3);
  }
  // Within the limit the raise is exact: the cubic's poles of the same Bezier curve.
  Quadratic q;
  int rc = -1;
  KbCurveRaiseDegree(&rc, q.get(), 3, 4);
  ASSERT_EQ(rc, KB_OK);
  ASSERT_EQ(q.get()->order, 4);
  ASSERT_EQ(q.get()->num_poles, 4);
  const double expected[4][2] = {{0, 0}, {2.0 / 3, 4.0 / 3}, {4.0 / 3, 4.0 / 3}, {2, 0}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_LE(std::hypot(q.get()->poles[3 * i] - expected[i][0],
                         q.get()->poles[3 * i + 1] - expected[i][1]),
              1e-14);
  }
}

}  // namespace
