// The growth of linking: QVGTypedCurvesLink2d (the chain's order, reversal and closure) and
// QVLinkTypedCurves2d (the same, then the chain built of copies) over the sides of one closed
// polygon of 10^3, 10^4 and 10^5 vertices, shuffled and randomly reversed (fixed seed). The
// answer is checked before anything is timed: one closed chain holding every side once, each
// meeting the next. Google Benchmark fits the growth (the BigO and RMS lines).
#include <benchmark/benchmark.h>
#include <qvgeom2d.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <numbers>
#include <random>
#include <vector>

#include "bench/common/median_report.h"

namespace {

struct Polygon {
  std::vector<GLine2d> lines;
  std::vector<GTypedCurve2d> curves;
  std::vector<int> sizes, order, reversed, closed;

  explicit Polygon(int n) : lines(n), curves(n), sizes(n), order(n), reversed(n), closed(n) {
    std::vector<GPosition2d> p(n);
    for (int i = 0; i < n; ++i) {  // a wavy loop of radius about 100
      const double a = 2 * std::numbers::pi * i / n, r = 100 + 10 * std::sin(7 * a);
      p[i] = {r * std::cos(a), r * std::sin(a)};
    }
    std::mt19937 rng(11);
    std::vector<int> slot(n);
    for (int i = 0; i < n; ++i) slot[i] = i;
    std::shuffle(slot.begin(), slot.end(), rng);
    for (int i = 0; i < n; ++i) {
      const GPosition2d a = p[i], b = p[(i + 1) % n];
      int s = 0;
      GLine2d& l = lines[slot[i]];
      if (rng() % 2)
        QVLineByPtPt2d(&l, &a, &b, &s);
      else
        QVLineByPtPt2d(&l, &b, &a, &s);
    }
    for (int i = 0; i < n; ++i) curves[i] = {&lines[i], QV_TAG_LINE};
  }
};

Polygon& polygon(int n) {
  static std::map<int, Polygon> made;
  auto it = made.find(n);
  if (it == made.end()) it = made.emplace(n, Polygon(n)).first;
  return it->second;
}

// One closed chain of every side, each meeting the next within the distance tolerance.
bool answer_is_right(int n) {
  Polygon& g = polygon(n);
  int chains = 0, s = 0;
  QVGTypedCurvesLink2d(n, g.curves.data(), &chains, g.sizes.data(), g.order.data(),
                       g.reversed.data(), g.closed.data(), &s);
  if (s != QV_OK || chains != 1 || g.sizes[0] != n || g.closed[0] != 1) return false;
  std::vector<int> seen(n, 0);
  GPosition2d last{};
  for (int i = 0; i < n; ++i) {
    const int m = g.order[i];
    if (m < 0 || m >= n || seen[m]++) return false;
    GPosition2d a, b;
    QVLineGetEndPoints2d(&g.lines[m], &a, &b, &s);
    if (g.reversed[i]) std::swap(a, b);
    if (i > 0 && std::hypot(a.x - last.x, a.y - last.y) >= OvGetDistTol()) return false;
    last = b;
  }
  GComplexString2d chain{};
  int linked = 0;
  QVLinkTypedCurves2d(n, g.curves.data(), &linked, &chain, &s);
  const bool built = s == QV_OK && linked == 1 && chain.numCurves == static_cast<uint32_t>(n) &&
                     chain.form >= QV_FORM_CLOSED;
  QVGComplexStringFreeMem2d(&chain, &s);
  return built;
}

void BM_link(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Polygon& g = polygon(n);
  int s = 0, chains = 0;
  for (auto _ : state) {
    QVGTypedCurvesLink2d(n, g.curves.data(), &chains, g.sizes.data(), g.order.data(),
                         g.reversed.data(), g.closed.data(), &s);
    benchmark::DoNotOptimize(chains);
  }
  if (s != QV_OK || chains != 1) state.SkipWithError("linking failed");
  state.SetComplexityN(n);
}

void BM_link_chain(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Polygon& g = polygon(n);
  int s = 0, linked = 0;
  for (auto _ : state) {
    GComplexString2d chain{};
    QVLinkTypedCurves2d(n, g.curves.data(), &linked, &chain, &s);
    benchmark::DoNotOptimize(chain.pCurves);
    int freed = 0;
    QVGComplexStringFreeMem2d(&chain, &freed);
  }
  if (s != QV_OK || linked != 1) state.SkipWithError("linking failed");
  state.SetComplexityN(n);
}

}  // namespace

BENCHMARK(BM_link)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);
BENCHMARK(BM_link_chain)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);

int main(int argc, char** argv) {
  for (const int n : {1000, 10000, 100000}) {
    const bool right = answer_is_right(n);
    std::printf("%6d sides: %s\n", n, right ? "one closed chain of every side" : "WRONG");
    if (!right) {
      std::printf("The linking is wrong: nothing timed.\n");
      return 1;
    }
  }
  std::vector<char*> args = bench::with_default_repetitions(argc, argv);
  int count = static_cast<int>(args.size()) - 1;
  benchmark::Initialize(&count, args.data());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
