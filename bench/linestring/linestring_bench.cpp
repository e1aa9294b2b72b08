// Polyline operations on a closed polyline of a million points: the library's exported functions
// against Boost.Geometry and GEOS where they have the same operation. Before anything is timed
// every peer must give the library's answers (length, range box, position from parameter,
// parameter from position, reversal, transformation) within the tolerances stated below; the
// run stops otherwise. Each operation's benchmarks are named <operation>/<library>; a lookup
// benchmark counts one lookup an iteration, cycling through 64 random parameters or positions
// prepared once. The closing table gives the median time over the repetitions and our time over
// the faster peer's.
#include <benchmark/benchmark.h>
#include <qvgeom2d.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "bench/common/median_report.h"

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

// One library's answers to the six questions; an operation the library lacks stays empty.
struct Answers {
  std::vector<double> length;            // one value
  std::vector<GBox2d> box;               // one box
  std::vector<GPosition2d> positions;    // at ring().params
  std::vector<double> parameters;        // of ring().probes
  std::vector<GPosition2d> reversed;     // the points reversed
  std::vector<GPosition2d> transformed;  // the points under rotation()
  bool failed = false;                   // a call reported failure
};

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
  int status = 0;
  for (auto _ : state) {
    QVLineStringReverse2d(&r.ls, &r.ls, &status);  // in place
    benchmark::ClobberMemory();
  }
  // Leave the ring as the other benchmarks expect it.
  if (state.iterations() % 2 == 1) QVLineStringReverse2d(&r.ls, &r.ls, &status);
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

