// Where two line strings of 100,000 segments each cross: ours (QVLineStringXLineString2d, a
// sweep over the segment boxes) against GEOS (GEOSIntersection_r of the two line strings). The
// answers are compared before anything is timed; the table gives medians over the repetitions.
#include <benchmark/benchmark.h>
#include <geos_c.h>
#include <qvgeom2d.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "bench/common/median_report.h"

namespace {

constexpr int kSegments = 100000;
constexpr double kAgreement = 1e-6;  // a crossing of one library within this of the other's

// A random walk to the right, up and down between -3 and 3 (fixed seed): its segments cross
// the other walk's tens of thousands of times.
std::vector<GPosition2d> walk(unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> step(-1.0, 1.0);
  std::vector<GPosition2d> p{{0, 0}};
  for (int i = 0; i < kSegments; ++i)
    p.push_back({p.back().x + 0.5 + 0.5 * step(rng), 3 * step(rng)});
  return p;
}

struct Strings {
  std::vector<GPosition2d> a = walk(7), b = walk(11);
  GLineString2d la{}, lb{};
  Strings() {
    int status = 0;
    QVLineStringByNumPtsPts2d(&la, static_cast<int>(a.size()), a.data(), &status);
    QVLineStringByNumPtsPts2d(&lb, static_cast<int>(b.size()), b.data(), &status);
  }
};

Strings& strings() {
  static Strings s;
  return s;
}

std::vector<GPosition2d> ours() {
  int n = 0, status = 0;
  GPosition2d* points = nullptr;
  double *p1 = nullptr, *p2 = nullptr;
  QVLineStringXLineString2d(&strings().la, &strings().lb, &n, &points, &p1, &p2, &status);
  std::vector<GPosition2d> out(points, points + (status == QV_OK ? n : 0));
  for (void* q : {static_cast<void*>(points), static_cast<void*>(p1), static_cast<void*>(p2)})
    if (q) QVFree(q);
  return out;
}

struct Geos {
  GEOSContextHandle_t ctx = GEOS_init_r();
  GEOSGeometry* a = nullptr;
  GEOSGeometry* b = nullptr;
  GEOSGeometry* line(const std::vector<GPosition2d>& p) {
    static_assert(sizeof(GPosition2d) == 2 * sizeof(double));
    GEOSCoordSequence* seq =
        GEOSCoordSeq_copyFromBuffer_r(ctx, &p[0].x, static_cast<unsigned>(p.size()), 0, 0);
    return GEOSGeom_createLineString_r(ctx, seq);
  }
  Geos() : a(line(strings().a)), b(line(strings().b)) {}
};

Geos& geos() {
  static Geos g;
  return g;
}

// GEOS's crossing points: the points of the intersection (a point or a multi-point here).
std::vector<GPosition2d> geos_points() {
  Geos& g = geos();
  GEOSGeometry* x = GEOSIntersection_r(g.ctx, g.a, g.b);
  std::vector<GPosition2d> out;
  if (!x) return out;
  const int n = GEOSGetNumGeometries_r(g.ctx, x);
  for (int i = 0; i < n; ++i) {
    const GEOSGeometry* part = GEOSGetGeometryN_r(g.ctx, x, i);
    double px = 0, py = 0;
    if (GEOSGeomTypeId_r(g.ctx, part) == GEOS_POINT && GEOSGeomGetX_r(g.ctx, part, &px) &&
        GEOSGeomGetY_r(g.ctx, part, &py))
      out.push_back({px, py});
  }
  GEOSGeom_destroy_r(g.ctx, x);
  return out;
}

// Each point of `p` has one of `q` within kAgreement (both sorted by x, searched in a window).
bool covered(std::vector<GPosition2d> p, std::vector<GPosition2d> q) {
  auto by_x = [](const GPosition2d& u, const GPosition2d& v) { return u.x < v.x; };
  std::sort(p.begin(), p.end(), by_x);
  std::sort(q.begin(), q.end(), by_x);
  for (const GPosition2d& u : p) {
    auto it = std::lower_bound(q.begin(), q.end(), GPosition2d{u.x - kAgreement, 0}, by_x);
    bool found = false;
    for (; it != q.end() && it->x <= u.x + kAgreement && !found; ++it)
      found = std::hypot(it->x - u.x, it->y - u.y) <= kAgreement;
    if (!found) return false;
  }
  return true;
}

void Ours_Crossings(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ours().size());
}

void Geos_Crossings(benchmark::State& state) {
  Geos& g = geos();
  for (auto _ : state) {
    GEOSGeometry* x = GEOSIntersection_r(g.ctx, g.a, g.b);
    benchmark::DoNotOptimize(x);
    GEOSGeom_destroy_r(g.ctx, x);
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> args = bench::with_default_repetitions(argc, argv);
  int count = static_cast<int>(args.size()) - 1;
  benchmark::Initialize(&count, args.data());
  const std::vector<GPosition2d> mine = ours(), theirs = geos_points();
  std::printf("Crossings of two line strings of %d segments: ours %zu, GEOS %zu\n", kSegments,
              mine.size(), theirs.size());
  if (mine.size() != theirs.size() || !covered(mine, theirs) || !covered(theirs, mine)) {
    std::fprintf(stderr, "The libraries disagree: nothing timed.\n");
    return 1;
  }
  std::printf("Every crossing of each lies within %.0e of one of the other's.\n", kAgreement);
  benchmark::RegisterBenchmark("Crossings/ours", Ours_Crossings)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Crossings/geos", Geos_Crossings)->Unit(benchmark::kMillisecond);
  bench::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  double mine_s = 0, geos_s = 0;
  for (const auto& [name, seconds] : reporter.medians()) {
    if (name.rfind("Crossings/ours", 0) == 0) mine_s = seconds;
    if (name.rfind("Crossings/geos", 0) == 0) geos_s = seconds;
  }
  std::printf("\n%-24s %12s %12s %8s\n", "median", "ours ms", "GEOS ms", "ours/GEOS");
  std::printf("%-24s %12.2f %12.2f %8.3f\n", "two 10^5-segment strings", 1e3 * mine_s, 1e3 * geos_s,
              geos_s > 0 ? mine_s / geos_s : 0.0);
  benchmark::Shutdown();
  return 0;
}
