/* A host of the installed package: builds a line and measures it (no libm of its own, so the
   package's link flags alone link it). */
#include <qvgeom2d.h>

int main(void) {
  GPosition2d a = {1.0, 1.0}, b = {4.0, 5.0};
  GLine2d line;
  double length = 0.0;
  int status = -1;
  QVLineByPtPt2d(&line, &a, &b, &status);
  QVLineGetLength2d(&line, &length, &status);
  return status == QV_OK && length > 5.0 - 1e-12 && length < 5.0 + 1e-12 ? 0 : 1;
}
