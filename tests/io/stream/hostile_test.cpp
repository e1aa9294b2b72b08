// Readers against hostile bytes: a stream that ends or fails at every byte offset of every kind,
// counts that overflow or contradict each other, unknown tags, nesting past the limit, memory
// running out. Whatever arrives, the reader gives a status, allocates nothing from an unchecked
// count, and leaves a record that its free function releases completely.
#include <gtest/gtest.h>
#include <qvgeom2d.h>

#include <functional>
#include <numeric>

#include "tests/io/stream/stream_fixture.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/hook_recorder.h"

using qv::test::Bytes;
using qv::test::Expect;
using qv::test::read_from;
using qv::test::ScriptedStream;
using qv::test::TypedCurve;
using qv::test::written;

namespace {

// Reads one record from the stream into a fresh record, releases it with the record's own free
// function and returns the reader's status.
using ReadAndFree = std::function<int(IStream*)>;

template <class Record>
ReadAndFree plain(void (*reader)(IStream*, Record*, int*)) {
  return [reader](IStream* s) {
    Record r{};
    int status = -1;
    reader(s, &r, &status);
    return status;
  };
}

ReadAndFree typed() {
  return [](IStream* s) {
    GTypedCurve2d c{reinterpret_cast<void*>(&c), 0};  // stale: the reader sets it null first
    int status = -1, freed = -1;
    QVGTypedCurveReadFromStream2d(s, &c, &status);
    QVGTypedCurveFreeMem2d(&c, &freed);
    EXPECT_EQ(freed, QV_OK);
    return status;
  };
}

ReadAndFree bspline() {
  return [](IStream* s) {
    GBspCurve2d c{};
    int status = -1, freed = -1;
    QVGBspCurveReadFromStream2d(s, &c, &status);
    if (status != QV_OK) {
      EXPECT_EQ(c.pCurve, nullptr) << "the associated curve of a failed read";
    }
    if (c.pCurve) QVGTypedCurveFreeAll2d(c.pCurve, &freed);
    QVGBspCurveFreeMem2d(&c, &freed);
    return status;
  };
}

ReadAndFree line_string() {
  return [](IStream* s) {
    GLineString2d c{};
    int status = -1, freed = -1;
    QVGLineStringReadFromStream2d(s, &c, &status);
    QVLineStringFreePoints2d(&c, &freed);
    return status;
  };
}

ReadAndFree fit_curve() {
  return [](IStream* s) {
    GFitCurve2d c{};
    c.pPoints = reinterpret_cast<GPosition2d*>(&c);  // stale: the reader sets them null first
    c.pars = c.pKnots = reinterpret_cast<double*>(&c);
    c.numKnots = 3;
    int status = -1, freed = -1;
    QVGFitCurveReadFromStream2d(s, &c, &status);
    if (!c.pKnots) {
      EXPECT_EQ(c.numKnots, 0) << "a count without its knots";
    }
    QVFitCurveFreeMem2d(&c, &freed);
    EXPECT_EQ(freed, QV_OK);
    return status;
  };
}

ReadAndFree complex_string() {
  return [](IStream* s) {
    GComplexString2d c{reinterpret_cast<GTypedCurve2d*>(&c), 7, 0, 0};  // stale
    int status = -1, freed = -1;
    QVGComplexStringReadFromStream2d(s, &c, &status);
    QVGComplexStringFreeMem2d(&c, &freed);
    EXPECT_EQ(freed, QV_OK);
    return status;
  };
}

ReadAndFree boundaries() {
  return [](IStream* s) {
    GBoundaries2d c{};
    int status = -1, freed = -1;
    QVGBoundariesReadFromStream2d(s, &c, &status);
    QVGBoundariesFreeMem2d(&c, &freed);
    EXPECT_EQ(freed, QV_OK);
    return status;
  };
}

// A fitted fit curve of two points of order 4 with parameters, up to its knots flag (set).
Expect fit_head() {
  return std::move(Expect()
                       .u32(2)
                       .xy(0, 0)
                       .xy(1, 1)
                       .u8(QV_FIT_THROUGH)
                       .u8(4)
                       .u8(0)
                       .i32(0)
                       .i32(0)
                       .u8(1)
                       .f64(0)
                       .f64(1)
                       .u8(1));
}

struct Case {
  std::string name;
  Bytes bytes;
  ReadAndFree read;
};

// A stream of every kind, read by the reader of its kind.
std::vector<Case> every_kind() {
  std::vector<Case> cases;
  std::vector<qv::test::Sample> samples = qv::test::stream_samples();
  for (qv::test::Sample& s : samples) {
    cases.push_back(
        {"typed " + s.name, written(QVGTypedCurveWriteToStream2d, *s.curve.get()), typed()});
    const auto* payload = s.curve->pCurve;
    switch (s.curve->type) {
      case QV_TAG_BSPLINE:
        cases.push_back(
            {s.name, written(QVGBspCurveWriteToStream2d, s.curve.as<GBspCurve2d>()), bspline()});
        break;
      case QV_TAG_LINE_STRING:
        cases.push_back({s.name, written(QVGLineStringWriteToStream2d, s.curve.as<GLineString2d>()),
                         line_string()});
        break;
      case QV_TAG_COMPLEX_STRING:
        cases.push_back({s.name,
                         written(QVGComplexStringWriteToStream2d, s.curve.as<GComplexString2d>()),
                         complex_string()});
        break;
      case QV_TAG_FIT_CURVE:
        cases.push_back(
            {s.name, written(QVGFitCurveWriteToStream2d, s.curve.as<GFitCurve2d>()), fit_curve()});
        break;
      default:
        break;
    }
    (void)payload;
  }
  qv::test::Boundaries b;
  qv::test::sample_boundaries(&b.c);
  cases.push_back({"boundaries", written(QVGBoundariesWriteToStream2d, b.c), boundaries()});
  const GTransf2d t{{1, 2, 3, 4}, {5, 6}, 7, {1, 0, 1}};
  const GBox2d box{{0, 1}, {2, 3}};
  cases.push_back(
      {"transformation", written(QVGTransfWriteToStream2d, t), plain(QVGTransfReadFromStream2d)});
  cases.push_back({"box", written(QVGBoxWriteToStream2d, box), plain(QVGBoxReadFromStream2d)});
  const GArc2d arc{{{0, 0}, {1, 0}, 1, 1}, 0, 1};
  cases.push_back({"arc", written(QVGArcWriteToStream2d, arc), plain(QVGArcReadFromStream2d)});
  const GLine2d line{{0, 0}, {1, 0}, 0, 1};
  cases.push_back({"line", written(QVGLineWriteToStream2d, line), plain(QVGLineReadFromStream2d)});
  return cases;
}

}  // namespace

