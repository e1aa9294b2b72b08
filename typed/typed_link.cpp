// Linking loose curves into chains. Every end point goes into one array sorted by its cell on a
// grid of twice the distance tolerance, so the ends near a point are found by a binary search in
// each of the few cells around it: linking n curves takes O(n log n), never a pairwise scan, and
// the ends of curves already linked are jumped over, so a point where many curves meet stays cheap.
#include <qvgeom2d/complex.h>
#include <qvgeom2d/typed.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "frame/scratch.h"
#include "frame/tol.h"
#include "typed/typed_internal.h"

namespace {

// Up to this many members, a chain is searched member by member rather than by the grid.
constexpr int kFewMembers = 16;

constexpr qv::typed::TagSet kLinkTags = {
    QV_TAG_LINE,    QV_TAG_LINE_STRING, QV_TAG_RECTANGLE, QV_TAG_COMPLEX_STRING,
    QV_TAG_ELLIPSE, QV_TAG_ARC,         QV_TAG_BSPLINE};

// One end of a curve: its position, its grid cell, the curve and which end (0 start, 1 end).
struct End {
  GPosition2d at;
  int64_t cx, cy;
  int curve;
  int which;
};

bool cell_less(const End& a, const End& b) noexcept {
  return a.cx != b.cx ? a.cx < b.cx : a.cy < b.cy;
}

// Within a cell the ends run by curve, then by end: the lowest unused curve of a cell is its
// first, however many coincident ends the cell holds.
bool end_less(const End& a, const End& b) noexcept {
  if (a.cx != b.cx || a.cy != b.cy) return cell_less(a, b);
  return a.curve != b.curve ? a.curve < b.curve : a.which < b.which;
}

// A member's place: its chain (-1 while unused) and whether it runs reversed there.
struct Use {
  int chain;
  int reversed;
};

class Linker {
 public:
  Linker(std::span<End> ends, std::span<Use> use, std::span<int> skip, double d) noexcept
      : ends_(ends), use_(use), skip_(skip), d_(d), cell_(2.0 * d) {
    for (size_t i = 0; i < skip_.size(); ++i) skip_[i] = static_cast<int>(i);
  }

  static int64_t cell(double v, double size) noexcept {
    const double c = std::floor(v / size);
    constexpr double kLimit = 4.0e18;  // far coordinates share the outermost cells
    return static_cast<int64_t>(std::clamp(c, -kLimit, kLimit));
  }
  void sort() noexcept {
    for (End& e : ends_) {
      e.cx = cell(e.at.x, cell_);
      e.cy = cell(e.at.y, cell_);
    }
    std::sort(ends_.begin(), ends_.end(), end_less);
  }
  GPosition2d end_of(int curve, int which) const noexcept { return positions_[2 * curve + which]; }
  void set_positions(const GPosition2d* p) noexcept { positions_ = p; }

  // Calls f(end) for every end within d of p: those in the (at most 2 x 2) cells that the
  // square of side 2 d about p reaches, each cell's in the order of their curves. f returns
  // true to pass over the rest of the cell.
  template <class F>
  void near(const GPosition2d& p, F&& f) const noexcept {
    scan(p, false, f);
  }

  // The same over the ends of unused curves only, passing over the used ones in runs: a point
  // that many curves meet costs its unused ends, not all of them at every step.
  template <class F>
  void near_unused(const GPosition2d& p, F&& f) noexcept {
    scan(p, true, f);
  }

  template <class F>
  void scan(const GPosition2d& p, bool unused_only, F& f) const noexcept {
    const int64_t x0 = cell(p.x - d_, cell_), x1 = cell(p.x + d_, cell_);
    const int64_t y0 = cell(p.y - d_, cell_), y1 = cell(p.y + d_, cell_);
    const int count = static_cast<int>(ends_.size());
    for (int64_t cx = x0; cx <= x1; ++cx) {
      for (int64_t cy = y0; cy <= y1; ++cy) {
        const End key{{}, cx, cy, 0, 0};
        int i = static_cast<int>(std::lower_bound(ends_.begin(), ends_.end(), key, cell_less) -
                                 ends_.begin());
        for (; i < count; ++i) {
          if (unused_only) i = next_unused(i);
          if (i == count || ends_[i].cx != cx || ends_[i].cy != cy) break;
          if (OvDistance(&ends_[i].at, &p) < d_ && f(ends_[i])) break;
        }
      }
    }
  }

  // The first end at or after i whose curve is unused (the count when none is). A curve once
  // used stays used, so the jumps are kept and shortened as they are walked.
  int next_unused(int i) const noexcept {
    const int count = static_cast<int>(ends_.size());
    int j = i;
    while (j < count && use_[ends_[j].curve].chain >= 0) {
      const int s = skip_[j];
      j = s > j ? s : j + 1;
    }
    for (int k = i; k < count && k < j;) {  // every end walked now jumps straight to j
      const int s = skip_[k];
      skip_[k] = j;
      k = s > k ? s : k + 1;
    }
    return j;
  }

