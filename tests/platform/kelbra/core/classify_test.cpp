// Point-set classification at the ends of the range of doubles: the same shapes scaled by s,
// with the tolerance scaled alike, keep their class.
#include "platform/kelbra/core/classify.h"

#include <gtest/gtest.h>
#include <kelbra/base.h>

#include <vector>

TEST(KernelClassify, ScaledShapesKeepTheirClass) {
  struct Shape {
    const char* name;
    std::vector<double> pts3;  // before scaling
    int cls;
  };
  const Shape shapes[] = {
      {"two close points", {1, 1, 1, 1 + 1e-7, 1, 1}, 1},
      {"three on a line", {0, 0, 0, 1, 1, 1, 3, 3, 3}, 2},
      {"square", {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}, 3},
      {"tetrahedron", {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}, 4},
  };
  for (double s : {1.0, 1e-200, 1e-300, 1e200, 1e300}) {
    for (const Shape& shape : shapes) {
      SCOPED_TRACE(testing::Message() << shape.name << " scaled by " << s);
      std::vector<double> pts;
      for (double x : shape.pts3) pts.push_back(x * s);
      const kelbra::PointSetView set{pts.size() / 3, pts.data(), nullptr, 3};
      int cls = 0;
      ASSERT_EQ(kelbra::classify_points(set, 1e-6 * s, &cls), KB_OK);
      EXPECT_EQ(cls, shape.cls);
    }
  }
}
