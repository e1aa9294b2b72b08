// Allocation, release and copy of the exchange record. Every array comes from KbAlloc, so
// KbFree releases each of them and the diagnostics see them.
#include <kelbra/memory.h>
#include <kelbra/record.h>

#include <climits>
#include <cstring>

namespace {

// Zeroed storage, or null both for a refused count and for a failed allocation. KbCurveAlloc
// therefore reports KB_E_NO_MEMORY for 100,000,000 poles: 300,000,000 doubles exceed the limit of
// 268,435,455.
double* alloc_doubles(long long count) {
  if (count <= 0 || count > INT_MAX / static_cast<long long>(sizeof(double))) return nullptr;
  return static_cast<double*>(KbCalloc(static_cast<int>(count), sizeof(double)));
}

// Accepts a partly built record. The null tests matter because KbFree(nullptr) raises the nullFree
// flag of the diagnostics.
void free_record(TAVbsp_curve* c) {
  if (!c) return;
  if (c->poles) KbFree(c->poles);
  if (c->knots) KbFree(c->knots);
  if (c->weights) KbFree(c->weights);
  KbFree(c);
}

}  // namespace

extern "C" {

KB_API void KbCurveAlloc(int order, int numPoles, int rational, int reserved, TAVbsp_curve** curve,
                         int* rc) noexcept {
  int local = KB_OK;
  if (!rc) rc = &local;
  // The order is stored as int16_t, hence the SHRT_MAX limit; the last test keeps num_knots within
  // int.
  if (!curve || order < 1 || order > SHRT_MAX || numPoles < 1 || reserved != 0 ||
      numPoles > INT_MAX - order) {
    *rc = KB_E_INVALID;
    return;
  }
  *curve = nullptr;
  // Zeroing makes the array pointers null, which lets free_record clean up after any of the
  // allocations below fails.
  auto* c = static_cast<TAVbsp_curve*>(KbCalloc(1, sizeof(TAVbsp_curve)));
  if (!c) {
    *rc = KB_E_NO_MEMORY;
    return;
  }
  c->order = static_cast<int16_t>(order);
  c->non_uniform = 1;
  c->num_poles = numPoles;
  c->num_knots = order + numPoles;
  c->rational = rational ? 1 : 0;
  c->poles = alloc_doubles(3LL * numPoles);
  c->knots = alloc_doubles(static_cast<long long>(order) + numPoles);
  if (rational) c->weights = alloc_doubles(numPoles);
  if (!c->poles || !c->knots || (rational && !c->weights)) {
    free_record(c);
    *rc = KB_E_NO_MEMORY;
    return;
  }
  *curve = c;
  *rc = KB_OK;
}

KB_API void KbCurveFree(TAVbsp_curve* curve, int* rc) noexcept {
  free_record(curve);
  if (rc) *rc = KB_OK;
}

// Allocates first and writes *target last, so a failure leaves the caller's pointer as it was.
KB_API void KbCurveCopy(int* rc, const TAVbsp_curve* source, TAVbsp_curve** target) noexcept {
  int local = KB_OK;
  if (!rc) rc = &local;
  if (!source || !target || !source->poles || !source->knots ||
      (source->rational && !source->weights) ||
      source->num_knots != source->order + source->num_poles) {
    *rc = KB_E_INVALID;
    return;
  }
  TAVbsp_curve* c = nullptr;
  KbCurveAlloc(source->order, source->num_poles, source->rational, 0, &c, rc);
  if (*rc != KB_OK) return;
  // The struct assignment below overwrites these pointers with the source's. Saving and restoring
  // them keeps the two records from sharing arrays, which would then be freed twice.
  double* poles = c->poles;
  double* knots = c->knots;
  double* weights = c->weights;
  *c = *source;
  c->poles = poles;
  c->knots = knots;
  c->weights = weights;
  std::memcpy(poles, source->poles, sizeof(double) * 3 * static_cast<size_t>(source->num_poles));
  std::memcpy(knots, source->knots, sizeof(double) * static_cast<size_t>(source->num_knots));
  // A source that is not rational gives a copy with null weights, whatever its own weights pointer
  // holds.
  if (source->rational)
    std::memcpy(weights, source->weights, sizeof(double) * static_cast<size_t>(source->num_poles));
  *target = c;
}

}  // extern "C"
