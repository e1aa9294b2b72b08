// Regions of polygons with 10^5 vertices: area and centroid at the origin and moved by 10^6 and
// 10^8, and the point-in-polygon test, the library's exported functions against Boost.Geometry
// and GEOS. Before anything is timed every library's area and centroid are compared with the
// exact values of the same points (long double sums with compensation about a vertex) and the
// inside answers of 256 random probes with ours; the run stops when ours misses its accuracy
// target or a peer answers a different question (see kPeerAgreement). Benchmarks are named
// <case>/<library>; the closing table gives the median time over the repetitions and our time
// over the faster peer's.
#include <benchmark/benchmark.h>
#include <qvgeom2d.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "bench/common/median_report.h"

#if QV_BENCH_BOOST
#include <boost/geometry.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>
#endif
#if QV_BENCH_GEOS
#include <geos_c.h>
#endif

namespace {

constexpr int kVertices = 100'000;
constexpr int kProbes = 256;
constexpr double kOffsets[] = {0.0, 1e6, 1e8};
// Our targets for area and centroid, relative, by offset; a peer only has to answer the same
// question (its error below kPeerAgreement): Boost.Geometry sums about the coordinate origin and
// loses digits far from it.
constexpr double kTargets[] = {1e-13, 1e-13, 1e-10};
constexpr double kPeerAgreement = 1e-3;
constexpr double kPipOffset = 1e6;  // the point-in-polygon polygon lies this far out

// A star-like polygon of kVertices corners whose radius ripples between 0.6 and 1.4 times 7,
// counter-clockwise, moved by `offset` along (0.6, 0.8); the last point repeats the first.
std::vector<GPosition2d> wavy(double offset) {
  std::vector<GPosition2d> p;
  const GPosition2d c{0.6 * offset, 0.8 * offset};
  for (int i = 0; i < kVertices; ++i) {
    const double a = 2 * std::numbers::pi * i / kVertices, r = 7 * (1 + 0.4 * std::sin(7 * a));
    p.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
  }
  p.push_back(p.front());
  return p;
}

// Area and centroid of the closed polygon in long double, about its first vertex, with
// compensated sums: the oracle.
struct Exact {
  long double area = 0, cx = 0, cy = 0;
};
Exact exact(const std::vector<GPosition2d>& p) {
  struct Sum {
    long double s = 0, c = 0;
    void add(long double v) {
      const long double t = s + v;
      c += std::fabs(s) >= std::fabs(v) ? (s - t) + v : (v - t) + s;
      s = t;
    }
    long double value() const { return s + c; }
  } a, sx, sy;
  const long double ox = p[0].x, oy = p[0].y;
  for (std::size_t i = 0; i + 1 < p.size(); ++i) {
    const long double x1 = p[i].x - ox, y1 = p[i].y - oy, x2 = p[i + 1].x - ox,
                      y2 = p[i + 1].y - oy;
    const long double cross = x1 * y2 - x2 * y1;
    a.add(cross);
    sx.add((x1 + x2) * cross);
    sy.add((y1 + y2) * cross);
  }
  Exact e;
  e.area = a.value() / 2;
  e.cx = ox + sx.value() / (6 * e.area);
  e.cy = oy + sy.value() / (6 * e.area);
  return e;
}

struct Polygon {
  std::vector<GPosition2d> points;
  GLineString2d ls{};
  GTypedCurve2d typed{};
  Exact oracle;
  explicit Polygon(double offset) : points(wavy(offset)), oracle(exact(points)) {
    ls = {points.data(), static_cast<int32_t>(points.size()), 0, 0};
    typed = {&ls, QV_TAG_LINE_STRING};
  }
};

Polygon& polygon(int k) {
  static Polygon p[] = {Polygon(kOffsets[0]), Polygon(kOffsets[1]), Polygon(kOffsets[2])};
  return p[k];
}
Polygon& pip_polygon() {
  static Polygon p(kPipOffset);
  return p;
}

// Random probes in the box of the point-in-polygon polygon (fixed seed).
const std::vector<GPosition2d>& probes() {
  static const std::vector<GPosition2d> q = [] {
    std::mt19937_64 rng(17);
    std::uniform_real_distribution<double> d(-10, 10);
    std::vector<GPosition2d> out;
    for (int i = 0; i < kProbes; ++i)
      out.push_back({0.6 * kPipOffset + d(rng), 0.8 * kPipOffset + d(rng)});
    return out;
  }();
  return q;
}

struct AreaAnswer {
  double area = 0;
  GPosition2d centroid{};
  bool failed = false;
};

// ---- ours -------------------------------------------------------------------------------------

AreaAnswer ours_area(const Polygon& p) {
  AreaAnswer a;
  int status = 0;
  QVTypedCurvesCenterArea2d(1, &p.typed, 1e-12, &a.centroid, &a.area, &status);
  a.failed = status != 0;
  return a;
}

void Ours_Area(benchmark::State& state, int k) {
  const Polygon& p = polygon(k);
  for (auto _ : state) benchmark::DoNotOptimize(ours_area(p));
}

std::vector<int> ours_inside() {
  std::vector<int> out;
  for (const GPosition2d& q : probes()) {
    int inside = 0, status = 0;
    QVPointInsideLineString2d(&pip_polygon().ls, &q, &inside, &status);
    out.push_back(status == 0 ? inside : -1);
  }
  return out;
}

void Ours_Inside(benchmark::State& state) {
  const Polygon& p = pip_polygon();
  std::size_t k = 0;
  for (auto _ : state) {
    int inside = 0, status = 0;
    QVPointInsideLineString2d(&p.ls, &probes()[k++ % kProbes], &inside, &status);
    benchmark::DoNotOptimize(inside);
  }
}

// ---- Boost.Geometry ----------------------------------------------------------------------------

#if QV_BENCH_BOOST
namespace bg = boost::geometry;
using BPoint = bg::model::d2::point_xy<double>;
using BPolygon = bg::model::polygon<BPoint, false>;  // counter-clockwise, closed

BPolygon to_boost(const Polygon& p) {
  BPolygon b;
  for (const GPosition2d& q : p.points) b.outer().emplace_back(q.x, q.y);
  return b;
}
BPolygon& boost_polygon(int k) {
  static BPolygon b[] = {to_boost(polygon(0)), to_boost(polygon(1)), to_boost(polygon(2))};
  return b[k];
}
BPolygon& boost_pip_polygon() {
  static BPolygon b = to_boost(pip_polygon());
  return b;
}

AreaAnswer boost_area(const BPolygon& b) {
  AreaAnswer a;
  a.area = bg::area(b);
  BPoint c(0, 0);
  bg::centroid(b, c);
  a.centroid = {c.x(), c.y()};
  return a;
}

void Boost_Area(benchmark::State& state, int k) {
  const BPolygon& b = boost_polygon(k);
  for (auto _ : state) benchmark::DoNotOptimize(boost_area(b));
}

// covered_by: inside or on the boundary, our inside test's question.
std::vector<int> boost_inside() {
  std::vector<int> out;
  for (const GPosition2d& q : probes())
    out.push_back(bg::covered_by(BPoint(q.x, q.y), boost_pip_polygon()) ? 1 : 0);
  return out;
}

void Boost_Inside(benchmark::State& state) {
  const BPolygon& b = boost_pip_polygon();
  std::vector<BPoint> q;
  for (const GPosition2d& p : probes()) q.emplace_back(p.x, p.y);
  std::size_t k = 0;
  for (auto _ : state) benchmark::DoNotOptimize(bg::covered_by(q[k++ % kProbes], b));
}
#endif

// ---- GEOS -------------------------------------------------------------------------------------

#if QV_BENCH_GEOS
struct Geos {
  GEOSContextHandle_t ctx = GEOS_init_r();
  GEOSGeometry* polygons[3] = {};
  GEOSGeometry* pip = nullptr;
  const GEOSPreparedGeometry* prepared = nullptr;
  std::vector<GEOSGeometry*> points;
  Geos() {
    for (int k = 0; k < 3; ++k) polygons[k] = make(polygon(k));
    pip = make(pip_polygon());
    prepared = GEOSPrepare_r(ctx, pip);
    for (const GPosition2d& q : probes())
      points.push_back(GEOSGeom_createPointFromXY_r(ctx, q.x, q.y));
  }
  GEOSGeometry* make(const Polygon& p) const {
    static_assert(sizeof(GPosition2d) == 2 * sizeof(double));
    GEOSCoordSequence* seq = GEOSCoordSeq_copyFromBuffer_r(
        ctx, &p.points[0].x, static_cast<unsigned>(p.points.size()), 0, 0);
    GEOSGeometry* shell = GEOSGeom_createLinearRing_r(ctx, seq);
    return GEOSGeom_createPolygon_r(ctx, shell, nullptr, 0);
  }
};

Geos& geos() {
  static Geos g;
  return g;
}

AreaAnswer geos_area(const GEOSGeometry* polygon) {
  Geos& g = geos();
  AreaAnswer a;
  a.failed = GEOSArea_r(g.ctx, polygon, &a.area) != 1;
  GEOSGeometry* c = GEOSGetCentroid_r(g.ctx, polygon);
  a.failed = a.failed || !c || GEOSGeomGetX_r(g.ctx, c, &a.centroid.x) != 1 ||
             GEOSGeomGetY_r(g.ctx, c, &a.centroid.y) != 1;
  GEOSGeom_destroy_r(g.ctx, c);
  return a;
}

void Geos_Area(benchmark::State& state, int k) {
  const GEOSGeometry* p = geos().polygons[k];
  for (auto _ : state) benchmark::DoNotOptimize(geos_area(p));
}

// GEOSCovers: inside or on the boundary. Unprepared, each call walks the polygon as ours does;
// prepared, GEOS answers from an index built once beforehand.
std::vector<int> geos_inside(bool prepared) {
  Geos& g = geos();
  std::vector<int> out;
  for (GEOSGeometry* q : g.points) {
    const char r =
        prepared ? GEOSPreparedCovers_r(g.ctx, g.prepared, q) : GEOSCovers_r(g.ctx, g.pip, q);
    out.push_back(r == 2 ? -1 : r);
  }
  return out;
}

void Geos_Inside(benchmark::State& state) {
  Geos& g = geos();
  std::size_t k = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(GEOSCovers_r(g.ctx, g.pip, g.points[k++ % kProbes]));
}

void GeosPrepared_Inside(benchmark::State& state) {
  Geos& g = geos();
  std::size_t k = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(GEOSPreparedCovers_r(g.ctx, g.prepared, g.points[k++ % kProbes]));
}
#endif

// ---- agreement before timing ----------------------------------------------------------------

struct Errors {
  double area, centroid;
};
// Relative errors against the oracle: the area's, and the centroid's distance over the larger
// of its distance from the origin and the polygon's size (14).
Errors errors(const AreaAnswer& a, const Exact& e) {
  const long double dx = a.centroid.x - e.cx, dy = a.centroid.y - e.cy;
  const double scale = std::max(static_cast<double>(std::hypot(e.cx, e.cy)), 14.0);
  return {static_cast<double>(std::fabs(a.area - e.area) / std::fabs(e.area)),
          static_cast<double>(std::sqrt(dx * dx + dy * dy)) / scale};
}

bool area_table() {
  std::printf(
      "Area and centroid of a %d-vertex polygon against the exact values, relative errors "
      "(ours at most the target; a peer below %.0e answers the same question):\n",
      kVertices, kPeerAgreement);
  std::printf("  %-8s %-8s %12s %12s %9s\n", "offset", "library", "area", "centroid", "target");
  bool ok = true;
  for (int k = 0; k < 3; ++k) {
    const Exact& e = polygon(k).oracle;
    auto row = [&](const char* lib, const AreaAnswer& a, bool ours) {
      const Errors r = errors(a, e);
      const double bound = ours ? kTargets[k] : kPeerAgreement;
      const bool good = !a.failed && r.area <= bound && r.centroid <= bound;
      std::printf("  %-8.0e %-8s %12.2e %12.2e %9.0e%s\n", kOffsets[k], lib, r.area, r.centroid,
                  bound, good ? "" : (a.failed ? "  a call failed" : "  MISSED"));
      ok = ok && good;
    };
    row("ours", ours_area(polygon(k)), true);
#if QV_BENCH_BOOST
    row("boost", boost_area(boost_polygon(k)), false);
#endif
#if QV_BENCH_GEOS
    row("geos", geos_area(geos().polygons[k]), false);
#endif
  }
  return ok;
}

bool inside_agreement() {
  const std::vector<int> ours = ours_inside();
  const long in = std::count(ours.begin(), ours.end(), 1);
  std::printf("Point in polygon: %d random probes in the box of the polygon at %.0e, %ld inside\n",
              kProbes, kPipOffset, in);
  bool ok = std::find(ours.begin(), ours.end(), -1) == ours.end();
  auto compare = [&](const char* lib, const std::vector<int>& peer) {
    int differ = 0;
    for (int i = 0; i < kProbes; ++i) differ += peer[static_cast<std::size_t>(i)] != ours[i];
    std::printf("  %-14s %d of %d answers differ from ours\n", lib, differ, kProbes);
    ok = ok && differ == 0;
  };
#if QV_BENCH_BOOST
  compare("boost", boost_inside());
#endif
#if QV_BENCH_GEOS
  compare("geos", geos_inside(false));
  compare("geos_prepared", geos_inside(true));
#endif
  return ok;
}

// ---- the table --------------------------------------------------------------------------------

// For each case the median time of each library and ours over the faster one-pass peer's
// (geos_prepared answers from an index: its own column, and its ratio beside).
void print_ratios(const bench::MedianReporter& reporter) {
  if (!reporter.print_heading("us a call; area: area and centroid; inside: one probe")) return;
  const char* libs[] = {"ours", "boost", "geos", "geos_prepared"};
  std::printf("%-14s %10s %10s %10s %14s  %8s %10s %12s\n", "case", "ours", "boost", "geos",
              "geos_prepared", "ours/", "ns/vertex", "ours/prepared");
  for (const auto& c : reporter.cases()) {
    const auto& seconds = c.seconds;
    auto get = [&seconds](const char* lib) {
      const auto it = seconds.find(lib);
      return it == seconds.end() ? -1.0 : it->second * 1e6;  // us
    };
    double best = -1;
    for (const char* lib : {"boost", "geos"}) {
      const double p = get(lib);
      if (p > 0 && (best < 0 || p < best)) best = p;
    }
    std::printf("%-14s", c.name.c_str());
    for (const char* lib : libs) {
      const double v = get(lib);
      if (v < 0)
        std::printf(" %*s", lib == libs[3] ? 14 : 10, "-");
      else
        std::printf(" %*.3f", lib == libs[3] ? 14 : 10, v);
    }
    const double o = get("ours"), prepared = get("geos_prepared");
    if (best > 0 && o > 0)
      std::printf("  %8.3f", o / best);
    else
      std::printf("  %8s", "-");
    std::printf(" %10.3f", o * 1e3 / kVertices);
    if (prepared > 0 && o > 0)
      std::printf(" %12.1f\n", o / prepared);
    else
      std::printf(" %12s\n", "-");
  }
}

void add(const std::string& name, void (*fn)(benchmark::State&)) {
  benchmark::RegisterBenchmark(name.c_str(), fn)->Unit(benchmark::kMicrosecond);
}
void add(const std::string& name, void (*fn)(benchmark::State&, int), int polygon) {
  benchmark::RegisterBenchmark(name.c_str(), fn, polygon)->Unit(benchmark::kMicrosecond);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> args = bench::with_default_repetitions(argc, argv);
  int count = static_cast<int>(args.size()) - 1;
  benchmark::Initialize(&count, args.data());

  const bool areas = area_table();
  const bool insides = inside_agreement();
  if (!areas || !insides) {
    std::fprintf(stderr, "The libraries disagree: nothing timed.\n");
    return 1;
  }

  // Side by side: each case's peers follow ours.
  for (int k = 0; k < 3; ++k) {
    char name[32];
    std::snprintf(name, sizeof name, "area_%.0e", kOffsets[k]);
    add(std::string(name) + "/ours", Ours_Area, k);
#if QV_BENCH_BOOST
    add(std::string(name) + "/boost", Boost_Area, k);
#endif
#if QV_BENCH_GEOS
    add(std::string(name) + "/geos", Geos_Area, k);
#endif
  }
  add("inside/ours", Ours_Inside);
#if QV_BENCH_BOOST
  add("inside/boost", Boost_Inside);
#endif
#if QV_BENCH_GEOS
  add("inside/geos", Geos_Inside);
  add("inside/geos_prepared", GeosPrepared_Inside);
#endif
  bench::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  print_ratios(reporter);
  benchmark::Shutdown();
  return 0;
}
