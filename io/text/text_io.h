// The steps every printer and reader of the text layout shares: lines and numbers written with
// the first write failure kept as status 4; tokens read and checked, keyword searches bounded by
// the closing token of the block being read, arrays that grow as their values arrive, and the
// exchange block.
#pragma once

#include <kelbra/text.h>
#include <qvgeom2d/text.h>

#include <cstdint>
#include <cstdio>
#include <initializer_list>

#include "frame/frame.h"
#include "platform/kelbra/core/text.h"

namespace qv::text {

// Counts no real record reaches (as in the binary layout): points of a line string and poles of
// a B-spline, members of a complex string and loops of a boundaries record.
inline constexpr uint32_t kMaxPoints = 1u << 24;
inline constexpr uint32_t kMaxMembers = 1u << 20;
// A B-spline of n > 0 poles has n + order knots; the order is one byte.
inline constexpr uint32_t kMaxOrder = 255;

// ---- printing -------------------------------------------------------------------------------

class Out {
 public:
  Out(Frame& frame, std::FILE* file) noexcept : frame_(frame), file_(file) {}
  // `text` and a line end.
  bool line(const char* text) noexcept;
  // "keyword value" and a line end.
  bool integer(const char* keyword, long long value) noexcept;
  // One double on a line of its own ("%22.17le").
  bool real(double value) noexcept;
  // The keyword line, then x and y.
  template <class XY>
  bool xy(const char* keyword, const XY& v) noexcept {
    return line(keyword) && real(v.x) && real(v.y);
  }
  // The keyword line, then each value on its own line.
  bool reals(const char* keyword, const double* values, uint32_t count) noexcept;
  // The keyword line, then x and y of each point, an empty line between consecutive points.
  bool points(const char* keyword, const GPosition2d* points, uint32_t count) noexcept;
  [[nodiscard]] bool ok() const noexcept { return frame_.ok(); }

 private:
  bool put(const char* text) noexcept;
  Frame& frame_;
  std::FILE* file_;
};

// The exchange block of a record of kind `tag` (its row's conversion), when `withExchange` is
// nonzero; true when the printer may go on to its closing line.
bool exchange_block(Frame& frame, std::FILE* file, unsigned char tag, const void* record,
                    int withExchange) noexcept;

// While one lives on this thread, a record whose exchange conversion fails is printed without
// its exchange block, the printer going on (the dumps: a block left unclosed helps nobody).
class LenientExchange {
 public:
  LenientExchange() noexcept;
  ~LenientExchange();
  LenientExchange(const LenientExchange&) = delete;
  LenientExchange& operator=(const LenientExchange&) = delete;

 private:
  bool previous_;
};

// ---- reading --------------------------------------------------------------------------------

// Reads one block's tokens. A failure sets the frame's status to `code` (the reader's failure
// code, 1 by default) unless it holds a failure already, and leaves the file just after the
// token where reading failed. While the reader has a closing token (open() or closed_by()),
// readers called for nested blocks on this thread stop their searches at it.
class In {
 public:
  In(Frame& frame, std::FILE* file, int code = QV_E_FAILED) noexcept;
  ~In();
  In(const In&) = delete;
  In& operator=(const In&) = delete;

  // Finds `opener` (not past the enclosing block's closing token), then reads until `closer`.
  bool open(const char* opener, const char* closer) noexcept;
  // A block whose opening token the caller has read: `closer` ends it.
  void entered(const char* closer) noexcept { set_closer(closer); }
  // A block read without looking for its opening token (which may still come first: it is then
  // taken as the block's own): `closer` ends it.
  void closed_by(const char* closer) noexcept {
    set_closer(closer);
    own_opener_ = true;
  }
  // Finds `keyword`, not past this block's closing token or the enclosing one's.
  bool find(const char* keyword) noexcept;
  // Finds the closing token (not past the enclosing one).
  bool close() noexcept;
  // The closing token's search without a failure when it is missing; true when found.
  bool skip_to_close() noexcept;

  bool real(double* value) noexcept;
  template <class XY>
  bool xy(XY* v) noexcept {
    return real(&v->x) && real(&v->y);
  }
  bool integer(long long low, long long high, long long* value) noexcept;
  // An integer within the range of the field's type, stored in it.
  template <class T>
  bool field(T* f) noexcept {
    long long v = 0;
    if (!integer(min_of<T>(), max_of<T>(), &v)) return false;
    *f = static_cast<T>(v);
    return true;
  }
  // A count of at most `max`.
  bool count(uint32_t max, uint32_t* n) noexcept {
    long long v = 0;
    if (!integer(0, max, &v)) return false;
    *n = static_cast<uint32_t>(v);
    return true;
  }
  // `count` points (x y each) or doubles into a fresh block attached at *slot once complete (null
  // for 0, and on failure, when the partial block is released). The block grows as the values
  // arrive.
  bool points(GPosition2d** slot, uint32_t count) noexcept;
  bool reals(double** slot, uint32_t count) noexcept;

