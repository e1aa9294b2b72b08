// qvgeom: the command-line face of qvgeom2d.
#include <qvgeom2d.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "tools/qvgeom/commands.h"
#include "tools/qvgeom/curve_file.h"
#include "tools/qvgeom/demo.h"
#include "tools/qvgeom/distance.h"
#include "tools/qvgeom/input.h"
#include "tools/qvgeom/intersect.h"
#include "tools/qvgeom/locate.h"
#include "tools/qvgeom/offset.h"
#include "tools/qvgeom/region.h"

namespace {

// Turns the first word of the command line into a call of one command function and hands that
// function's result back as the process exit code. The general help and the version are answered
// here, and so is the option parsing of the demo command; the other commands get their arguments
// untouched and parse them themselves. A command name has to appear both in the usage text and in
// the chain of comparisons in main, since nothing ties the two together.
constexpr const char* kUsage =
    "usage: qvgeom [--help] [--version] <command> [options]\n"
    "\n"
    "Two-dimensional curve geometry from the shell.\n"
    "\n"
    "commands:\n"
    "  demo [--svg FILE] [--save FILE] [--dump FILE]\n"
    "                      build, measure and draw the built-in example curves;\n"
    "                      prints a summary and writes the picture (default demo.svg)\n"
    "                      and, with --save, the curves as a stream file, with --dump\n"
    "                      as a text dump\n"
    "  arc X1 Y1 X2 Y2 X3 Y3 [--bspline]\n"
    "                      the circular arc through three points: centre, radius,\n"
    "                      sweep, length, box; its exact B-spline form\n"
    "  polyline [--closed] [--at RATIO] [FILE]\n"
    "                      length, form and box of the polyline through the points\n"
    "                      of FILE or standard input (x and y, two numbers a line)\n"
    "  bspline [--order K] [--samples N] [--nearest X Y] [FILE]\n"
    "                      the B-spline with those points as control points: range,\n"
    "                      length, box, sampled points, nearest points\n"
    "  info FILE           each record of a file of curves (a stream file of typed\n"
    "                      curves or a text dump): kind, size, range, end points\n"
    "  draw FILE [--svg OUT] [--poles]\n"
    "                      the curves of a file of curves drawn into an SVG picture\n"
    "  dump FILE [--exchange]\n"
    "                      the records of a file of curves printed as text\n"
    "  fit [--tolerance T] [--svg FILE] [FILE]\n"
    "                      a cubic through (or within T of) the points: poles, knots,\n"
    "                      largest deviation; the picture of points, curve and polygon\n"
    "  intersect [--bspline] [--svg FILE] A B\n"
    "                      where the polylines (or B-splines) of two point files\n"
    "                      meet: points and shared stretches with their parameters\n"
    "  distance [--bspline] [--svg FILE] A B\n"
    "                      how far apart two objects (point files' curves, files of\n"
    "                      curves, points x,y) are: the distance, the nearest points\n"
    "                      and their parameters; the picture of the distance line\n"
    "  region [--points] [--tolerance T] FILE [X,Y ...]\n"
    "                      the region a closed boundary bounds: orientation, area,\n"
    "                      centroid, principal moments; inside or outside for each\n"
    "                      point X,Y\n"
    "  locate FILE --fence X,Y X,Y X,Y ... [--svg OUT]\n"
    "                      each curve of a file inside, crossing or outside the fence\n"
    "                      polygon through the points\n"
    "  offset [--svg OUT] FILE D X,Y\n"
    "                      the polyline of a point file offset by D on the side of\n"
    "                      (X, Y): sharp corners, loops cut away, one result a stretch\n"
    "\n"
    "options:\n"
    "  --help              this text; `qvgeom <command> --help` for a command\n"
    "  --version           the library version\n";

// Printed on standard output for `qvgeom demo --help`, and handed to usage_error for each argument
// mistake that demo finds.
constexpr const char* kDemoUsage =
    "usage: qvgeom demo [--svg FILE] [--save FILE] [--dump FILE]\n"
    "\n"
    "Builds the built-in example curves with the library, prints what it measured\n"
    "(lengths, angles, centres, boxes) and draws every curve into an SVG picture:\n"
    "one panel a topic, with axes in drawing units and a legend for every colour\n"
    "and mark.\n"
    "\n"
    "  --svg FILE   where to write the picture (default demo.svg)\n"
    "  --save FILE  also write the curves as a file of typed curves in the binary\n"
    "               stream layout (read it with `qvgeom info` and `qvgeom draw`)\n"
    "  --dump FILE  also write the curves as a text dump, each typed curve in the\n"
    "               library's text layout with its exchange block (read it with\n"
    "               `qvgeom info` and `qvgeom draw`, edit it, read it back)\n";

// Reads the options of the demo command and passes three file names to run_demo. Parsing stops at
// the first mistake or at --help, before anything is built or written. When an option is repeated
// the last name wins: `--svg a.svg --svg b.svg` draws into b.svg.
int demo(int argc, char** argv) {
  // Only the picture has a default name; save and dump stay empty unless their options are given,
  // and are passed on that way.
  std::string svg = "demo.svg", save, dump;
  for (int i = 0; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
      std::fputs(kDemoUsage, stdout);
      // The demo reads no points from the user, so the working-domain rule is left out and only
      // the exit codes follow.
      qvgeom::print_rules(stdout, false);
      return qvgeom::kExitOk;
    }
    if (!std::strcmp(argv[i], "--svg")) {
      if (i + 1 >= argc) return qvgeom::usage_error(kDemoUsage, "--svg needs a file name");
      // The increment steps over the value so that the loop does not see it as an option. The word
      // is taken as it stands: in `--svg --save` the picture's name becomes "--save".
      svg = argv[++i];
      continue;
    }
    if (!std::strcmp(argv[i], "--save")) {
      if (i + 1 >= argc) return qvgeom::usage_error(kDemoUsage, "--save needs a file name");
      save = argv[++i];
      continue;
    }
    if (!std::strcmp(argv[i], "--dump")) {
      if (i + 1 >= argc) return qvgeom::usage_error(kDemoUsage, "--dump needs a file name");
      dump = argv[++i];
      continue;
    }
    // The demo takes no operands, so a plain word such as `demo out.svg` also ends up here and is
    // reported as an unknown option.
    return qvgeom::usage_error(kDemoUsage, "unknown option '%s'", argv[i]);
  }
  return qvgeom::run_demo(svg, save, dump);
}

}  // namespace

