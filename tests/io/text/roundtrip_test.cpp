// Every record printed and read back is the same record, field by field and bit for bit, with
// and without exchange blocks, alone and one after another in a file; the spline library's text
// read back in mode 1 is the same curve.
#include <gtest/gtest.h>
#include <qvgeom2d.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "tests/io/text/text_fixture.h"

using qv::test::printed;
using qv::test::read_text;
using qv::test::same_record;
using qv::test::same_typed;
using qv::test::TextFile;
using qv::test::TypedCurve;

namespace {

// Samples without an exchange form of one of their blocks.
bool has_exchange_form(const std::string& name) {
  return name != "empty line string" && name != "B-spline without poles";
}

// A double of random bits, never NaN.
double random_double(std::mt19937_64& rng) {
  for (;;) {
    const uint64_t bits = rng();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    if (!std::isnan(v)) return v;
  }
}

}  // namespace

TEST(TextRoundTrip, EveryKindFieldByField) {
  for (qv::test::Sample& sample : qv::test::text_samples()) {
    for (int exchange : {0, 1}) {
      SCOPED_TRACE(sample.name + (exchange ? ", with exchange blocks" : ""));
      if (exchange && !has_exchange_form(sample.name)) continue;
      const std::string text = printed(QVPrint_GTypedCurve2d, *sample.curve.get(), exchange);
      TypedCurve back;
      std::string rest;
      ASSERT_EQ(read_text(QVRead_GTypedCurve2d, text, back.get(), nullptr, &rest), QV_OK);
      EXPECT_TRUE(same_typed(*sample.curve.get(), *back.get()));
      EXPECT_EQ(rest, "\n");  // read up to the closing token
      EXPECT_EQ(printed(QVPrint_GTypedCurve2d, *back.get(), exchange), text);

      TypedCurve by_mode;
      ASSERT_EQ(read_text(QVReadTypedCurveOpt2d, 2, text, by_mode.get()), QV_OK);
      EXPECT_TRUE(same_typed(*sample.curve.get(), *by_mode.get()));
    }
  }
}

TEST(TextRoundTrip, TypedGeometry) {
  GPoint2d point{{-0.125, 1e-300}};
  std::vector<GTypedGeometry2d> geometries = {{&point, QV_TAG_POINT}};
  std::vector<qv::test::Sample> samples = qv::test::corpus();
  for (qv::test::Sample& s : samples) geometries.push_back({s.curve->pCurve, s.curve->type});
  for (const GTypedGeometry2d& g : geometries) {
    SCOPED_TRACE(testing::Message() << "tag " << int(g.type));
    const std::string text = printed(QVPrint_GTypedGeometry2d, g, 1);
    qv::test::TypedGeometry back;
    ASSERT_EQ(read_text(QVRead_GTypedGeometry2d, text, &back.g), QV_OK);
    EXPECT_TRUE(qv::test::same_tagged(g.type, g.pGeometry, back.g.type, back.g.pGeometry));
    qv::test::TypedGeometry by_mode;
    ASSERT_EQ(read_text(QVReadTypedGeometry2d, 2, text, &by_mode.g), QV_OK);
    EXPECT_TRUE(qv::test::same_tagged(g.type, g.pGeometry, by_mode.g.type, by_mode.g.pGeometry));
  }
}

TEST(TextRoundTrip, ComplexStringsAndBoundaries) {
  qv::test::Boundaries b;
  qv::test::sample_boundaries(&b.c);
  for (int exchange : {0, 1}) {
    const std::string text = printed(QVPrint_GBoundaries2d, b.c, exchange);
    qv::test::Boundaries back;
    ASSERT_EQ(read_text(QVRead_GBoundaries2d, text, &back.c), QV_OK);
    EXPECT_TRUE(same_record(b.c, back.c));
    qv::test::Boundaries by_mode;
    ASSERT_EQ(read_text(QVReadBoundaryOpt2d, 2, text, &by_mode.c), QV_OK);
    EXPECT_TRUE(same_record(b.c, by_mode.c));

    const std::string loop = printed(QVPrint_GComplexString2d, b.c.pBoundaries[0], exchange);
    qv::test::ComplexString cs;
    ASSERT_EQ(read_text(QVRead_GComplexString2d, loop, cs.get()), QV_OK);
    EXPECT_TRUE(same_record(b.c.pBoundaries[0], *cs.get()));
  }
}

