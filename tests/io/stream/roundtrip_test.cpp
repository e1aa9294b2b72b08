// Every kind there and back: the record read from a writer's bytes is the same curve, and
// writes the same bytes again.
#include <gtest/gtest.h>
#include <qvgeom2d.h>

#include <cmath>

#include "tests/io/stream/stream_fixture.h"

using qv::test::Bytes;
using qv::test::read_from;
using qv::test::TypedCurve;
using qv::test::written;

namespace {

// The typed curve read back from the bytes of `c`, checked to write those bytes again.
TypedCurve round_trip(const GTypedCurve2d& c) {
  const Bytes bytes = written(QVGTypedCurveWriteToStream2d, c);
  TypedCurve back;
  std::size_t consumed = 0;
  EXPECT_EQ(read_from(QVGTypedCurveReadFromStream2d, bytes, back.get(), &consumed), QV_OK);
  EXPECT_EQ(consumed, bytes.size());
  EXPECT_EQ(written(QVGTypedCurveWriteToStream2d, *back.get()), bytes);
  return back;
}

}  // namespace

TEST(StreamRoundTrip, EveryKindIsTheSameCurve) {
  for (qv::test::Sample& sample : qv::test::stream_samples()) {
    SCOPED_TRACE(sample.name);
    const TypedCurve back = round_trip(*sample.curve.get());
    ASSERT_EQ(back->type, sample.curve->type);
    ASSERT_NE(back->pCurve, nullptr);
    const bool has_shape =
        !sample.name.starts_with("empty") && sample.name != "nested complex strings" &&
        sample.name != "B-spline without poles" && sample.name != "chain holding a fit curve";
    if (back->type == QV_TAG_FIT_CURVE) {
      EXPECT_TRUE(qv::test::same_fit(sample.curve.as<GFitCurve2d>(), back.as<GFitCurve2d>()));
    } else if (has_shape) {
      EXPECT_TRUE(qv::test::same_curve(*sample.curve.get(), *back.get(), 0.0));
    }
  }
}

// Associated curves and nested chains come back as records of their own (no pointer shared with
// the source), down to the innermost associated line.
TEST(StreamRoundTrip, NestedRecordsAreFreshRecords) {
  for (qv::test::Sample& sample : qv::test::stream_samples()) {
    if (sample.name != "B-spline with an associated chain") continue;
    const TypedCurve back = round_trip(*sample.curve.get());
    const GBspCurve2d& outer = back.as<GBspCurve2d>();
    const GBspCurve2d& source = sample.curve.as<GBspCurve2d>();
    ASSERT_NE(outer.pCurve, nullptr);
    EXPECT_NE(outer.pCurve, source.pCurve);
    EXPECT_NE(outer.pPoles, source.pPoles);
    EXPECT_EQ(outer.pWeights[1], 0.5);
    ASSERT_EQ(outer.pCurve->type, QV_TAG_COMPLEX_STRING);
    const auto& cs = *static_cast<const GComplexString2d*>(outer.pCurve->pCurve);
    ASSERT_EQ(cs.numCurves, 2u);
    ASSERT_EQ(cs.pCurves[1].type, QV_TAG_BSPLINE);
    const auto& inner = *static_cast<const GBspCurve2d*>(cs.pCurves[1].pCurve);
    ASSERT_NE(inner.pCurve, nullptr);
    EXPECT_EQ(inner.pCurve->type, QV_TAG_LINE);
    EXPECT_EQ(static_cast<const GLine2d*>(inner.pCurve->pCurve)->end, std::sqrt(2.0));
    return;
  }
  FAIL() << "no sample with an associated chain";
}

