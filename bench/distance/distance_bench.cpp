// Distance benchmark: the nearest point of a B-spline to 10^4 query points, and the nearest
// points of 10^3 pairs of B-splines, for the spline kernel (C++), the spline library's C
// interface and the geometry library, side by side with Open CASCADE and SISL in one run.
//
// Point projection, peers: Geom2dAPI_ProjectPointOnCurve (built for each point), a reused
// Extrema_ExtPC2d (initialised once a curve, with its trimmed end distances), SISL s1953 (every
// closest point it reports), and SISL s1957 (a local search, shown for reference only). Curve
// pairs: Geom2dAPI_ExtremaCurveCurve, Extrema_ExtCC2d (with its trimmed end distances) and SISL
// s1955. Each peer is given the distances from the curve ends as well (the end points of the
// curve for a point, the four end points against the other curve's ends for a pair), so that
// a minimum at an end is no miss of its own making.
//
// Every answer is computed and compared before anything is timed: ours must never be farther
// than a peer's by more than the distance tolerance 1e-6 (the run stops otherwise), and each
// peer's misses (its distance more than 1e-6 above the best of all) are counted. Then each
// library's whole set is timed, the median of 5 runs, and the time a query and our time over
// the faster peer's are printed.
#include <kelbra.h>
#include <qvgeom2d.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/kelbra/core/closest.h"
#include "platform/kelbra/core/closest_curves.h"

#if QV_BENCH_OCCT
#include <Extrema_ExtCC2d.hxx>
#include <Extrema_ExtPC2d.hxx>
#include <Geom2dAPI_ExtremaCurveCurve.hxx>
#include <Geom2dAPI_ProjectPointOnCurve.hxx>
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

constexpr double kTol = 1e-6;

void* plain_alloc(void*, std::size_t n) noexcept { return std::malloc(n); }
void plain_free(void*, void* p) noexcept { std::free(p); }
const kelbra::Allocator kHeap{plain_alloc, plain_free, nullptr};

// A clamped polynomial B-spline with uniform interior knots, in every library's form.
struct Curve {
  int order = 0;
  std::vector<double> xy, knots, xyz, major;  // interleaved, exchange, coordinate-major
  std::vector<GPosition2d> poles;
  GBspCurve2d record{};
  TAVbsp_curve exchange{};
#if QV_BENCH_OCCT
  Handle(Geom2d_BSplineCurve) occt;
#endif
#if QV_BENCH_SISL
  SISLCurve* sisl = nullptr;
#endif
  Curve(int k, std::vector<double> p) : order(k), xy(std::move(p)) {
    const int n = static_cast<int>(xy.size() / 2);
    for (int i = 0; i < order; ++i) knots.push_back(0.0);
    for (int i = 1; i < n - order + 1; ++i) knots.push_back(i);
    for (int i = 0; i < order; ++i) knots.push_back(n - order + 1);
    major.resize(xy.size());
    for (int i = 0; i < n; ++i) {
      xyz.insert(xyz.end(), {xy[2 * i], xy[2 * i + 1], 0.0});
      poles.push_back({xy[2 * i], xy[2 * i + 1]});
      major[i] = xy[2 * i];
      major[n + i] = xy[2 * i + 1];
    }
    record.pPoles = poles.data();
    record.pKnots = knots.data();
    record.length = -1.0;
    record.numPoles = static_cast<uint32_t>(n);
    record.numKnots = static_cast<uint32_t>(knots.size());
    record.order = static_cast<unsigned char>(order);
    record.form = 1;
    record.scope = 1;
    exchange.order = static_cast<int16_t>(order);
    exchange.non_uniform = 1;
    exchange.num_poles = n;
    exchange.poles = xyz.data();
    exchange.num_knots = static_cast<int32_t>(knots.size());
    exchange.knots = knots.data();
#if QV_BENCH_OCCT
    const int distinct = n - order + 2;
    TColgp_Array1OfPnt2d pp(1, n);
    TColStd_Array1OfReal kk(1, distinct);
    TColStd_Array1OfInteger mm(1, distinct);
    for (int i = 0; i < n; ++i) pp.SetValue(i + 1, gp_Pnt2d(xy[2 * i], xy[2 * i + 1]));
    for (int j = 0; j < distinct; ++j) {
      kk.SetValue(j + 1, knots[static_cast<std::size_t>(order - 1 + j)]);
      mm.SetValue(j + 1, j == 0 || j == distinct - 1 ? order : 1);
    }
    occt = new Geom2d_BSplineCurve(pp, kk, mm, order - 1);
#endif
#if QV_BENCH_SISL
    sisl = newCurve(n, order, knots.data(), xy.data(), 1, 2, 1);
#endif
  }
  ~Curve() {
#if QV_BENCH_SISL
    freeCurve(sisl);
#endif
  }
  Curve(const Curve&) = delete;
  Curve& operator=(const Curve&) = delete;
  kelbra::CurveView view() const {
    kelbra::CurveView v;
    v.order = order;
    v.dim = 2;
    v.num_poles = xy.size() / 2;
    v.poles = xy.data();
    v.knots = knots;
    return v;
  }
  double start() const { return knots[static_cast<std::size_t>(order) - 1]; }
  double end() const { return knots[xy.size() / 2]; }
  std::pair<double, double> at(double u) const {
    double e[2];
    if (kelbra::evaluate(view(), u, 0, e) != 0) std::abort();
    return {e[0], e[1]};
  }
};

