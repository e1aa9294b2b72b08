// The text form of the exchange record (include/kelbra/text.h).
#include "platform/kelbra/core/text.h"

#include <kelbra/memory.h>
#include <kelbra/text.h>

#include <climits>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "platform/kelbra/api/null_args.h"

namespace {

using kelbra::text::Token;

// Prints a curve record as keywords and values, and reads such a text back into a newly allocated
// record. Reader turns tokens into range-checked values and remembers why it stopped, while Parts
// owns the arrays as they arrive. They move into the caller's record only after the closing
// keyword has been read and the record itself allocated, so a read that fails after the argument
// check leaves a null curve and no arrays behind.
constexpr long long kMaxPoles = 1LL << 24;
// Arrays up to this many doubles are allocated whole; a larger one doubles as its values arrive.
constexpr long long kWholeDoubles = 8192;

bool put(std::FILE* f, const char* s) noexcept { return std::fputs(s, f) >= 0; }

bool put_int(std::FILE* f, const char* keyword, long long v) noexcept {
  return std::fprintf(f, "%s %lld\n", keyword, v) >= 0;
}

bool put_reals(std::FILE* f, const double* v, int count) noexcept {
  char text[kelbra::text::kRealChars];
  for (int i = 0; i < count; ++i) {
    kelbra::text::format_real(v[i], text);
    // A space follows each value but the last, which ends the line: a pole takes one line of three
    // numbers, while knots and weights are passed singly and get a line each.
    if (!put(f, text) || std::fputc(i + 1 < count ? ' ' : '\n', f) == EOF) return false;
  }
  return true;
}

bool printable(const TAVbsp_curve& c) noexcept {
  // The knot count must be the order plus the pole count, so order 4 with 7 poles needs 11 knots.
  // Weights are required only for a rational curve, and curves with boundaries are refused because
  // the text has no section for them.
  return c.order >= 1 && c.num_poles >= c.order && c.num_poles <= kMaxPoles && c.poles && c.knots &&
         c.num_knots == c.order + c.num_poles && (!c.rational || c.weights) &&
         c.num_boundaries == 0 && !c.boundaries;
}

// The record being read: arrays from KbAlloc, released unless handed on.
struct Parts {
  TAVbsp_curve header{};
  double* poles = nullptr;
  double* knots = nullptr;
  double* weights = nullptr;
  // Pointers that were handed on have been set to null and are skipped here, so this frees just
  // what a failed read leaves behind.
  ~Parts() {
    for (double* block : {poles, knots, weights})
      if (block) KbFree(block);
  }
  Parts() = default;
  Parts(const Parts&) = delete;
  Parts& operator=(const Parts&) = delete;
};

// One reading: the first failure is kept.
class Reader {
 public:
  explicit Reader(std::FILE* f) noexcept : f_(f) {}
  [[nodiscard]] int code() const noexcept { return code_; }

  bool keyword(const char* word) noexcept {
    Token t;
    // A token with cut set is refused even when its text equals the word.
    if (!kelbra::text::next_token(f_, &t) || t.cut || std::strcmp(t.text, word) != 0)
      return fail(KB_E_FAILED);
    return true;
  }
  bool integer(const char* word, long long low, long long high, long long* v) noexcept {
    if (!keyword(word)) return false;
    Token t;
    if (!kelbra::text::next_token(f_, &t) || !kelbra::text::parse_integer(t, low, high, v))
      return fail(KB_E_FAILED);
    return true;
  }
  bool flag(const char* word, int16_t* field) noexcept {
    long long v = 0;
    // The limits are those of a 16-bit field, so the cast below loses nothing.
    if (!integer(word, SHRT_MIN, SHRT_MAX, &v)) return false;
    *field = static_cast<int16_t>(v);
    return true;
  }
  // `count` doubles after `word` into a fresh block at *slot: the whole block up to
  // kWholeDoubles, else one that doubles as the values arrive.
  bool reals(const char* word, long long count, double** slot) noexcept {
    if (!keyword(word)) return false;
    long long held = count < kWholeDoubles ? count : kWholeDoubles;
    // The byte count fits an int because the largest request, three coordinates for each of
    // kMaxPoles poles, is 402653184 bytes.
    double* block = static_cast<double*>(KbAlloc(static_cast<int>(held * sizeof(double))));
    if (!block) return fail(KB_E_NO_MEMORY);
    *slot = block;
    Token t;
    for (long long i = 0; i < count; ++i) {
      if (i == held) {
        // Growth ends exactly at count: 20000 values start with room for 8192, go to 16384 and
        // then to 20000. A large count in a short file thus fails at the missing token before the
        // full size is requested.
        held = held > count / 2 ? count : 2 * held;
        block = static_cast<double*>(KbRealloc(*slot, static_cast<int>(held * sizeof(double))));
        if (!block) return fail(KB_E_NO_MEMORY);  // the old block stays at *slot
        *slot = block;
      }
      if (!kelbra::text::next_token(f_, &t) || !kelbra::text::parse_real(t, &block[i]))
        return fail(KB_E_FAILED);
    }
    return true;
  }

