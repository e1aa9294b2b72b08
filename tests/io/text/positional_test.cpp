// The positional (older) forms, the readers by mode, the B-spline found by its header and the
// older typed-curve form.
#include <gtest/gtest.h>
#include <qvgeom2d.h>
#include <unistd.h>

#include <cmath>
#include <numbers>
#include <string>

#include "tests/io/text/text_fixture.h"

using qv::test::printed;
using qv::test::read_text;
using qv::test::same_record;
using qv::test::TextFile;
using qv::test::TypedCurve;

TEST(TextPositional, ElementaryCurves) {
  GLine2d line{};
  int line_no = 0;
  ASSERT_EQ(read_text(QVReadLine2d, 0, "1 2\n0.6 0.8\n-1 4\nnext", &line, &line_no), QV_OK);
  EXPECT_TRUE(same_record(line, GLine2d{{1, 2}, {0.6, 0.8}, -1, 4}));
  EXPECT_EQ(line_no, 3);

  GEllipse2d e{};
  ASSERT_EQ(read_text(QVReadEllipse2d, 0, "0 1 2 0 0.5 0", &e), QV_OK);
  EXPECT_TRUE(same_record(e, GEllipse2d{{0, 1}, {2, 0}, 0.5, 0}));

  GArc2d arc{};
  ASSERT_EQ(read_text(QVReadArcOpt2d, 0, "0 0 1 0 1 1 0.5 2.5", &arc), QV_OK);
  EXPECT_TRUE(same_record(arc, GArc2d{{{0, 0}, {1, 0}, 1, 1}, 0.5, 2.5}));
  GArc2d plain{};
  ASSERT_EQ(read_text(QVReadArc2d, "0 0 1 0 1 1 0.5 2.5", &plain), QV_OK);
  EXPECT_TRUE(same_record(arc, plain));
  // A damaged arc is a failure, with the line where it was found.
  EXPECT_EQ(read_text(QVReadArc2d, "0 0 1 0\n1 1 0.5 x", &plain, &line_no), QV_E_FAILED);
  EXPECT_EQ(line_no, 2);
  EXPECT_EQ(read_text(QVReadArc2d, "0 0 1 0 1", &plain), QV_E_FAILED);

  GRectangle2d r{};
  ASSERT_EQ(read_text(QVReadRectangle2d, 0, "1 1\n3 1\n0.5\n", &r), QV_OK);
  EXPECT_TRUE(same_record(r, GRectangle2d{{1, 1}, {3, 1}, 0.5}));

  qv::test::LineString ls;
  ASSERT_EQ(read_text(QVReadLineString2d, 0, "3  0 0  1 0  1 1  1 2", &ls.c), QV_OK);
  ASSERT_EQ(ls.c.numPoints, 3);
  EXPECT_EQ(ls.c.pPoints[2].y, 1.0);
  EXPECT_EQ(ls.c.form, 1);
  EXPECT_EQ(ls.c.scope, 2);
  qv::test::LineString negative;
  EXPECT_EQ(read_text(QVReadLineString2d, 0, "-3 0 0", &negative.c), QV_E_FAILED);
  EXPECT_EQ(negative.c.pPoints, nullptr);
  // Points read completely stay; the array being read when the text ended is released.
  qv::test::LineString cut;
  EXPECT_EQ(read_text(QVReadLineString2d, 0, "3 0 0 1 0 1", &cut.c), QV_E_FAILED);
  EXPECT_EQ(cut.c.pPoints, nullptr);
  EXPECT_EQ(cut.c.numPoints, 0);
  qv::test::LineString no_scope;
  EXPECT_EQ(read_text(QVReadLineString2d, 0, "1 0 0 1", &no_scope.c), QV_E_FAILED);
  EXPECT_NE(no_scope.c.pPoints, nullptr);  // attached: the record's own free releases it
}

