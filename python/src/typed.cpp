// Typed curves: the uniform evaluation every kind has through its typed view (GTypedCurve2d),
// the 4x4 transformation that may change a curve's kind, the uniform edits (extension, parts,
// splitting, end points, the seam of a closed curve), the TypedCurve class holding any kind in a
// payload of the library's, and the Point a curve may collapse to.
#include <cmath>
#include <vector>

#include "common.h"

namespace qvpy {

namespace {

// Callers keep the handle in a function-local static, so the lookup runs at the first call that
// needs the type and is not repeated, nor done while the module is still loading.
py::handle result_type(const char* name) { return package_attr("_results", name); }

// The output arrays are filled as positions, so a vector is stored as the same pair of numbers
// under the other type.
GPosition2d vector_as_point(const GVector2d& v) { return GPosition2d{v.x, v.y}; }

// A tangent or normal function of the library and its name; the extended one takes the flag.
template <class F>
struct Named {
  // F is a function type, not a pointer, so the braces in tangent() and normal() are checked
  // against the full signature. Plain and Extended differ by the int flag, so handing the two
  // pairs over in the wrong order does not compile.
  F* f;
  const char* name;
};
using Plain = void(const GTypedCurve2d*, double, GVector2d*, int*) noexcept;
using Extended = void(const GTypedCurve2d*, double, int, GVector2d*, int*) noexcept;

// Tangents or normals at every parameter of t: the plain function, or the extended one (an arc
// as its ellipse, a line unbounded) when `extended` is set.
py::array_t<double> unit_vectors(const GTypedCurve2d& c, const Doubles& t, bool extended,
                                 Named<Plain> plain, Named<Extended> wide) {
  // The name follows the same flag as the call below, so an error cannot be put down to the
  // function that was not used.
  return map_parameters(t, extended ? wide.name : plain.name,
                        [&](double u, GPosition2d* p, int* status) {
                          // Cleared for each parameter, so that a call which fails without writing
                          // leaves zeros and not the previous or an undefined value in the output.
                          GVector2d v{};
                          if (extended)
                            wide.f(&c, u, 1, &v, status);
                          else
                            plain.f(&c, u, &v, status);
                          *p = vector_as_point(v);
                        });
}

// The parameter range through the typed curve.
void range_of(const GTypedCurve2d& c, double* start, double* end) {
  QVPY_CALL(QVTypedCurveGetParameterRange2d, &c, start, end);
}

// A bare payload from the library, released with QVFree: the target of the 4x4 transformation,
// whose arrays live on the caller's buffers and are not the payload's to free.
struct BarePayload {
  // Cleared, so the destructor has a defined pointer even if the allocation raises before setting
  // one. The struct must not be copied: both copies would release the same payload.
  GTypedCurve2d rec{};
  ~BarePayload() { QVFree(rec.pCurve); }
};

// The sizes the 4x4 transformation needs of its buffers for this curve: points of a line-string
// result, poles and knots of a B-spline result (the curve's B-spline form).
struct FormSizes {
  // A zero means that the result needs no room of that sort; transform4x4() adds one element to
  // each size when it makes the buffers. Weights have no count of their own, as there is one for
  // each pole.
  int points = 0;
  int poles = 0;
  int knots = 0;
};

// Reads the payload through the type tag, so pCurve must be set and must match the tag;
// transform4x4() tests for a null payload before it calls this.
FormSizes form_sizes(const GTypedCurve2d& c) {
  FormSizes n;
  switch (c.type) {
    case QV_TAG_LINE_STRING:
      n.points = static_cast<const GLineString2d*>(c.pCurve)->numPoints;
      break;
    case QV_TAG_RECTANGLE:
      // A shear turns a rectangle into a shape that is no rectangle any more, so room is kept for
      // a line string of 5 points.
      n.points = 5;
      break;
    case QV_TAG_BSPLINE: {
      // Moving the poles by a matrix does not change how many there are, so the curve's own counts
      // are enough.
      const auto* b = static_cast<const GBspCurve2d*>(c.pCurve);
      n.poles = static_cast<int>(b->numPoles);
      n.knots = static_cast<int>(b->numKnots);
      break;
    }
    case QV_TAG_ELLIPSE:
    case QV_TAG_ARC: {
      // An ellipse or arc does not carry these counts, so it is converted here just to read them.
      // The form is dropped at the end of the case; the transformation still works from the
      // original curve.
      BSpline form;
      if (c.type == QV_TAG_ELLIPSE)
        QVPY_CALL(QVGEllipse2dToGBspCurve2d, static_cast<const GEllipse2d*>(c.pCurve), &form.rec);
      else
        QVPY_CALL(QVGArc2dToGBspCurve2d, static_cast<const GArc2d*>(c.pCurve), &form.rec);
      n.poles = static_cast<int>(form.rec.numPoles);
      n.knots = static_cast<int>(form.rec.numKnots);
      break;
    }
    // A line comes here and keeps zero sizes.
    default:
      break;
  }
  return n;
}

// A 4x4 matrix given as a (4, 4) array-like, in the library's layout.
std::vector<double> matrix16(const py::handle& matrix) {
  const Doubles m = Doubles::ensure(matrix);
  // The emptiness test comes first because a failed conversion has no dimensions to read. The
  // shape must match exactly: a flat list of 16 numbers is refused.
  if (!m || m.ndim() != 2 || m.shape(0) != 4 || m.shape(1) != 4) {
    PyErr_Clear();
    throw py::value_error("the matrix must be 4 x 4, in the library's row-vector layout");
  }
  // Copied row by row, so element (i, j) lands at 4 * i + j and the translation, in the last row,
  // at 12 and 13, where Transform.matrix4x4 puts it. The copy also outlives the converted array,
  // which ends with this function.
  return std::vector<double>(m.data(), m.data() + 16);
}

GPoint2d point_by_position(const GPosition2d& p) { return GPoint2d{p}; }

TypedCurve reversed_typed(const TypedCurve& t) {
  TypedCurve r;
  if (t.rec.type == QV_TAG_COMPLEX_STRING) {  // chains reverse by their own function
    // The chain's target is allocated first, with zero sizes, because the reversal is handed its
    // payload pointer and not the typed record.
    QVPY_CALL(QVGTypedCurve2dAllocMem, QV_TAG_COMPLEX_STRING, 0, 0, 0, &r.rec);
    QVPY_CALL(QVGComplexString2dReverse, static_cast<const GComplexString2d*>(t.rec.pCurve),
              static_cast<GComplexString2d*>(r.rec.pCurve));
    return r;
  }
  // The target is allocated from the source before the reversal fills it, whereas
  // transformed_typed() passes an empty record. The two calls here cannot change places.
  QVPY_CALL(QVTypedCurve2dAllocWithCurve, &t.rec, &r.rec);
  QVPY_CALL(QVTypedCurveReverse2d, &t.rec, &r.rec);
  return r;
}

TypedCurve transformed_typed(const TypedCurve& t, const GTransf2d& transf) {
  TypedCurve r;  // no payload yet: the transformation gives it one shaped like the source's
  QVPY_CALL(QVTypedCurveTransform2d, &t.rec, &transf, &r.rec);
  return r;
}

}  // namespace

namespace uniform {

py::array_t<double> tangent(const GTypedCurve2d& c, const Doubles& t, bool extended) {
  return unit_vectors(c, t, extended, {QVTCvTanVec2d, "QVTCvTanVec2d"},
                      {QVTCTanVecEx2d, "QVTCTanVecEx2d"});
}

py::array_t<double> normal(const GTypedCurve2d& c, const Doubles& t, bool extended) {
  return unit_vectors(c, t, extended, {QVTCvNorVec2d, "QVTCvNorVec2d"},
                      {QVTCNorVecEx2d, "QVTCNorVecEx2d"});
}

py::array_t<double> derivatives(const GTypedCurve2d& c, const Doubles& t) {
  // Three positions per parameter: the point, then the two vectors of the evaluation. Parameter i
  // owns the places 3 * i to 3 * i + 2, so i = 2 fills 6, 7 and 8.
  py::array_t<double> out = points_per_parameter(t, 3);
  auto* dst = reinterpret_cast<GPosition2d*>(out.mutable_data());
  const double* in = t.data();
  for (py::ssize_t i = 0; i < t.size(); ++i) {
    int status = 0;
    // The point is written directly into the output, but the vectors have another type and pass
    // through this pair first.
    GVector2d d[2]{};
    QVTypedCurveEvaluation2d(&c, in[i], &dst[3 * i], d, &status);
    // The index tells which element of an array failed; a single number has ndim() 0 and no index
    // to report, hence -1.
    if (status != 0) raise_status(status, "QVTypedCurveEvaluation2d", t.ndim() > 0 ? i : -1);
    dst[3 * i + 1] = vector_as_point(d[0]);
    dst[3 * i + 2] = vector_as_point(d[1]);
  }
  // Runs once after the loop and before the array is handed out, as in nearest().
  raise_pending();
  return out;
}

double length(const GTypedCurve2d& c) {
  double l = 0;
  QVPY_CALL(QVTypedCurveLength2d, &c, &l);
  return l;
}

double approx_length(const GTypedCurve2d& c) {
  double l = 0;
  QVPY_CALL(QVTypedCurveApproxLength2d, &c, &l);
  return l;
}

py::tuple range(const GTypedCurve2d& c) {
  double start = 0, end = 0;
  range_of(c, &start, &end);
  return py::make_tuple(start, end);
}

double knot_tolerance(const GTypedCurve2d& c) {
  double tol = 0;
  QVPY_CALL(QVTypedCurveGetKnotTolerance2d, &c, &tol);
  return tol;
}

bool closed(const GTypedCurve2d& c) {
  int closed = 0;
  QVPY_CALL(QVTypedCurveIsClosed2d, &c, &closed);
  return closed != 0;
}

GPosition2d end_point(const GTypedCurve2d& c, bool at_end) {
  GPosition2d start{}, end{};
  QVPY_CALL(QVGetGTypedCurve2dEndPts, &c, &start, &end);
  return at_end ? end : start;
}

py::array_t<double> parameter_at_ratio(const GTypedCurve2d& c, const Doubles& ratio) {
  double start = 0, end = 0;
  // The range is the same for the whole array of ratios, so it is fetched once here and not inside
  // the lambda.
  range_of(c, &start, &end);
  return map_values<double>(ratio, "QVTypedCurveGetParameterFromRatio2d",
                            [&](double r, double* t, int* status) {
                              QVTypedCurveGetParameterFromRatio2d(&c, start, end, r, t, status);
                            });
}

py::object ratio_at(const GTypedCurve2d& c, const Doubles& t) {
  // The result passes through scalar_or_array(), so a single parameter gives a plain number;
  // parameter_at_ratio() returns its array as it is.
  return scalar_or_array(map_values<double>(
      t, "QVGTypedCurveGetRatioFromParameter2d", [&](double u, double* r, int* status) {
        QVGTypedCurveGetRatioFromParameter2d(&c, u, r, status);
      }));
}

py::object in_range(const GTypedCurve2d& c, const Doubles& t, const py::object& tolerance) {
  double range[2] = {0, 0};
  range_of(c, &range[0], &range[1]);
  // None stands for the curve's own knot tolerance, looked up once for the whole array. A
  // tolerance of 0 is not None and is used as given.
  const double tol = tolerance.is_none() ? knot_tolerance(c) : tolerance.cast<double>();
  return scalar_or_array(
      map_values<bool>(t, "QVTypedCurveParInRange2d", [&](double u, bool* in, int* status) {
        int inside = 0;
        QVTypedCurveParInRange2d(&c, u, tol, range, &inside, status);
        *in = inside != 0;
      }));
}

py::object point_along(const GTypedCurve2d& c, const GPosition2d& from, double distance,
                       int direction) {
  static const py::handle along = result_type("Along");
  GPosition2d p{};
  double t = 0;
  int beyond = 0;
  // The direction goes to the library unchanged. `beyond` is an int there and is turned into a
  // bool for the Along result.
  QVPY_CALL(QVFindPointAlongTypeCurve2d, &c, from, direction, distance, &p, &t, &beyond);
  return along(p, t, beyond != 0);
}

double distance_along(const GTypedCurve2d& c, const GPosition2d& first, const GPosition2d& second,
                      const py::object& through) {
  // The flag, not the value, tells the library whether a through point was given. The (0, 0) used
  // for None is a mere filler, so a real through point at the origin still counts.
  const bool use_through = !through.is_none();
  const GPosition2d via = use_through ? through.cast<GPosition2d>() : GPosition2d{0, 0};
  double d = 0;
  QVPY_CALL(QVFindDistanceOfTwoPointsOnTcv2d, &c, first, second, use_through ? 1 : 0, via, &d);
  return d;
}

py::object halfway(const GTypedCurve2d& c) {
  static const py::handle place = result_type("Place");
  GPosition2d p{};
  double t = 0;
  QVPY_CALL(QVTypedCurveArcLengthMidPtPar2d, &c, &p, &t);
  return place(p, t);
}

py::object crosses_seam(const GTypedCurve2d& c, double start, double end) {
  static const py::handle seam = result_type("Seam");
  int crosses = 0;
  double middle = 0;
  QVPY_CALL(QVTypedCurveCrossSeam2d, &c, start, end, &crosses, &middle);
  // The middle parameter is handed back with either answer, so a caller has to look at the first
  // entry before using it.
  return seam(crosses != 0, middle);
}

py::object degenerate_point(const GTypedCurve2d& c) {
  int degenerate = 0;
  GPosition2d p{};
  QVPY_CALL(QVTypedCurveCheckDegen2d, &c, &degenerate, &p);
  // The point is passed on just when the flag is set; None means that the curve does not collapse.
  if (!degenerate) return py::none();
  return py::cast(p);
}

// Works in four steps: size the buffers from the source curve, give the target record a payload,
// let the library fill both, then turn the outcome into a Point or a curve object. The buffers and
// the target must live until the last step, because the result's arrays lie in the buffers.
py::object transform4x4(const GTypedCurve2d& c, const py::handle& matrix) {
  const std::vector<double> m = matrix16(matrix);
  // Must come before form_sizes(), which reads through pCurve for several kinds.
  if (!c.pCurve) raise_status(QV_E_INVALID_ARG, "QVTypedCurveTransform4x42d");
  const FormSizes n = form_sizes(c);
  // The extra element keeps the vectors from being empty, since data() of an empty vector may be
  // null. A line has sizes 0, 0 and 0 and still passes four usable pointers.
  std::vector<GPosition2d> points(static_cast<std::size_t>(n.points) + 1);
  std::vector<GPosition2d> poles(static_cast<std::size_t>(n.poles) + 1);
  std::vector<double> knots(static_cast<std::size_t>(n.knots) + 1);
  std::vector<double> weights(static_cast<std::size_t>(n.poles) + 1);
  BarePayload target;
  QVPY_CALL(QVGTypedCurve2dAllocMem, QV_TAG_LINE, 0, 0, 0, &target.rec);
  int changed = 0, is_point = 0;
  GPosition2d point{};
  QVPY_CALL(QVTypedCurveTransform4x42d, m.data(), &c, points.data(), poles.data(), knots.data(),
            weights.data(), &changed, &is_point, &target.rec, &point);
  // Tested before the record is looked at, since a collapsed curve has its result in `point`. A
  // matrix whose entries 0, 1, 4 and 5 are zero and whose last column is (0, 0, 0, 1) sends the
  // whole curve to the one point (m[12], m[13]).
  if (is_point) return py::cast(point_by_position(point));
  return from_typed_curve(target.rec);  // a copy: the result's arrays are on the buffers here
}

py::object nearest(const GTypedCurve2d& c, const py::handle& points) {
  static const py::handle make = result_type("Nearest");
  const PointsView view = points_view(points);
  // The three outputs run in step, one entry per input point. Points of shape (5, 3, 2) give feet
  // of shape (5, 3, 2) and parameters and distances of shape (5, 3), filled by one index from 0 to
  // 14.
  py::array_t<double> feet = positions_array(view.shape);
  py::array_t<double> parameters(view.shape), distances(view.shape);
  auto* foot = reinterpret_cast<GPosition2d*>(feet.mutable_data());
  double* par = parameters.mutable_data();
  double* dist = distances.mutable_data();
  const GPosition2d* in = view.data();
  for (py::ssize_t i = 0; i < view.size(); ++i) {
    int status = 0;
    QVMinDistPtTCvWithProjPoint2d(&c, &in[i], &dist[i], &foot[i], &par[i], &status);
    // A single point has an empty shape and is reported without an index, by -1.
    if (status != 0)
      raise_status(status, "QVMinDistPtTCvWithProjPoint2d", view.shape.empty() ? -1 : i);
  }
  raise_pending();
  // The feet stay an array even for a single point, while its parameter and distance become plain
  // numbers.
  return make(feet, scalar_or_array(parameters), scalar_or_array(distances));
}

GBox2d box_with(const GTypedCurve2d& c, const py::handle& other) {
  // The record is a plain view of the other curve and owns nothing, so `other` has to stay alive
  // through the call.
  const GTypedCurve2d o = typed_of(other);
  GBox2d b{};
  QVPY_CALL(QVTCTCRangeBox2d, &c, &o, &b.low, &b.high);
  return b;
}

}  // namespace uniform

namespace {

// --- the uniform edits: module functions taking any curve, attached to every kind in Python
// (qvgeom2d/_capabilities.py) where the kind has no method of that name ---------------------

// A result the library made in a fresh payload, as the class of its kind; None when empty.
py::object made(TypedCurve&& t) {
  // An empty payload is how the library's calls report that there is no piece, and it becomes None
  // here. Otherwise ownership moves into the new object, and the caller's record must not be used
  // afterwards.
  if (!t.rec.pCurve) return py::none();
  return adopt_typed_curve(std::move(t));
}

// With `both` set, at_start is not read. The two library calls take mode and distance in opposite
// order, which needs care when one line is modelled on the other.
py::object extend_typed(const py::handle& curve, double distance, bool at_start,
                        const py::handle& mode, bool both) {
  const GTypedCurve2d c = typed_of(curve);
  TypedCurve r;
  if (both)
    QVPY_CALL(QVTypedCurveExtendByInfOrDist2d, &c, extension_mode(mode), distance, &r.rec);
  else
    QVPY_CALL(QVTypedCurveExtendByDist2d, &c, distance, extension_mode(mode), at_start ? 1 : 0,
              &r.rec);
  return made(std::move(r));
}

// With `along` set, the mode is neither used nor converted, so an unknown mode name goes unnoticed
// there and is looked at just in the other branch.
py::object extend_typed_to(const py::handle& curve, const GPosition2d& point, bool at_start,
                           const py::handle& mode, bool along) {
  const GTypedCurve2d c = typed_of(curve);
  TypedCurve r;
  if (along)
    QVPY_CALL(QVTypedCurveExtendToPointOnElement2d, &c, at_start ? 1 : 0, &point, &r.rec);
  else
    QVPY_CALL(QVTypedCurveExtendToPoint2d, &c, extension_mode(mode), at_start ? 1 : 0, &point,
              &r.rec);
  return made(std::move(r));
}

py::object split_typed(const py::handle& curve, double t) {
  static const py::handle make = result_type("Split");
  const GTypedCurve2d c = typed_of(curve);
  // Both records start empty. One that the library leaves so turns into None through made(), and
  // Split keeps its two places: a missing first piece does not move the second one forward.
  TypedCurve first, second;
  QVPY_CALL(QVTypedCurveSplit2d, &c, t, &first.rec, &second.rec);
  return make(made(std::move(first)), made(std::move(second)));
}

py::object part_typed(const py::handle& curve, double from, double to) {
  const GTypedCurve2d c = typed_of(curve);
  TypedCurve r;
  // The parameters are passed in the order given and must not be sorted, because over a seam their
  // order decides which part is meant.
  QVPY_CALL(QVTypedCurveSplitAct2d, &c, from, to, &r.rec);
  return made(std::move(r));
}

py::object part_through_typed(const py::handle& curve, double start, double mid, double end) {
  const GTypedCurve2d c = typed_of(curve);
  TypedCurve r;
  // On a closed curve two parameters bound two parts, and `mid` picks one. With range 0 to 6,
  // start 1 and end 2, a mid of 1.5 means the short part and a mid of 4 the one over the seam.
  QVPY_CALL(QVTypedCurvePartOfCurve2d, &c, start, mid, end, &r.rec);
  return made(std::move(r));
}

py::tuple without_part_typed(const py::handle& curve, double start, double mid, double end) {
  const GTypedCurve2d c = typed_of(curve);
  TypedCurve first, second, deleted;
  int count = 0;
  QVPY_CALL(QVTypedCurvePartialDelete2d, &c, start, mid, end, &count, &first.rec, &second.rec,
            &deleted.rec);
  py::list remaining;
  // The pieces are filled in order and `count` tells how many there are: 0 leaves an empty list, 1
  // takes the first, 2 takes both. The list is therefore free of None for missing pieces, unlike
  // the result of split_typed().
  if (count >= 1) remaining.append(made(std::move(first)));
  if (count >= 2) remaining.append(made(std::move(second)));
  return py::make_tuple(remaining, made(std::move(deleted)));
}

py::object with_end_point_typed(const py::handle& curve, const GPosition2d& point, bool at_end) {
  TypedCurve r = typed_copy(typed_of(curve));  // the payload the edit moves the end in
  // The copy is both source and target of the call, so the edit happens in place and the caller's
  // curve keeps its end point.
  QVPY_CALL(QVTypedCurveModifyEndPoint2d, &r.rec, point, at_end ? 1 : 0, &r.rec);
  return made(std::move(r));
}

py::object started_at_typed(const py::handle& curve, double t) {
  const GTypedCurve2d c = typed_of(curve);
  TypedCurve r;
  // No test for a closed curve is made here; that is left to the library call.
  QVPY_CALL(QVTypedCurveShuffle2d, &c, t, &r.rec);
  return made(std::move(r));
}

// These names and argument names are what the Python side works with when it attaches the
// functions to the curve classes, so a change here needs the same change there.
void bind_edits(py::module_& m) {
  m.def("typed_extend", &extend_typed, py::arg("curve"), py::arg("distance"),
        py::arg("at_start") = false, py::arg("mode") = "line", py::arg("both") = false,
        "The curve continued by `distance` at its end (at_start: its start; both: at both, a "
        "line 1000 times its parameter length each way, an arc as its whole ellipse): a line's "
        "range grows, a line string's end segment runs on, an arc becomes its ellipse, a "
        "B-spline runs on by `mode` (\"line\", \"arc\", \"poly\"); a closed curve comes back "
        "as a copy (QVTypedCurveExtendByDist2d, QVTypedCurveExtendByInfOrDist2d).");
  m.def("typed_extend_to", &extend_typed_to, py::arg("curve"), py::arg("point"),
        py::arg("at_start") = false, py::arg("mode") = "line", py::arg("along") = false,
        "The curve's end (at_start: its start) brought to the point: a line to the point's "
        "foot, a line string's end segment to the point's distance, an arc to the point's "
        "angle, a B-spline extended by `mode` and cut at the point's parameter; along=True "
        "continues the curve along itself to a point on its continuation "
        "(QVTypedCurveExtendToPoint2d, QVTypedCurveExtendToPointOnElement2d).");
  m.def("typed_split", &split_typed, py::arg("curve"), py::arg("t"),
        "Split(first, second): the curve cut at parameter t (a piece is None when t lies at "
        "that end; QVTypedCurveSplit2d).");
  m.def("typed_part", &part_typed, py::arg("curve"), py::arg("t1"), py::arg("t2"),
        "The part between two parameters, in the curve's sense: an arc of an ellipse (over "
        "the seam in the order given), a line string of a rectangle (QVTypedCurveSplitAct2d).");
  m.def("typed_part_through", &part_through_typed, py::arg("curve"), py::arg("start"),
        py::arg("mid"), py::arg("end"),
        "The part from `start` to `end` that holds `mid`: on a closed curve the side `mid` "
        "lies on, over the seam if need be (QVTypedCurvePartOfCurve2d).");
  m.def("typed_without_part", &without_part_typed, py::arg("curve"), py::arg("start"),
        py::arg("mid"), py::arg("end"),
        "(remaining, deleted): the part from `start` to `end` holding `mid` removed; remaining "
        "the pieces left (before and after it on an open curve, the rest in one piece on a "
        "closed one; pieces no longer than the parameter tolerance dropped) "
        "(QVTypedCurvePartialDelete2d).");
  m.def("typed_with_end_point", &with_end_point_typed, py::arg("curve"), py::arg("point"),
        py::arg("at_end") = true,
        "The curve with its end (at_end=False: its start) moved to the point: a line through "
        "the end that stays, a line string's or B-spline's end point or pole, a chain's end "
        "member (QVTypedCurveModifyEndPoint2d).");
  m.def("typed_started_at", &started_at_typed, py::arg("curve"), py::arg("t"),
        "The same closed curve starting at parameter t, its seam moved there "
        "(QVTypedCurveShuffle2d).");
}

}  // namespace

void bind_typed(py::module_& m) {
  bind_edits(m);
  py::class_<GPoint2d>(m, "Point",
                       "A point as a result: what a curve collapses to under a 4x4 "
                       "transformation.")
      .def(py::init(&point_by_position), py::arg("position"))
      .def_property_readonly("position", [](const GPoint2d& p) { return p.position; })
      .def(
          "transformed",
          [](const GPoint2d& p, const GTransf2d& t) {
            // The library's transformation of typed geometry, the point's tag: the target's
            // payload comes from the library and goes back to it.
            GTypedGeometry2d source{const_cast<GPoint2d*>(&p), QV_TAG_POINT};
            struct Target {
              GTypedGeometry2d rec{nullptr, 0};
              ~Target() {
                // The status is received because the call requires it and then dropped, since a
                // destructor must not throw.
                int status = 0;
                QVGTypedGeometryFreeMem2d(&rec, &status);
              }
            } target;
            QVPY_CALL(QVTypedGeometryTransform2d, &source, &t, &target.rec);
            GPosition2d q{};
            // The position is copied into q while the target still holds its payload; the
            // destructor releases that on return and also when either call raises.
            QVPY_CALL(QVTypedGeomToPos2d, &target.rec, &q);
            return GPoint2d{q};
          },
          py::arg("transform"), "The image of the point (QVTypedGeometryTransform2d).")
      .def("__eq__",
           [](const GPoint2d& a, const GPoint2d& b) {
             // Exact comparison, as for Box: points that differ by rounding are unequal.
             return a.position.x == b.position.x && a.position.y == b.position.y;
           })
      .def("__repr__", [](const GPoint2d& p) {
        return py::str("Point(({}, {}))").format(p.position.x, p.position.y);
      });

  py::class_<TypedCurve> cls(m, "TypedCurve",
                             "A curve of any kind in a record of the library's (a typed curve: "
                             "its payload and the type tag), with the surface every kind shares. "
                             "TypedCurve(curve) copies any curve; .curve gives it back as its "
                             "own class.");
  cls.def(py::init([](const py::handle& curve) { return typed_copy(typed_of(curve)); }),
          py::arg("curve"),
          "A copy of the curve in a payload of its own (QVGTypedCurveCopyWithAlloc2d).");

  // Each library function is preceded by its name as text. The compiler does not check that the
  // two belong together, so they must be changed as a pair.
  def_curve_protocol(
      cls, "QVTypedCurveRangeBox2d", QVTypedCurveRangeBox2d,
      "QVGTypedCurveGetPositionFromParameter2d", QVGTypedCurveGetPositionFromParameter2d,
      "QVGTypedCurveGetParameterFromPosition2d", QVGTypedCurveGetParameterFromPosition2d,
      "QVGTypedCurveValid2d", QVGTypedCurveValid2d, "QVGTypedCurve2dToTAVbsp_curve",
      QVGTypedCurve2dToTAVbsp_curve);
  def_typed_protocol(cls);

  cls.def_property_readonly(
         "type", [](const TypedCurve& t) { return t.rec.type; },
         "The type tag: 103 line, 104 line string, 105 rectangle, 112 complex string, 115 "
         "ellipse, 116 arc, 127 B-spline curve.")
      .def_property_readonly(
          "curve", [](const TypedCurve& t) { return from_typed_curve(t.rec); },
          "A copy of the curve as an object of its own class (Line, Arc, ..., ComplexString).")
      .def_property_readonly("length", [](const TypedCurve& t) { return uniform::length(t.rec); })
      .def_property_readonly(
          "range", [](const TypedCurve& t) { return uniform::range(t.rec); },
          "The kind's parameter range (QVTypedCurveGetParameterRange2d).")
      .def("reversed", &reversed_typed,
           "The curve run the other way, a TypedCurve of the same kind (QVTypedCurveReverse2d; "
           "a complex string by QVGComplexString2dReverse).")
      .def("transformed", &transformed_typed, py::arg("transform"),
           "The image, a TypedCurve of the same kind (QVTypedCurveTransform2d).")
      .def(
          "to_bspline",
          [](const TypedCurve& t) {
            // The same conversion function as in the protocol above, here called on this record
            // directly.
            return bspline_through_exchange(t.rec, QVGTypedCurve2dToTAVbsp_curve,
                                            "QVGTypedCurve2dToTAVbsp_curve");
          },
          "The exact B-spline form, through the exchange record.")
      .def("copy", [](const TypedCurve& t) { return typed_copy(t.rec); })
      .def("__copy__", [](const TypedCurve& t) { return typed_copy(t.rec); })
      .def("__deepcopy__", [](const TypedCurve& t, const py::handle&) { return typed_copy(t.rec); })
      .def("__repr__", [](const TypedCurve& t) {
        // The inner curve prints by its own repr, so a line shows as TypedCurve(...) around the
        // text of Line. A copy of the curve is made for this on each call.
        return py::str("TypedCurve({!r})").format(from_typed_curve(t.rec));
      });

  m.def(
      "distance_to_points",
      [](const py::handle& curve, const py::handle& points) {
        // The record is taken once and shared by the whole array of points; the lambda refers to
        // it, so it must outlive map_points().
        const GTypedCurve2d c = typed_of(curve);
        return scalar_or_array(map_points(
            points, "QVMinDistPtTCv2d",
            [&](const GPosition2d& q, double* d, int* s) { QVMinDistPtTCv2d(&c, &q, d, s); }));
      },
      py::arg("curve"), py::arg("points"),
      "The distance of the bounded curve from a point (a float) or from each point of an array "
      "(QVMinDistPtTCv2d).");
}

}  // namespace qvpy