  // The unused curve of lowest index with an end within d of p that `refused` lets through;
  // *which is the end that meets (`prefer` first when both do). -1 when there is none.
  template <class Refused>
  int candidate(const GPosition2d& p, int prefer, int* which, Refused&& refused) noexcept {
    int best = -1, best_which = 0;
    // Copies of one curve share their far end: it is refused once, not once a copy.
    GPosition2d refused_at = {NAN, NAN};
    near_unused(p, [&](const End& e) {
      if (best >= 0 && e.curve > best) return true;  // the cell holds no lower curve
      if (use_[e.curve].chain >= 0) return false;
      if (e.curve == best && best_which == prefer) return false;
      const GPosition2d far = end_of(e.curve, 1 - e.which);
      if (far.x == refused_at.x && far.y == refused_at.y) return false;
      if (refused(e.curve, 1 - e.which)) {
        refused_at = far;
        return false;
      }
      best = e.curve;
      best_which = e.which;
      return false;
    });
    *which = best_which;
    return best;
  }

  // Whether p lies within d of the chain-wise end (forward) or start (backward) of a member of
  // `chain`.
  bool meets_member(const GPosition2d& p, int chain, bool forward) const noexcept {
    bool hit = false;
    near(p, [&](const End& e) {
      const Use& u = use_[e.curve];
      if (u.chain != chain) return false;
      const bool chain_end = (e.which == 1) != (u.reversed != 0);
      if (chain_end == forward) hit = true;
      return hit;
    });
    return hit;
  }

  bool any_unused(const GPosition2d& p) noexcept {
    bool found = false;
    near_unused(p, [&](const End& e) {
      found = found || use_[e.curve].chain < 0;
      return found;
    });
    return found;
  }

 private:
  std::span<End> ends_;
  std::span<Use> use_;
  std::span<int> skip_;  // mutable through the span: the jumps over used ends
  const GPosition2d* positions_ = nullptr;
  double d_, cell_;
};

}  // namespace