// The Part's mixed chain: a line in positional form, then a member in keyword form.
TEST(TextPositional, ComplexStringMixingModes) {
  const GLine2d second{{0, 0}, {0, 1}, 0, 2};
  const GTypedCurve2d typed{const_cast<GLine2d*>(&second), QV_TAG_LINE};
  const std::string text =
      "2\n0 103 1 2 1 0 0 3\n2\n" + printed(QVPrint_GTypedCurve2d, typed) + "1 3\n";
  qv::test::ComplexString cs;
  ASSERT_EQ(read_text(QVReadComplexString2d, text, cs.get()), QV_OK);
  ASSERT_EQ(cs->numCurves, 2u);
  EXPECT_EQ(cs->form, 1);
  EXPECT_EQ(cs->scope, 3);
  ASSERT_EQ(cs->pCurves[0].type, QV_TAG_LINE);
  EXPECT_TRUE(
      same_record(*static_cast<GLine2d*>(cs->pCurves[0].pCurve), GLine2d{{1, 2}, {1, 0}, 0, 3}));
  EXPECT_TRUE(qv::test::same_typed(cs->pCurves[1], typed));

  qv::test::ComplexString by_mode;
  ASSERT_EQ(read_text(QVReadComplexStringOpt2d, 0, text, by_mode.get()), QV_OK);
  EXPECT_TRUE(same_record(*cs.get(), *by_mode.get()));
  EXPECT_EQ(read_text(QVReadComplexStringOpt2d, 1, text, by_mode.get()), QV_E_BAD_TYPE);

  // A member mode outside 0..2, a failed member: the members read stay attached.
  qv::test::ComplexString bad;
  EXPECT_EQ(read_text(QVReadComplexString2d, "2\n0 103 1 2 1 0 0 3\n7 103", bad.get()),
            QV_E_BAD_TYPE);
  EXPECT_EQ(bad->pCurves[0].type, QV_TAG_LINE);
  EXPECT_NE(bad->pCurves[0].pCurve, nullptr);
  EXPECT_EQ(bad->pCurves[1].pCurve, nullptr);

  qv::test::Boundaries b;
  ASSERT_EQ(read_text(QVReadBoundary2d, "2\n" + text + "0 0 0\n", &b.c), QV_OK);
  ASSERT_EQ(b.c.numBoundaries, 2u);
  EXPECT_TRUE(same_record(*cs.get(), b.c.pBoundaries[0]));
  EXPECT_EQ(b.c.pBoundaries[1].numCurves, 0u);
  qv::test::Boundaries b2;
  ASSERT_EQ(read_text(QVReadBoundaryOpt2d, 0, "1 " + text, &b2.c), QV_OK);
  EXPECT_EQ(read_text(QVReadBoundaryOpt2d, 1, "1 " + text, &b2.c), QV_E_BAD_TYPE);
}