// Doubles of random bits (every exponent, subnormals, infinities, negative zero) come back bit
// for bit in every kind's block.
TEST(TextRoundTrip, EveryDoubleExactly) {
  std::mt19937_64 rng(62);
  auto r = [&] { return random_double(rng); };
  for (int round = 0; round < 200; ++round) {
    GLine2d line{{r(), r()}, {r(), r()}, r(), r()};
    GTypedCurve2d l{&line, QV_TAG_LINE};
    GArc2d arc{{{r(), r()}, {r(), r()}, r(), static_cast<unsigned char>(rng())}, r(), r()};
    GTypedCurve2d a{&arc, QV_TAG_ARC};
    GRectangle2d rect{{r(), r()}, {r(), r()}, r()};
    GTypedCurve2d re{&rect, QV_TAG_RECTANGLE};
    GPosition2d pts[5];
    double knots[8], weights[5];
    for (GPosition2d& p : pts) p = {r(), r()};
    for (double& k : knots) k = r();
    for (double& w : weights) w = r();
    GLineString2d ls{pts, 5, static_cast<unsigned char>(rng()), static_cast<unsigned char>(rng())};
    GTypedCurve2d s{&ls, QV_TAG_LINE_STRING};
    GBspCurve2d spline{pts, weights, knots, r(), 5, 8, 1, nullptr, 3, 1, 2, 3};
    GTypedCurve2d b{&spline, QV_TAG_BSPLINE};
    for (const GTypedCurve2d* c : {&l, &a, &re, &s, &b}) {
      SCOPED_TRACE(testing::Message() << "round " << round << ", tag " << int(c->type));
      TypedCurve back;
      ASSERT_EQ(read_text(QVRead_GTypedCurve2d, printed(QVPrint_GTypedCurve2d, *c), back.get()),
                QV_OK);
      ASSERT_TRUE(same_typed(*c, *back.get()));
    }
  }
}

// A file of records one after another, as a dump holds them, read back until its end.
TEST(TextRoundTrip, OneAfterAnother) {
  std::vector<qv::test::Sample> samples = qv::test::text_samples();
  TextFile f;
  for (qv::test::Sample& s : samples) {
    int status = -1;
    QVPrint_GTypedCurve2d(f.get(), s.curve.get(), 0, &status);
    ASSERT_EQ(status, QV_OK);
    std::fputs("\n", f.get());
  }
  std::rewind(f.get());
  for (qv::test::Sample& s : samples) {
    SCOPED_TRACE(s.name);
    TypedCurve back;
    int status = -1;
    QVRead_GTypedCurve2d(f.get(), back.get(), &status);
    ASSERT_EQ(status, QV_OK);
    EXPECT_TRUE(same_typed(*s.curve.get(), *back.get()));
  }
  EXPECT_EQ(f.rest(), "\n\n");
}

