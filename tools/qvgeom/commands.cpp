// qvgeom arc | polyline | bspline | fit: build one curve from the shell and print what the
// library measures on it.
#include "tools/qvgeom/commands.h"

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

// Turns command-line arguments into one planar curve, has the library build and measure it, and
// prints the results. The four commands share a path: parse the arguments in order, read points
// through FileArgument and read_points where a file is used, build the record, query it, then
// print. A bad argument ends the run before any input is read, and a library refusal becomes a
// message and an exit code. Curves that own arrays sit in an Owned wrapper, so an early return
// still releases them. Status is tested after each group of calls, since the values they fill in
// mean something only when it is QV_OK.
constexpr const char* kArcUsage =
    "usage: qvgeom arc X1 Y1 X2 Y2 X3 Y3 [--bspline]\n"
    "\n"
    "The circular arc from (X1, Y1) through (X2, Y2) to (X3, Y3): its centre, radius,\n"
    "angles, sweep, sense, length, mid point and box.\n"
    "\n"
    "  --bspline   also print the arc as an exact rational quadratic B-spline\n"
    "              (knots, then one pole and its weight a line)\n";

constexpr const char* kPolylineUsage =
    "usage: qvgeom polyline [--closed] [--at RATIO]... [FILE]\n"
    "\n"
    "The polyline through the points of FILE (standard input when FILE is absent or\n"
    "'-'). Each data line holds exactly two numbers, x and y, separated by blanks or\n"
    "one comma; blank lines and everything from '#' to the end of a line are skipped.\n"
    "Any other line is an error naming the file and the line. Prints the number of\n"
    "points, the form, the length and the box.\n"
    "\n"
    "  --closed     close the polyline back to its first point\n"
    "  --at RATIO   also print the point at that ratio of the length (0 to 1)\n";

constexpr const char* kBsplineUsage =
    "usage: qvgeom bspline [--order K] [--samples N] [--nearest X Y]... [FILE]\n"
    "\n"
    "The polynomial B-spline whose control points are the points of FILE (read as by\n"
    "`qvgeom polyline`), over the default knot vector (clamped, spaced by the control\n"
    "polygon). Prints the order, the parameter range, the form, the end points, the\n"
    "arc length, the length of the control polygon and the box of the poles. The\n"
    "order needs at least as many control points.\n"
    "\n"
    "  --order K     order (degree + 1), 2 to 50; default 4, a cubic\n"
    "  --samples N   also print N + 1 points of the curve at equal parameter steps\n"
    "  --nearest X Y also print the point of the curve nearest to (X, Y), its\n"
    "                parameter and the distance\n";

constexpr const char* kFitUsage =
    "usage: qvgeom fit [--tolerance T] [--svg FILE] [FILE]\n"
    "\n"
    "A cubic B-spline fitted to the points of FILE (read as by `qvgeom polyline`): through\n"
    "every point (chord-length parameters, averaged knots), or with --tolerance within T\n"
    "of every point with as few poles as the refinement needs. Prints the order, the\n"
    "poles, the knots and the largest distance of a point from the curve, measured by\n"
    "the nearest point of the curve to each point. Consecutive points closer than the\n"
    "distance tolerance count as one.\n"
    "\n"
    "  --tolerance T   fit within T (> 0) instead of through the points\n"
    "  --svg FILE      also draw the points, the curve and its control polygon\n";

bool is_help(const char* arg) { return !std::strcmp(arg, "--help") || !std::strcmp(arg, "-h"); }

// Help that was asked for goes to stdout and counts as success, unlike the usage_error paths.
int help(const char* usage) {
  std::fputs(usage, stdout);
  print_rules(stdout, true);
  return kExitOk;
}

// A whole argument as a finite number; otherwise a usage error is due, and `why` says which.
bool parse_number(const char* text, double* value, std::string* why) {
  errno = 0;
  char* end = nullptr;
  *value = std::strtod(text, &end);
  // The end pointer must have moved and must stand at the terminator, so the whole argument has to
  // be the number: "1e3" gives 1000, while "2,5" stops at the comma and an empty argument never
  // starts.
  if (end == text || *end != '\0') {
    *why = std::string("'") + text + "' is not a number";
    return false;
  }
  // strtod accepts "inf" and "nan" and turns an overflow such as "1e999" into infinity, so a
  // separate test keeps these out of the geometry.
  if (!std::isfinite(*value)) {
    *why = std::string("'") + text + "' is not a finite number";
    return false;
  }
  return true;
}

