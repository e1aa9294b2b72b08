// Checks of edited typed curves against the curves they came from: points sampled densely along
// a result and measured to the source with the nearest-point function, lengths, end points.
#pragma once

#include <gtest/gtest.h>
#include <qvgeom2d.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "tests/support/corpus.h"

namespace qv::test {

inline double gap(const GPosition2d& a, const GPosition2d& b) {
  return std::hypot(a.x - b.x, a.y - b.y);
}

// The parameter at `ratio` along the curve (the kind's own ratio: along the sweep of an arc,
// the chain's members for a complex string, linear over the range otherwise).
inline double at_ratio(const GTypedCurve2d& c, double ratio) {
  double s = 0, e = 0, t = NAN;
  int st = -1;
  QVTypedCurveGetParameterRange2d(&c, &s, &e, &st);
  EXPECT_EQ(st, QV_OK) << "range of tag " << int(c.type);
  QVTypedCurveGetParameterFromRatio2d(&c, s, e, ratio, &t, &st);
  EXPECT_EQ(st, QV_OK) << "parameter at ratio " << ratio;
  return t;
}

inline GPosition2d point_at(const GTypedCurve2d& c, double t) {
  GPosition2d p{NAN, NAN};
  int st = -1;
  QVGTypedCurveGetPositionFromParameter2d(&c, t, &p, &st);
  EXPECT_EQ(st, QV_OK) << "position at " << t << " on tag " << int(c.type);
  return p;
}

// count + 1 points evenly along the curve by its ratio.
inline std::vector<GPosition2d> samples(const GTypedCurve2d& c, int count = 240) {
  std::vector<GPosition2d> out;
  for (int i = 0; i <= count; ++i) out.push_back(point_at(c, at_ratio(c, double(i) / count)));
  return out;
}

inline double distance_to(const GTypedCurve2d& c, const GPosition2d& p) {
  double dist = NAN, t = 0;
  GPosition2d foot;
  int st = -1;
  QVMinDistPtTCvWithProjPoint2d(&c, &p, &dist, &foot, &t, &st);
  EXPECT_EQ(st, QV_OK) << "distance to tag " << int(c.type);
  return dist;
}

// The largest distance from a dense sample of `part` to `source`.
inline double farthest(const GTypedCurve2d& part, const GTypedCurve2d& source, int count = 240) {
  double worst = 0;
  for (const GPosition2d& p : samples(part, count)) worst = std::max(worst, distance_to(source, p));
  return worst;
}

inline double length_of(const GTypedCurve2d& c) {
  double l = NAN;
  int st = -1;
  QVTypedCurveLength2d(&c, &l, &st);
  EXPECT_EQ(st, QV_OK) << "length of tag " << int(c.type);
  return l;
}

inline std::pair<GPosition2d, GPosition2d> ends_of(const GTypedCurve2d& c) {
  GPosition2d a{NAN, NAN}, b{NAN, NAN};
  int st = -1;
  QVGetGTypedCurve2dEndPts(&c, &a, &b, &st);
  EXPECT_EQ(st, QV_OK) << "end points of tag " << int(c.type);
  return {a, b};
}

inline bool is_closed(const GTypedCurve2d& c) {
  int closed = -1, st = -1;
  QVTypedCurveIsClosed2d(&c, &closed, &st);
  EXPECT_EQ(st, QV_OK);
  return closed != 0;
}

}  // namespace qv::test
