// Every stream function under its trace name: null arguments refused before anything is moved,
// and each nested call of a composite layout in a frame of its own.
#include <gtest/gtest.h>
#include <qvgeom2d.h>

#include "tests/io/stream/stream_fixture.h"
#include "tests/support/hook_recorder.h"

using qv::test::ScriptedStream;

namespace {

// One row of the table: the name the call must report, a call of uniform shape, and the status it
// must give for a null argument. With with_record false the call passes a null record.
struct Entry {
  const char* trace;
  void (*call)(IStream* stream, bool with_record, int* status);
  int null_status;
};

// F is a template argument, so each instantiation is a plain function that fits Entry::call
// although the record types differ. The record starts zeroed and lives only for the call.
template <class Record, void (*F)(IStream*, Record*, int*)>
void reader(IStream* s, bool with_record, int* status) {
  Record r{};
  F(s, with_record ? &r : nullptr, status);
}

template <class Record, void (*F)(IStream*, const Record*, int*)>
void writer(IStream* s, bool with_record, int* status) {
  const Record r{};
  F(s, with_record ? &r : nullptr, status);
}

// The typed writer also needs a payload.
void typed_writer(IStream* s, bool with_record, int* status) {
  // An empty line gives the tag something to point at, so a refusal can only come from the stream
  // or record argument under test.
  GLine2d line{};
  const GTypedCurve2d c{&line, QV_TAG_LINE};
  QVGTypedCurveWriteToStream2d(s, with_record ? &c : nullptr, status);
}

// Readers and writers come in pairs, one pair for each record kind. The box reader is the one row
// that expects QV_E_RANGE instead of QV_E_INVALID_ARG.
const Entry kEntries[] = {
    {"QVGArRFS2d", reader<GArc2d, QVGArcReadFromStream2d>, QV_E_INVALID_ARG},
    {"QVGArWTS2d", writer<GArc2d, QVGArcWriteToStream2d>, QV_E_INVALID_ARG},
    {"QVGBCvRFS2d", reader<GBspCurve2d, QVGBspCurveReadFromStream2d>, QV_E_INVALID_ARG},
    {"QVGBCvWTS2d", writer<GBspCurve2d, QVGBspCurveWriteToStream2d>, QV_E_INVALID_ARG},
    {"QVGBRFS2d", reader<GBoundaries2d, QVGBoundariesReadFromStream2d>, QV_E_INVALID_ARG},
    {"QVGBWTS2d", writer<GBoundaries2d, QVGBoundariesWriteToStream2d>, QV_E_INVALID_ARG},
    {"QVGBxRFS2d", reader<GBox2d, QVGBoxReadFromStream2d>, QV_E_RANGE},
    {"QVGBxWTS2d", writer<GBox2d, QVGBoxWriteToStream2d>, QV_E_INVALID_ARG},
    {"QVGCSRFS2d", reader<GComplexString2d, QVGComplexStringReadFromStream2d>, QV_E_INVALID_ARG},
    {"QVGCSWTS2d", writer<GComplexString2d, QVGComplexStringWriteToStream2d>, QV_E_INVALID_ARG},
    {"QVGElRFS2d", reader<GEllipse2d, QVGEllipseReadFromStream2d>, QV_E_INVALID_ARG},
    {"QVGElWTS2d", writer<GEllipse2d, QVGEllipseWriteToStream2d>, QV_E_INVALID_ARG},
    {"QVGFCRFS2d", reader<GFitCurve2d, QVGFitCurveReadFromStream2d>, QV_E_INVALID_ARG},
    {"QVGFCWTS2d", writer<GFitCurve2d, QVGFitCurveWriteToStream2d>, QV_E_INVALID_ARG},
    {"QVGLnRFS2d", reader<GLine2d, QVGLineReadFromStream2d>, QV_E_INVALID_ARG},
    {"QVGLnWTS2d", writer<GLine2d, QVGLineWriteToStream2d>, QV_E_INVALID_ARG},
    {"QVGLSRFS2d", reader<GLineString2d, QVGLineStringReadFromStream2d>, QV_E_INVALID_ARG},
    {"QVGLSWTS2d", writer<GLineString2d, QVGLineStringWriteToStream2d>, QV_E_INVALID_ARG},
    {"QVGMRFS2d", reader<GMatrix2d, QVGMatrixReadFromStream2d>, QV_E_INVALID_ARG},
    {"QVGMWTS2d", writer<GMatrix2d, QVGMatrixWriteToStream2d>, QV_E_INVALID_ARG},
    {"QVGPRFS2d", reader<GPosition2d, QVGPositionReadFromStream2d>, QV_E_INVALID_ARG},
    {"QVGPWTS2d", writer<GPosition2d, QVGPositionWriteToStream2d>, QV_E_INVALID_ARG},
    {"QVGRtRFS2d", reader<GRectangle2d, QVGRectangleReadFromStream2d>, QV_E_INVALID_ARG},
    {"QVGRtWTS2d", writer<GRectangle2d, QVGRectangleWriteToStream2d>, QV_E_INVALID_ARG},
    {"QVGTCRFS2d", reader<GTypedCurve2d, QVGTypedCurveReadFromStream2d>, QV_E_INVALID_ARG},
    {"QVGTCWTS2d", typed_writer, QV_E_INVALID_ARG},
    {"QVGTRFS2d", reader<GTransf2d, QVGTransfReadFromStream2d>, QV_E_INVALID_ARG},
    {"QVGTWTS2d", writer<GTransf2d, QVGTransfWriteToStream2d>, QV_E_INVALID_ARG},
    {"QVGUVRFS2d", reader<GUnitVector2d, QVGUnitVectorReadFromStream2d>, QV_E_INVALID_ARG},
    {"QVGUVWTS2d", writer<GUnitVector2d, QVGUnitVectorWriteToStream2d>, QV_E_INVALID_ARG},
    {"QVGVRFS2d", reader<GVector2d, QVGVectorReadFromStream2d>, QV_E_INVALID_ARG},
    {"QVGVWTS2d", writer<GVector2d, QVGVectorWriteToStream2d>, QV_E_INVALID_ARG},
};

}  // namespace

