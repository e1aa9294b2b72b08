// The exchange record's text form: the exact text, records read back bit for bit, and text that
// is not a record refused where it stops being one.
#include <gtest/gtest.h>
#include <kelbra.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/kelbra/api/kelbra_testing.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/corpus.h"
#include "tests/support/text_file.h"

namespace {

using qv::test::TextFile;

using Record = qv::test::RecordPtr;

// Returns the new record in an owning pointer. EXPECT is used because an ASSERT cannot stand in a
// function that returns a value.
Record make(int order, int poles, int rational) {
  TAVbsp_curve* c = nullptr;
  int rc = -1;
  KbCurveAlloc(order, poles, rational, 0, &c, &rc);
  EXPECT_EQ(rc, KB_OK);
  return Record(c);
}

// A successful print returns non-zero as well as setting rc to KB_OK; both are checked before the
// text is handed back.
std::string printed(const TAVbsp_curve& c) {
  TextFile f;
  int rc = -1;
  EXPECT_NE(KbCurvePrint(f.get(), &rc, &c, 0), 0);
  EXPECT_EQ(rc, KB_OK);
  return f.contents();
}

// Reads one record from text and returns null when the read fails; rc_out, if given, receives the
// code either way.
Record read_back(const std::string& text, int* rc_out = nullptr) {
  TextFile f(text);
  // Starts as a non-null pointer that is no record, so the check below proves that a failed read
  // sets it to null. It must not reach the owning pointer, hence the test of rc on return.
  TAVbsp_curve* c = reinterpret_cast<TAVbsp_curve*>(&f);  // overwritten by the reader
  int rc = -1;
  KbCurveRead(f.get(), &c, &rc);
  if (rc_out) *rc_out = rc;
  if (rc != KB_OK) {
    EXPECT_EQ(c, nullptr);
  }
  return Record(rc == KB_OK ? c : nullptr);
}

// Compares representations, not values: == would take -0.0 for 0.0 and would call a NaN different
// from itself.
bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Compares b, the record read back, with a, the one printed. The text has no lines for boundaries,
// so b must have none, whatever a holds.
void expect_same(const TAVbsp_curve& a, const TAVbsp_curve& b) {
  EXPECT_EQ(a.order, b.order);
  EXPECT_EQ(a.periodic, b.periodic);
  EXPECT_EQ(a.non_uniform, b.non_uniform);
  EXPECT_EQ(a.num_poles, b.num_poles);
  EXPECT_EQ(a.num_knots, b.num_knots);
  EXPECT_EQ(a.rational, b.rational);
  EXPECT_EQ(a.planar, b.planar);
  EXPECT_EQ(a.closed, b.closed);
  EXPECT_EQ(b.num_boundaries, 0);
  EXPECT_EQ(b.boundaries, nullptr);
  for (int i = 0; i < 3 * a.num_poles; ++i)
    EXPECT_TRUE(same_bits(a.poles[i], b.poles[i])) << "pole coordinate " << i;
  for (int i = 0; i < a.num_knots; ++i)
    EXPECT_TRUE(same_bits(a.knots[i], b.knots[i])) << "knot " << i;
  // Weights must exist exactly when the record is rational. On a mismatch ASSERT leaves this
  // function before the loop below can use a null array; the calling test goes on.
  ASSERT_EQ(a.rational != 0, b.weights != nullptr);
  for (int i = 0; a.rational && i < a.num_poles; ++i)
    EXPECT_TRUE(same_bits(a.weights[i], b.weights[i])) << "weight " << i;
}

// A segment of order 2 from (1, 2, 0) to (-0.5, 4, 0), knots 0 0 1 1.
Record segment() {
  // Order 2 with 2 poles needs 2 + 2 = 4 knots, and each pole takes 3 coordinates. Beyond the
  // arrays only planar is set; the other header values in kSegmentText, non_uniform 1 among them,
  // are expected without being set here.
  Record c = make(2, 2, 0);
  const double poles[6] = {1, 2, 0, -0.5, 4, 0};
  const double knots[4] = {0, 0, 1, 1};
  std::memcpy(c->poles, poles, sizeof poles);
  std::memcpy(c->knots, knots, sizeof knots);
  c->planar = 1;
  return c;
}

const char* const kSegmentText =
    "BScurve\n"
    "order 2\n"
    "num_poles 2\n"
    "num_knots 4\n"
    "rational 0\n"
    "periodic 0\n"
    "non_uniform 1\n"
    "planar 1\n"
    "closed 0\n"
    "poles\n"
    "1.00000000000000000e+00 2.00000000000000000e+00 0.00000000000000000e+00\n"
    "-5.00000000000000000e-01 4.00000000000000000e+00 0.00000000000000000e+00\n"
    "knots\n"
    "0.00000000000000000e+00\n"
    "0.00000000000000000e+00\n"
    "1.00000000000000000e+00\n"
    "1.00000000000000000e+00\n"
    "EndBScurve\n";

}  // namespace

