// Text forms of records: tokens read from a FILE and numbers written and read in one fixed,
// locale-independent form. A token is a maximal run of non-blank characters (blank: space, tab,
// newline, carriage return, vertical tab, form feed) of at most kMaxToken characters; a longer
// run is read as several tokens, the way a "%250s" conversion reads it. Nothing is allocated;
// the state of a reading is the file's position alone, so readers that call one another on the
// same file need no shared object.
#pragma once

#include <cstdint>
#include <cstdio>

namespace kelbra::text {

inline constexpr int kMaxToken = 250;

struct Token {
  char text[kMaxToken + 1];
  int length;
  bool cut;  // the run of characters goes on: the token is its first kMaxToken characters
};

// The next token. False at the end of the file (or on a read error) before any character of a
// token. The blank that ends a token is left unread, so the file's position is just after it.
[[nodiscard]] bool next_token(std::FILE* file, Token* token) noexcept;

// Tokens up to one equal to `keyword` (compared byte by byte); true when found. Stops without
// it, false, at the end of the file or after a token equal to `stop` (when `stop` is not null).
[[nodiscard]] bool find_token(std::FILE* file, const char* keyword, const char* stop) noexcept;

// The whole token as a number: a decimal or exponent form with an optional sign (a leading '+'
// is accepted), or inf, infinity, nan in any case. False for anything else, a cut token
// included; *value is then unchanged.
[[nodiscard]] bool parse_real(const Token& token, double* value) noexcept;
// The whole token as a decimal integer with an optional sign, within [low, high].
[[nodiscard]] bool parse_integer(const Token& token, long long low, long long high,
                                 long long* value) noexcept;

// Room for any number format_real writes, with its terminating zero.
inline constexpr int kRealChars = 32;
// The number as "%22.17le" writes it in the C locale: 17 digits after the point (so that reading
// it back gives the same double), an exponent of at least two digits, right-aligned in 22
// characters ("nan", "-inf" ... likewise). Returns the number of characters written before the
// terminating zero.
int format_real(double value, char out[kRealChars]) noexcept;

}  // namespace kelbra::text
