// What every command of qvgeom shares: the exit codes, the messages on standard error, the
// reading of point files line by line and the check of every input value against the library's
// working domain.
#pragma once

#include <qvgeom2d/base.h>

#include <cstdio>
#include <string>
#include <vector>

namespace qvgeom {

// The process exit codes (listed by --help).
enum Exit : int {
  kExitOk = 0,        // done
  kExitGeometry = 1,  // the input was read, the library could not compute the geometry
  kExitUsage = 2,     // unknown command or option, missing or malformed argument
  kExitInput = 3,     // unreadable file, malformed line, value outside the working domain
};

// "qvgeom: " and the message, a line on standard error.
void say(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A usage error: the message, then the usage text of the command; kExitUsage.
int usage_error(const char* usage, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The library refused `what` ("cannot build the arc") with `status`: the message in the
// library's words (QVStatusText); kExitGeometry.
int refused(const char* what, int status);

// The help sections the commands share: the working-domain rule with the bound in force (for
// the commands that read points), then the exit codes.
void print_rules(std::FILE* out, bool domain);

// W = 100 * distance tolerance / relative tolerance, from the vector library's settings: the
// tool takes a coordinate as usable when |x| <= W and |y| <= W.
double working_domain();
double distance_tolerance();

// True when both coordinates lie within the working domain; otherwise says "point (x, y)
// <where> is outside the working domain ..." and returns false.
bool within_domain(GPosition2d p, const std::string& where);

// A point read from a file and the line it stood on.
struct InputPoint {
  GPosition2d at;
  int line;
};

// The points of a file, or of standard input for a null path or "-": each data line holds
// exactly two numbers, x and y, separated by blanks or one comma; blank lines and everything
// from '#' to the end of a line are skipped. Every point is checked against the working
// domain as it is read. On a file that cannot be read, a malformed line or a point outside the
// domain, says so naming the file and line and returns kExitInput; else kExitOk. `source` gets
// the name used in messages ("standard input" or the path).
int read_points(const char* path, std::vector<InputPoint>* points, std::string* source);

// The coordinates alone.
std::vector<GPosition2d> positions(const std::vector<InputPoint>& points);

// A number as printed in messages ("%.10g").
std::string number(double value);
// "(x, y)" as printed in messages.
std::string point_text(GPosition2d p);

// A point given as "X,Y" (no blanks); false when the text is not two finite numbers.
bool parse_xy(const char* text, GPosition2d* p);

}  // namespace qvgeom
