// The byte layouts, against buffers built by hand from the field tables: every kind, the call
// widths (one call an item, one an array), and the hand-built bytes read back into the record.
#include <gtest/gtest.h>
#include <qvgeom2d.h>

#include <cmath>

#include "tests/io/stream/stream_fixture.h"

using qv::test::Bytes;
using qv::test::Expect;
using qv::test::read_from;
using qv::test::ScriptedStream;
using qv::test::write_calls;
using qv::test::written;

namespace {

const GEllipse2d kEllipse{{1.5, -2}, {3, 4}, 0.25, 1};
const GArc2d kArc{{{0, 1}, {2, 0}, 1.0, 0}, 3.0, 0.5};
const GLine2d kLine{{1, 2}, {0.6, 0.8}, -1, 4};
const GRectangle2d kRect{{1, 1}, {3, 1}, 0.5};

Expect ellipse_bytes(const GEllipse2d& e) {
  return std::move(Expect()
                       .xy(e.center.x, e.center.y)
                       .xy(e.majorAxis.x, e.majorAxis.y)
                       .f64(e.minorMajorRatio)
                       .u8(e.orientation));
}

}  // namespace

TEST(StreamLayout, ValueRecords) {
  const GPosition2d p{1.25, -3};
  const GVector2d v{-0.5, 1e300};
  const GUnitVector2d u{0.6, -0.8};
  const GBox2d box{{-1, -2}, {3, 4}};
  const GMatrix2d m{1, 2, 3, 4};
  GTransf2d t{{0, -1, 1, 0}, {5, 6}, 2.5, {7, 1, 255}};
  EXPECT_EQ(written(QVGPositionWriteToStream2d, p), Expect().xy(1.25, -3).get());
  EXPECT_EQ(written(QVGVectorWriteToStream2d, v), Expect().xy(-0.5, 1e300).get());
  EXPECT_EQ(written(QVGUnitVectorWriteToStream2d, u), Expect().xy(0.6, -0.8).get());
  EXPECT_EQ(written(QVGBoxWriteToStream2d, box), Expect().xy(-1, -2).xy(3, 4).get());
  EXPECT_EQ(written(QVGMatrixWriteToStream2d, m), Expect().f64(1).f64(2).f64(3).f64(4).get());
  const Bytes tb = written(QVGTransfWriteToStream2d, t);
  EXPECT_EQ(tb.size(), 59u);
  EXPECT_EQ(tb, Expect().f64(0).f64(-1).f64(1).f64(0).xy(5, 6).f64(2.5).u8(7).u8(1).u8(255).get());

  // Field by field: doubles one call each, the box through two positions.
  using W = std::vector<uint32_t>;
  EXPECT_EQ(write_calls(QVGPositionWriteToStream2d, p), (W{8, 8}));
  EXPECT_EQ(write_calls(QVGBoxWriteToStream2d, box), (W{8, 8, 8, 8}));
  EXPECT_EQ(write_calls(QVGTransfWriteToStream2d, t), (W{8, 8, 8, 8, 8, 8, 8, 1, 1, 1}));

  // The hand-built bytes read back into the records.
  GTransf2d tr{};
  EXPECT_EQ(read_from(QVGTransfReadFromStream2d, tb, &tr), QV_OK);
  EXPECT_EQ(std::memcmp(&tr, &t, 56), 0);
  EXPECT_EQ(tr.flags[0], 7);
  EXPECT_EQ(tr.flags[2], 255);
  GBox2d br{};
  EXPECT_EQ(read_from(QVGBoxReadFromStream2d, Expect().xy(-1, -2).xy(3, 4), &br), QV_OK);
  EXPECT_EQ(br.low.y, -2);
  EXPECT_EQ(br.high.x, 3);
  GUnitVector2d ur{};
  EXPECT_EQ(read_from(QVGUnitVectorReadFromStream2d, Expect().xy(0.6, -0.8), &ur), QV_OK);
  EXPECT_EQ(ur.y, -0.8);
}

