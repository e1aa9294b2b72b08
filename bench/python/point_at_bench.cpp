// point_at of the Python package over 10^6 parameters of a 1,000-pole cubic B-spline, against the
// C loop over the same parameters and curve (QVBspCurveEval2d a point, its status checked), in
// one program: the interpreter the package was built for is embedded. Both must give the same
// points before anything is timed; the ratio Python / C is printed at the end.
#include <benchmark/benchmark.h>
#include <pybind11/embed.h>
#include <pybind11/numpy.h>
#include <qvgeom2d.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace py = pybind11;

namespace {

constexpr int kPoles = 1000;
constexpr int kParams = 1000000;
constexpr int kOrder = 4;

// A random-walk cubic on uneven knots and random parameters over its range, fixed seeds.
struct Input {
  std::vector<GPosition2d> poles;
  std::vector<double> knots;
  std::vector<double> params;
  GBspCurve2d curve{};
  py::object python_curve;
  py::object python_params;
};

Input& input() {
  static Input in;
  return in;
}

void make_input() {
  Input& in = input();
  std::mt19937_64 rng(20240611);
  std::uniform_real_distribution<double> step(-1.0, 1.0), unit(0.0, 1.0);
  GPosition2d p{0, 0};
  for (int i = 0; i < kPoles; ++i) {
    p.x += 1.0 + 0.5 * step(rng);
    p.y += step(rng);
    in.poles.push_back(p);
  }
  in.knots.assign(kOrder, 0.0);
  double k = 0;
  for (int i = 0; i < kPoles - kOrder; ++i) in.knots.push_back(k += 0.2 + unit(rng));
  in.knots.insert(in.knots.end(), kOrder, k + 0.2 + unit(rng));
  const double end = in.knots.back();
  for (int i = 0; i < kParams; ++i) in.params.push_back(end * unit(rng));

  GPosition2d* poles = in.poles.data();
  double* knots = in.knots.data();
  int status = 0;
  QVGBspCurveByOrPoKnWeMem2d(&in.curve, kOrder, kPoles, &poles, 0, &knots, nullptr, 0, &status);
  if (status != 0) std::abort();

  py::module_ qv = py::module_::import("qvgeom2d");
  py::array_t<double> py_poles({kPoles, 2}, &in.poles[0].x);
  py::array_t<double> py_knots(static_cast<py::ssize_t>(in.knots.size()), in.knots.data());
  in.python_curve =
      qv.attr("BSpline")(py_poles, py::arg("knots") = py_knots, py::arg("order") = kOrder);
  in.python_params = py::array_t<double>(kParams, in.params.data());
}

// The C loop: one evaluation a parameter, the status looked at as the binding does.
void c_loop(const Input& in, std::vector<GPosition2d>& out) {
  for (std::size_t i = 0; i < in.params.size(); ++i) {
    int status = 0;
    QVBspCurveEval2d(in.curve, in.params[i], 0, &out[i], &status);
    if (status != 0) std::abort();
  }
}

// Before timing: the package's points are the C loop's, bit for bit.
void check_agreement() {
  Input& in = input();
  std::vector<GPosition2d> c(in.params.size());
  c_loop(in, c);
  py::array_t<double> py = in.python_curve.attr("point_at")(in.python_params);
  const double* p = py.data();
  for (std::size_t i = 0; i < c.size(); ++i) {
    if (p[2 * i] != c[i].x || p[2 * i + 1] != c[i].y) {
      std::fprintf(stderr, "point %zu differs: (%g, %g) against (%g, %g)\n", i, p[2 * i],
                   p[2 * i + 1], c[i].x, c[i].y);
      std::exit(1);
    }
  }
}

void BM_CLoop(benchmark::State& state) {
  Input& in = input();
  std::vector<GPosition2d> out(in.params.size());
  for (auto _ : state) {
    c_loop(in, out);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kParams);
}

void BM_PythonPointAt(benchmark::State& state) {
  Input& in = input();
  py::object point_at = in.python_curve.attr("point_at");
  for (auto _ : state) {
    py::object points = point_at(in.python_params);
    benchmark::DoNotOptimize(points.ptr());
  }
  state.SetItemsProcessed(state.iterations() * kParams);
}

BENCHMARK(BM_CLoop)->Name("point_at/bspline1000/C_loop")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PythonPointAt)->Name("point_at/bspline1000/Python")->Unit(benchmark::kMillisecond);

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    // A single run's time, or with repetitions their median.
    for (const Run& r : runs) {
      const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
      if (r.run_type != Run::RT_Iteration && !median) continue;
      const double unit = benchmark::GetTimeUnitMultiplier(r.time_unit);
      times_[r.run_name.function_name] = {r.GetAdjustedRealTime() / unit,
                                          r.GetAdjustedCPUTime() / unit};
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    const auto c = times_.find("point_at/bspline1000/C_loop");
    const auto p = times_.find("point_at/bspline1000/Python");
    if (c == times_.end() || p == times_.end()) return;
    const double per_point = 1e9 / kParams;
    std::printf("\npoint_at over %d parameters of a %d-pole cubic, ns a point (real / CPU):\n",
                kParams, kPoles);
    std::printf("  C loop %.2f / %.2f, Python %.2f / %.2f; Python / C = %.3f (CPU %.3f)\n",
                c->second.real * per_point, c->second.cpu * per_point, p->second.real * per_point,
                p->second.cpu * per_point, p->second.real / c->second.real,
                p->second.cpu / c->second.cpu);
  }

 private:
  struct Seconds {
    double real, cpu;
  };
  std::map<std::string, Seconds> times_;
};

}  // namespace

int main(int argc, char** argv) {
  py::scoped_interpreter interpreter;
  py::module_::import("sys").attr("path").attr("insert")(0, QVPY_PACKAGE_PARENT);
  make_input();
  check_agreement();
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  int status = 0;
  QVGBspCurveFreeMem2d(&input().curve, &status);
  input().python_curve = py::object();
  input().python_params = py::object();
  return 0;
}
