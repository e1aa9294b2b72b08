// Tracing the near pairs of the isolation along the first curve A.
//
// Near pairs that touch in the (s, t) parameter plane form one component. Along a component A
// is sampled, and each sample gets its nearest point on the second curve B (Newton's method
// from the previous sample's foot, kept within the component's t range widened by its width):
// the distance d and the signed distance f, positive to the left of B. A foot that stops at an
// end of B's domain with the distance still falling beyond it puts the sample past that end.
// Near samples (foot inside, d <= tol) are extended past the component while they stay near.
//
// With the foot held, df/ds = A'(s) . n(t): the zeros of f (sign changes between samples, or
// a pair hidden between samples of one sign around an extremum of f) are crossings, solved by
// Brent's method on f; an extremum of f that stays on one side within tol is a contact, solved
// by Brent's method on df/ds. The near set is then cut into maximal stretches; each ends at a
// curve end (A's, or where A passes B's end, at the foot of B's end on A) or where the curves
// part (d = tol, by bisection), and becomes an overlap or its points by the rules of
// intersect.h.
#include <algorithm>
#include <cmath>

#include "platform/kelbra/core/boxpairs.h"
#include "platform/kelbra/core/intersect_impl.h"

namespace kelbra::isect {
namespace {

// Where the curves part is found to within this share of its distance from the near sample it
// was searched from (enough to classify the stretch), or to rounding for the end of an overlap.
constexpr double kPartingShare = 1e-3;
constexpr int kMaxPartingSteps = 80;
// Points of a stretch's profile, and the share of its length at each end the profile skips.
constexpr int kProfilePoints = 33;
constexpr double kProfileMargin = 0.1;
// The curves coincide along a stretch when they stay this close over its middle.
constexpr double kCoincidentShare = 1.0 / 16.0;
// Samples of one component at most, extension included.
constexpr std::size_t kMaxSamples = 1u << 20;

enum State : unsigned char { kIn, kBeyondStart, kBeyondEnd, kOff };

struct Sample {
  double s = 0.0, t = 0.0;
  double f = 0.0, d = 0.0;  // signed and plain distance to B
  double g = 0.0;           // df/ds
  double x = 0.0, y = 0.0;  // middle of A(s) and its foot
  State state = kOff;
};

struct Candidate {
  double s;
  Contact contact;
};

enum class End : unsigned char { curve, parting };

class Tracer {
 public:
  Tracer(const Pieces& a, const Pieces& b, double tol, const Allocator& mem,
         Buffer<MeetPoint>* points, Buffer<Overlap>* overlaps) noexcept
      : a_(a),
        b_(b),
        tol_(tol),
        points_(points),
        overlaps_(overlaps),
        samples_(mem),
        front_(mem),
        svals_(mem),
        cands_(mem),
        flags_(mem),
        noise_(64.0 * 2.220446049250313e-16 * std::max(a.magnitude(), b.magnitude())) {}

  [[nodiscard]] int run(const NearBox* boxes, const std::size_t* members,
                        std::size_t count) noexcept;

 private:
  [[nodiscard]] bool near(const Sample& p) const noexcept { return p.state == kIn && p.d <= tol_; }

  Sample probe(double s) noexcept {
    Sample r;
    r.s = s;
    Jet ja;
    a_.jet(s, 1, &ja);
    const Foot ft = nearest(b_, ja.p, seed_, wlo_, whi_);
    seed_ = ft.t;
    r.t = ft.t;
    const double ex = ja.p[0] - ft.jet.p[0], ey = ja.p[1] - ft.jet.p[1];
    r.d = hyp(ex, ey);
    const double bx = ft.jet.d1[0], by = ft.jet.d1[1];
    const double sp = hyp(bx, by);
    r.f = sp > 0.0 ? (bx * ey - by * ex) / sp : r.d;
    r.g = sp > 0.0 ? (ja.d1[1] * bx - ja.d1[0] * by) / sp : 0.0;
    r.x = 0.5 * (ja.p[0] + ft.jet.p[0]);
    r.y = 0.5 * (ja.p[1] + ft.jet.p[1]);
    if (ft.at_bound < 0) {
      r.state = wlo_ <= b_.start() ? kBeyondStart : kOff;
    } else if (ft.at_bound > 0) {
      r.state = whi_ >= b_.end() ? kBeyondEnd : kOff;
    } else {
      r.state = kIn;
    }
    return r;
  }
  Sample probe_from(double s, double seed) noexcept {
    seed_ = seed;
    return probe(s);
  }