double hyp(double x, double y) { return std::sqrt(x * x + y * y); }

// The distance from (x, y) to the curve's nearer end.
double end_distance(const Curve& c, double x, double y) {
  const auto a = c.at(c.start()), b = c.at(c.end());
  return std::min(hyp(a.first - x, a.second - y), hyp(b.first - x, b.second - y));
}

// A long curve that goes somewhere: a random walk of unit steps that turns gently.
std::unique_ptr<Curve> walk_curve(std::mt19937_64& rng, int n) {
  std::normal_distribution<double> turn(0.0, 0.6);
  std::vector<double> p;
  double x = 0.0, y = 0.0, heading = 0.0;
  for (int i = 0; i < n; ++i) {
    p.insert(p.end(), {x, y});
    heading += turn(rng);
    x += std::cos(heading);
    y += std::sin(heading);
  }
  return std::make_unique<Curve>(4, std::move(p));
}

std::unique_ptr<Curve> random_curve(std::mt19937_64& rng, int n, double dx, double dy) {
  std::uniform_real_distribution<double> u(0.0, 10.0);
  std::vector<double> p;
  for (int i = 0; i < n; ++i) p.insert(p.end(), {u(rng) + dx, u(rng) + dy});
  return std::make_unique<Curve>(4, std::move(p));
}

// ---- point projection: each library's distance for one point ----------------------------------

struct PointSet {
  std::vector<std::unique_ptr<Curve>> curves;
  std::vector<std::vector<double>> points;  // x, y pairs, per curve
  std::size_t count() const {
    std::size_t n = 0;
    for (const auto& p : points) n += p.size() / 2;
    return n;
  }
};

// A library's answers for a whole set (one distance a query, NaN for none), and its timing run.
using PointRunner = std::function<void(const PointSet&, std::vector<double>*)>;

void qv_points(const PointSet& s, std::vector<double>* out) {
  out->clear();
  for (std::size_t c = 0; c < s.curves.size(); ++c)
    for (std::size_t i = 0; i < s.points[c].size(); i += 2) {
      const GPosition2d p{s.points[c][i], s.points[c][i + 1]};
      double d = 0, u = 0;
      GPosition2d q;
      int st = 0;
      QVMinDistPtBspCv2d(&s.curves[c]->record, 1, &p, kTol, &d, &q, &u, &st);
      out->push_back(st == 0 ? d : NAN);
    }
}

void abi_points(const PointSet& s, std::vector<double>* out) {
  out->clear();
  for (std::size_t c = 0; c < s.curves.size(); ++c) {
    const Curve& k = *s.curves[c];
    const int n = static_cast<int>(k.xy.size() / 2);
    for (std::size_t i = 0; i < s.points[c].size(); i += 2) {
      double d = 0, q[2], u = 0;
      int rc = 0;
      KbPointCurveMinDist(k.order - 1, n, 2, 0, k.major.data(), k.knots.data(), 1, &s.points[c][i],
                          kTol, &d, q, &u, &rc);
      out->push_back(rc == 0 ? d : NAN);
    }
  }
}

