// Validation of the model composite series.
#include <kelbra/vector3.h>
#include <qvgeom2d/series.h>

#include <cmath>

#include "frame/tol.h"
#include "frame/validate.h"
#include "typed/series_internal.h"

namespace {

// The first of the checks that end the validation: pointers, dimension and count, then each
// segment's degree, rational flag and basis code. Null when they all pass.
const char* structural_fault(const GModelCompositeSeries& s) noexcept {
  if (!qv::series::has_arrays(s)) return "GGModelCompositeSeries: NULL pointer";
  if (s.dimension != 2 && s.dimension != 3) return "GGModelCompositeSeries: dimension != 2 or 3";
  if (s.nSegment < 1) return "GGModelCompositeSeries: nSegment < 1";
  return nullptr;
}

const char* segment_fault(const GModelCompositeSeries& s, int i) noexcept {
  if (s.degree[i] < 0) return "GGModelCompositeSeries: degree < 0";
  if (s.irat[i] != 0 && s.irat[i] != 1) return "GGModelCompositeSeries: irat uninitialized";
  if (s.ibase[i] != 1) return "GGModelCompositeSeries: ibase uninitialized";
  // Coefficients beyond the spline library's storage cannot be read: taken as missing.
  if (s.degree[i] > qv::series::kMaxDegree || !s.curveSeries[i])
    return "GGModelCompositeSeries: NULL pointer";
  return nullptr;
}

// The point of segment i at u (x, y, z), or false when it cannot be evaluated.
bool segment_point(const GModelCompositeSeries& s, int i, double u, double p[3]) noexcept {
  int rc = KB_OK;
  KbSeriesSegmentEval(&rc, s.dimension, s.degree[i], s.irat[i], s.ibase[i], s.curveSeries[i], u, p);
  return rc == KB_OK;
}

// The end of one segment and the start of the next are one point: the vector library's
// position equality in the plane, the distance tolerance in space.
bool connected(const GModelCompositeSeries& s, const double a[3], const double b[3]) noexcept {
  const GPosition2d pa{a[0], a[1]}, pb{b[0], b[1]};
  if (s.dimension == 2) return OvPositionsEqual(&pa, &pb) != 0;
  const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
  return std::sqrt(dx * dx + dy * dy + dz * dz) < qv::distance_tolerance();
}

}  // namespace

QV_EXPORT void QVGModelCompositeSeriesValid_2(int messageCode, const GModelCompositeSeries* series,
                                              int* valid, int* status) noexcept {
  // Code 0, the one every caller passes, sends the messages to the vector library's message
  // sink, as every validation's do; the vector library takes no other code.
  (void)messageCode;
  qv::validate(series, QV_TAG_MODEL_SERIES, "QVGMCSVal2", valid, status, [&](qv::Checks& c) {
    const GModelCompositeSeries& s = *series;
    if (const char* fault = structural_fault(s)) return c.fail_if(true, fault);
    c.fail_if(s.periodic != 0 && s.periodic != 1, "GGModelCompositeSeries: periodic uninitialized");
    for (int i = 0; i < s.nSegment; ++i)
      if (const char* fault = segment_fault(s, i)) return c.fail_if(true, fault);
    bool nan_knot = false, nan_coefficient = false, decreasing = false;
    for (int i = 0; i <= s.nSegment; ++i) {
      nan_knot = nan_knot || KbIsNaN(s.knots[i]) != 0;
      decreasing = decreasing || (i > 0 && s.knots[i - 1] > s.knots[i]);
    }
    for (int i = 0; i < s.nSegment; ++i) {
      const std::size_t n = qv::series::segment_values(s, i);
      for (std::size_t j = 0; j < n && !nan_coefficient; ++j)
        nan_coefficient = KbIsNaN(s.curveSeries[i][j]) != 0;
    }
    c.fail_if(nan_knot, "GGModelCompositeSeries: knot value is NAN");
    c.fail_if(nan_coefficient, "GGModelCompositeSeries: curveSeries value is NAN");
    c.fail_if(KbIsNaN(s.start_end_parameters[0]) || KbIsNaN(s.start_end_parameters[1]),
              "GGModelCompositeSeries: start_end_parameters is NaN");
    c.fail_if(decreasing, "GGModelCompositeSeries: Invalid knots");
    double previous_end[3] = {0.0, 0.0, 0.0};
    for (int i = 0; i < s.nSegment; ++i) {
      double start[3], end[3];
      const bool evaluated = segment_point(s, i, -1.0, start) && segment_point(s, i, 1.0, end);
      if (!evaluated || (i > 0 && !connected(s, previous_end, start)))
        return c.fail_if(true, "GComplexString: curves are not connected");
      for (int k = 0; k < 3; ++k) previous_end[k] = end[k];
    }
  });
}
