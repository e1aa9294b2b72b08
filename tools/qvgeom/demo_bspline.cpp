#include "tools/qvgeom/demo.h"

namespace qvgeom {

void demo_bspline(Demo&) {}

}  // namespace qvgeom
