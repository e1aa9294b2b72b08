// qvgeom region: the region a closed boundary read from a file bounds.
#pragma once

namespace qvgeom {

// Returns the process exit code (tools/qvgeom/input.h).
int command_region(int argc, char** argv);

}  // namespace qvgeom
