/* A plain C caller: builds a line, measures it and checks the answers. */
#include <kelbra.h>
#include <math.h>
#include <qvgeom2d.h>
#include <stdio.h>

int main(void) {
  GPosition2d a = {0.0, 0.0}, b = {3.0, 4.0};
  GLine2d line;
  double length = 0.0;
  int status = -1;
  void* block;
  QVLineByPtPt2d(&line, &a, &b, &status);
  if (status != QV_OK) return 1;
  QVLineGetLength2d(&line, &length, &status);
  if (status != QV_OK || fabs(length - 5.0) > 1e-12) return 2;
  QVmapBStoQVerror(-13, &status);
  if (status != QV_E_NO_MEMORY) return 3;
  block = QVCalloc(4, 8);
  if (!block || QVFree(block) != 0) return 4;
  printf("c_consumer: line of length %g\n", length);
  return 0;
}
