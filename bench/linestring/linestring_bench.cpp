// Polyline operations on a closed polyline of a million points: the library against
// Boost.Geometry and GEOS where they have the same operation. Each pair is registered side by
// side (ours first); a lookup benchmark counts one lookup an iteration, cycling through 64
// random parameters or positions prepared once.
#include <benchmark/benchmark.h>
#include <qvgeom2d.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <random>
#include <vector>

#if QV_BENCH_BOOST
#include <boost/geometry.hpp>
#include <boost/geometry/geometries/linestring.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#endif
#if QV_BENCH_GEOS
#include <geos_c.h>
#endif

namespace {

constexpr int kPoints = 1'000'000;
constexpr int kProbes = 64;

// A wavy closed ring: radius 100 with a ripple, the last point equal to the first.
struct Ring {
  std::vector<GPosition2d> points;
  std::vector<double> params;       // random parameters in [0, length]
  std::vector<GPosition2d> probes;  // random positions near the ring
  GLineString2d ls{};
  GLineString2d out{};  // a destination with room for the points
  double length = 0;

  Ring() {
    for (int i = 0; i < kPoints - 1; ++i) {
      const double a = 2 * std::numbers::pi * i / (kPoints - 1);
      const double r = 100 + 3 * std::sin(37 * a);
      points.push_back({r * std::cos(a), r * std::sin(a)});
    }
    points.push_back(points.front());
    int status = 0;
    QVLineStringByNumPtsPts2d(&ls, kPoints, points.data(), &status);
    QVLineString2dAllocMem(kPoints, &out, &status);
    QVLineStringGetLength2d(&ls, &length, &status);
    std::mt19937_64 rng(42);
    std::uniform_real_distribution<double> t(0, length), xy(-110, 110);
    for (int i = 0; i < kProbes; ++i) {
      params.push_back(t(rng));
      probes.push_back({xy(rng), xy(rng)});
    }
  }
};

Ring& ring() {
  static Ring r;
  return r;
}

GTransf2d rotation() {
  GTransf2d t;
  const GPosition2d centre{3, -2};
  OvTransfRotation(&t, &centre, 0.3);
  t.scale = 1.5;
  return t;
}

// ---- ours -------------------------------------------------------------------------------------

void Ours_Length(benchmark::State& state) {
  Ring& r = ring();
  for (auto _ : state) {
    double l = 0;
    int status = 0;
    QVLineStringGetLength2d(&r.ls, &l, &status);
    benchmark::DoNotOptimize(l);
  }
}

void Ours_RangeBox(benchmark::State& state) {
  Ring& r = ring();
  for (auto _ : state) {
    GBox2d box;
    int status = 0;
    QVLineStringRangeBox2d(&r.ls, &box, &status);
    benchmark::DoNotOptimize(box);
  }
}

void Ours_PositionFromParameter(benchmark::State& state) {
  Ring& r = ring();
  std::size_t k = 0;
  for (auto _ : state) {
    GPosition2d p;
    int status = 0;
    QVLineStringGetPositionFromParameter2d(&r.ls, r.params[k++ % kProbes], &p, &status);
    benchmark::DoNotOptimize(p);
  }
}

void Ours_ParameterFromPosition(benchmark::State& state) {
  Ring& r = ring();
  std::size_t k = 0;
  for (auto _ : state) {
    double t = 0;
    int status = 0;
    QVLineStringGetParameterFromPosition2d(&r.ls, &r.probes[k++ % kProbes], &t, &status);
    benchmark::DoNotOptimize(t);
  }
}

void Ours_Reverse(benchmark::State& state) {
  Ring& r = ring();
  for (auto _ : state) {
    int status = 0;
    QVLineStringReverse2d(&r.ls, &r.ls, &status);  // in place
    benchmark::ClobberMemory();
  }
}

void Ours_Transform(benchmark::State& state) {
  Ring& r = ring();
  const GTransf2d t = rotation();
  for (auto _ : state) {
    int status = 0;
    QVLineStringTransform2d(&r.ls, &t, &r.out, &status);  // includes classifying the result
    benchmark::ClobberMemory();
  }
}

// ---- Boost.Geometry ----------------------------------------------------------------------------

#if QV_BENCH_BOOST
namespace bg = boost::geometry;
using BPoint = bg::model::d2::point_xy<double>;
using BLine = bg::model::linestring<BPoint>;

BLine& boost_ring() {
  static BLine line = [] {
    BLine l;
    l.reserve(kPoints);
    for (const GPosition2d& p : ring().points) l.emplace_back(p.x, p.y);
    return l;
  }();
  return line;
}

void Boost_Length(benchmark::State& state) {
  const BLine& l = boost_ring();
  for (auto _ : state) benchmark::DoNotOptimize(bg::length(l));
}

void Boost_RangeBox(benchmark::State& state) {
  const BLine& l = boost_ring();
  for (auto _ : state) {
    bg::model::box<BPoint> box;
    bg::envelope(l, box);
    benchmark::DoNotOptimize(box);
  }
}

void Boost_PositionFromParameter(benchmark::State& state) {
  const BLine& l = boost_ring();
  std::size_t k = 0;
  for (auto _ : state) {
    BPoint p;
    bg::line_interpolate(l, ring().params[k++ % kProbes], p);
    benchmark::DoNotOptimize(p);
  }
}

void Boost_Reverse(benchmark::State& state) {
  BLine& l = boost_ring();
  for (auto _ : state) {
    bg::reverse(l);
    benchmark::ClobberMemory();
  }
}

void Boost_Transform(benchmark::State& state) {
  const BLine& l = boost_ring();
  const GTransf2d t = rotation();
  const GMatrix2d& m = t.matrix;
  const double s = t.scale;
  // The same map as a 3x3 homogeneous matrix.
  const bg::strategy::transform::matrix_transformer<double, 2, 2> map(
      s * m.a, s * m.c, t.translation.x, s * m.b, s * m.d, t.translation.y, 0, 0, 1);
  BLine out;
  out.reserve(kPoints);
  for (auto _ : state) {
    out.clear();
    bg::transform(l, out, map);
    benchmark::ClobberMemory();
  }
}
#endif

// ---- GEOS -------------------------------------------------------------------------------------

#if QV_BENCH_GEOS
struct Geos {
  GEOSContextHandle_t ctx = GEOS_init_r();
  GEOSGeometry* line = nullptr;
  Geos() {
    std::vector<double> xy;
    xy.reserve(2 * kPoints);
    for (const GPosition2d& p : ring().points) xy.insert(xy.end(), {p.x, p.y});
    GEOSCoordSequence* seq = GEOSCoordSeq_copyFromBuffer_r(ctx, xy.data(), kPoints, 0, 0);
    line = GEOSGeom_createLineString_r(ctx, seq);
  }
};

Geos& geos() {
  static Geos g;
  return g;
}

void Geos_Length(benchmark::State& state) {
  Geos& g = geos();
  for (auto _ : state) {
    double l = 0;
    GEOSLength_r(g.ctx, g.line, &l);
    benchmark::DoNotOptimize(l);
  }
}

void Geos_PositionFromParameter(benchmark::State& state) {
  Geos& g = geos();
  std::size_t k = 0;
  for (auto _ : state) {
    GEOSGeometry* p = GEOSInterpolate_r(g.ctx, g.line, ring().params[k++ % kProbes]);
    benchmark::DoNotOptimize(p);
    GEOSGeom_destroy_r(g.ctx, p);
  }
}

void Geos_ParameterFromPosition(benchmark::State& state) {
  Geos& g = geos();
  std::vector<GEOSGeometry*> probes;
  for (const GPosition2d& q : ring().probes)
    probes.push_back(GEOSGeom_createPointFromXY_r(g.ctx, q.x, q.y));
  std::size_t k = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(GEOSProject_r(g.ctx, g.line, probes[k++ % kProbes]));
  for (GEOSGeometry* p : probes) GEOSGeom_destroy_r(g.ctx, p);
}

void Geos_Reverse(benchmark::State& state) {
  Geos& g = geos();
  for (auto _ : state) {
    GEOSGeometry* r = GEOSReverse_r(g.ctx, g.line);  // a new geometry: GEOS has no in-place form
    benchmark::DoNotOptimize(r);
    GEOSGeom_destroy_r(g.ctx, r);
  }
}

int geos_map(double* x, double* y, void* data) {
  const GTransf2d& t = *static_cast<const GTransf2d*>(data);
  const double px = *x, py = *y;
  *x = t.scale * (t.matrix.a * px + t.matrix.c * py) + t.translation.x;
  *y = t.scale * (t.matrix.b * px + t.matrix.d * py) + t.translation.y;
  return 1;
}

void Geos_Transform(benchmark::State& state) {
  Geos& g = geos();
  GTransf2d t = rotation();
  for (auto _ : state) {
    GEOSGeometry* r = GEOSGeom_transformXY_r(g.ctx, g.line, geos_map, &t);  // a new geometry
    benchmark::DoNotOptimize(r);
    GEOSGeom_destroy_r(g.ctx, r);
  }
}
#endif

}  // namespace