// An argument starting with '-' that does not begin a number ("-2", "-.5", "-inf").
bool is_option(const char* arg) {
  // Only whether strtod consumed something matters here, not the value. "-2x" starts a number, so
  // command_arc reports it as a malformed number; "--foo" consumes nothing and is reported as an
  // unknown option.
  char* end = nullptr;
  std::strtod(arg, &end);
  return arg[0] == '-' && end == arg;
}

// Accepts a whole decimal number from low to high, both ends included. The value is written even
// when the result is false, so callers must leave on failure, as the ones here do.
bool parse_count(const char* text, long low, long high, long* value) {
  // strtol sets errno on overflow but does not clear it on success, so a value left from an
  // earlier call would make a good number look out of range.
  errno = 0;
  char* end = nullptr;
  *value = std::strtol(text, &end, 10);
  // "4.5" fails because parsing stops at the point; a number too long for a long fails through
  // errno even though strtol returned a clamped value.
  return end != text && *end == '\0' && errno == 0 && *value >= low && *value <= high;
}

// The arguments after the options: at most one file (a name, or '-' for standard input); an
// argument starting with '-' is an unknown option unless it follows "--".
struct FileArgument {
  // Points into argv rather than holding a copy. Null means that no file was named, which the
  // usage texts define as standard input.
  const char* path = nullptr;
  // Once this is set the commands pass each further argument straight to take, so after "--" even
  // "--closed" is a file name.
  bool options_ended = false;
  // 0 when taken; else the usage error's exit code after saying why.
  int take(const char* arg, const char* usage) {
    // Only the first "--" is a separator; a second one falls through and is taken as a file name.
    if (!options_ended && !std::strcmp(arg, "--")) {
      options_ended = true;
      return kExitOk;
    }
    // A lone "-" passes this test because its second character is the terminator, and so it can
    // stand for standard input.
    if (!options_ended && arg[0] == '-' && arg[1] != '\0')
      return usage_error(usage, "unknown option '%s'", arg);
    if (path) return usage_error(usage, "more than one file: '%s' and '%s'", path, arg);
    path = arg;
    return kExitOk;
  }
};

void print_box(const GBox2d& box) {
  std::printf("box (%.10g, %.10g) to (%.10g, %.10g)\n", box.low.x, box.low.y, box.high.x,
              box.high.y);
}

// Any form value outside the five listed ones is printed as "unclassified", so the result can go
// straight to printf.
const char* form_name(int form) {
  switch (form) {
    case QV_FORM_OPEN:
      return "open";
    case QV_FORM_CLOSED:
      return "closed";
    case QV_FORM_CLOSED_TANGENT:
      return "closed, tangent across the seam";
    case QV_FORM_CLOSED_CURVATURE:
      return "closed, curvature continuous across the seam";
    case QV_FORM_PERIODIC:
      return "periodic";
    default:
      return "unclassified";
  }
}

// A library record whose arrays `release` frees (those present) when it goes out of scope.
template <typename Record, void (*release)(Record*, int*)>
struct Owned {
  // Value-initialised, so the array pointers start null and the destructor has nothing to free
  // when the library call that should fill the record was never made.
  Record record{};
  Owned() = default;
  // A copy would hold the same array pointers and both destructors would free them.
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  ~Owned() {
    // The release gets a status of its own, and its result is dropped because a destructor has no
    // way to report it.
    int status = 0;
    release(&record, &status);
  }
};
using OwnedCurve = Owned<GBspCurve2d, QVGBspCurveFreeMem2d>;
using OwnedLineString = Owned<GLineString2d, QVLineStringFreePoints2d>;

