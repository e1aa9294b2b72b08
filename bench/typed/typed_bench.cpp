// The cost of the typed layer: position from parameter, length and range box through a typed
// curve against the kind's own function, for a line, an arc, a cubic B-spline of 1,000 poles and
// a complex string of 1,000 members. Each pair is registered side by side (typed first); the
// position benchmarks cycle through 64 parameters prepared once.
#include <benchmark/benchmark.h>
#include <qvgeom2d.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace {

// The modulus in positions() and the number of parameters pushed for each kind in Inputs both come
// from this, so an index never runs past the end of a parameter vector.
constexpr int kProbes = 64;
// With order 4 this gives 1,004 knots and 997 spans of length 1, hence the spline parameter range
// 0 to 997.
constexpr int kPoles = 1000;
constexpr int kMembers = 1000;

// Owns the four curves and the typed wrappers around them. The wrappers hold the addresses of
// sibling members, so a copied or moved object would still point into the old one; in() keeps a
// single instance in place.
struct Inputs {
  GLine2d line{};
  GArc2d arc{};
  GBspCurve2d spline{};
  GComplexString2d chain{};
  GTypedCurve2d typed_line{}, typed_arc{}, typed_spline{}, typed_chain{};
  std::vector<double> line_t, arc_t, spline_t, chain_t;

  Inputs() {
    int s = 0;
    const GPosition2d a{0, 0}, b{3, 4};
    QVLineByPtPt2d(&line, &a, &b, &s);
    // An ellipse with semi-axes 2 and 1 about (1, 1), run from 0.3 to 4.0 with orientation 1. With
    // a ratio other than 1 its length has no elementary formula, unlike a circle's.
    arc = GArc2d{{{1, 1}, {2, 0}, 0.5, 1}, 0.3, 4.0};
    // A cubic through a random walk of poles on uniform interior knots.
    QVGBspCurve2dAllocMem(kPoles, 4, 0, &spline, &s);
    // The fixed seed makes every run use the same poles and probes. The probes further down draw
    // from this same generator, so a change in the number of draws here changes them too.
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> step(-1, 1);
    GPosition2d p{0, 0};
    for (int i = 0; i < kPoles; ++i) {
      // x moves by 1 + step, which lies between 0 and 2, so the walk never goes back in x while y
      // wanders both ways.
      p = {p.x + 1 + step(rng), p.y + step(rng)};
      spline.pPoles[i] = p;
    }
    // Four equal knots at each end clamp the cubic to its first and last pole. Indices 0 to 3 give
    // 0, index 4 gives 1, index 999 gives 996, and indices 1000 to 1003 give 997.
    for (int i = 0; i < kPoles + 4; ++i)
      spline.pKnots[i] = i < 4 ? 0.0 : i >= kPoles ? kPoles - 3.0 : i - 3.0;
    spline.length = -1;
    QVGBspCurveSetProperties2d(&spline, 0, &s);
    // A chain of alternating lines and quarter circles along a zigzag.
    chain.pCurves = static_cast<GTypedCurve2d*>(QVCalloc(kMembers, sizeof(GTypedCurve2d)));
    chain.numCurves = kMembers;
    // The running end of the chain: each member starts here and then moves it on, which keeps the
    // string free of gaps. The first line goes from (0, 0) to (1, 0), and the first arc from there
    // to (2, 1).
    GPosition2d at{0, 0};
    for (int i = 0; i < kMembers; ++i) {
      GTypedCurve2d& m = chain.pCurves[i];
      if (i % 2 == 0) {
        // The allocation must come before the write through m.pCurve, and its tag must match the
        // type in the cast that follows.
        QVGTypedCurve2dAllocMem(QV_TAG_LINE, 0, 0, 0, &m, &s);
        const GPosition2d to{at.x + 1, at.y};
        QVLineByPtPt2d(static_cast<GLine2d*>(m.pCurve), &at, &to, &s);
        at = to;
      } else {  // from `at` a quarter turn up and right about (at.x, at.y + 1)
        // At 1.5 pi the unit circle about (at.x, at.y + 1) passes through `at`, and at 2 pi
        // through (at.x + 1, at.y + 1), which becomes the next start.
        QVGTypedCurve2dAllocMem(QV_TAG_ARC, 0, 0, 0, &m, &s);
        *static_cast<GArc2d*>(m.pCurve) = GArc2d{
            {{at.x, at.y + 1}, {1, 0}, 1.0, 1}, 1.5 * std::numbers::pi, 2 * std::numbers::pi};
        at = {at.x + 1, at.y + 1};
      }
    }
    // Typed and direct benchmarks read the very same curve data, so a difference in time comes
    // from the route to it and not from the geometry.
    typed_line = {&line, QV_TAG_LINE};
    typed_arc = {&arc, QV_TAG_ARC};
    typed_spline = {&spline, QV_TAG_BSPLINE};
    typed_chain = {&chain, QV_TAG_COMPLEX_STRING};
    std::uniform_real_distribution<double> u(0, 1);
    for (int i = 0; i < kProbes; ++i) {
      // One random fraction serves all four kinds, so probe i lies at the same relative place in
      // each parameter range.
      const double r = u(rng);
      // 5 is the distance from (0, 0) to (3, 4). For r = 0.5 the four parameters are 2.5, 2.15,
      // 498.5 and 500.
      line_t.push_back(5 * r);
      arc_t.push_back(0.3 + 3.7 * r);
      spline_t.push_back((kPoles - 3.0) * r);
      chain_t.push_back(kMembers * r);
    }
  }
};

