// Shared pieces of the Python binding: statuses turned into qvgeom2d.Error, points in and out as
// NumPy arrays, the loops that map a library function over an array of parameters or points,
// and the owners of records that hold library memory.
#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <qvgeom2d.h>

#include <cstddef>
#include <vector>

namespace py = pybind11;

static_assert(sizeof(GPosition2d) == 2 * sizeof(double), "a position is two doubles");

namespace pybind11::detail {

// Points and vectors: any sequence of two numbers (tuple, list, array of shape (2,)) in; an
// array of shape (2,) out.
template <class T>
struct xy_caster {
  PYBIND11_TYPE_CASTER(T, const_name("tuple[float, float]"));
  bool load(handle src, bool) {
    if (!src || PyUnicode_Check(src.ptr()) || PyBytes_Check(src.ptr())) return false;
    auto a = array_t<double, array::c_style | array::forcecast>::ensure(src);
    if (!a || a.ndim() != 1 || a.size() != 2) return false;
    value.x = a.data()[0];
    value.y = a.data()[1];
    return true;
  }
  static handle cast(const T& v, return_value_policy, handle) {
    array_t<double> out(2);
    out.mutable_data()[0] = v.x;
    out.mutable_data()[1] = v.y;
    return out.release();
  }
};
template <>
struct type_caster<GPosition2d> : xy_caster<GPosition2d> {};
template <>
struct type_caster<GVector2d> : xy_caster<GVector2d> {};
template <>
struct type_caster<GUnitVector2d> : xy_caster<GUnitVector2d> {};

}  // namespace pybind11::detail

