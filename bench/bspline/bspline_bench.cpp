// B-spline point evaluation, evaluation with two derivatives and whole-curve arc length: the
// spline kernel (C++), the spline library's C interface, Open CASCADE and SISL, side by side in
// one run. Before anything is timed every library must give the same points (1e-12 relative
// to the curve's size) and the same lengths (1e-10 relative); the run aborts otherwise. The
// closing table gives our time over the faster peer's for each case.
#include <benchmark/benchmark.h>
#include <kelbra.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/kelbra/core/arclength.h"
#include "platform/kelbra/core/basis.h"
#include "platform/kelbra/core/eval.h"

#if QV_BENCH_OCCT
#include <GCPnts_AbscissaPoint.hxx>
#include <Geom2dAdaptor_Curve.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt2d.hxx>
#endif
#if QV_BENCH_SISL
#include <sisl.h>
#endif

namespace {

constexpr std::size_t kParams = 1000000;
// Arc length asked for: 1e-12 relative to the curve's length (absolute tolerance below).
constexpr double kLengthRelative = 1e-12;

struct Input {
  std::string name;
  int order = 0;
  std::size_t n = 0;
  std::vector<double> knots;     // order + n
  std::vector<double> poles;     // Cartesian x y
  std::vector<double> weights;   // empty: polynomial
  std::vector<double> weighted;  // w x, w y (the kernel view)
  std::vector<double> record_poles;
  TAVbsp_curve record{};
  kelbra::CurveView view;
  std::vector<double> random_t, sorted_t;
  double scale = 0.0;     // largest pole coordinate
  double length = 0.0;    // the kernel's length
  double tol = 0.0;       // absolute length tolerance: 1e-12 of the control polygon's length
  double sisl_tol = 0.0;  // SISL's geometric resolution for its length (see make_input)
#if QV_BENCH_OCCT
  Handle(Geom2d_BSplineCurve) occt;
#endif
#if QV_BENCH_SISL
  SISLCurve* sisl = nullptr;
  std::vector<double> sisl_coef;
#endif
};

// A clamped curve whose poles follow a random walk with slowly turning steps (a wiggly curve
// without cusps) over distinct knots with uneven gaps.
Input make_input(const std::string& name, int order, std::size_t n, bool rational,
                 std::uint64_t seed) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  Input in;
  in.name = name;
  in.order = order;
  in.n = n;
  const std::size_t k = static_cast<std::size_t>(order);
  in.knots.assign(k, 0.0);
  double t = 0.0;
  while (in.knots.size() < n) {
    t += 0.5 + unit(rng);
    in.knots.push_back(t);
  }
  t += 0.5 + unit(rng);
  in.knots.resize(n + k, t);
  double x = 0.0, y = 0.0, heading = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    in.poles.push_back(x);
    in.poles.push_back(y);
    heading += (unit(rng) - 0.5) * 1.5;
    const double step = 0.5 + unit(rng);
    x += step * std::cos(heading);
    y += step * std::sin(heading);
    if (rational) in.weights.push_back(0.5 + 1.5 * unit(rng));
  }
  for (double v : in.poles) in.scale = std::max(in.scale, std::fabs(v));
  for (std::size_t i = 0; i < n; ++i) {
    const double w = rational ? in.weights[i] : 1.0;
    in.weighted.push_back(w * in.poles[2 * i]);
    in.weighted.push_back(w * in.poles[2 * i + 1]);
    in.record_poles.insert(in.record_poles.end(),
                           {in.weighted[2 * i], in.weighted[2 * i + 1], 0.0});
  }
  in.view.order = order;
  in.view.dim = 2;
  in.view.num_poles = n;
  in.view.poles = rational ? in.weighted.data() : in.poles.data();
  in.view.weights = rational ? in.weights.data() : nullptr;
  in.view.homogeneous = rational;
  in.view.knots = in.knots;
  in.record.order = static_cast<int16_t>(order);
  in.record.non_uniform = 1;
  in.record.num_poles = static_cast<int32_t>(n);
  in.record.poles = in.record_poles.data();
  in.record.num_knots = static_cast<int32_t>(n + k);
  in.record.knots = in.knots.data();
  in.record.rational = rational ? 1 : 0;
  in.record.weights = rational ? in.weights.data() : nullptr;
  const double lo = in.knots[k - 1], hi = in.knots[n];
  std::uniform_real_distribution<double> at(lo, hi);
  in.random_t.resize(kParams);
  for (double& v : in.random_t) v = at(rng);
  in.sorted_t = in.random_t;
  std::sort(in.sorted_t.begin(), in.sorted_t.end());
  double polygon = 0.0;
  for (std::size_t i = 1; i < n; ++i)
    polygon += std::hypot(in.poles[2 * i] - in.poles[2 * i - 2],
                          in.poles[2 * i + 1] - in.poles[2 * i - 1]);
  in.tol = kLengthRelative * polygon;
  // s1240 takes a geometric resolution, not a length tolerance: its length errs by about a
  // thousand times that value, so it needs one of 1e-13 of the length to agree to 1e-10.
  in.sisl_tol = 1e-13 * polygon;