// The inputs are built on the first call and shared by all benchmarks. The lambdas call this
// inside the timed loop, so both halves of a pair carry the same small cost of the static's guard
// check.
Inputs& in() {
  static Inputs i;
  return i;
}

// Times one position call per iteration. The callable is a template parameter, so the compiler can
// inline the lambda and no indirect call is added to either half of a pair.
template <class F>
void positions(benchmark::State& state, const std::vector<double>& ts, F&& f) {
  GPosition2d p;
  int s = 0, i = 0;
  for (auto _ : state) {
    f(ts[static_cast<std::size_t>(i)], &p, &s);
    // Forces the point to be produced; without it the compiler could drop work whose result is
    // never read.
    benchmark::DoNotOptimize(p);
    i = (i + 1) % kProbes;
  }
  // The status is looked at after the loop, so the test adds nothing to the measured time.
  if (s != QV_OK) state.SkipWithError("a call failed");
}

// The counterpart of positions() for queries without a parameter: the same input is measured on
// every iteration.
template <class F>
void once(benchmark::State& state, F&& f) {
  int s = 0;
  for (auto _ : state) {
    f(&s);
    // Makes the compiler assume that memory has changed, so it cannot carry values loaded in one
    // iteration over to the next.
    benchmark::ClobberMemory();
  }
  if (s != QV_OK) state.SkipWithError("a call failed");
}

// ---- position from parameter ----
void BM_position_line_typed(benchmark::State& st) {
  positions(st, in().line_t, [](double t, GPosition2d* p, int* s) {
    QVGTypedCurveGetPositionFromParameter2d(&in().typed_line, t, p, s);
  });
}
void BM_position_line_direct(benchmark::State& st) {
  positions(st, in().line_t, [](double t, GPosition2d* p, int* s) {
    QVLineGetPositionFromParameter2d(&in().line, t, p, s);
  });
}
void BM_position_arc_typed(benchmark::State& st) {
  positions(st, in().arc_t, [](double t, GPosition2d* p, int* s) {
    QVGTypedCurveGetPositionFromParameter2d(&in().typed_arc, t, p, s);
  });
}
void BM_position_arc_direct(benchmark::State& st) {
  positions(st, in().arc_t, [](double t, GPosition2d* p, int* s) {
    QVArcGetPositionFromParameter2d(&in().arc, t, p, s);
  });
}
void BM_position_spline_typed(benchmark::State& st) {
  positions(st, in().spline_t, [](double t, GPosition2d* p, int* s) {
    QVGTypedCurveGetPositionFromParameter2d(&in().typed_spline, t, p, s);
  });
}
void BM_position_spline_direct(benchmark::State& st) {
  positions(st, in().spline_t, [](double t, GPosition2d* p, int* s) {
    QVGBspCurveGetPositionFromParameter2d(&in().spline, t, p, s);
  });
}
void BM_position_chain_typed(benchmark::State& st) {
  positions(st, in().chain_t, [](double t, GPosition2d* p, int* s) {
    QVGTypedCurveGetPositionFromParameter2d(&in().typed_chain, t, p, s);
  });
}
void BM_position_chain_direct(benchmark::State& st) {
  positions(st, in().chain_t, [](double t, GPosition2d* p, int* s) {
    QVComplexStringGetPositionFromParameter2d(&in().chain, t, p, s);
  });
}

