// B-spline editing and fitting: knot insertion, order elevation 3 to 5, interpolation through
// 10^4 points, approximation of 10^4 noisy points within a tolerance, and evaluation at 10^6
// sorted parameters, the library's C interface beside Open CASCADE (and SciPy's
// make_interp_spline for interpolation, through Debian's python3) in one run. Before anything is
// timed every answer is checked: the edits keep the curve (1e-12 of its size), the
// interpolations pass through the points, the approximations stay within the tolerance, and the
// evaluations agree; the run aborts otherwise. The closing table gives our time over the faster
// peer's.
#include <benchmark/benchmark.h>
#include <qvgeom2d.h>

#include <Geom2dAPI_Interpolate.hxx>
#include <Geom2dAPI_PointsToBSpline.hxx>
#include <Geom2dAPI_ProjectPointOnCurve.hxx>
#include <Geom2dAdaptor_Curve.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt2d.hxx>
#include <TColgp_HArray1OfPnt2d.hxx>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/common/median_report.h"

namespace {

// Builds seeded test curves and point sets, puts the same work through the QV C calls and Open
// CASCADE, and prints timings followed by a ratio table. main completes the one Inputs object
// first, because the checks and benchmarks all read it through inputs(). Spline holds the master
// data: record() lends it to the C interface and occt() copies it into an Open CASCADE curve.
// check_everything also runs SciPy once and leaves the result in scipy(), from which main decides
// whether to register a SciPy benchmark. RatioReporter then works from the medians its base class
// collects.
constexpr int kPoints = 10000;
constexpr int kParams = 1000000;
// Five deviations of the noise. A point is moved further than that with probability exp(-12.5),
// about 4e-6, so among 10^4 points about 0.04 are expected to lie further than this from the
// undisturbed wave.
constexpr double kApproxTol = 5e-3;  // noise of deviation 1e-3 in each coordinate

// ---- inputs -------------------------------------------------------------------------------

struct Spline {
  // The degree plus one, which is why occt() passes order - 1. Repeated knots are written out in
  // full, so knots holds poles.size() + order values: 1004 for 1000 poles of order 4.
  int order = 0;
  std::vector<GPosition2d> poles;
  std::vector<double> knots;
  // Lends the vectors' storage without copying it. The record is valid only while this Spline
  // lives and neither vector reallocates, and it must not be given to QVGBspCurveFreeMem2d, as
  // OwnedCurve does with its curve.
  GBspCurve2d record() {
    GBspCurve2d c{};
    c.pPoles = poles.data();
    c.pKnots = knots.data();
    c.numPoles = static_cast<uint32_t>(poles.size());
    c.numKnots = static_cast<uint32_t>(knots.size());
    c.order = static_cast<unsigned char>(order);
    c.length = -1.0;
    c.form = QV_FORM_OPEN;
    c.scope = QV_SCOPE_PLANAR;
    return c;
  }
  Handle(Geom2d_BSplineCurve) occt() const {
    // Open CASCADE wants each knot value once, with a multiplicity. For 1000 poles of order 4 that
    // is 998 values: the two ends and 996 interior knots.
    const int n = static_cast<int>(poles.size()), distinct = n - order + 2;
    TColgp_Array1OfPnt2d p(1, n);
    TColStd_Array1OfReal k(1, distinct);
    TColStd_Array1OfInteger m(1, distinct);
    for (int i = 0; i < n; ++i) p.SetValue(i + 1, gp_Pnt2d(poles[i].x, poles[i].y));
    for (int j = 0; j < distinct; ++j) {
      // Starts at the last copy of the first knot and ends at the first copy of the last one,
      // indices 3 to 1000 in the cubic case, so no value is taken twice. This relies on simple
      // interior knots, which make_spline guarantees.
      k.SetValue(j + 1, knots[static_cast<std::size_t>(order - 1 + j)]);
      // The multiplicities must add up to poles plus order: 4 + 996 + 4 = 1004 for the cubic. Open
      // CASCADE arrays here count from 1, hence j + 1.
      m.SetValue(j + 1, j == 0 || j == distinct - 1 ? order : 1);
    }
    return new Geom2d_BSplineCurve(p, k, m, order - 1);
  }
};

// A clamped curve of n poles on a slowly turning random walk, distinct uneven knots.
Spline make_spline(int order, int n, unsigned seed) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  Spline s;
  s.order = order;
  // The first knot repeated order times clamps the curve to its first pole. The loop below then
  // adds interior knots until there are n, each at least 0.5 past the one before, so none
  // coincide.
  s.knots.assign(static_cast<std::size_t>(order), 0.0);
  double t = 0.0;
  while (static_cast<int>(s.knots.size()) < n) s.knots.push_back(t += 0.5 + unit(rng));
  // The fill value is computed once and copied, so all the closing knots are equal and the end is
  // clamped too. Pushing them one at a time with a fresh draw would give different values and lose
  // that.
  s.knots.resize(static_cast<std::size_t>(n + order), t + 0.5 + unit(rng));
  double x = 0, y = 0, heading = 0;
  for (int i = 0; i < n; ++i) {
    s.poles.push_back({x, y});
    // Turns by at most 0.75 radians between poles and moves 0.5 to 1.5 units. Changing the number
    // or order of the draws changes every later pole, since they share one generator.
    heading += (unit(rng) - 0.5) * 1.5;
    const double step = 0.5 + unit(rng);
    x += step * std::cos(heading);
    y += step * std::sin(heading);
  }
  return s;
}