TEST(StreamLayout, ElementaryCurves) {
  using W = std::vector<uint32_t>;
  const Bytes line = Expect().xy(1, 2).xy(0.6, 0.8).f64(-1).f64(4);
  EXPECT_EQ(written(QVGLineWriteToStream2d, kLine), line);
  EXPECT_EQ(write_calls(QVGLineWriteToStream2d, kLine), W{48});  // one block

  const Bytes ellipse = ellipse_bytes(kEllipse);
  EXPECT_EQ(ellipse.size(), 41u);
  EXPECT_EQ(written(QVGEllipseWriteToStream2d, kEllipse), ellipse);
  EXPECT_EQ(write_calls(QVGEllipseWriteToStream2d, kEllipse), (W{16, 16, 8, 1}));

  // The arc's angles start right after the ellipse's one-byte orientation: no gap.
  const Bytes arc = Expect().bytes(ellipse_bytes(kArc.ellipse)).f64(3.0).f64(0.5);
  EXPECT_EQ(arc.size(), 57u);
  EXPECT_EQ(written(QVGArcWriteToStream2d, kArc), arc);
  EXPECT_EQ(arc[40], 0);  // orientation 0
  EXPECT_EQ(write_calls(QVGArcWriteToStream2d, kArc), (W{16, 16, 8, 1, 8, 8}));

  const Bytes rect = Expect().xy(1, 1).xy(3, 1).f64(0.5);
  EXPECT_EQ(written(QVGRectangleWriteToStream2d, kRect), rect);
  EXPECT_EQ(write_calls(QVGRectangleWriteToStream2d, kRect), (W{16, 16, 8}));

  GPosition2d points[3] = {{0, 0}, {1, 0}, {1, 2}};
  const GLineString2d ls{points, 3, QV_FORM_OPEN, QV_SCOPE_PLANAR};
  const Bytes lsb = Expect().u32(3).u8(1).u8(1).xy(0, 0).xy(1, 0).xy(1, 2);
  EXPECT_EQ(lsb.size(), 6u + 48u);
  EXPECT_EQ(written(QVGLineStringWriteToStream2d, ls), lsb);
  EXPECT_EQ(write_calls(QVGLineStringWriteToStream2d, ls), (W{4, 1, 1, 48}));

  GLine2d lr{};
  EXPECT_EQ(read_from(QVGLineReadFromStream2d, line, &lr), QV_OK);
  EXPECT_EQ(std::memcmp(&lr, &kLine, sizeof lr), 0);
  GArc2d ar{};
  EXPECT_EQ(read_from(QVGArcReadFromStream2d, arc, &ar), QV_OK);
  EXPECT_EQ(ar.ellipse.majorAxis.x, 2);
  EXPECT_EQ(ar.ellipse.orientation, 0);
  EXPECT_EQ(ar.startAngle, 3.0);
  EXPECT_EQ(ar.endAngle, 0.5);
  GRectangle2d rr{};
  EXPECT_EQ(read_from(QVGRectangleReadFromStream2d, rect, &rr), QV_OK);
  EXPECT_EQ(rr.heightWidthRatio, 0.5);
  qv::test::LineString lr2;
  EXPECT_EQ(read_from(QVGLineStringReadFromStream2d, lsb, &lr2.c), QV_OK);
  ASSERT_EQ(lr2.c.numPoints, 3);
  EXPECT_EQ(lr2.c.form, 1);
  EXPECT_EQ(lr2.c.pPoints[2].y, 2);
}

