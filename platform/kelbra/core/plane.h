// The plane of a polygon in space.
#pragma once

#include <cstddef>

namespace kelbra {

// The plane through the centroid of points[0..count) (three coordinates each) with the
// normal of the polygon through them in order, closed (Newell's sum of the cross products of
// consecutive points about the centroid), unnormalised: for a planar polygon its length is
// twice the polygon's area, so collinear or coincident points give a normal of length near 0
// for the caller to refuse. The normal follows the right-hand rule about the polygon's sense.
// KB_E_INVALID for fewer than 3 points or a coordinate that is not finite.
[[nodiscard]] int fit_plane(std::size_t count, const double (*points)[3], double origin[3],
                            double normal[3]) noexcept;

}  // namespace kelbra
