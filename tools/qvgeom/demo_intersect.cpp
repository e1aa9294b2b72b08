// Intersections: the tangency of y = x^2 and y = -x^2 (one point, however flat the contact) and
// a cubic against a piece of itself and against a line string over it (one overlap each).
#include <qvgeom2d.h>

#include <cmath>
#include <vector>

#include "tools/qvgeom/demo.h"

namespace qvgeom {

namespace {

// The arrays an intersection hands out, released on scope exit.
struct Found {
  // The three arrays run in parallel. The single points come first, followed by two entries for
  // each overlap, its start and its end, so they hold points + 2 * overlaps entries.
  int points = 0, overlaps = 0;
  GPosition2d* at = nullptr;
  double* pars1 = nullptr;
  double* pars2 = nullptr;
  // Declaring the copy constructor removes the implicit default one, so it is asked for here.
  // Copying is barred because two copies would free the same arrays.
  Found() = default;
  Found(const Found&) = delete;
  Found& operator=(const Found&) = delete;
  // Pointers that are still null, as when no intersection filled them, are skipped.
  ~Found() {
    for (void* p : {static_cast<void*>(at), static_cast<void*>(pars1), static_cast<void*>(pars2)})
      if (p) QVFree(p);
  }
};

// Walks evenly in parameter from a to b, both included, which lets a caller sample just a stretch
// of the curve. Points that fail to evaluate are left out.
std::vector<GPosition2d> sample(const GTypedCurve2d& c, double a, double b, int count) {
  std::vector<GPosition2d> points;
  int status = 0;
  for (int i = 0; i <= count; ++i) {
    GPosition2d p;
    QVGTypedCurveGetPositionFromParameter2d(&c, a + (b - a) * i / count, &p, &status);
    if (status == 0) points.push_back(p);
  }
  return points;
}

std::vector<GPosition2d> sample(const GTypedCurve2d& c, int count) {
  double a = 0, b = 0;
  int status = 0;
  QVTypedCurveGetParameterRange2d(&c, &a, &b, &status);
  return sample(c, a, b, count);
}

// A B-spline of `order` on the points over the default knot vector; the demo's kept copy of it
// is the typed curve handed back.
bool spline(Demo& d, unsigned char order, std::vector<GPosition2d> poles, GTypedCurve2d* out) {
  int status = 0;
  GBspCurve2d record{};
  // The call takes the address of a pole pointer, so a named pointer is needed. The vector was
  // passed by value and is this function's own.
  GPosition2d* p = poles.data();
  QVGBspCurveByOrPoKnWeMem2d(&record, order, static_cast<int>(poles.size()), &p, 0, nullptr,
                             nullptr, 0, &status);
  const bool ok =
      d.check(status, "QVGBspCurveByOrPoKnWeMem2d") && d.kept.add_copy(QV_TAG_BSPLINE, &record);
  // The local record is released whether or not the copy was made. The outcome was stored in ok
  // beforehand because this call overwrites status.
  QVGBspCurveFreeMem2d(&record, &status);
  // The newest kept curve is the copy just added. What is handed out shares its data with d.kept,
  // so the caller must not free it.
  if (ok) *out = d.kept.curves().back();
  return ok;
}

}  // namespace

void demo_intersect(Demo& d) {
  std::fprintf(d.out, "Intersections\n");
  int status = 0;
  GTypedCurve2d up{}, down{}, wave{}, piece{};
  // For poles (-1, 1), (0, -1), (1, 1) the Bezier form gives x = 2u - 1 and y = (1 - 2u)^2, which
  // is exactly x^2, and the second curve is its mirror image. They touch at u = 0.5 on both. The
  // chain of tests stops at the first curve that can't be built.
  if (!spline(d, 3, {{-1, 1}, {0, -1}, {1, 1}}, &up) ||
      !spline(d, 3, {{-1, -1}, {0, 1}, {1, -1}}, &down) ||
      !spline(d, 4, {{0, 0}, {1, 2}, {2, -1}, {3, 2}, {4, -1}, {5, 1}}, &wave))
    return;
  QVTypedCurvePartOfCurve2d(&wave, 0.2, 0.45, 0.7, &piece, &status);
  if (!d.check(status, "QVTypedCurvePartOfCurve2d")) return;
  // From here d.kept looks after the piece, which is why it is used below but never freed here.
  d.kept.adopt(piece);
  // A line string along the wave's second half, through points of the wave itself.
  const std::vector<GPosition2d> along = sample(wave, 0.55, 1.0, 6);
  GLineString2d polyline_record{};
  QVLineStringByNumPtsPts2d(&polyline_record, static_cast<int>(along.size()), along.data(),
                            &status);
  if (!d.check(status, "QVLineStringByNumPtsPts2d")) return;
  // The result is held in a variable so that the local points are released before the function can
  // return.
  const bool kept = d.kept.add_copy(QV_TAG_LINE_STRING, &polyline_record);
  QVLineStringFreePoints2d(&polyline_record, &status);
  if (!kept) return;
  // Must directly follow the copy above: any curve kept in between would become the last one
  // instead.
  const GTypedCurve2d string = d.kept.curves().back();

  // One holder for each intersection, alive until the function ends, because the drawing below
  // still reads the arrays.
  Found touch, shared, polyline;
  QVIntersectTCTC2d(&up, &down, &touch.points, &touch.at, &touch.pars1, &touch.pars2,
                    &touch.overlaps, &status);
  d.check(status, "QVIntersectTCTC2d");
  std::fprintf(d.out, "  y = x^2 and y = -x^2 touch at the origin: %d point, %d overlaps\n",
               touch.points, touch.overlaps);
  for (int i = 0; i < touch.points; ++i)
    std::fprintf(d.out, "    (%.3g, %.3g) at %.6f on the first, %.6f on the second\n",
                 touch.at[i].x, touch.at[i].y, touch.pars1[i], touch.pars2[i]);
  QVIntersectTCTC2d(&wave, &piece, &shared.points, &shared.at, &shared.pars1, &shared.pars2,
                    &shared.overlaps, &status);
  d.check(status, "QVIntersectTCTC2d");
  std::fprintf(d.out, "  a cubic against its piece from 0.2 to 0.7: %d points, %d overlap\n",
               shared.points, shared.overlaps);
  QVIntersectTCTC2d(&wave, &string, &polyline.points, &polyline.at, &polyline.pars1,
                    &polyline.pars2, &polyline.overlaps, &status);
  d.check(status, "QVIntersectTCTC2d");
  std::fprintf(d.out,
               "  the cubic against a line string through 7 of its points: %d points, %d "
               "overlaps\n\n",
               polyline.points, polyline.overlaps);

  d.svg.panel("Intersections: a tangency is one point");
  d.svg.curve(sample(up, 200), {ink::blue}, "y = x^2, a quadratic Bezier");
  d.svg.curve(sample(down, 200), {ink::orange}, "y = -x^2, a quadratic Bezier");
  for (int i = 0; i < touch.points; ++i)
    d.svg.mark(touch.at[i], Mark::dot, ink::red,
               text("%d point where they touch (no overlap: %d)", touch.points, touch.overlaps));

  d.svg.panel("Intersections: a shared stretch is one overlap");
  d.svg.curve(sample(wave, 300), {ink::blue}, "a cubic B-spline");
  for (int i = 0; i < shared.overlaps; ++i) {
    // Skips the single points and the two entries of each earlier overlap. With 0 points the first
    // overlap sits at 0 and 1; with 2 points the second one would sit at 4 and 5.
    const int s = shared.points + 2 * i;
    // The shared stretch is redrawn from the wave itself. That works because the wave was the
    // first curve of the intersection, so pars1 holds its parameters.
    d.svg.curve(
        sample(wave, shared.pars1[s], shared.pars1[s + 1], 200), {ink::green, false, 6.0},
        text("its piece from 0.2 to 0.7: %d overlap, %d points", shared.overlaps, shared.points));
    d.svg.mark(shared.at[s], Mark::square, ink::green, "overlap ends");
    d.svg.mark(shared.at[s + 1], Mark::square, ink::green, "overlap ends");
  }
  d.svg.curve(along, {ink::orange, true},
              text("a line string through its points: %d crossings, %d overlaps", polyline.points,
                   polyline.overlaps));
  // Stops at the number of points, so entries that belong to overlaps are not marked as crossings.
  for (int i = 0; i < polyline.points; ++i)
    d.svg.mark(polyline.at[i], Mark::dot, ink::red, "where the line string crosses the cubic");
}

}  // namespace qvgeom
