// The library's version and the texts of its status codes.
#include <qvgeom2d/library.h>
#include <qvgeom2d/status.h>

#include "frame/frame.h"

namespace {

// Turns status codes into fixed English texts and reports the library's version. Each entry pairs
// one code with its text, and the table of entries is built at compile time, so a lookup needs no
// set-up, allocates nothing and changes no state. The codes are sparse and not in numeric order,
// so an entry is found by comparing codes, not by indexing. A new entry can therefore go anywhere
// in the table.
struct StatusText {
  int code;
  const char* text;
};

// One entry per code the library writes, in the words a user of a drawing program would read.
constexpr StatusText kTexts[] = {
    {QV_OK, "success"},
    {QV_E_FAILED, "the operation failed"},
    {QV_E_RANGE, "a position or parameter lies beyond the curve, or the curve is too short"},
    {QV_E_TOLERANCE, "the tolerance was refused"},
    {QV_E_NO_SOLUTION,
     "the construction has no solution, or the stream could not be read or written"},
    {QV_E_INVALID_ARG, "an argument is missing or outside its permitted range"},
    {QV_E_NO_MEMORY, "out of memory"},
    {QV_E_OVERFLOW, "more results than the output can hold"},
    {QV_E_BAD_TYPE, "unsupported or unknown kind of record"},
    {QV_E_SPLINE_46, "the lines are parallel"},
    {QV_E_DOMAIN, "outside the working domain or over a design limit"},
    {QV_E_NOT_ON_CURVE, "no qualifying point on the bounded curve"},
    {QV_E_DEGENERATE, "degenerate geometry: a zero length, a zero size or parallel directions"},
    {QV_E_ZERO_TANGENT, "the tangent has zero length"},
    {QV_E_NO_CONFIG, "the curves cannot be put together"},
    {QV_E_SPLINE_9, "the knot vector decreases or repeats a knot too often"},
    {QV_E_SPLINE_4, "the curve is degenerate: all its poles lie at one point"},
    {QV_E_WEIGHT_SUM, "the weights of the rational curve do not sum to a positive value"},
    {QV_E_SPLINE_M14, "the iteration did not converge"},
    {QV_E_WORK_ARRAY, "a work array could not be obtained"},
    {QV_E_SPLINE_35, "a parameter lies outside the curve's domain"},
    {QV_E_SPLINE_36, "the curves are too far apart to be joined"},
    {QV_E_SPLINE_47, "the curves coincide along a stretch"},
    {QV_E_BAD_WEIGHT, "a weight is not positive"},
    {QV_E_ORDER, "the order is above 50"},
    {QV_E_SPLINE_60, "the knot cannot be removed within the tolerance"},
    {QV_E_SPLINE_61, "the result has more poles or knots than its output can hold"},
    {QV_E_SPLINE_62, "the curve has a cusp: its derivative vanishes"},
    {QV_E_SPLINE_63, "the curve crosses itself"},
    {QV_E_SPLINE_M2, "the spline library was given an invalid argument"},
    {QV_E_SPLINE_M13, "the spline library ran out of memory"},
};

}  // namespace

// The version is fixed when the library itself is built, whatever headers the caller was compiled
// with.
QV_EXPORT const char* QVGetVersion(void) noexcept { return QVGEOM2D_VERSION; }

// Scans the table from the top and returns the first match, so a second entry for the same code
// would never be seen. Status 6, for example, passes six entries and stops at the seventh, "out of
// memory". The result points to a string literal: it stays valid for the whole run and must not be
// freed or written to.
QV_EXPORT const char* QVStatusText(int status) noexcept {
  for (const StatusText& t : kTexts) {
    if (t.code == status) return t.text;
  }
  // An unlisted code still gets a text, so callers can print the result without a null test.
  return "unknown status code";
}