#if QV_BENCH_OCCT
  {
    const int distinct = static_cast<int>(n) - order + 2;
    TColgp_Array1OfPnt2d poles(1, static_cast<int>(n));
    TColStd_Array1OfReal weights(1, static_cast<int>(n));
    TColStd_Array1OfReal knots(1, distinct);
    TColStd_Array1OfInteger mults(1, distinct);
    for (std::size_t i = 0; i < n; ++i) {
      poles.SetValue(static_cast<int>(i) + 1, gp_Pnt2d(in.poles[2 * i], in.poles[2 * i + 1]));
      weights.SetValue(static_cast<int>(i) + 1, rational ? in.weights[i] : 1.0);
    }
    for (int j = 0; j < distinct; ++j) {
      knots.SetValue(j + 1, in.knots[k - 1 + static_cast<std::size_t>(j)]);
      mults.SetValue(j + 1, j == 0 || j == distinct - 1 ? order : 1);
    }
    in.occt = rational ? new Geom2d_BSplineCurve(poles, weights, knots, mults, order - 1)
                       : new Geom2d_BSplineCurve(poles, knots, mults, order - 1);
  }
#endif
#if QV_BENCH_SISL
  if (rational) {
    for (std::size_t i = 0; i < n; ++i)
      in.sisl_coef.insert(in.sisl_coef.end(),
                          {in.weighted[2 * i], in.weighted[2 * i + 1], in.weights[i]});
  } else {
    in.sisl_coef = in.poles;
  }
  in.sisl = newCurve(static_cast<int>(n), order, in.knots.data(), in.sisl_coef.data(),
                     rational ? 2 : 1, 2, 1);
#endif
  return in;
}

std::vector<std::unique_ptr<Input>>& inputs() {
  static std::vector<std::unique_ptr<Input>> all;
  return all;
}

// ---- the libraries, one point at a time ---------------------------------------------------

struct KernelEval {
  const Input& in;
  std::size_t span;
  explicit KernelEval(const Input& i) : in(i), span(static_cast<std::size_t>(i.order) - 1) {}
  void point(double t, bool sorted, double* out) {
    span = sorted ? kelbra::find_span_hint(in.knots, in.order, in.n, t, span)
                  : kelbra::find_span(in.knots, in.order, in.n, t);
    if (kelbra::evaluate_point_on_span(in.view, span, t, out) != KB_OK) std::abort();
  }
  void d2(double t, bool sorted, double* out) {
    span = sorted ? kelbra::find_span_hint(in.knots, in.order, in.n, t, span)
                  : kelbra::find_span(in.knots, in.order, in.n, t);
    if (kelbra::evaluate_on_span(in.view, span, t, 2, out) != KB_OK) std::abort();
  }
  double length() {
    double l = 0.0;
    if (kelbra::arc_length(in.view, kelbra::domain_start(in.view), kelbra::domain_end(in.view),
                           in.tol, &l) != KB_OK)
      std::abort();
    return l;
  }
};

