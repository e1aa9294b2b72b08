// B-spline point evaluation, evaluation with two derivatives and whole-curve arc length: the
// spline kernel (C++), the two exported C entry points a host calls (the spline library's
// KbCurveEvalDeriv / KbCurveArcLength on the exchange record, the geometry library's
// QVBspCurveEval2d / QVArcLengthGBspline2d on a GBspCurve2d), Open CASCADE (through its
// span-caching adaptor Geom2dAdaptor_Curve, and labelled apart, Geom2d_BSplineCurve called
// directly) and SISL, side by side in one run. Before anything is timed every library must give
// the same points (1e-12 relative to the curve's size), derivatives (1e-10 relative) and
// lengths (1e-10 relative) as the kernel, in random and in sorted order; the run stops
// otherwise. The closing table gives the median time over the repetitions and our time over the
// faster peer's for each case.
#include <benchmark/benchmark.h>
#include <kelbra.h>
#include <qvgeom2d.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/common/median_report.h"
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
  TAVbsp_curve record{};            // the spline library's exchange record (weighted poles)
  std::vector<GPosition2d> points;  // Cartesian poles of the geometry library's record
  GBspCurve2d curve{};              // the geometry library's record over points, knots, weights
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
  for (std::size_t i = 0; i < n; ++i) in.points.push_back({in.poles[2 * i], in.poles[2 * i + 1]});
  in.curve.pPoles = in.points.data();
  in.curve.pWeights = rational ? in.weights.data() : nullptr;
  in.curve.pKnots = in.knots.data();
  in.curve.length = -1.0;
  in.curve.numPoles = static_cast<uint32_t>(n);
  in.curve.numKnots = static_cast<uint32_t>(n + k);
  in.curve.rational = rational ? 1 : 0;
  in.curve.order = static_cast<unsigned char>(order);
  in.curve.form = 1;  // open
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
// Each evaluator gives a point (x y) and a point with two derivatives (x y, x' y', x'' y'') at
// t; `sorted` tells that the parameters come in increasing order, for those that keep a span
// hint of their own. kHasLength: the library measures the whole curve's length.