void batch_points(const PointSet& s, std::vector<double>* out) {
  out->clear();
  for (std::size_t c = 0; c < s.curves.size(); ++c) {
    const std::size_t n = s.points[c].size() / 2;
    std::vector<double> xyz(3 * n), par(n), feet(3 * n), dist(n);
    for (std::size_t i = 0; i < n; ++i) {
      xyz[3 * i] = s.points[c][2 * i];
      xyz[3 * i + 1] = s.points[c][2 * i + 1];
    }
    int rc = 0;
    KbCurveProjectPoints(&rc, &s.curves[c]->exchange, static_cast<int>(n), xyz.data(), par.data(),
                         feet.data(), dist.data());
    for (std::size_t i = 0; i < n; ++i) out->push_back(rc == 0 ? dist[i] : NAN);
  }
}

#if QV_BENCH_OCCT
void occt_api_points(const PointSet& s, std::vector<double>* out) {
  out->clear();
  for (std::size_t c = 0; c < s.curves.size(); ++c) {
    const Curve& k = *s.curves[c];
    for (std::size_t i = 0; i < s.points[c].size(); i += 2) {
      const double x = s.points[c][i], y = s.points[c][i + 1];
      Geom2dAPI_ProjectPointOnCurve proj(gp_Pnt2d(x, y), k.occt);
      double d = end_distance(k, x, y);
      if (proj.NbPoints() > 0) d = std::min(d, proj.LowerDistance());
      out->push_back(d);
    }
  }
}

void occt_extrema_points(const PointSet& s, std::vector<double>* out) {
  out->clear();
  for (std::size_t c = 0; c < s.curves.size(); ++c) {
    const Curve& k = *s.curves[c];
    Geom2dAdaptor_Curve adaptor(k.occt);
    Extrema_ExtPC2d ext;
    ext.Initialize(adaptor, k.start(), k.end());
    for (std::size_t i = 0; i < s.points[c].size(); i += 2) {
      ext.Perform(gp_Pnt2d(s.points[c][i], s.points[c][i + 1]));
      double d2 = INFINITY;
      if (ext.IsDone()) {
        for (int j = 1; j <= ext.NbExt(); ++j) d2 = std::min(d2, ext.SquareDistance(j));
        double e1 = 0, e2 = 0;
        gp_Pnt2d p1, p2;
        ext.TrimmedSquareDistances(e1, e2, p1, p2);
        d2 = std::min({d2, e1, e2});
      }
      out->push_back(std::sqrt(d2));
    }
  }
}
#endif

#if QV_BENCH_SISL
double sisl_distance_at(SISLCurve* c, double u, double x, double y) {
  double e[2];
  int left = 0, stat = 0;
  s1221(c, 0, u, &left, e, &stat);
  return hyp(e[0] - x, e[1] - y);
}

void s1953_points(const PointSet& s, std::vector<double>* out) {
  out->clear();
  for (std::size_t c = 0; c < s.curves.size(); ++c) {
    const Curve& k = *s.curves[c];
    for (std::size_t i = 0; i < s.points[c].size(); i += 2) {
      double p[2] = {s.points[c][i], s.points[c][i + 1]};
      int jpt = 0, jcrv = 0, stat = 0;
      double* gpar = nullptr;
      SISLIntcurve** wcurve = nullptr;
      s1953(k.sisl, p, 2, 0.0, kTol, &jpt, &gpar, &jcrv, &wcurve, &stat);
      double d = end_distance(k, p[0], p[1]);
      for (int j = 0; j < jpt; ++j) d = std::min(d, sisl_distance_at(k.sisl, gpar[j], p[0], p[1]));
      for (int j = 0; j < jcrv; ++j)
        d = std::min(d, sisl_distance_at(k.sisl, wcurve[j]->epar1[0], p[0], p[1]));
      if (gpar) free(gpar);
      if (wcurve) freeIntcrvlist(wcurve, jcrv);
      out->push_back(stat >= 0 ? d : NAN);
    }
  }
}

