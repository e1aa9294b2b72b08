#include "tools/qvgeom/demo.h"

namespace qvgeom {

void demo_polylines(Demo&) {}

}  // namespace qvgeom