// A fit curve read back is the same data for a fit: it fits to the same B-spline as the one
// written; as a B-spline's associated curve or a chain's member it comes back in a record of
// its own.
TEST(StreamRoundTrip, FitCurvesFitTheSameCurveAgain) {
  const auto fitted = [](const GFitCurve2d& f) {
    // A cleared B-spline payload: the fit gives it arrays of its own.
    TypedCurve c(GTypedCurve2d{QVCalloc(1, sizeof(GBspCurve2d)), QV_TAG_BSPLINE});
    int status = -1;
    QVFitCurveToBspCurve2d(&f, &c.as<GBspCurve2d>(), 0, 0, nullptr, nullptr, &status);
    EXPECT_EQ(status, QV_OK);
    return c;
  };
  for (qv::test::Sample& sample : qv::test::fit_samples()) {
    SCOPED_TRACE(sample.name);
    const TypedCurve back = round_trip(*sample.curve.get());
    const GFitCurve2d& f = back.as<GFitCurve2d>();
    EXPECT_NE(f.pPoints, sample.curve.as<GFitCurve2d>().pPoints);
    const TypedCurve a = fitted(sample.curve.as<GFitCurve2d>()), b = fitted(f);
    EXPECT_TRUE(qv::test::same_curve(*a.get(), *b.get(), 0.0));
  }
  for (qv::test::Sample& sample : qv::test::stream_samples()) {
    const GTypedCurve2d* source = nullptr;
    const TypedCurve back = round_trip(*sample.curve.get());
    const GTypedCurve2d* read = nullptr;
    if (sample.name == "B-spline with its fit curve") {
      source = sample.curve.as<GBspCurve2d>().pCurve;
      read = back.as<GBspCurve2d>().pCurve;
    } else if (sample.name == "chain holding a fit curve") {
      source = &sample.curve.as<GComplexString2d>().pCurves[1];
      read = &back.as<GComplexString2d>().pCurves[1];
    } else {
      continue;
    }
    SCOPED_TRACE(sample.name);
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->type, QV_TAG_FIT_CURVE);
    EXPECT_NE(read->pCurve, source->pCurve);
    EXPECT_TRUE(qv::test::same_fit(*static_cast<const GFitCurve2d*>(source->pCurve),
                                   *static_cast<const GFitCurve2d*>(read->pCurve)));
  }
}

// Empty records: nothing allocated for a zero count, and they read back empty.
TEST(StreamRoundTrip, ZeroCountsAllocateNothing) {
  const Bytes ls = written(QVGLineStringWriteToStream2d, GLineString2d{nullptr, 0, 1, 0});
  EXPECT_EQ(ls.size(), 6u);
  qv::test::LineString l;
  l.c.pPoints = reinterpret_cast<GPosition2d*>(&l);  // set null by the reader, not released
  const int live = KbTestLiveBlocks();
  EXPECT_EQ(read_from(QVGLineStringReadFromStream2d, ls, &l.c), QV_OK);
  EXPECT_EQ(l.c.pPoints, nullptr);
  EXPECT_EQ(l.c.numPoints, 0);
  EXPECT_EQ(l.c.form, 1);
  GBspCurve2d empty{};
  QVGBspCurveByNull2d(&empty, nullptr);
  empty.order = 4;
  const Bytes eb = written(QVGBspCurveWriteToStream2d, empty);
  EXPECT_EQ(eb.size(), 4u + 4 + 4 + 8 + 1 + 4);
  qv::test::BspCurve b;
  EXPECT_EQ(read_from(QVGBspCurveReadFromStream2d, eb, &b.curve), QV_OK);
  EXPECT_EQ(b.curve.pPoles, nullptr);
  EXPECT_EQ(b.curve.pKnots, nullptr);
  EXPECT_EQ(b.curve.length, -1.0);
  EXPECT_EQ(KbTestLiveBlocks(), live);
  GComplexString2d cs{};
  EXPECT_EQ(read_from(QVGComplexStringReadFromStream2d, qv::test::Expect().u32(0).u8(0).u8(0), &cs),
            QV_OK);
  EXPECT_EQ(cs.pCurves, nullptr);
  EXPECT_EQ(KbTestLiveBlocks(), live);
  // A fit curve without points, fitted, with both flags set over empty arrays.
  GFitCurve2d empty_fit{};
  empty_fit.fitType = QV_FIT_THROUGH;
  double unused = 0;
  empty_fit.pars = &unused;
  empty_fit.pKnots = &unused;
  const Bytes fb = written(QVGFitCurveWriteToStream2d, empty_fit);
  EXPECT_EQ(fb.size(), 4u + 1 + 1 + 1 + 4 + 4 + 1 + 1 + 4);
  qv::test::FitCurve f;
  EXPECT_EQ(read_from(QVGFitCurveReadFromStream2d, fb, &f.c), QV_OK);
  EXPECT_EQ(f.c.pPoints, nullptr);
  EXPECT_EQ(f.c.pars, nullptr);
  EXPECT_EQ(f.c.pKnots, nullptr);
  EXPECT_EQ(KbTestLiveBlocks(), live);
}

TEST(StreamRoundTrip, BoundariesWithSeveralLoops) {
  qv::test::Boundaries b;
  qv::test::sample_boundaries(&b.c);
  const Bytes bytes = written(QVGBoundariesWriteToStream2d, b.c);
  qv::test::Boundaries back;
  ASSERT_EQ(read_from(QVGBoundariesReadFromStream2d, bytes, &back.c), QV_OK);
  ASSERT_EQ(back.c.numBoundaries, 3u);
  EXPECT_EQ(written(QVGBoundariesWriteToStream2d, back.c), bytes);
  for (uint32_t i = 0; i < 2; ++i) {
    const GComplexString2d& a = b.c.pBoundaries[i];
    const GComplexString2d& r = back.c.pBoundaries[i];
    ASSERT_EQ(a.numCurves, r.numCurves);
    for (uint32_t k = 0; k < a.numCurves; ++k)
      EXPECT_TRUE(qv::test::same_curve(a.pCurves[k], r.pCurves[k], 0.0));
  }
  EXPECT_EQ(back.c.pBoundaries[2].pCurves, nullptr);
}

