// Approximation of a B-spline curve by a chain of circular arcs and lines: each Bezier segment
// is fitted on its own, interval by interval (depth first, so the pieces come in curve order),
// an interval whose fit fails being halved.
#include "curves/exchange/approx_arcline.h"

#include <qvgeom2d/convert.h>
#include <qvgeom2d/ellipse.h>
#include <qvgeom2d/memory.h>
#include <qvgeom2d/rectangle.h>
#include <qvgeom2d/tolerance.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "frame/frame.h"
#include "frame/scratch.h"

namespace qv::arcline {

namespace {

constexpr int kFirstRoom = 50;
constexpr int kMaxRoom = 250;
// Fits tried on one segment. A chain within the room needs fewer than two tries a piece, but a
// tolerance finer than the coordinates resolve fails on every interval down to single ulps,
// and merged lines do not count as pieces: without this bound such a call would halve the
// whole range down to its last bits (about 2^50 intervals).
constexpr int kMaxFits = 4 * kMaxRoom;

// A payload block for any kind of typed curve made here.
constexpr std::size_t kPayloadBytes =
    std::max({sizeof(GLine2d), sizeof(GArc2d), sizeof(GEllipse2d), sizeof(GRectangle2d),
              sizeof(GLineString2d), sizeof(GBspCurve2d)});

// The Bezier segments of the curve, released on every path.
class Segments {
 public:
  ~Segments() {
    if (!block) return;
    int status = QV_OK;
    for (int i = 0; i < count; ++i) QVGBspCurveFreeMem2d(&block[i], &status);
    QVFree(block);
  }
  int count = 0;
  GBspCurve2d* block = nullptr;
};

// A growing list of pieces in QVAlloc memory.
class PieceList {
 public:
  ~PieceList() {
    if (data_) QVFree(data_);
  }
  [[nodiscard]] bool push(const Piece& p) noexcept {
    if (size_ == room_) {
      const long long room = room_ ? 2LL * room_ : 16;
      const long long bytes = checked_bytes(room, sizeof(Piece));
      if (bytes < 0) return false;
      auto* grown = static_cast<Piece*>(QVRealloc(data_, static_cast<int>(bytes)));
      if (!grown) return false;
      data_ = grown;
      room_ = room;
    }
    data_[size_++] = p;
    return true;
  }
  [[nodiscard]] long long size() const noexcept { return size_; }
  Piece& operator[](long long i) noexcept { return data_[i]; }
  Piece& back() noexcept { return data_[size_ - 1]; }

 private:
  Piece* data_ = nullptr;
  long long size_ = 0, room_ = 0;
};

// The working room of one segment: 50 entries, enlarged once to 250.
class Room {
 public:
  // False (status 7) when room is needed a second time.
  [[nodiscard]] bool check(Frame& frame, int depth, int pieces) noexcept {
    if (depth < limit_ - 1 && pieces < limit_ - 2) return true;
    if (limit_ == kFirstRoom) {
      limit_ = kMaxRoom;
      return true;
    }
    frame.fail(QV_E_OVERFLOW);
    return false;
  }

