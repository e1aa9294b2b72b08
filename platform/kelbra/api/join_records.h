// The join of exchange records end to end, shared by the operations that join lists.
#pragma once

#include <kelbra/record.h>

namespace kelbra::api {

// The records joined into one new record (kelbra::join_curves), with ends and starts at most
// `gap_tol` apart; closed set when the result's ends meet within the distance tolerance. rc as
// KbCurveJoinList gives it.
void join_records(int* rc, int count, const TAVbsp_curve* const* records, double gap_tol,
                  TAVbsp_curve** result) noexcept;

}  // namespace kelbra::api
