// The complex string's editing rules (its row's editing columns): member i covers the chain
// parameters [i, i + 1], so a chain parameter names a member and a ratio along it, bounded to
// the chain before any member is read.
#include <qvgeom2d/bspline.h>
#include <qvgeom2d/complex.h>
#include <qvgeom2d/typed.h>

#include <algorithm>
#include <cmath>

#include "frame/frame.h"
#include "frame/scratch.h"
#include "typed/chain.h"
#include "typed/edit.h"

namespace qv::typed::chain_edit {

namespace {

using Rec = GComplexString2d;

const Rec& chain_of(const void* record) noexcept { return *static_cast<const Rec*>(record); }

// A chain of `count` empty member slots in a fresh payload of `result`; its members are
// released with it whatever has been filled.
Rec* attach_chain(Frame& frame, GTypedCurve2d* result, long long count) noexcept {
  if (!frame.require(count > 0 && checked_bytes(count, sizeof(GTypedCurve2d)) > 0)) return nullptr;
  Rec* cs = attach<Rec>(result, QV_TAG_COMPLEX_STRING, frame.status());
  if (!cs) return nullptr;
  cs->pCurves =
      static_cast<GTypedCurve2d*>(QVCalloc(static_cast<int>(count), sizeof(GTypedCurve2d)));
  if (!frame.allocated(cs->pCurves)) return nullptr;
  cs->numCurves = static_cast<uint32_t>(count);
  return cs;
}

// Copies of members [from, to) of `source` into the slots from *next on.
void put_copies(Frame& frame, const Rec& source, uint32_t from, uint32_t to, Rec* target,
                uint32_t* next) noexcept {
  for (uint32_t i = from; i < to && frame.ok(); ++i)
    QVGTypedCurveCopyWithAlloc2d(&source.pCurves[i], &target->pCurves[(*next)++], frame.status());
}

// A piece moved into the next slot (an empty piece takes none).
void put_piece(OwnedCurve& piece, Rec* target, uint32_t* next) noexcept {
  if (!piece.empty()) target->pCurves[(*next)++] = piece.release();
}

// An edited chain's classification: open, or its form computed; its scope computed.
void classify(Frame& frame, Rec* cs, bool open) noexcept {
  if (open)
    cs->form = QV_FORM_OPEN;
  else
    QVGComplexString2dSetForm(cs, frame.status());
  if (frame.ok()) QVGComplexString2dSetScope(cs, frame.status());
}

bool usable(Frame& frame, const Rec& cs) noexcept {
  return frame.require(cs.numCurves > 0 && cs.pCurves != nullptr);
}

}  // namespace

// The first member's start or the last member's end, moved in its own kind's way.
void move_end_point(void* record, GPosition2d point, int atEnd, int* status) noexcept {
  Rec& cs = *static_cast<Rec*>(record);
  Frame frame(status);
  if (!usable(frame, cs)) return;
  GTypedCurve2d& m = cs.pCurves[atEnd ? cs.numCurves - 1 : 0];
  QVTypedCurveModifyEndPoint2d(&m, point, atEnd, &m, frame.status());
  if (frame.ok()) QVGComplexString2dSetForm(&cs, frame.status());
}

// Two pieces of one chain: the members of `first`, then those of `second`. Pieces of a chain of
// one member are one member each, joined by their own kind into one member.
void join(const void* first, const void* second, GTypedCurve2d* result, int* status) noexcept {
  const Rec& a = chain_of(first);
  const Rec& b = chain_of(second);
  Frame frame(status);
  if (!usable(frame, a) || !usable(frame, b)) return;
  if (a.numCurves == 1 && b.numCurves == 1 && a.pCurves[0].type == b.pCurves[0].type) {
    const KindOps* k = find(a.pCurves[0].type);
    if (k && k->join && a.pCurves[0].pCurve && b.pCurves[0].pCurve) {
      Rec* cs = attach_chain(frame, result, 1);
      if (!cs) return;
      k->join(a.pCurves[0].pCurve, b.pCurves[0].pCurve, &cs->pCurves[0], frame.status());
      if (frame.ok()) classify(frame, cs, true);
      return;
    }
  }
  Rec* cs = attach_chain(frame, result, static_cast<long long>(a.numCurves) + b.numCurves);
  if (!cs) return;
  uint32_t next = 0;
  put_copies(frame, a, 0, a.numCurves, cs, &next);
  put_copies(frame, b, 0, b.numCurves, cs, &next);
  if (frame.ok()) classify(frame, cs, true);
}

// Member m (of the chain parameter) cut at its own parameter: copies of the members before it
// and its first piece, then its second piece and copies of the members after it. A side left
// without members stays empty.
void split(const void* record, double p, GTypedCurve2d* first, GTypedCurve2d* second,
           int* status) noexcept {
  const Rec& cs = chain_of(record);
  Frame frame(status);
  uint32_t m = 0;
  double f = 0.0;
  if (!chain_member(cs, p, &m, &f, frame.status())) return;
  const GTypedCurve2d& member = cs.pCurves[m];
  double t = 0.0;
  member_parameter(member, f, &t, frame.status());
  if (!frame.ok()) return;
  OwnedCurve a, b;
  QVTypedCurveSplit2d(&member, t, a.get(), b.get(), frame.status());
  if (!frame.ok()) return;
  const long long before = static_cast<long long>(m) + (a.empty() ? 0 : 1);
  const long long after = static_cast<long long>(cs.numCurves - 1 - m) + (b.empty() ? 0 : 1);
  uint32_t next = 0;
  if (before > 0) {
    Rec* head = attach_chain(frame, first, before);
    if (!head) return;
    put_copies(frame, cs, 0, m, head, &next);
    put_piece(a, head, &next);
    if (!frame.ok()) return;
    classify(frame, head, true);
    if (!frame.ok()) return;
  }
  if (after > 0) {
    Rec* tail = attach_chain(frame, second, after);
    if (!tail) return;
    next = 0;
    put_piece(b, tail, &next);
    put_copies(frame, cs, m + 1, cs.numCurves, tail, &next);
    if (frame.ok()) classify(frame, tail, true);
  }
}

// The chain from the lower parameter on, cut at the higher one's parameter in that piece.
void split_between(const void* record, double from, double to, GTypedCurve2d* result,
                   int* status) noexcept {
  const Rec& cs = chain_of(record);
  Frame frame(status);
  const double lo = std::min(from, to), hi = std::max(from, to);
  uint32_t m = 0, top = 0;
  double f = 0.0, g = 0.0;
  if (!chain_member(cs, lo, &m, &f, frame.status()) ||
      !chain_member(cs, hi, &top, &g, frame.status()))
    return;
  const GTypedCurve2d whole{const_cast<void*>(record), QV_TAG_COMPLEX_STRING};
  OwnedCurve head, tail;
  QVTypedCurveSplit2d(&whole, lo, head.get(), tail.get(), frame.status());
  if (!frame.ok() || !frame.require(!tail.empty())) return;
  // The tail's first member is a piece of member m, or member m + 1 when m ended at lo.
  const uint32_t kept = static_cast<const Rec*>(tail.get()->pCurve)->numCurves;
  const bool piece_of_m = kept == cs.numCurves - m;
  const double dropped = static_cast<double>(m) + (piece_of_m ? 0.0 : 1.0);
  const double at = top > m || !piece_of_m ? hi - dropped : (hi - lo) / (1.0 - f);
  OwnedCurve rest;
  QVTypedCurveSplit2d(tail.get(), std::min(at, static_cast<double>(kept)), result, rest.get(),
                      frame.status());
  if (frame.ok() && !result->pCurve) frame.fail(QV_E_INVALID_ARG);  // nothing between them
}

// A closed chain starting at the parameter: the members rotated, the one that holds the
// parameter inside it cut there, its second piece first and its first piece last.
void shuffle(const void* record, double p, GTypedCurve2d* result, int* status) noexcept {
  const Rec& cs = chain_of(record);
  Frame frame(status);
  if (!usable(frame, cs)) return;
  int closed = 0;
  const GTypedCurve2d whole{const_cast<void*>(record), QV_TAG_COMPLEX_STRING};
  QVTypedCurveIsClosed2d(&whole, &closed, frame.status());
  if (!frame.ok() || !frame.require(closed != 0)) return;
  for (uint32_t i = 0; i < cs.numCurves; ++i)
    if (!frame.require(cs.pCurves[i].type != QV_TAG_COMPLEX_STRING)) return;
  uint32_t m = 0;
  double f = 0.0;
  if (!chain_member(cs, p, &m, &f, frame.status())) return;
  const uint32_t n = cs.numCurves;
  const GTypedCurve2d& member = cs.pCurves[m];
  double t = 0.0, s = 0.0, e = 0.0, k = 0.0;
  member_parameter(member, f, &t, frame.status());
  if (frame.ok()) QVTypedCurveGetParameterRange2d(&member, &s, &e, frame.status());
  if (frame.ok()) QVTypedCurveGetKnotTolerance2d(&member, &k, frame.status());
  if (!frame.ok()) return;
  if (n == 1) {
    Rec* one = attach_chain(frame, result, 1);
    if (!one) return;
    QVTypedCurveShuffle2d(&member, t, &one->pCurves[0], frame.status());
    if (frame.ok()) classify(frame, one, false);
    return;
  }
  const bool at_start = std::fabs(t - s) <= k, at_end = std::fabs(t - e) <= k;
  if (at_start || at_end) {  // a joint: the members rotated
    const uint32_t start = at_start ? m : (m + 1) % n;
    if (start == 0) return copy_as(QV_TAG_COMPLEX_STRING, record, result, frame.status());
    Rec* turned = attach_chain(frame, result, n);
    if (!turned) return;
    uint32_t next = 0;
    put_copies(frame, cs, start, n, turned, &next);
    put_copies(frame, cs, 0, start, turned, &next);
    if (frame.ok()) classify(frame, turned, false);
    return;
  }
  OwnedCurve a, b;
  QVTypedCurveSplit2d(&member, t, a.get(), b.get(), frame.status());
  if (!frame.ok()) return;
  Rec* turned = attach_chain(frame, result, static_cast<long long>(n) + 1);
  if (!turned) return;
  uint32_t next = 0;
  put_piece(b, turned, &next);
  put_copies(frame, cs, m + 1, n, turned, &next);
  put_copies(frame, cs, 0, m, turned, &next);
  put_piece(a, turned, &next);
  turned->numCurves = next;  // both pieces exist strictly inside the member
  if (frame.ok()) classify(frame, turned, false);
}

// One member that is no chain converts directly; otherwise every member is converted and the
// pieces are merged in chain order.
void to_bspline(const void* record, GBspCurve2d* curve, int* status) noexcept {
  const Rec& cs = chain_of(record);
  Frame frame(status);
  if (!usable(frame, cs)) return;
  const uint32_t n = cs.numCurves;
  if (n == 1 && cs.pCurves[0].type != QV_TAG_COMPLEX_STRING)
    return QVTypedCurveToBspCurve2d(&cs.pCurves[0], curve, frame.status());
  if (!frame.require(checked_bytes(n, sizeof(GBspCurve2d)) > 0)) return;
  struct Pieces {  // the converted members, released however the merge went
    GBspCurve2d* p;
    uint32_t n;
    ~Pieces() {
      int ignored = QV_OK;
      for (uint32_t i = 0; p && i < n; ++i) QVGBspCurveFreeMem2d(&p[i], &ignored);
      QVFree(p);
    }
  } pieces{static_cast<GBspCurve2d*>(QVCalloc(static_cast<int>(n), sizeof(GBspCurve2d))), n};
  if (!frame.allocated(pieces.p)) return;
  for (uint32_t i = 0; i < n && frame.ok(); ++i)
    QVTypedCurveToBspCurve2d(&cs.pCurves[i], &pieces.p[i], frame.status());
  if (!frame.ok()) return;
  if (n == 1) {  // a nested chain of its own: its merged form is the answer
    *curve = pieces.p[0];
    pieces.p[0] = GBspCurve2d{};
    return;
  }
  QVGBspCurveMerge2d(static_cast<int>(n), pieces.p, curve, frame.status());
}

void normalize_edited(void* record, int* status) noexcept {
  Rec& cs = *static_cast<Rec*>(record);
  Frame frame(status);
  for (uint32_t i = 0; i < cs.numCurves && cs.pCurves && frame.ok(); ++i) {
    GTypedCurve2d& m = cs.pCurves[i];
    const KindOps* k = find(m.type);
    if (k && k->normalize_edited && m.pCurve) k->normalize_edited(m.pCurve, frame.status());
  }
}

}  // namespace qv::typed::chain_edit