// The exchange block of each kind read in mode 1: the spline library's text turned into the
// kind is the same curve (its exact B-spline forms agree).
TEST(TextRoundTrip, ExchangeTextInModeOne) {
  auto through_text = [](const GTypedCurve2d& c) {
    const std::string text = printed(QVPrint_GTypedCurve2d, c, 1);
    TypedCurve back(GTypedCurve2d{QVCalloc(1, sizeof(GBspCurve2d)), c.type});
    TextFile f(text);
    int status = -1;
    switch (c.type) {
      case QV_TAG_LINE:
        QVReadLine2d(f.get(), 1, &back.as<GLine2d>(), &status);
        break;
      case QV_TAG_ELLIPSE:
        QVReadEllipse2d(f.get(), 1, &back.as<GEllipse2d>(), &status);
        break;
      case QV_TAG_ARC:
        QVReadArcOpt2d(f.get(), 1, &back.as<GArc2d>(), &status);
        break;
      case QV_TAG_RECTANGLE:
        QVReadRectangle2d(f.get(), 1, &back.as<GRectangle2d>(), &status);
        break;
      case QV_TAG_LINE_STRING:
        QVReadLineString2d(f.get(), 1, &back.as<GLineString2d>(), &status);
        break;
      case QV_TAG_BSPLINE:
        QVReadGBspCurveOpt2d(f.get(), 1, &back.as<GBspCurve2d>(), &status);
        break;
      default:
        status = -2;
    }
    EXPECT_EQ(status, QV_OK);
    return back;
  };
  for (qv::test::Sample& s : qv::test::corpus()) {
    if (s.curve->type == QV_TAG_COMPLEX_STRING) continue;  // a chain has no exchange block
    SCOPED_TRACE(s.name);
    const TypedCurve back = through_text(*s.curve.get());
    if (s.curve->type == QV_TAG_LINE || s.curve->type == QV_TAG_ARC ||
        s.curve->type == QV_TAG_ELLIPSE) {
      // Recognised afresh: the same points, another parameterization.
      GPosition2d a0, a1, b0, b1;
      int status = -1;
      QVGetGTypedCurve2dEndPts(s.curve.get(), &a0, &a1, &status);
      QVGetGTypedCurve2dEndPts(back.get(), &b0, &b1, &status);
      EXPECT_LT(OvDistance(&a0, &b0), 1e-12);
      EXPECT_LT(OvDistance(&a1, &b1), 1e-12);
      double la = 0, lb = 0;
      QVTypedCurveLength2d(s.curve.get(), &la, &status);
      QVTypedCurveLength2d(back.get(), &lb, &status);
      EXPECT_NEAR(la, lb, 1e-9 * la);
    } else {
      EXPECT_TRUE(qv::test::same_curve(*s.curve.get(), *back.get(), 1e-12));
    }
  }

  // A typed curve in mode 1: the tag, then the spline library's text.
  const TypedCurve line = qv::test::line({0, 0}, {3, 4});
  const std::string text = printed(QVPrint_GTypedCurve2d, *line.get(), 1);
  TypedCurve back;
  ASSERT_EQ(read_text(QVReadTypedCurveOpt2d, 1, "103\n" + text, back.get()), QV_OK);
  EXPECT_TRUE(same_typed(*line.get(), *back.get()));
}

// The comparison the round trips rest on sees a change in the last bit of any double, in a
// count, in a code and deep inside nested records.
TEST(TextRoundTrip, ComparisonSeesEveryChange) {
  for (qv::test::Sample& sample : qv::test::text_samples()) {
    if (sample.name != "B-spline with an associated chain") continue;
    const std::string text = printed(QVPrint_GTypedCurve2d, *sample.curve.get());
    TypedCurve back;
    ASSERT_EQ(read_text(QVRead_GTypedCurve2d, text, back.get()), QV_OK);
    ASSERT_TRUE(same_typed(*sample.curve.get(), *back.get()));
    GBspCurve2d& outer = back.as<GBspCurve2d>();
    outer.pKnots[2] = std::nextafter(outer.pKnots[2], 2.0);
    EXPECT_FALSE(same_typed(*sample.curve.get(), *back.get()));
    outer.pKnots[2] = sample.curve.as<GBspCurve2d>().pKnots[2];
    auto& cs = *static_cast<GComplexString2d*>(outer.pCurve->pCurve);
    auto& inner = *static_cast<GBspCurve2d*>(cs.pCurves[1].pCurve);
    auto& line = *static_cast<GLine2d*>(inner.pCurve->pCurve);
    line.end = -line.end;
    EXPECT_FALSE(same_typed(*sample.curve.get(), *back.get()));
    line.end = -line.end;
    cs.form ^= 1;
    EXPECT_FALSE(same_typed(*sample.curve.get(), *back.get()));
  }
}