struct KernelEval {
  static constexpr bool kHasLength = true;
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

// The spline library's exported functions on the exchange record.
struct KbEval {
  static constexpr bool kHasLength = true;
  const Input& in;
  explicit KbEval(const Input& i) : in(i) {}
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

// The geometry library's exported functions on its own record. Its length is measured at the
// spline library's arc-length tolerance (setting 15), set here to the same absolute tolerance
// the others are given and put back afterwards.
struct QvEval {
  static constexpr bool kHasLength = true;
  const Input& in;
  double saved_tol;
  explicit QvEval(const Input& i) : in(i), saved_tol(KbGetTolerance(15)) {
    int rc = 0;
    KbSetTolerance(&rc, 15, in.tol);
    if (rc != KB_OK) std::abort();
  }
  ~QvEval() {
    int rc = 0;
    KbSetTolerance(&rc, 15, saved_tol);
  }
  QvEval(const QvEval&) = delete;
  QvEval& operator=(const QvEval&) = delete;
  void point(double t, bool, double* out) {
    GPosition2d p;
    int status = 0;
    QVBspCurveEval2d(in.curve, t, 0, &p, &status);
    out[0] = p.x;
    out[1] = p.y;
  }
  void d2(double t, bool, double* out) {
    GPosition2d p[3];
    int status = 0;
    QVBspCurveEval2d(in.curve, t, 2, p, &status);
    for (int e = 0; e < 3; ++e) {
      out[2 * e] = p[e].x;
      out[2 * e + 1] = p[e].y;
    }
  }
  double length() {
    double l = 0.0;
    int status = 0;
    QVArcLengthGBspline2d(&in.curve, &l, &status);
    if (status != 0) std::abort();
    return l;
  }
};

#if QV_BENCH_OCCT
// Point and two derivatives of an Open CASCADE curve or adaptor, as the other evaluators give
// them.
template <class Curve>
void occt_point(const Curve& c, double t, double* out) {
  gp_Pnt2d p;
  c.D0(t, p);
  out[0] = p.X();
  out[1] = p.Y();
}
template <class Curve>
void occt_d2(const Curve& c, double t, double* out) {
  gp_Pnt2d p;
  gp_Vec2d v1, v2;
  c.D2(t, p, v1, v2);
  out[0] = p.X();
  out[1] = p.Y();
  out[2] = v1.X();
  out[3] = v1.Y();
  out[4] = v2.X();
  out[5] = v2.Y();
}

// Open CASCADE as its users call it: through Geom2dAdaptor_Curve, which keeps the polynomial
// of the last span evaluated (a cache rebuilt when t leaves the span).
struct OcctEval {
  static constexpr bool kHasLength = true;
  const Input& in;
  Geom2dAdaptor_Curve adaptor;
  explicit OcctEval(const Input& i) : in(i), adaptor(i.occt) {}
  void point(double t, bool, double* out) { occt_point(adaptor, t, out); }
  void d2(double t, bool, double* out) { occt_d2(adaptor, t, out); }
  double length() { return GCPnts_AbscissaPoint::Length(adaptor, in.tol); }
};

// Geom2d_BSplineCurve::D0 / D2 called directly (a span search and de Boor at every call); its
// length goes through the adaptor anyway, so it has none of its own.
struct OcctDirectEval {
  static constexpr bool kHasLength = false;
  const Input& in;
  explicit OcctDirectEval(const Input& i) : in(i) {}
  void point(double t, bool, double* out) { occt_point(*in.occt, t, out); }
  void d2(double t, bool, double* out) { occt_d2(*in.occt, t, out); }
  double length() { return 0.0; }
};
#endif

#if QV_BENCH_SISL
struct SislEval {
  static constexpr bool kHasLength = true;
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

constexpr double kPointAgreement = 1e-12;       // relative to the curve's size
constexpr double kDerivativeAgreement = 1e-10;  // relative to the derivatives' size
constexpr double kLengthAgreement = 1e-10;      // relative

// Points, derivatives (every seventh parameter, in random and in sorted order, so that span
// hints and caches are exercised as they are timed) and the length against the kernel's.
template <class Lib>
bool agrees(const char* lib, Input& in) {
  double worst_point = 0.0, worst_derivative = 0.0, d_scale = 0.0;
  for (const bool sorted : {false, true}) {
    const std::vector<double>& ts = sorted ? in.sorted_t : in.random_t;
    KernelEval ref(in);
    Lib other(in), other_point(in);
    for (std::size_t i = 0; i < kParams; i += 7) {
      const double t = ts[i];
      double a[6], b[6], p[2];
      ref.d2(t, sorted, a);
      other.d2(t, sorted, b);
      other_point.point(t, sorted, p);
      worst_point = std::max({worst_point, std::hypot(a[0] - b[0], a[1] - b[1]),
                              std::hypot(a[0] - p[0], a[1] - p[1])});
      for (int e = 2; e < 6; ++e) {
        worst_derivative = std::max(worst_derivative, std::fabs(a[e] - b[e]));
        d_scale = std::max(d_scale, std::fabs(a[e]));
      }
    }
  }
  double dl = 0.0;
  char length[64] = "none";
  if constexpr (Lib::kHasLength) {
    const double l = Lib(in).length();
    dl = std::fabs(l - in.length) / in.length;
    std::snprintf(length, sizeof length, "%.15g (%.1e)", l, dl);
  }
  std::printf("  %-12s %-12s points %.1e  derivatives %.1e  length %s\n", in.name.c_str(), lib,
              worst_point / in.scale, worst_derivative / d_scale, length);
  return worst_point <= kPointAgreement * in.scale &&
         worst_derivative <= kDerivativeAgreement * d_scale && dl <= kLengthAgreement;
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
  if constexpr (Lib::kHasLength)
    benchmark::RegisterBenchmark(("length/" + in->name + "/whole/" + lib).c_str(),
                                 [in](benchmark::State& s) { bench_length<Lib>(s, in); })
        ->Unit(benchmark::kMicrosecond);
}

// The closing table: for each case the median time of every library and ours over the faster
// peer's (the least of the peers' columns), for the kernel and for both exported entry points.
void print_ratios(const bench::MedianReporter& reporter) {
  if (!reporter.print_heading("per point for evaluation, per call for length")) return;
  const char* ours[] = {"kernel", "kb", "qv"};
  const char* peers[] = {"occt", "occt_direct", "sisl"};
  std::printf("%-26s", "case");
  for (const char* lib : ours) std::printf(" %11s", lib);
  for (const char* lib : peers) std::printf(" %11s", lib);
  std::printf("  %8s %8s %8s\n", "kernel/", "KB/", "QV/");
  for (const auto& c : reporter.cases()) {
    const std::string& name = c.name;
    const auto& libs = c.seconds;  // a plain reference: lambdas may capture it
    const bool per_point = name.rfind("length/", 0) != 0;
    const double unit = per_point ? 1e9 / kParams : 1e6;  // ns a point, or us a call
    const char* u = per_point ? "ns" : "us";
    auto get = [&libs, unit](const char* lib) {
      const auto it = libs.find(lib);
      return it == libs.end() ? -1.0 : it->second * unit;
    };
    auto cell = [u](double v) {
      if (v < 0)
        std::printf(" %11s", "-");
      else
        std::printf(" %9.3f%s", v, u);
    };
    double best = -1.0;
    for (const char* lib : peers) {
      const double p = get(lib);
      if (p > 0 && (best < 0 || p < best)) best = p;
    }
    std::printf("%-26s", name.c_str());
    for (const char* lib : ours) cell(get(lib));
    for (const char* lib : peers) cell(get(lib));
    std::printf(" ");
    for (const char* lib : ours) {
      const double v = get(lib);
      if (best > 0 && v > 0)
        std::printf(" %8.3f", v / best);
      else
        std::printf(" %8s", "-");
    }
    std::printf("\n");
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> args = bench::with_default_repetitions(argc, argv);
  int count = static_cast<int>(args.size()) - 1;
  benchmark::Initialize(&count, args.data());
  inputs().push_back(std::make_unique<Input>(make_input("cubic8", 4, 8, false, 1)));
  inputs().push_back(std::make_unique<Input>(make_input("cubic1000", 4, 1000, false, 2)));
  inputs().push_back(std::make_unique<Input>(make_input("rational200", 3, 200, true, 3)));
  std::printf(
      "Agreement with the kernel (points relative to the curve's size, at most %.0e; "
      "derivatives relative to their size, at most %.0e; length relative, at most %.0e):\n",
      kPointAgreement, kDerivativeAgreement, kLengthAgreement);
  bool ok = true;
  for (auto& in : inputs()) {
    in->length = KernelEval(*in).length();
    ok = agrees<KbEval>("kb", *in) && ok;
    ok = agrees<QvEval>("qv", *in) && ok;
#if QV_BENCH_OCCT
    ok = agrees<OcctEval>("occt", *in) && ok;
    ok = agrees<OcctDirectEval>("occt_direct", *in) && ok;
#endif
#if QV_BENCH_SISL
    ok = agrees<SislEval>("sisl", *in) && ok;
#endif
  }
  if (!ok) {
    std::fprintf(stderr, "The libraries disagree: nothing timed.\n");
    return 1;
  }
  for (auto& in : inputs()) {
    register_lib<KernelEval>("kernel", in.get());
    register_lib<KbEval>("kb", in.get());
    register_lib<QvEval>("qv", in.get());
#if QV_BENCH_OCCT
    register_lib<OcctEval>("occt", in.get());
    register_lib<OcctDirectEval>("occt_direct", in.get());
#endif
#if QV_BENCH_SISL
    register_lib<SislEval>("sisl", in.get());
#endif
  }
  bench::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  print_ratios(reporter);
  benchmark::Shutdown();
#if QV_BENCH_SISL
  for (auto& in : inputs()) freeCurve(in->sisl);
#endif
  return 0;
}
