/*
 * Turns text into checked points and reports what is wrong with it, for the subcommands that share
 * these helpers. read_points collects one line at a time, parse_line splits it into numbers or
 * returns a complaint, and within_domain tests the finished pair before it is kept. Read failures
 * go to standard error and come back as exit codes, so a caller can return them directly. The
 * domain limit follows the library's tolerances, which are asked for again at each call.
 */
#include "tools/qvgeom/input.h"

#include <orvex.h>
#include <qvgeom2d/library.h>

#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

namespace qvgeom {

namespace {

// A line longer than this is refused rather than read without bound.
constexpr std::size_t kLongestLine = 4096;

__attribute__((format(printf, 1, 0))) void say_v(const char* format, std::va_list args) {
  std::fputs("qvgeom: ", stderr);
  std::vfprintf(stderr, format, args);
  std::fputc('\n', stderr);
}

// Counting '\r' as blank lets files with CRLF line ends parse, since only the '\n' is removed when
// a line is read.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// A field of a line as it can be shown in a message: control bytes as '?', cut at 40 bytes.
std::string shown(const std::string& field) {
  std::string out;
  // The cast matters where char is signed: bytes from 0x80 up would compare as negative and turn
  // into '?', spoiling UTF-8 text.
  for (char c : field.substr(0, 40)) out += (static_cast<unsigned char>(c) < 0x20) ? '?' : c;
  if (field.size() > 40) out += "...";
  return out;
}

std::string quoted(const std::string& field) {
  std::string out = "'";
  out += shown(field);
  out += '\'';
  return out;
}

const char* count_word(std::size_t n) {
  static const char* const kWords[] = {"none", "one", "two", "three", "four", "five"};
  return n < 6 ? kWords[n] : "more than five";
}

// One data line split into numbers. Returns an empty string when the line is good, else what
// is wrong with it.
std::string parse_line(const std::string& line, std::vector<double>* values) {
  values->clear();
  std::size_t i = 0;
  bool comma = false;  // a comma was just passed: a number must follow
  while (true) {
    while (i < line.size() && is_blank(line[i])) ++i;
    if (i == line.size() || line[i] == '#') break;
    if (line[i] == ',') {
      // Refuses a comma before the first number (",1") and a second one in a row ("1,,2"); blanks
      // between them make no difference.
      if (values->empty() || comma) return "a stray ','";
      comma = true;
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < line.size() && !is_blank(line[end]) && line[end] != ',' && line[end] != '#') ++end;
    const std::string field = line.substr(i, end - i);
    i = end;
    comma = false;
    char* stop = nullptr;
    errno = 0;
    const double v = std::strtod(field.c_str(), &stop);
    // The number must fill the whole field: for "1.5x" strtod stops after 3 of 4 characters, so
    // the field is refused.
    if (stop == field.c_str() || static_cast<std::size_t>(stop - field.c_str()) != field.size())
      return quoted(field) + " is not a number";
    // strtod accepts "inf" and "nan" and turns "1e999" into infinity, so a field that parsed can
    // still be unusable.
    if (!std::isfinite(v)) return quoted(field) + " is not a finite number";
    values->push_back(v);
  }
  if (comma) return "a stray ','";
  return "";
}

}  // namespace

void say(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  say_v(format, args);
  va_end(args);
}

// Prints the message first, then the usage text, and returns the usage exit code so that callers
// can write it as one return statement.
int usage_error(const char* usage, const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  say_v(format, args);
  va_end(args);
  std::fputs(usage, stderr);
  return kExitUsage;
}

int refused(const char* what, int status) {
  say("%s: %s", what, QVStatusText(status));
  return kExitGeometry;
}

void print_rules(std::FILE* out, bool domain) {
  if (domain)
    std::fprintf(out,
                 "\n"
                 "Working domain: every coordinate, read from a file or given as an argument,\n"
                 "must satisfy |x| <= W and |y| <= W, with W = 100 * distance tolerance /\n"
                 "relative tolerance of the library (now %g). A point outside is refused, for\n"
                 "every command alike, before anything is computed.\n",
                 working_domain());
  std::fputs(
      "\n"
      "Exit codes:\n"
      "  0  success\n"
      "  1  the input was read but the geometry could not be computed (the message\n"
      "     says what went wrong)\n"
      "  2  usage error: unknown command or option, missing or malformed argument\n"
      "     (the usage text is printed for this one only)\n"
      "  3  input error: a file that cannot be opened or read, a malformed line (the\n"
      "     message names the file and line), or a value outside the working domain\n"
      "Messages go to standard error, prefixed \"qvgeom: \".\n",
      out);
}

double distance_tolerance() { return static_cast<double>(OvGetDistTol()); }

double working_domain() {
  return 100.0 * distance_tolerance() / static_cast<double>(OvGetRelTol());
}

std::string number(double value) {
  char text[40];
  // Written as a negated >= so that NaN, for which the comparison is false, is printed here too.
  if (!(std::fabs(value) >= 1e7)) {
    std::snprintf(text, sizeof text, "%.10g", value);
    return text;
  }
  // Large values with an exponent, the mantissa without trailing zeros: 1e+08, 1.5e+160.
  std::snprintf(text, sizeof text, "%.9e", value);
  std::string s = text;
  // For 1.5e+160 the text is "1.500000000e+160"; end moves back to just after the 5, and the
  // exponent is appended again. For 1e+08 the zeros go first, then the bare point.
  const std::size_t e = s.find('e');
  std::size_t end = e;
  while (s[end - 1] == '0') --end;
  if (s[end - 1] == '.') --end;
  return s.substr(0, end) + s.substr(e);
}

std::string point_text(GPosition2d p) {
  std::string out = "(";
  out += number(p.x);
  out += ", ";
  out += number(p.y);
  out += ')';
  return out;
}

bool within_domain(GPosition2d p, const std::string& where) {
  const double w = working_domain();
  // NaN fails both comparisons, so it is refused along with points that are too far out.
  if (std::fabs(p.x) <= w && std::fabs(p.y) <= w) return true;
  say("point %s %s is outside the working domain |x|, |y| <= %g", point_text(p).c_str(),
      where.c_str(), w);
  return false;
}

// Appends to points without clearing it and stops at the first bad line, leaving the earlier
// points in place. Input with no data lines returns kExitOk, so a caller that needs a minimum
// number must check for it.
int read_points(const char* path, std::vector<InputPoint>* points, std::string* source) {
  const bool from_stdin = path == nullptr || !std::strcmp(path, "-");
  *source = from_stdin ? "standard input" : path;
  std::FILE* in = from_stdin ? stdin : std::fopen(path, "r");
  if (!in) {
    say("cannot open %s: %s", path, std::strerror(errno));
    return kExitInput;
  }
  int code = kExitOk;
  std::string line;
  std::vector<double> values;
  int number_of_line = 0;
  bool at_end = false;
  while (code == kExitOk && !at_end) {
    line.clear();
    int c = 0;
    while ((c = std::fgetc(in)) != EOF && c != '\n') {
      // Breaks with the 4097th character in c. A line of exactly 4096 ends with c as '\n' or EOF
      // instead, which is how the length check below tells them apart.
      if (line.size() == kLongestLine) break;
      line += static_cast<char>(c);
    }
    if (c == EOF) {
      if (std::ferror(in)) {
        say("cannot read %s: %s", source->c_str(), std::strerror(errno));
        code = kExitInput;
        break;
      }
      at_end = true;
      // Input ending in '\n' leaves nothing here; a last line without one still goes on to be
      // parsed.
      if (line.empty()) break;  // the end of the last line
    }
    ++number_of_line;
    if (line.size() == kLongestLine && c != '\n' && c != EOF) {
      say("%s, line %d: longer than %zu characters", source->c_str(), number_of_line, kLongestLine);
      code = kExitInput;
      break;
    }
    const std::string wrong = parse_line(line, &values);
    if (!wrong.empty()) {
      say("%s, line %d: %s; expected two numbers, x and y", source->c_str(), number_of_line,
          wrong.c_str());
      code = kExitInput;
    } else if (values.empty()) {
      continue;  // blank or comment
    } else if (values.size() != 2) {
      say("%s, line %d: expected two numbers, x and y, found %s", source->c_str(), number_of_line,
          count_word(values.size()));
      code = kExitInput;
    } else {
      const GPosition2d p{values[0], values[1]};
      std::string where = "on line ";
      where += std::to_string(number_of_line);
      where += " of ";
      where += *source;
      if (!within_domain(p, where))
        code = kExitInput;
      else
        points->push_back({p, number_of_line});
    }
  }
  if (!from_stdin) std::fclose(in);
  return code;
}

std::vector<GPosition2d> positions(const std::vector<InputPoint>& points) {
  std::vector<GPosition2d> out;
  out.reserve(points.size());
  for (const InputPoint& p : points) out.push_back(p.at);
  return out;
}

// Reports nothing and may have written to p even when it returns false. errno is cleared first
// because strtod sets it on a range error but never resets it; the isfinite tests catch a literal
// "inf" or "nan", which leaves errno at 0.
bool parse_xy(const char* text, GPosition2d* p) {
  errno = 0;
  char* end = nullptr;
  p->x = std::strtod(text, &end);
  if (end == text || *end != ',') return false;
  const char* second = end + 1;
  p->y = std::strtod(second, &end);
  return end != second && *end == '\0' && errno == 0 && std::isfinite(p->x) && std::isfinite(p->y);
}

}  // namespace qvgeom