  [[nodiscard]] int sample(const NearBox* boxes, const std::size_t* members,
                           std::size_t count) noexcept;
  [[nodiscard]] int extend(bool forward) noexcept;
  [[nodiscard]] int find_candidates() noexcept;
  [[nodiscard]] int stretches() noexcept;

  // Brent's method on f (want_g false) or on df/ds over [lo, hi], whose values at the ends
  // have opposite signs.
  double solve(double lo, double vlo, double hi, double vhi, bool want_g) noexcept;
  // The extremum of f between lo and hi (df/ds of opposite signs at the ends, or else the
  // smallest |f| by golden sections).
  Sample extremum(const Sample& lo, const Sample& hi) noexcept;
  // Where the near set ends between a near sample and one that is not near.
  double boundary(const Sample& inner, const Sample& far, bool sharp, End* kind) noexcept;
  [[nodiscard]] bool coincident(double sa, double sb, double length) noexcept;
  double length(double sa, double sb) noexcept;
  [[nodiscard]] int emit_points(double sa, double sb) noexcept;
  [[nodiscard]] int emit_overlap(double sa, double sb) noexcept;
  // The first and last candidate strictly inside (lo, hi), or -1.
  [[nodiscard]] long first_candidate(double lo, double hi) const noexcept;
  [[nodiscard]] long last_candidate(double lo, double hi) const noexcept;
  // The foot of the sample nearest to s becomes the next probe's start.
  void seed_at(double s) noexcept;

