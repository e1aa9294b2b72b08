// Lines, numbers and tokens of the text layout; the exchange block.
#include "io/text/text_io.h"

#include <cstring>

#include "frame/scratch.h"
#include "typed/kinds.h"

namespace qv::text {

namespace {

// Writes and reads the tokens, numbers and arrays of the text layout. Out prints; In pulls tokens
// and searches for keywords, with Stop keeping a search inside its block. The closer of the
// innermost open block is kept per thread: an In remembers the value it finds, replaces it when
// its own block opens and restores it when destroyed, so nested readers must end in reverse order.
// The first failure stays in the frame, and later steps then do nothing.
thread_local const char* t_closer = nullptr;
// Set for the life of a LenientExchange and read by exchange_block, so it need not pass through
// the printers in between.
thread_local bool t_lenient_exchange = false;

// Arrays up to this many bytes are allocated whole; a larger one doubles as its values arrive.
constexpr std::size_t kWholeArrayBytes = std::size_t{1} << 16;

bool same(const kelbra::text::Token& t, const char* word) noexcept {
  return std::strcmp(t.text, word) == 0;
}

// `token` opens a block that `closer` ("}Name") closes: "Name{".
bool opens(const kelbra::text::Token& t, const char* closer) noexcept {
  // Opener and closer have equal length, the brace only changing ends: for }GBoundaries2d, 14
  // characters, the token must be the same 13 letters and digits followed by {. A bare } matches
  // nothing.
  const std::size_t n = std::strlen(closer);
  return n > 1 && static_cast<std::size_t>(t.length) == n && t.text[n - 1] == '{' &&
         std::memcmp(t.text, closer + 1, n - 1) == 0;
}

// A closing token to stop at, passing over the blocks of the same name nested before it. With
// `own_opener` set, the first opener met is the block's own (one read without looking for its
// opening token) and is cleared once met.
class Stop {
 public:
  explicit Stop(const char* closer, bool* own_opener = nullptr) noexcept
      : closer_(closer), own_opener_(own_opener) {}
  // True when `t` is the closing token of the block this stop stands for.
  bool reached(const kelbra::text::Token& t) noexcept {
    if (!closer_) return false;
    // For Name{ Name{ }Name }Name with the own opener pending, the first opener clears the flag,
    // the second raises the depth to 1, the first closer lowers it to 0 and the last one stops the
    // search.
    if (opens(t, closer_)) {
      if (own_opener_ && *own_opener_)
        *own_opener_ = false;
      else
        ++depth_;
      return false;
    }
    if (!same(t, closer_)) return false;
    if (depth_ == 0) return true;
    --depth_;
    return false;
  }