// The stream ends (a short count) or fails (an error) after every possible number of bytes:
// status 4 every time, and the record's free leaves no block alive; the whole stream reads.
TEST(StreamHostile, FailureAtEveryByteOffsetOfEveryKind) {
  for (const Case& c : every_kind()) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(c.bytes.empty());
    for (const bool error : {false, true}) {
      for (std::size_t cut = 0; cut <= c.bytes.size(); ++cut) {
        SCOPED_TRACE(testing::Message() << (error ? "error" : "end") << " after " << cut);
        const int live = KbTestLiveBlocks();
        ScriptedStream s;
        s.data = c.bytes;
        s.limit = cut;
        s.fail = error;
        IStream is = s.stream();
        const int status = c.read(&is);
        EXPECT_EQ(status, cut == c.bytes.size() ? QV_OK : QV_E_NO_SOLUTION);
        EXPECT_EQ(KbTestLiveBlocks(), live);
        if (testing::Test::HasFailure()) return;
      }
    }
  }
}

// A writer whose stream ends or fails partway has written a prefix of the record and says 4.
TEST(StreamHostile, WriterStopsAtTheFirstFailedCall) {
  std::vector<qv::test::Sample> samples = qv::test::stream_samples();
  for (qv::test::Sample& sample : samples) {
    SCOPED_TRACE(sample.name);
    const Bytes full = written(QVGTypedCurveWriteToStream2d, *sample.curve.get());
    for (std::size_t cut = 0; cut < full.size(); ++cut) {
      ScriptedStream s;
      s.limit = cut;
      s.fail = cut % 2 == 1;
      IStream is = s.stream();
      int status = -1;
      QVGTypedCurveWriteToStream2d(&is, sample.curve.get(), &status);
      ASSERT_EQ(status, QV_E_NO_SOLUTION) << "cut " << cut;
      ASSERT_LE(s.data.size(), cut);
      ASSERT_TRUE(std::equal(s.data.begin(), s.data.end(), full.begin())) << "cut " << cut;
      // Nothing is asked of the stream after the failed call: every call before the last one
      // fitted within the cut, the last one did not.
      ASSERT_FALSE(s.calls.empty());
      const std::size_t before =
          std::accumulate(s.calls.begin(), s.calls.end() - 1, std::size_t{0});
      ASSERT_LE(before, cut);
      ASSERT_GT(before + s.calls.back(), cut);
    }
  }
}