namespace qvpy {

// Arrays as the binding reads them: float64, C order (converted when they are not).
using Doubles = py::array_t<double, py::array::c_style | py::array::forcecast>;

// Raises the qvgeom2d.Error subclass of a nonzero status, naming the library function and, for
// a vectorised call, the index of the element it failed on. A Python exception raised while the
// call ran (a validation warning turned into an error) is raised first.
void check(int status, const char* function, py::ssize_t index = -1);
[[noreturn]] void raise_status(int status, const char* function, py::ssize_t index = -1);
// Raises the exception a warning filter made of a validation message, if one is pending.
void raise_pending();

// Installs the validation message sink that turns every message into a ValidationWarning.
void install_message_sink(py::module_& m);

// An object of the pure Python part of the package (qvgeom2d._results, ...): a new reference
// kept for the life of the process; callers look it up once and keep it in a static.
py::handle package_attr(const char* module, const char* name);

// The library call `fn(args..., &status)`, its status checked.
#define QVPY_CALL(fn, ...)            \
  do {                                \
    int qvpy_status_ = 0;             \
    fn(__VA_ARGS__, &qvpy_status_);   \
    ::qvpy::check(qvpy_status_, #fn); \
  } while (false)

// Positions of an array of shape (..., 2); the shape of one coordinate plane is in `shape`.
struct PointsView {
  Doubles array;
  std::vector<py::ssize_t> shape;  // without the last axis
  const GPosition2d* data() const { return reinterpret_cast<const GPosition2d*>(array.data()); }
  py::ssize_t size() const { return array.size() / 2; }
};
PointsView points_view(const py::handle& points);

// A new array of `count` positions (shape (count, 2)) or of the given shape plus (2,).
py::array_t<double> positions_array(const std::vector<py::ssize_t>& shape);
py::array_t<double> positions_array(const GPosition2d* points, py::ssize_t count);
py::array_t<double> doubles_array(const double* values, py::ssize_t count);

// point_at and its kin: `position(t, &point, &status)` for every parameter of `t`, in C++, one
// call for the whole array. The result has the shape of t plus (2,).
template <class F>
py::array_t<double> map_parameters(const Doubles& t, const char* function, F&& position) {
  std::vector<py::ssize_t> shape(t.shape(), t.shape() + t.ndim());
  shape.push_back(2);
  py::array_t<double> out(shape);
  const double* in = t.data();
  auto* points = reinterpret_cast<GPosition2d*>(out.mutable_data());
  const py::ssize_t n = t.size();
  for (py::ssize_t i = 0; i < n; ++i) {
    int status = 0;
    position(in[i], &points[i], &status);
    if (status != 0) raise_status(status, function, t.ndim() > 0 ? i : -1);
  }
  raise_pending();
  return out;
}

// parameter_of and its kin: `value(point, &result, &status)` for every point of an array of
// shape (..., 2) (or a single point); the result has the shape without the last axis.
template <class F>
py::array_t<double> map_points(const py::handle& points, const char* function, F&& value) {
  const PointsView view = points_view(points);
  py::array_t<double> out(view.shape);
  double* results = out.mutable_data();
  const GPosition2d* in = view.data();
  const py::ssize_t n = view.size();
  for (py::ssize_t i = 0; i < n; ++i) {
    int status = 0;
    value(in[i], &results[i], &status);
    if (status != 0) raise_status(status, function, view.shape.empty() ? -1 : i);
  }
  raise_pending();
  return out;
}

// One value for every parameter of `t`: `value(t, &result, &status)` in C++, one call for the
// whole array; the result has the shape of t.
template <class Out, class F>
py::array_t<Out> map_values(const Doubles& t, const char* function, F&& value) {
  py::array_t<Out> out(std::vector<py::ssize_t>(t.shape(), t.shape() + t.ndim()));
  Out* results = out.mutable_data();
  const double* in = t.data();
  const py::ssize_t n = t.size();
  for (py::ssize_t i = 0; i < n; ++i) {
    int status = 0;
    value(in[i], &results[i], &status);
    if (status != 0) raise_status(status, function, t.ndim() > 0 ? i : -1);
  }
  raise_pending();
  return out;
}

// A new array of `count` points for every parameter of t: shape t.shape + (count, 2).
py::array_t<double> points_per_parameter(const Doubles& t, py::ssize_t count);

// A scalar result (a 0-d array) as a Python float, any other array as it is.
py::object scalar_or_array(py::array_t<double> a);
py::object scalar_or_array(py::array_t<bool> a);

// --- owners of records that hold library memory -----------------------------------------------
// Each releases its record's arrays with the record's own free function when the Python object
// goes; they move, never copy (a copy is made by the library's copy function).

struct LineString {
  GLineString2d rec{};
  LineString() = default;
  LineString(LineString&& other) noexcept : rec(other.rec) { other.rec = GLineString2d{}; }
  LineString(const LineString&) = delete;
  LineString& operator=(const LineString&) = delete;
  LineString& operator=(LineString&&) = delete;
  ~LineString();
};

// A B-spline owning its arrays and its associated curve (pCurve, a typed curve of its own that
// QVGBspCurveFreeMem2d leaves in place): both are released with the object.
struct BSpline {
  GBspCurve2d rec{};
  BSpline() { rec.length = -1.0; }
  explicit BSpline(const GBspCurve2d& adopted) : rec(adopted) {}
  BSpline(BSpline&& other) noexcept : rec(other.rec) { other.rec = GBspCurve2d{}; }
  BSpline(const BSpline&) = delete;
  BSpline& operator=(const BSpline&) = delete;
  BSpline& operator=(BSpline&&) = delete;
  ~BSpline();
};

// The exchange record TAVbsp_curve, released with KbCurveFree.
struct Exchange {
  TAVbsp_curve* rec = nullptr;
  Exchange() = default;
  Exchange(Exchange&& other) noexcept : rec(other.rec) { other.rec = nullptr; }
  Exchange(const Exchange&) = delete;
  Exchange& operator=(const Exchange&) = delete;
  Exchange& operator=(Exchange&&) = delete;
  ~Exchange();
};

// A typed curve whose payload (and the payload's arrays) the library allocated, released with
// QVGTypedCurveFreeMem2d.
struct TypedCurve {
  GTypedCurve2d rec{};
  TypedCurve() = default;
  TypedCurve(TypedCurve&& other) noexcept : rec(other.rec) { other.rec = GTypedCurve2d{}; }
  TypedCurve(const TypedCurve&) = delete;
  TypedCurve& operator=(const TypedCurve&) = delete;
  TypedCurve& operator=(TypedCurve&&) = delete;
  ~TypedCurve();
};

// A chain of typed curves owning its members, released with QVGComplexStringFreeMem2d.
struct ComplexString {
  GComplexString2d rec{};
  ComplexString() = default;
  ComplexString(ComplexString&& other) noexcept : rec(other.rec) { other.rec = GComplexString2d{}; }
  ComplexString(const ComplexString&) = delete;
  ComplexString& operator=(const ComplexString&) = delete;
  ComplexString& operator=(ComplexString&&) = delete;
  ~ComplexString();
};

// The data a B-spline is fitted from, owning its points, parameters and knots, released with
// QVFitCurveFreeMem2d.
struct FitCurve {
  GFitCurve2d rec{};
  FitCurve() = default;
  FitCurve(FitCurve&& other) noexcept : rec(other.rec) { other.rec = GFitCurve2d{}; }
  FitCurve(const FitCurve&) = delete;
  FitCurve& operator=(const FitCurve&) = delete;
  FitCurve& operator=(FitCurve&&) = delete;
  ~FitCurve();
};

// Composite series owning their per-segment arrays and coefficient storage, released with
// QVGParCompositeSeriesFree and QVGModelCompositeSeriesFree.
struct ParSeries {
  GParCompositeSeries rec{};
  ParSeries() = default;
  ParSeries(ParSeries&& other) noexcept : rec(other.rec) { other.rec = GParCompositeSeries{}; }
  ParSeries(const ParSeries&) = delete;
  ParSeries& operator=(const ParSeries&) = delete;
  ParSeries& operator=(ParSeries&&) = delete;
  ~ParSeries();
};

struct ModelSeries {
  GModelCompositeSeries rec{};
  ModelSeries() = default;
  ModelSeries(ModelSeries&& other) noexcept : rec(other.rec) {
    other.rec = GModelCompositeSeries{};
  }
  ModelSeries(const ModelSeries&) = delete;
  ModelSeries& operator=(const ModelSeries&) = delete;
  ModelSeries& operator=(ModelSeries&&) = delete;
  ~ModelSeries();
};

// Loops of a region owning their chains, released with QVGBoundariesFreeMem2d.
struct Boundaries {
  GBoundaries2d rec{};
  Boundaries() = default;
  Boundaries(Boundaries&& other) noexcept : rec(other.rec) { other.rec = GBoundaries2d{}; }
  Boundaries(const Boundaries&) = delete;
  Boundaries& operator=(const Boundaries&) = delete;
  Boundaries& operator=(Boundaries&&) = delete;
  ~Boundaries();
};

// The record behind a Python object: value records are their own record.
inline const GLine2d& record(const GLine2d& r) { return r; }
inline const GEllipse2d& record(const GEllipse2d& r) { return r; }
inline const GArc2d& record(const GArc2d& r) { return r; }
inline const GRectangle2d& record(const GRectangle2d& r) { return r; }
inline const GLineString2d& record(const LineString& r) { return r.rec; }
inline const GBspCurve2d& record(const BSpline& r) { return r.rec; }
inline const GTypedCurve2d& record(const TypedCurve& r) { return r.rec; }
inline const GComplexString2d& record(const ComplexString& r) { return r.rec; }
inline const GFitCurve2d& record(const FitCurve& r) { return r.rec; }

// The object as the library's typed curve: a view of its record with the kind's tag, valid while
// the object lives. (The library may store a classification it computes, a scope, in it.)
template <class Record>
GTypedCurve2d typed_view(const Record& r, unsigned char tag) {
  return GTypedCurve2d{const_cast<Record*>(&r), tag};
}
inline GTypedCurve2d typed(const GLine2d& r) { return typed_view(r, QV_TAG_LINE); }
inline GTypedCurve2d typed(const GEllipse2d& r) { return typed_view(r, QV_TAG_ELLIPSE); }
inline GTypedCurve2d typed(const GArc2d& r) { return typed_view(r, QV_TAG_ARC); }
inline GTypedCurve2d typed(const GRectangle2d& r) { return typed_view(r, QV_TAG_RECTANGLE); }
inline GTypedCurve2d typed(const LineString& r) { return typed_view(r.rec, QV_TAG_LINE_STRING); }
inline GTypedCurve2d typed(const BSpline& r) { return typed_view(r.rec, QV_TAG_BSPLINE); }
inline GTypedCurve2d typed(const ComplexString& r) {
  return typed_view(r.rec, QV_TAG_COMPLEX_STRING);
}
inline GTypedCurve2d typed(const TypedCurve& r) { return r.rec; }
// Any curve object of the package as a typed curve (a view, as typed()); TypeError otherwise.
GTypedCurve2d typed_of(const py::handle& curve);
// The mode of a B-spline's extension from a name ("line", "arc", "poly") or the library's code.
int extension_mode(const py::handle& mode);
// Typed views of curves given as a ComplexString (its members) or an iterable of curves, valid
// while the objects, appended to `keep`, live.
std::vector<GTypedCurve2d> curve_views(const py::handle& curves, py::list& keep);

// A B-spline read back from an exchange record (poles divided by their weights).
BSpline bspline_from_exchange(const TAVbsp_curve* record);
// The exact B-spline form of a record through its exchange record: `to_exchange(&record, &x,
// &status)` is the kind's conversion, named `name`.
template <class Record, class ToExchange>
BSpline bspline_through_exchange(const Record& record, ToExchange to_exchange, const char* name) {
  Exchange x;
  int status = 0;
  to_exchange(&record, &x.rec, &status);
  check(status, name);
  return bspline_from_exchange(x.rec);
}

// Copies with arrays of their own, by the kind's copy function (src/linestring.cpp,
// src/bspline.cpp, src/complex.cpp).
LineString copy_linestring(const GLineString2d& s);
BSpline copy_bspline(const GBspCurve2d& b);
ComplexString copy_complex(const GComplexString2d& c);

// A Python object of the payload's kind holding a copy of it (Line, Arc, ..., ComplexString); a
// TypedCurve for a kind without a class of its own.
py::object from_typed_curve(const GTypedCurve2d& curve);
// A copy of any curve as a TypedCurve (QVGTypedCurveCopyWithAlloc2d).
TypedCurve typed_copy(const GTypedCurve2d& curve);
// The Python object of the payload's kind taking over the payload's record and its arrays (no
// copy); the emptied payload goes with `curve`. A kind without a class stays a TypedCurve.
py::object adopt_typed_curve(TypedCurve&& curve);

// Copies by the kinds' own copy functions (src/fitcurve.cpp, src/series.cpp).
FitCurve copy_fitcurve(const GFitCurve2d& f);
ParSeries copy_par_series(const GParCompositeSeries& s);
ModelSeries copy_model_series(const GModelCompositeSeries& s);

// The curve protocol every kind shares: box, point_at, parameter_of, validate and to_exchange,
// each given as the library function of the kind. `Cls` is the py::class_ of the kind.
template <class Cls, class Box, class Position, class Parameter, class Valid, class ToExchange>
void def_curve_protocol(Cls& cls, const char* box_name, Box box, const char* position_name,
                        Position position, const char* parameter_name, Parameter parameter,
                        const char* valid_name, Valid valid, const char* exchange_name,
                        ToExchange to_exchange) {
  using T = typename Cls::type;
  cls.def_property_readonly(
      "box",
      [box, box_name](const T& self) {
        GBox2d b{};
        int status = 0;
        box(&record(self), &b, &status);
        check(status, box_name);
        return b;
      },
      "The range box: the least and greatest x and y.");
  cls.def(
      "point_at",
      [position, position_name](const T& self, const Doubles& t) {
        return map_parameters(t, position_name, [&](double u, GPosition2d* p, int* status) {
          position(&record(self), u, p, status);
        });
      },
      py::arg("t"),
      "The point at parameter t, or the points at an array of parameters (shape t.shape + "
      "(2,)); the whole array is evaluated in one call.");
  cls.def(
      "parameter_of",
      [parameter, parameter_name](const T& self, const py::handle& p) {
        return scalar_or_array(
            map_points(p, parameter_name, [&](const GPosition2d& q, double* u, int* status) {
              parameter(&record(self), &q, u, status);
            }));
      },
      py::arg("p"),
      "The parameter of a point (a float), or of each point of an array of shape (..., 2).");
  cls.def(
      "validate",
      [valid, valid_name](const T& self) {
        int ok = 0, status = 0;
        valid(&record(self), &ok, &status);
        check(status, valid_name);
        return ok != 0;
      },
      "Runs the library's checks of the record: True when it is valid. Each failed check is "
      "reported as a qvgeom2d.ValidationWarning.");
  cls.def(
      "to_exchange",
      [to_exchange, exchange_name](const T& self) {
        Exchange x;
        int status = 0;
        to_exchange(&record(self), &x.rec, &status);
        check(status, exchange_name);
        return x;
      },
      "The curve as the spline library's exchange record (an ExchangeRecord).");
}

// --- the uniform evaluation of typed curves ----------------------------------------------------
// What every curve kind computes through its typed view (src/typed.cpp); def_typed_protocol
// gives it to a class. Arrays of parameters or points run in C++, one call for the whole array.
namespace uniform {
py::array_t<double> tangent(const GTypedCurve2d& c, const Doubles& t, bool extended);
py::array_t<double> normal(const GTypedCurve2d& c, const Doubles& t, bool extended);
py::array_t<double> derivatives(const GTypedCurve2d& c, const Doubles& t);
double length(const GTypedCurve2d& c);
double approx_length(const GTypedCurve2d& c);
py::tuple range(const GTypedCurve2d& c);
double knot_tolerance(const GTypedCurve2d& c);
bool closed(const GTypedCurve2d& c);
GPosition2d end_point(const GTypedCurve2d& c, bool at_end);
py::array_t<double> parameter_at_ratio(const GTypedCurve2d& c, const Doubles& ratio);
py::object ratio_at(const GTypedCurve2d& c, const Doubles& t);
py::object in_range(const GTypedCurve2d& c, const Doubles& t, const py::object& tolerance);
py::object point_along(const GTypedCurve2d& c, const GPosition2d& from, double distance,
                       int direction);
double distance_along(const GTypedCurve2d& c, const GPosition2d& first, const GPosition2d& second,
                      const py::object& through);
py::object halfway(const GTypedCurve2d& c);
py::object crosses_seam(const GTypedCurve2d& c, double start, double end);
py::object degenerate_point(const GTypedCurve2d& c);
py::object transform4x4(const GTypedCurve2d& c, const py::handle& matrix);
py::object nearest(const GTypedCurve2d& c, const py::handle& points);
GBox2d box_with(const GTypedCurve2d& c, const py::handle& other);
}  // namespace uniform

// The uniform evaluation on class `cls`: tangents, normals, derivatives, ratios, closedness,
// end points, walks along the curve, the middle by length, seam crossings, degeneracy, the 4x4
// transformation and the nearest point. Called before the kind's own methods, which take the
// place of a uniform one of the same name (a line's nearest() with its `infinite`, ...).
template <class Cls>
void def_typed_protocol(Cls& cls) {
  using T = typename Cls::type;
  cls.def(
         "tangent",
         [](const T& self, const Doubles& t, bool extended) {
           return uniform::tangent(typed(self), t, extended);
         },
         py::arg("t"), py::arg("extended") = false,
         "The unit tangent at t (or at each parameter of an array), in the curve's sense; "
         "extended=True takes an arc as its whole ellipse (QVTCvTanVec2d, QVTCTanVecEx2d).")
      .def(
          "normal",
          [](const T& self, const Doubles& t, bool extended) {
            return uniform::normal(typed(self), t, extended);
          },
          py::arg("t"), py::arg("extended") = false,
          "The unit normal at t: the tangent turned a quarter turn counter-clockwise (clockwise "
          "for clockwise ellipses and arcs and rectangles of negative height); extended=True "
          "takes an arc as its ellipse and a line as unbounded (QVTCvNorVec2d, QVTCNorVecEx2d).")
      .def(
          "point_and_derivatives",
          [](const T& self, const Doubles& t) { return uniform::derivatives(typed(self), t); },
          py::arg("t"),
          "The point and its first and second derivatives with respect to the curve's parameter "
          "at t: shape t.shape + (3, 2) (QVTypedCurveEvaluation2d).")
      .def_property_readonly(
          "approx_length", [](const T& self) { return uniform::approx_length(typed(self)); },
          "A cheap estimate of the length (QVTypedCurveApproxLength2d).")
      .def_property_readonly(
          "knot_tolerance", [](const T& self) { return uniform::knot_tolerance(typed(self)); },
          "The parameter distance that corresponds to the distance tolerance on this curve "
          "(QVTypedCurveGetKnotTolerance2d).")
      .def_property_readonly(
          "closed", [](const T& self) { return uniform::closed(typed(self)); },
          "Whether the curve is closed (QVTypedCurveIsClosed2d).")
      .def_property_readonly(
          "start_point", [](const T& self) { return uniform::end_point(typed(self), false); },
          "Where the curve starts (QVGetGTypedCurve2dEndPts).")
      .def_property_readonly(
          "end_point", [](const T& self) { return uniform::end_point(typed(self), true); },
          "Where the curve ends (QVGetGTypedCurve2dEndPts).")
      .def(
          "parameter_at_ratio",
          [](const T& self, const Doubles& ratio) {
            return scalar_or_array(uniform::parameter_at_ratio(typed(self), ratio));
          },
          py::arg("ratio"),
          "The parameter at a ratio along the curve (or at each ratio of an array): linear over "
          "the range, along the sweep for ellipses and arcs, the kind's own for B-splines "
          "(QVTypedCurveGetParameterFromRatio2d).")
      .def(
          "ratio_at",
          [](const T& self, const Doubles& t) { return uniform::ratio_at(typed(self), t); },
          py::arg("t"),
          "The ratio of a parameter (or of each parameter of an array); a parameter beyond the "
          "range raises OutOfRange (QVGTypedCurveGetRatioFromParameter2d).")
      .def(
          "in_range",
          [](const T& self, const Doubles& t, const py::object& tolerance) {
            return uniform::in_range(typed(self), t, tolerance);
          },
          py::arg("t"), py::arg("tolerance") = py::none(),
          "Whether t (or each parameter of an array) lies in the range, widened by `tolerance` "
          "(default: the knot tolerance); an arc tests its angles with its orientation "
          "(QVTypedCurveParInRange2d).")
      .def(
          "point_along",
          [](const T& self, const GPosition2d& start, double distance, int direction) {
            return uniform::point_along(typed(self), start, distance, direction);
          },
          py::arg("start"), py::arg("distance"), py::arg("direction") = 1,
          "Along(point, parameter, beyond): the point at `distance` along the curve from the "
          "point `start`, in the curve's sense (direction 1) or against it (-1); beyond is True "
          "when it lies off the bounded curve (QVFindPointAlongTypeCurve2d).")
      .def(
          "distance_along",
          [](const T& self, const GPosition2d& first, const GPosition2d& second,
             const py::object& through) {
            return uniform::distance_along(typed(self), first, second, through);
          },
          py::arg("first"), py::arg("second"), py::arg("through") = py::none(),
          "The length along the curve between two of its points; on a closed curve the path "
          "through the point `through` when it is given (QVFindDistanceOfTwoPointsOnTcv2d).")
      .def_property_readonly(
          "halfway", [](const T& self) { return uniform::halfway(typed(self)); },
          "Place(point, parameter): the point halfway along the curve by length "
          "(QVTypedCurveArcLengthMidPtPar2d).")
      .def(
          "crosses_seam",
          [](const T& self, double start, double end) {
            return uniform::crosses_seam(typed(self), start, end);
          },
          py::arg("start"), py::arg("end"),
          "Seam(crosses, middle): whether the parameter interval from start to end on a closed "
          "curve passes the parameter origin, and a parameter in its middle "
          "(QVTypedCurveCrossSeam2d).")
      .def_property_readonly(
          "degenerate_point", [](const T& self) { return uniform::degenerate_point(typed(self)); },
          "The point the curve collapses to within the tolerances, or None "
          "(QVTypedCurveCheckDegen2d).")
      .def(
          "transform4x4",
          [](const T& self, const py::handle& matrix) {
            return uniform::transform4x4(typed(self), matrix);
          },
          py::arg("matrix"),
          "The image under a 4x4 matrix in the library's layout (row vectors: (x, y, 0, 1) @ "
          "matrix, divided by its last coordinate; Transform.matrix4x4 gives one), which may "
          "change the kind: a curve of whichever class the image is (a rectangle may become a "
          "LineString, an arc a BSpline), or a Point (QVTypedCurveTransform4x42d).")
      .def(
          "nearest",
          [](const T& self, const py::handle& p) { return uniform::nearest(typed(self), p); },
          py::arg("p"),
          "Nearest(point, parameter, distance): the nearest point of the bounded curve to p "
          "(arrays for an array of points) (QVMinDistPtTCvWithProjPoint2d).")
      .def(
          "box_with",
          [](const T& self, const py::handle& other) {
            return uniform::box_with(typed(self), other);
          },
          py::arg("other"), "The box holding this curve and another (QVTCTCRangeBox2d).");
}

// Binders of each family, called by the module in this order.
void bind_transform(py::module_& m);
void bind_line(py::module_& m);
void bind_ellipse(py::module_& m);
void bind_arc(py::module_& m);
void bind_rectangle(py::module_& m);
void bind_linestring(py::module_& m);
void bind_bspline(py::module_& m);
void bind_exchange(py::module_& m);
void bind_typed(py::module_& m);
void bind_complex(py::module_& m);
void bind_boundaries(py::module_& m);
void bind_analysis(py::module_& m);
void bind_region(py::module_& m);
void bind_bspline_edit(py::module_& m);
void bind_fitcurve(py::module_& m);
void bind_series(py::module_& m);
void bind_io(py::module_& m);

}  // namespace qvpy
