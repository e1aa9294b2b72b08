// The curve of a point file, as `qvgeom intersect` and `qvgeom distance` read it: a polyline (an
// order-2 B-spline whose parameter is the arc length from its first point) or the control points
// of a B-spline of a given order over the default knot vector; and its points for a picture.
#pragma once

#include <qvgeom2d.h>

#include <string>
#include <vector>

namespace qvgeom {

// A B-spline record whose arrays come from the library.
struct PointCurve {
  GBspCurve2d record{};
  PointCurve() = default;
  PointCurve(const PointCurve&) = delete;
  PointCurve& operator=(const PointCurve&) = delete;
  ~PointCurve();
};

// The curve of a file's points: a polyline (knots: the arc length at each point, repeated
// points dropped) or a B-spline of `order` on them. kExitOk, or the exit code after saying why.
int build_curve(const std::vector<GPosition2d>& read, const std::string& source, bool bspline,
                long order, PointCurve* out);

// n + 1 points of the curve at equal parameter steps from `from` to `to`.
std::vector<GPosition2d> sampled(const GBspCurve2d& c, double from, double to, int n);

// The curve as drawn: a polyline through its points, a B-spline sampled finely.
std::vector<GPosition2d> drawn(const GBspCurve2d& c, bool bspline);

// A B-spline order from the command line: a whole number from 2 to 50.
bool parse_order(const char* text, long* value);

// The options and operands `qvgeom intersect` and `qvgeom distance` share: --help, --bspline,
// --order N, --svg FILE, `--` ending the options, and exactly two operands A and B, at most one
// of them standard input. `is_operand`, when given, lets an argument that starts with '-'
// through as an operand (a point such as -1,2). A picture that cannot be written is refused
// before anything is computed.
struct PairArgs {
  bool bspline = false;
  long order = 4;
  const char* svg = nullptr;
  const char* operands[2] = {nullptr, nullptr};
};

// -1 when the command goes on with `out`; otherwise the exit code, after the help or the
// reason. `needs` names what A and B are, for the message when their count is wrong.
int parse_pair_args(int argc, char** argv, const char* usage, const char* needs,
                    bool (*is_operand)(const char*), PairArgs* out);

}  // namespace qvgeom
