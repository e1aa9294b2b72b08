// C interface of the point-set classification and the frame and angle helpers.
#include "platform/kelbra/core/classify.h"

#include <kelbra/classify.h>
#include <kelbra/settings.h>

namespace {
// Lets callers pass a null rc when they do not want the code.
void put(int* rc, int code) {
  if (rc) *rc = code;
}
}  // namespace

extern "C" {

KB_API void KbClassifyPoints(int count, const double* pts3, const double* weights, int dimCode,
                             int* cls, int* rc) noexcept {
  // A negative count has to be refused before the cast below, where -1 would turn into a huge
  // unsigned size.
  if (count < 0 || !cls) {
    put(rc, KB_E_INVALID);
    return;
  }
  const kelbra::PointSetView set{static_cast<std::size_t>(count), pts3, weights, dimCode};
  int answer = 0;
  const int code = kelbra::classify_points(set, kbSettings[1], &answer);
  // The result goes through a local, so *cls keeps the caller's value unless the classification
  // succeeds.
  if (code == KB_OK) *cls = answer;
  put(rc, code);
}

KB_API void KbFrameFromAxes(int* rc, const double x[3], const double z[3],
                            double frame[3][3]) noexcept {
  put(rc, kelbra::frame_from_axes(x, z, frame));
}

KB_API long double KbAngleInFrame(int* rc, const double frame[3][3], const double v[3]) noexcept {
  double angle = 0.0;
  put(rc, kelbra::angle_in_frame(frame, v, &angle));
  return angle;
}

KB_API long double KbAngleAboutAxis(int* rc, const double centre[3], const double p[3],
                                    const double xref[3], const double axis[3]) noexcept {
  // Only centre and p are read in this function, so they are checked here; xref and axis go to
  // frame_from_axes as given.
  if (!centre || !p) {
    put(rc, KB_E_INVALID);
    return 0.0;
  }
  double frame[3][3];
  int code = kelbra::frame_from_axes(xref, axis, frame);
  double angle = 0.0;
  if (code == KB_OK) {
    // The angle is that of p as seen from centre: centre (1,1,0) and p (3,1,0) give v = (2,0,0).
    const double v[3] = {p[0] - centre[0], p[1] - centre[1], p[2] - centre[2]};
    code = kelbra::angle_in_frame(frame, v, &angle);
  }
  put(rc, code);
  // A failure returns 0.0, which is also a valid angle, so only rc tells the two apart.
  return code == KB_OK ? angle : 0.0;
}

}  // extern "C"
