/*
 * Turns library results into Python objects and library failures into Python exceptions. A message
 * sent during a library call becomes a Python warning; if a filter makes that an exception, it
 * waits in a global slot until `check`, `raise_status` or `raise_pending` raises it after the
 * call. The sink does nothing until `install_message_sink` has run. Owner objects free their
 * library records in their destructors. Typed curves are passed on by copy, by handing over the
 * record, or as views that own nothing, so whoever takes a view must keep its source alive.
 */
#include "common.h"

#include <kelbra/record.h>

#include <string>

namespace qvpy {

namespace {

// The exception a warning filter made of a validation message while a library call ran; the
// call cannot be unwound through the C interface, so it is raised when the call has returned.
struct Pending {
  // A non-null `type` marks the slot as occupied; value and traceback may be null even then. The
  // slot owns all the references it holds.
  PyObject* type = nullptr;
  PyObject* value = nullptr;
  PyObject* traceback = nullptr;
};
Pending g_pending;
PyObject* g_validation_warning = nullptr;

void message_sink(const char* text, void*) noexcept {
  // The first exception wins: while one is waiting, later messages are dropped. Issuing another
  // warning could raise a second exception, and fetching it would overwrite the references already
  // held.
  if (g_pending.type || !g_validation_warning) return;
  // The GIL is held: every library call is made from Python without releasing it.
  if (PyErr_WarnEx(g_validation_warning, text, 1) < 0)
    PyErr_Fetch(&g_pending.type, &g_pending.value, &g_pending.traceback);
}

}  // namespace

void raise_pending() {
  if (!g_pending.type) return;
  // `PyErr_Restore` takes over the three references, so the slot is reset without releasing them.
  // The reset must come before the throw, or the next library call would raise the same exception
  // again with references it no longer owns.
  PyErr_Restore(g_pending.type, g_pending.value, g_pending.traceback);
  g_pending = Pending{};
  throw py::error_already_set();
}

// Does not return. A waiting warning exception takes precedence over the status, since it was
// raised first. Otherwise `error_from_status` builds the exception object, and its own type is
// used to raise it.
void raise_status(int status, const char* function, py::ssize_t index) {
  raise_pending();
  static const py::handle make = package_attr("_errors", "error_from_status");
  py::object index_object = index < 0 ? py::object(py::none()) : py::object(py::int_(index));
  py::object error = make(status, QVStatusText(status), function, index_object);
  PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(error.ptr())), error.ptr());
  throw py::error_already_set();
}

void check(int status, const char* function, py::ssize_t index) {
  if (status != 0) raise_status(status, function, index);
  // Also needed after a status of 0: a call may succeed and still have sent a message that a
  // warning filter turned into an exception.
  raise_pending();
}

void install_message_sink(py::module_&) {
  // Set before the sink is registered, because `message_sink` ignores messages while this pointer
  // is null.
  g_validation_warning = package_attr("_errors", "ValidationWarning").ptr();
  OvSetMessageSink(message_sink, nullptr);
}

py::handle package_attr(const char* module, const char* name) {
  // Kept for the life of the process: released at exit, after the interpreter, is too late.
  py::object value = py::module_::import((std::string("qvgeom2d.") + module).c_str()).attr(name);
  return value.release();
}

PointsView points_view(const py::handle& points) {
  PointsView view{Doubles::ensure(points), {}};
  if (!view.array) {
    PyErr_Clear();
    throw py::type_error("expected a point (x, y) or an array of points of shape (..., 2)");
  }
  const py::ssize_t nd = view.array.ndim();
  // A single number has no last axis, so the dimension is tested before the shape is read. Of the
  // shape only the leading axes are kept: (5, 2) gives (5), and one point of shape (2,) gives an
  // empty shape.
  if (nd < 1 || view.array.shape(nd - 1) != 2)
    throw py::value_error("expected a point (x, y) or an array of points of shape (..., 2)");
  view.shape.assign(view.array.shape(), view.array.shape() + nd - 1);
  return view;
}

py::array_t<double> positions_array(const std::vector<py::ssize_t>& shape) {
  std::vector<py::ssize_t> full(shape);
  full.push_back(2);
  return py::array_t<double>(full);
}

py::array_t<double> positions_array(const GPosition2d* points, py::ssize_t count) {
  py::array_t<double> out({count, py::ssize_t{2}});
  auto* dst = reinterpret_cast<GPosition2d*>(out.mutable_data());
  for (py::ssize_t i = 0; i < count; ++i) dst[i] = points[i];
  return out;
}

