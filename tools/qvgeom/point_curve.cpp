// The curve of a point file and its points for a picture.
#include "tools/qvgeom/point_curve.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tools/qvgeom/input.h"

namespace qvgeom {

// Turns the points of a file into a B-spline record, samples such a record for drawing, and parses
// the command line shared by the commands that take two operands. A polyline is built as an
// order-2 B-spline, so both kinds of curve go through the same library calls afterwards. The
// record's memory belongs to PointCurve, whose destructor gives it back to the library; a sampled
// or drawn result is a separate copy.
PointCurve::~PointCurve() {
  int status = 0;
  QVGBspCurveFreeMem2d(&record, &status);
}

// The curve of a file's points: a polyline (knots: the arc length at each point, repeated
// points dropped) or a B-spline of `order` on them. kExitOk, or the exit code after saying why.
int build_curve(const std::vector<GPosition2d>& read, const std::string& source, bool bspline,
                long order, PointCurve* out) {
  // Each point is compared with the last one kept, not the last one read, so a run of tiny steps
  // still adds a point once it has moved a full tolerance away.
  std::vector<GPosition2d> points;
  for (const GPosition2d& p : read)
    if (points.empty() ||
        std::hypot(p.x - points.back().x, p.y - points.back().y) >= distance_tolerance())
      points.push_back(p);
  // A B-spline needs at least as many poles as its order, counted after the repeats are dropped.
  const long need = bspline ? order : 2;
  if (static_cast<long>(points.size()) < need) {
    say("%s holds %zu distinct points: a %s needs at least %ld", source.c_str(), points.size(),
        bspline ? "B-spline of that order" : "polyline", need);
    return kExitGeometry;
  }
  GPosition2d* poles = points.data();
  std::vector<double> knots;
  double* pk = nullptr;
  if (!bspline) {
    order = 2;
    // An order-2 curve needs two knots more than it has poles, hence the doubled first and last
    // knots. Points (0,0), (3,4), (3,10) give 0, 0, 5, 11, 11.
    knots.push_back(0.0);
    knots.push_back(0.0);
    for (std::size_t i = 1; i < points.size(); ++i)
      knots.push_back(knots.back() +
                      std::hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y));
    knots.push_back(knots.back());
    pk = knots.data();
  }
  int status = 0;
  QVGBspCurveByOrPoKnWeMem2d(&out->record, static_cast<unsigned char>(order),
                             static_cast<int>(points.size()), &poles, 0, pk ? &pk : nullptr,
                             nullptr, 0, &status);
  if (status != QV_OK) return refused(("cannot build the curve of " + source).c_str(), status);
  return kExitOk;
}

std::vector<GPosition2d> sampled(const GBspCurve2d& c, double from, double to, int n) {
  std::vector<GPosition2d> pts;
  int status = 0;
  // Gives up to n + 1 points, as failed evaluations are skipped. The last step uses `to` itself,
  // so rounding cannot push it past the range; with n = 0 this also avoids the division.
  for (int i = 0; i <= n; ++i) {
    const double u = i == n ? to : from + (to - from) * i / n;
    GPosition2d p{};
    QVBspCurveEval2d(c, u, 0, &p, &status);
    if (status == QV_OK) pts.push_back(p);
  }
  return pts;
}

// The curve as drawn: a polyline through its points, a B-spline sampled finely.
std::vector<GPosition2d> drawn(const GBspCurve2d& c, bool bspline) {
  // An order-2 curve runs straight from pole to pole, so its poles are already the exact drawing.
  if (!bspline) return std::vector<GPosition2d>(c.pPoles, c.pPoles + c.numPoles);
  double a = 0, b = 0;
  int status = 0;
  QVGBspCurveGetParameterRange2d(&c, &a, &b, &status);
  // Forty steps a pole: 6 poles give 240 steps, at most 241 points.
  return sampled(c, a, b, 40 * static_cast<int>(c.numPoles));
}

bool parse_order(const char* text, long* value) {
  errno = 0;
  char* end = nullptr;
  *value = std::strtol(text, &end, 10);
  return end != text && *end == '\0' && errno == 0 && *value >= 2 && *value <= 50;
}

// Returns -1 when the command should go on, otherwise the exit code to finish with. Help gives 0,
// so callers must test for code >= 0, not for nonzero. is_operand may be null; otherwise it can
// claim words that start with a dash.
int parse_pair_args(int argc, char** argv, const char* usage, const char* needs,
                    bool (*is_operand)(const char*), PairArgs* out) {
  bool ended = false;
  std::vector<const char*> operands;
  for (int i = 0; i < argc; ++i) {
    const char* arg = argv[i];
    if (!ended && (!std::strcmp(arg, "--help") || !std::strcmp(arg, "-h"))) {
      std::fputs(usage, stdout);
      print_rules(stdout, true);
      return kExitOk;
    }
    if (!ended && !std::strcmp(arg, "--")) {
      ended = true;
    } else if (!ended && !std::strcmp(arg, "--bspline")) {
      out->bspline = true;
    } else if (!ended && !std::strcmp(arg, "--order")) {
      if (i + 1 >= argc || !parse_order(argv[i + 1], &out->order))
        return usage_error(usage, "--order needs a whole number from 2 to 50");
      ++i;
    } else if (!ended && !std::strcmp(arg, "--svg")) {
      if (i + 1 >= argc) return usage_error(usage, "--svg needs a file name");
      out->svg = argv[++i];
    } else if (!ended && arg[0] == '-' && arg[1] != '\0' && !(is_operand && is_operand(arg))) {
      return usage_error(usage, "unknown option '%s'", arg);
    } else {
      operands.push_back(arg);
    }
  }
  if (operands.size() != 2)
    return usage_error(usage, "%s, A and B; %zu given", needs, operands.size());
  // Standard input can be read through only once, so it cannot supply both curves.
  if (!std::strcmp(operands[0], "-") && !std::strcmp(operands[1], "-"))
    return usage_error(usage, "only one of A and B can be standard input");
  if (out->svg) {
    if (std::FILE* f = std::fopen(out->svg, "w")) {
      std::fclose(f);
    } else {
      say("cannot write %s: %s", out->svg, std::strerror(errno));
      return kExitInput;
    }
  }
  // These pointers, like out->svg, refer to the argv strings and are not copies.
  out->operands[0] = operands[0];
  out->operands[1] = operands[1];
  return -1;
}

}  // namespace qvgeom