Answers ours_answers() {
  Ring& r = ring();
  Answers a;
  auto check = [&a](int status) { a.failed = a.failed || status != 0; };
  int status = 0;
  double l = 0;
  QVLineStringGetLength2d(&r.ls, &l, &status);
  check(status);
  a.length.push_back(l);
  GBox2d box;
  QVLineStringRangeBox2d(&r.ls, &box, &status);
  check(status);
  a.box.push_back(box);
  for (int k = 0; k < kProbes; ++k) {
    GPosition2d p;
    QVLineStringGetPositionFromParameter2d(&r.ls, r.params[k], &p, &status);
    check(status);
    a.positions.push_back(p);
    double t = 0;
    QVLineStringGetParameterFromPosition2d(&r.ls, &r.probes[k], &t, &status);
    check(status);
    a.parameters.push_back(t);
  }
  // Reversed in place, as timed, on a copy of the ring.
  GLineString2d copy{};
  QVLineStringByNumPtsPts2d(&copy, kPoints, r.points.data(), &status);
  check(status);
  QVLineStringReverse2d(&copy, &copy, &status);
  check(status);
  a.reversed.assign(copy.pPoints, copy.pPoints + copy.numPoints);
  QVLineStringFreePoints2d(&copy, &status);
  const GTransf2d t = rotation();
  QVLineStringTransform2d(&r.ls, &t, &r.out, &status);
  check(status);
  a.transformed.assign(r.out.pPoints, r.out.pPoints + r.out.numPoints);
  return a;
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

// The same map as rotation(), as a 3x3 homogeneous matrix.
bg::strategy::transform::matrix_transformer<double, 2, 2> boost_rotation() {
  const GTransf2d t = rotation();
  const GMatrix2d& m = t.matrix;
  const double s = t.scale;
  return {s * m.a, s * m.c, t.translation.x, s * m.b, s * m.d, t.translation.y, 0, 0, 1};
}

std::vector<GPosition2d> positions_of(const BLine& l) {
  std::vector<GPosition2d> out;
  out.reserve(l.size());
  for (const BPoint& p : l) out.push_back({p.x(), p.y()});
  return out;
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
  if (state.iterations() % 2 == 1) bg::reverse(l);
}

void Boost_Transform(benchmark::State& state) {
  const BLine& l = boost_ring();
  const auto map = boost_rotation();
  BLine out;
  out.reserve(kPoints);
  for (auto _ : state) {
    out.clear();
    bg::transform(l, out, map);
    benchmark::ClobberMemory();
  }
}

Answers boost_answers() {
  const BLine& l = boost_ring();
  Answers a;
  a.length.push_back(bg::length(l));
  bg::model::box<BPoint> box;
  bg::envelope(l, box);
  a.box.push_back(
      {{box.min_corner().x(), box.min_corner().y()}, {box.max_corner().x(), box.max_corner().y()}});
  for (int k = 0; k < kProbes; ++k) {
    BPoint p(0, 0);
    bg::line_interpolate(l, ring().params[k], p);
    a.positions.push_back({p.x(), p.y()});
  }
  BLine copy = l;
  bg::reverse(copy);
  a.reversed = positions_of(copy);
  BLine out;
  a.failed = !bg::transform(l, out, boost_rotation());
  a.transformed = positions_of(out);
  return a;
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
  // The coordinates of a line string as positions (empty when GEOS fails).
  std::vector<GPosition2d> positions_of(const GEOSGeometry* g) const {
    const GEOSCoordSequence* seq = g ? GEOSGeom_getCoordSeq_r(ctx, g) : nullptr;
    unsigned int n = 0;
    if (!seq || !GEOSCoordSeq_getSize_r(ctx, seq, &n)) return {};
    std::vector<GPosition2d> out(n);
    static_assert(sizeof(GPosition2d) == 2 * sizeof(double));
    if (!GEOSCoordSeq_copyToBuffer_r(ctx, seq, &out[0].x, 0, 0)) return {};
    return out;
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

std::vector<GEOSGeometry*> geos_probes(Geos& g) {
  std::vector<GEOSGeometry*> probes;
  for (const GPosition2d& q : ring().probes)
    probes.push_back(GEOSGeom_createPointFromXY_r(g.ctx, q.x, q.y));
  return probes;
}

void Geos_ParameterFromPosition(benchmark::State& state) {
  Geos& g = geos();
  const std::vector<GEOSGeometry*> probes = geos_probes(g);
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

Answers geos_answers() {
  Geos& g = geos();
  Answers a;
  auto check = [&a](bool ok) { a.failed = a.failed || !ok; };
  double l = 0;
  check(GEOSLength_r(g.ctx, g.line, &l) == 1);
  a.length.push_back(l);
  // GEOS keeps the envelope once computed, so it is compared but not timed.
  GBox2d box;
  check(GEOSGeom_getXMin_r(g.ctx, g.line, &box.low.x) == 1 &&
        GEOSGeom_getYMin_r(g.ctx, g.line, &box.low.y) == 1 &&
        GEOSGeom_getXMax_r(g.ctx, g.line, &box.high.x) == 1 &&
        GEOSGeom_getYMax_r(g.ctx, g.line, &box.high.y) == 1);
  a.box.push_back(box);
  const std::vector<GEOSGeometry*> probes = geos_probes(g);
  for (int k = 0; k < kProbes; ++k) {
    GEOSGeometry* p = GEOSInterpolate_r(g.ctx, g.line, ring().params[k]);
    GPosition2d q{};
    check(p && GEOSGeomGetX_r(g.ctx, p, &q.x) == 1 && GEOSGeomGetY_r(g.ctx, p, &q.y) == 1);
    a.positions.push_back(q);
    GEOSGeom_destroy_r(g.ctx, p);
    const double t = GEOSProject_r(g.ctx, g.line, probes[k]);
    check(t >= 0);  // -1 on failure
    a.parameters.push_back(t);
  }
  for (GEOSGeometry* p : probes) GEOSGeom_destroy_r(g.ctx, p);
  GEOSGeometry* reversed = GEOSReverse_r(g.ctx, g.line);
  a.reversed = g.positions_of(reversed);
  GEOSGeom_destroy_r(g.ctx, reversed);
  GTransf2d t = rotation();
  GEOSGeometry* moved = GEOSGeom_transformXY_r(g.ctx, g.line, geos_map, &t);
  a.transformed = g.positions_of(moved);
  GEOSGeom_destroy_r(g.ctx, moved);
  return a;
}
#endif

// ---- agreement before timing ----------------------------------------------------------------

// Tolerances, relative to the ring's length L (about 628) or, for transformed points, to the
// largest coordinate of the result. The length and the lookups sum a million segment lengths,
// each library in its own way (hypot or a square root), so they agree to rounding over that
// sum, not to the last bit; the range box and the reversal copy coordinates and must be exact.
constexpr double kLengthAgreement = 1e-12;     // relative to L
constexpr double kLookupAgreement = 1e-11;     // positions and parameters, relative to L
constexpr double kTransformAgreement = 1e-14;  // relative to the result's largest coordinate

double worst_distance(const std::vector<GPosition2d>& a, const std::vector<GPosition2d>& b) {
  if (a.size() != b.size()) return INFINITY;
  double worst = 0;
  for (std::size_t i = 0; i < a.size(); ++i)
    worst = std::max(worst, std::hypot(a[i].x - b[i].x, a[i].y - b[i].y));
  return worst;
}

// Compares a peer's answers with ours where the peer has the operation, prints the worst
// difference of each, and tells whether all are within their tolerances.
bool agrees(const char* lib, const Answers& ours, const Answers& peer) {
  const double L = ours.length[0];
  bool ok = !ours.failed && !peer.failed;
  std::printf("  %-6s", lib);
  auto report = [&ok](const char* what, double difference, double tolerance) {
    std::printf("  %s %.1e", what, difference);
    ok = ok && difference <= tolerance;
  };
  if (!peer.length.empty()) report("length", std::fabs(peer.length[0] - L) / L, kLengthAgreement);
  if (!peer.box.empty()) {
    const GBox2d &a = ours.box[0], &b = peer.box[0];
    report("box",
           std::max({std::fabs(a.low.x - b.low.x), std::fabs(a.low.y - b.low.y),
                     std::fabs(a.high.x - b.high.x), std::fabs(a.high.y - b.high.y)}),
           0.0);
  }
  if (!peer.positions.empty())
    report("position", worst_distance(ours.positions, peer.positions) / L, kLookupAgreement);
  if (!peer.parameters.empty()) {
    double worst = 0;
    for (int k = 0; k < kProbes; ++k)
      worst = std::max(worst, std::fabs(ours.parameters[k] - peer.parameters[k]));
    report("parameter", worst / L, kLookupAgreement);
  }
  report("reversal", worst_distance(ours.reversed, peer.reversed), 0.0);
  double size = 0;
  for (const GPosition2d& p : ours.transformed)
    size = std::max({size, std::fabs(p.x), std::fabs(p.y)});
  report("transformation", worst_distance(ours.transformed, peer.transformed) / size,
         kTransformAgreement);
  std::printf("%s\n", peer.failed ? "  (a call failed)" : "");
  return ok;
}

// ---- the table --------------------------------------------------------------------------------

// For each operation the median time of each library and ours over the faster peer's.
void print_ratios(const bench::MedianReporter& reporter) {
  if (!reporter.print_heading("ms a call, a lookup being one call; ours: the exported function"))
    return;
  const char* peers[] = {"boost", "geos"};
  std::printf("%-22s %10s %10s %10s  %8s\n", "operation", "ours", "boost", "geos", "ours/");
  for (const auto& c : reporter.cases()) {
    const std::string& name = c.name;
    const auto& libs = c.seconds;  // a plain reference: lambdas may capture it
    auto get = [&libs](const char* lib) {
      const auto it = libs.find(lib);
      return it == libs.end() ? -1.0 : it->second * 1e3;  // ms
    };
    double best = -1;
    for (const char* lib : peers) {
      const double p = get(lib);
      if (p > 0 && (best < 0 || p < best)) best = p;
    }
    std::printf("%-22s", name.c_str());
    for (const char* lib : {"ours", "boost", "geos"}) {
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

void add(const char* name, void (*fn)(benchmark::State&)) {
  benchmark::RegisterBenchmark(name, fn)->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> args = bench::with_default_repetitions(argc, argv);
  int count = static_cast<int>(args.size()) - 1;
  benchmark::Initialize(&count, args.data());

  std::printf(
      "Agreement with the library (length relative to the length L, at most %.0e; box exact; "
      "positions and parameters relative to L, at most %.0e; reversal exact; transformation "
      "relative to the result's size, at most %.0e):\n",
      kLengthAgreement, kLookupAgreement, kTransformAgreement);
  const Answers ours = ours_answers();
  bool ok = !ours.failed;
  if (ours.failed) std::printf("  ours   a call failed\n");
#if QV_BENCH_BOOST
  ok = agrees("boost", ours, boost_answers()) && ok;
#endif
#if QV_BENCH_GEOS
  ok = agrees("geos", ours, geos_answers()) && ok;
#endif
  if (!ok) {
    std::fprintf(stderr, "The libraries disagree: nothing timed.\n");
    return 1;
  }

  // Side by side: each operation's peers follow ours. GEOS keeps a geometry's envelope once
  // computed, so its range box would measure a cached value and is left out.
  add("Length/ours", Ours_Length);
#if QV_BENCH_BOOST
  add("Length/boost", Boost_Length);
#endif
#if QV_BENCH_GEOS
  add("Length/geos", Geos_Length);
#endif
  add("RangeBox/ours", Ours_RangeBox);
#if QV_BENCH_BOOST
  add("RangeBox/boost", Boost_RangeBox);
#endif
  add("PositionFromParameter/ours", Ours_PositionFromParameter);
#if QV_BENCH_BOOST
  add("PositionFromParameter/boost", Boost_PositionFromParameter);
#endif
#if QV_BENCH_GEOS
  add("PositionFromParameter/geos", Geos_PositionFromParameter);
#endif
  add("ParameterFromPosition/ours", Ours_ParameterFromPosition);
#if QV_BENCH_GEOS
  add("ParameterFromPosition/geos", Geos_ParameterFromPosition);
#endif
  add("Reverse/ours", Ours_Reverse);
#if QV_BENCH_BOOST
  add("Reverse/boost", Boost_Reverse);
#endif
#if QV_BENCH_GEOS
  add("Reverse/geos", Geos_Reverse);
#endif
  add("Transform/ours", Ours_Transform);
#if QV_BENCH_BOOST
  add("Transform/boost", Boost_Transform);
#endif
#if QV_BENCH_GEOS
  add("Transform/geos", Geos_Transform);
#endif
  bench::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  print_ratios(reporter);
  benchmark::Shutdown();
  return 0;
}
