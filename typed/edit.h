// Steps that the editing columns of several rows share: results attached to a typed curve, the
// conic rules of parts and pieces, and the complex string's editing rules (typed_edit_chain.cpp).
// Rows include this; it never includes a kind's internals.
#pragma once

#include <qvgeom2d/arc.h>
#include <qvgeom2d/complex.h>
#include <qvgeom2d/ellipse.h>
#include <qvgeom2d/linestring.h>
#include <qvgeom2d/typed.h>

#include "typed/kinds.h"

namespace qv::typed {

// A fresh zeroed payload attached to `result` under `tag`; null with status 6 when memory runs
// out (the result is then left as it was).
template <class Rec>
[[nodiscard]] Rec* attach(GTypedCurve2d* result, unsigned char tag, int* status) noexcept {
  static_assert(sizeof(Rec) <= kPayloadBytes);
  void* payload = new_payload();
  if (!payload) {
    *status = QV_E_NO_MEMORY;
    return nullptr;
  }
  result->pCurve = payload;
  result->type = tag;
  return static_cast<Rec*>(payload);
}

// A typed curve this scope owns: its payload is released (status ignored) when it goes.
class OwnedCurve {
 public:
  OwnedCurve() noexcept = default;
  ~OwnedCurve() { reset(); }
  OwnedCurve(const OwnedCurve&) = delete;
  OwnedCurve& operator=(const OwnedCurve&) = delete;
  [[nodiscard]] GTypedCurve2d* get() noexcept { return &curve_; }
  [[nodiscard]] bool empty() const noexcept { return curve_.pCurve == nullptr; }
  // Hands the curve on: this owner is empty afterwards.
  [[nodiscard]] GTypedCurve2d release() noexcept {
    const GTypedCurve2d c = curve_;
    curve_.pCurve = nullptr;
    return c;
  }
  void reset() noexcept {
    int ignored = QV_OK;
    if (curve_.pCurve) QVGTypedCurveFreeMem2d(&curve_, &ignored);
  }

 private:
  GTypedCurve2d curve_{};
};

// A copy of `record`, a record of kind `tag`, into `result` with a fresh payload and arrays.
void copy_as(unsigned char tag, const void* record, GTypedCurve2d* result, int* status) noexcept;

// A line string of room for `count` points attached to `result` (numPoints 0 until filled).
[[nodiscard]] GLineString2d* attach_line_string(GTypedCurve2d* result, int count,
                                                int* status) noexcept;
// The piece of a polyline between t1 and t2 (QVExtractLineString2d, across the seam of a closed
// one when t1 > t2) as a fresh line string in `result`.
void polyline_piece(const GLineString2d& polyline, double t1, double t2, GTypedCurve2d* result,
                    int* status) noexcept;

// ---- ellipses and arcs ----
// An angle brought into [0, 2 pi]; within the conic's knot tolerance outside it, as it is.
[[nodiscard]] double conic_reduce(const GEllipse2d& e, double angle) noexcept;
// The seam conventions of a part's two angles: with a nonzero orientation a start within k of
// 2 pi becomes 0 and an end within k of 0 becomes 2 pi; with orientation 0 a start within k of
// 0 becomes 2 pi and an end within k of 2 pi becomes 0.
void conic_snap(unsigned char orientation, double k, double* start, double* end) noexcept;
// An arc of the ellipse from `start` to `end` in `result`.
void conic_arc(const GEllipse2d& e, double start, double end, GTypedCurve2d* result,
               int* status) noexcept;
// The arc of the ellipse from start to end that holds `mid` (tested with the ellipse's
// orientation and knot tolerance); its ends follow the seam conventions.
void conic_part(const GEllipse2d& e, double start, double mid, double end, GTypedCurve2d* result,
                int* status) noexcept;

// ---- complex strings (typed_edit_chain.cpp) ----
namespace chain_edit {
void move_end_point(void* record, GPosition2d point, int atEnd, int* status) noexcept;
void join(const void* first, const void* second, GTypedCurve2d* result, int* status) noexcept;
void split(const void* record, double parameter, GTypedCurve2d* first, GTypedCurve2d* second,
           int* status) noexcept;
void split_between(const void* record, double from, double to, GTypedCurve2d* result,
                   int* status) noexcept;
void shuffle(const void* record, double parameter, GTypedCurve2d* result, int* status) noexcept;
void to_bspline(const void* record, GBspCurve2d* curve, int* status) noexcept;
void normalize_edited(void* record, int* status) noexcept;
}  // namespace chain_edit

}  // namespace qv::typed
