// qvgeom locate: each curve of a file against a fence polygon given on the command line:
// inside, crossing (or touching) the fence, or outside it, and optionally a picture with each
// curve coloured by its answer.
#include "tools/qvgeom/locate.h"

#include <qvgeom2d.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/qvgeom/curve_file.h"
#include "tools/qvgeom/draw.h"
#include "tools/qvgeom/input.h"
#include "tools/qvgeom/svg.h"

namespace qvgeom {
namespace {

// Sorts the curves of a file into inside, crossing and outside relative to a polygon typed on the
// command line. The argument loop first collects the file name, the fence points and the optional
// picture path; the records are then read and tested in turn against one ring that borrows the
// fence points. The answers are kept in record order, so the picture can colour a curve by the
// answer already printed for it.
constexpr const char* kLocateUsage =
    "usage: qvgeom locate FILE --fence X1,Y1 X2,Y2 X3,Y3 ... [--svg OUT]\n"
    "\n"
    "Tests each curve of FILE (binary stream file or text dump, as `qvgeom info`\n"
    "reads them) against the fence, the closed polygon through the points given\n"
    "after --fence (at least three; the last is joined back to the first), and\n"
    "prints for each curve whether it lies inside the fence, crosses or touches it,\n"
    "or lies outside it (QVGTypedCurveInFence2d).\n"
    "\n"
    "  --fence X,Y ...  the fence's points\n"
    "  --svg OUT        also draw the fence and the curves, coloured by their answer\n";

// Indexed by the answer of QVGTypedCurveInFence2d: 0 outside, 1 inside, 2 crossing. The colours
// below and the counts in command_locate use the same order, so the three must change together.
constexpr const char* kAnswers[3] = {"outside", "inside", "crossing"};
constexpr const char* kColours[3] = {"#7f7f7f", "#2ca02c", "#d62728"};

}  // namespace

int command_locate(int argc, char** argv) {
  const char* file = nullptr;
  const char* svg = nullptr;
  std::vector<GPosition2d> fence;
  // True while words are taken as fence points. Only --svg ends that run, so FILE goes before
  // --fence or after --svg OUT: in `--fence 0,0 4,0 4,3 a.txt` the last word is refused as a fence
  // point.
  bool in_fence = false;
  for (int i = 0; i < argc; ++i) {
    const char* arg = argv[i];
    GPosition2d q{};
    if (!std::strcmp(arg, "--help") || !std::strcmp(arg, "-h")) {
      std::fputs(kLocateUsage, stdout);
      print_rules(stdout, true);
      return kExitOk;
    }
    if (!std::strcmp(arg, "--fence")) {
      in_fence = true;
    } else if (!std::strcmp(arg, "--svg")) {
      if (i + 1 >= argc) return usage_error(kLocateUsage, "--svg needs a file name");
      svg = argv[++i];
      in_fence = false;
    } else if (in_fence && parse_xy(arg, &q)) {
      // Fence points are tried before the option test further down, so a point such as -1,2 is not
      // mistaken for an unknown option.
      if (!within_domain(q, "given as X,Y")) return kExitInput;
      fence.push_back(q);
    } else if (in_fence) {
      return usage_error(kLocateUsage, "'%s' is not a fence point X,Y", arg);
    } else if (arg[0] == '-' && arg[1] != '\0') {
      return usage_error(kLocateUsage, "unknown option '%s'", arg);
    } else if (!file) {
      file = arg;
    } else {
      return usage_error(kLocateUsage, "unexpected argument '%s'", arg);
    }
  }
  if (!file) return usage_error(kLocateUsage, "locate needs a file");
  if (fence.size() < 3)
    return usage_error(kLocateUsage, "--fence needs at least three points, %zu given",
                       fence.size());
  CurveList curves;
  std::vector<Record> records;
  if (const int code = read_curve_file(file, &curves, &records)) return code;
  // The ring points into the storage of fence, so fence must not grow or go away while the ring is
  // in use.
  const GLineString2d ring{fence.data(), static_cast<int32_t>(fence.size()), QV_FORM_OPEN,
                           QV_SCOPE_PLANAR};
  std::vector<int> answers;
  int counts[3] = {0, 0, 0};
  for (std::size_t i = 0; i < records.size(); ++i) {
    int located = 0, status = 0;
    QVGTypedCurveInFence2d(&records[i].curve, &ring, &located, &status);
    // One refused record ends the run: the lines already printed stay, but no totals and no
    // picture follow.
    if (status != QV_OK) return refused(("cannot locate " + records[i].label).c_str(), status);
    answers.push_back(located);
    ++counts[located];
    std::printf("%s: %s\n", records[i].label.c_str(), kAnswers[located]);
  }
  std::printf("%d inside, %d crossing, %d outside\n", counts[1], counts[2], counts[0]);
  if (!svg) return kExitOk;
  Svg picture;
  picture.panel("curves against the fence");
  picture.curve(fence, {"#1f77b4", true}, "the fence", true);
  for (std::size_t i = 0; i < records.size(); ++i) {
    // A record may give several pieces; they share its colour and its label.
    std::vector<Piece> pieces;
    pieces_of(records[i].curve, &pieces);
    const int a = answers[i];
    for (const Piece& p : pieces)
      picture.curve(p.points, {kColours[a]}, std::string("curves ") + kAnswers[a], false, 0,
                    records[i].label);
  }
  picture.caption("qvgeom locate: " + std::to_string(counts[1]) + " inside, " +
                  std::to_string(counts[2]) + " crossing, " + std::to_string(counts[0]) +
                  " outside the fence");
  if (!picture.write(svg)) {
    say("cannot write %s: %s", svg, std::strerror(errno));
    return kExitInput;
  }
  std::printf("picture written to %s\n", svg);
  return kExitOk;
}

}  // namespace qvgeom
