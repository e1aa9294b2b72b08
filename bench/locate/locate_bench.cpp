// A fence pick over a drawing: 10^4 curves of mixed kinds (lines, arcs, circles, rectangles,
// line strings of 8 points and cubic B-splines of 6 poles) scattered over a 1000 x 1000 sheet,
// each tested against one fence polygon (QVGTypedCurveInFence2d, which rejects by range box
// first). The fence covers a few per cent of the sheet, as a pick does; the time is per curve.
#include <benchmark/benchmark.h>
#include <qvgeom2d.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <random>
#include <vector>

namespace {

// Builds one set of curves on first use and times whole passes over it. The constructor allocates
// and fills each curve, then runs the fence test once over them all, untimed, to tally the
// answers. The timed loop repeats the same calls, and those tallies are reported as counters
// beside the time. The static Drawing owns the curve allocations and frees them at exit.
constexpr int kCurves = 10000;

struct Drawing {
  std::vector<GTypedCurve2d> curves;
  // The fence borrows this storage, so the vector must not be resized once fence is set. The five
  // corners enclose 34450 square units, about 3.4% of the sheet.
  std::vector<GPosition2d> fence_points{{400, 400}, {560, 380}, {600, 520}, {480, 610}, {390, 540}};
  GLineString2d fence{};
  // Indexed by the located value: 0 outside, 1 inside, 2 crossing.
  int counts[3] = {0, 0, 0};

  Drawing() {
    std::mt19937_64 rng(11);
    std::uniform_real_distribution<double> at(0, 1000), size(2, 20), unit(0, 1);
    int s = 0;
    for (int i = 0; i < kCurves; ++i) {
      GTypedCurve2d c{};
      const GPosition2d p{at(rng), at(rng)};
      const double r = size(rng);
      // 10000 = 6 * 1666 + 4, so the first four kinds get 1667 curves each and the last two 1666.
      switch (i % 6) {
        case 0: {
          QVGTypedCurve2dAllocMem(QV_TAG_LINE, 0, 0, 0, &c, &s);
          const double t = 2 * std::numbers::pi * unit(rng);
          const GPosition2d q{p.x + r * std::cos(t), p.y + r * std::sin(t)};
          QVLineByPtPt2d(static_cast<GLine2d*>(c.pCurve), &p, &q, &s);
          break;
        }
        case 1:
          QVGTypedCurve2dAllocMem(QV_TAG_ARC, 0, 0, 0, &c, &s);
          *static_cast<GArc2d*>(c.pCurve) = GArc2d{{p, {r, 0}, 1.0, 1}, 0.5, 4.0};
          break;
        case 2:
          QVGTypedCurve2dAllocMem(QV_TAG_ELLIPSE, 0, 0, 0, &c, &s);
          *static_cast<GEllipse2d*>(c.pCurve) = GEllipse2d{p, {r, 0}, 0.6, 1};
          break;
        case 3:
          QVGTypedCurve2dAllocMem(QV_TAG_RECTANGLE, 0, 0, 0, &c, &s);
          *static_cast<GRectangle2d*>(c.pCurve) = GRectangle2d{p, {r, 0}, 0.5};
          break;
        case 4: {
          QVGTypedCurve2dAllocMem(QV_TAG_LINE_STRING, 0, 0, 0, &c, &s);
          std::vector<GPosition2d> pts;
          for (int k = 0; k < 8; ++k) pts.push_back({p.x + k * r / 4, p.y + r * unit(rng)});
          QVLineStringByNumPtsPts2d(static_cast<GLineString2d*>(c.pCurve), 8, pts.data(), &s);
          break;
        }
        default: {
          QVGTypedCurve2dAllocMem(QV_TAG_BSPLINE, 6, 4, 0, &c, &s);
          GBspCurve2d& b = *static_cast<GBspCurve2d*>(c.pCurve);
          for (int k = 0; k < 6; ++k) b.pPoles[k] = {p.x + k * r / 3, p.y + r * unit(rng)};
          // 6 poles + order 4 = 10 knots. The fourfold end knots clamp the curve to its end poles;
          // 1 and 2 split it into three spans.
          const double knots[10] = {0, 0, 0, 0, 1, 2, 3, 3, 3, 3};
          for (int k = 0; k < 10; ++k) b.pKnots[k] = knots[k];
          b.length = -1;
          QVGBspCurveSetProperties2d(&b, 0, &s);
          break;
        }
      }
      if (s != 0) std::fprintf(stderr, "building curve %d: status %d\n", i, s);
      // Copies the struct with its pCurve pointer, so the vector's entry is the one the destructor
      // frees.
      curves.push_back(c);
    }
    fence = {fence_points.data(), static_cast<int32_t>(fence_points.size()), QV_FORM_OPEN,
             QV_SCOPE_PLANAR};
    for (const GTypedCurve2d& c : curves) {
      int located = 0;
      QVGTypedCurveInFence2d(&c, &fence, &located, &s);
      // Failed tests are left out, so the three counts can add up to less than kCurves.
      if (s == 0) ++counts[located];
    }
  }
  ~Drawing() {
    int s = 0;
    for (GTypedCurve2d& c : curves) QVGTypedCurveFreeMem2d(&c, &s);
  }
};

Drawing& drawing() {
  static Drawing d;
  return d;
}

void fence_pick(benchmark::State& state) {
  // Fetched before the loop, so building the drawing is not timed.
  Drawing& d = drawing();
  int failures = 0;
  for (auto _ : state) {
    for (const GTypedCurve2d& c : d.curves) {
      int located = 0, s = 0;
      QVGTypedCurveInFence2d(&c, &d.fence, &located, &s);
      // Adds up over iterations: one failing curve in 50 passes counts 50.
      failures += s != 0;
      benchmark::DoNotOptimize(located);
    }
  }
  state.SetItemsProcessed(state.iterations() * kCurves);
  // The inverted rate is seconds per curve: a 1 ms pass gives 1e-3 / 10000 = 1e-7, which the
  // console shows as 100n.
  state.counters["ns_per_curve"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kCurves,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["outside"] = d.counts[0];
  state.counters["inside"] = d.counts[1];
  state.counters["crossing"] = d.counts[2];
  state.counters["failures"] = failures;
}
BENCHMARK(fence_pick)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