std::vector<GPosition2d> wave_points(double noise, unsigned seed) {
  std::mt19937_64 rng(seed);
  std::normal_distribution<double> jitter(0.0, noise);
  std::vector<GPosition2d> p;
  for (int i = 0; i < kPoints; ++i) {
    // Dividing by kPoints - 1 makes the last point land on t = 40. The constant 40.0 keeps the
    // arithmetic in floating point.
    const double t = 40.0 * i / (kPoints - 1);
    // Without noise no number is drawn and the points lie on the wave itself. With noise, x and y
    // get separate draws, x first, because a braced list is evaluated from left to right.
    p.push_back({t + (noise > 0 ? jitter(rng) : 0.0),
                 3 * std::sin(t) + std::sin(2.7 * t) + (noise > 0 ? jitter(rng) : 0.0)});
  }
  return p;
}

struct Inputs {
  Spline cubic = make_spline(4, 1000, 2);
  Spline quadratic = make_spline(3, 1000, 3);
  std::vector<GPosition2d> smooth = wave_points(0.0, 4);
  std::vector<GPosition2d> noisy = wave_points(1e-3, 5);
  // From here on the members start empty or zero. main fills them before check_everything runs,
  // and they are only read afterwards.
  std::vector<double> sorted_t;
  double insert_at = 0.0;
  Handle(Geom2d_BSplineCurve) occt_cubic, occt_quadratic;
  Handle(TColgp_HArray1OfPnt2d) occt_smooth;
  TColgp_Array1OfPnt2d occt_noisy{1, kPoints};
};

Inputs& inputs() {
  static Inputs in;
  return in;
}

// ---- our calls ------------------------------------------------------------------------------

struct OwnedCurve {
  // Receives arrays allocated by the library, which the destructor hands back. Pass it by
  // reference: a copy would hold the same pointers and free them a second time.
  GBspCurve2d c{};
  ~OwnedCurve() {
    int s = 0;
    QVGBspCurveFreeMem2d(&c, &s);
  }
};

// The caller supplies the arrays behind result, with room for one more pole and one more knot than
// src has. Nothing is allocated for the caller to free, unlike in the calls that take an
// OwnedCurve.
void ours_insert(GBspCurve2d& src, GBspCurve2d& result) {
  int s = -1;
  QVBspCurveAddKnot2d(&src, 0, inputs().insert_at, GPosition2d{}, 1, &result, &s);
  if (s != QV_OK) std::abort();
}

