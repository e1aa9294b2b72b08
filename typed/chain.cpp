// The chain parameter mapping.
#include "typed/chain.h"

#include <cmath>

#include "typed/kinds.h"
#include "typed/typed_internal.h"

namespace qv::typed {

// Finds the member by flooring p and leaves the rest as the fraction. With 3 members, 1.25 gives
// member 1 and 0.25. The outputs stay untouched on failure.
bool chain_member(const GComplexString2d& chain, double p, uint32_t* m, double* f,
                  int* status) noexcept {
  const uint32_t n = chain.numCurves;
  // The comparisons are negated because a NaN compares false with everything, so it fails here
  // before the cast to uint32_t below.
  if (!has_members(chain) || !(p >= 0.0) || !(p <= static_cast<double>(n))) {
    *status = QV_E_INVALID_ARG;
    return false;
  }
  const double whole = std::floor(p);
  *m = whole >= static_cast<double>(n) ? n - 1 : static_cast<uint32_t>(whole);
  *f = p - static_cast<double>(*m);
  return true;
}

void member_parameter(const GTypedCurve2d& member, double f, double* t, int* status) noexcept {
  const KindOps* k = find(member.type);
  if (!member.pCurve || !k || !k->range || !k->parameter_from_ratio) {
    *status = QV_E_INVALID_ARG;
    return;
  }
  double s = 0.0, e = 0.0;
  // The range must be read first, since the ratio is taken between the s and e it fills in.
  k->range(member.pCurve, &s, &e, status);
  if (*status != QV_OK) return;
  k->parameter_from_ratio(member.pCurve, s, e, f, t, status);
}

void chain_parameter(const GTypedCurve2d& member, uint32_t m, double t, double* p,
                     int* status) noexcept {
  double ratio = 0.0;
  QVGTypedCurveGetRatioFromParameter2d(&member, t, &ratio, status);
  if (*status != QV_OK) return;
  *p = static_cast<double>(m) + ratio;
}

}  // namespace qv::typed
