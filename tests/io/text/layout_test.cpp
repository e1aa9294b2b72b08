// The printed layout of every record, line by line, and what a printer writes when it fails.
#include <gtest/gtest.h>
#include <qvgeom2d.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "tests/io/text/text_fixture.h"
#include "tests/support/hook_recorder.h"

using qv::test::printed;
using qv::test::TextFile;
using qv::test::TypedCurve;

namespace {

// x and y lines of a point.
std::string xy(const char* x, const char* y) { return std::string(x) + "\n" + y + "\n"; }

// Doubles print with 17 digits after the point, enough to show their binary rounding: the 0.6 and
// 0.8 of sample_line() come out as 5.99999999999999978e-01 and 8.00000000000000044e-01. The
// closing line must stay last and keep its 9 characters, newline included, because ExchangeBlocks
// cuts exactly that many off the end.
const std::string kLine =
    "GLine2d{\n"
    "rootPoint\n" +
    xy("1.50000000000000000e+00", "-2.00000000000000000e+00") + "direction\n" +
    xy("5.99999999999999978e-01", "8.00000000000000044e-01") +
    "start\n"
    "-1.00000000000000000e+00\n"
    "end\n"
    "4.00000000000000000e+00\n"
    "}GLine2d\n";

// Stops before the orientation so that the arc test can reuse these fields with orientation 1,
// while kEllipse adds orientation 0.
const std::string kEllipseFields =
    "center\n" + xy("0.00000000000000000e+00", "1.00000000000000000e+00") + "majorAxis\n" +
    xy("2.00000000000000000e+00", "0.00000000000000000e+00") +
    "minorMajorRatio\n"
    "5.00000000000000000e-01\n";

// Integer fields such as orientation share a line with their keyword; doubles go on the lines
// below it.
const std::string kEllipse = "GEllipse2d{\n" + kEllipseFields + "orientation 0\n}GEllipse2d\n";

// Returned by value, so a test may change its copy, as NonFiniteNumbers does, without touching
// what kLine is compared with.
GLine2d sample_line() { return {{1.5, -2}, {0.6, 0.8}, -1, 4}; }
GEllipse2d sample_ellipse() { return {{0, 1}, {2, 0}, 0.5, 0}; }

}  // namespace

// Whole strings are compared here, so a change in field order, spacing or a line break fails the
// test, not just a wrong number.
TEST(TextLayout, ElementaryCurves) {
  EXPECT_EQ(printed(QVPrint_GLine2d, sample_line()), kLine);
  EXPECT_EQ(printed(QVPrint_GEllipse2d, sample_ellipse()), kEllipse);

  // The ellipse is nested as a complete block with its own opening and closing lines, ahead of the
  // two angles.
  const GArc2d arc{{{0, 1}, {2, 0}, 0.5, 1}, 0.25, 3};
  EXPECT_EQ(printed(QVPrint_GArc2d, arc), "GArc2d{\nGEllipse2d{\n" + kEllipseFields +
                                              "orientation 1\n"
                                              "}GEllipse2d\n"
                                              "startAngle\n"
                                              "2.50000000000000000e-01\n"
                                              "endAngle\n"
                                              "3.00000000000000000e+00\n"
                                              "}GArc2d\n");

  // A negative ratio is printed with its sign; the printer neither rejects it nor turns the
  // rectangle round.
  const GRectangle2d rect{{-1, -1}, {4, 0}, -0.75};
  EXPECT_EQ(printed(QVPrint_GRectangle2d, rect),
            "GRectangle2d{\nanchorPoint\n" +
                xy("-1.00000000000000000e+00", "-1.00000000000000000e+00") + "widthVector\n" +
                xy("4.00000000000000000e+00", "0.00000000000000000e+00") +
                "heightWidthRatio\n"
                "-7.50000000000000000e-01\n"
                "}GRectangle2d\n");

  // xy() already ends in a newline, so the extra one makes a blank line between points. None
  // follows the last point: "form" comes directly after it.
  GPosition2d points[3] = {{0, 0}, {1, 0}, {1, 2}};
  const GLineString2d ls{points, 3, QV_FORM_OPEN, QV_SCOPE_PLANAR};
  EXPECT_EQ(printed(QVPrint_GLineString2d, ls),
            "GLineString2d{\nnumPoints 3\npPoints\n" +
                xy("0.00000000000000000e+00", "0.00000000000000000e+00") + "\n" +
                xy("1.00000000000000000e+00", "0.00000000000000000e+00") + "\n" +
                xy("1.00000000000000000e+00", "2.00000000000000000e+00") +
                "form 1\nscope 1\n}GLineString2d\n");
  // No points with a null array is a valid record, and the pPoints keyword is still written. The
  // same null array with a count of 2 is refused in FailingPrinters.
  const GLineString2d empty{nullptr, 0, 0, 0};
  EXPECT_EQ(printed(QVPrint_GLineString2d, empty),
            "GLineString2d{\nnumPoints 0\npPoints\nform 0\nscope 0\n}GLineString2d\n");

  // The last argument asks for an exchange block. A point has none, so the text is the same as
  // without the flag.
  const GPoint2d point{{3, -4}};
  EXPECT_EQ(printed(QVPrint_GPoint2d, point, 1),
            "GPoint2d{\nposition\n" + xy("3.00000000000000000e+00", "-4.00000000000000000e+00") +
                "}GPoint2d\n");
}