// Typed curves and typed geometry in modes 0 and 1: the tag, a fresh payload, the kind's reader
// in that mode. A tag no reader takes is a status, never an empty payload.
TEST(TextPositional, TypedByMode) {
  TypedCurve c;
  ASSERT_EQ(read_text(QVReadTypedCurveOpt2d, 0, "105 0 0 2 0 0.5", c.get()), QV_OK);
  EXPECT_TRUE(same_record(c.as<GRectangle2d>(), GRectangle2d{{0, 0}, {2, 0}, 0.5}));
  c.reset();
  for (const char* text : {"99 1 2 3", "140 1 2", "145 1 2"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(read_text(QVReadTypedCurveOpt2d, 0, text, c.get()), QV_E_BAD_TYPE);
    EXPECT_EQ(c->pCurve, nullptr);
  }
  EXPECT_EQ(read_text(QVReadTypedCurveOpt2d, 0, "1e2", c.get()), QV_E_FAILED);
  EXPECT_EQ(read_text(QVReadTypedCurveOpt2d, 3, "103", c.get()), QV_E_BAD_TYPE);
  // A B-spline, whatever the mode, as its header finds it; none found is a failure.
  const TypedCurve spline = qv::test::bspline(2, {{0, 0}, {1, 1}}, {0, 0, 1, 1});
  const std::string block = printed(QVPrint_GBspCurve2d, spline.as<GBspCurve2d>());
  for (int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    ASSERT_EQ(read_text(QVReadTypedCurveOpt2d, mode, "127\n" + block, c.get()), QV_OK);
    EXPECT_TRUE(qv::test::same_typed(*spline.get(), *c.get()));
    c.reset();
    EXPECT_EQ(read_text(QVReadTypedCurveOpt2d, mode, "127 1 2 3", c.get()), QV_E_FAILED);
    EXPECT_EQ(c->pCurve, nullptr);
  }
  // A line string in mode 1: the spline library's text of its exchange record.
  const TypedCurve ls = qv::test::line_string({{0, 0}, {2, 0}, {2, 2}});
  ASSERT_EQ(read_text(QVReadTypedCurveOpt2d, 1,
                      "104\n" + printed(QVPrint_GLineString2d, ls.as<GLineString2d>(), 1), c.get()),
            QV_OK);
  EXPECT_TRUE(qv::test::same_typed(*ls.get(), *c.get()));
  c.reset();

  qv::test::TypedGeometry g;
  ASSERT_EQ(read_text(QVReadTypedGeometry2d, 0, "140 -1.5 2.5", &g.g), QV_OK);
  EXPECT_TRUE(same_record(*static_cast<GPoint2d*>(g.g.pGeometry), GPoint2d{{-1.5, 2.5}}));
  int ignored = 0;
  QVGTypedGeometryFreeMem2d(&g.g, &ignored);
  EXPECT_EQ(read_text(QVReadTypedGeometry2d, 1, "150", &g.g), QV_E_BAD_TYPE);
  EXPECT_EQ(g.g.pGeometry, nullptr);
}

// The older typed-curve form: arcs in degrees; a tag it does not know and a missing B-spline
// are statuses with no payload left behind.
TEST(TextPositional, OlderTypedForm) {
  TypedCurve c;
  ASSERT_EQ(read_text(QVReadGTypedCurve2d, "116 0 0 1 0 1 1 0 90", c.get()), QV_OK);
  ASSERT_EQ(c->type, QV_TAG_ARC);
  EXPECT_EQ(c.as<GArc2d>().startAngle, 0.0);
  EXPECT_EQ(c.as<GArc2d>().endAngle, 1.5707963267948966);
  c.reset();
  ASSERT_EQ(read_text(QVReadGTypedCurve2d, "104 2 0 0 3 4 1 2", c.get()), QV_OK);
  EXPECT_EQ(c.as<GLineString2d>().pPoints[1].x, 3.0);
  c.reset();
  for (const char* text : {"105 0 0 1 0 1", "112 0", "42"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(read_text(QVReadGTypedCurve2d, text, c.get()), QV_E_BAD_TYPE);
    EXPECT_EQ(c->pCurve, nullptr);
  }
  EXPECT_EQ(read_text(QVReadGTypedCurve2d, "127 no spline here", c.get()), QV_E_FAILED);
  EXPECT_EQ(c->pCurve, nullptr);
  EXPECT_EQ(read_text(QVReadGTypedCurve2d, "115 0 0 1", c.get()), QV_E_FAILED);
  EXPECT_EQ(c->pCurve, nullptr);
}

// QVReadGBspCurve2d takes the first B-spline in either form; with none it changes nothing.
TEST(TextPositional, BSplineByHeader) {
  const TypedCurve spline =
      qv::test::bspline(3, {{0, 0}, {1, 2}, {2, 0}}, {0, 0, 0, 1, 1, 1}, {1, 0.5, 1});
  const GBspCurve2d& source = spline.as<GBspCurve2d>();
  const std::string block = printed(QVPrint_GBspCurve2d, source, 1);
  const std::string exchange = block.substr(block.find("BScurve"));
  {
    SCOPED_TRACE("the keyword block after other records");
    const std::string text = printed(QVPrint_GLine2d, GLine2d{{0, 0}, {1, 0}, 0, 1}) + block;
    qv::test::SplineRecord b;
    ASSERT_EQ(read_text(QVReadGBspCurve2d, text, &b.c), QV_OK);
    EXPECT_TRUE(same_record(source, b.c));
  }
  {
    SCOPED_TRACE("the spline library's text first");
    qv::test::SplineRecord b;
    std::string rest;
    ASSERT_EQ(read_text(QVReadGBspCurve2d, "words\n" + exchange, &b.c, nullptr, &rest), QV_OK);
    auto* payload = static_cast<GBspCurve2d*>(QVCalloc(1, sizeof(GBspCurve2d)));
    ASSERT_NE(payload, nullptr);
    *payload = b.c;
    b.c = GBspCurve2d{};
    const TypedCurve back(GTypedCurve2d{payload, QV_TAG_BSPLINE});
    EXPECT_TRUE(qv::test::same_curve(*spline.get(), *back.get(), 1e-15));
    EXPECT_EQ(rest, "\n}TAVbsp_curve\n}GBspCurve2d\n");
  }
  {
    SCOPED_TRACE("neither form");
    GBspCurve2d untouched{};
    untouched.order = 9;
    ASSERT_EQ(read_text(QVReadGBspCurve2d, "GLine2d{ }GLine2d", &untouched), QV_OK);
    EXPECT_EQ(untouched.order, 9);
    EXPECT_EQ(untouched.pPoles, nullptr);
  }
  {
    SCOPED_TRACE("the spline library's text on a pipe, which cannot seek back");
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    ASSERT_EQ(write(fds[1], exchange.data(), exchange.size()),
              static_cast<ssize_t>(exchange.size()));
    close(fds[1]);
    FILE* in = fdopen(fds[0], "r");
    ASSERT_NE(in, nullptr);
    GBspCurve2d b{};
    int status = -1;
    QVReadGBspCurve2d(in, &b, &status);
    EXPECT_EQ(status, QV_E_FAILED);
    EXPECT_EQ(b.pPoles, nullptr);
    std::fclose(in);
  }
  qv::test::SplineRecord b;
  ASSERT_EQ(read_text(QVReadGBspCurveOpt2d, 1, block, &b.c), QV_OK);
  EXPECT_EQ(read_text(QVReadGBspCurveOpt2d, 0, block, &b.c), QV_E_BAD_TYPE);
}

// Mode 1 of the kinds that the spline library's text must take the shape of: a rectangle from a
// record that is none is refused; an unknown mode is status 8 for every reader.
TEST(TextPositional, ModesOfEachReader) {
  const TypedCurve spline = qv::test::bspline(2, {{0, 0}, {1, 1}}, {0, 0, 1, 1});
  const std::string exchange = printed(QVPrint_GBspCurve2d, spline.as<GBspCurve2d>(), 1);
  GRectangle2d r{};
  EXPECT_EQ(read_text(QVReadRectangle2d, 1, exchange, &r), QV_E_INVALID_ARG);
  GEllipse2d e{};
  EXPECT_EQ(read_text(QVReadEllipse2d, 1, exchange, &e), QV_E_FAILED);  // no conic
  EXPECT_EQ(read_text(QVReadEllipse2d, 1, "no record", &e), QV_E_FAILED);
  GLine2d l{};
  ASSERT_EQ(read_text(QVReadLine2d, 1, exchange, &l), QV_OK);
  EXPECT_EQ(l.end, std::sqrt(2.0));

  for (int mode : {-1, 3, 1000}) {
    SCOPED_TRACE(mode);
    EXPECT_EQ(read_text(QVReadLine2d, mode, "", &l), QV_E_BAD_TYPE);
    EXPECT_EQ(read_text(QVReadEllipse2d, mode, "", &e), QV_E_BAD_TYPE);
    GArc2d a{};
    EXPECT_EQ(read_text(QVReadArcOpt2d, mode, "", &a), QV_E_BAD_TYPE);
    EXPECT_EQ(read_text(QVReadRectangle2d, mode, "", &r), QV_E_BAD_TYPE);
    qv::test::LineString ls;
    EXPECT_EQ(read_text(QVReadLineString2d, mode, "", &ls.c), QV_E_BAD_TYPE);
    qv::test::SplineRecord b;
    EXPECT_EQ(read_text(QVReadGBspCurveOpt2d, mode, "", &b.c), QV_E_BAD_TYPE);
    TypedCurve c;
    EXPECT_EQ(read_text(QVReadTypedCurveOpt2d, mode, "", c.get()), QV_E_BAD_TYPE);
  }
}