py::array_t<double> doubles_array(const double* values, py::ssize_t count) {
  py::array_t<double> out(count);
  double* dst = out.mutable_data();
  for (py::ssize_t i = 0; i < count; ++i) dst[i] = values[i];
  return out;
}

py::array_t<double> points_per_parameter(const Doubles& t, py::ssize_t count) {
  std::vector<py::ssize_t> shape(t.shape(), t.shape() + t.ndim());
  shape.push_back(count);
  shape.push_back(2);
  return py::array_t<double>(shape);
}

py::object scalar_or_array(py::array_t<double> a) {
  if (a.ndim() == 0) return py::float_(*a.data());
  return a;
}

py::object scalar_or_array(py::array_t<bool> a) {
  if (a.ndim() == 0) return py::bool_(*a.data());
  return a;
}

LineString::~LineString() {
  int status = 0;
  QVLineStringFreePoints2d(&rec, &status);
}

BSpline::~BSpline() {
  int status = 0;
  // The associated curve is reached through the record, so it is freed while the record is still
  // intact. The status is ignored here and in the other destructors, which must not throw.
  if (rec.pCurve) QVGTypedCurveFreeAll2d(rec.pCurve, &status);
  QVGBspCurveFreeMem2d(&rec, &status);
}

FitCurve::~FitCurve() {
  int status = 0;
  QVFitCurveFreeMem2d(&rec, &status);
}

ParSeries::~ParSeries() {
  int status = 0;
  QVGParCompositeSeriesFree(&rec, &status);
}

ModelSeries::~ModelSeries() {
  int status = 0;
  QVGModelCompositeSeriesFree(&rec, &status);
}

TypedCurve::~TypedCurve() {
  int status = 0;
  QVGTypedCurveFreeMem2d(&rec, &status);
}

ComplexString::~ComplexString() {
  int status = 0;
  QVGComplexStringFreeMem2d(&rec, &status);
}

Boundaries::~Boundaries() {
  int status = 0;
  QVGBoundariesFreeMem2d(&rec, &status);
}

Exchange::~Exchange() {
  int rc = 0;
  KbCurveFree(rec, &rc);
}

BSpline bspline_from_exchange(const TAVbsp_curve* record) {
  BSpline b;
  QVPY_CALL(QVTAVbsp_curveToGBspCurve2d, record, &b.rec);
  return b;
}

py::object from_typed_curve(const GTypedCurve2d& curve) {
  const void* p = curve.pCurve;
  // Tested ahead of the switch because the branches for value records dereference the payload
  // directly. pybind11 copies these lvalues; the kinds with arrays go through their own copy
  // functions.
  if (!p) raise_status(QV_E_INVALID_ARG, "typed curve without its record");
  switch (curve.type) {
    case QV_TAG_LINE:
      return py::cast(*static_cast<const GLine2d*>(p));
    case QV_TAG_ELLIPSE:
      return py::cast(*static_cast<const GEllipse2d*>(p));
    case QV_TAG_ARC:
      return py::cast(*static_cast<const GArc2d*>(p));
    case QV_TAG_RECTANGLE:
      return py::cast(*static_cast<const GRectangle2d*>(p));
    case QV_TAG_LINE_STRING:
      return py::cast(copy_linestring(*static_cast<const GLineString2d*>(p)));
    case QV_TAG_BSPLINE:
      return py::cast(copy_bspline(*static_cast<const GBspCurve2d*>(p)));
    case QV_TAG_COMPLEX_STRING:
      return py::cast(copy_complex(*static_cast<const GComplexString2d*>(p)));
    case QV_TAG_FIT_CURVE:
      return py::cast(copy_fitcurve(*static_cast<const GFitCurve2d*>(p)));
    case QV_TAG_PAR_SERIES:
      return py::cast(copy_par_series(*static_cast<const GParCompositeSeries*>(p)));
    case QV_TAG_MODEL_SERIES:
      return py::cast(copy_model_series(*static_cast<const GModelCompositeSeries*>(p)));
    default:  // a kind without a class of its own yet
      return py::cast(typed_copy(curve));
  }
}