// A NaN and infinities as "%22.17le" prints them, right-aligned in 22 characters.
TEST(TextLayout, NonFiniteNumbers) {
  GLine2d line = sample_line();
  // "nan" and "inf" are padded with 19 spaces to fill 22 characters. Finite values in this file
  // need no padding, as 1.50000000000000000e+00 is already 23 characters long.
  line.start = std::numeric_limits<double>::quiet_NaN();
  line.end = std::numeric_limits<double>::infinity();
  const std::string text = printed(QVPrint_GLine2d, line);
  EXPECT_NE(text.find("start\n                   nan\nend\n                   inf\n"),
            std::string::npos)
      << text;
}

TEST(TextLayout, BSplines) {
  // Order 3 with 3 poles needs 3 + 3 = 6 knots; the weights go one to a pole.
  GPosition2d poles[3] = {{0, 0}, {1, 2}, {2, 0}};
  double knots[6] = {0, 0, 0, 1, 1, 1};
  double weights[3] = {1, 0.5, 1};
  // The associated curve runs from the first pole to the last: (0,0) plus 2 times (1,0) is (2,0).
  GLine2d chord{{0, 0}, {1, 0}, 0, 2};
  GTypedCurve2d assoc{&chord, QV_TAG_LINE};
  // The initializer follows the struct's member order, not the printed order: after the length 2.5
  // come 3 poles, 6 knots, the rational flag, the associated curve and only then the order. In
  // print the order comes first and the length follows the knots.
  const GBspCurve2d curve{poles, weights, knots, 2.5, 3, 6, 1, &assoc, 3, 1, 1, 2};
  const std::string chord_text =
      "GLine2d{\nrootPoint\n" + xy("0.00000000000000000e+00", "0.00000000000000000e+00") +
      "direction\n" + xy("1.00000000000000000e+00", "0.00000000000000000e+00") +
      "start\n0.00000000000000000e+00\nend\n2.00000000000000000e+00\n}GLine2d\n";
  // Poles are separated by blank lines, weights and knots are not. curve_flag 1 announces that a
  // typed curve block follows before the closing line.
  EXPECT_EQ(printed(QVPrint_GBspCurve2d, curve),
            "GBspCurve2d{\norder 3\nnumPoles 3\nnumKnots 6\nrational 1\npPoles\n" +
                xy("0.00000000000000000e+00", "0.00000000000000000e+00") + "\n" +
                xy("1.00000000000000000e+00", "2.00000000000000000e+00") + "\n" +
                xy("2.00000000000000000e+00", "0.00000000000000000e+00") +
                "pWeights\n"
                "1.00000000000000000e+00\n"
                "5.00000000000000000e-01\n"
                "1.00000000000000000e+00\n"
                "pKnots\n"
                "0.00000000000000000e+00\n0.00000000000000000e+00\n0.00000000000000000e+00\n"
                "1.00000000000000000e+00\n1.00000000000000000e+00\n1.00000000000000000e+00\n"
                "length\n"
                "2.50000000000000000e+00\n"
                "form 1\nscope 1\nproperties 2\n"
                "curve_flag 1\n"
                "GTypedCurve2d{\ntype 103\n" +
                chord_text + "}GTypedCurve2d\n}GBspCurve2d\n");

  // Without weights and with rational 0 the whole pWeights section is left out, keyword included.
  // A length of -1 is printed as it stands, and curve_flag 0 is followed directly by the closing
  // line.
  const GBspCurve2d polynomial{poles, nullptr, knots, -1, 3, 6, 0, nullptr, 3, 0, 0, 0};
  const std::string text = printed(QVPrint_GBspCurve2d, polynomial);
  EXPECT_EQ(text.find("pWeights"), std::string::npos);
  EXPECT_NE(text.find("rational 0\npPoles\n"), std::string::npos);
  EXPECT_NE(text.find("length\n-1.00000000000000000e+00\nform 0\nscope 0\nproperties 0\n"
                      "curve_flag 0\n}GBspCurve2d\n"),
            std::string::npos);
}

