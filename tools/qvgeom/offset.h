// qvgeom offset: the offset of a polyline read from a point file, on the side of a point.
#pragma once

namespace qvgeom {

// Returns the process exit code (tools/qvgeom/input.h).
int command_offset(int argc, char** argv);

}  // namespace qvgeom