// Side by side: each operation's peers follow ours. GEOS keeps a geometry's envelope once
// computed, so its range box would measure a cached value and is left out.
BENCHMARK(Ours_Length)->Unit(benchmark::kMillisecond);
#if QV_BENCH_BOOST
BENCHMARK(Boost_Length)->Unit(benchmark::kMillisecond);
#endif
#if QV_BENCH_GEOS
BENCHMARK(Geos_Length)->Unit(benchmark::kMillisecond);
#endif
BENCHMARK(Ours_RangeBox)->Unit(benchmark::kMillisecond);
#if QV_BENCH_BOOST
BENCHMARK(Boost_RangeBox)->Unit(benchmark::kMillisecond);
#endif
BENCHMARK(Ours_PositionFromParameter)->Unit(benchmark::kMillisecond);
#if QV_BENCH_BOOST
BENCHMARK(Boost_PositionFromParameter)->Unit(benchmark::kMillisecond);
#endif
#if QV_BENCH_GEOS
BENCHMARK(Geos_PositionFromParameter)->Unit(benchmark::kMillisecond);
#endif
BENCHMARK(Ours_ParameterFromPosition)->Unit(benchmark::kMillisecond);
#if QV_BENCH_GEOS
BENCHMARK(Geos_ParameterFromPosition)->Unit(benchmark::kMillisecond);
#endif
BENCHMARK(Ours_Reverse)->Unit(benchmark::kMillisecond);
#if QV_BENCH_BOOST
BENCHMARK(Boost_Reverse)->Unit(benchmark::kMillisecond);
#endif
#if QV_BENCH_GEOS
BENCHMARK(Geos_Reverse)->Unit(benchmark::kMillisecond);
#endif
BENCHMARK(Ours_Transform)->Unit(benchmark::kMillisecond);
#if QV_BENCH_BOOST
BENCHMARK(Boost_Transform)->Unit(benchmark::kMillisecond);
#endif
#if QV_BENCH_GEOS
BENCHMARK(Geos_Transform)->Unit(benchmark::kMillisecond);
#endif

BENCHMARK_MAIN();