TEST(KbCurveText, PrintsTheFormLineByLine) {
  EXPECT_EQ(printed(*segment()), kSegmentText);

  // A rational record, to pin what the segment lacks: a weights block after the knots and directly
  // before EndBScurve. sqrt(0.5) has no short decimal form, so its weight also shows the full run
  // of digits.
  Record r = make(3, 3, 1);
  const double h = std::sqrt(0.5);
  const double poles[9] = {1, 0, 0, h, h, 0, 0, 1, 0};
  const double knots[6] = {0, 0, 0, 1, 1, 1};
  const double weights[3] = {1, h, 1};
  std::memcpy(r->poles, poles, sizeof poles);
  std::memcpy(r->knots, knots, sizeof knots);
  std::memcpy(r->weights, weights, sizeof weights);
  const std::string text = printed(*r);
  EXPECT_NE(text.find("rational 1\n"), std::string::npos);
  EXPECT_NE(text.find("knots\n0.00000000000000000e+00\n"), std::string::npos);
  EXPECT_NE(text.find("\nweights\n1.00000000000000000e+00\n7.07106781186547573e-01\n"
                      "1.00000000000000000e+00\nEndBScurve\n"),
            std::string::npos);
}

// Random records of every order up to 8, polynomial and rational, with the awkward doubles
// (negative zero, the smallest subnormal, the largest finite, infinities) among their values.
TEST(KbCurveText, ReadsBackBitForBit) {
  std::mt19937_64 rng(20);
  std::uniform_real_distribution<double> coordinate(-1e6, 1e6);
  // Indexed by order % 6, so orders 1 to 8 meet all six: order 6 takes -0.0, order 4 infinity,
  // order 5 the sum 0.1 + 0.2, which needs 17 digits to come back unchanged.
  const double odd[] = {-0.0,
                        std::numeric_limits<double>::denorm_min(),
                        std::numeric_limits<double>::max(),
                        -std::numeric_limits<double>::min(),
                        std::numeric_limits<double>::infinity(),
                        0.1 + 0.2};
  for (int order = 1; order <= 8; ++order) {
    for (int rational = 0; rational <= 1; ++rational) {
      SCOPED_TRACE(testing::Message() << "order " << order << ", rational " << rational);
      // Three poles more than the order: order 8 gives 11 poles and 19 knots.
      const int n = order + 3;
      Record c = make(order, n, rational);
      for (int i = 0; i < 3 * n; ++i) c->poles[i] = coordinate(rng);
      for (int i = 0; i < n + order; ++i) c->knots[i] = i * 0.37;
      // The weights fall between -0.5 and 1.5, so the reader has to take negative ones as they
      // are.
      for (int i = 0; rational && i < n; ++i) c->weights[i] = 0.5 + coordinate(rng) * 1e-6;
      // Done after the random fill, which would otherwise overwrite the special value. The order
      // is below 3 * n, so the index is simply the order.
      c->poles[order % (3 * n)] = odd[order % 6];
      c->periodic = static_cast<int16_t>(order % 2);
      // The flags are carried as numbers and not reduced to 0 or 1: a negative value and the
      // largest 16-bit one must both come back.
      c->closed = -3;
      c->planar = 32767;
      const Record back = read_back(printed(*c));
      ASSERT_NE(back, nullptr);
      expect_same(*c, *back);
    }
  }
}

// A NaN reads back as a NaN.
TEST(KbCurveText, NotANumberReadsBack) {
  Record c = segment();
  c->poles[1] = std::numeric_limits<double>::quiet_NaN();
  // This makes the last knot smaller than the ones before it, and the record is still expected to
  // print and read: neither side insists on ascending knots.
  c->knots[3] = -std::numeric_limits<double>::infinity();
  const std::string text = printed(*c);
  // The word is padded with blanks in front, so the reader must skip them and also accept nan as a
  // number.
  EXPECT_NE(text.find("                   nan "), std::string::npos);
  const Record back = read_back(text);
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(std::isnan(back->poles[1]));
  EXPECT_EQ(back->knots[3], -std::numeric_limits<double>::infinity());
}