// ---- length ----
void BM_length_line_typed(benchmark::State& st) {
  // Declared outside the loop and captured by reference; the lambda passes it to DoNotOptimize
  // itself because once() never sees the result.
  double l;
  once(st, [&](int* s) {
    QVTypedCurveLength2d(&in().typed_line, &l, s);
    benchmark::DoNotOptimize(l);
  });
}
void BM_length_line_direct(benchmark::State& st) {
  double l;
  once(st, [&](int* s) {
    QVLineGetLength2d(&in().line, &l, s);
    benchmark::DoNotOptimize(l);
  });
}
void BM_length_arc_typed(benchmark::State& st) {
  double l;
  once(st, [&](int* s) {
    QVTypedCurveLength2d(&in().typed_arc, &l, s);
    benchmark::DoNotOptimize(l);
  });
}
void BM_length_arc_direct(benchmark::State& st) {
  double l;
  once(st, [&](int* s) {
    QVArcGetLength2d(&in().arc, &l, s);
    benchmark::DoNotOptimize(l);
  });
}
void BM_length_spline_typed(benchmark::State& st) {
  double l;
  once(st, [&](int* s) {
    QVTypedCurveLength2d(&in().typed_spline, &l, s);
    benchmark::DoNotOptimize(l);
  });
}
void BM_length_spline_direct(benchmark::State& st) {
  double l;
  once(st, [&](int* s) {
    QVArcLengthGBspline2d(&in().spline, &l, s);
    benchmark::DoNotOptimize(l);
  });
}
void BM_length_chain_typed(benchmark::State& st) {
  double l;
  once(st, [&](int* s) {
    QVTypedCurveLength2d(&in().typed_chain, &l, s);
    benchmark::DoNotOptimize(l);
  });
}
void BM_length_chain_direct(benchmark::State& st) {
  double l;
  once(st, [&](int* s) {
    QVArcLengthComplexString2d(&in().chain, &l, s);
    benchmark::DoNotOptimize(l);
  });
}

// ---- range box ----
void BM_box_line_typed(benchmark::State& st) {
  GBox2d b;
  once(st, [&](int* s) {
    QVTypedCurveRangeBox2d(&in().typed_line, &b, s);
    benchmark::DoNotOptimize(b);
  });
}
void BM_box_line_direct(benchmark::State& st) {
  GBox2d b;
  once(st, [&](int* s) {
    QVLineRangeBox2d(&in().line, &b, s);
    benchmark::DoNotOptimize(b);
  });
}
void BM_box_arc_typed(benchmark::State& st) {
  GBox2d b;
  once(st, [&](int* s) {
    QVTypedCurveRangeBox2d(&in().typed_arc, &b, s);
    benchmark::DoNotOptimize(b);
  });
}
void BM_box_arc_direct(benchmark::State& st) {
  GBox2d b;
  once(st, [&](int* s) {
    QVArcRangeBox2d(&in().arc, &b, s);
    benchmark::DoNotOptimize(b);
  });
}
void BM_box_spline_typed(benchmark::State& st) {
  GBox2d b;
  once(st, [&](int* s) {
    QVTypedCurveRangeBox2d(&in().typed_spline, &b, s);
    benchmark::DoNotOptimize(b);
  });
}
void BM_box_spline_direct(benchmark::State& st) {
  GBox2d b;
  once(st, [&](int* s) {
    QVBspCurveRangeBox2d(&in().spline, &b, s);
    benchmark::DoNotOptimize(b);
  });
}
void BM_box_chain_typed(benchmark::State& st) {
  GBox2d b;
  once(st, [&](int* s) {
    QVTypedCurveRangeBox2d(&in().typed_chain, &b, s);
    benchmark::DoNotOptimize(b);
  });
}
void BM_box_chain_direct(benchmark::State& st) {
  GBox2d b;
  once(st, [&](int* s) {
    QVComplexStringRangeBox2d(&in().chain, &b, s);
    benchmark::DoNotOptimize(b);
  });
}

}  // namespace

// Benchmarks run in the order of registration, so each typed row is printed directly above its
// direct one. A new pair should be kept adjacent in the same way.
BENCHMARK(BM_position_line_typed);
BENCHMARK(BM_position_line_direct);
BENCHMARK(BM_position_arc_typed);
BENCHMARK(BM_position_arc_direct);
BENCHMARK(BM_position_spline_typed);
BENCHMARK(BM_position_spline_direct);
BENCHMARK(BM_position_chain_typed);
BENCHMARK(BM_position_chain_direct);
BENCHMARK(BM_length_line_typed);
BENCHMARK(BM_length_line_direct);
BENCHMARK(BM_length_arc_typed);
BENCHMARK(BM_length_arc_direct);
BENCHMARK(BM_length_spline_typed);
BENCHMARK(BM_length_spline_direct);
BENCHMARK(BM_length_chain_typed);
BENCHMARK(BM_length_chain_direct);
BENCHMARK(BM_box_line_typed);
BENCHMARK(BM_box_line_direct);
BENCHMARK(BM_box_arc_typed);
BENCHMARK(BM_box_arc_direct);
BENCHMARK(BM_box_spline_typed);
BENCHMARK(BM_box_spline_direct);
BENCHMARK(BM_box_chain_typed);
BENCHMARK(BM_box_chain_direct);
BENCHMARK_MAIN();