// The Part's truncations: inside the knot array the poles and weights are complete and the knots
// allocated; three points with 40 bytes after the head fail.
TEST(StreamHostile, TruncatedArraysStayAttachedForTheFree) {
  GPosition2d poles[3] = {{0, 0}, {1, 1}, {2, 0}};
  double knots[6] = {0, 0, 0, 1, 1, 1};
  double weights[3] = {1, 0.5, 1};
  const GBspCurve2d c{poles, weights, knots, -1, 3, 6, 1, nullptr, 3, 1, 1, 0};
  const Bytes bytes = written(QVGBspCurveWriteToStream2d, c);
  const std::size_t into_knots = 4 + 48 + 4 + 24 + 4 + 20;
  qv::test::BspCurve r;
  ScriptedStream s;
  s.data = Bytes(bytes.begin(), bytes.begin() + static_cast<long>(into_knots));
  IStream is = s.stream();
  int status = -1;
  QVGBspCurveReadFromStream2d(&is, &r.curve, &status);
  EXPECT_EQ(status, QV_E_NO_SOLUTION);
  ASSERT_NE(r.curve.pPoles, nullptr);
  ASSERT_NE(r.curve.pWeights, nullptr);
  ASSERT_NE(r.curve.pKnots, nullptr);
  EXPECT_EQ(r.curve.pPoles[2].x, 2);
  EXPECT_EQ(r.curve.pWeights[1], 0.5);
  EXPECT_EQ(r.curve.numKnots, 6u);

  // A fit curve cut inside its parameters: the points complete, the parameters attached, no
  // knots yet (and their count 0).
  const Bytes fit = fit_head().i32(6).bytes(Bytes(48, 0));
  qv::test::FitCurve f;
  EXPECT_EQ(read_from(QVGFitCurveReadFromStream2d,
                      Bytes(fit.begin(), fit.begin() + 4 + 32 + 11 + 9), &f.c),
            QV_E_NO_SOLUTION);
  ASSERT_NE(f.c.pPoints, nullptr);
  EXPECT_EQ(f.c.pPoints[1].y, 1);
  ASSERT_NE(f.c.pars, nullptr);
  EXPECT_EQ(f.c.pars[0], 0);
  EXPECT_EQ(f.c.pKnots, nullptr);
  EXPECT_EQ(f.c.numKnots, 0);
  // ... and inside its knots: the knots attached with their count.
  qv::test::FitCurve k;
  EXPECT_EQ(read_from(QVGFitCurveReadFromStream2d, Bytes(fit.begin(), fit.end() - 1), &k.c),
            QV_E_NO_SOLUTION);
  ASSERT_NE(k.c.pKnots, nullptr);
  EXPECT_EQ(k.c.numKnots, 6);

  qv::test::LineString l;
  const Bytes three = Expect().u32(3).u8(1).u8(1).bytes(Bytes(40, 0));
  EXPECT_EQ(read_from(QVGLineStringReadFromStream2d, three, &l.c), QV_E_NO_SOLUTION);
  EXPECT_EQ(l.c.numPoints, 3);
  EXPECT_NE(l.c.pPoints, nullptr);
}