TEST(TextLayout, TypedRecords) {
  GLine2d line = sample_line();
  GEllipse2d ellipse = sample_ellipse();
  // The typed records only point at the line and ellipse on the stack, so these records must not
  // be handed to the library's free functions.
  GTypedCurve2d members[2] = {{&line, QV_TAG_LINE}, {&ellipse, QV_TAG_ELLIPSE}};
  GComplexString2d cs{members, 2, QV_FORM_OPEN, QV_SCOPE_PLANAR};
  const std::string typed_line = "GTypedCurve2d{\ntype 103\n" + kLine + "}GTypedCurve2d\n";
  const std::string typed_ellipse = "GTypedCurve2d{\ntype 115\n" + kEllipse + "}GTypedCurve2d\n";
  EXPECT_EQ(printed(QVPrint_GTypedCurve2d, members[0]), typed_line);
  // Members are separated by a blank line like points, but no keyword introduces them.
  const std::string chain = "GComplexString2d{\nnumCurves 2\n" + typed_line + "\n" + typed_ellipse +
                            "form 1\nscope 1\n}GComplexString2d\n";
  EXPECT_EQ(printed(QVPrint_GComplexString2d, cs), chain);
  GTypedCurve2d typed_chain{&cs, QV_TAG_COMPLEX_STRING};
  EXPECT_EQ(printed(QVPrint_GTypedCurve2d, typed_chain),
            "GTypedCurve2d{\ntype 112\n" + chain + "}GTypedCurve2d\n");

  // The first loop is a shallow copy of cs and shares its members array. The second is empty, so
  // its form line follows numCurves at once.
  GComplexString2d loops[2] = {cs, {nullptr, 0, 0, 0}};
  const GBoundaries2d b{loops, 2};
  EXPECT_EQ(printed(QVPrint_GBoundaries2d, b),
            "GBoundaries2d{\nnumBoundaries 2\n" + chain +
                "\nGComplexString2d{\nnumCurves 0\nform 0\nscope 0\n}GComplexString2d\n"
                "}GBoundaries2d\n");

  GPoint2d point{{0.5, 0.25}};
  // The geometry wrapper takes points as well as curves. Below, the same line under its curve tag
  // 103 gives the same inner block, and only the wrapper's name differs.
  const GTypedGeometry2d g{&point, QV_TAG_POINT};
  EXPECT_EQ(printed(QVPrint_GTypedGeometry2d, g),
            "GTypedGeometry2d{\ntype 140\nGPoint2d{\nposition\n" +
                xy("5.00000000000000000e-01", "2.50000000000000000e-01") +
                "}GPoint2d\n}GTypedGeometry2d\n");
  const GTypedGeometry2d gl{&line, QV_TAG_LINE};
  EXPECT_EQ(printed(QVPrint_GTypedGeometry2d, gl),
            "GTypedGeometry2d{\ntype 103\n" + kLine + "}GTypedGeometry2d\n");
}

