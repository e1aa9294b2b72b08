// One walk over the whole tag space: every typed operation either works on a curve of a kind
// it takes or refuses the tag with that operation's own status, and never crashes.
#include <gtest/gtest.h>
#include <qvgeom2d.h>

#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/support/corpus.h"
#include "tests/support/tolerance_scope.h"

namespace {

using qv::test::TypedCurve;

// One row of the table. The walk looks at takes first, then special, then refused, so a tag listed
// in takes is never held to a status in special. The call returns the status of the operation
// under test alone; helper calls inside it keep theirs to themselves.
struct Op {
  std::string name;
  std::set<int> takes;  // tags the operation works on
  int refused;          // status for every other tag
  std::function<int(GTypedCurve2d*)> call;
  std::map<int, int> special = {};  // tags refused with another status
};

// The status starts at -1, so an operation that returns without writing one does not look like a
// success.
int with_status(const std::function<void(int*)>& f) {
  int s = -1;
  f(&s);
  return s;
}

// Each operation called with arguments that work on every corpus curve it takes.
std::vector<Op> operations() {
  const std::set<int> curves = {103, 104, 105, 112, 115, 116, 127};
  // The operations whose Parts name the fit curve too.
  std::set<int> fitted = curves;
  fitted.insert(QV_TAG_FIT_CURVE);
  // Picks a parameter inside the curve's own range, since ranges differ between kinds. For a tag
  // the range call refuses, its status is dropped and the bounds start at 0, so the operation
  // under test is still called and gives its own verdict.
  auto mid = [](GTypedCurve2d* c) {
    double s = 0, e = 0;
    int st = 0;
    QVTypedCurveGetParameterRange2d(c, &s, &e, &st);
    return 0.5 * (s + e);
  };
  std::vector<Op> ops;
  // Adapts a function that writes its status through a pointer to one that returns it. The stored
  // lambda holds f by value because the table outlives this function; the inner lambda may capture
  // by reference, as it is gone once with_status returns.
  auto add = [&](std::string name, std::set<int> takes, int refused,
                 std::function<void(GTypedCurve2d*, int*)> f, std::map<int, int> special = {}) {
    ops.push_back({std::move(name), std::move(takes), refused,
                   [f](GTypedCurve2d* c) { return with_status([&](int* s) { f(c, s); }); },
                   std::move(special)});
  };
  std::set<int> with_par_series = curves, with_series = curves;
  with_par_series.insert(QV_TAG_PAR_SERIES);
  with_series.insert({QV_TAG_MODEL_SERIES, QV_TAG_PAR_SERIES});
  std::set<int> fitted_or_par_series = fitted;
  fitted_or_par_series.insert(QV_TAG_PAR_SERIES);
  // The plain copy needs a payload to copy into, so the target is allocated from the curve first.
  // That allocation reports to a, which leaves s to the copy alone.
  add("copy", with_par_series, QV_E_INVALID_ARG, [](GTypedCurve2d* c, int* s) {
    GTypedCurve2d target{};
    int a = 0;
    QVTypedCurve2dAllocWithCurve(c, &target, &a);
    QVTypedCurveCopy2d(c, &target, s);
    QVGTypedCurveFreeMem2d(&target, &a);
  });
  // Takes the fit curve but not the parameter series tag, the other way round from the plain copy
  // above, so the two rows cannot share a set.
  add("copy with allocation", fitted, QV_E_INVALID_ARG, [](GTypedCurve2d* c, int* s) {
    GTypedCurve2d target{};
    int a = 0;
    QVGTypedCurveCopyWithAlloc2d(c, &target, s);
    QVGTypedCurveFreeMem2d(&target, &a);
  });
  add("transform", fitted, QV_E_INVALID_ARG, [](GTypedCurve2d* c, int* s) {
    GTransf2d t;
    OvTransfIdentity(&t);
    GTypedCurve2d target{};
    int a = 0;
    QVTypedCurveTransform2d(c, &t, &target, s);
    QVGTypedCurveFreeMem2d(&target, &a);
  });
  add("degeneracy", curves, QV_E_INVALID_ARG, [](GTypedCurve2d* c, int* s) {
    int d = 0;
    GPosition2d p;
    QVTypedCurveCheckDegen2d(c, &d, &p, s);
  });
  add("to typed geometry", fitted, QV_E_INVALID_ARG, [](GTypedCurve2d* c, int* s) {
    GTypedGeometry2d g{};
    int a = 0;
    QVTypedCurveToTypedGeom2d(c, 0, &g, s);
    QVGTypedGeometryFreeMem2d(&g, &a);
  });
  add("range", curves, QV_E_INVALID_ARG, [](GTypedCurve2d* c, int* s) {
    double a, b;
    QVTypedCurveGetParameterRange2d(c, &a, &b, s);
  });
  add("position", curves, QV_E_NO_SOLUTION, [mid](GTypedCurve2d* c, int* s) {
    GPosition2d p;
    QVGTypedCurveGetPositionFromParameter2d(c, mid(c), &p, s);
  });
  // One fixed point serves every kind, and t is never read: the walk judges the status, not the
  // parameter found.
  add("parameter", curves, QV_E_NO_SOLUTION, [](GTypedCurve2d* c, int* s) {
    GPosition2d p{0.5, 0.5};
    double t;
    QVGTypedCurveGetParameterFromPosition2d(c, &p, &t, s);
  });
  add("end points", with_series, QV_E_INVALID_ARG, [](GTypedCurve2d* c, int* s) {
    GPosition2d a, b;
    QVGetGTypedCurve2dEndPts(c, &a, &b, s);
  });
  add("evaluation", curves, QV_E_INVALID_ARG, [mid](GTypedCurve2d* c, int* s) {
    GPosition2d p;
    GVector2d d[2];
    QVTypedCurveEvaluation2d(c, mid(c), &p, d, s);
  });
  add("tangent", curves, QV_E_INVALID_ARG, [mid](GTypedCurve2d* c, int* s) {
    GVector2d t;
    QVTCvTanVec2d(c, mid(c), &t, s);
  });
  add("extended tangent", curves, QV_E_INVALID_ARG, [mid](GTypedCurve2d* c, int* s) {
    GVector2d t;
    QVTCTanVecEx2d(c, mid(c), 1, &t, s);
  });
  add("normal", curves, QV_E_INVALID_ARG, [mid](GTypedCurve2d* c, int* s) {
    GVector2d t;
    QVTCvNorVec2d(c, mid(c), &t, s);
  });
  // Tag 105 is left out of takes and given its own entry in special, because it is refused with
  // QV_E_BAD_TYPE where the other refused tags get QV_E_INVALID_ARG.
  add("extended normal", {103, 104, 112, 115, 116, 127}, QV_E_INVALID_ARG,
      [mid](GTypedCurve2d* c, int* s) {
        GVector2d t;
        QVTCNorVecEx2d(c, mid(c), 1, &t, s);
      },
      {{105, QV_E_BAD_TYPE}});
  add("length", curves, QV_E_BAD_TYPE, [](GTypedCurve2d* c, int* s) {
    double l;
    QVTypedCurveLength2d(c, &l, s);
  });
  add("approximate length", curves, QV_E_BAD_TYPE, [](GTypedCurve2d* c, int* s) {
    double l;
    QVTypedCurveApproxLength2d(c, &l, s);
  });
  add("parameter from ratio", curves, QV_E_INVALID_ARG, [](GTypedCurve2d* c, int* s) {
    double t;
    QVTypedCurveGetParameterFromRatio2d(c, 0, 1, 0.5, &t, s);
  });
  add("ratio from parameter", curves, QV_E_INVALID_ARG, [mid](GTypedCurve2d* c, int* s) {
    double r;
    QVGTypedCurveGetRatioFromParameter2d(c, mid(c), &r, s);
  });
  // A set of all 256 tags has a second meaning in the walk: its size makes the walk expect QV_OK
  // even for a zeroed payload with no sample behind it. The refused status of such a row is
  // therefore never used.
  std::set<int> all;
  for (int t = 0; t < 256; ++t) all.insert(t);
  add("knot tolerance", all, QV_E_INVALID_ARG, [](GTypedCurve2d* c, int* s) {
    double t;
    QVTypedCurveGetKnotTolerance2d(c, &t, s);
  });
  add("closed", fitted, QV_E_INVALID_ARG, [](GTypedCurve2d* c, int* s) {
    int closed;
    QVTypedCurveIsClosed2d(c, &closed, s);
  });
  // The caller supplies the range, and 0.5 lies inside 0 to 1, so the answer does not depend on
  // the curve and any tag is accepted.
  add("parameter in range", all, QV_E_INVALID_ARG, [](GTypedCurve2d* c, int* s) {
    const double range[2] = {0.0, 1.0};
    int in;
    QVTypedCurveParInRange2d(c, 0.5, 1e-6, range, &in, s);
  });
  add("range box", fitted_or_par_series, QV_E_INVALID_ARG, [](GTypedCurve2d* c, int* s) {
    GBox2d b;
    QVTypedCurveRangeBox2d(c, &b, s);
  });
  add("middle point", curves, QV_E_BAD_TYPE, [](GTypedCurve2d* c, int* s) {
    GPosition2d p;
    double t;
    QVTypedCurveArcLengthMidPtPar2d(c, &p, &t, s);
  });
  add("point along", curves, QV_E_BAD_TYPE, [](GTypedCurve2d* c, int* s) {
    GPosition2d a, b, p;
    double t;
    int beyond, e = 0;
    QVGetGTypedCurve2dEndPts(c, &a, &b, &e);
    QVFindPointAlongTypeCurve2d(c, a, 1, 0.1, &p, &t, &beyond, s);
  });
  // Measures from the curve's start point to the point at its middle parameter, both taken from
  // the curve itself so that they lie on it. The helper calls report to e, so their refusal cannot
  // overwrite s.
  add("distance along", curves, QV_E_BAD_TYPE, [mid](GTypedCurve2d* c, int* s) {
    GPosition2d a, b, m;
    int e = 0;
    QVGetGTypedCurve2dEndPts(c, &a, &b, &e);
    QVGTypedCurveGetPositionFromParameter2d(c, mid(c), &m, &e);
    double d;
    QVFindDistanceOfTwoPointsOnTcv2d(c, a, m, 0, m, &d, s);
  });
  add("seam crossing", fitted, QV_E_INVALID_ARG, [](GTypedCurve2d* c, int* s) {
    int crosses;
    double m;
    QVTypedCurveCrossSeam2d(c, 0.1, 0.2, &crosses, &m, s);
  });
  add("reverse", {103, 104, 105, 115, 116, 127}, QV_E_INVALID_ARG, [](GTypedCurve2d* c, int* s) {
    GTypedCurve2d target{};
    int a = 0;
    QVTypedCurve2dAllocWithCurve(c, &target, &a);
    // Where the allocation refuses the tag there is no payload. A zeroed block takes its place, so
    // that the reversal has a target and any refusal is about the kind of curve.
    if (!target.pCurve) target.pCurve = QVCalloc(1, 256);
    QVTypedCurveReverse2d(c, &target, s);
    QVGTypedCurveFreeMem2d(&target, &a);
  });
  add("print", curves, QV_E_FAILED, [](GTypedCurve2d* c, int* s) {
    std::FILE* f = std::tmpfile();
    // This assertion returns from the lambda when no temporary file can be made; that works only
    // because the lambda returns void. The status then stays at -1.
    ASSERT_NE(f, nullptr);
    QVPrint_GTypedCurve2d(f, c, 1, s);
    std::fclose(f);
  });
  // ---- editing: every result made is released again ----
  const std::set<int> edited = {103, 104, 105, 112, 115, 116, 127};
  // Turns a fraction of the curve's range into a parameter, so the edits below cut at inner points
  // whatever the range is: on a line running from 0 to 4, 0.25 gives 1.
  auto ratio = [](GTypedCurve2d* c, double r) {
    double s = 0, e = 0, t = 0;
    int st = 0;
    QVTypedCurveGetParameterRange2d(c, &s, &e, &st);
    QVTypedCurveGetParameterFromRatio2d(c, s, e, r, &t, &st);
    return t;
  };
  // Freeing a typed curve with no payload does nothing, so outputs that a refused operation left
  // empty can be passed in as well.
  auto release = [](std::initializer_list<GTypedCurve2d*> made) {
    int a = 0;
    for (GTypedCurve2d* c : made) QVGTypedCurveFreeMem2d(c, &a);
  };
  add("split", edited, QV_E_INVALID_ARG, [=](GTypedCurve2d* c, int* s) {
    GTypedCurve2d a{}, b{};
    QVTypedCurveSplit2d(c, ratio(c, 0.5), &a, &b, s);
    release({&a, &b});
  });
  add("split between", edited, QV_E_BAD_TYPE, [=](GTypedCurve2d* c, int* s) {
    GTypedCurve2d a{};
    QVTypedCurveSplitAct2d(c, ratio(c, 0.25), ratio(c, 0.75), &a, s);
    release({&a});
  });
  add("part", edited, QV_E_INVALID_ARG, [=](GTypedCurve2d* c, int* s) {
    GTypedCurve2d a{};
    QVTypedCurvePartOfCurve2d(c, ratio(c, 0.25), ratio(c, 0.5), ratio(c, 0.75), &a, s);
    release({&a});
  });
  // Up to three curves can come back. All of them are released without looking at n, which is
  // enough because each starts out empty.
  add("partial delete", edited, QV_E_INVALID_ARG, [=](GTypedCurve2d* c, int* s) {
    GTypedCurve2d a{}, b{}, gone{};
    int n = 0;
    QVTypedCurvePartialDelete2d(c, ratio(c, 0.25), ratio(c, 0.5), ratio(c, 0.75), &n, &a, &b, &gone,
                                s);
    release({&a, &b, &gone});
  });
  // The corpus's first line string, chain and B-spline are open: no seam to move.
  add("shuffle", {115}, QV_E_INVALID_ARG, [=](GTypedCurve2d* c, int* s) {
    GTypedCurve2d a{};
    QVTypedCurveShuffle2d(c, ratio(c, 0.5), &a, s);
    release({&a});
  });
  // The result is a bare B-spline rather than a typed curve, so release cannot take it and the
  // spline's own free is called.
  add("to B-spline", edited, QV_E_INVALID_ARG, [](GTypedCurve2d* c, int* s) {
    GBspCurve2d b{};
    QVTypedCurveToBspCurve2d(c, &b, s);
    int a = 0;
    QVGBspCurveFreeMem2d(&b, &a);
  });
  // Closed kinds come back as copies; an open chain and the open fit curve have no extension.
  add("extend by a distance", {103, 104, 105, 115, 116, 127}, QV_E_INVALID_ARG,
      [=](GTypedCurve2d* c, int* s) {
        GTypedCurve2d a{};
        QVTypedCurveExtendByDist2d(c, 0.5, 3, 1, &a, s);
        release({&a});
      });
  add("extend both ends", {103, 104, 105, 115, 116, 127}, QV_E_INVALID_ARG,
      [=](GTypedCurve2d* c, int* s) {
        GTypedCurve2d a{};
        QVTypedCurveExtendByInfOrDist2d(c, 3, 0.5, &a, s);
        release({&a});
      });
  add("extend to a point", {103, 104, 116, 127}, QV_E_INVALID_ARG, [=](GTypedCurve2d* c, int* s) {
    GTypedCurve2d a{};
    const GPosition2d p{20, 20};
    QVTypedCurveExtendToPoint2d(c, 3, 0, &p, &a, s);
    release({&a});
  });
  add("extend along itself", {104, 127}, QV_E_INVALID_ARG,
      [=](GTypedCurve2d* c, int* s) {
        GTypedCurve2d a{};
        const GPosition2d p{20, 20};
        QVTypedCurveExtendToPointOnElement2d(c, 0, &p, &a, s);
        release({&a});
      },
      {{103, QV_E_NO_SOLUTION}, {116, QV_E_NO_SOLUTION}, {112, QV_E_BAD_TYPE}});
  // The operation writes back into the curve it reads. It runs on a copy because the samples are
  // shared by all the rows, and a moved end point would change the input of whatever runs later.
  add("modify an end point", {103, 104, 105, 112, 116, 127}, QV_E_INVALID_ARG,
      [=](GTypedCurve2d* c, int* s) {
        GTypedCurve2d a{};
        int st = 0;
        QVGTypedCurveCopyWithAlloc2d(c, &a, &st);
        if (st != QV_OK) {  // a kind that has no copy: the call on the curve itself
          release({&a});
          return QVTypedCurveModifyEndPoint2d(c, {-3, -3}, 1, c, s);
        }
        QVTypedCurveModifyEndPoint2d(&a, {-3, -3}, 1, &a, s);
        release({&a});
      });
  return ops;
}

}  // namespace

