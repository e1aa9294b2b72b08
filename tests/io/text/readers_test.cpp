// The keyword readers on text edited by hand, damaged, cut short, reordered and hostile: what a
// person plausibly does to a dump still reads; anything else is refused with its status, the
// file left on the line where reading failed, nothing leaked and no pointer left dangling.
#include <gtest/gtest.h>
#include <qvgeom2d.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/kelbra/api/kelbra_testing.h"
#include "tests/io/text/text_fixture.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/hook_recorder.h"

using qv::test::printed;
using qv::test::read_text;
using qv::test::TextFile;
using qv::test::TypedCurve;

namespace {

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// The line (from 1) on which `needle` starts.
int line_of(const std::string& text, const std::string& needle) {
  const std::size_t at = text.find(needle);
  EXPECT_NE(at, std::string::npos) << needle;
  int n = 1;
  for (std::size_t i = 0; i < at && i < text.size(); ++i) n += text[i] == '\n';
  return n;
}

// The typed text of a cubic B-spline with a line as its associated curve, in a chain with an arc.
std::string chain_text(int exchange = 0) {
  std::vector<TypedCurve> m;
  m.push_back(qv::test::arc({0, 0}, {1, 0}, 1.0, 0.0, 1.0));
  m.push_back(qv::test::with_associated(
      qv::test::bspline(4, {{0, 0}, {1, 2}, {3, 3}, {4, 1}}, {0, 0, 0, 0, 1, 1, 1, 1}),
      qv::test::line({0, 0}, {4, 1})));
  const TypedCurve c = qv::test::chain(std::move(m));
  return printed(QVPrint_GTypedCurve2d, *c.get(), exchange);
}

}  // namespace

// Blank lines, words between keywords, spaces and tabs, line ends of another system and a
// changed value: the record still reads, with the changed value.
TEST(TextReaders, TextEditedByHand) {
  const GLine2d line{{1, 2}, {0.6, 0.8}, 0, 5};
  std::string text = printed(QVPrint_GLine2d, line, 1);
  text = replaced(text, "start\n", "\n\n# edited by hand\nstart   \t\n\n");
  text = replaced(text, "end\n5.00000000000000000e+00", "end\n  7.25");
  std::string crlf;
  for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  for (const std::string& t : {text, crlf}) {
    GLine2d back{};
    ASSERT_EQ(read_text(QVRead_GLine2d, "a note ahead of the record\n" + t, &back), QV_OK);
    EXPECT_EQ(back.end, 7.25);
    EXPECT_EQ(back.start, 0.0);
    EXPECT_EQ(back.direction.x, 0.6);
  }

  // A chain whose B-spline got a comment line between order and numPoles, a new knot value and
  // its associated line a new end.
  std::string chain = chain_text(1);
  chain = replaced(chain, "order 4\n", "order 4\na cubic, its poles below\n");
  chain = replaced(chain, "pKnots\n0.00000000000000000e+00\n", "pKnots\n-0.5\n");
  TypedCurve back;
  ASSERT_EQ(read_text(QVRead_GTypedCurve2d, chain, back.get()), QV_OK);
  const auto& cs = back.as<GComplexString2d>();
  ASSERT_EQ(cs.numCurves, 2u);
  const auto& b = *static_cast<const GBspCurve2d*>(cs.pCurves[1].pCurve);
  EXPECT_EQ(b.pKnots[0], -0.5);
  ASSERT_NE(b.pCurve, nullptr);
  EXPECT_EQ(b.pCurve->type, QV_TAG_LINE);
}

// Text cut short at every token: every prefix of a nested record is refused with the status of
// the reader where it ends, leaves no block alive and no dangling pointer; the file is left at
// its end.
TEST(TextReaders, TruncatedAnywhere) {
  const std::string text = chain_text(1);
  const std::string closer = "}GComplexString2d";
  const std::size_t last = text.find(closer) + closer.size();
  for (std::size_t cut = 0; cut < last; ++cut) {
    if (cut > 0 && text[cut - 1] != '\n' && text[cut - 1] != ' ') continue;  // token ends only
    SCOPED_TRACE(testing::Message() << "cut after " << cut << " characters");
    const std::string prefix = text.substr(0, cut);
    TypedCurve back;
    int line = 0;
    const int status = read_text(QVRead_GTypedCurve2d, prefix, back.get(), &line);
    EXPECT_TRUE(status == QV_E_FAILED || status == QV_E_INVALID_ARG) << status;
    EXPECT_EQ(back->pCurve, nullptr);
    int lines = 1;
    for (char c : prefix) lines += c == '\n';
    EXPECT_EQ(line, lines);
  }
}