void s1957_points(const PointSet& s, std::vector<double>* out) {
  out->clear();
  for (std::size_t c = 0; c < s.curves.size(); ++c) {
    const Curve& k = *s.curves[c];
    for (std::size_t i = 0; i < s.points[c].size(); i += 2) {
      double p[2] = {s.points[c][i], s.points[c][i + 1]};
      double u = 0.0, d = 0.0;
      int stat = 0;
      s1957(k.sisl, p, 2, 0.0, kTol, &u, &d, &stat);
      out->push_back(stat >= 0 ? std::min(d, end_distance(k, p[0], p[1])) : NAN);
    }
  }
}
#endif

// ---- curve pairs ------------------------------------------------------------------------------

struct PairSet {
  std::vector<std::unique_ptr<Curve>> a, b;
};
using PairRunner = std::function<void(const PairSet&, std::vector<double>*)>;

void kernel_pairs(const PairSet& s, std::vector<double>* out) {
  out->clear();
  for (std::size_t i = 0; i < s.a.size(); ++i) {
    kelbra::CurveExtremes r(kHeap);
    const int rc = kelbra::nearest_curve_points(s.a[i]->view(), s.b[i]->view(), kTol, kHeap, &r);
    out->push_back(rc == 0 ? r.pairs[0].distance : NAN);
  }
}

void abi_pairs(const PairSet& s, std::vector<double>* out) {
  out->clear();
  for (std::size_t i = 0; i < s.a.size(); ++i) {
    int rc = 0, n = 0;
    double *p1 = nullptr, *p2 = nullptr, *q1 = nullptr, *q2 = nullptr, d = 0;
    KbCurveCurveMinDist(&rc, &s.a[i]->exchange, &s.b[i]->exchange, &n, &p1, &p2, &q1, &q2, &d);
    for (double* x : {p1, p2, q1, q2})
      if (x) KbFree(x);
    out->push_back(rc == 0 ? d : NAN);
  }
}

void qv_pairs(const PairSet& s, std::vector<double>* out) {
  out->clear();
  for (std::size_t i = 0; i < s.a.size(); ++i) {
    GLine2d l{};
    int st = 0;
    QVMinDistLnCvCv2d(&s.a[i]->record, &s.b[i]->record, &l, &st);
    out->push_back(st == 0 ? l.end : NAN);
  }
}

// The four distances between the curves' end points.
double end_pairs(const Curve& a, const Curve& b) {
  double d = INFINITY;
  for (double s : {a.start(), a.end()})
    for (double t : {b.start(), b.end()}) {
      const auto p = a.at(s), q = b.at(t);
      d = std::min(d, hyp(p.first - q.first, p.second - q.second));
    }
  return d;
}

#if QV_BENCH_OCCT
void occt_api_pairs(const PairSet& s, std::vector<double>* out) {
  out->clear();
  for (std::size_t i = 0; i < s.a.size(); ++i) {
    const Curve& a = *s.a[i];
    const Curve& b = *s.b[i];
    Geom2dAPI_ExtremaCurveCurve ext(a.occt, b.occt, a.start(), a.end(), b.start(), b.end());
    double d = end_pairs(a, b);
    if (ext.NbExtrema() > 0) d = std::min(d, ext.LowerDistance());
    out->push_back(d);
  }
}

void occt_extrema_pairs(const PairSet& s, std::vector<double>* out) {
  out->clear();
  for (std::size_t i = 0; i < s.a.size(); ++i) {
    const Curve& a = *s.a[i];
    const Curve& b = *s.b[i];
    Geom2dAdaptor_Curve ca(a.occt), cb(b.occt);
    Extrema_ExtCC2d ext(ca, cb);
    double d2 = INFINITY;
    if (ext.IsDone()) {
      for (int j = 1; j <= ext.NbExt(); ++j) d2 = std::min(d2, ext.SquareDistance(j));
      double e11 = 0, e12 = 0, e21 = 0, e22 = 0;
      gp_Pnt2d p11, p12, p21, p22;
      ext.TrimmedSquareDistances(e11, e12, e21, e22, p11, p12, p21, p22);
      d2 = std::min({d2, e11, e12, e21, e22});
    }
    out->push_back(std::sqrt(d2));
  }
}
#endif