// Runs each row against each value the one-byte tag can hold. Real curves are used where there is
// a sample, so success is tested on proper data, and blank payloads elsewhere.
TEST(TypedTable, EveryTagEitherWorksOrIsRefusedWithTheOperationsStatus) {
  qv::test::ToleranceScope tol(1e-6, 1e-12);
  std::vector<qv::test::Sample> samples = qv::test::corpus();
  // The series samples are moved in rather than copied, and before the map is built: the map keeps
  // raw pointers to curves that samples owns, so the vector must not grow afterwards.
  for (qv::test::Sample& s : qv::test::series_corpus()) samples.push_back(std::move(s));
  std::map<int, GTypedCurve2d*> sample_of;  // one curve of every kind the corpus has
  // emplace keeps the first curve of each type and ignores later ones. Rows whose outcome depends
  // on the sample, such as the shuffle that needs a closed curve, rely on that order.
  for (qv::test::Sample& s : samples) sample_of.emplace(s.curve->type, s.curve.get());
  // A fit curve through four points (the corpus leaves it out: it has no exchange form).
  TypedCurve fit = qv::test::make_typed(QV_TAG_FIT_CURVE);
  {
    GFitCurve2d& f = fit.as<GFitCurve2d>();
    int st = -1;
    QVFitCurveAlloc2d(4, 0, 0, &f, &st);
    ASSERT_EQ(st, QV_OK);
    const GPosition2d p[4] = {{0, 0}, {1, 2}, {3, 2}, {4, 0}};
    for (int i = 0; i < 4; ++i) f.pPoints[i] = p[i];
    f.fitType = 1;
    f.order = 4;
  }
  sample_of.emplace(QV_TAG_FIT_CURVE, fit.get());
  const std::vector<Op> ops = operations();
  for (int tag = 0; tag < 256; ++tag) {
    // A curve of the right kind where the corpus has one, else a zeroed block under the tag.
    qv::test::Block<unsigned char> zeroed(static_cast<unsigned char*>(QVCalloc(1, 256)));
    // The payload is zeroed but not null, so a refusal is down to the tag and not to a missing
    // payload. The block is made anew for each tag, and nothing written into it carries over to
    // the next.
    GTypedCurve2d stray{zeroed.get(), static_cast<unsigned char>(tag)};
    GTypedCurve2d* curve = sample_of.count(tag) ? sample_of[tag] : &stray;
    for (const Op& op : ops) {
      SCOPED_TRACE(testing::Message() << "tag " << tag << ", " << op.name);
      const int status = op.call(curve);
      // A tag that an operation takes but that has no sample matches none of the three branches:
      // the call must return, but its status is not judged, since a zeroed payload is not a proper
      // curve of that kind.
      if (op.takes.count(tag) && (sample_of.count(tag) || op.takes.size() == 256)) {
        EXPECT_EQ(status, QV_OK);
      } else if (op.special.count(tag)) {
        EXPECT_EQ(status, op.special.at(tag));
      } else if (!op.takes.count(tag)) {
        EXPECT_EQ(status, op.refused);
      }
    }
  }
}
