// The extension module qvgeom2d._core: the curve kinds, the value types and the library's
// settings. The package (qvgeom2d/__init__.py) re-exports it with its pure Python parts.
#include "common.h"

namespace {

// None means "leave this one as it is". The cast comes before the library is touched, so a value
// that is not a number raises with the tolerance unchanged.
void set_tolerance(void (*set)(double, int*), const char* name, const py::object& value) {
  if (value.is_none()) return;
  int status = 0;
  set(value.cast<double>(), &status);
  // The setter arrives as a pointer, so the name for the error report has to be handed in with it.
  qvpy::check(status, name);
}

}  // namespace

PYBIND11_MODULE(_core, m) {
  m.doc() = "The compiled part of qvgeom2d: records of the library and the functions over them.";
  // The sink goes in first, so it is already there when the binding functions below run.
  qvpy::install_message_sink(m);

  m.def("version", &QVGetVersion, "The version the library was built as.");
  m.def("status_text", &QVStatusText, py::arg("status"), "What a status code means.");
  m.def(
      "tolerances",
      [] {
        return py::dict(py::arg("distance") = static_cast<double>(OvGetDistTol()),
                        py::arg("relative") = static_cast<double>(OvGetRelTol()),
                        py::arg("fit") = static_cast<double>(OvGetFitTol()));
      },
      "The global tolerances: {'distance': ..., 'relative': ..., 'fit': ...}.");
  m.def(
      "set_tolerances",
      [](const py::object& distance, const py::object& relative, const py::object& fit) {
        // The tolerances are set one after another and each takes effect at once. If a later one
        // raises, those before it stay set.
        set_tolerance(QVSetDistanceTolerance, "QVSetDistanceTolerance", distance);
        set_tolerance(QVSetRelativeTolerance, "QVSetRelativeTolerance", relative);
        set_tolerance(QVSetFitTolerance, "QVSetFitTolerance", fit);
      },
      py::kw_only(), py::arg("distance") = py::none(), py::arg("relative") = py::none(),
      py::arg("fit") = py::none(), "Sets the global tolerances given (process-wide).");
  m.def(
      "validation",
      [] {
        // The library reports its switches as integers; comparing with 0 makes them Python bools.
        return py::dict(py::arg("on") = OvValidationOn() != 0,
                        py::arg("post") = OvPostValidateOn() != 0);
      },
      "The validation switches: {'on': ..., 'post': ...}.");
  m.def(
      "set_validation",
      [](const py::object& on, const py::object& post) {
        // None is tested before the cast so that a switch left out keeps its state and is not read
        // as False.
        if (!on.is_none()) OvSetValidation(on.cast<bool>() ? 1 : 0);
        if (!post.is_none()) OvSetPostValidate(post.cast<bool>() ? 1 : 0);
      },
      py::kw_only(), py::arg("on") = py::none(), py::arg("post") = py::none(),
      "Switches validation (the ...Valid2d checks) and post-validation (constructors check their "
      "result) on or off.");

  // The order matters: bind_region adds a method to the LineString class it finds in the module,
  // so bind_linestring must have run before it. Also, pybind11 writes a function's signature text
  // when it is bound, and uses Python names only for types registered by then.
  qvpy::bind_transform(m);
  qvpy::bind_typed(m);
  qvpy::bind_line(m);
  qvpy::bind_ellipse(m);
  qvpy::bind_arc(m);
  qvpy::bind_rectangle(m);
  qvpy::bind_linestring(m);
  qvpy::bind_bspline(m);
  qvpy::bind_exchange(m);
  qvpy::bind_complex(m);
  qvpy::bind_boundaries(m);
  qvpy::bind_bspline_edit(m);
  qvpy::bind_fitcurve(m);
  qvpy::bind_series(m);
  qvpy::bind_analysis(m);
  qvpy::bind_region(m);
  qvpy::bind_io(m);
}