// A damaged record names the line where reading failed: the file is left right after the
// token that broke it.
TEST(TextReaders, DamageIsFoundOnItsLine) {
  const std::string text = chain_text(1);
  struct Case {
    const char* name;
    std::string from, to;
    const char* line_of;  // the text on the line where reading fails; null: the last line
    int status;
  } cases[] = {
      {"a letter in a number", "startAngle\n0.00000000000000000e+00", "startAngle\n0.0000O",
       "0.0000O", QV_E_FAILED},
      {"a keyword misspelt", "numKnots 8", "numknots 8", "}GBspCurve2d", QV_E_FAILED},
      {"a count that is no number", "numPoles 4", "numPoles four", "four", QV_E_FAILED},
      {"a NaN count", "numPoles 4", "numPoles nan", "nan", QV_E_FAILED},
      {"a negative count", "numCurves 2", "numCurves -2", "numCurves -2", QV_E_FAILED},
      {"a huge count", "numPoles 4\nnumKnots 8", "numPoles 16777217\nnumKnots 8", "16777217",
       QV_E_FAILED},
      {"knots that disagree with the order", "numKnots 8", "numKnots 9", "numKnots 9", QV_E_FAILED},
      {"an orientation beyond a byte", "orientation 1", "orientation 256", "orientation 256",
       QV_E_FAILED},
      {"a number beyond a double", "endAngle\n1.00000000000000000e+00", "endAngle\n1e400", "1e400",
       QV_E_FAILED},
      {"an unknown tag", "type 116", "type 117", "type 117", QV_E_INVALID_ARG},
      {"a tag beyond a byte", "type 116", "type 371", "type 371", QV_E_INVALID_ARG},
      {"fields reordered", "startAngle\n0.00000000000000000e+00\nendAngle",
       "endAngle\n0.00000000000000000e+00\nstartAngle", "}GArc2d", QV_E_FAILED},
      {"a block opener lost", "GArc2d{", "GArc2d", "}GTypedCurve2d", QV_E_FAILED},
      {"the chain's closing token lost", "}GComplexString2d", "GComplexString2d", nullptr,
       QV_E_FAILED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string damaged = replaced(text, c.from, c.to);
    TypedCurve back;
    int line = 0;
    EXPECT_EQ(read_text(QVRead_GTypedCurve2d, damaged, back.get(), &line), c.status);
    EXPECT_EQ(back->pCurve, nullptr);
    int expected = 1;
    if (c.line_of) {
      expected = line_of(damaged, c.line_of);
    } else {
      expected = 0;
      for (char ch : damaged) expected += ch == '\n';  // the text ends with a line end
    }
    EXPECT_EQ(line, expected);
  }
}

// NaN and infinite values are values: they read as written.
TEST(TextReaders, NotANumberIsAValue) {
  const GRectangle2d r{{0, 0}, {1, 0}, 0.5};
  std::string text = printed(QVPrint_GRectangle2d, r);
  text = replaced(text, "5.00000000000000000e-01", "-nan");
  text = replaced(text, "anchorPoint\n0.00000000000000000e+00", "anchorPoint\nInfinity");
  GRectangle2d back{};
  ASSERT_EQ(read_text(QVRead_GRectangle2d, text, &back), QV_OK);
  EXPECT_TRUE(std::isnan(back.heightWidthRatio));
  EXPECT_EQ(back.anchorPoint.x, INFINITY);
}

// A count the text does not back with values claims no memory for them: 2^24 points announced
// and four given allocate one first block, then fail at the end of the file.
TEST(TextReaders, HugeCountsClaimMemoryOnlyAsValuesArrive) {
  GPosition2d pts[2] = {{0, 0}, {1, 1}};
  const GLineString2d ls{pts, 2, 1, 1};
  std::string text = printed(QVPrint_GLineString2d, ls);
  text = replaced(text, "numPoints 2", "numPoints 16777216");
  text.resize(text.find("form"));
  KbTestFailAllocation(0);
  const int before = KbTestAllocationRequests();
  GLineString2d back{};
  EXPECT_EQ(read_text(QVRead_GLineString2d, text, &back), QV_E_FAILED);
  EXPECT_EQ(back.pPoints, nullptr);
  EXPECT_EQ(back.numPoints, 0);
  EXPECT_LE(KbTestAllocationRequests() - before, 1);

  // The same for the members of a chain and the loops of a boundaries record.
  GBoundaries2d b{};
  EXPECT_EQ(
      read_text(QVRead_GBoundaries2d,
                "GBoundaries2d{\nnumBoundaries 1048576\nGComplexString2d{\nnumCurves 1048576\n",
                &b),
      QV_E_INVALID_ARG);  // the member's "type" is missing
  EXPECT_EQ(b.pBoundaries, nullptr);
  EXPECT_EQ(b.numBoundaries, 0u);
  GComplexString2d cs{};
  EXPECT_EQ(read_text(QVRead_GComplexString2d, "GComplexString2d{ numCurves 1048577 ", &cs),
            QV_E_FAILED);
}

// Complex strings nested 64 deep read; one deeper is refused, without a stack overflow.
TEST(TextReaders, NestingIsBounded) {
  auto nested = [](int depth) {
    std::string head, tail;
    for (int i = 0; i < depth; ++i) {
      head += "GTypedCurve2d{ type 112 GComplexString2d{ numCurves 1\n";
      tail += "form 0 scope 0 }GComplexString2d }GTypedCurve2d\n";
    }
    return head +
           "GTypedCurve2d{ type 105 GRectangle2d{ anchorPoint 0 0 widthVector 1 0 "
           "heightWidthRatio 1 }GRectangle2d }GTypedCurve2d\n" +
           tail;
  };
  TypedCurve ok;
  EXPECT_EQ(read_text(QVRead_GTypedCurve2d, nested(63), ok.get()), QV_OK);
  TypedCurve deep;
  EXPECT_EQ(read_text(QVRead_GTypedCurve2d, nested(64), deep.get()), QV_E_FAILED);
  EXPECT_EQ(deep->pCurve, nullptr);
  TypedCurve deeper;
  EXPECT_EQ(read_text(QVRead_GTypedCurve2d, nested(5000), deeper.get()), QV_E_FAILED);
}

// What each typed reader says for a tag or a type it cannot read, and the closing token a typed
// curve may lack.
TEST(TextReaders, TypedStatuses) {
  const std::string line = printed(QVPrint_GLine2d, GLine2d{{0, 0}, {1, 0}, 0, 1});
  TypedCurve c;
  EXPECT_EQ(read_text(QVRead_GTypedCurve2d, "no keyword here\n", c.get()), QV_E_INVALID_ARG);
  EXPECT_EQ(
      read_text(QVRead_GTypedCurve2d, "GTypedCurve2d{\n}GTypedCurve2d\ntype 103\n" + line, c.get()),
      QV_E_INVALID_ARG);  // not past its own closing token
  EXPECT_EQ(read_text(QVRead_GTypedCurve2d, "type 140\n", c.get()), QV_E_INVALID_ARG);
  EXPECT_EQ(read_text(QVRead_GTypedCurve2d, "type 145\n", c.get()), QV_E_INVALID_ARG);
  EXPECT_EQ(read_text(QVRead_GTypedCurve2d, "type 127\n}GTypedCurve2d\n", c.get()), QV_E_FAILED);
  EXPECT_EQ(c->pCurve, nullptr);
  // Without its closing token a typed curve still reads.
  ASSERT_EQ(read_text(QVRead_GTypedCurve2d, "GTypedCurve2d{\ntype 103\n" + line, c.get()), QV_OK);
  EXPECT_EQ(c->type, QV_TAG_LINE);
  c.reset();

  qv::test::TypedGeometry g;
  const std::string point = "GTypedGeometry2d{ type 140 GPoint2d{ position 1 2 }GPoint2d ";
  EXPECT_EQ(read_text(QVRead_GTypedGeometry2d, point, &g.g), QV_E_FAILED);  // no closing token
  EXPECT_EQ(g.g.pGeometry, nullptr);
  EXPECT_EQ(read_text(QVRead_GTypedGeometry2d, point + "}GTypedGeometry2d", &g.g), QV_OK);
  EXPECT_EQ(static_cast<GPoint2d*>(g.g.pGeometry)->position.y, 2.0);
  int ignored = 0;
  QVGTypedGeometryFreeMem2d(&g.g, &ignored);
  for (const char* tag : {"151", "112x", "125"}) {
    SCOPED_TRACE(tag);
    EXPECT_EQ(read_text(QVRead_GTypedGeometry2d,
                        std::string("GTypedGeometry2d{ type ") + tag + " }GTypedGeometry2d", &g.g),
              QV_E_FAILED);
    EXPECT_EQ(g.g.pGeometry, nullptr);
  }
}

// A B-spline whose associated curve fails keeps that failure's status and releases everything.
TEST(TextReaders, FailedAssociatedCurve) {
  std::string text = chain_text();
  const std::size_t at = text.find("curve_flag 1");
  text = text.substr(text.rfind("GBspCurve2d{", at));
  text = replaced(text, "type 103", "type 99");
  qv::test::SplineRecord b;
  EXPECT_EQ(read_text(QVRead_GBspCurve2d, text, &b.c), QV_E_INVALID_ARG);
  EXPECT_EQ(b.c.pCurve, nullptr);
  EXPECT_EQ(b.c.pPoles, nullptr);
  EXPECT_EQ(b.c.pKnots, nullptr);
  EXPECT_EQ(b.c.numPoles, 0u);
}

// Every allocation of a nested read fails in turn: status 6, nothing alive, nothing dangling.
TEST(TextReaders, AllocationFailures) {
  std::vector<qv::test::Sample> samples = qv::test::text_samples();
  for (qv::test::Sample& s : samples) {
    if (s.name != "B-spline with an associated chain" && s.name != "nested complex strings")
      continue;
    SCOPED_TRACE(s.name);
    const std::string text = printed(QVPrint_GTypedCurve2d, *s.curve.get(), 1);
    qv::test::for_each_allocation_failure([&](int* status) {
      TypedCurve back;
      *status = read_text(QVRead_GTypedCurve2d, text, back.get());
      if (*status != QV_OK) {
        EXPECT_EQ(back->pCurve, nullptr);
      }
    });
  }
  GPosition2d pts[3] = {{0, 0}, {1, 0}, {2, 2}};
  const GLineString2d ls{pts, 3, 1, 1};
  const std::string text = printed(QVPrint_GLineString2d, ls, 1);
  qv::test::for_each_allocation_failure([&](int* status) {
    qv::test::LineString back;
    *status = read_text(QVReadLineString2d, 1, text, &back.c);
  });
}

// Readers call no trace hook; a failure reaches the error hook of every reader it passes.
TEST(TextReaders, OnlyTheErrorHook) {
  const std::string text = replaced(chain_text(), "numPoles 4", "numPoles x");
  qv::test::HookRecorder hooks;
  TypedCurve back;
  EXPECT_EQ(read_text(QVRead_GTypedCurve2d, text, back.get()), QV_E_FAILED);
  for (const std::string& name : hooks.traces()) EXPECT_FALSE(name.starts_with("QVRd")) << name;
  const std::vector<qv::test::Error> expected = {{QV_E_FAILED, "QVRdCv2d"},
                                                 {QV_E_FAILED, "QVRdGTC2d"},
                                                 {QV_E_FAILED, "QVRdGCS2d"},
                                                 {QV_E_FAILED, "QVRdGTC2d"}};
  EXPECT_EQ(hooks.errors(), expected);
}

TEST(TextReaders, NullArguments) {
  TextFile f("GLine2d{ }GLine2d");
  GLine2d line{};
  int status = -1;
  QVRead_GLine2d(nullptr, &line, &status);
  EXPECT_EQ(status, QV_E_INVALID_ARG);
  QVRead_GLine2d(f.get(), nullptr, &status);
  EXPECT_EQ(status, QV_E_INVALID_ARG);
  QVReadTypedCurveOpt2d(f.get(), 0, nullptr, &status);
  EXPECT_EQ(status, QV_E_INVALID_ARG);
  QVRead_GLine2d(f.get(), &line, nullptr);  // a null status is tolerated
}