struct AbiEval {
  const Input& in;
  explicit AbiEval(const Input& i) : in(i) {}
  void point(double t, bool, double* out) {
    double o[3];
    int rc = 0;
    KbCurveEvalDeriv(&in.record, t, 0, o, &rc);
    out[0] = o[0];
    out[1] = o[1];
  }
  void d2(double t, bool, double* out) {
    double o[9];
    int rc = 0;
    KbCurveEvalDeriv(&in.record, t, 2, o, &rc);
    for (int e = 0; e < 3; ++e) {
      out[2 * e] = o[3 * e];
      out[2 * e + 1] = o[3 * e + 1];
    }
  }
  double length() {
    double l = 0.0;
    int rc = 0;
    KbCurveArcLength(&in.record, in.tol, &l, &rc);
    if (rc != KB_OK) std::abort();
    return l;
  }
};

#if QV_BENCH_OCCT
struct OcctEval {
  const Input& in;
  explicit OcctEval(const Input& i) : in(i) {}
  void point(double t, bool, double* out) {
    gp_Pnt2d p;
    in.occt->D0(t, p);
    out[0] = p.X();
    out[1] = p.Y();
  }
  void d2(double t, bool, double* out) {
    gp_Pnt2d p;
    gp_Vec2d v1, v2;
    in.occt->D2(t, p, v1, v2);
    out[0] = p.X();
    out[1] = p.Y();
    out[2] = v1.X();
    out[3] = v1.Y();
    out[4] = v2.X();
    out[5] = v2.Y();
  }
  double length() {
    Geom2dAdaptor_Curve adaptor(in.occt);
    return GCPnts_AbscissaPoint::Length(adaptor, in.tol);
  }
};
#endif

#if QV_BENCH_SISL
struct SislEval {
  const Input& in;
  int left = 0;  // SISL's own span hint
  explicit SislEval(const Input& i) : in(i) {}
  void point(double t, bool, double* out) {
    int stat = 0;
    s1221(in.sisl, 0, t, &left, out, &stat);
  }
  void d2(double t, bool, double* out) {
    int stat = 0;
    s1221(in.sisl, 2, t, &left, out, &stat);
  }
  double length() {
    double l = 0.0;
    int stat = 0;
    s1240(in.sisl, in.sisl_tol, &l, &stat);
    if (stat < 0) std::abort();
    return l;
  }
};
#endif

// ---- agreement before timing ----------------------------------------------------------------

template <class Lib>
bool agrees(const char* lib, Input& in) {
  KernelEval ref(in);
  Lib other(in);
  double worst_point = 0.0, worst_derivative = 0.0, d_scale = 0.0;
  for (std::size_t i = 0; i < kParams; i += 7) {
    const double t = in.random_t[i];
    double a[6], b[6];
    ref.d2(t, false, a);
    other.d2(t, false, b);
    double p[2];
    other.point(t, false, p);
    worst_point = std::max(
        {worst_point, std::hypot(a[0] - b[0], a[1] - b[1]), std::hypot(a[0] - p[0], a[1] - p[1])});
    for (int e = 2; e < 6; ++e) {
      worst_derivative = std::max(worst_derivative, std::fabs(a[e] - b[e]));
      d_scale = std::max(d_scale, std::fabs(a[e]));
    }
  }
  const double l = other.length();
  const double dl = std::fabs(l - in.length) / in.length;
  std::printf("  %-12s %-8s points %.1e  derivatives %.1e  length %.15g (%.1e)\n", in.name.c_str(),
              lib, worst_point / in.scale, worst_derivative / d_scale, l, dl);
  return worst_point <= 1e-12 * in.scale && worst_derivative <= 1e-10 * d_scale && dl <= 1e-10;
}

// ---- the benchmarks ---------------------------------------------------------------------------

template <class Lib>
void bench_point(benchmark::State& state, Input* in, bool sorted) {
  Lib lib(*in);
  const std::vector<double>& ts = sorted ? in->sorted_t : in->random_t;
  for (auto _ : state) {
    double sum = 0.0;
    for (double t : ts) {
      double p[2];
      lib.point(t, sorted, p);
      sum += p[0] + p[1];
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * ts.size()));
}

template <class Lib>
void bench_d2(benchmark::State& state, Input* in, bool sorted) {
  Lib lib(*in);
  const std::vector<double>& ts = sorted ? in->sorted_t : in->random_t;
  for (auto _ : state) {
    double sum = 0.0;
    for (double t : ts) {
      double p[6];
      lib.d2(t, sorted, p);
      sum += p[0] + p[3] + p[5];
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * ts.size()));
}

