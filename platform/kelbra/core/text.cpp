/*
 * Splits a FILE into blank-separated tokens held in the caller's fixed buffer, and converts
 * numbers to and from text without consulting the locale. find_token loops over next_token, while
 * the parsers take a Token already filled and leave the file alone. Both parsers store their
 * result only after every check has passed.
 */
#include "platform/kelbra/core/text.h"

#include <charconv>
#include <cstring>
#include <system_error>

namespace kelbra::text {

namespace {

constexpr bool blank(int c) noexcept {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The token without a leading '+' (from_chars takes none), when a digit or a point follows it.
const char* unsigned_start(const Token& token) noexcept {
  const char* first = token.text;
  // The second character is tested so that "+-5" stays invalid: dropping its '+' would leave "-5",
  // which parses.
  if (first[0] == '+' && (first[1] == '.' || (first[1] >= '0' && first[1] <= '9'))) ++first;
  return first;
}

}  // namespace

bool next_token(std::FILE* file, Token* token) noexcept {
  int c = std::getc(file);
  while (c != EOF && blank(c)) c = std::getc(file);
  token->length = 0;
  token->cut = false;
  token->text[0] = '\0';
  if (c == EOF) return false;
  while (c != EOF && !blank(c)) {
    // Tested before storing, so c is not lost: it is pushed back below and opens the next token. A
    // run of 300 characters gives 250 with cut set, then 50 without.
    if (token->length == kMaxToken) {
      token->cut = true;  // the rest of the run is the next token
      break;
    }
    token->text[token->length++] = static_cast<char>(c);
    c = std::getc(file);
  }
  token->text[token->length] = '\0';
  if (c != EOF) std::ungetc(c, file);
  return true;
}

bool find_token(std::FILE* file, const char* keyword, const char* stop) noexcept {
  Token t;
  while (next_token(file, &t)) {
    if (t.cut) continue;  // longer than any keyword
    if (std::strcmp(t.text, keyword) == 0) return true;
    if (stop && std::strcmp(t.text, stop) == 0) return false;
  }
  return false;
}

bool parse_real(const Token& token, double* value) noexcept {
  if (token.cut || token.length == 0) return false;
  const char* first = unsigned_start(token);
  const char* last = token.text + token.length;
  double v = 0.0;
  const std::from_chars_result r = std::from_chars(first, last, v, std::chars_format::general);
  // The end test rejects trailing characters, as in "1.5x"; ec rejects values out of range, as
  // "1e999".
  if (r.ec != std::errc() || r.ptr != last) return false;
  *value = v;
  return true;
}

bool parse_integer(const Token& token, long long low, long long high, long long* value) noexcept {
  if (token.cut || token.length == 0) return false;
  const char* first = unsigned_start(token);
  const char* last = token.text + token.length;
  long long v = 0;
  const std::from_chars_result r = std::from_chars(first, last, v, 10);
  if (r.ec != std::errc() || r.ptr != last || v < low || v > high) return false;
  *value = v;
  return true;
}

int format_real(double value, char out[kRealChars]) noexcept {
  constexpr int kWidth = 22;
  char digits[kRealChars];
  const std::to_chars_result r =
      std::to_chars(digits, digits + sizeof digits - 1, value, std::chars_format::scientific, 17);
  const int n = r.ec == std::errc() ? static_cast<int>(r.ptr - digits) : 0;
  // Finite values take at least 23 characters (1.0 gives 1.00000000000000000e+00), so only
  // infinities and NaN are padded: "nan" gets 19 spaces.
  const int pad = n < kWidth ? kWidth - n : 0;
  std::memset(out, ' ', static_cast<std::size_t>(pad));
  std::memcpy(out + pad, digits, static_cast<std::size_t>(n));
  out[pad + n] = '\0';
  return pad + n;
}

}  // namespace kelbra::text
