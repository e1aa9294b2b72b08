// qvgeom distance: the nearest points of two curves read from point files, or of a curve and a
// point, or of two points.
#pragma once

namespace qvgeom {

// Returns the process exit code (tools/qvgeom/input.h).
int command_distance(int argc, char** argv);

}  // namespace qvgeom