void ours_raise(GBspCurve2d& src, OwnedCurve& out) {
  int s = -1;
  QVBspCurveIncOrder2d(&src, 5, &out.c, &s);
  if (s != QV_OK) std::abort();
}

void ours_interpolate(const std::vector<GPosition2d>& pts, OwnedCurve& out) {
  int s = -1;
  QVGBspCurveFit2d(pts.data(), static_cast<int>(pts.size()), 4, &out.c, &s);
  if (s != QV_OK) std::abort();
}

void ours_approximate(const std::vector<GPosition2d>& pts, OwnedCurve& out, GVector2d* report) {
  int s = -1;
  QVGBspCurveFitRat2d(pts.data(), static_cast<int>(pts.size()), nullptr, 4, 0, nullptr, 0, 0,
                      nullptr, 0, nullptr, QV_FIT_WITHIN, kApproxTol, &out.c, 0, 0, nullptr, report,
                      &s);
  if (s != QV_OK) std::abort();
}

// ---- checks before timing -------------------------------------------------------------------

GPosition2d at(const GBspCurve2d& c, double u) {
  GPosition2d p;
  int s = -1;
  QVBspCurveEval2d(c, u, 0, &p, &s);
  return p;
}

double gap_ours(const GBspCurve2d& a, const GBspCurve2d& b) {
  double worst = 0.0;
  // The curve's domain runs from knot order - 1 to knot numPoles, indices 3 and 1000 for the
  // cubic. Both curves are sampled at the same parameters, so an edit that kept the shape but
  // changed the parametrization would show up as a gap.
  const double lo = a.pKnots[a.order - 1], hi = a.pKnots[a.numPoles];
  for (int i = 0; i <= 20000; ++i) {
    const double u = lo + (hi - lo) * i / 20000;
    const GPosition2d p = at(a, u), q = at(b, u);
    worst = std::max(worst, std::hypot(p.x - q.x, p.y - q.y));
  }
  return worst;
}

double gap_occt(const GBspCurve2d& a, const Handle(Geom2d_BSplineCurve) & b) {
  double worst = 0.0;
  const double lo = a.pKnots[a.order - 1], hi = a.pKnots[a.numPoles];
  for (int i = 0; i <= 20000; ++i) {
    const double u = lo + (hi - lo) * i / 20000;
    const GPosition2d p = at(a, u);
    // Here the two sides also use different evaluators, so the gap includes any disagreement
    // between them as well as the effect of the edit.
    const gp_Pnt2d q = b->Value(u);
    worst = std::max(worst, std::hypot(p.x - q.X(), p.y - q.Y()));
  }
  return worst;
}

// Largest nearest-point distance from every `step`-th point to the curve.
double deviation_ours(const GBspCurve2d& c, const std::vector<GPosition2d>& pts, int step) {
  double worst = 0.0;
  for (std::size_t i = 0; i < pts.size(); i += static_cast<std::size_t>(step)) {
    double d = 0, u = 0;
    GPosition2d q;
    int s = -1;
    QVMinDistPtBspCv2d(&c, 1, &pts[i], 1e-12, &d, &q, &u, &s);
    worst = std::max(worst, d);
  }
  return worst;
}

double deviation_occt(const Handle(Geom2d_BSplineCurve) & c, const std::vector<GPosition2d>& pts,
                      int step) {
  double worst = 0.0;
  for (std::size_t i = 0; i < pts.size(); i += static_cast<std::size_t>(step)) {
    Geom2dAPI_ProjectPointOnCurve proj(gp_Pnt2d(pts[i].x, pts[i].y), c);
    // An orthogonal projection may find no foot on the curve. The huge value then makes the check
    // fail instead of letting the point pass unmeasured.
    if (proj.NbPoints() == 0) return 1e30;
    worst = std::max(worst, proj.LowerDistance());
  }
  return worst;
}

