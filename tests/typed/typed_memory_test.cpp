// Typed curves and their payloads: allocation, the free family under every ownership case,
// copies and allocation failure.
#include <gtest/gtest.h>
#include <qvgeom2d.h>

#include "platform/kelbra/api/kelbra_testing.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/corpus.h"
#include "tests/support/hook_recorder.h"

using qv::test::TypedCurve;

TEST(TypedMemory, AllocSizesTheArraysOfLineStringsAndSplines) {
  TypedCurve s = qv::test::make_typed(QV_TAG_LINE_STRING, 7);
  EXPECT_EQ(s->type, QV_TAG_LINE_STRING);
  EXPECT_EQ(s.as<GLineString2d>().numPoints, 7);
  EXPECT_NE(s.as<GLineString2d>().pPoints, nullptr);

  TypedCurve b = qv::test::make_typed(QV_TAG_BSPLINE, 6, 4, 1);
  const GBspCurve2d& c = b.as<GBspCurve2d>();
  EXPECT_EQ(c.numPoles, 6u);
  EXPECT_EQ(c.numKnots, 10u);
  EXPECT_EQ(c.order, 4);
  EXPECT_NE(c.pWeights, nullptr);
  EXPECT_EQ(c.pCurve, nullptr);

  TypedCurve a = qv::test::make_typed(QV_TAG_ARC);  // a bare, zeroed payload
  EXPECT_EQ(a.as<GArc2d>().startAngle, 0.0);
}

TEST(TypedMemory, TagsWithoutAKindAreRefused) {
  struct Case {
    unsigned char tag;
    int status;
  };
  // 140 is a typed geometry only; 150 and 151 have no record kind in this build.
  for (const Case c : {Case{0, QV_E_INVALID_ARG}, Case{QV_TAG_POINT, QV_E_INVALID_ARG},
                       Case{QV_TAG_BOUNDARIES, QV_E_INVALID_ARG}, Case{200, QV_E_INVALID_ARG}}) {
    SCOPED_TRACE(int(c.tag));
    GTypedCurve2d t{};
    int s = -1;
    QVGTypedCurve2dAllocMem(c.tag, 3, 2, 0, &t, &s);
    EXPECT_EQ(s, c.status);
    EXPECT_EQ(t.pCurve, nullptr);  // nothing allocated
  }
}

// Freeing is safe however the typed curve came to be: a second free does nothing, FreeAll takes
// the record too, FreeFields keeps the payload, and a payload shared with a typed geometry is
// released once, by its owner.
TEST(TypedMemory, FreeFamilyUnderEveryOwnership) {
  const int live = KbTestLiveBlocks();
  {
    GTypedCurve2d t{};
    int s = -1;
    QVGTypedCurve2dAllocMem(QV_TAG_BSPLINE, 5, 3, 0, &t, &s);
    ASSERT_EQ(s, QV_OK);
    QVGTypedCurveFreeMem2d(&t, &s);
    EXPECT_EQ(s, QV_OK);
    EXPECT_EQ(t.pCurve, nullptr);
    QVGTypedCurveFreeMem2d(&t, &s);  // a second free is harmless
    EXPECT_EQ(s, QV_OK);
  }
  EXPECT_EQ(KbTestLiveBlocks(), live);
  {
    auto* t = static_cast<GTypedCurve2d*>(QVCalloc(1, sizeof(GTypedCurve2d)));
    int s = -1;
    QVGTypedCurve2dAllocMem(QV_TAG_LINE_STRING, 4, 0, 0, t, &s);
    ASSERT_EQ(s, QV_OK);
    QVGTypedCurveFreeAll2d(t, &s);  // payload, points and the record
    EXPECT_EQ(s, QV_OK);
    QVGTypedCurveFreeAll2d(nullptr, &s);
    EXPECT_EQ(s, QV_OK);
  }
  EXPECT_EQ(KbTestLiveBlocks(), live);
  {
    TypedCurve t = qv::test::make_typed(QV_TAG_BSPLINE, 5, 3, 1);
    void* payload = t->pCurve;
    int s = -1;
    QVTypedCurveFreeFields2d(t.get(), &s);
    EXPECT_EQ(s, QV_OK);
    EXPECT_EQ(t->pCurve, payload);
    EXPECT_EQ(t.as<GBspCurve2d>().pPoles, nullptr);
    EXPECT_EQ(t.as<GBspCurve2d>().pWeights, nullptr);
  }
  EXPECT_EQ(KbTestLiveBlocks(), live);
  {
    GTypedGeometry2d g{};
    const GTypedGeometry2d model{nullptr, QV_TAG_LINE};
    int s = -1;
    QVTypedGeometry2dAllocWithGeom(&model, &g, &s);
    ASSERT_EQ(s, QV_OK);
    GTypedCurve2d shared{};
    QVTypedGeomToTypedCurve2d(&g, &shared, &s);
    ASSERT_EQ(s, QV_OK);
    EXPECT_EQ(shared.pCurve, g.pGeometry);  // shared, not copied
    QVGTypedGeometryFreeMem2d(&g, &s);      // the geometry owns it
    EXPECT_EQ(s, QV_OK);
  }
  EXPECT_EQ(KbTestLiveBlocks(), live);
}

