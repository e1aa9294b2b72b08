// The piece of a line inside a range box.
#include <qvgeom2d/intersect.h>
#include <qvgeom2d/locate.h>

#include <cmath>

#include "frame/frame.h"

// Trims a line to its piece inside a box by crossing an unbounded copy with the box outline and
// limiting the caller's range to the crossings.
QV_EXPORT void QVLineThroughRangeBox2d(const GBox2d* box, GLine2d* line, int* status) noexcept {
  qv::Frame frame("QVLnThRgBx2d", status);
  if (!frame.nonnull(box, line)) return;
  GPosition2d outline[5] = {
      box->low, {box->high.x, box->low.y}, box->high, {box->low.x, box->high.y}, box->low};
  const GLineString2d ring{outline, 5, QV_FORM_CLOSED, QV_SCOPE_PLANAR};
  GLine2d unbounded = *line;
  // Widened so that a line ending inside the box still reaches the outline.
  unbounded.start = -1e30;
  unbounded.end = 1e30;
  int found = 0;
  GPosition2d points[5];
  double pars_line[5], pars_ring[5];
  QVIntersectLnLineString2d(&unbounded, &ring, nullptr, &found, points, pars_line, pars_ring,
                            frame.status());
  if (!frame.ok()) return;
  if (found >= 2) {
    const double lo = std::fmin(pars_line[0], pars_line[1]);
    const double hi = std::fmax(pars_line[0], pars_line[1]);
    // Crossings at 2 and 8 with a line from 5 to 20 leave 5 to 8.
    const double start = std::fmax(line->start, lo);
    const double end = std::fmin(line->end, hi);
    // A bounded line outside the box whose carrier crosses it keeps no piece.
    if (!(start > end)) {
      line->start = start;
      line->end = end;
      return;
    }
  }
  // The range 0 to 0 reports that no piece is left.
  line->start = 0.0;
  line->end = 0.0;
}