// SciPy's make_interp_spline through the points at chord-length parameters: the best of 20
// timed calls (seconds) and its largest distance at the parameters; -1 when SciPy is missing.
struct Scipy {
  double seconds = -1.0, deviation = -1.0;
};
Scipy run_scipy(const std::vector<GPosition2d>& pts) {
  const char* path = "/tmp/qv_bench_interp_points.txt";
  if (std::FILE* f = std::fopen(path, "w")) {
    // Seventeen significant digits bring a double back unchanged, so SciPy gets exactly the points
    // the other two interpolate.
    for (const GPosition2d& p : pts) std::fprintf(f, "%.17g %.17g\n", p.x, p.y);
    std::fclose(f);
  } else {
    return {};
  }
  // Debian's interpreter, where python3-scipy installs, when there is one.
  std::string python = "python3";
  if (std::FILE* probe = std::fopen("/usr/bin/python3", "r")) {
    std::fclose(probe);
    python = "/usr/bin/python3";
  }
  // The script sits inside double quotes on the shell command line, so it may use only single
  // quotes and nothing the shell expands there, such as a dollar sign. Loading the file and
  // computing the chord lengths happen outside the timed lambda.
  const std::string script =
      "import numpy as np, timeit\n"
      "from scipy.interpolate import make_interp_spline\n"
      "p = np.loadtxt('" +
      std::string(path) +
      "')\n"
      "u = np.r_[0, np.cumsum(np.hypot(*np.diff(p, axis=0).T))]\n"
      "t = min(timeit.repeat(lambda: make_interp_spline(u, p, k=3), number=1, repeat=20))\n"
      "s = make_interp_spline(u, p, k=3)\n"
      "print(t, np.max(np.hypot(*(s(u) - p).T)))\n";
  const std::string command = python + " -c \"" + script + "\" 2>/dev/null";
  Scipy out;
  if (std::FILE* pipe = popen(command.c_str(), "r")) {
    // A missing interpreter or package prints nothing to the pipe, so fewer than two numbers are
    // read. Resetting both fields then keeps a half-read result from passing as a time.
    if (std::fscanf(pipe, "%lf %lf", &out.seconds, &out.deviation) != 2) out = {};
    pclose(pipe);
  }
  std::remove(path);
  return out;
}

// Holds the single SciPy run. Until check_everything stores a result, seconds is -1, which the
// callers take as not available.
Scipy& scipy() {
  static Scipy s;
  return s;
}

