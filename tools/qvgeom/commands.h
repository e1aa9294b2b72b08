// The measuring commands of qvgeom: each reads its curve from the arguments or from a file of
// points, asks the library about it and prints what it found, one fact a line. Each returns the
// process exit code (tools/qvgeom/input.h: 0 done, 1 the library refused the curve, 2 bad
// usage, 3 bad input).
#pragma once

namespace qvgeom {

int command_arc(int argc, char** argv);
int command_polyline(int argc, char** argv);
int command_bspline(int argc, char** argv);
int command_fit(int argc, char** argv);

}  // namespace qvgeom