 private:
  const char* closer_;
  bool* own_opener_;
  long depth_ = 0;
};

}  // namespace

namespace {

// The stops come by value, so nesting is counted afresh for each search. -1 means either a stop or
// the end of the file; a stop token has then been consumed.
int find_first(std::FILE* file, std::initializer_list<const char*> keywords, Stop a,
               Stop b) noexcept {
  kelbra::text::Token t;
  while (kelbra::text::next_token(file, &t)) {
    if (t.cut) continue;  // longer than any keyword
    int index = 0;
    // Keywords are compared before the stops, so a keyword is found even when it is also a closing
    // token.
    for (const char* keyword : keywords) {
      if (same(t, keyword)) return index;
      ++index;
    }
    // Both stops see every token, so each counts its own nested blocks.
    const bool at_a = a.reached(t), at_b = b.reached(t);
    if (at_a || at_b) break;
  }
  return -1;
}

}  // namespace

int find_first(std::FILE* file, std::initializer_list<const char*> keywords, const char* stop1,
               const char* stop2) noexcept {
  return find_first(file, keywords, Stop(stop1), Stop(stop2));
}

bool find_keyword(std::FILE* file, const char* keyword, const char* stop1,
                  const char* stop2) noexcept {
  return find_first(file, {keyword}, Stop(stop1), Stop(stop2)) == 0;
}

// ---- printing -------------------------------------------------------------------------------

bool Out::put(const char* text) noexcept {
  // Nothing is written after a failure, so callers may chain calls and test once.
  if (!frame_.ok()) return false;
  if (std::fputs(text, file_) < 0) frame_.fail(QV_E_NO_SOLUTION);
  return frame_.ok();
}

bool Out::line(const char* text) noexcept { return put(text) && put("\n"); }

bool Out::integer(const char* keyword, long long value) noexcept {
  // Room for the longest 64-bit value: a space, 20 characters for -9223372036854775808 and the
  // terminator make 22.
  char number[24];
  std::snprintf(number, sizeof number, " %lld", value);
  return put(keyword) && line(number);
}

bool Out::real(double value) noexcept {
  char number[kelbra::text::kRealChars];
  kelbra::text::format_real(value, number);
  return line(number);
}

bool Out::reals(const char* keyword, const double* values, uint32_t count) noexcept {
  if (!line(keyword)) return false;
  for (uint32_t i = 0; i < count; ++i)
    if (!real(values[i])) return false;
  return true;
}

bool Out::points(const char* keyword, const GPosition2d* pts, uint32_t count) noexcept {
  if (!line(keyword)) return false;
  for (uint32_t i = 0; i < count; ++i) {
    // Puts an empty line between points, with none before the first or after the last.
    if (i > 0 && !put("\n")) return false;
    if (!real(pts[i].x) || !real(pts[i].y)) return false;
  }
  return true;
}

// The earlier value is kept, so an inner scope does not end the leniency of an outer one.
LenientExchange::LenientExchange() noexcept : previous_(t_lenient_exchange) {
  t_lenient_exchange = true;
}
LenientExchange::~LenientExchange() { t_lenient_exchange = previous_; }

bool exchange_block(Frame& frame, std::FILE* file, unsigned char tag, const void* record,
                    int withExchange) noexcept {
  if (!withExchange || !frame.ok()) return frame.ok();
  const typed::KindOps* k = typed::find(tag);
  TAVbsp_curve* curve = nullptr;
  int converted = QV_OK;
  if (k && k->to_exchange) k->to_exchange(record, &curve, &converted);
  // A kind without a converter arrives here with a null curve and status QV_OK, and is then
  // reported as QV_E_FAILED.
  if (converted != QV_OK || !curve) {
    int rc = 0;
    KbCurveFree(curve, &rc);  // a record the conversion made before it failed
    // Lenient printing leaves the block out and counts as success.
    if (t_lenient_exchange) return true;
    frame.fail(converted != QV_OK ? converted : QV_E_FAILED);
    return false;
  }
  Out out(frame, file);
  int rc = 0;
  if (out.line("TAVbsp_curve{")) {
    if (KbCurvePrint(file, &rc, curve, 0) == 0)
      frame.fail(QV_E_FAILED);
    else
      out.line("}TAVbsp_curve");  // the spline library's text ends its last line
  }
  // Freed whether or not printing worked; a status left in rc counts only if nothing failed
  // earlier.
  KbCurveFree(curve, &rc);
  if (rc != 0 && frame.ok()) frame.fail(QV_E_FAILED);
  return frame.ok();
}

// ---- reading --------------------------------------------------------------------------------

const char* enclosing_closer() noexcept { return t_closer; }

// The enclosing closer is taken at construction, so a nested reader must be made after the outer
// block has been opened.
In::In(Frame& frame, std::FILE* file, int code) noexcept
    : frame_(frame), file_(file), code_(code), enclosing_(t_closer) {}

In::~In() {
  if (set_) t_closer = enclosing_;
}

void In::set_closer(const char* closer) noexcept {
  closer_ = closer;
  t_closer = closer;
  set_ = true;
}

// Keeps the first error and returns false, so it can end an || chain.
bool In::fail(int code) noexcept {
  if (frame_.ok()) frame_.fail(code);
  return false;
}

bool In::next(kelbra::text::Token* token) noexcept {
  if (!frame_.ok()) return false;
  return kelbra::text::next_token(file_, token) || fail();
}

bool In::search(const char* keyword, const char* own, const char* enclosing) noexcept {
  if (!frame_.ok()) return false;
  return find_first(file_, {keyword}, Stop(own, &own_opener_), Stop(enclosing)) == 0 || fail();
}

// The block's own closer is set only once the opener is found; until then the enclosing block
// alone bounds the search.
bool In::open(const char* opener, const char* closer) noexcept {
  if (!search(opener, nullptr, enclosing_)) return false;
  set_closer(closer);
  return true;
}

bool In::find(const char* keyword) noexcept { return search(keyword, closer_, enclosing_); }

// Tokens left unread before the closer are passed over, so extra fields at the end of a block do
// no harm.
bool In::close() noexcept { return search(closer_, nullptr, enclosing_); }

bool In::skip_to_close() noexcept {
  return find_first(file_, {closer_}, Stop(nullptr), Stop(enclosing_)) == 0;
}

bool In::real(double* value) noexcept {
  kelbra::text::Token t;
  return next(&t) && (kelbra::text::parse_real(t, value) || fail());
}

bool In::integer(long long low, long long high, long long* value) noexcept {
  kelbra::text::Token t;
  return next(&t) && (kelbra::text::parse_integer(t, low, high, value) || fail());
}

bool In::item(double* value) noexcept { return real(value); }
bool In::item(GPosition2d* point) noexcept { return xy(point); }

// All or nothing: the slot stays null until the last value is in. The overloads of item choose one
// number or an x y pair.
template <class T>
bool In::array(T** slot, uint32_t count) noexcept {
  *slot = nullptr;
  if (count == 0) return frame_.ok();
  const std::size_t size = sizeof(T);
  // For doubles of 8 bytes this is 65536 / 8 = 8192 elements, so a large count in a damaged file
  // cannot claim its full storage up front.
  const uint32_t fit = static_cast<uint32_t>(kWholeArrayBytes / size);
  uint32_t held = count < fit ? count : fit;
  // The block is the reader's until every value has arrived.
  Owned<T> block(static_cast<T*>(QVAlloc(static_cast<int>(held * size))));
  if (!frame_.allocated(block.get())) return false;
  for (uint32_t i = 0; i < count; ++i) {
    if (i == held) {
      // With 20000 doubles the room grows from 8192 to 16384 and then to 20000. Comparing with
      // half the count keeps 2 * held from overflowing.
      held = held > count / 2 ? count : 2 * held;
      const long long total = checked_bytes(held, size);
      T* grown =
          total < 0 ? nullptr : static_cast<T*>(QVRealloc(block.get(), static_cast<int>(total)));
      if (!frame_.allocated(grown)) return false;
      // Reallocation has already taken over the old block, so ownership is dropped without freeing
      // it. If growing fails, the return above still leaves the old block to its owner.
      block.release();
      block = Owned<T>(grown);
    }
    if (!item(&block[i])) return false;
  }
  *slot = block.release();
  return true;
}

// The template is defined in this file, so other files use it through these two functions.
bool In::points(GPosition2d** slot, uint32_t count) noexcept { return array(slot, count); }
bool In::reals(double** slot, uint32_t count) noexcept { return array(slot, count); }

}  // namespace qv::text