// A B-spline payload owns its associated curve: the typed free releases it with the arrays.
TEST(TypedMemory, FreeReleasesAnAssociatedCurve) {
  const int live = KbTestLiveBlocks();
  {
    TypedCurve b = qv::test::bspline(2, {{0, 0}, {1, 1}}, {0, 0, 1, 1});
    auto* assoc = static_cast<GTypedCurve2d*>(QVCalloc(1, sizeof(GTypedCurve2d)));
    int s = -1;
    QVGTypedCurve2dAllocMem(QV_TAG_LINE_STRING, 3, 0, 0, assoc, &s);
    ASSERT_EQ(s, QV_OK);
    b.as<GBspCurve2d>().pCurve = assoc;
  }
  EXPECT_EQ(KbTestLiveBlocks(), live);
}

TEST(TypedMemory, CopyWithAllocOfEveryKindIsTheSameCurve) {
  for (qv::test::Sample& sample : qv::test::corpus()) {
    SCOPED_TRACE(sample.name);
    TypedCurve copy;
    int s = -1;
    QVGTypedCurveCopyWithAlloc2d(sample.curve.get(), copy.get(), &s);
    ASSERT_EQ(s, QV_OK);
    EXPECT_EQ(copy->type, sample.curve->type);
    EXPECT_NE(copy->pCurve, sample.curve->pCurve);
    EXPECT_TRUE(qv::test::same_curve(*copy.get(), *sample.curve.get(), 0.0));
  }
}

TEST(TypedMemory, CopyIntoAnExistingPayload) {
  for (qv::test::Sample& sample : qv::test::corpus()) {
    SCOPED_TRACE(sample.name);
    TypedCurve target;
    int s = -1;
    QVTypedCurve2dAllocWithCurve(sample.curve.get(), target.get(), &s);
    ASSERT_EQ(s, QV_OK);
    QVTypedCurveCopy2d(sample.curve.get(), target.get(), &s);
    ASSERT_EQ(s, QV_OK);
    EXPECT_TRUE(qv::test::same_curve(*target.get(), *sample.curve.get(), 0.0));
  }
  GTypedCurve2d empty{nullptr, QV_TAG_LINE};
  TypedCurve line = qv::test::line({0, 0}, {1, 0});
  int s = -1;
  QVTypedCurveCopy2d(line.get(), &empty, &s);  // no payload to copy into
  EXPECT_EQ(s, QV_E_INVALID_ARG);
}

TEST(TypedMemory, EveryAllocatingPathReleasesWhatItTookOnFailure) {
  for (qv::test::Sample& sample : qv::test::corpus()) {
    SCOPED_TRACE(sample.name);
    qv::test::for_each_allocation_failure(
        [&](int* status) {
          GTypedCurve2d copy{};
          QVGTypedCurveCopyWithAlloc2d(sample.curve.get(), &copy, status);
          int s = QV_OK;
          QVGTypedCurveFreeMem2d(&copy, &s);  // the caller's cleanup
        },
        {QV_E_NO_MEMORY, QV_E_FAILED});
    qv::test::for_each_allocation_failure(
        [&](int* status) {
          GTypedGeometry2d g{};
          QVTypedCurveToTypedGeom2d(sample.curve.get(), 0, &g, status);
          int s = QV_OK;
          QVGTypedGeometryFreeMem2d(&g, &s);
        },
        {QV_E_NO_MEMORY, QV_E_FAILED});
  }
}