// Poles are numbered from 0. Knots, poles and weights are printed with 17 significant digits,
// enough for a double to read back as exactly the same value.
void print_bspline_record(const GBspCurve2d& c) {
  std::printf("order %d, %u poles, %s\n", c.order, c.numPoles,
              c.rational ? "rational" : "polynomial");
  std::printf("knots");
  for (uint32_t i = 0; i < c.numKnots; ++i) std::printf(" %.17g", c.pKnots[i]);
  std::printf("\n");
  // The weight array is read only for a rational curve; a polynomial one prints weight 1 for every
  // pole.
  for (uint32_t i = 0; i < c.numPoles; ++i)
    std::printf("pole %u (%.17g, %.17g) weight %.17g\n", i, c.pPoles[i].x, c.pPoles[i].y,
                c.rational ? c.pWeights[i] : 1.0);
}

double gap(GPosition2d a, GPosition2d b) { return std::hypot(b.x - a.x, b.y - a.y); }

// Why no arc passes through the three points, in the words of the construction: coincident
// points and collinear points by the distance tolerance, a centre beyond the working domain;
// any other refusal in the library's words.
int arc_refused(const GPosition2d (&p)[3], int status) {
  static const char* const kNames[] = {"the start point", "the point on the arc", "the end point"};
  const double d = distance_tolerance();
  // Visits the pairs 0-1, 0-2 and 1-2 and reports the first one that is too close, so three equal
  // points give a single message.
  for (int i = 0; i < 3; ++i)
    for (int j = i + 1; j < 3; ++j)
      if (gap(p[i], p[j]) < d) {
        say("%s %s and %s %s coincide (closer than the distance tolerance %g): no single arc "
            "passes through them",
            kNames[i], point_text(p[i]).c_str(), kNames[j], point_text(p[j]).c_str(), d);
        return kExitGeometry;
      }
  // The loop above has returned if the end points lie closer than the tolerance, so the chord
  // divided by below is at least that long.
  const double chord = gap(p[0], p[2]);
  // Twice the triangle's area over its base gives the height of the middle point above the chord.
  // For (0, 0), (1, 1), (4, 0) the cross product is 4 * 1 - 0 * 1 = 4 and the chord is 4, so the
  // point lies 1 off the line.
  const double off =
      std::fabs((p[2].x - p[0].x) * (p[1].y - p[0].y) - (p[2].y - p[0].y) * (p[1].x - p[0].x)) /
      chord;
  if (off < d) {
    say("the three points are collinear (the point on the arc lies within the distance "
        "tolerance %g of the line through the others): no arc passes through them",
        d);
    return kExitGeometry;
  }
  // Reached when the height is at least the tolerance but the construction still rejected its
  // arguments, so the message claims no tolerance.
  if (status == QV_E_INVALID_ARG) {
    say("the three points are collinear: no arc passes through them");
    return kExitGeometry;
  }
  // Both lengths go into the message so that the user can see how flat the triangle is.
  if (status == QV_E_NO_SOLUTION) {
    say("the three points are so nearly collinear (the point on the arc lies %s off the line "
        "through the others, which are %s apart) that the circle through them cannot be found",
        number(off).c_str(), number(chord).c_str());
    return kExitGeometry;
  }
  if (status == QV_E_DOMAIN) {
    say("the circle through the three points is too large: its centre lies outside the working "
        "domain |x|, |y| <= %g",
        working_domain());
    return kExitGeometry;
  }
  return refused("cannot build the arc through the three points", status);
}

}  // namespace