// Counts that no real record has, or that contradict each other: status 4 before anything is
// allocated from them (no block comes alive during the read), whatever follows.
TEST(StreamHostile, CountsThatOverflowOrContradict) {
  const Bytes tail(64, 0);
  struct C {
    const char* name;
    Bytes bytes;
    ReadAndFree read;
    int arrays_before;  // arrays read before the refused count
  };
  const std::vector<C> cases = {
      {"poles whose byte size wraps in 32 bits", Expect().u32(0x10000001u).bytes(tail), bspline(),
       0},
      {"2^31 - 1 poles", Expect().u32(0x7FFFFFFFu).bytes(tail), bspline(), 0},
      {"one pole past the cap", Expect().u32((1u << 24) + 1).bytes(tail), bspline(), 0},
      {"knots wrap", Expect().u32(1).xy(0, 0).i32(0).u32(0xFFFFFFFFu).bytes(tail), bspline(), 1},
      {"fewer knots than poles + 1", Expect().u32(2).xy(0, 0).xy(1, 1).i32(0).u32(2).bytes(tail),
       bspline(), 1},
      {"more knots than poles + 255", Expect().u32(1).xy(0, 0).i32(0).u32(257).bytes(tail),
       bspline(), 1},
      {"knots without poles past 255", Expect().u32(0).i32(0).u32(256).bytes(tail), bspline(), 0},
      {"2^32 - 1 points", Expect().u32(0xFFFFFFFFu).u8(0).u8(0).bytes(tail), line_string(), 0},
      {"2^31 points (negative as a field)", Expect().u32(0x80000000u).u8(0).u8(0).bytes(tail),
       line_string(), 0},
      {"2^32 - 1 members", Expect().u32(0xFFFFFFFFu).u8(0).u8(0).bytes(tail), complex_string(), 0},
      {"one member past the cap", Expect().u32((1u << 20) + 1).u8(0).u8(0).bytes(tail),
       complex_string(), 0},
      {"2^32 - 1 loops", Expect().u32(0xFFFFFFFFu).bytes(tail), boundaries(), 0},
      {"fit-curve points whose byte size wraps", Expect().u32(0x10000001u).bytes(tail), fit_curve(),
       0},
      {"2^32 - 1 fit-curve points", Expect().u32(0xFFFFFFFFu).bytes(tail), fit_curve(), 0},
      {"one fit-curve point past the cap", Expect().u32((1u << 24) + 1).bytes(tail), fit_curve(),
       0},
      {"a negative knot count", fit_head().i32(-1).bytes(tail), fit_curve(), 2},
      {"knot count 2^31 - 1", fit_head().i32(0x7FFFFFFF).bytes(tail), fit_curve(), 2},
      {"more knots than a fit of the points has", fit_head().i32(2 + 2 * 4 + 3).bytes(tail),
       fit_curve(), 2},
  };
  for (const C& c : cases) {
    SCOPED_TRACE(c.name);
    const int live = KbTestLiveBlocks();
    ScriptedStream s;
    s.data = c.bytes;
    IStream is = s.stream();
    KbTestFailAllocation(c.arrays_before + 1);  // one allocation more would show as status 6
    EXPECT_EQ(c.read(&is), QV_E_NO_SOLUTION);
    EXPECT_EQ(KbTestAllocationFailed(), 0) << "allocated from a refused count";
    KbTestFailAllocation(0);
    EXPECT_EQ(KbTestLiveBlocks(), live);
  }
}

