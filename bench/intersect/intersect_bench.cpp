// Curve/curve intersection: the spline kernel (C++), the spline library's C interface, the
// geometry library's QVIntersectCvCv2d, Open CASCADE (Geom2dAPI_InterCurveCurve) and SISL
// (s1857) side by side in one run, on the same curves and the same distance tolerance 1e-6;
// then the closed-form pairs of the geometry library (line/line, line/circle, circle/circle).
// Every library's answer is checked before anything is timed: on transversal crossings each
// must find every crossing the others find; where a peer is wrong (a tangency as a segment, an
// overlap as dozens of points) the run says so and times it anyway.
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
#include "platform/kelbra/core/intersect.h"

#if QV_BENCH_OCCT
#include <Geom2dAPI_InterCurveCurve.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt2d.hxx>
#endif
#if QV_BENCH_SISL
#include <sisl.h>
#endif

namespace {

// The kernel, Open CASCADE and SISL runners pass this on; abi passes zeros and library hands over
// no tolerance. Points from different libraries count as the same within ten times this, 1e-5.
constexpr double kTol = 1e-6;

// A clamped polynomial B-spline on xy poles with uniform interior knots.
struct Spline {
  int order = 0;
  std::vector<double> xy;
  std::vector<double> knots;
  std::size_t n() const { return xy.size() / 2; }
};

// Knots run 0, 1, 2 and so on, with each end repeated `order` times, n + order in all. For order 4
// and 8 poles: four 0s, then 1, 2, 3, 4, then four 5s, 12 knots. Needs at least `order` poles, or
// the end value drops to 0 or below.
Spline clamped(int order, std::vector<double> xy) {
  Spline s;
  s.order = order;
  s.xy = std::move(xy);
  const int n = static_cast<int>(s.n());
  for (int i = 0; i < order; ++i) s.knots.push_back(0.0);
  for (int i = 1; i < n - order + 1; ++i) s.knots.push_back(i);
  for (int i = 0; i < order; ++i) s.knots.push_back(n - order + 1);
  return s;
}

// Swaps pole i with pole n - 1 - i and keeps the knots, so the point at u here is the original's
// point at end - u: the same shape run backwards.
Spline reversed(const Spline& s) {
  Spline r = s;
  for (std::size_t i = 0; i < s.n(); ++i) {
    r.xy[2 * i] = s.xy[2 * (s.n() - 1 - i)];
    r.xy[2 * i + 1] = s.xy[2 * (s.n() - 1 - i) + 1];
  }
  return r;  // uniform clamped knots are symmetric
}

// The same curve in every library's form.
struct Curve {
  // The two records below hold raw pointers into s, xyz and poles, so these vectors must not grow
  // or be replaced once the constructor has run.
  Spline s;
  std::vector<double> xyz;  // exchange record poles
  std::vector<GPosition2d> poles;
  GBspCurve2d record{};
  TAVbsp_curve exchange{};
#if QV_BENCH_OCCT
  Handle(Geom2d_BSplineCurve) occt;
#endif
#if QV_BENCH_SISL
  SISLCurve* sisl = nullptr;
#endif
  explicit Curve(Spline spline) : s(std::move(spline)) {
    const std::size_t n = s.n();
    for (std::size_t i = 0; i < n; ++i) {
      xyz.insert(xyz.end(), {s.xy[2 * i], s.xy[2 * i + 1], 0.0});
      poles.push_back({s.xy[2 * i], s.xy[2 * i + 1]});
    }
    // Pointers are taken only now, after the loop: a push_back can reallocate the vector and would
    // leave an earlier pointer dangling.
    record.pPoles = poles.data();
    record.pKnots = s.knots.data();
    record.length = -1.0;
    record.numPoles = static_cast<uint32_t>(n);
    record.numKnots = static_cast<uint32_t>(s.knots.size());
    record.order = static_cast<unsigned char>(s.order);
    record.form = 1;
    record.scope = 1;
    exchange.order = static_cast<int16_t>(s.order);
    exchange.non_uniform = 1;
    exchange.num_poles = static_cast<int32_t>(n);
    exchange.poles = xyz.data();
    exchange.num_knots = static_cast<int32_t>(s.knots.size());
    exchange.knots = s.knots.data();
#if QV_BENCH_OCCT
    // Open CASCADE wants each knot value once, with a multiplicity. Order 4 and 8 poles give 6
    // values, 0 to 5, with multiplicities 4, 1, 1, 1, 1, 4, which add up to the 12 knots of the
    // flat vector.
    const int distinct = static_cast<int>(n) - s.order + 2;
    TColgp_Array1OfPnt2d p(1, static_cast<int>(n));
    TColStd_Array1OfReal k(1, distinct);
    TColStd_Array1OfInteger m(1, distinct);
    for (std::size_t i = 0; i < n; ++i)
      p.SetValue(static_cast<int>(i) + 1, gp_Pnt2d(s.xy[2 * i], s.xy[2 * i + 1]));
    for (int j = 0; j < distinct; ++j) {
      // Index order - 1 is the last copy of the start knot, so stepping from there meets each
      // value once: for order 4 and 8 poles, knots[3] = 0 up to knots[8] = 5.
      k.SetValue(j + 1, s.knots[static_cast<std::size_t>(s.order - 1 + j)]);
      m.SetValue(j + 1, j == 0 || j == distinct - 1 ? s.order : 1);
    }
    // The last argument is the degree, one less than the order.
    occt = new Geom2d_BSplineCurve(p, k, m, s.order - 1);
#endif
#if QV_BENCH_SISL
    // The closing 1, 2, 1 ask for a polynomial B-spline, in two dimensions, with the arrays
    // copied. SISL then owns its copies, and freeCurve leaves the vectors of s alone.
    sisl = newCurve(static_cast<int>(n), s.order, s.knots.data(), s.xy.data(), 1, 2, 1);
#endif
  }
  ~Curve() {
#if QV_BENCH_SISL
    freeCurve(sisl);
#endif
  }
  // A copy would carry record pointers into the other object's vectors and, with SISL built in,
  // free the same SISLCurve twice. Cases therefore hold curves by unique_ptr.
  Curve(const Curve&) = delete;
  Curve& operator=(const Curve&) = delete;
  // The poles are borrowed, so a view must not outlive its Curve.
  kelbra::CurveView view() const {
    kelbra::CurveView v;
    v.order = s.order;
    v.dim = 2;
    v.num_poles = s.n();
    v.poles = s.xy.data();
    v.knots = s.knots;
    return v;
  }
};

// Holds positions and no parameters, which lets answers be compared across libraries whatever each
// one reports natively. The order of the points carries no meaning.
struct Answer {
  std::vector<std::pair<double, double>> points;  // positions
  int segments = 0;                               // overlaps or segments
};

void* plain_alloc(void*, std::size_t n) noexcept { return std::malloc(n); }
void plain_free(void*, void* p) noexcept { std::free(p); }
const kelbra::Allocator kHeap{plain_alloc, plain_free, nullptr};

// ---- each library once, returning its answer ----------------------------------------------
Answer kernel(const Curve& a, const Curve& b) {
  kelbra::Intersections out(kHeap);
  Answer r;
  // A failed call ends the run, so an error can't pass for an empty answer, neither in the check
  // nor while being timed.
  if (kelbra::intersect_curves(a.view(), b.view(), kTol, kHeap, &out) != 0) std::abort();
  for (const auto& p : out.points) r.points.push_back({p.x, p.y});
  r.segments = static_cast<int>(out.overlaps.size());
  return r;
}

// Points arrive as x, y, z triples, hence the stride of 3 with z dropped. They are copied out
// before the result is freed, so the time measured for this runner includes that copy and the
// release.
Answer abi(const Curve& a, const Curve& b) {
  KbIntersectResult res{};
  int rc = 0;
  KbCurveCurveIntersect(&rc, &a.exchange, &b.exchange, 0, 0, &res);
  if (rc != 0) std::abort();
  Answer r;
  for (int i = 0; i < res.numPoints; ++i)
    r.points.push_back({res.points[3 * i], res.points[3 * i + 1]});
  r.segments = res.numOverlaps;
  KbIntersectResultFree(&res);
  return r;
}

Answer library(const Curve& a, const Curve& b) {
  int n = 0, no = 0, status = 0;
  GPosition2d* p = nullptr;
  double *p1 = nullptr, *p2 = nullptr;
  QVIntersectCvCv2d(&a.record, &b.record, &n, &p, &p1, &p2, &no, &status);
  if (status != QV_OK) std::abort();
  Answer r;
  for (int i = 0; i < n; ++i) r.points.push_back({p[i].x, p[i].y});
  r.segments = no;
  // The points were copied into r above, so the library's arrays can go back through its own
  // QVFree; the one test on p covers all three.
  if (p) {
    QVFree(p);
    QVFree(p1);
    QVFree(p2);
  }
  return r;
}

#if QV_BENCH_OCCT
Answer occt(const Curve& a, const Curve& b) {
  Geom2dAPI_InterCurveCurve inter(a.occt, b.occt, kTol);
  Answer r;
  // Open CASCADE numbers its points from 1, so the loop includes NbPoints().
  for (int i = 1; i <= inter.NbPoints(); ++i) {
    const gp_Pnt2d p = inter.Point(i);
    r.points.push_back({p.X(), p.Y()});
  }
  r.segments = inter.NbSegments();
  return r;
}
#endif

#if QV_BENCH_SISL
Answer sisl(const Curve& a, const Curve& b) {
  int jpt = 0, jcrv = 0, stat = 0;
  double *g1 = nullptr, *g2 = nullptr;
  SISLIntcurve** crv = nullptr;
  s1857(a.sisl, b.sisl, 0.0, kTol, &jpt, &g1, &g2, &jcrv, &crv, &stat);
  Answer r;
  for (int i = 0; i < jpt; ++i) {
    int left = 0;
    double x[2];
    // s1857 reports parameters, not positions, so each one on the first curve is evaluated here
    // with no derivatives. That evaluation is part of SISL's measured time.
    s1221(a.sisl, 0, g1[i], &left, x, &stat);
    r.points.push_back({x[0], x[1]});
  }
  r.segments = jcrv;
  if (g1) free(g1);
  if (g2) free(g2);
  if (crv) freeIntcrvlist(crv, jcrv);
  return r;
}
#endif

using Runner = Answer (*)(const Curve&, const Curve&);

struct Case {
  std::string name;
  std::unique_ptr<Curve> a, b;
  // A negative points value means the count isn't known beforehand; check() then fills it in from
  // the kernel's answer.
  int points, segments;  // the right answer
  bool transversal;      // every library must agree
};

// The list lives until the program exits, as the registered benchmarks keep raw pointers to its
// curves. Growing the vector moves only the unique_ptrs, so the curves stay where they are.
std::vector<Case>& cases() {
  static std::vector<Case> all;
  return all;
}

void make_cases() {
  auto add = [](std::string name, Spline a, Spline b, int points, int segments, bool transversal) {
    Case c;
    c.name = std::move(name);
    c.a = std::make_unique<Curve>(std::move(a));
    c.b = std::make_unique<Curve>(std::move(b));
    c.points = points;
    c.segments = segments;
    c.transversal = transversal;
    cases().push_back(std::move(c));
  };
  // Eight poles alternating between 1.5 and -1.5 swing the curve across the middle seven times,
  // once between each pair of neighbours, which gives the seven expected crossings with the nearly
  // flat second curve.
  const Spline wave =
      clamped(4, {0, 1.5, 1, -1.5, 2, 1.5, 3, -1.5, 4, 1.5, 5, -1.5, 6, 1.5, 7, -1.5});
  add("seven_crossings", wave, clamped(4, {-0.2, 0.4, 2.0, 0.1, 4.5, -0.15, 7.2, -0.35}), 7, 0,
      true);
  // The fixed seed gives the same curves in every run, so timings can be compared between runs.
  std::mt19937_64 rng(20240611);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::vector<double> pa, pb;
  for (int i = 0; i < 200; ++i) {
    pa.insert(pa.end(), {static_cast<double>(i), 0.6 * u(rng)});
    pb.insert(pb.end(), {i + 0.3 * u(rng), 0.6 * u(rng)});
  }
  add("random_200_poles", clamped(4, pa), clamped(4, pb), -1, 0, true);
  // Both are parabolas, y = x^2 and y = -x^2, touching only at the origin. At the middle parameter
  // the first has y = 0.25 * 1 + 0.5 * -1 + 0.25 * 1 = 0.
  add("tangency_x2", clamped(3, {-1, 1, 0, -1, 1, 1}), clamped(3, {-1, -1, 0, 1, 1, -1}), 1, 0,
      false);
  add("self_overlap", wave, wave, 0, 1, false);
  add("reversed_overlap", wave, reversed(wave), 0, 1, false);
}

// Each point of `got` matched by one of `want` within 10 tol, and as many.
bool same_points(const Answer& got, const Answer& want) {
  if (got.points.size() != want.points.size()) return false;
  for (const auto& p : got.points) {
    int m = 0;
    for (const auto& q : want.points)
      if (std::hypot(p.first - q.first, p.second - q.second) <= 10 * kTol) ++m;
    // Zero matches means a position that isn't wanted; two or more mean wanted points too close
    // together to tell apart at this distance. Both are refused.
    if (m != 1) return false;
  }
  return true;
}

struct Lib {
  const char* name;
  Runner run;
};
// Finalize() looks the medians up by these names, so a name changed here alone would show as -1 in
// its table.
std::vector<Lib> libs() {
  std::vector<Lib> l = {{"kernel", kernel}, {"abi", abi}, {"qvgeom", library}};
#if QV_BENCH_OCCT
  l.push_back({"occt", occt});
#endif
#if QV_BENCH_SISL
  l.push_back({"sisl", sisl});
#endif
  return l;
}

// Checks every library on every case: ours must give the right answer (on the random pair the
// count is ours, so there at least one peer must agree with every point); a peer that differs
// is reported. False when ours is wrong.
bool check() {
  bool ok = true;
  std::printf("Answers (points, overlaps or segments) before timing:\n");
  for (Case& c : cases()) {
    const Answer ours = kernel(*c.a, *c.b);
    // Written through the reference, so the count stays for the rest of the run and the other
    // libraries are held to the kernel's number.
    if (c.points < 0) c.points = static_cast<int>(ours.points.size());
    std::printf("  %-18s expected %d points, %d overlaps\n", c.name.c_str(), c.points, c.segments);
    int peers = 0, peers_agreeing = 0;
    for (const Lib& l : libs()) {
      const Answer a = l.run(*c.a, *c.b);
      // Counts must match exactly. Positions are compared with the kernel's only when points are
      // expected, so the overlap cases are judged by counts alone.
      const bool agrees = static_cast<int>(a.points.size()) == c.points &&
                          a.segments == c.segments && (c.points == 0 || same_points(a, ours));
      std::printf("    %-7s %3zu points, %2d segments  %s\n", l.name, a.points.size(), a.segments,
                  agrees ? "right" : "WRONG");
      const bool ours_lib = l.run == kernel || l.run == abi || l.run == library;
      if (ours_lib) {
        // No early return: the remaining libraries and cases are still printed after a wrong
        // answer.
        ok = ok && agrees;
      } else {
        ++peers;
        peers_agreeing += agrees ? 1 : 0;
      }
      // A crossing a peer misses: where it is.
      if (!ours_lib && c.transversal && a.points.size() < ours.points.size()) {
        for (const auto& p : ours.points) {
          bool found = false;
          for (const auto& q : a.points)
            found = found || std::hypot(p.first - q.first, p.second - q.second) <= 10 * kTol;
          if (!found) std::printf("            misses (%.9g, %.9g)\n", p.first, p.second);
        }
      }
    }
    // One agreeing peer is enough to back up our answer on a transversal case. With no peer built
    // in, or on a tangency or overlap, peers don't affect the result.
    if (c.transversal && peers > 0 && peers_agreeing == 0) ok = false;
  }
  return ok;
}

void register_curves() {
  for (Case& c : cases())
    for (const Lib& l : libs()) {
      // The lambda runs long after this loop has ended, so it captures the curve pointers and the
      // function by value; a reference to l would dangle.
      const Curve* a = c.a.get();
      const Curve* b = c.b.get();
      const Runner run = l.run;
      benchmark::RegisterBenchmark((c.name + "/" + l.name).c_str(),
                                   [a, b, run](benchmark::State& st) {
                                     for (auto _ : st) benchmark::DoNotOptimize(run(*a, *b));
                                   });
    }
}

// ---- closed forms, through the exported functions --------------------------------------------
void register_closed_forms() {
  benchmark::RegisterBenchmark("closed/line_line", [](benchmark::State& st) {
    GLine2d a, b;
    // The diagonals of a square of side 4, crossing at (2, 2). The lines are built before the
    // loop, so only the intersection is timed.
    const GPosition2d p[4] = {{0, 0}, {4, 4}, {0, 4}, {4, 0}};
    int s = 0;
    QVLineByPtPt2d(&a, &p[0], &p[1], &s);
    QVLineByPtPt2d(&b, &p[2], &p[3], &s);
    for (auto _ : st) {
      int n = 0, o = 0;
      GPosition2d q[2];
      QVIntersectLnLn2d(&a, &b, &n, q, &o, &s);
      benchmark::DoNotOptimize(q);
    }
  });
  benchmark::RegisterBenchmark("closed/line_circle", [](benchmark::State& st) {
    GLine2d a;
    const GPosition2d p[2] = {{-5, 0.5}, {5, 0.3}};
    int s = 0;
    QVLineByPtPt2d(&a, &p[0], &p[1], &s);
    GEllipse2d c{{0, 0}, {2, 0}, 1.0, 1};
    const GTypedCurve2d tl{&a, QV_TAG_LINE}, tc{&c, QV_TAG_ELLIPSE};
    for (auto _ : st) {
      int n = 0;
      GPosition2d q[2];
      double p1[2], p2[2];
      QVIntersectInfLnAr2d(&tl, &tc, 1, &n, q, p1, p2, &s);
      benchmark::DoNotOptimize(q);
    }
  });
  benchmark::RegisterBenchmark("closed/circle_circle", [](benchmark::State& st) {
    // The centres lie about 1.118 apart, between the radii's difference 0.5 and sum 3.5, so the
    // circles cross twice. The buffers hold 4, the most points two distinct ellipses can share.
    const GEllipse2d a{{0, 0}, {2, 0}, 1.0, 1}, b{{1, 0.5}, {1.5, 0}, 1.0, 1};
    int s = 0;
    for (auto _ : st) {
      int n = 0, o = 0;
      GPosition2d q[4];
      double p1[4], p2[4];
      QVIntersectElEl2d(&a, &b, &n, q, p1, p2, &o, &s);
      benchmark::DoNotOptimize(q);
    }
  });
}

// Prints, after the usual table, the median times over the repetitions and our times over the
// faster peer's.
class RatioReporter : public bench::MedianReporter {
 public:
  void Finalize() override {
    ConsoleReporter::Finalize();
    if (!print_heading("microseconds a call")) return;
    std::printf("%-18s %10s %10s %10s %10s %10s  %8s %8s %8s\n", "case", "kernel", "C ABI",
                "QVXCvCv2d", "OCCT", "SISL", "kernel/", "ABI/", "QV/");
    // Case and cases() here are the base class's, not this file's: these entries carry the median
    // seconds, keyed by library name.
    for (const Case& c : cases()) {
      const std::string& name = c.name;
      const auto& libs_of = c.seconds;  // a plain reference: lambdas may capture it
      auto get = [&](const char* l) {
        const auto it = libs_of.find(l);
        // Microseconds, or -1 for a library that has no timing, such as a peer that wasn't built
        // in.
        return it == libs_of.end() ? -1.0 : it->second * 1e6;
      };
      // The closed forms have no peer to compare with, so they are listed in nanoseconds and skip
      // the ratios.
      if (name == "closed") {
        for (const auto& [l, seconds] : libs_of)
          std::printf("closed form %-14s %10.1f ns\n", l.c_str(), seconds * 1e9);
        continue;
      }
      const double k = get("kernel"), a = get("abi"), q = get("qvgeom"), o = get("occt"),
                   s = get("sisl");
      // Stays -1 until a peer with a real time turns up, and the ratios then print as -1. With
      // OCCT at 40, SISL absent and the kernel at 10, best is 40 and the kernel's ratio 0.25.
      double best = -1.0;
      for (double p : {o, s})
        if (p > 0 && (best < 0 || p < best)) best = p;
      std::printf("%-18s %10.2f %10.2f %10.2f %10.2f %10.2f  %8.3f %8.3f %8.3f\n", name.c_str(), k,
                  a, q, o, s, best > 0 ? k / best : -1, best > 0 ? a / best : -1,
                  best > 0 ? q / best : -1);
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> args = bench::with_default_repetitions(argc, argv);
  // The last element of args is left out of the count.
  int count = static_cast<int>(args.size()) - 1;
  benchmark::Initialize(&count, args.data());
  make_cases();
  // Must follow make_cases(), which fills the list it walks; on an empty list it would pass
  // without testing anything.
  if (!check()) {
    std::fprintf(stderr,
                 "Our answers, or the libraries on a transversal case, disagree: nothing timed.\n");
    return 1;
  }
  register_curves();
  register_closed_forms();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