// Numbers and the option may come in any order, as only the order among the numbers matters. For
// example "0 0 1 1 2 0" is the clockwise half circle about (1, 0) with radius 1, length 3.14159...
// and mid point (1, 1).
int command_arc(int argc, char** argv) {
  double v[6];
  int given = 0;
  bool bspline = false;
  for (int i = 0; i < argc; ++i) {
    if (is_help(argv[i])) return help(kArcUsage);
    if (!std::strcmp(argv[i], "--bspline")) {
      bspline = true;
      continue;
    }
    std::string why;
    double value = 0;
    // The number test comes before the option test so that a negative coordinate such as "-2" is
    // not mistaken for an option.
    if (!parse_number(argv[i], &value, &why)) {
      if (is_option(argv[i])) return usage_error(kArcUsage, "unknown option '%s'", argv[i]);
      return usage_error(kArcUsage, "%s", why.c_str());
    }
    // Checked before the store, since v has room for six values only; a seventh number is refused
    // here.
    if (given == 6) return usage_error(kArcUsage, "unexpected argument '%s'", argv[i]);
    v[given++] = value;
  }
  if (given != 6)
    return usage_error(kArcUsage, "arc needs three points, six numbers; %d given", given);

  const GPosition2d p[3] = {{v[0], v[1]}, {v[2], v[3]}, {v[4], v[5]}};
  static const char* const kWhere[] = {"given as X1 Y1", "given as X2 Y2", "given as X3 Y3"};
  // Each point is checked before the library sees it, and a point outside the domain is an input
  // error, not a geometry refusal.
  for (int i = 0; i < 3; ++i)
    if (!within_domain(p[i], kWhere[i])) return kExitInput;

  GArc2d arc{};
  int status = 0;
  // The library takes start, end, then the point on the arc, whereas the command line gives the
  // point on the arc second; hence the order 0, 2, 1.
  QVArcByStEndPtOn2d(&p[0], &p[2], &p[1], &arc, &status);
  if (status != QV_OK) return arc_refused(p, status);
  double radius = 0, sweep = 0, length = 0;
  GPosition2d mid{};
  GBox2d box{};
  // Each further query runs only if the one before succeeded, so status keeps the first failure.
  // Nothing is printed until all five have answered, which avoids a half-written report.
  QVArcGetMajorRadius2d(&arc, &radius, &status);
  if (status == QV_OK) QVArcGetSweepAngle2d(&arc, &sweep, &status);
  if (status == QV_OK) QVArcGetLength2d(&arc, &length, &status);
  if (status == QV_OK) QVArcGetMidPoint2d(&arc, &mid, &status);
  if (status == QV_OK) QVArcRangeBox2d(&arc, &box, &status);
  if (status != QV_OK) return refused("cannot measure the arc", status);

  std::printf("centre (%.10g, %.10g)\n", arc.ellipse.center.x, arc.ellipse.center.y);
  std::printf("radius %.10g\n", radius);
  std::printf("start angle %.10g rad, end angle %.10g rad\n", arc.startAngle, arc.endAngle);
  std::printf("sweep %.10g rad (%.10g deg), %s\n", sweep, sweep * 180.0 / 3.14159265358979323846,
              arc.ellipse.orientation ? "counter-clockwise" : "clockwise");
  std::printf("length %.10g\n", length);
  std::printf("mid point (%.10g, %.10g)\n", mid.x, mid.y);
  print_box(box);
  // The conversion comes after the measurements are printed, so if it is refused they have already
  // been written and only the exit code and the message tell of the failure.
  if (bspline) {
    OwnedCurve owned;
    QVGArc2dToGBspCurve2d(&arc, &owned.record, &status);
    if (status != QV_OK) return refused("cannot write the arc as a B-spline", status);
    print_bspline_record(owned.record);
  }
  return kExitOk;
}

// Ratios are collected while parsing and answered after the main report, in the order given; a
// repeated ratio is printed again.
int command_polyline(int argc, char** argv) {
  bool closed = false;
  std::vector<double> ratios;
  FileArgument file;
  for (int i = 0; i < argc; ++i) {
    double r = 0;
    std::string why;
    if (file.options_ended) {
      if (const int code = file.take(argv[i], kPolylineUsage)) return code;
    } else if (is_help(argv[i])) {
      return help(kPolylineUsage);
    } else if (!std::strcmp(argv[i], "--closed")) {
      closed = true;
    } else if (!std::strcmp(argv[i], "--at")) {
      // The value is taken by position, so it is never tested as an option. parse_number has
      // already refused "nan", which would slip through both range comparisons.
      if (i + 1 >= argc || !parse_number(argv[i + 1], &r, &why) || r < 0.0 || r > 1.0)
        return usage_error(kPolylineUsage, "--at needs a ratio from 0 to 1");
      ratios.push_back(r);
      ++i;
    } else if (const int code = file.take(argv[i], kPolylineUsage)) {
      return code;
    }
  }
  std::vector<InputPoint> read;
  std::string source;
  if (const int code = read_points(file.path, &read, &source)) return code;
  if (read.empty()) {
    say("%s holds no points: a polyline needs at least one", source.c_str());
    return kExitGeometry;
  }
  std::vector<GPosition2d> points = positions(read);
  // Compared exactly, without a tolerance, so a file that already repeats its first point gets no
  // second copy. Three corners (0, 0), (1, 0), (1, 1) become four points, and the printed count
  // includes the added one; a single point equals itself and stays alone.
  if (closed && (points.front().x != points.back().x || points.front().y != points.back().y))
    points.push_back(points.front());

  OwnedLineString polyline;
  int status = 0;
  QVLineStringByNumPtsPts2d(&polyline.record, static_cast<int>(points.size()), points.data(),
                            &status);
  if (status != QV_OK) return refused("cannot build the polyline", status);
  double length = 0;
  GBox2d box{};
  QVLineStringGetLength2d(&polyline.record, &length, &status);
  if (status == QV_OK) QVLineStringRangeBox2d(&polyline.record, &box, &status);
  if (status != QV_OK) return refused("cannot measure the polyline", status);
  std::printf("%d points, %s\n", polyline.record.numPoints, form_name(polyline.record.form));
  std::printf("length %.10g\n", length);
  print_box(box);
  for (double r : ratios) {
    GPosition2d p{};
    QVLineStringGetPositionFromRatio2d(&polyline.record, r, &p, &status);
    if (status != QV_OK) return refused("cannot find the point at that ratio", status);
    std::printf("at ratio %.10g: (%.10g, %.10g)\n", r, p.x, p.y);
  }
  return kExitOk;
}

