// The spline library's exchange record TAVbsp_curve, owned by an ExchangeRecord object and
// released with KbCurveFree.
#include "common.h"

namespace qvpy {

namespace {

// The accessors below reach the record through this guard, so an object without a record gives a
// ValueError instead of a null dereference. The reference points into what x holds and must not
// outlive x.
const TAVbsp_curve& held(const Exchange& x) {
  if (!x.rec) throw py::value_error("the exchange record is empty");
  return *x.rec;
}

}  // namespace

// No constructor is registered, so Python code obtains these objects from functions that return an
// Exchange and cannot call the class itself.
void bind_exchange(py::module_& m) {
  py::class_<Exchange>(m, "ExchangeRecord",
                       "The spline library's exchange B-spline record (TAVbsp_curve): "
                       "three-dimensional poles, stored weighted when rational. Made by "
                       "to_exchange() of any curve.")
      .def_property_readonly("order", [](const Exchange& x) { return held(x).order; })
      .def_property_readonly("num_poles", [](const Exchange& x) { return held(x).num_poles; })
      .def_property_readonly(
          "poles",
          [](const Exchange& x) {
            const TAVbsp_curve& r = held(x);
            // The braces widen num_poles to ssize_t without narrowing. The array is newly
            // allocated, so the caller's changes do not reach the record.
            py::array_t<double> out({py::ssize_t{r.num_poles}, py::ssize_t{3}});
            double* dst = out.mutable_data();
            // The poles are one flat run of x, y, z triples, so four poles mean 12 values, copied
            // without dividing by the weights. For a rational record, a stored (2, 4, 0) with
            // weight 2 stands for the point (1, 2, 0).
            for (py::ssize_t i = 0; i < 3 * py::ssize_t{r.num_poles}; ++i) dst[i] = r.poles[i];
            return out;
          },
          "The poles as stored, shape (n, 3): (w x, w y, w z) for a rational record.")
      .def_property_readonly(
          "knots",
          [](const Exchange& x) { return doubles_array(held(x).knots, held(x).num_knots); })
      .def_property_readonly("weights",
                             [](const Exchange& x) -> py::object {
                               const TAVbsp_curve& r = held(x);
                               // Both the flag and the pointer are tested. A record not marked
                               // rational reports None even if it carries a weight array, and one
                               // marked rational without the array is not dereferenced.
                               if (!r.rational || !r.weights) return py::none();
                               return doubles_array(r.weights, r.num_poles);
                             })
      .def_property_readonly("rational", [](const Exchange& x) { return held(x).rational != 0; })
      .def_property_readonly("periodic", [](const Exchange& x) { return held(x).periodic != 0; })
      .def_property_readonly("closed", [](const Exchange& x) { return held(x).closed != 0; })
      .def_property_readonly("planar", [](const Exchange& x) { return held(x).planar != 0; })
      .def(
          "to_bspline", [](const Exchange& x) { return bspline_from_exchange(&held(x)); },
          "The record as a B-spline curve (QVTAVbsp_curveToGBspCurve2d).")
      .def(
          "to_arc",
          [](const Exchange& x) {
            GArc2d a{};
            // Whether the curve really is an arc is for the library call to decide. Nothing about
            // order or poles is tested here first.
            QVPY_CALL(QVTAVbsp_curveToGArc2d, &held(x), &a);
            return a;
          },
          "The arc the record describes (QVTAVbsp_curveToGArc2d).")
      .def(
          "to_ellipse",
          [](const Exchange& x) {
            GEllipse2d e{};
            QVPY_CALL(QVTAVbsp_curveToGEllipse2d, &held(x), &e);
            return e;
          },
          "The ellipse the record describes (QVTAVbsp_curveToGEllipse2d).")
      .def("__repr__", [](const Exchange& x) {
        // An empty record is handled here without held(), so printing the object works in the
        // state where the other accessors raise.
        if (!x.rec) return py::str("ExchangeRecord(<empty>)");
        return py::str("ExchangeRecord(<{} poles>, order={}, rational={})")
            .format(x.rec->num_poles, x.rec->order, x.rec->rational != 0);
      });
}

}  // namespace qvpy