// The order byte arrives after the knots: a count that disagrees with it fails then, with the
// arrays attached for the free. An empty record (no poles) reads back whatever its order.
TEST(StreamHostile, KnotCountMustMatchTheOrder) {
  const auto curve = [](uint32_t knots, unsigned order) {
    Expect e;
    e.u32(2).xy(0, 0).xy(1, 1).i32(0).u32(knots);
    for (uint32_t i = 0; i < knots; ++i) e.f64(i);
    return std::move(e.f64(-1).u8(0).u8(order).u8(1).u8(2).u8(0));
  };
  struct C {
    const char* name;
    Bytes bytes;
    int status;
  };
  const C cases[] = {
      {"order 2, 4 knots", curve(4, 2), QV_OK},
      {"order 3, 4 knots", curve(4, 3), QV_E_NO_SOLUTION},
      {"order 0, 2 poles + 0", curve(3, 0), QV_E_NO_SOLUTION},
      {"order 1, 3 knots", curve(3, 1), QV_OK},
      {"no poles, 4 knots, order 4",
       Expect().u32(0).i32(0).u32(4).f64(0).f64(0).f64(1).f64(1).f64(-1).u8(0).u8(4).u8(0).u8(0).u8(
           0),
       QV_OK},
      {"no poles, no knots, order 0",
       Expect().u32(0).i32(1).u32(0).f64(-1).u8(0).u8(0).u8(0).u8(0).u8(0), QV_OK},
  };
  for (const C& c : cases) {
    SCOPED_TRACE(c.name);
    qv::test::BspCurve r;
    EXPECT_EQ(read_from(QVGBspCurveReadFromStream2d, c.bytes, &r.curve), c.status);
    if (c.status != QV_OK) {
      EXPECT_NE(r.curve.pKnots, nullptr);
    }
  }
  // The writer refuses what the reader would refuse, before writing a byte.
  GPosition2d poles[2] = {{0, 0}, {1, 1}};
  double knots[4] = {0, 0, 1, 1};
  const GBspCurve2d bad{poles, nullptr, knots, -1, 2, 4, 0, nullptr, 3, 0, 0, 0};
  EXPECT_TRUE(written(QVGBspCurveWriteToStream2d, bad, QV_E_INVALID_ARG).empty());
  const GBspCurve2d no_weights{poles, nullptr, knots, -1, 2, 4, 1, nullptr, 2, 0, 0, 0};
  EXPECT_TRUE(written(QVGBspCurveWriteToStream2d, no_weights, QV_E_INVALID_ARG).empty());
  const GBspCurve2d no_knots{poles, nullptr, nullptr, -1, 2, 4, 0, nullptr, 2, 0, 0, 0};
  EXPECT_TRUE(written(QVGBspCurveWriteToStream2d, no_knots, QV_E_INVALID_ARG).empty());
  const GLineString2d negative{poles, -1, 0, 0};
  EXPECT_TRUE(written(QVGLineStringWriteToStream2d, negative, QV_E_INVALID_ARG).empty());
  const GLineString2d no_points{nullptr, 2, 0, 0};
  EXPECT_TRUE(written(QVGLineStringWriteToStream2d, no_points, QV_E_INVALID_ARG).empty());
  const GComplexString2d no_members{nullptr, 2, 0, 0};
  EXPECT_TRUE(written(QVGComplexStringWriteToStream2d, no_members, QV_E_INVALID_ARG).empty());
  const GBoundaries2d no_loops{nullptr, 1};
  EXPECT_TRUE(written(QVGBoundariesWriteToStream2d, no_loops, QV_E_INVALID_ARG).empty());
}

// A fit curve's knot count is checked against its points and order: numPoints + 2 order + 2
// knots read back, one more is refused before the knots are allocated; the writer refuses what
// the reader would refuse, and writes a points-only record whatever its knot fields hold.
TEST(StreamHostile, FitCurveKnotCountsWithinWhatAFitHas) {
  const auto with_knots = [](int32_t count) {
    Expect e = fit_head();
    e.i32(count);
    for (int32_t i = 0; i < count; ++i) e.f64(i);
    return e;
  };
  qv::test::FitCurve most;
  EXPECT_EQ(read_from(QVGFitCurveReadFromStream2d, with_knots(12), &most.c), QV_OK);
  EXPECT_EQ(most.c.numKnots, 12);
  qv::test::FitCurve over;
  EXPECT_EQ(read_from(QVGFitCurveReadFromStream2d, with_knots(13), &over.c), QV_E_NO_SOLUTION);
  EXPECT_EQ(over.c.pKnots, nullptr);
  EXPECT_EQ(over.c.numKnots, 0);
  EXPECT_NE(over.c.pars, nullptr);  // what came before stays for the free

  GPosition2d points[2] = {{0, 0}, {1, 1}};
  double knots[13] = {};
  GFitCurve2d f{};
  f.numPoints = 2;
  f.pPoints = points;
  f.fitType = QV_FIT_THROUGH;
  f.order = 4;
  f.pKnots = knots;
  for (const int32_t count : {-1, 13, INT32_MIN}) {
    SCOPED_TRACE(count);
    f.numKnots = count;
    EXPECT_TRUE(written(QVGFitCurveWriteToStream2d, f, QV_E_INVALID_ARG).empty());
  }
  f.numKnots = 12;
  EXPECT_EQ(written(QVGFitCurveWriteToStream2d, f).size(),
            4u + 32 + 1 + 1 + 1 + 4 + 4 + 1 + 1 + 4 + 96);
  f.numKnots = -1;
  f.fitType = QV_FIT_POINTS;  // the knots are no part of the record
  EXPECT_EQ(written(QVGFitCurveWriteToStream2d, f).size(), 4u + 32 + 1);
  const GFitCurve2d no_points{2, nullptr, 0, 0, 0, 0, 0, {}, 0, {}, nullptr, 0, nullptr};
  EXPECT_TRUE(written(QVGFitCurveWriteToStream2d, no_points, QV_E_INVALID_ARG).empty());
  GFitCurve2d too_many{};
  too_many.numPoints = (1u << 24) + 1;
  too_many.pPoints = points;
  EXPECT_TRUE(written(QVGFitCurveWriteToStream2d, too_many, QV_E_INVALID_ARG).empty());
}

