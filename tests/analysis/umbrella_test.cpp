// The umbrella header compiles as C++ together with the companion headers.
#include <gtest/gtest.h>
#include <kelbra.h>
#include <qvgeom2d.h>

// The order is checked while compiling, so a moved field stops the build instead of failing a run.
// The first two lines also rule out anything between the leading position or ellipse and the next
// field, which positional initialisers such as GLine2d{{0, 0}, {1, 0}, 0, 1} depend on.
TEST(Umbrella, RecordsKeepTheirFieldOrder) {
  static_assert(offsetof(GLine2d, direction) == sizeof(GPosition2d));
  static_assert(offsetof(GArc2d, startAngle) == sizeof(GEllipse2d));
  static_assert(offsetof(TAVbsp_curve, order) == 0);
  static_assert(offsetof(TAVbsp_curve, periodic) < offsetof(TAVbsp_curve, non_uniform));
  static_assert(offsetof(TAVbsp_curve, num_poles) < offsetof(TAVbsp_curve, poles));
  static_assert(offsetof(TAVbsp_curve, poles) < offsetof(TAVbsp_curve, num_knots));
  static_assert(offsetof(TAVbsp_curve, knots) < offsetof(TAVbsp_curve, rational));
  static_assert(offsetof(TAVbsp_curve, weights) < offsetof(TAVbsp_curve, planar));
  static_assert(offsetof(TAVbsp_curve, closed) < offsetof(TAVbsp_curve, num_boundaries));
  static_assert(offsetof(TAVbsp_curve, num_boundaries) < offsetof(TAVbsp_curve, boundaries));
  SUCCEED();
}
