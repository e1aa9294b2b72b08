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

// A scalar result (a 0-d array) as a Python float, any other array as it is.
py::object scalar_or_array(py::array_t<double> a);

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

// The record behind a Python object: value records are their own record.
inline const GLine2d& record(const GLine2d& r) { return r; }
inline const GEllipse2d& record(const GEllipse2d& r) { return r; }
inline const GArc2d& record(const GArc2d& r) { return r; }
inline const GRectangle2d& record(const GRectangle2d& r) { return r; }
inline const GLineString2d& record(const LineString& r) { return r.rec; }
inline const GBspCurve2d& record(const BSpline& r) { return r.rec; }

// A B-spline read back from an exchange record (poles divided by their weights).
BSpline bspline_from_exchange(const TAVbsp_curve* record);

// A Python object for a typed curve's payload (a copy of it): Line or Arc today.
py::object from_typed_curve(const GTypedCurve2d& curve);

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

// Binders of each family, called by the module in this order.
void bind_transform(py::module_& m);
void bind_line(py::module_& m);
void bind_ellipse(py::module_& m);
void bind_arc(py::module_& m);
void bind_rectangle(py::module_& m);
void bind_linestring(py::module_& m);
void bind_bspline(py::module_& m);
void bind_exchange(py::module_& m);
void bind_analysis(py::module_& m);

}  // namespace qvpy
