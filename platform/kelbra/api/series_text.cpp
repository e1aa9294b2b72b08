// The text form of a composite series: its printer and its two-step reader.
//
// Tokens are runs of non-blank characters of at most 250 characters (a reader with "%250s"
// sees the same tokens); numbers are written locale-independently with 17 significant digits,
// so a printed series reads back bit for bit (NaN and infinities as "nan", "inf", "-inf"). No
// token of the text opens or closes a block of the geometry library's text layout.
#include <kelbra/series.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "platform/kelbra/api/null_args.h"
#include "platform/kelbra/core/composite.h"

namespace {

using kelbra::api::refuse_null;

// Writes a composite series as a sequence of keywords and values, and reads it back into arrays
// the caller provides. The printer puts the array sizes sizeA and sizeB ahead of the data.
// KbSeriesReadHead returns those sizes so the caller can allocate, and KbSeriesReadBody must then
// continue from the same file position. Both readers take their input through next_token, so the
// order of the tokens matters but their spacing and line breaks do not. Nothing rewinds the file,
// so a failed read leaves it part way through the record.
constexpr int kMaxToken = 250;
constexpr int kMaxSegments = 1 << 24;
constexpr char kOpen[] = "CompositeSeries";
constexpr char kClose[] = "EndCompositeSeries";

// Gives the entry points an rc they can write without testing it: the caller's own, or a local one
// when the caller passed null.
int* sink(int* rc, int& local) noexcept { return rc ? rc : &local; }

// ---- writing ----

bool put_text(std::FILE* f, const char* text) noexcept { return std::fputs(text, f) >= 0; }

bool put_int(std::FILE* f, const char* keyword, long long value) noexcept {
  char digits[32];
  // One byte is held back because to_chars writes no terminator; the line after puts it at r.ptr.
  // A long long takes at most 20 characters, so the conversion fits.
  const std::to_chars_result r = std::to_chars(digits, digits + sizeof digits - 1, value);
  *r.ptr = '\0';
  return put_text(f, keyword) && put_text(f, " ") && put_text(f, digits) && put_text(f, "\n");
}

// In scientific form a precision of 16 means 16 digits after the point and one before it, hence 17
// in all: 0.5 becomes 5.0000000000000000e-01. The longest result, with a sign and a three-digit
// exponent, has 24 characters.
bool put_real(std::FILE* f, double value) noexcept {
  char digits[40];
  const std::to_chars_result r =
      std::to_chars(digits, digits + sizeof digits - 1, value, std::chars_format::scientific, 16);
  *r.ptr = '\0';
  return put_text(f, digits) && put_text(f, "\n");
}

bool put_reals(std::FILE* f, const double* values, std::size_t count) noexcept {
  for (std::size_t i = 0; i < count; ++i)
    if (!put_real(f, values[i])) return false;
  return true;
}

// ---- reading ----

bool blank(int c) noexcept {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The next token, at most kMaxToken characters (a longer run gives several tokens). False at
// the end of the file.
bool next_token(std::FILE* f, char (&text)[kMaxToken + 1]) noexcept {
  int c = std::getc(f);
  while (c != EOF && blank(c)) c = std::getc(f);
  if (c == EOF) return false;
  int n = 0;
  // The length test comes before the store, so n ends at kMaxToken at most and the terminator
  // still fits in the extra byte.
  while (c != EOF && !blank(c) && n < kMaxToken) {
    text[n++] = static_cast<char>(c);
    c = std::getc(f);
  }
  text[n] = '\0';
  // The character that stopped the loop goes back to the file. After a full token it may be the
  // first character of the next one: a run of 300 gives tokens of 250 and 50.
  if (c != EOF) std::ungetc(c, f);
  return true;
}

bool expect(std::FILE* f, const char* keyword) noexcept {
  char text[kMaxToken + 1];
  return next_token(f, text) && std::strcmp(text, keyword) == 0;
}

bool read_int(std::FILE* f, long long low, long long high, int* value) noexcept {
  char text[kMaxToken + 1];
  if (!next_token(f, text)) return false;
  const char* end = text + std::strlen(text);
  long long v = 0;
  const std::from_chars_result r = std::from_chars(text, end, v);
  // The number must fill the whole token, so 12x is refused. The range is tested on the long long
  // before it is narrowed, and a refused value leaves *value untouched.
  if (r.ec != std::errc() || r.ptr != end || v < low || v > high) return false;
  *value = static_cast<int>(v);
  return true;
}

bool read_keyword_int(std::FILE* f, const char* keyword, long long low, long long high,
                      int* value) noexcept {
  return expect(f, keyword) && read_int(f, low, high, value);
}

bool read_reals(std::FILE* f, double* values, std::size_t count) noexcept {
  char text[kMaxToken + 1];
  // Values are stored as they are parsed, so after a failure the array holds those read up to that
  // point.
  for (std::size_t i = 0; i < count; ++i) {
    if (!next_token(f, text)) return false;
    const char* end = text + std::strlen(text);
    const std::from_chars_result r =
        std::from_chars(text, end, values[i], std::chars_format::general);
    if (r.ec != std::errc() || r.ptr != end) return false;
  }
  return true;
}

}  // namespace

extern "C" {

KB_API int KbSeriesPrint(FILE* file, int* rc, int dimension, int nSegment, int periodic,
                         const int* degree, const int* irat, const int* ibase,
                         double* const* curveSeries, const double* knots,
                         const double start_end_parameters[2]) noexcept {
  int local = KB_OK;
  rc = sink(rc, local);
  if (refuse_null(rc, file)) return 0;
  // The sizes the reader allocates for, over the segments whose rows can be counted.
  int size_a = 1, size_b = dimension;
  // Segments that cannot be measured are passed over here and refused only when their turn comes
  // in the loop below. Degrees 3 and 5 give a sizeA of 6, the largest number of coefficient rows;
  // sizeB starts at the dimension, the least the reader accepts.
  for (int i = 0; degree && irat && i < nSegment; ++i) {
    const int width = kelbra::row_width(dimension, irat[i]);
    if (width < 0 || degree[i] < 0 || degree[i] > kelbra::kMaxSegmentDegree) continue;
    size_a = std::max(size_a, degree[i] + 1);
    size_b = std::max(size_b, width);
  }
  *rc = KB_E_INVALID;
  // rc already holds KB_E_INVALID, so each early return from here on reports that code, a failed
  // write included.
  if (!put_text(file, kOpen) || !put_text(file, "\n") || !put_int(file, "dimension", dimension) ||
      !put_int(file, "nSegment", nSegment) || !put_int(file, "sizeA", size_a) ||
      !put_int(file, "sizeB", size_b) || !put_int(file, "periodic", periodic))
    return 0;
  if (start_end_parameters &&
      !(put_text(file, "start_end_parameters\n") && put_reals(file, start_end_parameters, 2)))
    return 0;
  // A series with missing arrays gets this far, so its sizes and any parameters given are already
  // in the file when the call fails.
  if (!start_end_parameters || !degree || !irat || !ibase || !curveSeries || !knots || nSegment < 1)
    return 0;
  // The knots bound the segments, so there is one more of them than segments: 3 segments have 4
  // knots.
  if (!put_text(file, "knots\n") || !put_reals(file, knots, static_cast<std::size_t>(nSegment) + 1))
    return 0;
  for (int i = 0; i < nSegment; ++i) {
    if (!put_int(file, "segment", i) || !put_int(file, "degree", degree[i]) ||
        !put_int(file, "irat", irat[i]) || !put_int(file, "ibase", ibase[i]))
      return 0;
    const int width = kelbra::row_width(dimension, irat[i]);
    if (width < 0 || degree[i] < 0 || degree[i] > kelbra::kMaxSegmentDegree || !curveSeries[i])
      return 0;
    // There are degree + 1 rows of width values: degree 3 with width 4 gives 16. The test above
    // must come first, since a negative width would turn into a huge count here.
    const std::size_t n = static_cast<std::size_t>(degree[i] + 1) * static_cast<std::size_t>(width);
    if (!put_text(file, "coefficients\n") || !put_reals(file, curveSeries[i], n)) return 0;
  }
  if (!put_text(file, kClose) || !put_text(file, "\n")) return 0;
  *rc = KB_OK;
  return 1;
}

KB_API void KbSeriesReadHead(FILE* file, int* rc, int* dimension, int* nSegment, int* sizeA,
                             int* sizeB) noexcept {
  int local = KB_OK;
  rc = sink(rc, local);
  if (refuse_null(rc, file, dimension, nSegment, sizeA, sizeB)) return;
  int dim = 0, n = 0, a = 0, b = 0;
  // The chain stops at the first mismatch and fills locals, so the caller's variables change only
  // when the whole head is good. dim has to be read before sizeB, whose lower bound it is.
  const bool ok = expect(file, kOpen) && read_keyword_int(file, "dimension", 2, 3, &dim) &&
                  read_keyword_int(file, "nSegment", 1, kMaxSegments, &n) &&
                  read_keyword_int(file, "sizeA", 1, kelbra::kMaxOrder, &a) &&
                  read_keyword_int(file, "sizeB", dim, 4, &b);
  if (!ok) {
    *rc = KB_E_INVALID;
    return;
  }
  *dimension = dim;
  *nSegment = n;
  *sizeA = a;
  *sizeB = b;
  *rc = KB_OK;
}

KB_API void KbSeriesReadBody(FILE* file, int* rc, int dimension, int nSegment, int sizeA, int sizeB,
                             int* periodic, int* degree, int* irat, int* ibase,
                             double* const* curveSeries, double* knots,
                             double start_end_parameters[2]) noexcept {
  int local = KB_OK;
  rc = sink(rc, local);
  if (refuse_null(rc, file, periodic, degree, irat, ibase, curveSeries, knots,
                  start_end_parameters))
    return;
  *rc = KB_E_INVALID;
  // The counts the first step accepts, and no others: sizeA bounds the degrees read below.
  if ((dimension != 2 && dimension != 3) || nSegment < 1 || nSegment > kMaxSegments || sizeA < 1 ||
      sizeA > kelbra::kMaxOrder || sizeB < dimension || sizeB > 4)
    return;
  // From here on values go straight into the caller's arrays, which are therefore partly filled if
  // a later token is refused.
  if (!read_keyword_int(file, "periodic", INT_MIN, INT_MAX, periodic) ||
      !expect(file, "start_end_parameters") || !read_reals(file, start_end_parameters, 2) ||
      !expect(file, "knots") || !read_reals(file, knots, static_cast<std::size_t>(nSegment) + 1))
    return;
  for (int i = 0; i < nSegment; ++i) {
    int index = -1;
    // With i as both the lower and the upper bound, segments must be numbered 0, 1, 2 and so on
    // without gaps. The degree limit of sizeA - 1 keeps the rows within sizeA.
    if (!read_keyword_int(file, "segment", i, i, &index) ||
        !read_keyword_int(file, "degree", 0, sizeA - 1, &degree[i]) ||
        !read_keyword_int(file, "irat", 0, 3, &irat[i]) ||
        !read_keyword_int(file, "ibase", INT_MIN, INT_MAX, &ibase[i]) ||
        !expect(file, "coefficients"))
      return;
    const int width = kelbra::row_width(dimension, irat[i]);
    // With this test and the degree limit a segment writes at most sizeA * sizeB doubles, the room
    // each curveSeries array must have: 16 for sizes 4 and 4.
    if (width < 0 || width > sizeB || !curveSeries[i]) return;
    const std::size_t n = static_cast<std::size_t>(degree[i] + 1) * static_cast<std::size_t>(width);
    if (!read_reals(file, curveSeries[i], n)) return;
  }
  // A text cut off after its last coefficient still fails, although the arrays are full by then.
  if (!expect(file, kClose)) return;
  *rc = KB_OK;
}

}  // extern "C"