  // Marks a failure with the reader's code (or `code`); false.
  bool fail() noexcept { return fail(code_); }
  bool fail(int code) noexcept;
  [[nodiscard]] std::FILE* file() const noexcept { return file_; }
  [[nodiscard]] Frame& frame() const noexcept { return frame_; }

 private:
  template <class T>
  static constexpr long long min_of() noexcept {
    return static_cast<long long>(T(0) < T(-1) ? 0 : -(1LL << (8 * sizeof(T) - 1)));
  }
  template <class T>
  static constexpr long long max_of() noexcept {
    return static_cast<long long>(T(0) < T(-1) ? (1ULL << (8 * sizeof(T))) - 1
                                               : (1ULL << (8 * sizeof(T) - 1)) - 1);
  }
  bool next(kelbra::text::Token* token) noexcept;
  // `keyword`, stopping at this block's closing token `own` and the enclosing one.
  bool search(const char* keyword, const char* own, const char* enclosing) noexcept;
  void set_closer(const char* closer) noexcept;
  bool item(double* value) noexcept;
  bool item(GPosition2d* point) noexcept;
  template <class T>
  bool array(T** slot, uint32_t count) noexcept;

  Frame& frame_;
  std::FILE* file_;
  int code_;
  const char* closer_ = nullptr;
  const char* enclosing_;  // the closing token of the block around this one, or null
  bool set_ = false;
  bool own_opener_ = false;  // the block's opening token may come yet
};

// Tokens up to `keyword`; true when found. Stops, false, at the end of the file or at a stop
// token (a closing token "}Name"; null: none) that closes no block of that name opened on the
// way, so a block nested before it is passed over whole.
[[nodiscard]] bool find_keyword(std::FILE* file, const char* keyword, const char* stop1,
                                const char* stop2) noexcept;
// ... the first of several keywords: its index, or -1.
[[nodiscard]] int find_first(std::FILE* file, std::initializer_list<const char*> keywords,
                             const char* stop1, const char* stop2) noexcept;

// The closing token of the innermost block being read on this thread; null at the top level.
[[nodiscard]] const char* enclosing_closer() noexcept;

// The spline library's text form read and freed around `recognise`, for the readers in mode 1:
// a read failure gives 1 (6 when memory ran out), a failed free `free_failure` when nothing
// failed before.
template <class Rec>
void read_exchange(Frame& frame, std::FILE* file, Rec* record,
                   void (*recognise)(const TAVbsp_curve*, Rec*, int*), int free_failure) noexcept {
  TAVbsp_curve* curve = nullptr;
  int rc = 0;
  KbCurveRead(file, &curve, &rc);
  if (rc != 0) {
    frame.fail(rc == KB_E_NO_MEMORY ? QV_E_NO_MEMORY : QV_E_FAILED);
    return;
  }
  recognise(curve, record, frame.status());
  KbCurveFree(curve, &rc);
  if (rc != 0 && frame.ok()) frame.fail(free_failure);
}

// Recognition of an exchange record as the kind, for the readers in mode 1 (status 5 for a
// record that cannot be read or, for the rectangle, has not the shape of one: order 2, five
// poles, closed, opposite sides of equal length, right angles, a width above the distance
// tolerance). The line runs through the end poles; the line string's points are allocated.
void line_from_exchange(const TAVbsp_curve* record, GLine2d* line, int* status) noexcept;
void line_string_from_exchange(const TAVbsp_curve* record, GLineString2d* lineString,
                               int* status) noexcept;
void rectangle_from_exchange(const TAVbsp_curve* record, GRectangle2d* rectangle,
                             int* status) noexcept;

// The GBspCurve2d block as QVRead_GBspCurve2d reads it, its opening token already read or not.
void read_bspline_block(Frame& frame, std::FILE* file, GBspCurve2d* curve,
                        bool opener_read) noexcept;

// The B-spline of QVReadGBspCurve2d, for the typed readers: whichever form comes first, not past
// the enclosing block's closing token; status 1 when neither is found.
void read_bspline_found(std::FILE* file, GBspCurve2d* curve, int* status) noexcept;

}  // namespace qv::text