// Polynomial (a weights array it holds is not written), rational (weights after the poles), and
// with an associated arc: flag 1, tag 116 and the 57-byte arc, then the four trailing bytes.
TEST(StreamLayout, BSplineCurves) {
  GPosition2d poles[3] = {{0, 0}, {1, 1}, {2, 0}};
  double knots[6] = {0, 0, 0, 1, 1, 1};
  double weights[3] = {1, 0.5, 1};
  GBspCurve2d c{poles, weights, knots, 2.75, 3, 6, 0, nullptr, 3, 1, 1, 2};
  const Expect head = std::move(Expect().u32(3).xy(0, 0).xy(1, 1).xy(2, 0));
  const Expect knot_bytes = std::move(Expect().u32(6).f64(0).f64(0).f64(0).f64(1).f64(1).f64(1));
  const Bytes polynomial =
      Expect().bytes(head).i32(0).bytes(knot_bytes).f64(2.75).u8(0).u8(3).u8(1).u8(1).u8(2);
  EXPECT_EQ(polynomial.size(), 4u + 48 + 4 + 4 + 48 + 8 + 1 + 4);
  EXPECT_EQ(written(QVGBspCurveWriteToStream2d, c), polynomial);
  using W = std::vector<uint32_t>;
  EXPECT_EQ(write_calls(QVGBspCurveWriteToStream2d, c), (W{4, 48, 4, 4, 48, 8, 1, 1, 1, 1, 1}));

  c.rational = 1;
  const Bytes rational = Expect()
                             .bytes(head)
                             .i32(1)
                             .f64(1)
                             .f64(0.5)
                             .f64(1)
                             .bytes(knot_bytes)
                             .f64(2.75)
                             .u8(0)
                             .u8(3)
                             .u8(1)
                             .u8(1)
                             .u8(2);
  EXPECT_EQ(written(QVGBspCurveWriteToStream2d, c), rational);
  EXPECT_EQ(write_calls(QVGBspCurveWriteToStream2d, c), (W{4, 48, 4, 24, 4, 48, 8, 1, 1, 1, 1, 1}));

  GArc2d arc = kArc;
  GTypedCurve2d assoc{&arc, QV_TAG_ARC};
  c.pCurve = &assoc;
  const Bytes with_arc = Expect()
                             .bytes(head)
                             .i32(1)
                             .f64(1)
                             .f64(0.5)
                             .f64(1)
                             .bytes(knot_bytes)
                             .f64(2.75)
                             .u8(1)
                             .u8(116)
                             .bytes(written(QVGArcWriteToStream2d, kArc))
                             .u8(3)
                             .u8(1)
                             .u8(1)
                             .u8(2);
  EXPECT_EQ(written(QVGBspCurveWriteToStream2d, c), with_arc);

  // Read back: the associated curve is a typed curve holding a fresh arc.
  qv::test::BspCurve back;
  ASSERT_EQ(read_from(QVGBspCurveReadFromStream2d, with_arc, &back.curve), QV_OK);
  EXPECT_EQ(back.curve.numPoles, 3u);
  EXPECT_EQ(back.curve.numKnots, 6u);
  EXPECT_EQ(back.curve.rational, 1);
  EXPECT_EQ(back.curve.pWeights[1], 0.5);
  EXPECT_EQ(back.curve.pKnots[3], 1);
  EXPECT_EQ(back.curve.length, 2.75);
  EXPECT_EQ(back.curve.order, 3);
  EXPECT_EQ(back.curve.properties, 2);
  ASSERT_NE(back.curve.pCurve, nullptr);
  EXPECT_EQ(back.curve.pCurve->type, QV_TAG_ARC);
  const auto& a = *static_cast<const GArc2d*>(back.curve.pCurve->pCurve);
  EXPECT_EQ(a.startAngle, 3.0);
  EXPECT_EQ(a.ellipse.center.y, 1);

  // Polynomial: a null weights array after reading.
  qv::test::BspCurve poly;
  ASSERT_EQ(read_from(QVGBspCurveReadFromStream2d, polynomial, &poly.curve), QV_OK);
  EXPECT_EQ(poly.curve.pWeights, nullptr);
  EXPECT_EQ(poly.curve.pCurve, nullptr);
  EXPECT_EQ(poly.curve.pPoles[1].x, 1);
}