// Text ahead of BScurve is skipped; blank lines and spaces between tokens do not matter; the file
// is left right after EndBScurve.
TEST(KbCurveText, SkipsToTheRecordAndStopsAtItsEnd) {
  std::string text = kSegmentText;
  // The 8 characters replaced are "order 2" and its newline. Blank lines now surround the keyword,
  // and several spaces part it from its value.
  text.replace(text.find("order 2\n"), 8, "\n\n   order     2\n\n");
  TextFile f("TAVbsp_curve{\nsome words 1 2 3\n" + text + "}TAVbsp_curve\nnext");
  TAVbsp_curve* c = nullptr;
  int rc = -1;
  KbCurveRead(f.get(), &c, &rc);
  ASSERT_EQ(rc, KB_OK);
  // Takes ownership of the record, so it is released even if a check below fails.
  const Record back(c);
  expect_same(*segment(), *back);
  // The newline after EndBScurve is still unread, so a caller that goes on with the same file must
  // expect it first.
  EXPECT_EQ(f.rest(), "\n}TAVbsp_curve\nnext");
}

// Text that is not a record: refused with nothing allocated, and the file left on the line
// where the record stopped being one.
TEST(KbCurveText, RefusesWhatIsNoRecord) {
  // Changes the first match only. If from does not occur, find returns npos and replace throws, so
  // a misspelt case cannot pass as unchanged text.
  auto with = [](const std::string& from, const std::string& to) {
    std::string t = kSegmentText;
    t.replace(t.find(from), from.size(), to);
    return t;
  };
  struct Case {
    const char* name;
    std::string text;
    int rc;
    int line;
  } cases[] = {
      {"empty file", "", KB_E_FAILED, 1},
      {"no record", "GLine2d{\n}GLine2d\n", KB_E_FAILED, 3},
      {"order 0", with("order 2", "order 0"), KB_E_FAILED, 2},
      {"order beyond a short", with("order 2", "order 40000"), KB_E_FAILED, 2},
      {"order not a number", with("order 2", "order two"), KB_E_FAILED, 2},
      {"order with junk", with("order 2", "order 2x"), KB_E_FAILED, 2},
      {"fewer poles than the order", with("num_poles 2", "num_poles 1"), KB_E_FAILED, 3},
      {"negative pole count", with("num_poles 2", "num_poles -2"), KB_E_FAILED, 3},
      {"huge pole count", with("num_poles 2", "num_poles 16777217"), KB_E_FAILED, 3},
      {"pole count beyond a long", with("num_poles 2", "num_poles 99999999999999999999"),
       KB_E_FAILED, 3},
      {"knots that disagree", with("num_knots 4", "num_knots 5"), KB_E_FAILED, 4},
      {"flag beyond a short", with("closed 0", "closed 65536"), KB_E_FAILED, 9},
      {"misspelt keyword", with("periodic", "Periodic"), KB_E_FAILED, 6},
      {"keywords out of order", with("planar 1\nclosed 0", "closed 0\nplanar 1"), KB_E_FAILED, 8},
      {"a pole that is no number", with("-5.00000000000000000e-01", "-5.0e-01x"), KB_E_FAILED, 12},
      {"a NaN count", with("num_knots 4", "num_knots nan"), KB_E_FAILED, 4},
      {"a knot short", with("1.00000000000000000e+00\nEndBScurve", "EndBScurve"), KB_E_FAILED, 17},
      {"no end", with("EndBScurve\n", ""), KB_E_FAILED, 18},
      {"weights missing", with("rational 0", "rational 1"), KB_E_FAILED, 18},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Taken before the read and compared afterwards: whatever the reader allocated before it met
    // the error must have been released again.
    const int live = KbTestLiveBlocks();
    TextFile f(c.text);
    TAVbsp_curve* record = nullptr;
    int rc = KB_OK;
    KbCurveRead(f.get(), &record, &rc);
    EXPECT_EQ(rc, c.rc);
    EXPECT_EQ(record, nullptr);
    EXPECT_EQ(f.line(), c.line);
    EXPECT_EQ(KbTestLiveBlocks(), live);
  }
}