bool check_everything() {
  Inputs& in = inputs();
  bool ok = true;
  const double size = 1000.0;  // the random walks reach about this far
  // Prints every figure and remembers a failure without stopping, so one run shows all the answers
  // that are off. Only a library call that reports no result ends the checks early.
  auto report = [&](const char* what, double value, double limit) {
    std::printf("  %-44s %.3e (limit %.1e)\n", what, value, limit);
    ok = ok && value <= limit;
  };
  GBspCurve2d cubic = in.cubic.record(), quadratic = in.quadratic.record();
  {  // knot insertion
    std::vector<GPosition2d> p(cubic.numPoles + 1);
    std::vector<double> k(cubic.numKnots + 1);
    GBspCurve2d r{};
    r.pPoles = p.data();
    r.pKnots = k.data();
    ours_insert(cubic, r);
    report("knot insertion, ours: curve kept", gap_ours(cubic, r), 1e-12 * size);
    // InsertKnot changes the curve in place, so it works on a copy. The original is shared with
    // the evaluation check and the benchmarks.
    Handle(Geom2d_BSplineCurve) o = Handle(Geom2d_BSplineCurve)::DownCast(in.occt_cubic->Copy());
    o->InsertKnot(in.insert_at);
    report("knot insertion, Open CASCADE: curve kept", gap_occt(cubic, o), 1e-12 * size);
  }
  {  // order elevation
    OwnedCurve r;
    ours_raise(quadratic, r);
    report("order 3 to 5, ours: curve kept", gap_ours(quadratic, r.c), 1e-12 * size);
    Handle(Geom2d_BSplineCurve) o =
        Handle(Geom2d_BSplineCurve)::DownCast(in.occt_quadratic->Copy());
    // Open CASCADE counts by degree, so degree 4 is the order 5 that ours_raise asks for.
    o->IncreaseDegree(4);
    report("order 3 to 5, Open CASCADE: curve kept", gap_occt(quadratic, o), 1e-12 * size);
  }
  {  // interpolation
    OwnedCurve r;
    ours_interpolate(in.smooth, r);
    // A step of 10 projects 1000 of the 10^4 points. The approximation check below uses a step of
    // 1, since there the tolerance has to hold at each point.
    report("interpolation, ours: through the points", deviation_ours(r.c, in.smooth, 10), 1e-9);
    Geom2dAPI_Interpolate interp(in.occt_smooth, Standard_False, 1e-9);
    interp.Perform();
    if (!interp.IsDone()) return false;
    report("interpolation, Open CASCADE: through the points",
           deviation_occt(interp.Curve(), in.smooth, 10), 1e-9);
    scipy() = run_scipy(in.smooth);
    if (scipy().seconds > 0) {
      report("interpolation, SciPy: through the points", scipy().deviation, 1e-9);
    } else {
      std::printf("  interpolation, SciPy: not available (python3-scipy)\n");
    }
  }
  {  // approximation
    OwnedCurve r;
    GVector2d fit{};
    ours_approximate(in.noisy, r, &fit);
    std::printf("  approximation, ours: %u poles\n", r.c.numPoles);
    report("approximation, ours: within the tolerance", deviation_ours(r.c, in.noisy, 1),
           kApproxTol);
    Geom2dAPI_PointsToBSpline occt(in.occt_noisy, 3, 3, GeomAbs_C2, kApproxTol);
    if (!occt.IsDone()) return false;
    std::printf("  approximation, Open CASCADE: %d poles\n", occt.Curve()->NbPoles());
    report("approximation, Open CASCADE: within the tolerance",
           deviation_occt(occt.Curve(), in.noisy, 1), kApproxTol);
  }
  {  // evaluation at many parameters
    std::vector<GPosition2d> out(kParams);
    int s = -1;
    QVBspCurveEvalMany2d(&cubic, kParams, in.sorted_t.data(), 0, out.data(), &s);
    if (s != QV_OK) return false;
    Geom2dAdaptor_Curve adaptor(in.occt_cubic);
    double worst = 0.0;
    // Compares 76924 of the 10^6 results. As 13 * 76923 = 999999, the last parameter is among
    // them.
    for (int i = 0; i < kParams; i += 13) {
      const gp_Pnt2d q = adaptor.Value(in.sorted_t[static_cast<std::size_t>(i)]);
      worst = std::max(worst, std::hypot(out[static_cast<std::size_t>(i)].x - q.X(),
                                         out[static_cast<std::size_t>(i)].y - q.Y()));
    }
    report("evaluation at many parameters: agreement", worst, 1e-12 * size);
  }
  return ok;
}

// ---- the benchmarks -----------------------------------------------------------------------

