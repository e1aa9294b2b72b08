#include "tools/qvgeom/demo.h"

namespace qvgeom {

void demo_conversions(Demo&) {}

}  // namespace qvgeom
