// Tokens and numbers of the text forms.
#include "platform/kelbra/core/text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace {

using kelbra::text::Token;

// Owns a temporary stream holding text, which the destructor closes. Pass on the pointer f and not
// a copy of the object, whose destructor would close the same stream again.
struct File {
  explicit File(const std::string& text) : f(std::tmpfile()) {
    std::fwrite(text.data(), 1, text.size(), f);
    // Output must be followed by a reposition before the same stream is read; this one also puts
    // the first read at the first byte.
    std::rewind(f);
  }
  ~File() { std::fclose(f); }
  std::FILE* f;
};

// Builds a token without going through next_token, so blanks or an empty text are possible too.
// The text must fit the token's buffer with its terminator, which the + 1 copies.
Token token_of(const char* text) {
  Token t{};
  t.length = static_cast<int>(std::strlen(text));
  std::memcpy(t.text, text, static_cast<std::size_t>(t.length) + 1);
  return t;
}

}  // namespace

TEST(TextTokens, RunsOfNonBlanksUpTo250Characters) {
  const std::string long_run(600, 'x');
  File in(" \t\nGLine2d{\r\n\v\f rootPoint  1.5e+00\n" + long_run + " end");
  Token t;
  ASSERT_TRUE(kelbra::text::next_token(in.f, &t));
  EXPECT_STREQ(t.text, "GLine2d{");
  EXPECT_FALSE(t.cut);
  ASSERT_TRUE(kelbra::text::next_token(in.f, &t));
  EXPECT_STREQ(t.text, "rootPoint");
  ASSERT_TRUE(kelbra::text::next_token(in.f, &t));
  EXPECT_STREQ(t.text, "1.5e+00");
  EXPECT_EQ(std::getc(in.f), '\n');  // the blank after a token stays unread
  // The getc above took the newline, so the run of 600 starts here and comes back as 250 + 250 +
  // 100. A piece that ends at the limit has cut set; the remainder does not.
  for (int piece : {250, 250, 100}) {
    ASSERT_TRUE(kelbra::text::next_token(in.f, &t));
    EXPECT_EQ(t.length, piece);
    EXPECT_EQ(t.cut, piece == 250);
  }
  ASSERT_TRUE(kelbra::text::next_token(in.f, &t));
  EXPECT_STREQ(t.text, "end");
  EXPECT_FALSE(kelbra::text::next_token(in.f, &t));
}

TEST(TextTokens, FindStopsAtTheKeywordOrTheStop) {
  File in("a b }GLine2d end x end");
  // The stop comes before the first "end", so this search fails but consumes the stop: the same
  // call repeated goes on behind it and succeeds.
  EXPECT_FALSE(kelbra::text::find_token(in.f, "end", "}GLine2d"));
  EXPECT_TRUE(kelbra::text::find_token(in.f, "end", "}GLine2d"));
  EXPECT_TRUE(kelbra::text::find_token(in.f, "end", nullptr));
  EXPECT_FALSE(kelbra::text::find_token(in.f, "end", nullptr));  // the end of the file
}

TEST(TextNumbers, WholeTokensOnly) {
  struct Case {
    const char* text;
    bool ok;
    double value;
  } cases[] = {
      {"1.5", true, 1.5},
      {"-2.50000000000000000e-01", true, -0.25},
      {"+3", true, 3},
      {".5", true, 0.5},
      {"1e5", true, 1e5},
      {"inf", true, std::numeric_limits<double>::infinity()},
      {"-Infinity", true, -std::numeric_limits<double>::infinity()},
      {"4.94065645841246544e-324", true, std::numeric_limits<double>::denorm_min()},
      {"1.5x", false, 0},
      {"1,5", false, 0},
      {"0x10", false, 0},
      {"++1", false, 0},
      {"+", false, 0},
      {"1e400", false, 0},  // beyond a double
      {"", false, 0},
      {"abc", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The 42 shows that a refused text leaves the output as it was.
    double v = 42;
    EXPECT_EQ(kelbra::text::parse_real(token_of(c.text), &v), c.ok);
    EXPECT_EQ(v, c.ok ? c.value : 42.0);
  }
  // Checked apart from the table, as NaN compares unequal even to itself.
  double v = 0;
  EXPECT_TRUE(kelbra::text::parse_real(token_of("-nan"), &v));
  EXPECT_TRUE(std::isnan(v));
  // A cut token is only a piece of a longer run, so it is refused although "1" alone is a number.
  Token cut = token_of("1");
  cut.cut = true;
  EXPECT_FALSE(kelbra::text::parse_real(cut, &v));

  long long n = 7;
  EXPECT_TRUE(kelbra::text::parse_integer(token_of("+12"), 0, 100, &n));
  EXPECT_EQ(n, 12);
  // Outside 0 to 100, not written as an integer, or, with twenty digits, beyond a long long; n
  // keeps the 12 read before.
  for (const char* bad : {"101", "-1", "1.0", "1e2", "12a", "nan", "99999999999999999999"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(kelbra::text::parse_integer(token_of(bad), 0, 100, &n));
    EXPECT_EQ(n, 12);
  }
}

// The "%22.17le" text, whatever the locale, and every double read back from it exactly.
TEST(TextNumbers, SeventeenDigitsReadBackExactly) {
  char text[kelbra::text::kRealChars];
  // One digit, the point, 17 digits and "e+00" make 23 characters, one more than the width of 22,
  // so only nan and inf get padded.
  EXPECT_EQ(kelbra::text::format_real(1.0, text), 23);
  EXPECT_STREQ(text, "1.00000000000000000e+00");
  kelbra::text::format_real(-0.30000000000000004, text);
  EXPECT_STREQ(text, "-3.00000000000000044e-01");
  kelbra::text::format_real(std::numeric_limits<double>::quiet_NaN(), text);
  EXPECT_STREQ(text, "                   nan");
  kelbra::text::format_real(-std::numeric_limits<double>::infinity(), text);
  EXPECT_STREQ(text, "                  -inf");
  kelbra::text::format_real(1e-300, text);
  EXPECT_STREQ(text, "1.00000000000000003e-300");

  std::mt19937_64 rng(7);
  for (int i = 0; i < 100000; ++i) {
    // Random bit patterns reach every exponent, where a uniform range of values would hardly touch
    // the tiny ones.
    uint64_t bits = rng();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    if (std::isnan(v)) continue;
    char expected[64];
    std::snprintf(expected, sizeof expected, "%22.17le", v);
    kelbra::text::format_real(v, text);
    ASSERT_STREQ(text, expected);
    double back = 0;
    // parse_real takes whole tokens, which hold no blanks, so any padding is skipped first.
    const char* first = text;
    while (*first == ' ') ++first;
    ASSERT_TRUE(kelbra::text::parse_real(token_of(first), &back)) << text;
    // Comparing bytes also tells -0.0 from 0.0, which == does not.
    ASSERT_EQ(std::memcmp(&back, &v, sizeof v), 0) << text;
  }
}
