// Writes the seed corpus of the stream fuzz targets: valid streams of every kind, made by the
// library's writers, one file each under DIR/<target>/ (values, curves, bspline, typed, complex),
// fit curves among the curves, the typed curves, a chain's members and associated curves.
// The targets whose first byte picks the reader get that byte ahead of the record.
#include <qvgeom2d.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Set once by main, and needed before the first seed call, which builds its path from it.
std::string g_dir;
// Counts the files that failed, so one bad seed does not stop the rest; main turns it into the
// exit code.
int g_failures = 0;

// The bytes `write` puts into a memory stream, with `selector` ahead when it is not negative.
template <class Record>
void seed(const char* target, const std::string& name, int selector,
          void (*write)(IStream*, const Record*, int*), const Record& record) {
  QVMemoryStream m{};
  IStream s;
  int status = -1;
  QVStreamOnMemory(&m, &s, &status);
  if (selector >= 0) {
    const unsigned char byte = static_cast<unsigned char>(selector);
    uint32_t done = 0;
    // Goes through the same stream as the record, so it lands at the first position and the record
    // follows it, as the targets read data[0] and then data + 1.
    s.Write(s.context, &byte, 1, &done);
  }
  write(&s, &record, &status);
  const std::string path = g_dir + "/" + target + "/" + name + ".bin";
  // fopen creates no folders, so DIR and the target's folder in it must already exist.
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (status != QV_OK || !f || std::fwrite(m.data, 1, m.size, f) != m.size) {
    std::fprintf(stderr, "make_seeds: cannot write %s (status %d)\n", path.c_str(), status);
    ++g_failures;
  }
  if (f) std::fclose(f);
  // Comes last, because it frees the bytes that fwrite reads and takes over status, which the
  // check above needs.
  QVMemoryStreamFree(&m, &status);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_seeds DIR\n");
    return 2;
  }
  g_dir = argv[1];

  const GPosition2d p{1.5, -2};
  const GVector2d v{3, 4};
  const GUnitVector2d u{0.6, 0.8};
  const GBox2d box{{-1, -1}, {2, 3}};
  const GMatrix2d mat{0, -1, 1, 0};
  const GTransf2d t{mat, {5, 6}, 2, {0, 1, 0}};
  // The third argument is the case number in fuzz_values.cpp, so the two lists must change
  // together.
  seed("values", "position", 0, QVGPositionWriteToStream2d, p);
  seed("values", "vector", 1, QVGVectorWriteToStream2d, v);
  seed("values", "unit-vector", 2, QVGUnitVectorWriteToStream2d, u);
  seed("values", "box", 3, QVGBoxWriteToStream2d, box);
  seed("values", "matrix", 4, QVGMatrixWriteToStream2d, mat);
  seed("values", "transformation", 5, QVGTransfWriteToStream2d, t);

  GLine2d line{{0, 0}, {0.6, 0.8}, 0, 5};
  GEllipse2d ellipse{{1, 1}, {2, 0}, 0.5, 1};
  GArc2d arc{{{0, 0}, {1, 0}, 1, 0}, 3, 1};
  GRectangle2d rect{{1, 1}, {3, 1}, 0.5};
  GPosition2d points[4] = {{0, 0}, {2, 0}, {3, 1}, {3, 3}};
  GLineString2d ls{points, 4, QV_FORM_OPEN, QV_SCOPE_PLANAR};
  // No points at all: a null pointer goes with a count of 0.
  GLineString2d empty_ls{nullptr, 0, 0, 0};
  seed("curves", "line", 0, QVGLineWriteToStream2d, line);
  seed("curves", "ellipse", 1, QVGEllipseWriteToStream2d, ellipse);
  seed("curves", "arc", 2, QVGArcWriteToStream2d, arc);
  seed("curves", "rectangle", 3, QVGRectangleWriteToStream2d, rect);
  seed("curves", "line-string", 4, QVGLineStringWriteToStream2d, ls);
  seed("curves", "empty-line-string", 4, QVGLineStringWriteToStream2d, empty_ls);

  // Fit curves: points only, through the points with a start tangent and parameters, within a
  // tolerance with both tangents and knots, and none at all.
  double pars[4] = {0, 0.3, 0.6, 1};
  // At order 4 the ten knots split into four equal ones at each end and two inner ones, 1.5 and 3.
  double fit_knots[10] = {0, 0, 0, 0, 1.5, 3, 4.5, 4.5, 4.5, 4.5};
  GFitCurve2d fit_points{};
  fit_points.numPoints = 4;
  fit_points.pPoints = points;
  // Each variant copies the one before and changes some fields, so it keeps the earlier ones:
  // fit_within still has order 4 and the start tangent from fit_through. The copies share the
  // points array.
  GFitCurve2d fit_through = fit_points;
  fit_through.fitType = QV_FIT_THROUGH;
  fit_through.order = 4;
  fit_through.inpStTan = 1;
  fit_through.startTan = {1, 0};
  fit_through.pars = pars;
  GFitCurve2d fit_within = fit_through;
  fit_within.fitType = QV_FIT_WITHIN;
  fit_within.fitTol = 0.01;
  fit_within.closedForm = 1;
  fit_within.inpEndTan = 1;
  fit_within.endTan = {0, 1};
  // Cleared because the copy brought the parameters of fit_through along, and this seed is to have
  // knots without parameters.
  fit_within.pars = nullptr;
  fit_within.numKnots = 10;
  fit_within.pKnots = fit_knots;
  const GFitCurve2d fit_empty{};
  // Selector 5 reaches the default case in fuzz_curves.cpp.
  seed("curves", "fit-points", 5, QVGFitCurveWriteToStream2d, fit_points);
  seed("curves", "fit-through", 5, QVGFitCurveWriteToStream2d, fit_through);
  seed("curves", "fit-within", 5, QVGFitCurveWriteToStream2d, fit_within);
  seed("curves", "fit-empty", 5, QVGFitCurveWriteToStream2d, fit_empty);

  GPosition2d poles[4] = {{0, 0}, {1, 2}, {3, 3}, {4, 1}};
  double knots[8] = {0, 0, 0, 0, 1, 1, 1, 1};
  double weights[4] = {1, 0.5, 0.5, 1};
  // A cubic has order 4, so 4 poles need 4 + 4 = 8 knots.
  GBspCurve2d cubic{poles, nullptr, knots, -1, 4, 8, 0, nullptr, 4, 1, 1, 0};
  GBspCurve2d rational{poles, weights, knots, 7.5, 4, 8, 1, nullptr, 4, 1, 1, 1};
  GTypedCurve2d assoc_arc{&arc, QV_TAG_ARC};
  GBspCurve2d with_arc = rational;
  with_arc.pCurve = &assoc_arc;
  // Null arrays go with zero counts, though the order stays 4.
  GBspCurve2d empty_spline{nullptr, nullptr, nullptr, -1, 0, 0, 0, nullptr, 4, 0, 0, 0};
  // fuzz_bspline.cpp reads the record from the first byte, so -1 leaves the selector out.
  seed("bspline", "cubic", -1, QVGBspCurveWriteToStream2d, cubic);
  seed("bspline", "rational", -1, QVGBspCurveWriteToStream2d, rational);
  seed("bspline", "associated-arc", -1, QVGBspCurveWriteToStream2d, with_arc);
  seed("bspline", "empty", -1, QVGBspCurveWriteToStream2d, empty_spline);
  GTypedCurve2d assoc_fit{&fit_through, QV_TAG_FIT_CURVE};
  GBspCurve2d with_fit = cubic;
  with_fit.pCurve = &assoc_fit;
  seed("bspline", "associated-fit-curve", -1, QVGBspCurveWriteToStream2d, with_fit);

  GTypedCurve2d members[5] = {{&line, QV_TAG_LINE},
                              {&arc, QV_TAG_ARC},
                              {&ls, QV_TAG_LINE_STRING},
                              {&cubic, QV_TAG_BSPLINE},
                              {&fit_within, QV_TAG_FIT_CURVE}};
  GComplexString2d chain{members, 5, QV_FORM_OPEN, QV_SCOPE_PLANAR};
  GTypedCurve2d nested_members[2] = {{&chain, QV_TAG_COMPLEX_STRING}, {&rect, QV_TAG_RECTANGLE}};
  GComplexString2d nested{nested_members, 2, 0, 0};
  GTypedCurve2d assoc_chain{&chain, QV_TAG_COMPLEX_STRING};
  // Must be a copy: the chain already holds cubic, so hanging the chain on cubic itself would make
  // the writer go round in a circle. As built, the nesting ends at the plain cubic.
  GBspCurve2d with_chain = cubic;
  with_chain.pCurve = &assoc_chain;
  GComplexString2d empty_chain{nullptr, 0, 0, 0};
  // The three structs are copied, but their member pointers still lead to the arrays above, which
  // live until main ends.
  GComplexString2d loops[3] = {chain, nested, empty_chain};
  GBoundaries2d bounds{loops, 3};
  seed("bspline", "associated-chain", -1, QVGBspCurveWriteToStream2d, with_chain);
  // Selector 0 picks complex strings and 1 boundaries in fuzz_complex.cpp, which looks at whether
  // the byte is even.
  seed("complex", "chain", 0, QVGComplexStringWriteToStream2d, chain);
  seed("complex", "nested", 0, QVGComplexStringWriteToStream2d, nested);
  seed("complex", "empty", 0, QVGComplexStringWriteToStream2d, empty_chain);
  seed("complex", "boundaries", 1, QVGBoundariesWriteToStream2d, bounds);

  // Each entry points at a record above rather than copying it, so a change made to that record
  // before the loop would show in the seed.
  const std::vector<std::pair<std::string, GTypedCurve2d>> typed = {
      {"line", {&line, QV_TAG_LINE}},
      {"line-string", {&ls, QV_TAG_LINE_STRING}},
      {"rectangle", {&rect, QV_TAG_RECTANGLE}},
      {"ellipse", {&ellipse, QV_TAG_ELLIPSE}},
      {"arc", {&arc, QV_TAG_ARC}},
      {"bspline-associated-chain", {&with_chain, QV_TAG_BSPLINE}},
      {"rational-bspline", {&rational, QV_TAG_BSPLINE}},
      {"bspline-associated-fit-curve", {&with_fit, QV_TAG_BSPLINE}},
      {"fit-points", {&fit_points, QV_TAG_FIT_CURVE}},
      {"fit-through", {&fit_through, QV_TAG_FIT_CURVE}},
      {"fit-within", {&fit_within, QV_TAG_FIT_CURVE}},
      {"chain", {&chain, QV_TAG_COMPLEX_STRING}},
      {"nested-chain", {&nested, QV_TAG_COMPLEX_STRING}},
  };
  for (const auto& [name, curve] : typed)
    seed("typed", name, -1, QVGTypedCurveWriteToStream2d, curve);
  return g_failures == 0 ? 0 : 1;
}
