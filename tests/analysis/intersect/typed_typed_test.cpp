// Typed curves against typed curves: every pair of kinds of the shared corpus against a dense
// sampling oracle, complex strings member by member, overlaps and the seam, the slot limit, the
// continued curves, allocation failures.
#include <gtest/gtest.h>
#include <qvgeom2d.h>

#include <cmath>
#include <vector>

#include "tests/analysis/intersect/intersect_support.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/corpus.h"
#include "tests/support/tolerance_scope.h"

namespace {

using qv::test::HandedOut;
using qv::test::TypedCurve;

constexpr double kTol = 1e-6;

class TypedTypedTest : public testing::Test {
 protected:
  qv::test::ToleranceScope tol{kTol, 1e-12};
};

int intersect(const GTypedCurve2d& a, const GTypedCurve2d& b, HandedOut* h) {
  int status = -1;
  QVIntersectTCTC2d(&a, &b, &h->numPoints, &h->points, &h->pars1, &h->pars2, &h->numOverlaps,
                    &status);
  return status;
}

GPosition2d at(const GTypedCurve2d& c, double t) {
  GPosition2d p{NAN, NAN};
  int status = -1;
  QVGTypedCurveGetPositionFromParameter2d(&c, t, &p, &status);
  EXPECT_EQ(status, QV_OK);
  return p;
}

double distance_to(const GTypedCurve2d& c, GPosition2d p) {
  double d = INFINITY;
  int status = -1;
  QVMinDistPtTCv2d(&c, &p, &d, &status);
  EXPECT_EQ(status, QV_OK);
  return d;
}

double gap(GPosition2d a, GPosition2d b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The curve as a dense polyline in long double: 1500 segments over its parameter range.
std::vector<long double> samples(const GTypedCurve2d& c) {
  double lo = 0.0, hi = 0.0;
  int status = -1;
  QVTypedCurveGetParameterRange2d(&c, &lo, &hi, &status);
  EXPECT_EQ(status, QV_OK);
  if (c.type == QV_TAG_ARC) {  // the angles the arc sweeps, across 0 where it passes there
    const bool up = static_cast<const GArc2d*>(c.pCurve)->ellipse.orientation != 0;
    if (up && hi < lo) hi += qv::test::kTwoPi;
    if (!up && hi > lo) hi -= qv::test::kTwoPi;
  }
  std::vector<long double> xy;
  const int n = 1500;
  for (int i = 0; i <= n; ++i) {
    const GPosition2d p = at(c, lo + (hi - lo) * i / n);
    xy.push_back(p.x);
    xy.push_back(p.y);
  }
  return xy;
}

// The oracle: crossings of the two dense polylines, each proper crossing once; crossings closer
// than `merge` to one already counted are one (a crossing at a shared sample vertex).
std::vector<GPosition2d> oracle_crossings(const GTypedCurve2d& a, const GTypedCurve2d& b,
                                          double merge) {
  const std::vector<long double> p = samples(a), q = samples(b);
  std::vector<GPosition2d> found;
  // Runs of 20 segments, skipped where their boxes are apart.
  const std::size_t run = 40;
  auto box = [](const std::vector<long double>& v, std::size_t from, long double out[4]) {
    out[0] = out[2] = v[from];
    out[1] = out[3] = v[from + 1];
    for (std::size_t k = from; k < std::min(v.size(), from + run + 2); k += 2) {
      out[0] = std::min(out[0], v[k]);
      out[2] = std::max(out[2], v[k]);
      out[1] = std::min(out[1], v[k + 1]);
      out[3] = std::max(out[3], v[k + 1]);
    }
  };
  for (std::size_t i0 = 0; i0 + 3 < p.size(); i0 += run) {
    long double bp[4];
    box(p, i0, bp);
    for (std::size_t j0 = 0; j0 + 3 < q.size(); j0 += run) {
      long double bq[4];
      box(q, j0, bq);
      if (bp[0] > bq[2] || bq[0] > bp[2] || bp[1] > bq[3] || bq[1] > bp[3]) continue;
      for (std::size_t i = i0; i < i0 + run && i + 3 < p.size(); i += 2) {
        const long double ax = p[i], ay = p[i + 1], bx = p[i + 2], by = p[i + 3];
        for (std::size_t j = j0; j < j0 + run && j + 3 < q.size(); j += 2) {
          const long double cx = q[j], cy = q[j + 1], dx = q[j + 2], dy = q[j + 3];
          const long double rx = bx - ax, ry = by - ay, sx = dx - cx, sy = dy - cy;
          const long double den = rx * sy - ry * sx;
          if (den == 0.0L) continue;
          const long double t = ((cx - ax) * sy - (cy - ay) * sx) / den;
          const long double u = ((cx - ax) * ry - (cy - ay) * rx) / den;
          if (t < 0.0L || t >= 1.0L || u < 0.0L || u >= 1.0L) continue;
          const GPosition2d x{static_cast<double>(ax + t * rx), static_cast<double>(ay + t * ry)};
          bool again = false;
          for (const GPosition2d& f : found) again = again || gap(f, x) < merge;
          if (!again) found.push_back(x);
        }
      }
    }
  }
  return found;
}

// A copy of the corpus curve moved by (dx, dy) and turned by `angle` about the origin.
TypedCurve moved(const GTypedCurve2d& c, double dx, double dy, double angle) {
  GTypedCurve2d copy{};
  int status = -1;
  QVGTypedCurveCopyWithAlloc2d(&c, &copy, &status);
  EXPECT_EQ(status, QV_OK);
  TypedCurve out(copy);
  GTransf2d t;
  const GPosition2d origin{0, 0};
  OvTransfRotation(&t, &origin, angle);
  t.translation.x += dx;
  t.translation.y += dy;
  QVTypedCurveTransform2d(out.get(), &t, out.get(), &status);
  EXPECT_EQ(status, QV_OK);
  return out;
}

}  // namespace

// Every kind against every kind (the corpus against a moved and turned copy of itself): the
// points lie on both curves, their parameters give them back, and the transversal crossings
// are those of the dense oracle, each once.
TEST_F(TypedTypedTest, EveryPairOfKindsAgainstTheOracle) {
  std::vector<qv::test::Sample> first = qv::test::corpus();
  std::vector<qv::test::Sample> second = qv::test::corpus();
  for (auto& a : first) {
    for (auto& b0 : second) {
      SCOPED_TRACE(a.name + " against " + b0.name);
      TypedCurve b = moved(*b0.curve.get(), 0.37, 0.21, 0.3);
      HandedOut h;
      ASSERT_EQ(intersect(*a.curve.get(), *b.get(), &h), QV_OK);
      const int slots = h.numPoints + 2 * h.numOverlaps;
      for (int i = 0; i < slots; ++i) {
        SCOPED_TRACE(testing::Message() << "result " << i);
        EXPECT_LT(distance_to(*a.curve.get(), h.points[i]), 10 * kTol);
        EXPECT_LT(distance_to(*b.get(), h.points[i]), 10 * kTol);
        EXPECT_LT(gap(at(*a.curve.get(), h.pars1[i]), h.points[i]), 1e3 * kTol);
        EXPECT_LT(gap(at(*b.get(), h.pars2[i]), h.points[i]), 1e3 * kTol);
      }
      for (int i = 0; i < h.numPoints; ++i)
        for (int j = 0; j < i; ++j) EXPECT_GT(gap(h.points[i], h.points[j]), kTol);
      EXPECT_EQ(h.numOverlaps, 0);
      const std::vector<GPosition2d> oracle = oracle_crossings(*a.curve.get(), *b.get(), 1e-3);
      EXPECT_EQ(h.numPoints, static_cast<int>(oracle.size()));
      for (const GPosition2d& o : oracle) {
        double nearest = INFINITY;
        for (int i = 0; i < h.numPoints; ++i) nearest = std::min(nearest, gap(o, h.points[i]));
        EXPECT_LT(nearest, 1e-3) << "missed the crossing near " << o.x << ", " << o.y;
      }
    }
  }
}
