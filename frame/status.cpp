// Translation of spline-library result codes into status codes.
#include <qvgeom2d/memory.h>

#include <array>

#include "frame/frame.h"

namespace {

constexpr int kLowest = -16;
constexpr int kCount = 80;  // codes -16 .. 63

// The dispatch table over -16..63: listed codes have their own status, every other code is 1.
constexpr std::array<int, kCount> make_table() {
  std::array<int, kCount> t{};
  for (int& v : t) v = QV_E_FAILED;
  constexpr int pairs[][2] = {
      {-16, 15}, {-14, 21}, {-13, 6}, {-12, 11}, {-6, 14}, {-5, 20}, {-2, 5},  {0, 0},
      {4, 19},   {5, 10},   {9, 16},  {33, 7},   {35, 35}, {36, 36}, {46, 9},  {47, 47},
      {48, 8},   {49, 49},  {50, 50}, {60, 60},  {61, 61}, {62, 62}, {63, 63},
  };
  for (const auto& p : pairs) t[static_cast<unsigned>(p[0] - kLowest)] = p[1];
  return t;
}
constexpr std::array<int, kCount> kTable = make_table();

int map_code(int code) {
  // One unsigned comparison covers both ends of the range; the offset is taken in unsigned
  // arithmetic, so codes near INT_MAX wrap instead of overflowing. A code outside the spline
  // library's set is still a failure: it gives 1 rather than a silent 0.
  const unsigned index = static_cast<unsigned>(code) - static_cast<unsigned>(kLowest);
  return index < kCount ? kTable[index] : QV_E_FAILED;
}

}  // namespace

bool qv::Frame::spline_mapped(int rc) noexcept {
  if (rc != 0) *status_ = map_code(rc);
  return rc == 0;
}

QV_EXPORT void QVmapBStoQVerror(int splineCode, int* status) noexcept {
  qv::Frame frame(status);
  if (splineCode != 0) frame.fail(map_code(splineCode));
}
