// qvgeom: the command-line face of qvgeom2d.
#include <qvgeom2d.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "tools/qvgeom/commands.h"
#include "tools/qvgeom/demo.h"

namespace {

constexpr const char* kUsage =
    "usage: qvgeom [--help] [--version] <command> [options]\n"
    "\n"
    "Two-dimensional curve geometry from the shell.\n"
    "\n"
    "commands:\n"
    "  demo [--svg FILE]   build, measure and draw the built-in example curves;\n"
    "                      prints a summary and writes the picture (default demo.svg)\n"
    "  arc X1 Y1 X2 Y2 X3 Y3 [--bspline]\n"
    "                      the circular arc through three points: centre, radius,\n"
    "                      sweep, length, box; its exact B-spline form\n"
    "  polyline [--closed] [--at RATIO] [FILE]\n"
    "                      length, form and box of the polyline through the points\n"
    "                      of FILE or standard input ('x y' a line)\n"
    "  bspline [--order K] [--samples N] [--nearest X Y] [FILE]\n"
    "                      the B-spline with those points as control points: range,\n"
    "                      length, box, sampled points, nearest points\n"
    "\n"
    "options:\n"
    "  --help              this text; `qvgeom <command> --help` for a command\n"
    "  --version           the library version\n";

constexpr const char* kDemoUsage =
    "usage: qvgeom demo [--svg FILE]\n"
    "\n"
    "Builds the built-in example curves with the library, prints what it measured\n"
    "(lengths, angles, centres, boxes) and draws every curve, with its end points\n"
    "marked, into an SVG picture.\n"
    "\n"
    "  --svg FILE   where to write the picture (default demo.svg)\n";

int demo(int argc, char** argv) {
  std::string svg = "demo.svg";
  for (int i = 0; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
      std::fputs(kDemoUsage, stdout);
      return 0;
    }
    if (!std::strcmp(argv[i], "--svg") && i + 1 < argc) {
      svg = argv[++i];
      continue;
    }
    std::fprintf(stderr, "qvgeom demo: unknown option '%s'\n%s", argv[i], kDemoUsage);
    return 2;
  }
  return qvgeom::run_demo(svg);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const char* command = argv[1];
  if (!std::strcmp(command, "--help") || !std::strcmp(command, "-h")) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (!std::strcmp(command, "--version")) {
    std::printf("qvgeom %s\n", QVGEOM2D_VERSION);
    return 0;
  }
  if (!std::strcmp(command, "demo")) return demo(argc - 2, argv + 2);
  if (!std::strcmp(command, "arc")) return qvgeom::command_arc(argc - 2, argv + 2);
  if (!std::strcmp(command, "polyline")) return qvgeom::command_polyline(argc - 2, argv + 2);
  if (!std::strcmp(command, "bspline")) return qvgeom::command_bspline(argc - 2, argv + 2);
  std::fprintf(stderr, "qvgeom: unknown command '%s'\n%s", command, kUsage);
  return 2;
}
