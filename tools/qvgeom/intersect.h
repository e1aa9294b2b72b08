// qvgeom intersect: the points and shared stretches of two curves read from point files.
#pragma once

namespace qvgeom {

// Returns the process exit code (tools/qvgeom/input.h).
int command_intersect(int argc, char** argv);

}  // namespace qvgeom
