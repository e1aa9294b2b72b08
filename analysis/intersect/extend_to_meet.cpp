// Two curves lengthened until they meet.
#include <qvgeom2d/intersect.h>
#include <qvgeom2d/line.h>

#include "frame/frame.h"

QV_EXPORT void QVLnLnExtendToInt2d(const GLine2d* line1, const GLine2d* line2, GLine2d* result1,
                                   GLine2d* result2, int* status) noexcept {
  qv::Frame frame("QVLnLnExX2d", status);
  if (!frame.nonnull(line1, line2, result1, result2)) return;
  GPosition2d p[2];
  double t1[2], t2[2];
  int n = 0, overlap = 0;
  QVIntersectInfLnLn2d(line1, line2, 1, &n, p, t1, t2, &overlap, frame.status());
  if (!frame.ok()) return;
  if (n == 0) return frame.fail(QV_E_NOT_ON_CURVE);
  const GLine2d a = *line1, b = *line2;
  *result1 = a;
  *result2 = b;
  if (overlap != 0) {
    // One carrier: lines that already meet or share a stretch stay as they are.
    GPosition2d q[2];
    int m = 0, shared = 0;
    QVIntersectLnLn2d(&a, &b, &m, q, &shared, frame.status());
    if (!frame.ok()) return;
    if (m > 0) return;
  }
  auto lengthen = [](GLine2d* line, double t) {
    if (t < line->start)
      line->start = t;
    else if (t > line->end)
      line->end = t;
  };
  lengthen(result1, t1[0]);
  lengthen(result2, t2[0]);
  frame.post_validate(QVLineValid2d, result1);
  frame.post_validate(QVLineValid2d, result2);
}