#if QV_BENCH_SISL
void s1955_pairs(const PairSet& s, std::vector<double>* out) {
  out->clear();
  for (std::size_t i = 0; i < s.a.size(); ++i) {
    const Curve& a = *s.a[i];
    const Curve& b = *s.b[i];
    int jpt = 0, jcrv = 0, stat = 0;
    double *g1 = nullptr, *g2 = nullptr;
    SISLIntcurve** wcurve = nullptr;
    s1955(a.sisl, b.sisl, 0.0, kTol, &jpt, &g1, &g2, &jcrv, &wcurve, &stat);
    double d = end_pairs(a, b);
    auto pair = [&](double u, double v) {
      const auto p = a.at(u), q = b.at(v);
      d = std::min(d, hyp(p.first - q.first, p.second - q.second));
    };
    for (int j = 0; j < jpt; ++j) pair(g1[j], g2[j]);
    for (int j = 0; j < jcrv; ++j) pair(wcurve[j]->epar1[0], wcurve[j]->epar2[0]);
    if (g1) free(g1);
    if (g2) free(g2);
    if (wcurve) freeIntcrvlist(wcurve, jcrv);
    out->push_back(stat >= 0 ? d : NAN);
  }
}
#endif

// ---- checking and timing ----------------------------------------------------------------------

struct Entry {
  std::string name;
  bool ours;
  bool counts;  // a peer whose time the ratio compares with
  std::vector<double> answers;
  double seconds = 0.0;  // a query
  int misses = 0;
};

