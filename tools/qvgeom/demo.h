// The built-in example of `qvgeom demo`: each section builds a few curves with the library,
// prints a summary and draws them into a panel of the picture, every colour and mark named in
// the panel's legend with what the library measured.
#pragma once

#include <cstdio>
#include <string>

#include "tools/qvgeom/curve_file.h"
#include "tools/qvgeom/svg.h"

namespace qvgeom {

// The picture's colours.
namespace ink {
inline constexpr const char* blue = "#1f77b4";
inline constexpr const char* orange = "#ff7f0e";
inline constexpr const char* green = "#2ca02c";
inline constexpr const char* red = "#d62728";
inline constexpr const char* purple = "#9467bd";
inline constexpr const char* lilac = "#c5b0d5";
inline constexpr const char* brown = "#8c564b";
inline constexpr const char* grey = "#8a8a8a";
inline constexpr const char* light = "#c9c9c9";
inline constexpr const char* dark = "#333333";
}  // namespace ink

struct Demo {
  std::FILE* out;
  Svg svg;
  int failures = 0;
  CurveList kept;  // copies of the curves built, for `demo --save`
  // Reports a failed library call in the summary and counts it.
  bool check(int status, const char* what);
  // Keeps a copy of a curve of kind `tag` that a section built.
  void keep(unsigned char tag, const void* record);
};

// printf into a string, for legend texts and labels.
std::string text(const char* format, ...) __attribute__((format(printf, 1, 2)));

void demo_lines(Demo& d);
void demo_bspline(Demo& d);
void demo_arcs(Demo& d);
void demo_polylines(Demo& d);
void demo_conversions(Demo& d);
void demo_chains(Demo& d);
void demo_edit(Demo& d);

// Runs every section and, when `save_path` is not empty, writes the curves the sections built
// there as a file of typed curves, and when `dump_path` is not empty, as a text dump; returns
// the process exit code.
int run_demo(const std::string& svg_path, const std::string& save_path,
             const std::string& dump_path);

}  // namespace qvgeom