// Typed curves: the tag, then the kind's record. Complex strings: count, form, scope, members;
// an empty one is 6 bytes. Boundaries: count, then the loops.
TEST(StreamLayout, TypedCurvesComplexStringsAndBoundaries) {
  GLine2d line = kLine;
  GRectangle2d rect = kRect;
  GEllipse2d ellipse = kEllipse;
  GTypedCurve2d members[3] = {
      {&line, QV_TAG_LINE}, {&rect, QV_TAG_RECTANGLE}, {&ellipse, QV_TAG_ELLIPSE}};
  EXPECT_EQ(written(QVGTypedCurveWriteToStream2d, members[1]),
            Expect().u8(105).bytes(written(QVGRectangleWriteToStream2d, kRect)).get());
  GComplexString2d cs{members, 3, QV_FORM_CLOSED, QV_SCOPE_PLANAR};
  const Bytes csb = Expect()
                        .u32(3)
                        .u8(2)
                        .u8(1)
                        .u8(103)
                        .bytes(written(QVGLineWriteToStream2d, kLine))
                        .u8(105)
                        .bytes(written(QVGRectangleWriteToStream2d, kRect))
                        .u8(115)
                        .bytes(ellipse_bytes(kEllipse));
  EXPECT_EQ(written(QVGComplexStringWriteToStream2d, cs), csb);
  const GComplexString2d empty{nullptr, 0, 0, 3};
  const Bytes eb = written(QVGComplexStringWriteToStream2d, empty);
  EXPECT_EQ(eb, Expect().u32(0).u8(0).u8(3).get());

  GComplexString2d loops[2] = {cs, empty};
  const GBoundaries2d b{loops, 2};
  EXPECT_EQ(written(QVGBoundariesWriteToStream2d, b), Expect().u32(2).bytes(csb).bytes(eb).get());
  EXPECT_EQ(written(QVGBoundariesWriteToStream2d, GBoundaries2d{nullptr, 0}),
            Expect().u32(0).get());

  qv::test::Boundaries back;
  ASSERT_EQ(read_from(QVGBoundariesReadFromStream2d, Expect().u32(2).bytes(csb).bytes(eb), &back.c),
            QV_OK);
  ASSERT_EQ(back.c.numBoundaries, 2u);
  const GComplexString2d& first = back.c.pBoundaries[0];
  ASSERT_EQ(first.numCurves, 3u);
  EXPECT_EQ(first.form, 2);
  EXPECT_EQ(first.pCurves[2].type, QV_TAG_ELLIPSE);
  EXPECT_EQ(static_cast<const GEllipse2d*>(first.pCurves[2].pCurve)->minorMajorRatio, 0.25);
  // The empty loop reads back with a null member array.
  EXPECT_EQ(back.c.pBoundaries[1].numCurves, 0u);
  EXPECT_EQ(back.c.pBoundaries[1].pCurves, nullptr);
  EXPECT_EQ(back.c.pBoundaries[1].scope, 3);
}