// The curve is built from the points as read, repeated ones included. The report comes first, then
// one line for each --nearest, then the samples.
int command_bspline(int argc, char** argv) {
  // With samples at -1 the sampling loop at the end never runs, so no separate flag is needed.
  long order = 4, samples = -1;
  std::vector<GPosition2d> probes;
  FileArgument file;
  for (int i = 0; i < argc; ++i) {
    std::string why;
    if (file.options_ended) {
      if (const int code = file.take(argv[i], kBsplineUsage)) return code;
    } else if (is_help(argv[i])) {
      return help(kBsplineUsage);
    } else if (!std::strcmp(argv[i], "--order")) {
      if (i + 1 >= argc || !parse_count(argv[i + 1], 2, 50, &order))
        return usage_error(kBsplineUsage, "--order needs a whole number from 2 to 50");
      ++i;
    } else if (!std::strcmp(argv[i], "--nearest")) {
      GPosition2d q{};
      // Takes the next two arguments whatever they look like, so negative coordinates work; the
      // bounds test on i + 2 comes first and keeps the reads inside argv.
      if (i + 2 >= argc || !parse_number(argv[i + 1], &q.x, &why) ||
          !parse_number(argv[i + 2], &q.y, &why))
        return usage_error(kBsplineUsage, "--nearest needs two numbers");
      if (!within_domain(q, "given to --nearest")) return kExitInput;
      probes.push_back(q);
      i += 2;
    } else if (!std::strcmp(argv[i], "--samples")) {
      if (i + 1 >= argc || !parse_count(argv[i + 1], 1, 1000000, &samples))
        return usage_error(kBsplineUsage, "--samples needs a whole number from 1 to 1000000");
      ++i;
    } else if (const int code = file.take(argv[i], kBsplineUsage)) {
      return code;
    }
  }
  std::vector<InputPoint> read;
  std::string source;
  if (const int code = read_points(file.path, &read, &source)) return code;
  std::vector<GPosition2d> points = positions(read);

  OwnedCurve owned;
  GBspCurve2d& c = owned.record;
  GPosition2d* poles = points.data();
  int status = 0;
  // The library is called only when there are enough points for the order. Otherwise status stays
  // 0 and the next test reports the shortage in terms of the user's file.
  if (points.size() >= static_cast<std::size_t>(order))
    QVGBspCurveByOrPoKnWeMem2d(&c, static_cast<unsigned char>(order),
                               static_cast<int>(points.size()), &poles, 0, nullptr, nullptr, 0,
                               &status);
  if (points.size() < static_cast<std::size_t>(order)) {
    say("a B-spline of order %ld needs at least %ld control points; %s holds %zu", order, order,
        source.c_str(), points.size());
    return kExitGeometry;
  }
  // This status is explained in terms of the default knots: they are spaced by the lengths of the
  // control polygon's sides, which gives nothing to go by when the points practically coincide.
  if (status == QV_E_RANGE) {
    say("the control points read from %s all lie within the distance tolerance %g of one "
        "another: the control polygon has no length to space the knots by",
        source.c_str(), distance_tolerance());
    return kExitGeometry;
  }
  if (status != QV_OK) return refused("cannot build the B-spline", status);
  double a = 0, b = 0, length = 0, polygon = 0;
  GPosition2d first{}, last{};
  GBox2d box{};
  QVGBspCurveGetApproxLength2d(&c, &polygon, &status);  // no length cached yet: the polygon
  if (status == QV_OK) QVArcLengthGBspline2d(&c, &length, &status);
  if (status != QV_OK) return refused("cannot measure the length of the B-spline", status);
  QVGBspCurveGetParameterRange2d(&c, &a, &b, &status);
  if (status == QV_OK) QVGBspCurveGetEndPoints2d(&c, &first, &last, &status);
  if (status == QV_OK) QVBspCurveRangeBox2d(&c, &box, &status);
  if (status != QV_OK) return refused("cannot measure the B-spline", status);

  std::printf("order %d (degree %d), %u poles, %s\n", c.order, c.order - 1, c.numPoles,
              form_name(c.form));
  std::printf("parameter range [%.10g, %.10g]\n", a, b);
  std::printf("start (%.10g, %.10g), end (%.10g, %.10g)\n", first.x, first.y, last.x, last.y);
  std::printf("length %.10g (control polygon %.10g)\n", length, polygon);
  // Together with what print_box writes, the line reads "pole box ...": the box bounds the control
  // points, and the curve itself may fill less of it.
  std::printf("pole ");
  print_box(box);
  for (const GPosition2d& q : probes) {
    double distance = 0, u = 0;
    GPosition2d foot{};
    QVMinDistPtBspCv2d(&c, 1, &q, 1e-6, &distance, &foot, &u, &status);
    if (status != QV_OK)
      return refused(("cannot find the point of the curve nearest to " + point_text(q)).c_str(),
                     status);
    std::printf("nearest to (%.10g, %.10g): (%.10g, %.10g) at u = %.10g, distance %.10g\n", q.x,
                q.y, foot.x, foot.y, u, distance);
  }
  // N steps give N + 1 points. With N = 4 on the range [0, 2] the parameters are 0, 0.5, 1, 1.5
  // and 2.
  for (long i = 0; i <= samples; ++i) {
    GPosition2d p{};
    // The last parameter is b itself rather than a computed value, since rounding could otherwise
    // miss the end of the range or step just past it.
    const double u = i == samples ? b : a + (b - a) * static_cast<double>(i) / samples;
    QVBspCurveEval2d(c, u, 0, &p, &status);
    if (status != QV_OK)
      return refused(("cannot evaluate the curve at u = " + number(u)).c_str(), status);
    std::printf("%.17g %.17g\n", p.x, p.y);
  }
  return kExitOk;
}