// The exchange block stands after the last field, the spline library's text between its two
// lines; an arc's ellipse has none; the flag reaches the members of a chain and the associated
// curve of a B-spline.
TEST(TextLayout, ExchangeBlocks) {
  const std::string line = printed(QVPrint_GLine2d, sample_line(), 1);
  // Dropping the last 9 characters removes "}GLine2d\n", so the block can be placed before it. The
  // poles are the line's end points, root plus parameter times direction: 1.5 - 1 * 0.6 = 0.9 and
  // -2 - 1 * 0.8 = -2.8 at the start, 1.5 + 4 * 0.6 = 3.9 and -2 + 4 * 0.8 = 1.2 at the end. The
  // third coordinate is 0 and the knots run from 0 to 1, not from -1 to 4.
  EXPECT_EQ(line, kLine.substr(0, kLine.size() - 9) +
                      "TAVbsp_curve{\n"
                      "BScurve\n"
                      "order 2\nnum_poles 2\nnum_knots 4\nrational 0\nperiodic 0\n"
                      "non_uniform 1\nplanar 0\nclosed 0\n"
                      "poles\n"
                      "9.00000000000000022e-01 -2.79999999999999982e+00 0.00000000000000000e+00\n"
                      "3.89999999999999991e+00 1.20000000000000018e+00 0.00000000000000000e+00\n"
                      "knots\n"
                      "0.00000000000000000e+00\n0.00000000000000000e+00\n"
                      "1.00000000000000000e+00\n1.00000000000000000e+00\n"
                      "EndBScurve\n"
                      "}TAVbsp_curve\n"
                      "}GLine2d\n");

  const GArc2d arc{{{0, 0}, {1, 0}, 1, 1}, 0, 1.5};
  const std::string a = printed(QVPrint_GArc2d, arc, 1);
  // The ellipse closes right after its orientation, which shows that the flag was not passed on to
  // it.
  EXPECT_NE(a.find("orientation 1\n}GEllipse2d\nstartAngle\n"), std::string::npos);
  EXPECT_NE(a.find("endAngle\n1.50000000000000000e+00\nTAVbsp_curve{\nBScurve\norder 3\n"),
            std::string::npos);
  EXPECT_NE(a.find("EndBScurve\n}TAVbsp_curve\n}GArc2d\n"), std::string::npos);

  for (qv::test::Sample& s : qv::test::corpus()) {
    SCOPED_TRACE(s.name);
    const std::string text = printed(QVPrint_GTypedCurve2d, *s.curve.get(), 1);
    // One exchange block for every block of a kind that has one.
    std::size_t blocks = 0, kinds = 0;
    // The ++at steps past the start of the match just found; without it the search would find the
    // same place for ever.
    for (std::size_t at = 0; (at = text.find("TAVbsp_curve{\n", at)) != std::string::npos; ++at)
      ++blocks;
    // The brace in each name keeps closing lines such as "}GLine2d" out of the count. Typed curves
    // and complex strings are not listed because they have no exchange block of their own.
    for (const char* opener :
         {"GLine2d{", "GEllipse2d{", "GArc2d{", "GRectangle2d{", "GLineString2d{", "GBspCurve2d{"})
      for (std::size_t at = 0; (at = text.find(opener, at)) != std::string::npos; ++at) ++kinds;
    // An arc counts twice in kinds, as GArc2d and as its GEllipse2d, but has one block: 2 - 1 = 1.
    // This subtracts at most one, so a corpus sample with two arcs would need a real count here.
    const std::size_t arcs =
        text.find("GArc2d{") == std::string::npos ? 0 : 1;  // its ellipse block has none
    EXPECT_EQ(blocks, kinds - arcs) << text;
  }
}