 private:
  int limit_ = kFirstRoom;
};

bool append(Frame& frame, PieceList& list, long long first_of_segment, const Piece& p) noexcept {
  if (p.line && list.size() > first_of_segment && list.back().line) {
    GLine2d& prev = list.back().l;
    const GVector2d a{prev.direction.x, prev.direction.y}, b{p.l.direction.x, p.l.direction.y};
    if (OvVectorsParallel(&a, &b) != 0 && a.x * b.x + a.y * b.y > 0.0) {
      const GPosition2d end{p.l.rootPoint.x + p.l.end * b.x, p.l.rootPoint.y + p.l.end * b.y};
      prev.end = (end.x - prev.rootPoint.x) * a.x + (end.y - prev.rootPoint.y) * a.y;
      return true;
    }
  }
  if (list.push(p)) return true;
  frame.fail(QV_E_NO_MEMORY);
  return false;
}

bool approximate_segment(Frame& frame, const GBspCurve2d& seg, bool closed, double tol,
                         PieceList& list) noexcept {
  const long long first = list.size();
  unsigned char scope = 0;
  QVSetScope2d(static_cast<int>(seg.numPoles), seg.pPoles, 0, nullptr, &scope, frame.status());
  if (!frame.ok()) return false;
  if (scope == QV_SCOPE_LINEAR) {
    Piece p;
    QVLineByPtPt2d(&p.l, &seg.pPoles[0], &seg.pPoles[seg.numPoles - 1], frame.status());
    if (!frame.ok()) return false;
    return append(frame, list, first, p);
  }
  struct Interval {
    double a, b;
  };
  std::array<Interval, kMaxRoom> stack{};
  int depth = 0;
  Room room;
  stack[depth++] = {seg.pKnots[seg.order - 1], seg.pKnots[seg.numPoles]};
  for (int fits = 0; depth > 0; ++fits) {
    if (fits == kMaxFits) {
      frame.fail(QV_E_OVERFLOW);
      return false;
    }
    const Interval iv = stack[--depth];
    const FitResult fit = fit_piece(seg, closed, iv.a, iv.b, tol);
    if (fit.ok) {
      for (int k = 0; k < fit.count; ++k)
        if (!append(frame, list, first, fit.pieces[k])) return false;
      if (!room.check(frame, depth, static_cast<int>(list.size() - first))) return false;
      continue;
    }
    const double mid = 0.5 * (iv.a + iv.b);
    if (!room.check(frame, depth + 2, static_cast<int>(list.size() - first))) return false;
    stack[depth++] = {mid, iv.b};
    stack[depth++] = {iv.a, mid};  // the first half on top
  }
  return true;
}

}  // namespace

}  // namespace qv::arcline

QV_EXPORT void QVApproxGBspCurveByArcLine2d(const GBspCurve2d* curve, double tol, int* numCurves,
                                            GTypedCurve2d** curves, int* status) noexcept {
  qv::Frame frame("QVArcSpline2d", status);
  if (!frame.nonnull(curve, numCurves, curves) || !frame.require(tol > 0.0)) return;
  *numCurves = 0;
  *curves = nullptr;
  qv::arcline::Segments segments;
  QVGBspCurveToGBezier2d(curve, &segments.count, &segments.block, frame.status());
  if (!frame.ok()) return;
  qv::arcline::PieceList pieces;
  const bool closed = curve->form >= QV_FORM_CLOSED;
  for (int i = 0; i < segments.count; ++i)
    if (!qv::arcline::approximate_segment(frame, segments.block[i], closed, tol, pieces)) return;

  const long long n = pieces.size();
  qv::Owned<GTypedCurve2d> out(static_cast<GTypedCurve2d*>(
      n > 0 ? QVCalloc(static_cast<int>(n), sizeof(GTypedCurve2d)) : nullptr));
  if (!frame.allocated(out.get())) return;
  for (long long i = 0; i < n; ++i) {
    void* payload = QVAlloc(static_cast<int>(qv::arcline::kPayloadBytes));
    if (!payload) {
      for (long long j = 0; j < i; ++j) QVFree(out[static_cast<std::size_t>(j)].pCurve);
      frame.fail(QV_E_NO_MEMORY);
      return;
    }
    const qv::arcline::Piece& p = pieces[i];
    if (p.line) {
      *static_cast<GLine2d*>(payload) = p.l;
    } else {
      *static_cast<GArc2d*>(payload) = p.arc;
    }
    out[static_cast<std::size_t>(i)] =
        GTypedCurve2d{payload, static_cast<unsigned char>(p.line ? QV_TAG_LINE : QV_TAG_ARC)};
  }
  *numCurves = static_cast<int>(n);
  *curves = out.release();
}
