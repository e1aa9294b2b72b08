// Line strings for tests: built through the library, released on scope exit.
#pragma once

#include <gtest/gtest.h>
#include <qvgeom2d.h>

#include <vector>

namespace qv::test {

class Polyline {
 public:
  explicit Polyline(const std::vector<GPosition2d>& points) {
    int status = -1;
    QVLineStringByNumPtsPts2d(&ls_, static_cast<int>(points.size()), points.data(), &status);
    EXPECT_EQ(status, QV_OK);
  }
  // A record with room for `n` points and nothing classified.
  static Polyline with_room(int n) {
    Polyline p;
    int status = -1;
    QVLineString2dAllocMem(n, &p.ls_, &status);
    EXPECT_EQ(status, QV_OK);
    return p;
  }
  Polyline(Polyline&& other) noexcept : ls_(other.ls_) { other.ls_ = {}; }
  Polyline& operator=(Polyline&&) = delete;
  ~Polyline() {
    int status = 0;
    QVLineStringFreePoints2d(&ls_, &status);
  }

  GLineString2d* get() { return &ls_; }
  const GLineString2d* get() const { return &ls_; }
  GLineString2d* operator->() { return &ls_; }
  std::vector<GPosition2d> points() const {
    return {ls_.pPoints, ls_.pPoints + (ls_.pPoints ? ls_.numPoints : 0)};
  }

 private:
  Polyline() = default;
  GLineString2d ls_{};
};

// The open L (0, 0), (3, 0), (3, 4) of length 7 and the closed unit square of length 4.
inline std::vector<GPosition2d> open_l() { return {{0, 0}, {3, 0}, {3, 4}}; }
inline std::vector<GPosition2d> unit_square() { return {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}; }

}  // namespace qv::test