// A count the text does not back with values claims no memory for them: a header of 2^24 poles
// with a few values allocates one first block and fails at the end of the file.
TEST(KbCurveText, HugeCountsClaimMemoryOnlyAsValuesArrive) {
  std::string text = kSegmentText;
  // Both counts change together, since 16777216 + 2 = 16777218 has to agree or the header itself
  // would be refused. This pole count is the largest one accepted; the refusal test uses one more.
  text.replace(text.find("num_poles 2\nnum_knots 4"), 23, "num_poles 16777216\nnum_knots 16777218");
  // Cuts the text just before the knots line, leaving two rows of poles. The num_knots line does
  // not match, because a space and not a newline follows its keyword.
  text.resize(text.find("knots\n"));
  KbTestFailAllocation(0);
  // Only the difference counts, so earlier requests do not matter. Room for all the poles at once
  // would be 2^24 * 3 doubles, about 400 MB at 8 bytes each.
  const int before = KbTestAllocationRequests();
  int rc = KB_OK;
  EXPECT_EQ(read_back(text, &rc), nullptr);
  EXPECT_EQ(rc, KB_E_FAILED);
  EXPECT_LE(KbTestAllocationRequests() - before, 1);
}

// Every allocation of a read fails in turn: KB_E_NO_MEMORY, nothing left alive.
TEST(KbCurveText, AllocationFailures) {
  Record r = make(3, 4000, 1);  // arrays above one whole block: they grow
  // Each coordinate is its own index, so a block lost or misplaced while the array grows would
  // show in the comparison.
  for (int i = 0; i < 3 * 4000; ++i) r->poles[i] = i;
  for (int i = 0; i < 4003; ++i) r->knots[i] = i;
  for (int i = 0; i < 4000; ++i) r->weights[i] = 1;
  const std::string text = printed(*r);
  // The text is printed beforehand, so the callback covers the reading alone. It runs once for
  // each failure tried and reports the outcome through status.
  qv::test::for_each_allocation_failure([&](int* status) {
    int rc = -1;
    Record back = read_back(text, &rc);
    *status = rc == KB_E_NO_MEMORY ? 6 : rc;
    // A null result has already been checked by read_back; a read that does succeed must give the
    // complete record.
    if (back) expect_same(*r, *back);
  });
}

TEST(KbCurveText, PrintRefusals) {
  Record c = segment();
  TextFile f;
  int rc = KB_OK;
  EXPECT_EQ(KbCurvePrint(nullptr, &rc, c.get(), 0), 0);
  EXPECT_EQ(rc, KB_E_INVALID);
  EXPECT_EQ(KbCurvePrint(f.get(), &rc, nullptr, 0), 0);
  EXPECT_EQ(rc, KB_E_INVALID);
  EXPECT_EQ(KbCurvePrint(f.get(), &rc, c.get(), 1), 0);  // no such format
  EXPECT_EQ(rc, KB_E_INVALID);
  // From here on one field at a time is spoiled and then restored, so each refusal has a single
  // cause.
  c->num_knots = 5;  // disagrees with order + num_poles
  EXPECT_EQ(KbCurvePrint(f.get(), &rc, c.get(), 0), 0);
  EXPECT_EQ(rc, KB_E_INVALID);
  c->num_knots = 4;
  c->rational = 1;  // without weights
  EXPECT_EQ(KbCurvePrint(f.get(), &rc, c.get(), 0), 0);
  EXPECT_EQ(rc, KB_E_INVALID);
  c->rational = 0;
  c->num_boundaries = 1;
  EXPECT_EQ(KbCurvePrint(f.get(), &rc, c.get(), 0), 0);
  EXPECT_EQ(rc, KB_E_INVALID);
  c->num_boundaries = 0;
  EXPECT_EQ(f.contents(), "");                               // nothing written by a refused call
  // The same record prints now, which shows that every field was restored and that the refusals
  // above came from the changes.
  EXPECT_NE(KbCurvePrint(f.get(), nullptr, c.get(), 0), 0);  // a null rc is accepted

  // A file that takes no writes.
  std::FILE* readonly = std::fopen("/dev/null", "r");
  // A null file would be refused with KB_E_INVALID, as at the top of this test, and would not
  // reach the write error meant here.
  ASSERT_NE(readonly, nullptr);
  EXPECT_EQ(KbCurvePrint(readonly, &rc, c.get(), 0), 0);
  EXPECT_EQ(rc, KB_E_FAILED);
  std::fclose(readonly);
}

TEST(KbCurveText, ReadRefusesNullArguments) {
  TextFile f(kSegmentText);
  TAVbsp_curve* c = nullptr;
  int rc = KB_OK;
  KbCurveRead(nullptr, &c, &rc);
  EXPECT_EQ(rc, KB_E_INVALID);
  KbCurveRead(f.get(), nullptr, &rc);
  EXPECT_EQ(rc, KB_E_INVALID);
  // Reads from the file that the refused call above was given, so that call must not have moved
  // past the record.
  KbCurveRead(f.get(), &c, nullptr);  // a null rc is accepted
  const Record back(c);
  EXPECT_NE(back, nullptr);
}
