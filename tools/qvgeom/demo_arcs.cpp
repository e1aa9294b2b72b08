#include "tools/qvgeom/demo.h"

namespace qvgeom {

void demo_arcs(Demo&) {}

}  // namespace qvgeom