// Tags without a stream layout: the reader keeps the tag, allocates nothing and says 5; the
// writer has written the tag byte and says 5.
TEST(StreamHostile, UnknownTagsInBothDirections) {
  for (const unsigned tag : {0u, 1u, 102u, 125u, 140u, 146u, 150u, 151u, 200u, 255u}) {
    SCOPED_TRACE(tag);
    const int live = KbTestLiveBlocks();
    GTypedCurve2d c{};
    EXPECT_EQ(read_from(QVGTypedCurveReadFromStream2d, Expect().u8(tag).bytes(Bytes(64, 1)), &c),
              QV_E_INVALID_ARG);
    EXPECT_EQ(c.type, tag);
    EXPECT_EQ(c.pCurve, nullptr);
    EXPECT_EQ(KbTestLiveBlocks(), live);

    GPoint2d payload{{1, 2}};
    const GTypedCurve2d w{&payload, static_cast<unsigned char>(tag)};
    EXPECT_EQ(written(QVGTypedCurveWriteToStream2d, w, QV_E_INVALID_ARG), Expect().u8(tag).get());
  }
  // A member with an unknown tag stops the complex string there; the free releases the rest.
  const Bytes cs =
      Expect().u32(3).u8(0).u8(0).u8(QV_TAG_LINE).bytes(Bytes(48, 0)).u8(140).bytes(Bytes(64, 0));
  ScriptedStream s;
  s.data = cs;
  IStream is = s.stream();
  EXPECT_EQ(complex_string()(&is), QV_E_INVALID_ARG);
}

// Chains nested in chains and associated curves in associated curves: 64 typed curves deep read
// back, one more fails with 4 (and frees cleanly); a writer refuses the same depth, so a record
// that holds itself cannot run the stack out.
TEST(StreamHostile, NestingIsLimited) {
  const auto nested_chains = [](int depth) {
    Expect e;
    for (int i = 0; i < depth - 1; ++i) e.u8(QV_TAG_COMPLEX_STRING).u32(1).u8(0).u8(0);
    return std::move(e.u8(QV_TAG_COMPLEX_STRING).u32(0).u8(0).u8(0));
  };
  const auto nested_splines = [](int depth) {
    Expect e;
    for (int i = 1; i < depth; ++i) e.u8(QV_TAG_BSPLINE).u32(0).i32(0).u32(0).f64(-1).u8(1);
    e.u8(QV_TAG_LINE).bytes(Bytes(48, 0));  // the innermost typed curve
    for (int i = 1; i < depth; ++i) e.u8(0).u8(0).u8(0).u8(0);
    return e;
  };
  for (const auto& make :
       {std::function<Expect(int)>(nested_chains), std::function<Expect(int)>(nested_splines)}) {
    const Bytes ok = make(64).get();
    TypedCurve r;
    EXPECT_EQ(read_from(QVGTypedCurveReadFromStream2d, ok, r.get()), QV_OK);
    EXPECT_EQ(written(QVGTypedCurveWriteToStream2d, *r.get()).size(), ok.size());
    // One level more, inside a typed curve that is already open: refused at the innermost.
    const Bytes deep = make(65).get();
    ScriptedStream s;
    s.data = deep;
    IStream is = s.stream();
    EXPECT_EQ(typed()(&is), QV_E_NO_SOLUTION);
    EXPECT_LT(s.position, deep.size());
    // The writer refuses the 65th level.
    TypedCurve wrapper = qv::test::make_typed(QV_TAG_COMPLEX_STRING);
    auto& cs = wrapper.as<GComplexString2d>();
    cs.pCurves = static_cast<GTypedCurve2d*>(QVCalloc(1, sizeof(GTypedCurve2d)));
    cs.numCurves = 1;
    cs.pCurves[0] = *r.get();
    *r.get() = GTypedCurve2d{};
    const Bytes refused = written(QVGTypedCurveWriteToStream2d, *wrapper.get(), QV_E_INVALID_ARG);
    EXPECT_LT(refused.size(), deep.size());  // the levels above were written before the refusal
  }
  // A B-spline whose associated curve is the B-spline itself.
  GPosition2d poles[2] = {{0, 0}, {1, 1}};
  double knots[4] = {0, 0, 1, 1};
  GBspCurve2d self{poles, nullptr, knots, -1, 2, 4, 0, nullptr, 2, 0, 0, 0};
  GTypedCurve2d loop{&self, QV_TAG_BSPLINE};
  self.pCurve = &loop;
  qv::test::HookRecorder hooks;
  int status = -1;
  ScriptedStream s;
  IStream is = s.stream();
  QVGTypedCurveWriteToStream2d(&is, &loop, &status);
  EXPECT_EQ(status, QV_E_INVALID_ARG);
}

