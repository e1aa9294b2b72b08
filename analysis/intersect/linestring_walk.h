// A line string met segment by segment: the walk that the line/line-string and
// line-string/line-string intersections share, and the cumulative lengths it runs on.
#pragma once

#include <qvgeom2d/intersect.h>
#include <qvgeom2d/linestring.h>

#include <cstddef>

#include "analysis/intersect/intersect_internal.h"
#include "frame/frame.h"

namespace qv::isect {

// The bounded `line` against one segment (the line from point i to point i + 1, `along` the
// arc length at point i): each crossing appended to out[*count] as {point, parameter on the
// line, arc length on the string}, unless it lies at the segment's start while points are
// already stored (the earlier segment has it). Status 7 (false) past `room` entries.
[[nodiscard]] bool meet_segment(Frame& frame, const GLine2d& segment, double along,
                                const GLine2d& line, Hit* out, long long room,
                                long long* count) noexcept;
// cum[i]: the arc length from the first point to point i (numPoints values).
bool cumulative_lengths(const GLineString2d& s, double* cum) noexcept;
// On a closed string, a last point within the distance tolerance of the first is dropped.
void drop_closing_repeat(const GLineString2d& s, bool closed, Hit* out, long long* count) noexcept;
// Every segment whose box meets the line's (enlarged by the distance tolerance) through
// meet_segment, then drop_closing_repeat; *count entries in out.
[[nodiscard]] bool walk_line_string(Frame& frame, const GLine2d& line, const GLineString2d& s,
                                    const double* cum, bool closed, Hit* out, long long room,
                                    long long* count) noexcept;

// Every point of two line strings (segment pairs from a sweep over the segment boxes), sorted
// by the parameter on the first and each place once, into `found` (grown as needed). With
// `shared` given, the stretches that segments share go there (ordered along the first string)
// instead of their ends into `found`. False with the frame's status on failure.
[[nodiscard]] bool line_strings_meet(Frame& frame, const GLineString2d& s1, const GLineString2d& s2,
                                     kelbra::Buffer<Hit>* found,
                                     kelbra::Buffer<Stretch>* shared) noexcept;

// Isolated points into the caller's three arrays from QVAlloc (none for n = 0): the status.
[[nodiscard]] int hand_out(const Hit* found, std::size_t n, int* numPoints, GPosition2d** points,
                           double** pars1, double** pars2) noexcept;

}  // namespace qv::isect