namespace {

// The payload's record moved into the owner of its kind; the payload keeps an empty record,
// which its free function passes over.
template <class Owner, class Record>
py::object take(void* payload) {
  Owner owner;
  auto* r = static_cast<Record*>(payload);
  // The assignment copies only the record, so owner and payload share the same arrays for a
  // moment. Clearing the payload next leaves one owner, and the `TypedCurve` can later free its
  // payload without touching the arrays now held by Python.
  owner.rec = *r;
  *r = Record{};
  return py::cast(std::move(owner));
}

}  // namespace

// Avoids copying arrays where `from_typed_curve` would duplicate them. `curve` keeps the payload
// block itself and frees it in its destructor; only in the default branch does the whole object
// move to Python.
py::object adopt_typed_curve(TypedCurve&& curve) {
  void* p = curve.rec.pCurve;
  if (!p) raise_status(QV_E_INVALID_ARG, "typed curve without its record");
  switch (curve.rec.type) {
    case QV_TAG_LINE:
    case QV_TAG_ELLIPSE:
    case QV_TAG_ARC:
    case QV_TAG_RECTANGLE:
      return from_typed_curve(curve.rec);  // value records: a copy
    case QV_TAG_POINT:
      return py::cast(*static_cast<const GPoint2d*>(p));
    case QV_TAG_LINE_STRING:
      return take<LineString, GLineString2d>(p);
    case QV_TAG_BSPLINE:
      return take<BSpline, GBspCurve2d>(p);
    case QV_TAG_COMPLEX_STRING:
      return take<ComplexString, GComplexString2d>(p);
    case QV_TAG_FIT_CURVE:
      return take<FitCurve, GFitCurve2d>(p);
    case QV_TAG_PAR_SERIES:
      return take<ParSeries, GParCompositeSeries>(p);
    case QV_TAG_MODEL_SERIES:
      return take<ModelSeries, GModelCompositeSeries>(p);
    default:
      return py::cast(std::move(curve));
  }
}

TypedCurve typed_copy(const GTypedCurve2d& curve) {
  TypedCurve t;
  QVPY_CALL(QVGTypedCurveCopyWithAlloc2d, &curve, &t.rec);
  return t;
}

namespace {

template <class T>
bool view_of(const py::handle& h, GTypedCurve2d* out) {
  // `out` is written only on a match, so `typed_of` can try one type after another on the same
  // record.
  if (!py::isinstance<T>(h)) return false;
  *out = typed(h.cast<const T&>());
  return true;
}

}  // namespace

GTypedCurve2d typed_of(const py::handle& curve) {
  GTypedCurve2d c{};
  if (view_of<GLine2d>(curve, &c) || view_of<GEllipse2d>(curve, &c) || view_of<GArc2d>(curve, &c) ||
      view_of<GRectangle2d>(curve, &c) || view_of<LineString>(curve, &c) ||
      view_of<BSpline>(curve, &c) || view_of<ComplexString>(curve, &c) ||
      view_of<TypedCurve>(curve, &c))
    return c;
  throw py::type_error(py::str("expected a curve of qvgeom2d, not {}")
                           .format(py::type::handle_of(curve).attr("__name__"))
                           .cast<std::string>());
}

// The returned records do not own their curves. `keep` holds a reference to each source object and
// must live as long as the views are used, which matters when `curves` is a generator whose items
// nothing else holds.
std::vector<GTypedCurve2d> curve_views(const py::handle& curves, py::list& keep) {
  std::vector<GTypedCurve2d> views;
  if (py::isinstance<ComplexString>(curves)) {
    const GComplexString2d& c = curves.cast<const ComplexString&>().rec;
    // The members of a complex string are taken as shallow records, so keeping the one parent
    // object alive covers them all.
    views.assign(c.pCurves, c.pCurves + c.numCurves);
    keep.append(curves);
    return views;
  }
  for (const py::handle& h : py::iter(curves)) {
    views.push_back(typed_of(h));
    keep.append(h);
  }
  return views;
}

int extension_mode(const py::handle& mode) {
  if (py::isinstance<py::str>(mode)) {
    const std::string name = mode.cast<std::string>();
    if (name == "line") return 1;
    if (name == "arc") return 2;
    if (name == "poly") return 3;
    throw py::value_error("mode must be \"line\", \"arc\" or \"poly\", not \"" + name + "\"");
  }
  // Anything that is not a string is converted to an int and passed on as given, without a check
  // against 1..3.
  return mode.cast<int>();
}

}  // namespace qvpy