template <class Set, class Runner>
double median_seconds(const Set& set, const Runner& run, std::size_t queries) {
  std::vector<double> times, out;
  for (int r = 0; r < 5; ++r) {
    const auto t0 = std::chrono::steady_clock::now();
    run(set, &out);
    const auto t1 = std::chrono::steady_clock::now();
    times.push_back(std::chrono::duration<double>(t1 - t0).count() / static_cast<double>(queries));
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

// Compares and counts; false when one of ours is beaten by more than the tolerance.
bool check(const char* what, std::vector<Entry>& entries, std::size_t queries) {
  bool ok = true;
  for (std::size_t q = 0; q < queries; ++q) {
    double best = INFINITY;
    for (const Entry& e : entries)
      if (std::isfinite(e.answers[q])) best = std::min(best, e.answers[q]);
    for (Entry& e : entries) {
      const double a = e.answers[q];
      if (!std::isfinite(a) || a > best + kTol) {
        ++e.misses;
        if (e.ours && ok) {
          std::fprintf(stderr, "%s: %s misses query %zu: %.17g against %.17g\n", what,
                       e.name.c_str(), q, a, best);
          ok = false;
        }
      }
    }
  }
  return ok;
}

void report(const char* what, const std::vector<Entry>& entries) {
  double peer = INFINITY;
  for (const Entry& e : entries)
    if (!e.ours && e.counts) peer = std::min(peer, e.seconds);
  std::printf("\n%s\n%-34s %12s %10s %12s\n", what, "library", "us a query", "misses", "over peer");
  for (const Entry& e : entries)
    std::printf("%-34s %12.3f %10d %12s\n", e.name.c_str(), e.seconds * 1e6, e.misses,
                e.ours && std::isfinite(peer)
                    ? std::to_string(e.seconds / peer).substr(0, 6).c_str()
                    : (e.counts ? "" : "(not compared)"));
}

template <class Set, class Runner>
bool run_all(const char* what, const Set& set, std::size_t queries,
             std::vector<std::pair<Entry, Runner>>& libs) {
  std::vector<Entry> entries;
  for (auto& [e, run] : libs) {
    run(set, &e.answers);
    entries.push_back(e);
  }
  if (!check(what, entries, queries)) return false;
  for (std::size_t i = 0; i < libs.size(); ++i)
    entries[i].seconds = median_seconds(set, libs[i].second, queries);
  report(what, entries);
  return true;
}

}  // namespace

int main() {
  std::mt19937_64 rng(20261225);
  bool ok = true;

  // 10 cubics of 8 poles scribbled over a square (every span's box covers much of it), 1,000
  // points each; then one winding cubic of 1,000 poles (a random walk), 10,000 points.
  for (int shape = 0; shape < 2; ++shape) {
    PointSet set;
    const int curves = shape == 0 ? 10 : 1, poles = shape == 0 ? 8 : 1000;
    const int per_curve = 10000 / curves;
    for (int c = 0; c < curves; ++c) {
      set.curves.push_back(shape == 0 ? random_curve(rng, poles, 0.0, 0.0)
                                      : walk_curve(rng, poles));
      // Points over the curve's box, a margin of 3 around it.
      const Curve& k = *set.curves.back();
      double lo[2] = {INFINITY, INFINITY}, hi[2] = {-INFINITY, -INFINITY};
      for (std::size_t i = 0; i < k.xy.size(); ++i) {
        lo[i % 2] = std::min(lo[i % 2], k.xy[i]);
        hi[i % 2] = std::max(hi[i % 2], k.xy[i]);
      }
      std::uniform_real_distribution<double> qx(lo[0] - 3.0, hi[0] + 3.0);
      std::uniform_real_distribution<double> qy(lo[1] - 3.0, hi[1] + 3.0);
      std::vector<double> pts;
      for (int i = 0; i < per_curve; ++i) pts.insert(pts.end(), {qx(rng), qy(rng)});
      set.points.push_back(std::move(pts));
    }
    std::vector<std::pair<Entry, PointRunner>> libs;
    libs.push_back({{"ours: QVMinDistPtBspCv2d", true, true, {}}, qv_points});
    libs.push_back({{"ours: KbPointCurveMinDist", true, true, {}}, abi_points});
    libs.push_back({{"ours: KbCurveProjectPoints (reused)", true, true, {}}, batch_points});
#if QV_BENCH_OCCT
    libs.push_back({{"Geom2dAPI_ProjectPointOnCurve", false, true, {}}, occt_api_points});
    libs.push_back({{"Extrema_ExtPC2d (reused)", false, true, {}}, occt_extrema_points});
#endif
#if QV_BENCH_SISL
    libs.push_back({{"SISL s1953", false, true, {}}, s1953_points});
    libs.push_back({{"SISL s1957 (local)", false, false, {}}, s1957_points});
#endif
    const std::string what = shape == 0 ? "Point projection: 10 cubics of 8 poles, 10^4 points"
                                        : "Point projection: a winding cubic of 1,000 poles, 10^4 "
                                          "points";
    ok = run_all(what.c_str(), set, set.count(), libs) && ok;
  }

  // 1,000 pairs of cubics of 8 poles, the second moved by up to 12 in each direction: some
  // cross, most lie apart.
  {
    PairSet set;
    std::uniform_real_distribution<double> shift(-12.0, 12.0);
    for (int i = 0; i < 1000; ++i) {
      set.a.push_back(random_curve(rng, 8, 0.0, 0.0));
      set.b.push_back(random_curve(rng, 8, shift(rng), shift(rng)));
    }
    std::vector<std::pair<Entry, PairRunner>> libs;
    libs.push_back({{"ours: nearest_curve_points (kernel)", true, true, {}}, kernel_pairs});
    libs.push_back({{"ours: KbCurveCurveMinDist", true, true, {}}, abi_pairs});
    libs.push_back({{"ours: QVMinDistLnCvCv2d", true, true, {}}, qv_pairs});
#if QV_BENCH_OCCT
    libs.push_back({{"Geom2dAPI_ExtremaCurveCurve", false, true, {}}, occt_api_pairs});
    libs.push_back({{"Extrema_ExtCC2d", false, true, {}}, occt_extrema_pairs});
#endif
#if QV_BENCH_SISL
    libs.push_back({{"SISL s1955", false, true, {}}, s1955_pairs});
#endif
    ok = run_all("Curve pairs: 10^3 pairs of cubics of 8 poles", set, set.a.size(), libs) && ok;
  }
  if (!ok) {
    std::fprintf(stderr, "One of our answers is beaten by a peer: see above.\n");
    return 1;
  }
  return 0;
}