// Arrays and member lists past the size moved whole (64 KiB) come back complete.
TEST(StreamRoundTrip, LargeArraysAndLongChains) {
  std::vector<GPosition2d> pts(100000);
  for (std::size_t i = 0; i < pts.size(); ++i) pts[i] = {double(i), std::sin(double(i))};
  const GLineString2d ls{pts.data(), static_cast<int32_t>(pts.size()), 1, 1};
  const Bytes bytes = written(QVGLineStringWriteToStream2d, ls);
  EXPECT_EQ(bytes.size(), 6 + 16 * pts.size());
  qv::test::LineString back;
  ASSERT_EQ(read_from(QVGLineStringReadFromStream2d, bytes, &back.c), QV_OK);
  ASSERT_EQ(back.c.numPoints, 100000);
  EXPECT_EQ(std::memcmp(back.c.pPoints, pts.data(), 16 * pts.size()), 0);

  // 5000 members: the member array grows past its first block while the members arrive.
  std::vector<GLine2d> lines(5000);
  std::vector<GTypedCurve2d> members(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    lines[i] = GLine2d{{double(i), 0}, {1, 0}, 0, 1};
    members[i] = GTypedCurve2d{&lines[i], QV_TAG_LINE};
  }
  const GComplexString2d cs{members.data(), 5000, 1, 1};
  const Bytes csb = written(QVGComplexStringWriteToStream2d, cs);
  EXPECT_EQ(csb.size(), 6 + 49 * lines.size());
  qv::test::ComplexString cback;
  ASSERT_EQ(read_from(QVGComplexStringReadFromStream2d, csb, cback.get()), QV_OK);
  ASSERT_EQ(cback->numCurves, 5000u);
  EXPECT_EQ(static_cast<const GLine2d*>(cback->pCurves[4999].pCurve)->rootPoint.x, 4999);
}

// A fit curve of 100000 points with their parameters: past the size read whole, one call an
// element, and back complete.
TEST(StreamRoundTrip, LargeFitCurve) {
  const uint32_t n = 100000;
  std::vector<GPosition2d> pts(n);
  std::vector<double> pars(n);
  for (uint32_t i = 0; i < n; ++i) {
    pts[i] = {double(i), std::cos(double(i))};
    pars[i] = i / double(n - 1);
  }
  GFitCurve2d f{};
  f.numPoints = n;
  f.pPoints = pts.data();
  f.fitType = QV_FIT_THROUGH;
  f.order = 4;
  f.pars = pars.data();
  const Bytes bytes = written(QVGFitCurveWriteToStream2d, f);
  EXPECT_EQ(bytes.size(), 4 + 16 * n + 1 + 1 + 1 + 4 + 4 + 1 + 8 * n + 1);
  qv::test::ScriptedStream s;
  s.data = bytes;
  IStream is = s.stream();
  qv::test::FitCurve back;
  int status = -1;
  QVGFitCurveReadFromStream2d(&is, &back.c, &status);
  ASSERT_EQ(status, QV_OK);
  EXPECT_EQ(s.calls.size(), 1 + n + 6 + n + 1);
  EXPECT_TRUE(qv::test::same_fit(f, back.c));
}

// A file of typed curves one after another, through the FILE * stream.
TEST(StreamRoundTrip, CurvesOneAfterAnotherInAFile) {
  std::FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  IStream s{};
  int status = -1;
  QVStreamOnFile(f, &s, &status);
  std::vector<qv::test::Sample> samples = qv::test::stream_samples();
  for (qv::test::Sample& sample : samples) {
    QVGTypedCurveWriteToStream2d(&s, sample.curve.get(), &status);
    ASSERT_EQ(status, QV_OK) << sample.name;
  }
  std::rewind(f);
  for (qv::test::Sample& sample : samples) {
    SCOPED_TRACE(sample.name);
    TypedCurve back;
    QVGTypedCurveReadFromStream2d(&s, back.get(), &status);
    ASSERT_EQ(status, QV_OK);
    EXPECT_EQ(written(QVGTypedCurveWriteToStream2d, *back.get()),
              written(QVGTypedCurveWriteToStream2d, *sample.curve.get()));
  }
  TypedCurve past;
  QVGTypedCurveReadFromStream2d(&s, past.get(), &status);
  EXPECT_EQ(status, QV_E_NO_SOLUTION);  // the end: not even a tag
  EXPECT_EQ(past->pCurve, nullptr);
  std::fclose(f);
}
