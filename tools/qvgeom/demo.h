// The built-in example of `qvgeom demo`: each section builds a few curves with the library,
// prints a summary and draws them into a panel of the picture.
#pragma once

#include <cstdio>
#include <string>

#include "tools/qvgeom/svg.h"

namespace qvgeom {

struct Demo {
  std::FILE* out;
  Svg svg;
  int failures = 0;
  // Reports a failed library call in the summary and counts it.
  bool check(int status, const char* what);
};

void demo_lines(Demo& d);
void demo_bspline(Demo& d);
void demo_arcs(Demo& d);
void demo_polylines(Demo& d);
void demo_conversions(Demo& d);

// Runs every section; returns the process exit code.
int run_demo(const std::string& svg_path);

}  // namespace qvgeom
