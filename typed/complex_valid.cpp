// Validation of complex strings (connected chains of valid members) and boundaries records.
#include <qvgeom2d/complex.h>

#include <cstdio>

#include "frame/validate.h"

// Validates a chain of typed curves, and boundaries made of such chains, inside callbacks given to
// qv::validate. The chain check walks the members in order and carries each end point forward to
// compare with the next start. The boundaries check runs it on each loop it reaches. Both hand
// their own status to the calls they make, so a failing call stops the walk, apart from any
// verdict of invalid.
QV_EXPORT void QVGComplexStringValid2d(const GComplexString2d* complexString, int* valid,
                                       int* status) noexcept {
  qv::validate(
      complexString, QV_TAG_COMPLEX_STRING, "QVGCSVal2d", valid, status, [&](qv::Checks& c) {
        const GComplexString2d& cs = *complexString;
        c.fail_if(!cs.pCurves, "GComplexString2d: NULL pointer");
        c.fail_if(cs.numCurves == 0, "GComplexString2d: no curves");
        // A negative count stored in the unsigned field: the members cannot be read.
        c.fail_if(cs.numCurves > INT32_MAX, "GComplexString2d: numCurves out of range");
        GPosition2d previous_end{};
        // fail_if does not leave the lambda, so the loop repeats the pointer and count tests
        // before reading a member.
        for (uint32_t i = 0; cs.pCurves && cs.numCurves <= INT32_MAX && i < cs.numCurves && c.ok();
             ++i) {
          const GTypedCurve2d& m = cs.pCurves[i];
          // Caught before the member check below, which is therefore never handed a nested chain.
          if (m.type == QV_TAG_COMPLEX_STRING) {
            char text[96];
            std::snprintf(text, sizeof text,
                          "GComplexString2d: curve[%u] contains GComplexString2d", i);
            c.fail_if(true, text);
            continue;
          }
          int member_valid = 1;
          QVGTypedCurveValid2d(&m, &member_valid, c.status());
          if (!c.ok()) break;
          if (member_valid == 0) c.mark_invalid();
          GPosition2d start, end;
          QVGetGTypedCurve2dEndPts(&m, &start, &end, c.status());
          if (!c.ok()) break;
          // The last end is not compared with the first start, so an open chain passes here.
          if (i >= 1 && OvPositionsEqual(&start, &previous_end) == 0) {
            char text[96];
            std::snprintf(text, sizeof text,
                          "GComplexString2d: curve[%u] and [%u] are not connected", i, i - 1);
            c.fail_if(true, text);
          }
          previous_end = end;
        }
        c.fail_if(cs.scope > 4 && cs.scope != 6, "GComplexString2d: scope out of range");
        c.fail_if(cs.form > 6, "GComplexString2d: form out of range");
      });
}

QV_EXPORT void QVGBoundariesValid2dRegion(const GBoundaries2d* boundaries, int* valid,
                                          int* status) noexcept {
  qv::validate(boundaries, QV_TAG_BOUNDARIES, "QVGBVal2dR", valid, status, [&](qv::Checks& c) {
    const GBoundaries2d& b = *boundaries;
    // Count and pointer must agree: 0 with null passes, 3 with null fails.
    c.fail_if((b.numBoundaries != 0) != (b.pBoundaries != nullptr), "GBoundaries2d: no boundaries");
    c.fail_if(b.numBoundaries > INT32_MAX, "GBoundaries2d: numBoundaries out of range");
    if (!b.pBoundaries || b.numBoundaries > INT32_MAX) return;
    for (uint32_t i = 0; i < b.numBoundaries; ++i) {
      const GComplexString2d& loop = b.pBoundaries[i];
      for (uint32_t j = 0; loop.pCurves && loop.numCurves <= INT32_MAX && j < loop.numCurves; ++j) {
        const unsigned char t = loop.pCurves[j].type;
        // Leaves the whole lambda: with a series in loop 2 of 4, loops 0 and 1 were checked, 2 and
        // 3 are not.
        if (t == QV_TAG_MODEL_SERIES || t == QV_TAG_PAR_SERIES) return;  // series end the check
      }
      int loop_valid = 1;
      QVGComplexStringValid2d(&loop, &loop_valid, c.status());
      if (!c.ok()) return;
      if (loop_valid == 0) c.mark_invalid();
    }
  });
}
