// Line-string offsets with sharp (mitred) joins: the library's QVLineStringOffset2d against
// GEOS's offset curve (open and closed strings) and Clipper's polygon offset (closed strings,
// integer coordinates scaled by 1e6). Before anything is timed the total length of each peer's
// result is printed beside ours (the same offset gives the same length within the peers'
// rounding). Each case's benchmarks are named <case>/<library>; the closing table gives the
// median time over the repetitions and our time over the faster peer's.
#include <benchmark/benchmark.h>
#include <qvgeom2d.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "bench/common/median_report.h"

#if QV_BENCH_GEOS
#include <geos_c.h>
#endif
#if QV_BENCH_CLIPPER
#include <clipper.hpp>
#endif

namespace {

constexpr int kPoints = 10'000;

// An open wave along x (100 long, amplitude 1, 40 crests) and a closed rippled ring of radius
// 10, counter-clockwise, last point = first.
std::vector<GPosition2d> wave() {
  std::vector<GPosition2d> p;
  for (int i = 0; i < kPoints; ++i) {
    const double x = 100.0 * i / (kPoints - 1);
    p.push_back({x, std::sin(2 * std::numbers::pi * 40 * x / 100)});
  }
  return p;
}
std::vector<GPosition2d> ring() {
  std::vector<GPosition2d> p;
  for (int i = 0; i < kPoints - 1; ++i) {
    const double t = 2 * std::numbers::pi * i / (kPoints - 1), r = 10 + 0.5 * std::sin(12 * t);
    p.push_back({r * std::cos(t), r * std::sin(t)});
  }
  p.push_back(p.front());
  return p;
}

struct Case {
  const char* name;
  std::vector<GPosition2d> points;
  double distance;
  GPosition2d side;  // for ours; GEOS and Clipper take the sign of the distance
  double signed_distance;
};

std::vector<Case>& cases() {
  static std::vector<Case> c = {
      {"OpenWave/d0.05", wave(), 0.05, {50, 5}, 0.05},
      {"OpenWave/d0.5", wave(), 0.5, {50, 5}, 0.5},
      {"ClosedRing/in0.3", ring(), 0.3, {0, 0}, -0.3},
      {"ClosedRing/out0.3", ring(), 0.3, {30, 0}, 0.3},
  };
  return c;
}

double polyline_length(const GPosition2d* p, std::size_t n) {
  double s = 0;
  for (std::size_t i = 1; i < n; ++i) s += std::hypot(p[i].x - p[i - 1].x, p[i].y - p[i - 1].y);
  return s;
}

double ours(const Case& c, int* results) {
  GLineString2d s{const_cast<GPosition2d*>(c.points.data()), static_cast<int32_t>(c.points.size()),
                  0, 0};
  int n = 0, status = 0;
  GLineString2d* out = nullptr;
  QVLineStringOffset2d(&s, &c.side, c.distance, &n, &out, &status);
  double len = 0;
  for (int i = 0; i < n; ++i) {
    len += polyline_length(out[i].pPoints, static_cast<std::size_t>(out[i].numPoints));
    QVLineStringFreePoints2d(&out[i], &status);
  }
  if (out) QVFree(out);
  *results = n;
  return len;
}

#if QV_BENCH_GEOS
GEOSContextHandle_t geos() {
  static GEOSContextHandle_t h = GEOS_init_r();
  return h;
}
GEOSGeometry* geos_line(const Case& c) {
  GEOSCoordSequence* seq = GEOSCoordSeq_create_r(geos(), c.points.size(), 2);
  for (std::size_t i = 0; i < c.points.size(); ++i)
    GEOSCoordSeq_setXY_r(geos(), seq, i, c.points[i].x, c.points[i].y);
  return GEOSGeom_createLineString_r(geos(), seq);
}
double geos_length(const GEOSGeometry* g) {
  double len = 0;
  GEOSLength_r(geos(), g, &len);
  return len;
}
GEOSGeometry* geos_offset(const GEOSGeometry* line, double d) {
  return GEOSOffsetCurve_r(geos(), line, d, 8, GEOSBUF_JOIN_MITRE, 1e3);
}
#endif

#if QV_BENCH_CLIPPER
constexpr double kScale = 1e6;
ClipperLib::Path clipper_path(const Case& c) {
  ClipperLib::Path p;
  for (std::size_t i = 0; i + 1 < c.points.size(); ++i)  // the closing point is implied
    p.push_back({static_cast<ClipperLib::cInt>(std::llround(c.points[i].x * kScale)),
                 static_cast<ClipperLib::cInt>(std::llround(c.points[i].y * kScale))});
  return p;
}
double clipper_offset(const ClipperLib::Path& path, double d, int* results) {
  ClipperLib::ClipperOffset co(1e3);
  co.AddPath(path, ClipperLib::jtMiter, ClipperLib::etClosedPolygon);
  ClipperLib::Paths out;
  co.Execute(out, d * kScale);
  double len = 0;
  for (const auto& p : out)
    for (std::size_t i = 0; i < p.size(); ++i) {
      const auto& a = p[i];
      const auto& b = p[(i + 1) % p.size()];
      len += std::hypot(static_cast<double>(b.X - a.X), static_cast<double>(b.Y - a.Y)) / kScale;
    }
  *results = static_cast<int>(out.size());
  return len;
}
#endif

bool is_closed(const Case& c) {
  return c.points.front().x == c.points.back().x && c.points.front().y == c.points.back().y;
}

// The lengths printed; false when a peer's differs from ours by more than 1e-6 relative (GEOS,
// open strings; its offset curve of a closed ring is another operation and is not compared)
// or 1e-5 (Clipper, closed strings, rounded to its integer grid).
bool check_lengths() {
  bool same = true;
  std::printf("%-20s %14s %14s %14s\n", "case", "ours", "geos", "clipper");
  for (const Case& c : cases()) {
    int n = 0;
    const double len = ours(c, &n);
    std::printf("%-20s %10.4f (%d)", c.name, len, n);
#if QV_BENCH_GEOS
    GEOSGeometry* line = geos_line(c);
    GEOSGeometry* off = geos_offset(line, c.signed_distance);
    const double g = off ? geos_length(off) : -1.0;
    std::printf(" %10.4f (%d)", g, off ? GEOSGetNumGeometries_r(geos(), off) : 0);
    if (!is_closed(c)) same = same && std::fabs(g - len) <= 1e-6 * len;
    if (off) GEOSGeom_destroy_r(geos(), off);
    GEOSGeom_destroy_r(geos(), line);
#else
    std::printf(" %14s", "-");
#endif
#if QV_BENCH_CLIPPER
    if (is_closed(c)) {
      int k = 0;
      const double clipped = clipper_offset(clipper_path(c), c.signed_distance, &k);
      std::printf(" %10.4f (%d)\n", clipped, k);
      same = same && std::fabs(clipped - len) <= 1e-5 * len;
    } else {
      std::printf(" %14s\n", "-");
    }
#else
    std::printf(" %14s\n", "-");
#endif
  }
  return same;
}

void Ours(benchmark::State& state, const Case* c) {
  for (auto _ : state) {
    int n = 0;
    benchmark::DoNotOptimize(ours(*c, &n));
  }
}
#if QV_BENCH_GEOS
void Geos(benchmark::State& state, const Case* c) {
  GEOSGeometry* line = geos_line(*c);
  for (auto _ : state) {
    GEOSGeometry* off = geos_offset(line, c->signed_distance);
    benchmark::DoNotOptimize(off);
    GEOSGeom_destroy_r(geos(), off);
  }
  GEOSGeom_destroy_r(geos(), line);
}
#endif
#if QV_BENCH_CLIPPER
void Clipper(benchmark::State& state, const Case* c) {
  const ClipperLib::Path path = clipper_path(*c);
  for (auto _ : state) {
    int n = 0;
    benchmark::DoNotOptimize(clipper_offset(path, c->signed_distance, &n));
  }
}
#endif

void print_ratios(const bench::MedianReporter& reporter) {
  if (!reporter.print_heading("ms a call")) return;
  std::printf("%-22s %10s %10s %10s  %8s\n", "case", "ours", "geos", "clipper", "ours/");
  for (const auto& c : reporter.cases()) {
    const auto& libs = c.seconds;
    auto get = [&libs](const char* lib) {
      const auto it = libs.find(lib);
      return it == libs.end() ? -1.0 : it->second * 1e3;
    };
    double best = -1;
    for (const char* lib : {"geos", "clipper"}) {
      const double p = get(lib);
      if (p > 0 && (best < 0 || p < best)) best = p;
    }
    std::printf("%-22s", c.name.c_str());
    for (const char* lib : {"ours", "geos", "clipper"}) {
      const double v = get(lib);
      if (v < 0)
        std::printf(" %10s", "-");
      else
        std::printf(" %10.4f", v);
    }
    const double o = get("ours");
    if (best > 0 && o > 0)
      std::printf("  %8.3f\n", o / best);
    else
      std::printf("  %8s\n", "-");
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> args = bench::with_default_repetitions(argc, argv);
  int n = static_cast<int>(args.size()) - 1;
  benchmark::Initialize(&n, args.data());
  if (!check_lengths()) {
    std::printf("The libraries disagree: nothing timed.\n");
    return 1;
  }
  for (const Case& c : cases()) {
    const std::string name = c.name;
    benchmark::RegisterBenchmark((name + "/ours").c_str(), Ours, &c)->Unit(benchmark::kMillisecond);
#if QV_BENCH_GEOS
    if (!is_closed(c))
      benchmark::RegisterBenchmark((name + "/geos").c_str(), Geos, &c)
          ->Unit(benchmark::kMillisecond);
#endif
#if QV_BENCH_CLIPPER
    if (is_closed(c))
      benchmark::RegisterBenchmark((name + "/clipper").c_str(), Clipper, &c)
          ->Unit(benchmark::kMillisecond);
#endif
  }
  bench::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  print_ratios(reporter);
  benchmark::Shutdown();
  return 0;
}