QV_EXPORT void QVGTypedCurvesLink2d(int n, const GTypedCurve2d curves[], int* numChains,
                                    int chainSizes[], int order[], int reversed[], int closed[],
                                    int* status) noexcept {
  qv::Frame frame("QVGTCvLnk2d", status);
  if (!frame.nonnull(curves, numChains, chainSizes, order, reversed, closed)) return;
  *numChains = 0;
  if (!frame.require(n >= 0) || n == 0) return;
  qv::Scratch<GPosition2d> positions(2LL * n);
  qv::Scratch<End> ends(2LL * n);
  qv::Scratch<Use> use(n);
  qv::Scratch<int> back(n);  // the members put in front of a chain, in the order they came
  qv::Scratch<int> skip(2LL * n);
  if (!frame.allocated(positions.data()) || !frame.allocated(ends.data()) ||
      !frame.allocated(use.data()) || !frame.allocated(back.data()) ||
      !frame.allocated(skip.data()))
    return;
  for (int i = 0; i < n; ++i) {
    const GTypedCurve2d& c = curves[i];
    if (!frame.require(qv::typed::accept(c.type, kLinkTags) != nullptr && c.pCurve)) return;
    GPosition2d& s = positions[2 * i];
    GPosition2d& e = positions[2 * i + 1];
    QVGetGTypedCurve2dEndPts(&c, &s, &e, frame.status());
    if (!frame.ok()) return;
    if (!frame.require(std::isfinite(s.x) && std::isfinite(s.y) && std::isfinite(e.x) &&
                       std::isfinite(e.y)))
      return;
    ends[2 * i] = End{s, 0, 0, i, 0};
    ends[2 * i + 1] = End{e, 0, 0, i, 1};
    use[i] = Use{-1, 0};
  }
  const double d = qv::distance_tolerance();
  Linker link(ends.span(), use.span(), skip.span(), d);
  link.set_positions(positions.data());
  link.sort();

  bool ambiguous = false;
  int written = 0, next_free = 0, chains = 0;
  while (true) {
    while (next_free < n && use[next_free].chain >= 0) ++next_free;
    if (next_free == n) break;
    const int chain = chains++;
    // Forward members go straight into `order` after room for the ones put in front later.
    int forward = 0, backward = 0;
    const int first = next_free;
    use[first] = Use{chain, 0};
    int* fwd = order + written;  // rearranged when members come in front
    int* fwd_rev = reversed + written;
    fwd[forward] = first;
    fwd_rev[forward++] = 0;
    GPosition2d head = link.end_of(first, 0), tail = link.end_of(first, 1);
    bool is_closed = OvDistance(&head, &tail) < d;
    // A candidate is refused when its far end meets a member's end already in the chain: the
    // members themselves are looked at while they are few, the ends near it once they are many
    // (a point that many other chains pass through costs their ends otherwise).
    auto meets = [&](const GPosition2d& p, bool forward_end) {
      if (forward + backward > kFewMembers) return link.meets_member(p, chain, forward_end);
      auto meets_one = [&](int c) {
        const GPosition2d e = link.end_of(c, (use[c].reversed != 0) != forward_end ? 1 : 0);
        return OvDistance(&e, &p) < d;
      };
      for (int i = 0; i < forward; ++i)
        if (meets_one(fwd[i])) return true;
      for (int i = 0; i < backward; ++i)
        if (meets_one(back[i])) return true;
      return false;
    };
    auto refused_at_tail = [&](int curve, int far) {
      if (!meets(link.end_of(curve, far), true)) return false;
      ambiguous = true;
      return true;
    };
    auto refused_at_head = [&](int curve, int far) {
      if (!meets(link.end_of(curve, far), false)) return false;
      ambiguous = true;
      return true;
    };
    while (!is_closed) {
      int which = 0;
      const int c = link.candidate(tail, 0, &which, refused_at_tail);
      if (c < 0) break;
      use[c] = Use{chain, which == 1 ? 1 : 0};
      fwd[forward] = c;
      fwd_rev[forward++] = which == 1 ? 1 : 0;
      tail = link.end_of(c, 1 - which);
      is_closed = OvDistance(&head, &tail) < d;
    }
    while (!is_closed) {
      int which = 0;
      const int c = link.candidate(head, 1, &which, refused_at_head);
      if (c < 0) break;
      use[c] = Use{chain, which == 0 ? 1 : 0};  // its end meets the head: forwards
      back[backward++] = c;
      head = link.end_of(c, 1 - which);
      is_closed = OvDistance(&head, &tail) < d;
    }
    if (is_closed && link.any_unused(head)) ambiguous = true;  // a joint meets one more curve
    if (backward > 0) {  // the front members, last added first, ahead of the forward ones
      for (int i = forward - 1; i >= 0; --i) {
        fwd[backward + i] = fwd[i];
        fwd_rev[backward + i] = fwd_rev[i];
      }
      for (int i = 0; i < backward; ++i) {
        const int c = back[backward - 1 - i];
        fwd[i] = c;
        fwd_rev[i] = use[c].reversed;
      }
    }
    chainSizes[chain] = forward + backward;
    closed[chain] = is_closed ? 1 : 0;
    written += forward + backward;
  }
  *numChains = chains;
  if (ambiguous) frame.fail(QV_E_NO_CONFIG);
}

QV_EXPORT void QVLinkTypedCurves2d(int n, const GTypedCurve2d curves[], int* linked,
                                   GComplexString2d* chain, int* status) noexcept {
  qv::Frame frame("QVLnkTCvs2d", status);
  if (!frame.nonnull(curves, linked, chain)) return;
  *linked = 0;
  if (!frame.require(n >= 1)) return;
  // The link's arrays: sizes, order, reversal and closure, n of each.
  qv::Scratch<int> work(4LL * n);
  if (!frame.allocated(work.data())) return;
  int* sizes = work.data();
  int* order = sizes + n;
  int* flipped = order + n;
  int* closed = flipped + n;
  int numChains = 0;
  QVGTypedCurvesLink2d(n, curves, &numChains, sizes, order, flipped, closed, frame.status());
  if (!frame.ok() || numChains != 1) return;
  if (!frame.require(qv::checked_bytes(n, sizeof(GTypedCurve2d)) > 0)) return;
  GComplexString2d made{};
  made.pCurves = static_cast<GTypedCurve2d*>(QVCalloc(n, static_cast<int>(sizeof(GTypedCurve2d))));
  if (!frame.allocated(made.pCurves)) return;
  made.numCurves = static_cast<uint32_t>(n);
  for (int i = 0; i < n && frame.ok(); ++i) {
    const GTypedCurve2d& c = curves[order[i]];
    GTypedCurve2d& m = made.pCurves[i];
    if (!flipped[i]) {
      QVGTypedCurveCopyWithAlloc2d(&c, &m, frame.status());
      continue;
    }
    QVTypedCurve2dAllocWithCurve(&c, &m, frame.status());
    if (frame.ok()) QVTypedCurveReverse2d(&c, &m, frame.status());
  }
  if (frame.ok()) QVGComplexString2dSetForm(&made, frame.status());
  if (frame.ok()) QVGComplexString2dSetScope(&made, frame.status());
  if (!frame.ok()) {
    int ignored = QV_OK;
    QVGComplexStringFreeMem2d(&made, &ignored);
    return;
  }
  *chain = made;
  *linked = 1;
}
