// The chain parameter of complex strings: member i covers [i, i + 1].
#pragma once

#include <qvgeom2d/complex.h>

#include <cstdint>

namespace qv::typed {

// Member m and fraction f of the chain parameter p: m = trunc(p), the last member for p equal
// to numCurves. False with status 5 for p below 0, above numCurves or NaN, and for a chain
// without members, before any member is read.
[[nodiscard]] bool chain_member(const GComplexString2d& chain, double p, uint32_t* m, double* f,
                                int* status) noexcept;

// The member's own parameter at the fraction f of its range: the kind's parameter from ratio
// (an arc or ellipse along its sweep, the others linear over their range). Status 5 for a
// member without a payload or of a kind without a parameterization.
void member_parameter(const GTypedCurve2d& member, double f, double* t, int* status) noexcept;

// The chain parameter of the member parameter t on member m: m plus the member's ratio of t.
void chain_parameter(const GTypedCurve2d& member, uint32_t m, double t, double* p,
                     int* status) noexcept;

}  // namespace qv::typed