  const Pieces& a_;
  const Pieces& b_;
  double tol_;
  Buffer<MeetPoint>* points_;
  Buffer<Overlap>* overlaps_;
  Buffer<Sample> samples_, front_;
  Buffer<double> svals_;
  Buffer<Candidate> cands_;
  Buffer<unsigned char> flags_;
  // Signed distances below this are rounding: zero, with no sign to trust.
  double noise_;
  double wlo_ = 0.0, whi_ = 0.0, seed_ = 0.0;
  double step_ = 0.0;  // the sampling step, for the extension
};

int Tracer::run(const NearBox* boxes, const std::size_t* members, std::size_t count) noexcept {
  samples_.clear();
  cands_.clear();
  if (const int rc = sample(boxes, members, count); rc != KB_OK) return rc;
  if (const int rc = extend(false); rc != KB_OK) return rc;
  if (const int rc = extend(true); rc != KB_OK) return rc;
  if (const int rc = find_candidates(); rc != KB_OK) return rc;
  return stretches();
}

int Tracer::sample(const NearBox* boxes, const std::size_t* members, std::size_t count) noexcept {
  double tlo = INFINITY, thi = -INFINITY, slo = INFINITY;
  std::size_t first = members[0];
  for (std::size_t k = 0; k < count; ++k) {
    const NearBox& nb = boxes[members[k]];
    tlo = std::min(tlo, nb.t0);
    thi = std::max(thi, nb.t1);
    if (nb.s0 < slo) {
      slo = nb.s0;
      first = members[k];
    }
  }
  const double widen = std::max(thi - tlo, 1e-9 * (b_.end() - b_.start()));
  wlo_ = std::max(b_.start(), tlo - widen);
  whi_ = std::min(b_.end(), thi + widen);
  // Samples spread over each pair's s interval: enough for the few extrema of the distance
  // between two flat pieces; the ends and the middle of one segment of one curve, where the
  // distance is nil all along.
  const int spread = 2 * std::max(a_.order(), b_.order()) + 1;
  svals_.clear();
  if (!svals_.reserve(count * static_cast<std::size_t>(spread))) return KB_E_NO_MEMORY;
  step_ = INFINITY;
  for (std::size_t k = 0; k < count; ++k) {
    const NearBox& nb = boxes[members[k]];
    const int per_box = nb.same ? 3 : spread;
    const double h = (nb.s1 - nb.s0) / (per_box - 1);
    step_ = std::min(step_, h);
    for (int i = 0; i < per_box; ++i) {
      const double s = i + 1 == per_box ? nb.s1 : nb.s0 + h * i;
      if (!svals_.push(s)) return KB_E_NO_MEMORY;
    }
  }
  std::sort(svals_.begin(), svals_.end());
  if (!samples_.reserve(svals_.size())) return KB_E_NO_MEMORY;
  seed_ = 0.5 * (boxes[first].t0 + boxes[first].t1);
  double last = -INFINITY;
  for (const double s : svals_) {
    if (!(s > last)) continue;
    last = s;
    if (!samples_.push(probe(s))) return KB_E_NO_MEMORY;
  }
  return KB_OK;
}

// Marching past the component while the curves stay near, in steps growing from the sampling
// step, to A's end at most.
int Tracer::extend(bool forward) noexcept {
  front_.clear();
  Sample edge = forward ? samples_[samples_.size() - 1] : samples_[0];
  const double stop = forward ? a_.end() : a_.start();
  double h = step_ > 0.0 && std::isfinite(step_) ? step_ : 1e-3 * (a_.end() - a_.start());
  int steps = 0;
  while (near(edge) && edge.s != stop && samples_.size() + front_.size() < kMaxSamples) {
    double s = forward ? edge.s + h : edge.s - h;
    if (forward ? s > stop : s < stop) s = stop;
    edge = probe_from(s, edge.t);
    if (!front_.push(edge)) return KB_E_NO_MEMORY;
    if (++steps % 8 == 0) h *= 2.0;
  }
  if (front_.empty()) return KB_OK;
  const std::size_t n = samples_.size(), m = front_.size();
  if (!samples_.resize(n + m)) return KB_E_NO_MEMORY;
  if (forward) {
    for (std::size_t i = 0; i < m; ++i) samples_[n + i] = front_[i];
  } else {
    for (std::size_t i = n; i-- > 0;) samples_[i + m] = samples_[i];
    for (std::size_t i = 0; i < m; ++i) samples_[m - 1 - i] = front_[i];
  }
  return KB_OK;
}

double Tracer::solve(double lo, double vlo, double hi, double vhi, bool want_g) noexcept {
  double a = lo, b = hi, fa = vlo, fb = vhi;
  double c = a, fc = fa, d = b - a, e = d;
  for (int it = 0; it < 100; ++it) {
    if ((fb > 0.0) == (fc > 0.0)) {
      c = a;
      fc = fa;
      d = e = b - a;
    }
    if (std::fabs(fc) < std::fabs(fb)) {
      a = b;
      b = c;
      c = a;
      fa = fb;
      fb = fc;
      fc = fa;
    }
    const double xtol = 4e-16 * std::fabs(b) + 1e-300;
    const double m = 0.5 * (c - b);
    if (std::fabs(m) <= xtol || fb == 0.0) break;
    if (std::fabs(e) >= xtol && std::fabs(fa) > std::fabs(fb)) {
      double p, q;
      const double s = fb / fa;
      if (a == c) {
        p = 2.0 * m * s;
        q = 1.0 - s;
      } else {
        const double qa = fa / fc, r = fb / fc;
        p = s * (2.0 * m * qa * (qa - r) - (b - a) * (r - 1.0));
        q = (qa - 1.0) * (r - 1.0) * (s - 1.0);
      }
      if (p > 0.0) {
        q = -q;
      } else {
        p = -p;
      }
      if (2.0 * p < std::min(3.0 * m * q - std::fabs(xtol * q), std::fabs(e * q))) {
        e = d;
        d = p / q;
      } else {
        d = m;
        e = m;
      }
    } else {
      d = m;
      e = m;
    }
    a = b;
    fa = fb;
    b += std::fabs(d) > xtol ? d : (m > 0.0 ? xtol : -xtol);
    const Sample p = probe(b);
    fb = want_g ? p.g : p.f;
  }
  return b;
}

Sample Tracer::extremum(const Sample& lo, const Sample& hi) noexcept {
  seed_ = lo.t;
  if ((lo.g > 0.0) != (hi.g > 0.0) && lo.g != 0.0 && hi.g != 0.0) {
    const double s = solve(lo.s, lo.g, hi.s, hi.g, true);
    return probe(s);
  }
  // No sign change of the slope at the ends: golden sections on |f|.
  const double r = 0.5 * (std::sqrt(5.0) - 1.0);
  double a = lo.s, b = hi.s;
  double x1 = b - r * (b - a), x2 = a + r * (b - a);
  Sample p1 = probe(x1), p2 = probe(x2);
  for (int it = 0; it < 80 && x1 < x2; ++it) {
    if (std::fabs(p1.f) <= std::fabs(p2.f)) {
      b = x2;
      x2 = x1;
      p2 = p1;
      x1 = b - r * (b - a);
      p1 = probe(x1);
    } else {
      a = x1;
      x1 = x2;
      p1 = p2;
      x2 = a + r * (b - a);
      p2 = probe(x2);
    }
  }
  return std::fabs(p1.f) <= std::fabs(p2.f) ? p1 : p2;
}

int Tracer::find_candidates() noexcept {
  const std::size_t n = samples_.size();
  auto in = [&](std::size_t i) { return samples_[i].state == kIn; };
  auto zero = [&](std::size_t i) { return std::fabs(samples_[i].f) <= noise_; };
  auto add = [&](double s, Contact c) { return cands_.push(Candidate{s, c}); };
  auto side = [&](std::size_t i) { return in(i) && !zero(i) ? (samples_[i].f > 0.0 ? 1 : -1) : 0; };
  for (std::size_t i = 0; i < n; ++i) {
    if (!in(i)) continue;
    const Sample p = samples_[i];
    // A run of samples on B to rounding: one place, crossing when the curves change sides
    // across it.
    if (zero(i)) {
      std::size_t j = i;
      while (j + 1 < n && in(j + 1) && zero(j + 1)) ++j;
      const int before = i > 0 ? side(i - 1) : 0, after = j + 1 < n ? side(j + 1) : 0;
      const Contact c = before * after > 0 ? Contact::touching : Contact::crossing;
      if (near(samples_[(i + j) / 2]) && !add(samples_[(i + j) / 2].s, c)) return KB_E_NO_MEMORY;
      i = j;
      continue;
    }
    // A sign change up to the next sample: a crossing.
    if (i + 1 < n && in(i + 1) && !zero(i + 1)) {
      const Sample q = samples_[i + 1];
      if ((p.f > 0.0) != (q.f > 0.0)) {
        seed_ = p.t;
        const double s = solve(p.s, p.f, q.s, q.f, false);
        const Sample r = probe(s);
        if (r.d <= tol_ && !add(s, Contact::crossing)) return KB_E_NO_MEMORY;
      }
    }
    // An extremum of f on one side: a contact, or two crossings hidden between the samples.
    if (i > 0 && i + 1 < n && side(i - 1) == side(i) && side(i + 1) == side(i)) {
      const Sample l = samples_[i - 1], q = samples_[i + 1];
      const double ap = std::fabs(p.f);
      if (ap <= std::fabs(l.f) && ap <= std::fabs(q.f) &&
          (ap < std::fabs(l.f) || ap < std::fabs(q.f))) {
        const Sample m = extremum(l, q);
        if (std::fabs(m.f) <= noise_) {
          if (m.d <= tol_ && !add(m.s, Contact::touching)) return KB_E_NO_MEMORY;
        } else if ((m.f > 0.0) != (p.f > 0.0)) {
          seed_ = l.t;
          const double s1 = solve(l.s, l.f, m.s, m.f, false);
          seed_ = m.t;
          const double s2 = solve(m.s, m.f, q.s, q.f, false);
          if (!add(s1, Contact::crossing) || !add(s2, Contact::crossing)) return KB_E_NO_MEMORY;
        } else if (m.d <= tol_) {
          if (!add(m.s, Contact::touching)) return KB_E_NO_MEMORY;
        }
      }
    }
  }
  // Where a run of samples ends at a curve end with the curves still closing in: they meet at
  // that end (A's end, or the foot of B's end on A).
  for (std::size_t i = 0; i < n; ++i) {
    if (!near(samples_[i])) continue;
    for (const int dir : {-1, 1}) {
      const bool at_a_end = dir < 0 ? samples_[i].s == a_.start() : samples_[i].s == a_.end();
      const bool outer_exists = dir < 0 ? i > 0 : i + 1 < n;
      const std::size_t inner_i = dir < 0 ? i + 1 : i - 1;
      const bool inner_exists = dir < 0 ? i + 1 < n : i > 0;
      if (!at_a_end) {
        if (!outer_exists) continue;
        const State st = samples_[dir < 0 ? i - 1 : i + 1].state;
        if (st != kBeyondStart && st != kBeyondEnd) continue;
      }
      // The distance must not rise toward the end.
      if (inner_exists && in(inner_i) && samples_[inner_i].d < samples_[i].d) continue;
      double s = samples_[i].s;
      if (!at_a_end) {
        End kind;
        s = boundary(samples_[i], samples_[dir < 0 ? i - 1 : i + 1], true, &kind);
      }
      if (!add(s, Contact::crossing)) return KB_E_NO_MEMORY;
    }
  }
  std::sort(cands_.begin(), cands_.end(),
            [](const Candidate& x, const Candidate& y) { return x.s < y.s; });
  return KB_OK;
}

double Tracer::boundary(const Sample& inner, const Sample& far, bool sharp, End* kind) noexcept {
  if (far.state == kBeyondStart || far.state == kBeyondEnd) {
    // A passes B's end: the stretch ends at the foot of that end on A.
    *kind = End::curve;
    Jet jb;
    const double tb = far.state == kBeyondStart ? b_.start() : b_.end();
    b_.jet(tb, 0, &jb);
    const Foot fa = nearest(a_, jb.p, inner.s, std::min(inner.s, far.s), std::max(inner.s, far.s));
    const Sample p = probe_from(fa.t, tb);
    if (near(p)) return fa.t;
    // The foot is not near (rounding at a grazing end): the parting is searched instead.
  }
  *kind = End::parting;
  // Regula falsi (Illinois) on d - tol, bisection where a probe leaves B.
  double a = inner.s, fa = std::min(inner.d - tol_, 0.0);
  double b = far.s, fb = far.state == kIn ? std::max(far.d - tol_, tol_) : tol_;
  double seed = inner.t;
  int last = 0;
  for (int it = 0; it < kMaxPartingSteps; ++it) {
    double x = (a * fb - b * fa) / (fb - fa);
    if (!(x > std::min(a, b) && x < std::max(a, b))) x = 0.5 * (a + b);
    if (x == a || x == b) break;
    const Sample p = probe_from(x, seed);
    const double fx = p.state == kIn ? p.d - tol_ : tol_;
    if (fx <= 0.0) {
      a = x;
      fa = fx;
      seed = p.t;
      if (last < 0) fb *= 0.5;
      last = -1;
    } else {
      b = x;
      fb = fx;
      if (last > 0) fa *= 0.5;
      last = 1;
    }
    const double enough = sharp ? 0.0 : kPartingShare * std::fabs(a - inner.s);
    if (std::fabs(b - a) <= std::max(enough, 4e-16 * std::fabs(a) + 1e-300)) break;
  }
  return a;
}

double Tracer::length(double sa, double sb) noexcept {
  constexpr int kChords = 8;
  double total = 0.0, px = 0.0, py = 0.0;
  for (int k = 0; k <= kChords; ++k) {
    const double s = sa + (sb - sa) * k / kChords;
    Jet j;
    a_.jet(s, 0, &j);
    if (k > 0) total += hyp(j.p[0] - px, j.p[1] - py);
    px = j.p[0];
    py = j.p[1];
  }
  return total;
}

// The curves coincide along [sa, sb] when they stay within tol / 16 of each other over its
// middle by arc length.
bool Tracer::coincident(double sa, double sb, double total) noexcept {
  double along = 0.0, px = 0.0, py = 0.0;
  seed_at(sa);
  for (int k = 0; k < kProfilePoints; ++k) {
    const double s = sa + (sb - sa) * k / (kProfilePoints - 1);
    Jet j;
    a_.jet(s, 0, &j);
    if (k > 0) along += hyp(j.p[0] - px, j.p[1] - py);
    px = j.p[0];
    py = j.p[1];
    if (along < kProfileMargin * total || along > (1.0 - kProfileMargin) * total) continue;
    const Sample p = probe(s);
    if (p.state != kIn || !(std::fabs(p.f) <= kCoincidentShare * tol_)) return false;
  }
  return true;
}

int Tracer::emit_points(double sa, double sb) noexcept {
  bool any = false;
  for (const Candidate& c : cands_) {
    if (c.s < sa || c.s > sb) continue;
    seed_at(c.s);
    const Sample p = probe(c.s);
    if (!points_->push(MeetPoint{c.s, p.t, p.x, p.y, c.contact})) return KB_E_NO_MEMORY;
    any = true;
  }
  if (any) return KB_OK;
  // A near stretch without a solved point: its nearest place.
  Sample best;
  best.d = INFINITY;
  for (const Sample& p : samples_)
    if (p.s >= sa && p.s <= sb && near(p) && p.d < best.d) best = p;
  if (!std::isfinite(best.d)) {
    seed_at(0.5 * (sa + sb));
    best = probe(0.5 * (sa + sb));
  }
  if (!near(best)) return KB_OK;
  const Contact c = std::fabs(best.f) < best.d ? Contact::crossing : Contact::touching;
  return points_->push(MeetPoint{best.s, best.t, best.x, best.y, c}) ? KB_OK : KB_E_NO_MEMORY;
}

int Tracer::emit_overlap(double sa, double sb) noexcept {
  OverlapEnd ends[2];
  const double at[2] = {sa, sb};
  for (int k = 0; k < 2; ++k) {
    seed_at(at[k]);
    const Sample p = probe(at[k]);
    ends[k] = OverlapEnd{at[k], p.t, p.x, p.y};
  }
  return overlaps_->push(Overlap{ends[0], ends[1]}) ? KB_OK : KB_E_NO_MEMORY;
}

int Tracer::stretches() noexcept {
  const std::size_t n = samples_.size();
  // Element 2 i is sample i, element 2 i + 1 the gap up to sample i + 1. A gap is near between
  // two near samples, and wherever a candidate lies in it (a dip between the samples).
  const std::size_t elements = 2 * n - 1;
  if (!flags_.resize(elements)) return KB_E_NO_MEMORY;
  for (std::size_t i = 0; i < n; ++i) {
    flags_[2 * i] = near(samples_[i]);
    if (i + 1 < n) {
      const bool both = near(samples_[i]) && near(samples_[i + 1]);
      flags_[2 * i + 1] = both || first_candidate(samples_[i].s, samples_[i + 1].s) >= 0;
    }
  }
  std::size_t e = 0;
  while (e < elements) {
    if (!flags_[e]) {
      ++e;
      continue;
    }
    std::size_t last = e;
    while (last + 1 < elements && flags_[last + 1]) ++last;
    // Each end: the outermost near sample, and the sample beyond it that is not near.
    End kinds[2];
    double ends[2];
    int far_index[2] = {-1, -1};
    for (int side = 0; side < 2; ++side) {
      const std::size_t el = side == 0 ? e : last;
      Sample inner;
      if (el % 2 == 0) {
        inner = samples_[el / 2];
      } else {
        const double g0 = samples_[el / 2].s, g1 = samples_[el / 2 + 1].s;
        const long k = side == 0 ? first_candidate(g0, g1) : last_candidate(g0, g1);
        const double s_in = k >= 0 ? cands_[static_cast<std::size_t>(k)].s : 0.5 * (g0 + g1);
        seed_at(s_in);
        inner = probe(s_in);
      }
      const bool has_outer = side == 0 ? el > 0 : el + 1 < elements;
      if (!has_outer) {
        const bool at_end = side == 0 ? inner.s == a_.start() : inner.s == a_.end();
        kinds[side] = at_end ? End::curve : End::parting;
        ends[side] = inner.s;
        continue;
      }
      const std::size_t far = side == 0 ? (el % 2 == 0 ? el / 2 - 1 : el / 2) : last / 2 + 1;
      far_index[side] = static_cast<int>(far);
      ends[side] = boundary(inner, samples_[far], false, &kinds[side]);
    }
    const double sa = ends[0], sb = ends[1];
    const double len = sb > sa ? length(sa, sb) : 0.0;
    bool overlap = false;
    if (len > tol_) {
      overlap = (kinds[0] == End::curve && kinds[1] == End::curve) || coincident(sa, sb, len);
    }
    if (overlap) {
      // Sharper ends where the curves part.
      double fine[2] = {sa, sb};
      for (int side = 0; side < 2; ++side) {
        if (kinds[side] != End::parting || far_index[side] < 0) continue;
        seed_at(fine[side]);
        const Sample inner = probe(fine[side]);
        End kind;
        fine[side] =
            boundary(inner, samples_[static_cast<std::size_t>(far_index[side])], true, &kind);
      }
      if (const int rc = emit_overlap(fine[0], fine[1]); rc != KB_OK) return rc;
    } else {
      if (const int rc = emit_points(sa, sb); rc != KB_OK) return rc;
    }
    e = last + 1;
  }
  return KB_OK;
}

long Tracer::first_candidate(double lo, double hi) const noexcept {
  const Candidate* c = std::upper_bound(cands_.begin(), cands_.end(), lo,
                                        [](double v, const Candidate& x) { return v < x.s; });
  if (c == cands_.end() || !(c->s < hi)) return -1;
  return c - cands_.begin();
}

long Tracer::last_candidate(double lo, double hi) const noexcept {
  const Candidate* c = std::lower_bound(cands_.begin(), cands_.end(), hi,
                                        [](const Candidate& x, double v) { return x.s < v; });
  if (c == cands_.begin()) return -1;
  --c;
  if (!(c->s > lo)) return -1;
  return c - cands_.begin();
}

void Tracer::seed_at(double s) noexcept {
  const Sample* p = std::lower_bound(samples_.begin(), samples_.end(), s,
                                     [](const Sample& x, double v) { return x.s < v; });
  if (p == samples_.end()) --p;
  seed_ = p->t;
}

// Union-find over the near pairs.
std::size_t root_of(Buffer<std::size_t>& parent, std::size_t i) noexcept {
  while (parent[i] != i) {
    parent[i] = parent[parent[i]];
    i = parent[i];
  }
  return i;
}

}  // namespace

int trace(const Pieces& a, const Pieces& b, double tol, const Allocator& mem,
          const Buffer<NearBox>& near, Buffer<MeetPoint>* points,
          Buffer<Overlap>* overlaps) noexcept {
  const std::size_t n = near.size();
  if (n == 0) return KB_OK;
  // Near pairs in the unit square of both domains; pairs that touch are one component.
  Buffer<Box2> boxes(mem);
  Buffer<std::size_t> parent(mem), order(mem);
  if (!boxes.resize(n) || !parent.resize(n) || !order.resize(n)) return KB_E_NO_MEMORY;
  const double sa = a.start(), sw = a.end() - a.start();
  const double tb = b.start(), tw = b.end() - b.start();
  for (std::size_t i = 0; i < n; ++i) {
    boxes[i].lo[0] = (near[i].s0 - sa) / sw;
    boxes[i].hi[0] = (near[i].s1 - sa) / sw;
    boxes[i].lo[1] = (near[i].t0 - tb) / tw;
    boxes[i].hi[1] = (near[i].t1 - tb) / tw;
    parent[i] = i;
  }
  const int rc =
      box_pairs(boxes.data(), n, boxes.data(), n, 1e-12, mem, [&](std::size_t i, std::size_t j) {
        const std::size_t ri = root_of(parent, i), rj = root_of(parent, j);
        if (ri != rj) parent[std::max(ri, rj)] = std::min(ri, rj);
        return true;
      });
  if (rc != KB_OK) return rc;
  // Members grouped by component, each group in the order of its first member.
  for (std::size_t i = 0; i < n; ++i) order[i] = i;
  for (std::size_t i = 0; i < n; ++i) parent[i] = root_of(parent, i);
  std::sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
    return parent[x] != parent[y] ? parent[x] < parent[y] : x < y;
  });
  Tracer tracer(a, b, tol, mem, points, overlaps);
  std::size_t k = 0;
  while (k < n) {
    std::size_t m = k + 1;
    while (m < n && parent[order[m]] == parent[order[k]]) ++m;
    if (const int r = tracer.run(near.data(), order.data() + k, m - k); r != KB_OK) return r;
    k = m;
  }
  return KB_OK;
}

}  // namespace kelbra::isect
