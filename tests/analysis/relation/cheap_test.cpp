// Concentric conics, parallel and colinear lines: answers just inside and just outside the
// tolerances, and null arguments refused.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/analysis/relation/relation_support.h"

namespace qv::test {
namespace {

// Each test builds records on the stack, passes their addresses to a query and compares the answer
// and the status it writes through pointers. The tables place each case at a multiple of the
// library's own tolerance, read at run time, so the cases move with the tolerance. The answer and
// status variables start at -1, which is neither a yes, a no nor an expected status.
TEST(Concentric, CentresJustInsideAndOutsideTheDistanceTolerance) {
  const double d = dist_tol();
  struct Case {
    double offset;
    int expected;
  } cases[] = {{0.0, 1}, {0.5 * d, 1}, {0.99 * d, 1}, {1.01 * d, 0}, {2.0 * d, 0}, {1.0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "offset " << c.offset);
    const GEllipse2d e1 = circle_of({3, 4}, 2.0);
    // (0.6, 0.8) has length 1, so the centres are exactly `offset` apart: an offset of 1 gives
    // (3.6, 4.8). The differing size, shape and turn, and the arcs' separate angle ranges below,
    // must not affect the answer.
    const GEllipse2d e2 = ellipse_of({3 + c.offset * 0.6, 4 + c.offset * 0.8}, 5.0, 1.0, 0.3);
    const GArc2d a1 = arc_of(e1, 0.0, 1.0), a2 = arc_of(e2, 2.0, 3.0);
    int yes = -1, status = -1;
    QVTwoArcsConcentric2d(&a1, &a2, &yes, &status);
    EXPECT_EQ(status, QV_OK);
    EXPECT_EQ(yes, c.expected);
    QVTwoEllipsesConcentric2d(&e1, &e2, &yes, &status);
    EXPECT_EQ(status, QV_OK);
    EXPECT_EQ(yes, c.expected);
    QVArcEllipseConcentric2d(&a1, &e2, &yes, &status);
    EXPECT_EQ(status, QV_OK);
    EXPECT_EQ(yes, c.expected);
  }
}

TEST(Lines, ParallelAndColinearNearTheTolerances) {
  const double d = dist_tol(), e = static_cast<double>(OvGetRelTol());
  struct Case {
    const char* name;
    double angle;   // of line 2's direction against line 1's
    double offset;  // of line 2 across line 1
    int parallel, colinear;
  } cases[] = {
      {"same line", 0.0, 0.0, 1, 1},
      {"turned just inside", 0.5 * e, 0.0, 1, 1},
      {"turned just outside", 3.0 * e, 0.0, 0, 0},
      {"opposite", kPi, 0.0, 1, 1},
      {"shifted just inside", 0.0, 0.5 * d, 1, 1},
      {"shifted just outside", 0.0, 2.0 * d, 1, 0},
      {"crossing", 1.0, 0.0, 0, 0},
  };
  const GLine2d l1 = line_of({1, 1}, {4, 5});
  const double ux = 0.6, uy = 0.8;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const double ca = std::cos(c.angle), sa = std::sin(c.angle);
    const GPosition2d root{1 - uy * c.offset + 10 * ux, 1 + ux * c.offset + 10 * uy};
    const GPosition2d end{root.x + 5 * (ux * ca - uy * sa), root.y + 5 * (uy * ca + ux * sa)};
    const GLine2d l2 = line_of(root, end);
    int yes = -1, status = -1;
    QVTwoLnsParallel2d(&l1, &l2, &yes, &status);
    EXPECT_EQ(status, QV_OK);
    EXPECT_EQ(yes, c.parallel);
    // Line 2's root point against line 1, and line 1's against line 2.
    QVTwoLnsColinear2d(&l2, &l1, &yes, &status);
    EXPECT_EQ(status, QV_OK);
    EXPECT_EQ(yes, c.colinear);
  }
}

TEST(Lines, ReversedLinesAreParallelAndColinear) {
  const GLine2d a = line_of({0, 0}, {1, 0}), b = line_of({1, 0}, {0, 0});
  int yes = -1, status = -1;
  QVTwoLnsParallel2d(&a, &b, &yes, &status);
  EXPECT_EQ(yes, 1);
  QVTwoLnsColinear2d(&a, &b, &yes, &status);
  EXPECT_EQ(status, QV_OK);
  EXPECT_EQ(yes, 1);
}

TEST(Lines, PointOnTheUnboundedLine) {
  const double d = dist_tol();
  // The line covers x from 0 to 2, so the points at 50 and -7 lie well past its ends and only
  // their height counts.
  const GLine2d l = line_of({0, 0}, {2, 0});
  struct Case {
    GPosition2d p;
    int expected;
  } cases[] = {{{1, 0}, 1},         {{1, 0.5 * d}, 1}, {{1, 2 * d}, 0},
               {{50, -0.5 * d}, 1}, {{-7, 0}, 1},      {{-7, 3 * d}, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.p.x << ", " << c.p.y);
    int yes = -1, status = -1;
    QVLnPtColinear2d(&l, &c.p, &yes, &status);
    EXPECT_EQ(status, QV_OK);
    EXPECT_EQ(yes, c.expected);
  }
}

TEST(Lines, NullArgumentsAreRefused) {
  const GLine2d l = line_of({0, 0}, {2, 0});
  const GArc2d a = arc_of(circle_of({0, 0}, 1), 0, 1);
  int yes = -1, status = -1;
  QVTwoLnsParallel2d(&l, nullptr, &yes, &status);
  EXPECT_EQ(status, QV_E_INVALID_ARG);
  QVLnPtColinear2d(&l, nullptr, &yes, &status);
  EXPECT_EQ(status, QV_E_INVALID_ARG);
  QVTwoArcsConcentric2d(&a, &a, nullptr, &status);
  EXPECT_EQ(status, QV_E_INVALID_ARG);
  // No expectation follows, as there is nowhere to read a status from; returning is the check.
  QVTwoArcsConcentric2d(&a, &a, &yes, nullptr);  // a null status never crashes
}

}  // namespace
}  // namespace qv::test
