// Files of typed curves in the library's binary stream layout, one record after another until the
// end: `qvgeom info`, `qvgeom draw` and `qvgeom demo --save`.
#pragma once

#include <qvgeom2d.h>

#include <string>
#include <vector>

namespace qvgeom {

// Typed curves whose payloads the list owns (released with QVGTypedCurveFreeMem2d).
class CurveList {
 public:
  CurveList() = default;
  ~CurveList();
  CurveList(const CurveList&) = delete;
  CurveList& operator=(const CurveList&) = delete;
  // A copy of a record of kind `tag` (the record itself stays the caller's); false when the
  // library refused the copy.
  bool add_copy(unsigned char tag, const void* record);
  // Takes over a typed curve's payload.
  void adopt(GTypedCurve2d curve) { curves_.push_back(curve); }
  const std::vector<GTypedCurve2d>& curves() const { return curves_; }

 private:
  std::vector<GTypedCurve2d> curves_;
};

// Writes the curves to `path`, one typed-curve record after another. Says what failed and
// returns kExitInput (a file that cannot be written) or kExitGeometry (a record the library
// would not write); kExitOk when done.
int save_curves(const std::string& path, const CurveList& curves);

int command_info(int argc, char** argv);
int command_draw(int argc, char** argv);

}  // namespace qvgeom