void ours_insert_bench(benchmark::State& state) {
  GBspCurve2d src = inputs().cubic.record();
  // The result arrays are allocated once, outside the loop, and overwritten by each call, so the
  // timing covers the insertion alone.
  std::vector<GPosition2d> p(src.numPoles + 1);
  std::vector<double> k(src.numKnots + 1);
  GBspCurve2d r{};
  r.pPoles = p.data();
  r.pKnots = k.data();
  for (auto _ : state) {
    ours_insert(src, r);
    benchmark::DoNotOptimize(r.pPoles[0]);
  }
}
void occt_insert_bench(benchmark::State& state) {
  for (auto _ : state) {
    // Each iteration needs a fresh copy, or the knot would already be there from the second one
    // on. The copy is therefore part of the measured time.
    Handle(Geom2d_BSplineCurve) o =
        Handle(Geom2d_BSplineCurve)::DownCast(inputs().occt_cubic->Copy());
    o->InsertKnot(inputs().insert_at);
    benchmark::DoNotOptimize(o->NbPoles());
  }
}
void ours_raise_bench(benchmark::State& state) {
  GBspCurve2d src = inputs().quadratic.record();
  for (auto _ : state) {
    // Declared inside the loop so that each curve is freed before the next call writes a new one.
    // The release is timed along with the call.
    OwnedCurve r;
    ours_raise(src, r);
    benchmark::DoNotOptimize(r.c.numPoles);
  }
}
void occt_raise_bench(benchmark::State& state) {
  for (auto _ : state) {
    Handle(Geom2d_BSplineCurve) o =
        Handle(Geom2d_BSplineCurve)::DownCast(inputs().occt_quadratic->Copy());
    o->IncreaseDegree(4);
    benchmark::DoNotOptimize(o->NbPoles());
  }
}
void ours_interpolate_bench(benchmark::State& state) {
  for (auto _ : state) {
    OwnedCurve r;
    ours_interpolate(inputs().smooth, r);
    benchmark::DoNotOptimize(r.c.numPoles);
  }
}
void occt_interpolate_bench(benchmark::State& state) {
  for (auto _ : state) {
    Geom2dAPI_Interpolate interp(inputs().occt_smooth, Standard_False, 1e-9);
    interp.Perform();
    benchmark::DoNotOptimize(interp.Curve()->NbPoles());
  }
}
void scipy_interpolate_bench(benchmark::State& state) {
  // Timed by Python itself (the best of 20 calls); reported here as a manual time.
  for (auto _ : state) state.SetIterationTime(scipy().seconds);
}
void ours_approximate_bench(benchmark::State& state) {
  for (auto _ : state) {
    OwnedCurve r;
    GVector2d fit{};
    ours_approximate(inputs().noisy, r, &fit);
    benchmark::DoNotOptimize(r.c.numPoles);
  }
}
void occt_approximate_bench(benchmark::State& state) {
  for (auto _ : state) {
    Geom2dAPI_PointsToBSpline occt(inputs().occt_noisy, 3, 3, GeomAbs_C2, kApproxTol);
    benchmark::DoNotOptimize(occt.Curve()->NbPoles());
  }
}
void ours_eval_many_bench(benchmark::State& state) {
  GBspCurve2d c = inputs().cubic.record();
  std::vector<GPosition2d> out(kParams);
  for (auto _ : state) {
    int s = -1;
    QVBspCurveEvalMany2d(&c, kParams, inputs().sorted_t.data(), 0, out.data(), &s);
    benchmark::DoNotOptimize(out[kParams / 2]);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kParams);
}
void occt_eval_many_bench(benchmark::State& state) {
  // One adaptor serves all iterations, so its construction is not timed. Summing the coordinates
  // makes every evaluation count towards a result the compiler must keep.
  Geom2dAdaptor_Curve adaptor(inputs().occt_cubic);
  for (auto _ : state) {
    double sum = 0.0;
    for (const double t : inputs().sorted_t) {
      gp_Pnt2d p;
      adaptor.D0(t, p);
      sum += p.X() + p.Y();
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kParams);
}

// Our time over the faster peer's, case by case, after the usual table: the median over the
// repetitions.
class RatioReporter : public bench::MedianReporter {
 public:
  void Finalize() override {
    ConsoleReporter::Finalize();
    if (!print_heading("a call; a point for evaluation")) return;
    std::printf("%-28s %14s %14s %14s %10s\n", "case", "ours", "Open CASCADE", "SciPy", "ratio");
    for (const Case& c : cases()) {
      const std::string& name = c.name;
      // The medians are seconds per iteration, and one eval_many iteration covers 10^6 points. A
      // median of 0.02 s becomes 0.02 * 1000 = 20 ns a point; the other cases are shown in
      // microseconds a call.
      const double scale = name == "eval_many" ? 1e9 / kParams : 1e6;
      const char* unit = name == "eval_many" ? "ns" : "us";
      auto get = [&](const char* lib) {
        const auto it = c.seconds.find(lib);
        return it == c.seconds.end() ? -1.0 : it->second * scale;
      };
      const double o = get("ours"), occ = get("occt"), s = get("scipy");
      // A library without a time comes back as -1 and must not win as the smallest. With 50 for
      // Open CASCADE and 30 for SciPy best is 30, so 15 for ours prints 0.500; with neither peer
      // the ratio prints as -1.
      double best = occ;
      if (s > 0 && (best < 0 || s < best)) best = s;
      std::printf("%-28s %12.3f%s %12.3f%s %12.3f%s %10.3f\n", name.c_str(), o, unit, occ, unit, s,
                  unit, best > 0 ? o / best : -1.0);
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> args = bench::with_default_repetitions(argc, argv);
  // The argument vector ends in a null pointer, which the count must leave out.
  int count = static_cast<int>(args.size()) - 1;
  benchmark::Initialize(&count, args.data());
  Inputs& in = inputs();
  const GBspCurve2d c = in.cubic.record();
  // Index 3 is order - 1 for the cubic, so a and b bound its domain. The insertion parameter and
  // all the evaluation parameters are taken from this range.
  const double a = c.pKnots[3], b = c.pKnots[c.numPoles];
  in.insert_at = a + 0.4321 * (b - a);
  std::mt19937_64 rng(6);
  std::uniform_real_distribution<double> at(a, b);
  in.sorted_t.resize(kParams);
  for (double& t : in.sorted_t) t = at(rng);
  std::sort(in.sorted_t.begin(), in.sorted_t.end());
  in.occt_cubic = in.cubic.occt();
  in.occt_quadratic = in.quadratic.occt();
  in.occt_smooth = new TColgp_HArray1OfPnt2d(1, kPoints);
  for (int i = 0; i < kPoints; ++i) {
    in.occt_smooth->SetValue(i + 1, gp_Pnt2d(in.smooth[i].x, in.smooth[i].y));
    in.occt_noisy.SetValue(i + 1, gp_Pnt2d(in.noisy[i].x, in.noisy[i].y));
  }
  std::printf("Answers before timing:\n");
  if (!check_everything()) {
    std::fprintf(stderr, "An answer is off: nothing timed.\n");
    return 1;
  }
  // Returns the registered benchmark so that a call can be chained to override a setting, as
  // eval_many does with its unit. RatioReporter splits names at the last slash and looks for ours,
  // occt and scipy, so keep those spellings.
  auto add = [](const char* name, void (*fn)(benchmark::State&)) {
    return benchmark::RegisterBenchmark(name, fn)->Unit(benchmark::kMicrosecond);
  };
  add("insert_knot/ours", ours_insert_bench);
  add("insert_knot/occt", occt_insert_bench);
  add("order_3_to_5/ours", ours_raise_bench);
  add("order_3_to_5/occt", occt_raise_bench);
  add("interpolate_1e4/ours", ours_interpolate_bench);
  add("interpolate_1e4/occt", occt_interpolate_bench);
  if (scipy().seconds > 0) add("interpolate_1e4/scipy", scipy_interpolate_bench)->UseManualTime();
  add("approximate_1e4/ours", ours_approximate_bench);
  // Open CASCADE's approximation of 10^4 points takes minutes a call: one timed call.
  add("approximate_1e4/occt", occt_approximate_bench)->Iterations(1);
  add("eval_many/ours", ours_eval_many_bench)->Unit(benchmark::kMillisecond);
  add("eval_many/occt", occt_eval_many_bench)->Unit(benchmark::kMillisecond);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
