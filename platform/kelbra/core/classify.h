// Point-set classification, local frames and angles in a frame: three-coordinate geometry with
// no state, the tolerance passed by the caller.
#pragma once

#include <cstddef>

namespace kelbra {

// A point set read as count points of three coordinates, optionally stored weighted
// (coordinates w x, w y, w z with the weights alongside). dim 2 ignores z.
struct PointSetView {
  std::size_t count = 0;
  const double* pts3 = nullptr;
  const double* weights = nullptr;  // null: plain points
  int dim = 3;                      // 2 or 3
};

// The class of the set within `tol` (see KbClassifyPoints): 1 coincident, 2 collinear,
// 3 planar, 4 non-planar. Returns KB_OK, KB_E_INVALID for a bad view or a non-finite coordinate,
// KB_E_BAD_WEIGHT for a weight that is not finite and positive.
[[nodiscard]] int classify_points(const PointSetView& set, double tol, int* cls) noexcept;

// Rows x (unit), y = z cross x, z (unit), x made perpendicular to z first. KB_E_INVALID for a
// zero or non-finite input, KB_E_PARALLEL for x along z.
[[nodiscard]] int frame_from_axes(const double x[3], const double z[3],
                                  double frame[3][3]) noexcept;

// atan2(v.y, v.x) in the frame, lifted into [0, 2 pi). KB_E_INVALID when v has no component in
// the frame's x-y plane or is not finite.
[[nodiscard]] int angle_in_frame(const double frame[3][3], const double v[3],
                                 double* angle) noexcept;

}  // namespace kelbra