int main(int argc, char** argv) {
  // Must come before argv[1] is used; it also guarantees that the argc - 2 passed to the commands
  // below is not negative.
  if (argc < 2) return qvgeom::usage_error(kUsage, "no command given");
  const char* command = argv[1];
  if (!std::strcmp(command, "--help") || !std::strcmp(command, "-h")) {
    std::fputs(kUsage, stdout);
    qvgeom::print_rules(stdout, true);
    return qvgeom::kExitOk;
  }
  // Recognised only as the first word; after a command name, --version is left to that command's
  // own parser. Words that follow it here are ignored.
  if (!std::strcmp(command, "--version")) {
    std::printf("qvgeom %s\n", QVGetVersion());
    return qvgeom::kExitOk;
  }
  // Each command gets its arguments without the program name and the command name, so its loop
  // starts at index 0. For `qvgeom demo --svg a.svg`, argc is 4 here and 2 there, and its argv[0]
  // is "--svg". The names are compared exactly, case included, so the order of these tests does
  // not matter.
  if (!std::strcmp(command, "demo")) return demo(argc - 2, argv + 2);
  if (!std::strcmp(command, "arc")) return qvgeom::command_arc(argc - 2, argv + 2);
  if (!std::strcmp(command, "polyline")) return qvgeom::command_polyline(argc - 2, argv + 2);
  if (!std::strcmp(command, "bspline")) return qvgeom::command_bspline(argc - 2, argv + 2);
  if (!std::strcmp(command, "info")) return qvgeom::command_info(argc - 2, argv + 2);
  if (!std::strcmp(command, "draw")) return qvgeom::command_draw(argc - 2, argv + 2);
  if (!std::strcmp(command, "fit")) return qvgeom::command_fit(argc - 2, argv + 2);
  if (!std::strcmp(command, "intersect")) return qvgeom::command_intersect(argc - 2, argv + 2);
  if (!std::strcmp(command, "distance")) return qvgeom::command_distance(argc - 2, argv + 2);
  if (!std::strcmp(command, "region")) return qvgeom::command_region(argc - 2, argv + 2);
  if (!std::strcmp(command, "locate")) return qvgeom::command_locate(argc - 2, argv + 2);
  if (!std::strcmp(command, "offset")) return qvgeom::command_offset(argc - 2, argv + 2);
  if (!std::strcmp(command, "dump")) return qvgeom::command_dump(argc - 2, argv + 2);
  // Reached only when no name matched, since each match above returns. A mistyped general option
  // such as `--versoin` is therefore reported as an unknown command too.
  return qvgeom::usage_error(kUsage, "unknown command '%s'", command);
}