 private:
  // Returns false so that callers can fail and return in one statement. Later failures do not
  // replace the code already kept.
  bool fail(int code) noexcept {
    if (code_ == KB_OK) code_ = code;
    return false;
  }
  std::FILE* f_;
  int code_ = KB_OK;
};

}  // namespace

extern "C" {

KB_API int KbCurvePrint(FILE* file, int* rc, const TAVbsp_curve* curve, int format) noexcept {
  if (kelbra::api::refuse_null(rc, file, curve)) return 0;
  int local = KB_OK;
  if (!rc) rc = &local;
  const TAVbsp_curve& c = *curve;
  // The record is checked before anything is written, so a refused curve adds nothing to the file.
  if (format != 0 || !printable(c)) {
    *rc = KB_E_INVALID;
    return 0;
  }
  bool ok = put(file, "BScurve\n") && put_int(file, "order", c.order) &&
            put_int(file, "num_poles", c.num_poles) && put_int(file, "num_knots", c.num_knots) &&
            put_int(file, "rational", c.rational) && put_int(file, "periodic", c.periodic) &&
            put_int(file, "non_uniform", c.non_uniform) && put_int(file, "planar", c.planar) &&
            put_int(file, "closed", c.closed) && put(file, "poles\n");
  // Poles lie as three consecutive doubles each, so pole i starts at 3 * i. Once a write fails, ok
  // stops this loop and the ones after it.
  for (int i = 0; ok && i < c.num_poles; ++i) ok = put_reals(file, c.poles + 3 * i, 3);
  ok = ok && put(file, "knots\n");
  for (int i = 0; ok && i < c.num_knots; ++i) ok = put_reals(file, c.knots + i, 1);
  // The weights section exists only when the flag is nonzero; the reader decides by the same flag,
  // which it has read by then.
  if (c.rational) {
    ok = ok && put(file, "weights\n");
    for (int i = 0; ok && i < c.num_poles; ++i) ok = put_reals(file, c.weights + i, 1);
  }
  ok = ok && put(file, "EndBScurve\n");
  *rc = ok ? KB_OK : KB_E_FAILED;
  return ok ? 1 : 0;
}

KB_API void KbCurveRead(FILE* file, TAVbsp_curve** curve, int* rc) noexcept {
  if (kelbra::api::refuse_null(rc, file, curve)) return;
  int local = KB_OK;
  if (!rc) rc = &local;
  *curve = nullptr;
  *rc = KB_OK;
  if (!kelbra::text::find_token(file, "BScurve", nullptr)) {
    *rc = KB_E_FAILED;
    return;
  }
  Reader in(file);
  Parts p;
  TAVbsp_curve& h = p.header;
  long long order = 0, poles = 0, knots = 0;
  // The order of the chain matters: order is the lower bound for num_poles, and the two together
  // leave a single valid num_knots. The array lengths come from these checked counts.
  bool ok = in.integer("order", 1, SHRT_MAX, &order) &&
            in.integer("num_poles", order, kMaxPoles, &poles) &&
            in.integer("num_knots", order + poles, order + poles, &knots) &&
            in.flag("rational", &h.rational) && in.flag("periodic", &h.periodic) &&
            in.flag("non_uniform", &h.non_uniform) && in.flag("planar", &h.planar) &&
            in.flag("closed", &h.closed) && in.reals("poles", 3 * poles, &p.poles) &&
            in.reals("knots", knots, &p.knots) &&
            (!h.rational || in.reals("weights", poles, &p.weights)) && in.keyword("EndBScurve");
  if (!ok) {
    *rc = in.code();
    return;
  }
  auto* c = static_cast<TAVbsp_curve*>(KbCalloc(1, sizeof(TAVbsp_curve)));
  // The arrays still belong to p here, so its destructor frees them if this last allocation fails.
  if (!c) {
    *rc = KB_E_NO_MEMORY;
    return;
  }
  *c = h;
  // The ranges enforced while reading make these casts exact: order is at most SHRT_MAX and the
  // pole count at most 1 << 24.
  c->order = static_cast<int16_t>(order);
  c->num_poles = static_cast<int32_t>(poles);
  c->num_knots = static_cast<int32_t>(knots);
  // Each exchange leaves null in p, without which its destructor would free arrays that the
  // returned curve now owns.
  c->poles = std::exchange(p.poles, nullptr);
  c->knots = std::exchange(p.knots, nullptr);
  c->weights = std::exchange(p.weights, nullptr);
  *curve = c;
}

}  // extern "C"
