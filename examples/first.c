/*
 * Builds the line from (0, 0) to (3, 4), prints its length and returns the last status.
 */
#include <qvgeom2d.h>
#include <stdio.h>

int main(void) {
  GPosition2d a = {0, 0}, b = {3, 4};
  GLine2d line;
  double length;
  int status;
  QVLineByPtPt2d(&line, &a, &b, &status); /* status 0: built */
  QVLineGetLength2d(&line, &length, &status);
  printf("length %g, status %d\n", length, status); /* length 5, status 0 */
  return status;
}
