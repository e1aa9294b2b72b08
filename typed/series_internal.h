// Steps shared by the model and parametric composite series: their fields read alike through
// overloads, the coefficient counts of their segment codes, and the checks that every count is
// usable before an array is read or written.
#pragma once

#include <kelbra/series.h>
#include <qvgeom2d/series.h>

#include <algorithm>
#include <cstddef>

#include "frame/frame.h"

namespace qv::series {

inline constexpr int kMaxDegree = 49;  // the spline library's storage holds 50 rows a segment

// The dimension the spline library is given for the record's segments.
[[nodiscard]] inline int dimension(const GModelCompositeSeries& s) noexcept { return s.dimension; }
[[nodiscard]] inline int dimension(const GParCompositeSeries&) noexcept { return 2; }

// Values a coefficient row holds for a segment code, or -1 when the code has no count: the
// model series' dimension plus its rational flag (0 or 1); the parametric series' 2 for code 0,
// 3 for codes 1 and 2, 4 for code 3.
[[nodiscard]] inline int row_values(const GModelCompositeSeries& s, int code) noexcept {
  if ((s.dimension != 2 && s.dimension != 3) || (code != 0 && code != 1)) return -1;
  return s.dimension + code;
}
[[nodiscard]] inline int row_values(const GParCompositeSeries&, int code) noexcept {
  if (code < 0 || code > 3) return -1;
  return code == 0 ? 2 : (code == 3 ? 4 : 3);
}

template <class R>
[[nodiscard]] bool has_arrays(const R& s) noexcept {
  return s.degree && s.irat && s.ibase && s.curveSeries && s.knots;
}

// Every count the coefficients are sized from is usable: at least one segment, every degree
// within 0 .. kMaxDegree, every code with a row count, every segment's coefficients present.
// The arrays must be present.
template <class R>
[[nodiscard]] bool countable(const R& s) noexcept {
  if (s.nSegment < 1) return false;
  for (int i = 0; i < s.nSegment; ++i)
    if (s.degree[i] < 0 || s.degree[i] > kMaxDegree || row_values(s, s.irat[i]) < 0 ||
        !s.curveSeries[i])
      return false;
  return true;
}

// The arrays present and every count usable: status 5 otherwise.
template <class R>
[[nodiscard]] bool require_usable(Frame& frame, const R& s) noexcept {
  return frame.require(has_arrays(s) && countable(s));
}

// Usable, and every basis code 1 (the power basis, the only one the spline library evaluates):
// status 5 otherwise.
template <class R>
[[nodiscard]] bool require_evaluable(Frame& frame, const R& s) noexcept {
  if (!require_usable(frame, s)) return false;
  for (int i = 0; i < s.nSegment; ++i)
    if (!frame.require(s.ibase[i] == 1)) return false;
  return true;
}

// Coefficients of segment i (the record countable).
template <class R>
[[nodiscard]] std::size_t segment_values(const R& s, int i) noexcept {
  return static_cast<std::size_t>(s.degree[i] + 1) *
         static_cast<std::size_t>(row_values(s, s.irat[i]));
}

// The storage sizes of a countable record: the largest degree + 1 and the widest row.
template <class R>
void storage_sizes(const R& s, int* rows, int* width) noexcept {
  *rows = 1;
  *width = dimension(s);
  for (int i = 0; i < s.nSegment; ++i) {
    *rows = std::max(*rows, s.degree[i] + 1);
    *width = std::max(*width, row_values(s, s.irat[i]));
  }
}

// A spline-library result code: 6 for its allocation failure, 1 for any other failure.
[[nodiscard]] inline bool spline_ok(Frame& frame, int rc) noexcept {
  if (rc == KB_OK) return true;
  frame.fail(rc == KB_E_NO_MEMORY ? QV_E_NO_MEMORY : QV_E_FAILED);
  return false;
}

// A piece list of the spline library, released when it goes out of scope.
class PieceList {
 public:
  PieceList() noexcept = default;
  ~PieceList() {
    int ignored = KB_OK;
    if (pieces_) KbBezierListFree(&ignored, count_, pieces_);
  }
  PieceList(const PieceList&) = delete;
  PieceList& operator=(const PieceList&) = delete;
  [[nodiscard]] int* count() noexcept { return &count_; }
  [[nodiscard]] TAVbsp_curve*** out() noexcept { return &pieces_; }
  [[nodiscard]] int size() const noexcept { return count_; }
  [[nodiscard]] const TAVbsp_curve* const* get() const noexcept { return pieces_; }

 private:
  int count_ = 0;
  TAVbsp_curve** pieces_ = nullptr;
};

}  // namespace qv::series