// Fit curves: points only (fit type 0) end after the fit type, whatever the other fields hold;
// a fitted record has no tolerance through the points (1) and one within a tolerance (2); the
// flags stand ahead of the tangents, parameters and knots; every element is a call of its own.
TEST(StreamLayout, FitCurves) {
  using W = std::vector<uint32_t>;
  GPosition2d points[3] = {{0, 0}, {1, 2}, {3, 2}};
  double pars[3] = {0, 0.4, 1};
  double knots[7] = {0, 0, 0, 0.5, 1, 1, 1};
  GFitCurve2d f{};
  f.numPoints = 3;
  f.pPoints = points;
  f.fitType = QV_FIT_POINTS;
  f.order = 3;
  f.fitTol = 0.5;
  f.closedForm = 1;
  f.inpStTan = 1;
  f.startTan = {1, 0};
  f.endTan = {7, 7};
  f.pars = pars;
  f.numKnots = 7;
  f.pKnots = knots;
  const Expect head = std::move(Expect().u32(3).xy(0, 0).xy(1, 2).xy(3, 2));
  const Expect par_bytes = std::move(Expect().u8(1).f64(0).f64(0.4).f64(1));
  const Expect knot_bytes =
      std::move(Expect().u8(1).i32(7).f64(0).f64(0).f64(0).f64(0.5).f64(1).f64(1).f64(1));

  const Bytes points_only = Expect().bytes(head).u8(0);
  EXPECT_EQ(points_only.size(), 4u + 16 * 3 + 1);
  EXPECT_EQ(written(QVGFitCurveWriteToStream2d, f), points_only);
  EXPECT_EQ(write_calls(QVGFitCurveWriteToStream2d, f), (W{4, 16, 16, 16, 1}));

  f.fitType = QV_FIT_THROUGH;
  const Bytes through = Expect()
                            .bytes(head)
                            .u8(1)
                            .u8(3)  // order; no tolerance
                            .u8(1)
                            .i32(1)
                            .xy(1, 0)
                            .i32(0)  // no end tangent follows
                            .bytes(par_bytes)
                            .bytes(knot_bytes);
  EXPECT_EQ(through.size(), 53u + 1 + 1 + 4 + 16 + 4 + 1 + 24 + 1 + 4 + 56);
  EXPECT_EQ(written(QVGFitCurveWriteToStream2d, f), through);
  EXPECT_EQ(write_calls(QVGFitCurveWriteToStream2d, f),
            (W{4, 16, 16, 16, 1, 1, 1, 4, 16, 4, 1, 8, 8, 8, 1, 4, 8, 8, 8, 8, 8, 8, 8}));

  f.fitType = QV_FIT_WITHIN;
  const Bytes within = Expect()
                           .bytes(head)
                           .u8(2)
                           .u8(3)
                           .f64(0.5)  // the tolerance follows the order
                           .u8(1)
                           .i32(1)
                           .xy(1, 0)
                           .i32(0)
                           .bytes(par_bytes)
                           .bytes(knot_bytes);
  EXPECT_EQ(written(QVGFitCurveWriteToStream2d, f), within);

  // Both tangents, neither parameters nor knots: both flags 0 and nothing after them (numKnots
  // without its array is not written).
  f.inpEndTan = 1;
  f.pars = nullptr;
  f.pKnots = nullptr;
  const Bytes bare =
      Expect().bytes(head).u8(2).u8(3).f64(0.5).u8(1).i32(1).xy(1, 0).i32(1).xy(7, 7).u8(0).u8(0);
  EXPECT_EQ(written(QVGFitCurveWriteToStream2d, f), bare);
  EXPECT_EQ(write_calls(QVGFitCurveWriteToStream2d, f),
            (W{4, 16, 16, 16, 1, 1, 8, 1, 4, 16, 4, 16, 1, 1}));

  // As a typed curve: tag 145, then the record.
  GTypedCurve2d typed{&f, QV_TAG_FIT_CURVE};
  EXPECT_EQ(written(QVGTypedCurveWriteToStream2d, typed), Expect().u8(145).bytes(bare).get());

  // The hand-built bytes read back, one call an element; the fields a record does not hold keep
  // what the caller had in them.
  {
    ScriptedStream s;
    s.data = through;
    IStream is = s.stream();
    qv::test::FitCurve r;
    r.c.fitTol = -3;
    r.c.endTan = {5, 6};
    int status = -1;
    QVGFitCurveReadFromStream2d(&is, &r.c, &status);
    ASSERT_EQ(status, QV_OK);
    EXPECT_EQ(s.position, through.size());
    EXPECT_EQ(s.calls,
              (W{4, 16, 16, 16, 1, 1, 1, 4, 16, 4, 1, 8, 8, 8, 1, 4, 8, 8, 8, 8, 8, 8, 8}));
    ASSERT_EQ(r.c.numPoints, 3u);
    EXPECT_EQ(r.c.pPoints[1].y, 2);
    EXPECT_EQ(r.c.fitType, QV_FIT_THROUGH);
    EXPECT_EQ(r.c.order, 3);
    EXPECT_EQ(r.c.closedForm, 1);
    EXPECT_EQ(r.c.inpStTan, 1);
    EXPECT_EQ(r.c.startTan.x, 1);
    EXPECT_EQ(r.c.inpEndTan, 0);
    EXPECT_EQ(r.c.fitTol, -3);
    EXPECT_EQ(r.c.endTan.y, 6);
    ASSERT_NE(r.c.pars, nullptr);
    EXPECT_EQ(r.c.pars[1], 0.4);
    ASSERT_EQ(r.c.numKnots, 7);
    EXPECT_EQ(r.c.pKnots[3], 0.5);
  }
  {
    qv::test::FitCurve r;
    ASSERT_EQ(read_from(QVGFitCurveReadFromStream2d, within, &r.c), QV_OK);
    EXPECT_EQ(r.c.fitTol, 0.5);
    qv::test::FitCurve b;
    ASSERT_EQ(read_from(QVGFitCurveReadFromStream2d, bare, &b.c), QV_OK);
    EXPECT_EQ(b.c.endTan.x, 7);
    EXPECT_EQ(b.c.pars, nullptr);
    EXPECT_EQ(b.c.pKnots, nullptr);
    EXPECT_EQ(b.c.numKnots, 0);
  }
  // Points only: nothing after the fit type is read, and the record holds no knots.
  {
    std::size_t consumed = 0;
    qv::test::FitCurve r;
    r.c.order = 9;
    r.c.numKnots = 12;
    ASSERT_EQ(read_from(QVGFitCurveReadFromStream2d, Expect().bytes(points_only).u8(0xEE), &r.c,
                        &consumed),
              QV_OK);
    EXPECT_EQ(consumed, points_only.size());
    EXPECT_EQ(r.c.order, 9);
    EXPECT_EQ(r.c.numKnots, 0);
    EXPECT_EQ(r.c.pars, nullptr);
  }
}