// A printer that fails writes no closing line of its block or of the blocks around it, and says
// why; a record it cannot read is refused before anything of its block is written.
TEST(TextLayout, FailingPrinters) {
  GLine2d line = sample_line();
  {
    SCOPED_TRACE("unsupported tag");
    // The tag is judged only after the opening and type lines are out, so those two lines remain
    // in the file.
    GTypedCurve2d odd{&line, 99};
    TextFile f;
    int status = -1;
    EXPECT_EQ(QVPrint_GTypedCurve2d(f.get(), &odd, 0, &status), 0);
    EXPECT_EQ(status, QV_E_FAILED);
    // Checked before the next printers write to the same file, while it holds only the first one's
    // output.
    EXPECT_EQ(f.contents(), "GTypedCurve2d{\ntype 99\n");
    GTypedCurve2d point{&line, QV_TAG_POINT};  // a geometry tag, no curve tag
    EXPECT_EQ(QVPrint_GTypedCurve2d(f.get(), &point, 0, &status), 0);
    EXPECT_EQ(status, QV_E_FAILED);
    GTypedGeometry2d fit{&line, QV_TAG_FIT_CURVE};  // no text form in this build
    EXPECT_EQ(QVPrint_GTypedGeometry2d(f.get(), &fit, 0, &status), 0);
    EXPECT_EQ(status, QV_E_FAILED);
  }
  {
    SCOPED_TRACE("a member that fails");
    // The first member is sound and the second has an unknown tag, so the failure comes in the
    // middle of the chain.
    GTypedCurve2d members[2] = {{&line, QV_TAG_LINE}, {&line, 7}};
    GComplexString2d cs{members, 2, 1, 1};
    TextFile f;
    int status = -1;
    EXPECT_EQ(QVPrint_GComplexString2d(f.get(), &cs, 0, &status), 0);
    EXPECT_EQ(status, QV_E_FAILED);
    const std::string text = f.contents();
    // The good member is complete and the separator written; the failing one stops after its type
    // line, and neither it nor the chain is closed.
    EXPECT_TRUE(text.ends_with("}GTypedCurve2d\n\nGTypedCurve2d{\ntype 7\n")) << text;
    EXPECT_EQ(text.find("}GComplexString2d"), std::string::npos);
  }
  // Wraps each call in one signature so that records of different types can go through the same
  // loop. The lambdas capture by reference, so the records must be declared before the table and
  // outlive it.
  struct Refusal {
    const char* name;
    std::function<int(FILE*, int*)> print;
  };
  GLineString2d negative{nullptr, -1, 0, 0};
  GLineString2d no_points{nullptr, 2, 0, 0};
  double knots[4] = {0, 0, 1, 1};
  GPosition2d poles[2] = {{0, 0}, {1, 1}};
  // rational is 1 but the weights are null; with rational 0 the same null pointer is valid.
  GBspCurve2d no_weights{poles, nullptr, knots, -1, 2, 4, 1, nullptr, 2, 0, 0, 0};
  GBspCurve2d no_knots{poles, nullptr, nullptr, -1, 2, 4, 0, nullptr, 2, 0, 0, 0};
  GComplexString2d no_members{nullptr, 3, 0, 0};
  // Counts beyond any real record (a negative count stored in an unsigned field): the arrays
  // behind them are never read.
  GLineString2d huge_points{poles, 1 << 25, 0, 0};
  // UINT32_MAX is what -1 becomes in an unsigned 32-bit field. Only two poles exist, so a printer
  // that trusted the count would read far past the array.
  GBspCurve2d huge_poles{poles, nullptr, knots, -1, UINT32_MAX, 4, 0, nullptr, 2, 0, 0, 0};
  GComplexString2d huge_members{nullptr, UINT32_MAX, 0, 0};
  // The tag is valid but the payload is null. Unlike an unknown tag, this is refused before the
  // opening line.
  GTypedCurve2d empty{nullptr, QV_TAG_LINE};
  const Refusal refusals[] = {
      {"negative count",
       [&](FILE* f, int* s) { return QVPrint_GLineString2d(f, &negative, 0, s); }},
      {"points missing",
       [&](FILE* f, int* s) { return QVPrint_GLineString2d(f, &no_points, 0, s); }},
      {"weights missing",
       [&](FILE* f, int* s) { return QVPrint_GBspCurve2d(f, &no_weights, 0, s); }},
      {"knots missing", [&](FILE* f, int* s) { return QVPrint_GBspCurve2d(f, &no_knots, 0, s); }},
      {"members missing",
       [&](FILE* f, int* s) { return QVPrint_GComplexString2d(f, &no_members, 0, s); }},
      {"no payload", [&](FILE* f, int* s) { return QVPrint_GTypedCurve2d(f, &empty, 0, s); }},
      {"huge point count",
       [&](FILE* f, int* s) { return QVPrint_GLineString2d(f, &huge_points, 0, s); }},
      {"huge pole count",
       [&](FILE* f, int* s) { return QVPrint_GBspCurve2d(f, &huge_poles, 0, s); }},
      {"huge member count",
       [&](FILE* f, int* s) { return QVPrint_GComplexString2d(f, &huge_members, 0, s); }},
      {"no file", [&](FILE*, int* s) { return QVPrint_GLine2d(nullptr, &line, 0, s); }},
      {"no record", [&](FILE* f, int* s) { return QVPrint_GLine2d(f, nullptr, 0, s); }},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.name);
    TextFile f;
    // Starts at a value no check here expects, so a printer that forgets to set the status fails
    // the test.
    int status = -1;
    EXPECT_EQ(r.print(f.get(), &status), 0);
    EXPECT_EQ(status, QV_E_INVALID_ARG);
    // An empty file shows that the arguments were checked before the first write.
    EXPECT_EQ(f.contents(), "");
    EXPECT_EQ(r.print(f.get(), nullptr), 0);  // a null status is tolerated
  }
}