TEST(StreamFrame, NullArgumentsAreRefusedUnderTheTraceName) {
  for (const Entry& e : kEntries) {
    SCOPED_TRACE(e.trace);
    ScriptedStream s;
    IStream is = s.stream();
    IStream none{nullptr, nullptr, &s};  // a stream without the operation
    struct Arg {
      IStream* stream;
      bool record;
    };
    // Each argument set is wrong in one way: no stream, no record on a working stream, or a stream
    // whose operations are null.
    for (const Arg a : {Arg{nullptr, true}, Arg{&is, false}, Arg{&none, true}}) {
      qv::test::HookRecorder hooks;
      int status = -1;
      e.call(a.stream, a.record, &status);
      EXPECT_EQ(status, e.null_status);
      // Exactly one trace is expected, so the refusal must come before any nested call could
      // report.
      EXPECT_EQ(hooks.traces(), std::vector<std::string>{e.trace});
      EXPECT_EQ(hooks.errors(), (std::vector<qv::test::Error>{{e.null_status, e.trace}}));
      e.call(a.stream, a.record, nullptr);  // a null status is tolerated
    }
    EXPECT_TRUE(s.calls.empty()) << "the stream was used by a refused call";
  }
  // 16 record kinds times a reader and a writer; a new stream function needs its row above and a
  // new count here.
  EXPECT_EQ(std::size(kEntries), 32u);
}

