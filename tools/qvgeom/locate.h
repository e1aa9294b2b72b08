// qvgeom locate: which curves of a file a fence picks.
#pragma once

namespace qvgeom {

// Returns the process exit code (tools/qvgeom/input.h).
int command_locate(int argc, char** argv);

}  // namespace qvgeom
