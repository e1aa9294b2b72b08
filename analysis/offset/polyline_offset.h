// The geometry of a polyline offset: the raw offset with sharp joins, its cuts where it crosses
// itself, the given polyline or the circles about an open polyline's ends, and the pieces that
// stay at the full distance, linked into results. Work arrays come from QVAlloc; a false return
// means memory ran out unless a status says otherwise.
#pragma once

#include <qvgeom2d/base.h>

#include <cstddef>

#include "platform/kelbra/core/intersect.h"

namespace qv::offset {

using Points = kelbra::Buffer<GPosition2d>;

// QVAlloc behind the growable arrays.
[[nodiscard]] const kelbra::Allocator& memory() noexcept;

// The points with consecutive ones closer than `tol` merged; a closed polyline ends exactly on
// its first point.
[[nodiscard]] bool compress(const GPosition2d* points, std::size_t count, double tol, bool closed,
                            Points* out) noexcept;

// Distance from a point to the polyline (count >= 1 points).
[[nodiscard]] double polyline_distance(const GPosition2d* points, std::size_t count,
                                       const GPosition2d& p) noexcept;

// The offset segments of the polyline (compressed, at least 2 points) at `distance` on the left
// of its running direction (sign 1) or the right (sign -1), joined at each vertex by the
// crossing of consecutive offset lines; a vertex where the polyline turns back on itself gets a
// square end (two points `distance` beyond the vertex); a straight vertex gets none. A closed
// polyline gives a closed raw offset (last point = first), empty when it has no turn.
// sources[j] is the segment of the polyline whose offset raw segment j follows (-1 for the
// side of a square end).
[[nodiscard]] bool raw_offset(const GPosition2d* points, std::size_t count, bool closed,
                              double sign, double distance, Points* raw,
                              kelbra::Buffer<long long>* sources) noexcept;

// The outcome of trimming.
enum class Trim { ok, no_memory };

// The pieces of the raw offset that stay at `distance` from the polyline, each a point list,
// appended to `results` as runs: results[starts[k]] .. results[starts[k + 1] - 1] is result k
// (starts has one entry more than there are results). `closed` says the raw offset is closed.
[[nodiscard]] Trim trim(const GPosition2d* base, std::size_t base_count, const Points& raw,
                        const kelbra::Buffer<long long>& sources, bool closed, double distance,
                        double tol, Points* results, kelbra::Buffer<std::size_t>* starts) noexcept;

}  // namespace qv::offset
