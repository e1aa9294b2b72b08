// qvgeom offset: the polyline of a point file offset by a distance on the side of a point, with
// sharp corners, the loops that appear cut away and each stretch that stays at the full distance
// a result of its own (QVLineStringOffset2d).
#include "tools/qvgeom/offset.h"

#include <qvgeom2d.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tools/qvgeom/input.h"
#include "tools/qvgeom/svg.h"

namespace qvgeom {
namespace {

// Offsets a polyline towards a given side point and prints the resulting stretches. The command
// line is checked completely, down to whether the picture can be opened, before the point file is
// read. The library then allocates the results, which a scope-bound owner holds while they are
// printed and, on request, drawn over the original polyline. The small parsers here accept a
// number only when the whole text is used up.
constexpr const char* kOffsetUsage =
    "usage: qvgeom offset [--svg OUT] FILE D X,Y\n"
    "\n"
    "The polyline through the points of FILE ('-': standard input; read as by\n"
    "`qvgeom polyline`, closed when its last point repeats its first) offset by the\n"
    "distance D on the side of the point (X, Y). Offset segments meet in sharp\n"
    "corners; where the offset crosses itself or comes nearer the polyline than D,\n"
    "the loop is cut away, and each stretch that stays at the full distance is a\n"
    "result of its own. Prints the number of results, then each result's point\n"
    "count, whether it is closed, its length and its points.\n"
    "\n"
    "  --svg OUT     also draw the polyline, the side point and the offset into OUT\n";

// The results of the offset, released on scope exit.
struct Results {
  // Filled by QVLineStringOffset2d through pointers to both fields. The zero and null defaults let
  // the destructor run harmlessly on an owner that was not filled.
  int count = 0;
  GLineString2d* lines = nullptr;
  Results() = default;
  Results(const Results&) = delete;
  Results& operator=(const Results&) = delete;
  ~Results() {
    // The points of each line go first, because the array freed afterwards holds the pointers to
    // them.
    for (int i = 0; i < count; ++i) {
      int status = 0;
      QVLineStringFreePoints2d(&lines[i], &status);
    }
    if (lines) QVFree(lines);
  }
};

// Accepts one finite number and nothing after it: "2.5" passes, while "2.5x", an empty text and
// "1e999" are refused. On refusal *value may still have been overwritten.
bool parse_number(const char* text, double* value) {
  // strtod sets errno on a range error but does not clear it, so an older error would otherwise be
  // taken for this one.
  errno = 0;
  char* end = nullptr;
  *value = std::strtod(text, &end);
  // The finite test is needed besides errno, because strtod reads "inf" and "nan" without an
  // error.
  return end != text && *end == '\0' && errno == 0 && std::isfinite(*value);
}

// "X,Y" with two finite numbers.
bool parse_point(const char* text, GPosition2d* p) {
  // Splits at the first comma, so "1,2,3" leaves "2,3" for y, which parse_number refuses.
  const char* comma = std::strchr(text, ',');
  if (!comma) return false;
  const std::string x(text, comma);
  return parse_number(x.c_str(), &p->x) && parse_number(comma + 1, &p->y);
}

}  // namespace

int command_offset(int argc, char** argv) {
  const char* svg = nullptr;
  // Set by "--"; from then on every word is an operand, which lets a file name begin with a dash.
  bool ended = false;
  std::vector<const char*> args;
  for (int i = 0; i < argc; ++i) {
    const char* arg = argv[i];
    if (!ended && (!std::strcmp(arg, "--help") || !std::strcmp(arg, "-h"))) {
      std::fputs(kOffsetUsage, stdout);
      print_rules(stdout, true);
      return kExitOk;
    }
    if (!ended && !std::strcmp(arg, "--")) {
      ended = true;
    } else if (!ended && !std::strcmp(arg, "--svg")) {
      if (i + 1 >= argc) return usage_error(kOffsetUsage, "--svg needs a file name");
      svg = argv[++i];
    } else if (!ended && arg[0] == '-' && arg[1] != '\0' && !(arg[1] >= '0' && arg[1] <= '9') &&
               arg[1] != '.') {
      // A dash followed by a digit or a point does not get here, so a side point such as -3,4 or
      // -.5,2 counts as an operand. So does a distance of -2, which is then refused below with the
      // message about D.
      return usage_error(kOffsetUsage, "unknown option '%s'", arg);
    } else {
      args.push_back(arg);
    }
  }
  if (args.size() != 3)
    return usage_error(kOffsetUsage, "offset needs FILE, D and X,Y; %zu argument%s given",
                       args.size(), args.size() == 1 ? "" : "s");
  double distance = 0;
  if (!parse_number(args[1], &distance) || !(distance > 0))
    return usage_error(kOffsetUsage, "D must be a number above 0, not '%s'", args[1]);
  GPosition2d side{};
  if (!parse_point(args[2], &side))
    return usage_error(kOffsetUsage, "the side point must be X,Y (two numbers), not '%s'", args[2]);
  if (!within_domain(side, "given as the side point")) return kExitInput;
  if (svg) {
    // A picture that cannot be written is refused before anything is computed.
    if (std::FILE* f = std::fopen(svg, "w")) {
      // Opening with "w" creates or empties the file; the picture itself is written at the end of
      // the command.
      std::fclose(f);
    } else {
      say("cannot write %s: %s", svg, std::strerror(errno));
      return kExitInput;
    }
  }
  std::vector<InputPoint> read;
  std::string source;
  if (const int code = read_points(args[0], &read, &source)) return code;
  std::vector<GPosition2d> points = positions(read);
  // Borrows the storage of points, which is used again for the picture and so has to stay
  // unchanged until then.
  GLineString2d polyline{points.data(), static_cast<int32_t>(points.size()), 0, 0};
  Results r;
  int status = 0;
  QVLineStringOffset2d(&polyline, &side, distance, &r.count, &r.lines, &status);
  if (status != QV_OK) return refused(("cannot offset the polyline of " + source).c_str(), status);
  std::printf("%d result%s at distance %s on the side of %s\n", r.count, r.count == 1 ? "" : "s",
              number(distance).c_str(), point_text(side).c_str());
  for (int i = 0; i < r.count; ++i) {
    // A reference into the array owned by r; its points stay valid until r is destroyed when the
    // command returns.
    const GLineString2d& s = r.lines[i];
    double length = 0;
    QVLineStringGetLength2d(&s, &length, &status);
    std::printf("result %d: %d points, %s, length %s\n", i + 1, s.numPoints,
                s.form > QV_FORM_OPEN ? "closed" : "open", number(length).c_str());
    for (int32_t k = 0; k < s.numPoints; ++k)
      std::printf("  %s\n", point_text(s.pPoints[k]).c_str());
  }
  if (!svg) return kExitOk;
  Svg picture;
  picture.panel("offset by " + number(distance));
  picture.curve(points, {"#1f77b4"},
                "the polyline of " + source.substr(source.find_last_of('/') + 1), false, 0.5);
  for (int i = 0; i < r.count; ++i)
    picture.curve(
        std::vector<GPosition2d>(r.lines[i].pPoints, r.lines[i].pPoints + r.lines[i].numPoints),
        {"#d62728", true}, "its offset (each result a stroke)");
  picture.mark(side, Mark::cross, "#2ca02c", "the side point");
  picture.caption("qvgeom offset: " + std::to_string(r.count) + " result(s) at distance " +
                  number(distance));
  if (!picture.write(svg)) {
    say("cannot write %s: %s", svg, std::strerror(errno));
    return kExitInput;
  }
  std::printf("picture written to %s\n", svg);
  return kExitOk;
}

}  // namespace qvgeom