template <class Lib>
void bench_length(benchmark::State& state, Input* in) {
  Lib lib(*in);
  for (auto _ : state) benchmark::DoNotOptimize(lib.length());
}

template <class Lib>
void register_lib(const char* lib, Input* in) {
  for (const bool sorted : {false, true}) {
    const std::string order = sorted ? "sorted" : "random";
    benchmark::RegisterBenchmark(
        ("point/" + in->name + "/" + order + "/" + lib).c_str(),
        [in, sorted](benchmark::State& s) { bench_point<Lib>(s, in, sorted); })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(
        ("d2/" + in->name + "/" + order + "/" + lib).c_str(),
        [in, sorted](benchmark::State& s) { bench_d2<Lib>(s, in, sorted); })
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::RegisterBenchmark(("length/" + in->name + "/whole/" + lib).c_str(),
                               [in](benchmark::State& s) { bench_length<Lib>(s, in); })
      ->Unit(benchmark::kMicrosecond);
}

// Keeps every run's time and prints, after the usual table, our time over the faster peer's.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Iteration) continue;
      const double seconds =
          r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
      times_[r.benchmark_name()] = seconds;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\nOurs over the faster peer (per point for evaluation, per call for length):\n");
    std::printf("%-34s %12s %12s %12s %12s  %8s %8s\n", "case", "kernel", "C ABI", "OCCT", "SISL",
                "kernel/", "ABI/");
    std::map<std::string, std::map<std::string, double>> cases;
    for (const auto& [name, seconds] : times_) {
      const auto cut = name.rfind('/');
      cases[name.substr(0, cut)][name.substr(cut + 1)] = seconds;
    }
    for (const auto& entry : cases) {
      const std::string& name = entry.first;
      const auto& libs = entry.second;  // a plain reference: lambdas may capture it
      const bool per_point = name.rfind("length/", 0) != 0;
      const double unit = per_point ? 1e9 / kParams : 1e6;  // ns a point, or us a call
      auto get = [&](const char* lib) {
        const auto it = libs.find(lib);
        return it == libs.end() ? -1.0 : it->second * unit;
      };
      const double k = get("kernel"), a = get("abi"), o = get("occt"), s = get("sisl");
      double best = -1.0;
      for (double p : {o, s})
        if (p > 0 && (best < 0 || p < best)) best = p;
      std::printf("%-34s %10.3f%s %10.3f%s %10.3f%s %10.3f%s  %8.3f %8.3f\n", name.c_str(), k,
                  per_point ? "ns" : "us", a, per_point ? "ns" : "us", o, per_point ? "ns" : "us",
                  s, per_point ? "ns" : "us", best > 0 ? k / best : -1.0,
                  best > 0 ? a / best : -1.0);
    }
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  inputs().push_back(std::make_unique<Input>(make_input("cubic8", 4, 8, false, 1)));
  inputs().push_back(std::make_unique<Input>(make_input("cubic1000", 4, 1000, false, 2)));
  inputs().push_back(std::make_unique<Input>(make_input("rational200", 3, 200, true, 3)));
  std::printf(
      "Agreement with the kernel (points and derivatives relative to the curve's size "
      "and the derivatives' size; length relative):\n");
  bool ok = true;
  for (auto& in : inputs()) {
    in->length = KernelEval(*in).length();
    ok = agrees<AbiEval>("C ABI", *in) && ok;
#if QV_BENCH_OCCT
    ok = agrees<OcctEval>("OCCT", *in) && ok;
#endif
#if QV_BENCH_SISL
    ok = agrees<SislEval>("SISL", *in) && ok;
#endif
  }
  if (!ok) {
    std::fprintf(stderr, "The libraries disagree: nothing timed.\n");
    return 1;
  }
  for (auto& in : inputs()) {
    register_lib<KernelEval>("kernel", in.get());
    register_lib<AbiEval>("abi", in.get());
#if QV_BENCH_OCCT
    register_lib<OcctEval>("occt", in.get());
#endif
#if QV_BENCH_SISL
    register_lib<SislEval>("sisl", in.get());
#endif
  }
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
#if QV_BENCH_SISL
  for (auto& in : inputs()) freeCurve(in->sisl);
#endif
  return 0;
}