// Memory that runs out at any allocation of a read: status 6 and nothing left once freed.
TEST(StreamHostile, EveryAllocationFailureOfARead) {
  for (const Case& c : every_kind()) {
    SCOPED_TRACE(c.name);
    qv::test::for_each_allocation_failure([&](int* status) {
      ScriptedStream s;
      s.data = c.bytes;
      IStream is = s.stream();
      *status = c.read(&is);
    });
  }
}

// Host streams that misreport: more bytes done than asked, or an error with every byte moved.
TEST(StreamHostile, StreamsThatMisreport) {
  struct Liar {
    static int read_more(void*, void*, uint32_t count, uint32_t* done) {
      *done = count + 1;
      return 0;
    }
    static int read_error(void*, void* buffer, uint32_t count, uint32_t* done) {
      std::memset(buffer, 0, count);
      *done = count;
      return -1;
    }
    static int write_more(void*, const void*, uint32_t count, uint32_t* done) {
      *done = count + 1;
      return 0;
    }
  };
  GPosition2d p{};
  int status = -1;
  IStream more{Liar::read_more, Liar::write_more, nullptr};
  QVGPositionReadFromStream2d(&more, &p, &status);
  EXPECT_EQ(status, QV_E_NO_SOLUTION);
  QVGPositionWriteToStream2d(&more, &p, &status);
  EXPECT_EQ(status, QV_E_NO_SOLUTION);
  IStream error{Liar::read_error, nullptr, nullptr};
  GTypedCurve2d c{};
  QVGTypedCurveReadFromStream2d(&error, &c, &status);
  EXPECT_EQ(status, QV_E_NO_SOLUTION);
  EXPECT_EQ(c.pCurve, nullptr);
}

// A large array read in pieces: a stream that ends in its second piece leaves the points null
// (the partial block released), the count as read.
TEST(StreamHostile, ALargeArrayCutShortHoldsNoMemory) {
  const uint32_t n = 20000;  // 320000 bytes: past the 64 KiB moved whole
  Expect e;
  e.u32(n).u8(0).u8(0);
  for (uint32_t i = 0; i < 5000; ++i) e.xy(i, i);
  const int live = KbTestLiveBlocks();
  {
    qv::test::LineString l;
    EXPECT_EQ(read_from(QVGLineStringReadFromStream2d, e.get(), &l.c), QV_E_NO_SOLUTION);
    EXPECT_EQ(l.c.pPoints, nullptr);
    EXPECT_EQ(l.c.numPoints, static_cast<int32_t>(n));
    EXPECT_EQ(KbTestLiveBlocks(), live);
  }
  // The same for a fit curve's points, which arrive one call a point.
  {
    ScriptedStream s;
    Expect f;
    f.u32(n);
    for (uint32_t i = 0; i < 5000; ++i) f.xy(i, i);
    s.data = f.get();
    IStream is = s.stream();
    qv::test::FitCurve c;
    int status = -1;
    QVGFitCurveReadFromStream2d(&is, &c.c, &status);
    EXPECT_EQ(status, QV_E_NO_SOLUTION);
    EXPECT_EQ(c.c.pPoints, nullptr);
    EXPECT_EQ(c.c.numPoints, n);
    EXPECT_EQ(s.calls.size(), 1u + 5000 + 1);  // the count, the points there, the one missing
    EXPECT_EQ(KbTestLiveBlocks(), live);
  }
  // The count at the cap with a few bytes behind it claims at most the first piece.
  ScriptedStream s;
  s.data = Expect().u32(1u << 24).u8(0).u8(0).bytes(Bytes(100, 0));
  IStream is = s.stream();
  KbTestFailAllocation(2);  // a second allocation would be a growth past the first piece
  EXPECT_EQ(line_string()(&is), QV_E_NO_SOLUTION);
  EXPECT_EQ(KbTestAllocationFailed(), 0);
  KbTestFailAllocation(0);
}