// Composite layouts call the simple ones: each nested call reports under its own name, and the
// caller stops at the first failure.
TEST(StreamFrame, NestedCallsRunTheirOwnFrames) {
  using Names = std::vector<std::string>;
  const GArc2d arc{{{0, 0}, {1, 0}, 1, 1}, 0, 1};
  // The typed curve's pointer is not const, so it needs a writable copy of the constant arc.
  GArc2d payload = arc;
  const GTypedCurve2d typed{&payload, QV_TAG_ARC};
  const GBox2d box{{0, 0}, {1, 1}};
  const GTransf2d t{};
  {
    qv::test::HookRecorder hooks;
    (void)qv::test::written(QVGTypedCurveWriteToStream2d, typed);
    // A trace is recorded as its call ends, so the innermost name comes first: the arc writes its
    // ellipse, and the typed curve writes the arc.
    EXPECT_EQ(hooks.traces(), (Names{"QVGElWTS2d", "QVGArWTS2d", "QVGTCWTS2d"}));
  }
  {
    qv::test::HookRecorder hooks;
    (void)qv::test::written(QVGTransfWriteToStream2d, t);
    // The matrix and the vector are siblings here, both called by the transformation, so they
    // appear in the order they are written.
    EXPECT_EQ(hooks.traces(), (Names{"QVGMWTS2d", "QVGVWTS2d", "QVGTWTS2d"}));
  }
  {
    // Written before the recorder exists, so the writer's own traces stay out of the list checked
    // below.
    const qv::test::Bytes bytes = qv::test::written(QVGBoxWriteToStream2d, box);
    qv::test::HookRecorder hooks;
    GBox2d back{};
    // Only the low corner arrives: the second position call fails and the box stops there.
    EXPECT_EQ(qv::test::read_from(QVGBoxReadFromStream2d,
                                  qv::test::Bytes(bytes.begin(), bytes.begin() + 20), &back),
              QV_E_NO_SOLUTION);
    // A corner is two 8-byte doubles, 16 bytes, so 20 bytes leave 4 for the second one. The status
    // of that failed call passes up to the box unchanged.
    EXPECT_EQ(hooks.trace_calls(),
              (std::vector<qv::test::Trace>{{"QVGPRFS2d", QV_OK},
                                            {"QVGPRFS2d", QV_E_NO_SOLUTION},
                                            {"QVGBxRFS2d", QV_E_NO_SOLUTION}}));
  }
  {
    GPosition2d poles[2] = {{0, 0}, {1, 1}};
    double knots[4] = {0, 0, 1, 1};
    GLine2d line{{0, 0}, {1, 0}, 0, 1};
    GTypedCurve2d assoc{&line, QV_TAG_LINE};
    // Order 2 with 2 poles needs 2 + 2 = 4 knots, the count given here; the null second field
    // leaves out the weights.
    const GBspCurve2d c{poles, nullptr, knots, -1, 2, 4, 0, &assoc, 2, 0, 0, 0};
    const qv::test::Bytes bytes = qv::test::written(QVGBspCurveWriteToStream2d, c);
    qv::test::HookRecorder hooks;
    qv::test::BspCurve back;
    EXPECT_EQ(qv::test::read_from(QVGBspCurveReadFromStream2d, bytes, &back.curve), QV_OK);
    EXPECT_EQ(hooks.traces(), (Names{"QVGLnRFS2d", "QVGTCRFS2d", "QVGBCvRFS2d"}));
  }
  {
    // A fit curve as a B-spline's associated curve, written and read through the typed calls.
    GPosition2d poles[2] = {{0, 0}, {1, 1}};
    double knots[4] = {0, 0, 1, 1};
    // Zeroed first, so tangents, parameters and knots are left out and just the points, type and
    // order are filled in.
    GFitCurve2d fit{};
    fit.numPoints = 2;
    fit.pPoints = poles;
    fit.fitType = QV_FIT_THROUGH;
    fit.order = 2;
    GTypedCurve2d assoc{&fit, QV_TAG_FIT_CURVE};
    const GBspCurve2d c{poles, nullptr, knots, -1, 2, 4, 0, &assoc, 2, 0, 0, 0};
    qv::test::Bytes bytes;
    {
      // This recorder ends with the block, so the writing traces are checked apart from the
      // reading ones that follow.
      qv::test::HookRecorder hooks;
      bytes = qv::test::written(QVGBspCurveWriteToStream2d, c);
      EXPECT_EQ(hooks.traces(), (Names{"QVGFCWTS2d", "QVGTCWTS2d", "QVGBCvWTS2d"}));
    }
    qv::test::HookRecorder hooks;
    qv::test::BspCurve back;
    EXPECT_EQ(qv::test::read_from(QVGBspCurveReadFromStream2d, bytes, &back.curve), QV_OK);
    EXPECT_EQ(hooks.traces(), (Names{"QVGFCRFS2d", "QVGTCRFS2d", "QVGBCvRFS2d"}));
    // Stops the test here on null, because the next line follows the pointer.
    ASSERT_NE(back.curve.pCurve, nullptr);
    EXPECT_EQ(back.curve.pCurve->type, QV_TAG_FIT_CURVE);
  }
}