// A tolerance of 0 means that none was given, which is why the option accepts only values above 0;
// the same test later picks the fitting mode and the wording of the report.
int command_fit(int argc, char** argv) {
  double tolerance = 0.0;
  const char* svg_path = nullptr;
  FileArgument file;
  for (int i = 0; i < argc; ++i) {
    std::string why;
    if (file.options_ended) {
      if (const int code = file.take(argv[i], kFitUsage)) return code;
    } else if (is_help(argv[i])) {
      return help(kFitUsage);
    } else if (!std::strcmp(argv[i], "--tolerance")) {
      if (i + 1 >= argc || !parse_number(argv[i + 1], &tolerance, &why) || !(tolerance > 0.0))
        return usage_error(kFitUsage, "--tolerance needs a number above 0");
      ++i;
    } else if (!std::strcmp(argv[i], "--svg")) {
      if (i + 1 >= argc) return usage_error(kFitUsage, "--svg needs a file name");
      svg_path = argv[++i];
    } else if (const int code = file.take(argv[i], kFitUsage)) {
      return code;
    }
  }
  std::vector<InputPoint> read;
  std::string source;
  if (const int code = read_points(file.path, &read, &source)) return code;
  // A picture that cannot be written is refused before anything is computed.
  if (svg_path) {
    // Mode "w" creates the file or empties an existing one, so this has to come after the points
    // have been read.
    std::FILE* f = std::fopen(svg_path, "w");
    if (!f) {
      say("cannot write %s: %s", svg_path, std::strerror(errno));
      return kExitInput;
    }
    std::fclose(f);
  }
  // Repeated points (closer than the distance tolerance to the one before) count once.
  std::vector<GPosition2d> points;
  const double d = distance_tolerance();
  // Each point is compared with the last one kept, not with its neighbour in the file. With
  // tolerance d, points at 0, 0.6d and 1.2d along a line keep the first and the third, so a slow
  // drift is not swallowed whole.
  for (const GPosition2d& p : positions(read))
    if (points.empty() || std::hypot(p.x - points.back().x, p.y - points.back().y) >= d)
      points.push_back(p);
  if (points.size() < 2) {
    say("%s holds %zu distinct point%s: a fit needs at least two", source.c_str(), points.size(),
        points.size() == 1 ? "" : "s");
    return kExitGeometry;
  }
  OwnedCurve owned;
  GBspCurve2d& c = owned.record;
  int status = 0;
  GVector2d report{};
  // Order 4 is the cubic. The tolerance picks the mode: above 0 fits within it, otherwise the
  // curve passes through the points.
  QVGBspCurveFitRat2d(points.data(), static_cast<int>(points.size()), nullptr, 4, 0, nullptr, 0, 0,
                      nullptr, 0, nullptr, tolerance > 0.0 ? QV_FIT_WITHIN : QV_FIT_THROUGH,
                      tolerance, &c, 0, 0, nullptr, &report, &status);
  if (status != QV_OK) return refused("cannot fit a cubic to the points", status);
  double worst = 0.0;
  // The first point stands in for the location when every distance is exactly zero, because the
  // strict comparison below then never replaces it.
  GPosition2d worst_point = points.front();
  // The deviation is measured afresh against the finished curve, over the points that were kept;
  // those merged above do not take part.
  for (const GPosition2d& p : points) {
    double distance = 0, u = 0;
    GPosition2d foot{};
    QVMinDistPtBspCv2d(&c, 1, &p, 1e-12, &distance, &foot, &u, &status);
    if (status != QV_OK) return refused("cannot measure the fitted cubic", status);
    if (distance > worst) {
      worst = distance;
      worst_point = p;
    }
  }
  // The temporary string behind c_str() lives until the end of the whole printf statement, so the
  // pointer is still valid when it is printed.
  std::printf("%zu points, %s\n", points.size(),
              tolerance > 0.0 ? ("within " + number(tolerance)).c_str() : "through every point");
  print_bspline_record(c);
  std::printf("largest deviation %.10g at (%.10g, %.10g)\n", worst, worst_point.x, worst_point.y);
  if (!svg_path) return kExitOk;
  Svg svg;
  svg.panel("the cubic fitted to " + source);
  // The number of samples grows with the poles, so a longer curve is not drawn more coarsely: 5
  // poles give 320 steps and 321 parameters.
  const int samples = 64 * static_cast<int>(c.numPoles);
  std::vector<double> params(static_cast<std::size_t>(samples) + 1);
  // A curve of order k with n poles is defined between knots k - 1 and n. For a cubic with 5 poles
  // and knots 0 0 0 0 1 2 2 2 2 that is knot 3 to knot 5, the range 0 to 2.
  const double a = c.pKnots[c.order - 1], b = c.pKnots[c.numPoles];
  for (int i = 0; i <= samples; ++i)
    params[static_cast<std::size_t>(i)] = a + (b - a) * i / samples;
  std::vector<GPosition2d> drawn(params.size());
  QVBspCurveEvalMany2d(&c, static_cast<int>(params.size()), params.data(), 0, drawn.data(),
                       &status);
  if (status != QV_OK) return refused("cannot draw the fitted cubic", status);
  svg.curve(std::vector<GPosition2d>(c.pPoles, c.pPoles + c.numPoles), Pen{"#9a9a9a", true, 1.0},
            "control polygon");
  svg.curve(drawn, Pen{"#1f5fbf", false, 1.6}, "fitted cubic", false, 0.5);
  for (const GPosition2d& p : points) svg.mark(p, Mark::dot, "#c0392b", "data points");
  if (!svg.write(svg_path)) {
    say("cannot write %s: %s", svg_path, std::strerror(errno));
    return kExitInput;
  }
  return kExitOk;
}

}  // namespace qvgeom