// A B-spline whose associated curve is itself: refused 64 typed curves deep, not a stack
// overflow.
TEST(TextLayout, NestingIsBounded) {
  GPosition2d poles[2] = {{0, 0}, {1, 1}};
  double knots[4] = {0, 0, 1, 1};
  // Built without an associated curve first, because self needs the address of curve; the
  // assignment below then closes the loop.
  GBspCurve2d curve{poles, nullptr, knots, -1, 2, 4, 0, nullptr, 2, 0, 0, 0};
  GTypedCurve2d self{&curve, QV_TAG_BSPLINE};
  curve.pCurve = &self;
  TextFile f;
  int status = -1;
  EXPECT_EQ(QVPrint_GTypedCurve2d(f.get(), &self, 0, &status), 0);
  EXPECT_EQ(status, QV_E_INVALID_ARG);
  const std::string text = f.contents();
  std::size_t opened = 0;
  for (std::size_t at = 0; (at = text.find("GTypedCurve2d{", at)) != std::string::npos; ++at)
    ++opened;
  // Typed curve and B-spline printers call each other in turn. The 65th typed curve is refused
  // before its opening line, so exactly 64 are found, and the failure then passes up through all
  // of them without a closing line.
  EXPECT_EQ(opened, 64u);
  EXPECT_EQ(text.find("}GBspCurve2d"), std::string::npos);
}

// The exchange conversion's own status before "TAVbsp_curve{" (a line string without points has
// no exchange form); a file that takes no writes gives status 4.
TEST(TextLayout, ExchangeAndWriteFailures) {
  // This record prints well without the flag, as ElementaryCurves shows. With the flag, the fields
  // are written first and the conversion then fails, so only the closing line is lacking.
  const GLineString2d empty{nullptr, 0, 0, 0};
  TextFile f;
  int status = -1;
  EXPECT_EQ(QVPrint_GLineString2d(f.get(), &empty, 1, &status), 0);
  EXPECT_EQ(status, QV_E_INVALID_ARG);
  EXPECT_EQ(f.contents(), "GLineString2d{\nnumPoints 0\npPoints\nform 0\nscope 0\n");

  // A stream opened for reading rejects writes, which makes every print fail without needing a
  // full disk.
  std::FILE* readonly = std::fopen("/dev/null", "r");
  // Must stop the test here: a null file would be refused as an invalid argument, a different
  // failure from the one meant.
  ASSERT_NE(readonly, nullptr);
  const GLine2d line = sample_line();
  EXPECT_EQ(QVPrint_GLine2d(readonly, &line, 0, &status), 0);
  EXPECT_EQ(status, QV_E_NO_SOLUTION);
  // The payload pointer is not const, hence the cast; line itself is const, so nothing may write
  // through it.
  GTypedCurve2d typed{const_cast<GLine2d*>(&line), QV_TAG_LINE};
  EXPECT_EQ(QVPrint_GTypedCurve2d(readonly, &typed, 1, &status), 0);
  EXPECT_EQ(status, QV_E_NO_SOLUTION);
  std::fclose(readonly);
}

// Printers call no trace hook; a failure goes to the error hook of each printer it passes.
TEST(TextLayout, OnlyTheErrorHook) {
  GLine2d line = sample_line();
  // The second member has no payload, so the chain fails only after its first member is printed.
  GTypedCurve2d members[2] = {{&line, QV_TAG_LINE}, {nullptr, QV_TAG_LINE}};
  GComplexString2d cs{members, 2, 1, 1};
  // Must exist before the printers run and until the checks below have read it.
  qv::test::HookRecorder hooks;
  TextFile f;
  int status = -1;
  // Passes the first, valid member only. With the flag set, it runs the conversion, whose traces
  // the loop below allows.
  QVPrint_GTypedCurve2d(f.get(), members, 1, &status);
  EXPECT_EQ(status, QV_OK);
  QVPrint_GComplexString2d(f.get(), &cs, 0, &status);
  EXPECT_EQ(status, QV_E_INVALID_ARG);
  for (const std::string& name : hooks.traces())  // the conversions of the exchange block only
    EXPECT_FALSE(name.starts_with("QVPrt")) << name;
  // Order matters: the typed curve that finds the null payload reports first, then the chain
  // around it. The successful print before them adds no error.
  const std::vector<qv::test::Error> expected = {{QV_E_INVALID_ARG, "QVPrtGTC2d"},
                                                 {QV_E_INVALID_ARG, "QVPrtGCS2d"}};
  EXPECT_EQ(hooks.errors(), expected);
}
