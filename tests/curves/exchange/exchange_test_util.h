// Helpers shared by the conversion tests: an owning pointer for exchange records and point
// access to their poles.
#pragma once

#include <gtest/gtest.h>
#include <kelbra/record.h>
#include <qvgeom2d.h>

#include <memory>

namespace qv::test {

struct RecordFree {
  void operator()(TAVbsp_curve* r) const {
    int rc = 0;
    KbCurveFree(r, &rc);
  }
};
using RecordPtr = std::unique_ptr<TAVbsp_curve, RecordFree>;

// Pole i of the record, divided by its weight when rational.
inline GPosition2d pole_of(const TAVbsp_curve& r, int i) {
  const double w = r.rational ? r.weights[i] : 1.0;
  return {r.poles[3 * i] / w, r.poles[3 * i + 1] / w};
}

}  // namespace qv::test