// Any nonzero flag or tangent word says present; a knots flag over a count of 0 reads as no
// knots. The writer computes its flags from the pointers: knots whose count is 0 still write
// flag 1 and the count.
TEST(StreamLayout, FitCurveFlagsAsTheReaderTakesThem) {
  const Expect head = std::move(Expect().u32(2).xy(0, 0).xy(1, 1).u8(1).u8(2).u8(0));
  const Bytes loud = Expect()
                         .bytes(head)
                         .i32(-2)
                         .xy(3, 4)
                         .i32(0x100)
                         .xy(5, 6)
                         .u8(7)
                         .f64(0)
                         .f64(1)
                         .u8(255)
                         .i32(4)
                         .f64(0)
                         .f64(0)
                         .f64(1)
                         .f64(1);
  qv::test::FitCurve r;
  ASSERT_EQ(read_from(QVGFitCurveReadFromStream2d, loud, &r.c), QV_OK);
  EXPECT_EQ(r.c.inpStTan, -2);
  EXPECT_EQ(r.c.startTan.y, 4);
  EXPECT_EQ(r.c.inpEndTan, 0x100);
  EXPECT_EQ(r.c.endTan.x, 5);
  ASSERT_NE(r.c.pars, nullptr);
  EXPECT_EQ(r.c.pars[1], 1);
  ASSERT_EQ(r.c.numKnots, 4);
  EXPECT_EQ(r.c.pKnots[2], 1);
  // Written back, the flags are 1 (the tangent words stay as they are).
  EXPECT_EQ(written(QVGFitCurveWriteToStream2d, r.c), Expect()
                                                          .bytes(head)
                                                          .i32(-2)
                                                          .xy(3, 4)
                                                          .i32(0x100)
                                                          .xy(5, 6)
                                                          .u8(1)
                                                          .f64(0)
                                                          .f64(1)
                                                          .u8(1)
                                                          .i32(4)
                                                          .f64(0)
                                                          .f64(0)
                                                          .f64(1)
                                                          .f64(1)
                                                          .get());

  const Bytes empty_knots = Expect().bytes(head).i32(0).i32(0).u8(0).u8(1).i32(0);
  const int live = KbTestLiveBlocks();
  qv::test::FitCurve e;
  ASSERT_EQ(read_from(QVGFitCurveReadFromStream2d, empty_knots, &e.c), QV_OK);
  EXPECT_EQ(e.c.pKnots, nullptr);
  EXPECT_EQ(e.c.numKnots, 0);
  EXPECT_EQ(written(QVGFitCurveWriteToStream2d, e.c),
            Expect().bytes(head).i32(0).i32(0).u8(0).u8(0).get());
  double one = 0;
  e.c.pKnots = &one;  // an array with a count of 0
  EXPECT_EQ(written(QVGFitCurveWriteToStream2d, e.c), empty_knots);
  e.c.pKnots = nullptr;
  qv::test::FitCurve none;
  ASSERT_EQ(read_from(QVGFitCurveReadFromStream2d,
                      Expect().u32(0).u8(1).u8(4).u8(0).i32(0).i32(0).u8(1).u8(0), &none.c),
            QV_OK);
  EXPECT_EQ(none.c.pPoints, nullptr);
  EXPECT_EQ(none.c.pars, nullptr);          // a parameters flag over no points allocates nothing
  EXPECT_EQ(KbTestLiveBlocks(), live + 1);  // the points of `e`
}
