// Lists of typed curves made from series and lists of series records: the joints between
// neighbouring curves closed, a series copied into a fresh record, and the release of lists.
#pragma once

#include <qvgeom2d/series.h>

#include "frame/frame.h"

namespace qv::series {

// The joints closed: those between neighbours and the one of the last curve with the first
// (close), the neighbours' and the last with the first when the list is closed, its
// wrap-around gap no larger than its largest gap between neighbours or the distance tolerance
// (when_closed), or only the last with the first (only_wrap).
enum class Wrap : unsigned char { close, when_closed, only_wrap };

// For each curve and its predecessor, both B-splines or line strings, the predecessor's last
// pole (point) and the curve's first both become their midpoint; the curves changed get their
// scope and form (a line string its properties) computed again.
void close_joints(Frame& frame, int count, GTypedCurve2d* curves, Wrap wrap) noexcept;

// A copy of a usable series into `series`, allocated here with the source's counts.
void copy_into_new(Frame& frame, const GParCompositeSeries& source,
                   GParCompositeSeries* series) noexcept;

// Releases the payloads of `count` typed curves and the array (QVFree).
void free_typed_curves(int count, GTypedCurve2d* curves) noexcept;
// Releases `count` series records' arrays and the array of records (QVFree).
void free_records(int count, GParCompositeSeries* records) noexcept;

}  // namespace qv::series
