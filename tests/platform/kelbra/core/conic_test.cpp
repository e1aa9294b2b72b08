// Kernel: conic segments (implicit form, shape, analysis, reduction, construction) and the
// Chebyshev series used for polynomial approximation.
#include "platform/kelbra/core/conic.h"

#include <gtest/gtest.h>
#include <kelbra/base.h>

#include <array>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "platform/kelbra/core/join.h"
#include "platform/kelbra/core/series.h"

namespace {

using kelbra::ConicSegment;
using kelbra::Point2;

constexpr double kPi = std::numbers::pi;

Point2 at(const ConicSegment& s, double u) {
  const double a = (1 - u) * (1 - u), b = 2 * s.w * u * (1 - u), c = u * u;
  const double d = a + b + c;
  return {(a * s.p0.x + b * s.p1.x + c * s.p2.x) / d, (a * s.p0.y + b * s.p1.y + c * s.p2.y) / d};
}

double dist(Point2 a, Point2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

// An ellipse with centre c, semi-axes a >= b, major direction at angle phi.
struct Ellipse {
  Point2 c;
  double a, b, phi;
  Point2 point(double t) const {
    const double x = a * std::cos(t), y = b * std::sin(t);
    return {c.x + x * std::cos(phi) - y * std::sin(phi),
            c.y + x * std::sin(phi) + y * std::cos(phi)};
  }
  // The exact segment from t0 to t1 (less than pi).
  ConicSegment segment(double t0, double t1) const {
    const double h = 0.5 * (t1 - t0), m = t0 + h;
    const Point2 mid = point(m);
    const Point2 p1{c.x + (mid.x - c.x) / std::cos(h), c.y + (mid.y - c.y) / std::cos(h)};
    return {point(t0), p1, point(t1), std::cos(h)};
  }
  double residual(Point2 p) const {  // (x/a)^2 + (y/b)^2 - 1 in the ellipse frame
    const double dx = p.x - c.x, dy = p.y - c.y;
    const double x = dx * std::cos(phi) + dy * std::sin(phi),
                 y = -dx * std::sin(phi) + dy * std::cos(phi);
    return x * x / (a * a) + y * y / (b * b) - 1.0;
  }
};

// Homogeneous poles of a chain of segments as an order-3 curve over [0, n].
struct Chain {
  std::vector<double> poles, weights, knots;
  explicit Chain(const std::vector<ConicSegment>& segs) {
    knots = {0, 0, 0};
    for (std::size_t k = 0; k < segs.size(); ++k) {
      const ConicSegment& s = segs[k];
      if (k == 0) add(s.p0, 1.0);
      add(s.p1, s.w);
      add(s.p2, 1.0);
      if (k + 1 < segs.size()) knots.insert(knots.end(), {double(k + 1), double(k + 1)});
    }
    knots.insert(knots.end(), 3, double(segs.size()));
  }
  void add(Point2 p, double w) {
    poles.insert(poles.end(), {w * p.x, w * p.y, 0.0});
    weights.push_back(w);
  }
  kelbra::CurveView view() const {
    kelbra::CurveView v;
    v.order = 3;
    v.dim = 3;
    v.num_poles = weights.size();
    v.poles = poles.data();
    v.weights = weights.data();
    v.homogeneous = true;
    v.knots = knots;
    return v;
  }
};

// The point at u of the plane Bezier curve with these coordinates (de Casteljau).
std::array<double, 2> bezier_at(std::vector<double> x, std::vector<double> y, double u) {
  const std::size_t n = x.size();
  for (std::size_t r = 1; r < n; ++r)
    for (std::size_t j = 0; j + r < n; ++j) {
      x[j] = (1 - u) * x[j] + u * x[j + 1];
      y[j] = (1 - u) * y[j] + u * y[j + 1];
    }
  return {x[0], y[0]};
}

}  // namespace

TEST(KernelConic, ShapeOfEllipticSegmentsRecoversTheEllipse) {
  std::mt19937_64 rng(31337);
  std::uniform_real_distribution<double> u01(0, 1);
  for (int trial = 0; trial < 200; ++trial) {
    const Point2 centre{u01(rng) * 20 - 10, u01(rng) * 20 - 10};
    const double major = 1 + 4 * u01(rng);
    const double minor = major * (0.2 + 0.7 * u01(rng));
    const Ellipse e{centre, major, minor, kPi * (u01(rng) - 0.5)};
    const double t0 = kPi * 2 * u01(rng), sweep = 0.05 + 2.0 * u01(rng);
    SCOPED_TRACE(testing::Message() << "trial " << trial);
    const ConicSegment s = e.segment(t0, t0 + sweep);
    const kelbra::ConicShape shape = kelbra::shape_of(s, 1e-9);
    ASSERT_EQ(shape.kind, kelbra::kEllipse);
    EXPECT_LT(dist(shape.centre, e.c), 1e-10 * e.a);
    EXPECT_NEAR(shape.major, e.a, 1e-10 * e.a);
    EXPECT_NEAR(shape.minor, e.b, 1e-10 * e.a);
    EXPECT_NEAR(
        std::fabs(shape.major_dir.x * std::sin(e.phi) - shape.major_dir.y * std::cos(e.phi)), 0.0,
        1e-9);
    // The segment lies on the ellipse, and the implicit form vanishes along it.
    const kelbra::Implicit q = kelbra::implicit_of(s);
    for (int i = 0; i <= 10; ++i) {
      const Point2 p = at(s, i / 10.0);
      EXPECT_NEAR(e.residual(p), 0.0, 1e-12);
      EXPECT_LT(kelbra::implicit_distance(q, p), 1e-12 * e.a);
    }
  }
}

TEST(KernelConic, QuarterCircleAndImplicitDistance) {
  const double h = std::sqrt(0.5);
  const ConicSegment s{{1, 0}, {1, 1}, {0, 1}, h};
  const kelbra::ConicShape shape = kelbra::shape_of(s, 1e-9);
  EXPECT_EQ(shape.kind, kelbra::kCircle);
  EXPECT_LT(dist(shape.centre, {0, 0}), 1e-15);
  EXPECT_NEAR(shape.major, 1.0, 1e-15);
  const kelbra::Implicit q = kelbra::implicit_of(s);
  // 1e-4 outside the circle along the diagonal reads as 1e-4 away.
  EXPECT_NEAR(kelbra::implicit_distance(q, {(1 + 1e-4) * h, (1 + 1e-4) * h}), 1e-4, 1e-8);
  EXPECT_EQ(kelbra::shape_of({{0, 0}, {1, 1}, {2, 2}, 0.5}, 1e-9).kind, kelbra::kDegenerateConic);
  EXPECT_EQ(kelbra::shape_of({{0, 0}, {1, 1}, {2, 0}, 1.0}, 1e-9).kind, kelbra::kParabola);
  EXPECT_EQ(kelbra::shape_of({{0, 0}, {1, 1}, {2, 0}, 3.0}, 1e-9).kind, kelbra::kHyperbola);
}

TEST(KernelConic, AnalysisOfQuadraticChains) {
  const Ellipse circle{{3, -2}, 2, 2, 0.0};
  const Ellipse ellipse{{1, 1}, 3, 1, 0.4};
  const Ellipse other{{1.001, 1}, 3, 1, 0.4};
  struct Case {
    const char* name;
    std::vector<ConicSegment> segs;
    int rc, kind;
    const Ellipse* shape;
  };
  const double third = 2 * kPi / 3;
  const Case cases[] = {
      {"full circle of 3 segments",
       {circle.segment(0, third), circle.segment(third, 2 * third),
        circle.segment(2 * third, 2 * kPi)},
       KB_OK,
       kelbra::kCircle,
       &circle},
      {"half ellipse of 2 segments",
       {ellipse.segment(0.3, 0.3 + kPi / 2), ellipse.segment(0.3 + kPi / 2, 0.3 + kPi)},
       KB_OK,
       kelbra::kEllipse,
       &ellipse},
      {"segments of two ellipses",
       {ellipse.segment(0, 1), other.segment(1, 2)},
       KB_E_FAILED,
       0,
       nullptr},
      {"circle then ellipse",
       {circle.segment(0, 1), ellipse.segment(1, 2)},
       KB_E_FAILED,
       0,
       nullptr},
      // Collinear spans are one line only when they lie on the same line.
      {"two spans along one line",
       {{{0, 0}, {1, 1}, {2, 2}, 0.5}, {{2, 2}, {3, 3}, {5, 5}, 2.0}},
       KB_OK,
       kelbra::kDegenerateConic,
       nullptr},
      {"a point span, then a line",
       {{{0, 0}, {0, 0}, {0, 0}, 1.0}, {{0, 0}, {1, 0}, {2, 0}, 1.0}},
       KB_OK,
       kelbra::kDegenerateConic,
       nullptr},
      {"an L of two straight spans",
       {{{0, 0}, {1, 0}, {2, 0}, 1.0}, {{2, 0}, {2, 1}, {2, 2}, 1.0}},
       KB_E_FAILED,
       0,
       nullptr},
      {"straight spans along a line, then off it",
       {{{0, 0}, {1, 0}, {2, 0}, 1.0},
        {{2, 0}, {3, 0}, {4, 0}, 1.0},
        {{4, 0}, {5, 1e-3}, {6, 2e-3}, 1.0}},
       KB_E_FAILED,
       0,
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Chain chain(c.segs);
    kelbra::ConicAnalysis a;
    ASSERT_EQ(kelbra::analyse_quadratic(chain.view(), 1e-9, &a), c.rc);
    if (c.rc != KB_OK) continue;
    EXPECT_EQ(a.kind, c.kind);
    if (!c.shape) continue;
    EXPECT_LT(dist(a.centre, c.shape->c), 1e-12);
    EXPECT_NEAR(a.major, c.shape->a, 1e-12);
    EXPECT_NEAR(a.minor, c.shape->b, 1e-12);
    if (c.kind == kelbra::kCircle) {
      EXPECT_LT(dist(a.major_point, {c.shape->c.x + 2, c.shape->c.y}), 1e-12);
      EXPECT_LT(dist(a.minor_point, {c.shape->c.x - 2, c.shape->c.y}), 1e-12);
    } else {
      EXPECT_NEAR(c.shape->residual(a.major_point), 0.0, 1e-12);
      EXPECT_NEAR(c.shape->residual(a.minor_point), 0.0, 1e-12);
      EXPECT_NEAR(dist(a.major_point, c.shape->c), c.shape->a, 1e-12);
    }
  }
  // Any other order is refused.
  std::vector<double> p = {0, 0, 0, 1, 1, 0, 2, 0, 0, 3, 1, 0}, k = {0, 0, 0, 0, 1, 1, 1, 1};
  kelbra::CurveView cubic;
  cubic.order = 4;
  cubic.dim = 3;
  cubic.num_poles = 4;
  cubic.poles = p.data();
  cubic.knots = k;
  kelbra::ConicAnalysis a;
  EXPECT_EQ(kelbra::analyse_quadratic(cubic, 1e-9, &a), KB_E_ORDER);
}

TEST(KernelConic, ReductionOfAnElevatedConic) {
  const Ellipse e{{-1, 2}, 2.5, 1.5, 1.1};
  const ConicSegment s = e.segment(0.2, 2.4);
  const double hom[12] = {s.p0.x, s.p0.y, 0, 1, s.w * s.p1.x, s.w * s.p1.y, 0, s.w,
                          s.p2.x, s.p2.y, 0, 1};
  for (int times : {0, 1, 2, 5}) {
    SCOPED_TRACE(times);
    std::vector<double> up(4 * (3 + times));
    kelbra::elevate_bezier(3, 4, hom, times, up.data());
    ConicSegment r;
    ASSERT_EQ(kelbra::reduce_to_quadratic(3 + times, up.data(), 1e-9, &r), KB_OK);
    EXPECT_LT(dist(r.p1, s.p1), 1e-10);
    EXPECT_NEAR(r.w, s.w, 1e-10);
  }
  // An S-shaped cubic is no conic: its tangents do not meet in front of both ends.
  const double s_curve[16] = {0, 0, 0, 1, 1, 1, 0, 1, 2, -1, 0, 1, 3, 0, 0, 1};
  ConicSegment r;
  EXPECT_EQ(kelbra::reduce_to_quadratic(4, s_curve, 1e-9, &r), KB_E_FAILED);
  // The parabola through (0,0), (1,2), (2,0) raised to a cubic reduces with weight 1.
  const double raised[16] = {0,       0,       0, 1, 2.0 / 3, 4.0 / 3, 0, 1,
                             4.0 / 3, 4.0 / 3, 0, 1, 2,       0,       0, 1};
  ASSERT_EQ(kelbra::reduce_to_quadratic(4, raised, 1e-9, &r), KB_OK);
  EXPECT_NEAR(r.w, 1.0, 1e-12);
  EXPECT_LT(dist(r.p1, {1, 2}), 1e-12);
  // A cubic with a conic's end tangents but another shape fails the sample test.
  const double odd[16] = {0, 0, 0, 1, 0, 1, 0, 1, 2, 3, 0, 1, 2, 0, 0, 1};
  EXPECT_EQ(kelbra::reduce_to_quadratic(4, odd, 1e-9, &r), KB_E_FAILED);
}

TEST(KernelConic, PiecesFromImplicitCoefficients) {
  struct Case {
    const char* name;
    kelbra::Implicit q;
    Point2 start, end;
    int rc, kind, segments;
  };
  const Case cases[] = {
      {"quarter circle", {1, 0, 1, 0, 0, -4}, {2, 0}, {0, 2}, KB_OK, kelbra::kCircle, 1},
      {"three-quarter circle", {1, 0, 1, 0, 0, -4}, {2, 0}, {0, -2}, KB_OK, kelbra::kCircle, 3},
      {"whole circle", {2, 0, 2, -4, 0, -6}, {3, 0}, {3, 0}, KB_OK, kelbra::kCircle, 3},
      {"half of a rotated ellipse",
       {5, -6, 5, 0, 0, -8},
       {std::sqrt(2.0), std::sqrt(2.0)},
       {-std::sqrt(2.0), -std::sqrt(2.0)},
       KB_OK,
       kelbra::kEllipse,
       2},
      {"parabola y = x^2", {1, 0, 0, 0, -1, 0}, {-1, 1}, {2, 4}, KB_OK, kelbra::kParabola, 1},
      {"hyperbola x y = 1", {0, 1, 0, 0, 0, -1}, {0.5, 2}, {4, 0.25}, KB_OK, kelbra::kHyperbola, 1},
      {"two branches", {0, 1, 0, 0, 0, -1}, {1, 1}, {-1, -1}, KB_E_FAILED, 0, 0},
      {"empty conic", {1, 0, 1, 0, 0, 1}, {0, 0}, {0, 0}, KB_E_FAILED, 0, 0},
      {"point off the conic", {1, 0, 1, 0, 0, -4}, {2.1, 0}, {0, 2}, KB_E_FAILED, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kelbra::ConicPiece piece;
    ASSERT_EQ(kelbra::conic_piece(c.q, c.start, c.end, 1e-9, &piece), c.rc) << c.name;
    if (c.rc != KB_OK) continue;
    EXPECT_EQ(piece.kind, c.kind);
    ASSERT_EQ(piece.count, c.segments);
    EXPECT_LT(dist(piece.seg[0].p0, c.start), 1e-12);
    EXPECT_LT(dist(piece.seg[piece.count - 1].p2, c.end), 1e-12);
    for (int k = 0; k < piece.count; ++k) {
      if (k > 0) {
        EXPECT_LT(dist(piece.seg[k].p0, piece.seg[k - 1].p2), 1e-12);
      }
      for (int i = 0; i <= 20; ++i) {
        const Point2 p = at(piece.seg[k], i / 20.0);
        const double v = c.q.a * p.x * p.x + c.q.b * p.x * p.y + c.q.c * p.y * p.y + c.q.d * p.x +
                         c.q.e * p.y + c.q.f;
        EXPECT_NEAR(v, 0.0, 1e-12) << "segment " << k << " u " << i / 20.0;
      }
    }
  }
  // The circle pieces run counter-clockwise: the quarter passes (sqrt 2, sqrt 2).
  kelbra::ConicPiece piece;
  ASSERT_EQ(kelbra::conic_piece({1, 0, 1, 0, 0, -4}, {2, 0}, {0, 2}, 1e-9, &piece), KB_OK);
  EXPECT_LT(dist(at(piece.seg[0], 0.5), {std::sqrt(2.0), std::sqrt(2.0)}), 1e-12);
  EXPECT_NEAR(piece.seg[0].w, std::sqrt(0.5), 1e-15);
}

TEST(KernelSeries, InterpolationIsExactForPolynomials) {
  const int n = 20;
  std::vector<double> t(n), v(n), c(n);
  kelbra::chebyshev_nodes(n, t.data());
  EXPECT_NEAR(t[0], std::cos(kPi / 40), 1e-16);
  auto f = [](double x) { return 3 - 2 * x + 0.5 * std::pow(x, 7) - std::pow(x, 19); };
  for (int i = 0; i < n; ++i) v[i] = f(t[i]);
  kelbra::chebyshev_coefficients(n, v.data(), c.data());
  for (double x : {-1.0, -0.3, 0.0, 0.77, 1.0})
    EXPECT_NEAR(kelbra::chebyshev_value(n, c.data(), x), f(x), 1e-13);
}

TEST(KernelSeries, EconomisedSplinesOfACircularArc) {
  // x = cos(theta), y = sin(theta), theta = 1.5 pi (t + 1) / 2: three quarters of a unit circle.
  const int n = 20;
  std::vector<double> t(n), vx(n), vy(n), cx(n), cy(n);
  kelbra::chebyshev_nodes(n, t.data());
  for (int i = 0; i < n; ++i) {
    const double th = 0.75 * kPi * (t[i] + 1);
    vx[i] = std::cos(th);
    vy[i] = std::sin(th);
  }
  kelbra::chebyshev_coefficients(n, vx.data(), cx.data());
  kelbra::chebyshev_coefficients(n, vy.data(), cy.data());
  int previous = 1 << 30;
  for (int order : {2, 3, 4, 6, 10, 14}) {
    SCOPED_TRACE(order);
    const double tol = 5e-6;
    std::vector<double> breaks(4097);
    int spans = 0;
    ASSERT_EQ(
        kelbra::economize_spans(n, cx.data(), cy.data(), order, tol, 4096, breaks.data(), &spans),
        KB_OK);
    EXPECT_EQ(breaks[0], -1.0);
    EXPECT_EQ(breaks[spans], 1.0);
    std::vector<double> px(order), py(order);
    for (int s = 0; s < spans; ++s) {
      kelbra::span_bezier(n, cx.data(), cy.data(), order, breaks[s], breaks[s + 1], px.data(),
                          py.data());
      for (int i = 0; i <= 8; ++i) {
        const double u = i / 8.0;
        const std::array<double, 2> q = bezier_at(px, py, u);
        const double tt = breaks[s] + u * (breaks[s + 1] - breaks[s]);
        const double th = 0.75 * kPi * (tt + 1);
        EXPECT_LT(std::hypot(q[0] - std::cos(th), q[1] - std::sin(th)), 2 * tol) << "span " << s;
      }
    }
    EXPECT_LE(spans, previous);
    previous = spans;
    if (order == 2) {
      EXPECT_GT(spans, 100);  // a polyline within 5e-6 of a unit circle needs short chords
    }
    if (order == 14) {
      EXPECT_EQ(spans, 1);
    }
  }
  std::vector<double> breaks(3);
  int spans = 0;
  EXPECT_EQ(kelbra::economize_spans(n, cx.data(), cy.data(), 2, 5e-6, 2, breaks.data(), &spans),
            KB_E_FAILED);
  EXPECT_EQ(kelbra::economize_spans(n, cx.data(), cy.data(), 1, 5e-6, 2, breaks.data(), &spans),
            KB_E_INVALID);
}

// Short arcs: the weight cos h of a segment of half angle h fixes 1 - w only to about eps / h^2,
// so an exact circular arc of 1e-5 rad reads as an ellipse from the weight, and one of 1e-6 rad
// (w within 1e-12 of 1) as a parabola. The segments are made as an arc conversion makes them
// (shoulder pole M / cos h about the centre, then moved) and seen as the recognition sees them
// (moved by the centroid of the poles). Positions rounded at the radius fix the radius itself
// only to about r eps / h^2 (it comes from the sagitta), which bounds the centre and radius.
TEST(KernelConic, ShortCircularArcsAreCircles) {
  struct Case {
    const char* name;
    Point2 centre;
    double radius, start, sweep;
  };
  const Case cases[] = {
      {"1e-3 rad", {1, 1}, 1.0, 0.3, 1e-3},
      {"1e-4 rad, radius 1000", {1, 1}, 1000.0, 0.3, 1e-4},
      {"1e-5 rad", {1, 1}, 1.0, 0.3, 1e-5},
      {"1e-5 rad, radius 1000, far centre", {-4000, 2500}, 1000.0, 2.0, 1e-5},
      {"1e-6 rad", {-3, 2}, 1.0, 4.0, 1e-6},
      {"1e-6 rad, radius 0.01", {0.5, 0}, 0.01, 1.0, 1e-6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const double h = 0.5 * c.sweep, ch = std::cos(h);
    auto on = [&](double a) { return Point2{c.radius * std::cos(a), c.radius * std::sin(a)}; };
    const Point2 m = on(c.start + h);
    Point2 p[3] = {on(c.start), {m.x / ch, m.y / ch}, on(c.start + c.sweep)};
    Point2 ref{0, 0};
    for (Point2& q : p) {
      q = {q.x + c.centre.x, q.y + c.centre.y};
      ref = {ref.x + q.x / 3, ref.y + q.y / 3};
    }
    const ConicSegment seg{{p[0].x - ref.x, p[0].y - ref.y},
                           {p[1].x - ref.x, p[1].y - ref.y},
                           {p[2].x - ref.x, p[2].y - ref.y},
                           ch};
    const Chain chain({seg});
    kelbra::ConicAnalysis a;
    ASSERT_EQ(kelbra::analyse_quadratic(chain.view(), 1e-6, &a), KB_OK);
    EXPECT_EQ(a.kind, kelbra::kCircle);
    const double bound = 16 * c.radius * 2.220446049250313e-16 / (h * h);
    EXPECT_LT(dist({a.centre.x + ref.x, a.centre.y + ref.y}, c.centre), bound);
    EXPECT_NEAR(a.major, c.radius, bound);
    EXPECT_EQ(a.major, a.minor);
  }
  // Isosceles segments of true ellipses (symmetric about an axis) stay ellipses, short or not.
  const Ellipse flat{{2, -1}, 1.0, 0.999, 0.7};
  const Ellipse wide{{0, 0}, 3, 1, -0.2};
  struct Kept {
    const char* name;
    ConicSegment seg;
    const Ellipse* e;
  };
  const Kept kept[] = {
      {"symmetric about the major axis", wide.segment(-0.3, 0.3), &wide},
      {"symmetric about the minor axis", wide.segment(kPi / 2 - 1, kPi / 2 + 1), &wide},
      {"1e-4 rad about the minor axis of a near circle",
       flat.segment(kPi / 2 - 5e-5, kPi / 2 + 5e-5), &flat},
  };
  for (const Kept& k : kept) {
    SCOPED_TRACE(k.name);
    const kelbra::ConicShape shape = kelbra::shape_of(k.seg, 1e-6);
    EXPECT_EQ(shape.kind, kelbra::kEllipse);
    EXPECT_LT(dist(shape.centre, k.e->c), 1e-6);
  }
}

// The economised spans stay within the tolerance of the series itself, end corrections included:
// each span's end poles are moved onto the series' values so that neighbours meet, which adds
// the truncated series' end error to its error inside.
TEST(KernelSeries, EconomisedSpansStayWithinTheTolerance) {
  const int n = 20;
  std::vector<double> t(n), vx(n), vy(n), cx(n), cy(n);
  kelbra::chebyshev_nodes(n, t.data());
  for (double sweep : {0.5 * kPi, 1.5 * kPi, 2 * kPi}) {
    for (int i = 0; i < n; ++i) {
      const double th = 0.5 * sweep * (t[i] + 1);
      vx[i] = 3 * std::cos(th);
      vy[i] = 2 * std::sin(th);
    }
    kelbra::chebyshev_coefficients(n, vx.data(), cx.data());
    kelbra::chebyshev_coefficients(n, vy.data(), cy.data());
    for (int order : {2, 3, 4, 5, 8}) {
      for (double tol : {1e-2, 1e-4, 1e-6}) {
        SCOPED_TRACE(testing::Message()
                     << "sweep " << sweep << " order " << order << " tol " << tol);
        std::vector<double> breaks(4097), px(order), py(order);
        int spans = 0;
        ASSERT_EQ(kelbra::economize_spans(n, cx.data(), cy.data(), order, tol, 4096, breaks.data(),
                                          &spans),
                  KB_OK);
        double err = 0.0;
        for (int s = 0; s < spans; ++s) {
          kelbra::span_bezier(n, cx.data(), cy.data(), order, breaks[s], breaks[s + 1], px.data(),
                              py.data());
          for (int i = 0; i <= 64; ++i) {
            const double u = i / 64.0;
            const std::array<double, 2> q = bezier_at(px, py, u);
            const double tt = breaks[s] + u * (breaks[s + 1] - breaks[s]);
            err = std::max(err, std::hypot(q[0] - kelbra::chebyshev_value(n, cx.data(), tt),
                                           q[1] - kelbra::chebyshev_value(n, cy.data(), tt)));
          }
        }
        EXPECT_LE(err, tol);
      }
    }
  }
}
