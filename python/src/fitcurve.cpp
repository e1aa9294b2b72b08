// Fit curves and curve fitting: GFitCurve2d (the data a B-spline is fitted from: points, kind
// of fit, order, tolerance, closure, end tangents, parameters, knots), owned by the FitCurve
// object; the B-splines fitted to points (BSpline.fit, BSpline.through) and the other fits of
// the family (the least-squares line and circle, data reduction, characteristic points).
#include <cstring>
#include <string>

#include "common.h"

namespace qvpy {

namespace {

// Points of an array of shape (n, 2), n fitting an int.
PointsView point_list(const py::handle& points, const char* what) {
  PointsView view = points_view(points);
  // view.shape leaves out the coordinate axis: an (n, 2) array has one entry, a single point has
  // none and a grid of points has two or more. The last two are refused.
  if (view.shape.size() != 1)
    throw py::value_error(std::string(what) + " must be an array of shape (n, 2)");
  // Callers cast the size to int for the library, and this limit is what keeps those casts exact.
  // An empty list of points passes and is left for the caller to deal with.
  if (view.size() > INT32_MAX) throw py::value_error(std::string("too many ") + what);
  return view;
}

// Values of an optional one-dimensional array; `count` < 0 takes any length.
Doubles values_of(const py::handle& values, py::ssize_t count, const char* what) {
  // ensure converts lists and other array-likes and returns a null object when it cannot. The
  // returned Doubles holds a reference to the data, so a caller must keep it alive while using
  // data().
  Doubles a = Doubles::ensure(values);
  if (!a) {
    // The Python error indicator has to be clear before a different exception is thrown in its
    // place.
    PyErr_Clear();
    throw py::type_error(std::string(what) + " must be an array of numbers");
  }
  // With count = 5, an array of four numbers and a 5 by 1 array are both refused. With a negative
  // count only the number of dimensions is tested.
  if (a.ndim() != 1 || (count >= 0 && a.size() != count))
    throw py::value_error(std::string(what) + " must be an array of " +
                          (count >= 0 ? std::to_string(count) + " numbers" : "numbers"));
  return a;
}

// fitType from a name or a code.
int fit_type_of(const py::handle& fit) {
  // Names must match exactly, including case. Anything that is not a string goes on to the integer
  // cast below.
  if (py::isinstance<py::str>(fit)) {
    const std::string name = fit.cast<std::string>();
    if (name == "points") return QV_FIT_POINTS;
    if (name == "through") return QV_FIT_THROUGH;
    if (name == "within") return QV_FIT_WITHIN;
    throw py::value_error("fit must be \"points\", \"through\" or \"within\", not \"" + name +
                          "\"");
  }
  const int code = fit.cast<int>();
  // The code is later narrowed to unsigned char, where 256 would turn into 0. Only the byte range
  // is tested here, so a code without a name is passed on to the library.
  if (code < 0 || code > 255) throw py::value_error("the fit type is a byte, 0..255");
  return code;
}

// closedForm from False/True/"periodic" or a code.
int closed_form_of(const py::handle& closed) {
  // "periodic" is the only string accepted. It stands for 2, next to 0 for open and 1 for closed.
  if (py::isinstance<py::str>(closed)) {
    if (closed.cast<std::string>() == "periodic") return 2;
    throw py::value_error("closed must be False, True, \"periodic\" or 0..2");
  }
  if (py::isinstance<py::bool_>(closed)) return closed.cast<bool>() ? 1 : 0;
  const int code = closed.cast<int>();
  // As with the fit type, this test protects the later narrowing to a byte and does not judge what
  // the code means.
  if (code < 0 || code > 255) throw py::value_error("the closed form is a byte, 0..255");
  return code;
}

// The parametrization of the spline library's fitting from a name or a code.
int parametrization_of(const py::handle& p) {
  if (py::isinstance<py::str>(p)) {
    const std::string name = p.cast<std::string>();
    if (name == "chord") return 0;
    if (name == "centripetal") return 1;
    if (name == "uniform") return 2;
    throw py::value_error(
        "parametrization must be \"chord\", \"centripetal\" or \"uniform\", not \"" + name + "\"");
  }
  // An integer is passed on unchanged. There is no byte test because the value goes to the library
  // as an int and is not stored in a FitCurve.
  return p.cast<int>();
}

// Everything that can fail on the Python side, such as conversions, shapes and ranges, is done
// before QVFitCurveAlloc2d. From there on the function only copies plain values, so a bad argument
// never leaves a half-filled record.
FitCurve make_fit(const py::handle& points, const py::handle& fit, int order, double tolerance,
                  const py::handle& closed, const py::object& start_tangent,
                  const py::object& end_tangent, const py::object& parameters,
                  const py::object& knots) {
  const PointsView p = point_list(points, "the points");
  // The order is stored in one byte, so larger values would wrap. Whether an order suits the
  // number of points is not tested here.
  if (order < 0 || order > 255) throw py::value_error("the order must lie in 0..255");
  const int type = fit_type_of(fit), form = closed_form_of(closed);
  // Both stay empty when the argument is None. They are declared at function level because their
  // buffers are read again after the allocation.
  Doubles pars, k;
  // Passing p.size() demands one parameter for each point, which the copy into f.rec.pars relies
  // on.
  if (!parameters.is_none()) pars = values_of(parameters, p.size(), "the parameters");
  if (!knots.is_none()) k = values_of(knots, -1, "the knots");
  // The knot count is passed to the allocation as an int. An empty knots array asks for 0 knots,
  // just as None does.
  if (!knots.is_none() && k.size() > INT32_MAX) throw py::value_error("too many knots");
  // A missing tangent becomes a zero vector. The flags set further down record whether one was
  // given, so an explicit zero vector remains distinguishable from None.
  const GVector2d start = start_tangent.is_none() ? GVector2d{} : start_tangent.cast<GVector2d>();
  const GVector2d end = end_tangent.is_none() ? GVector2d{} : end_tangent.cast<GVector2d>();
  FitCurve f;
  // Creates the arrays sized for the points, the optional parameters and the optional knots. The
  // copies below depend on these sizes matching p, pars and k.
  QVPY_CALL(QVFitCurveAlloc2d, static_cast<unsigned>(p.size()), parameters.is_none() ? 0 : 1,
            knots.is_none() ? 0 : static_cast<int>(k.size()), &f.rec);
  // The test avoids calling memcpy for an empty list, where either pointer may be null, which
  // memcpy does not allow even for zero bytes.
  if (p.size() > 0) std::memcpy(f.rec.pPoints, p.data(), sizeof(GPosition2d) * p.size());
  // The pointer is non-null when parameters were requested from the allocation, so it also serves
  // as the test of whether there is anything to copy.
  if (f.rec.pars) std::memcpy(f.rec.pars, pars.data(), sizeof(double) * pars.size());
  if (f.rec.pKnots) std::memcpy(f.rec.pKnots, k.data(), sizeof(double) * k.size());
  // These narrowing casts lose nothing, since the fit type, the order and the closed form were all
  // limited to 0..255 above.
  f.rec.fitType = static_cast<unsigned char>(type);
  f.rec.order = static_cast<unsigned char>(order);
  f.rec.fitTol = tolerance;
  f.rec.closedForm = static_cast<unsigned char>(form);
  // The flag and the vector belong together: optional_vector reads the flag to decide whether
  // Python sees a vector or None.
  f.rec.inpStTan = start_tangent.is_none() ? 0 : 1;
  f.rec.startTan = start;
  f.rec.inpEndTan = end_tangent.is_none() ? 0 : 1;
  f.rec.endTan = end;
  return f;
}

// An empty fit curve with arrays shaped like `f`'s.
FitCurve shaped_like(const GFitCurve2d& f) {
  FitCurve out;
  // Only the sizes are taken from f: the point count, whether parameters exist and the knot count.
  // When pKnots is null the count is forced to 0, whatever numKnots says. The contents still have
  // to be filled by a copying or reversing call.
  QVPY_CALL(QVFitCurveAlloc2d, f.numPoints, f.pars ? 1 : 0, f.pKnots ? f.numKnots : 0, &out.rec);
  return out;
}

// Shared ending of FitCurve.to_bspline and BSpline.fit. The library packs its report into a
// vector, with the deviation in x and the index of the point in y. The curve is moved in both
// branches, so the caller's BSpline is given up.
py::object fitted(BSpline&& curve, const GVector2d& report, bool with_deviation) {
  if (!with_deviation) return py::cast(std::move(curve));
  static const py::handle make = package_attr("_results", "Fitted");
  // The index arrives as a double and is cast so that Python gets an integer it can use to index
  // the points.
  return make(std::move(curve), report.x, static_cast<long long>(report.y));
}

py::object fit_to_bspline(const FitCurve& f, const py::handle& parametrization, int max_poles,
                          bool with_deviation) {
  BSpline b;
  GVector2d report{};
  // The report is requested whether or not the caller wants it, and fitted() drops it when
  // with_deviation is false. parametrization_of runs while the arguments are evaluated, so an
  // unknown name raises before the library is called.
  QVPY_CALL(QVFitCurveToBspCurve2d, &f.rec, &b.rec, parametrization_of(parametrization), max_poles,
            nullptr, &report);
  return fitted(std::move(b), report, with_deviation);
}

FitCurve fit_from_bspline(const BSpline& b) {
  const GBspCurve2d& c = b.rec;
  // The size formula below covers orders 2 and 4 only, so other orders are refused before anything
  // is allocated.
  if (c.order != 2 && c.order != 4)
    raise_status(QV_E_INVALID_ARG, "QVBspCurveToFitCurve2d");  // as the library refuses it
  // Order 2: its poles; a cubic: its points at its distinct knots, at most numPoles - 2, with
  // as many parameters and 6 knots more.
  const unsigned n = c.order == 2 ? c.numPoles : (c.numPoles >= 2 ? c.numPoles - 2 : 0);
  FitCurve f;
  // For a cubic with 6 poles n is 4, which asks for 4 points, 4 parameters and 10 knots, the 6 + 4
  // knots of a cubic with 6 poles. A curve of order 2 gets neither parameters nor knots.
  QVPY_CALL(QVFitCurveAlloc2d, n, c.order == 4 ? 1 : 0, c.order == 4 ? static_cast<int>(n) + 6 : 0,
            &f.rec);
  // The library fills arrays that already exist, so the allocation above must come first and be
  // large enough.
  QVPY_CALL(QVBspCurveToFitCurve2d, &c, &f.rec);
  return f;
}

// The flag decides and not the vector, so a tangent given as (0, 0) is returned as a vector.
py::object optional_vector(int given, const GVector2d& v) {
  if (!given) return py::none();
  return py::cast(v);
}

}  // namespace

// Two steps are needed because the copy is given a target whose arrays already exist.
// copy_complex, in contrast, hands the library an empty record.
FitCurve copy_fitcurve(const GFitCurve2d& f) {
  FitCurve out = shaped_like(f);
  QVPY_CALL(QVFitCurveCopy2d, &f, &out.rec);
  return out;
}

// Besides FitCurve this extends BSpline, Line and Ellipse, which are looked up by name in the
// module. Those classes must already be registered, or the attribute lookups fail while the module
// is being set up.
void bind_fitcurve(py::module_& m) {
  py::class_<FitCurve> cls(
      m, "FitCurve",
      "The data a B-spline is fitted from (a fit curve, type tag 145): the points, the kind of "
      "fit, the order, a tolerance, closure and end tangents, optional parameters and knots. Its "
      "arrays are held by the library and released with the object. to_bspline() fits the "
      "curve.");
  // The defaults describe an open curve of order 4 through the points. None marks the settings
  // that count as not given, which make_fit tells apart from zeros and empty values.
  cls.def(py::init(&make_fit), py::arg("points"), py::arg("fit") = "through", py::arg("order") = 4,
          py::arg("tolerance") = 0.0, py::arg("closed") = false,
          py::arg("start_tangent") = py::none(), py::arg("end_tangent") = py::none(),
          py::arg("parameters") = py::none(), py::arg("knots") = py::none(),
          "Points (n, 2); fit \"points\" (the polyline through them), \"through\" (a curve of "
          "`order` through them) or \"within\" (within `tolerance` of them); closed False, True "
          "(the first point equals the last) or \"periodic\"; tangents as legs of the control "
          "polygon; one increasing parameter a point; the fitted curve's whole knot vector "
          "(QVFitCurveAlloc2d).")
      .def_static("from_bspline", &fit_from_bspline, py::arg("curve"),
                  "The fit curve of an order-2 curve (its poles, fit \"points\") or of a cubic "
                  "(its points at its distinct knots, those knots as parameters, both legs as "
                  "tangents): fitted again it gives the cubic back when its interior knots are "
                  "simple (QVBspCurveToFitCurve2d).")
      .def("to_bspline", &fit_to_bspline, py::arg("parametrization") = "chord",
           py::arg("max_poles") = 0, py::arg("with_deviation") = false,
           "The fitted B-spline (QVFitCurveToBspCurve2d): parametrization \"chord\", "
           "\"centripetal\" or \"uniform\" where no parameters are given; max_poles a limit on "
           "the poles of a fit within a tolerance (0: none; over it OutsideDomain). "
           "with_deviation=True gives Fitted(curve, deviation, index): the largest distance of "
           "a point from the curve at its parameter and that point's index.")
      .def_property_readonly(
          "points",
          [](const FitCurve& f) { return positions_array(f.rec.pPoints, f.rec.numPoints); },
          "A copy of the data points, shape (n, 2).")
      .def("__len__", [](const FitCurve& f) { return f.rec.numPoints; })
      .def_property_readonly(
          "fit_type", [](const FitCurve& f) { return f.rec.fitType; },
          "0 the points themselves, 1 fitted through them, 2 fitted within the tolerance.")
      .def_property_readonly("order", [](const FitCurve& f) { return f.rec.order; })
      .def_property_readonly("tolerance", [](const FitCurve& f) { return f.rec.fitTol; })
      .def_property_readonly(
          "closed_form", [](const FitCurve& f) { return f.rec.closedForm; },
          "0 open, 1 closed (first point equals last), 2 closed and fitted as periodic.")
      .def_property_readonly(
          "start_tangent",
          [](const FitCurve& f) { return optional_vector(f.rec.inpStTan, f.rec.startTan); },
          "The start tangent given, or None.")
      .def_property_readonly(
          "end_tangent",
          [](const FitCurve& f) { return optional_vector(f.rec.inpEndTan, f.rec.endTan); },
          "The end tangent given, or None.")
      .def_property_readonly(
          "parameters",
          [](const FitCurve& f) -> py::object {
            // A null pointer means that no parameters were given. When present, there is one for
            // each point, so numPoints is the length.
            if (!f.rec.pars) return py::none();
            return doubles_array(f.rec.pars, f.rec.numPoints);
          },
          "The parameters given, one a point, or None.")
      .def_property_readonly(
          "knots",
          [](const FitCurve& f) -> py::object {
            if (!f.rec.pKnots) return py::none();
            // numKnots is signed, so a negative count is treated as 0 before it is used as a
            // length.
            return doubles_array(f.rec.pKnots, f.rec.numKnots > 0 ? f.rec.numKnots : 0);
          },
          "The knot vector given, or None.")
      .def_property_readonly(
          "box",
          [](const FitCurve& f) {
            GBox2d b{};
            QVPY_CALL(QVFitCurveRangeBox2d, &f.rec, &b);
            return b;
          },
          "The box of the points (QVFitCurveRangeBox2d).")
      .def_property_readonly(
          "closed",
          [](const FitCurve& f) {
            // The question goes through the general typed-curve function, which needs the record
            // wrapped with its tag. The view borrows f.rec and is used only during this call. The
            // answer comes from the geometry, while closed_form reports the stored setting.
            const GTypedCurve2d t = typed_view(f.rec, QV_TAG_FIT_CURVE);
            int closed = 0;
            QVPY_CALL(QVTypedCurveIsClosed2d, &t, &closed);
            return closed != 0;
          },
          "Whether the first and last points coincide within the distance tolerance "
          "(QVTypedCurveIsClosed2d).")
      .def(
          "validate",
          [](const FitCurve& f) {
            int ok = 0;
            QVPY_CALL(QVFitCurveValid2d, &f.rec, &ok);
            return ok != 0;
          },
          "Runs the library's checks of the record: True when it is valid; each failed check "
          "is a qvgeom2d.ValidationWarning (QVFitCurveValid2d).")
      .def(
          "reversed",
          [](const FitCurve& f) {
            // As in copy_fitcurve, the target gets arrays of matching size before the library
            // writes the reversed data into them.
            FitCurve r = shaped_like(f.rec);
            QVPY_CALL(QVFitCurveReverse2d, &f.rec, &r.rec);
            return r;
          },
          "The points in reverse order, parameters and knots mirrored, the tangents exchanged "
          "and negated (QVFitCurveReverse2d).")
      .def(
          "transformed",
          [](const FitCurve& f, const GTransf2d& t) {
            // Unlike reversed(), the target starts as a default FitCurve with no arrays prepared
            // by shaped_like.
            FitCurve r;
            QVPY_CALL(QVFitCurveTransform2d, &f.rec, &t, &r.rec);
            return r;
          },
          py::arg("transform"),
          "Points and given tangents transformed, the rest kept (QVFitCurveTransform2d).")
      .def("copy", [](const FitCurve& f) { return copy_fitcurve(f.rec); })
      .def("__copy__", [](const FitCurve& f) { return copy_fitcurve(f.rec); })
      .def("__deepcopy__",
           [](const FitCurve& f, const py::handle&) { return copy_fitcurve(f.rec); })
      .def("__repr__", [](const FitCurve& f) {
        return py::str("FitCurve(<{} points>, fit_type={}, order={})")
            .format(f.rec.numPoints, f.rec.fitType, f.rec.order);
      });

  // --- fitting B-splines and other curves to points -------------------------------------------
  auto bspline = py::reinterpret_borrow<py::class_<BSpline>>(m.attr("BSpline"));
  // These functions are added to the existing BSpline class, so Python finds them there although
  // they are defined with the fitting code.
  bspline
      .def_static(
          "fit",
          [](const py::handle& points, int order, const py::object& tolerance,
             const py::object& parameters, const py::object& knots, bool periodic,
             const py::object& start_tangent, const py::object& end_tangent,
             const py::handle& parametrization, int max_poles, bool with_deviation) -> py::object {
            const PointsView p = point_list(points, "the points");
            if (order < 0 || order > 255) throw py::value_error("the order must lie in 0..255");
            // The cast is exact because point_list has already refused more than INT32_MAX points.
            const int n = static_cast<int>(p.size());
            // Chooses between two library fits. For the optional objects only None counts as not
            // given, so tolerance = 0.0 already leads to the general fit. with_deviation does too,
            // because the simple call returns no report to build Fitted from.
            const bool plain = tolerance.is_none() && parameters.is_none() && knots.is_none() &&
                               !periodic && start_tangent.is_none() && end_tangent.is_none() &&
                               max_poles == 0 && !with_deviation;
            BSpline b;
            if (plain) {
              QVPY_CALL(QVGBspCurveFit2d, p.data(), n, static_cast<unsigned char>(order), &b.rec);
              return py::cast(std::move(b));
            }
            Doubles pars, k;
            // The length must equal the number of points, since the library receives a bare
            // pointer with no separate count for the parameters.
            if (!parameters.is_none()) pars = values_of(parameters, p.size(), "the parameters");
            if (!knots.is_none()) k = values_of(knots, -1, "the knots");
            // The zero vector is a placeholder. The call below passes a separate 0 or 1 that says
            // whether the tangent was given.
            const GVector2d start =
                start_tangent.is_none() ? GVector2d{} : start_tangent.cast<GVector2d>();
            const GVector2d end =
                end_tangent.is_none() ? GVector2d{} : end_tangent.cast<GVector2d>();
            GVector2d report{};
            // Missing arrays go in as null pointers, with a knot count of 0. Giving a tolerance
            // switches the kind of fit from QV_FIT_THROUGH to QV_FIT_WITHIN, so tolerance = 0.0
            // asks for a fit within 0 and not for interpolation. pars and k must stay alive until
            // the call returns.
            QVPY_CALL(
                QVGBspCurveFitRat2d, p.data(), n, parameters.is_none() ? nullptr : pars.data(),
                static_cast<unsigned char>(order), knots.is_none() ? 0 : static_cast<int>(k.size()),
                knots.is_none() ? nullptr : k.data(), periodic ? 1 : 0,
                start_tangent.is_none() ? 0 : 1, &start, end_tangent.is_none() ? 0 : 1, &end,
                tolerance.is_none() ? QV_FIT_THROUGH : QV_FIT_WITHIN,
                tolerance.is_none() ? 0.0 : tolerance.cast<double>(), &b.rec,
                parametrization_of(parametrization), max_poles, nullptr, &report);
            return fitted(std::move(b), report, with_deviation);
          },
          py::arg("points"), py::arg("order") = 4, py::arg("tolerance") = py::none(),
          py::arg("parameters") = py::none(), py::arg("knots") = py::none(),
          py::arg("periodic") = false, py::arg("start_tangent") = py::none(),
          py::arg("end_tangent") = py::none(), py::arg("parametrization") = "chord",
          py::arg("max_poles") = 0, py::arg("with_deviation") = false,
          "A curve of `order` fitted to the points (n, 2): through them (QVGBspCurveFit2d: "
          "chord-length parameters, averaged knots), or, given any of the other settings, by "
          "the spline library's fitting (QVGBspCurveFitRat2d): within `tolerance` of them, at "
          "the parameters given, on the knots given, periodic, with end tangents (legs of the "
          "control polygon), a parametrization (\"chord\", \"centripetal\", \"uniform\") and a "
          "limit on the poles of a fit within a tolerance. with_deviation=True gives "
          "Fitted(curve, deviation, index).")
      .def_static(
          "through",
          [](const py::handle& points) {
            const PointsView p = point_list(points, "the points");
            BSpline b;
            // Here the count comes before the points, the reverse of the order in QVGBspCurveFit2d
            // above.
            QVPY_CALL(QVCvByPts2d, static_cast<int>(p.size()), p.data(), &b.rec);
            return b;
          },
          py::arg("points"),
          "The polyline B-spline (order 2) through the points, over [0, 1] (QVCvByPts2d).")
      .def(
          "reduced",
          [](const BSpline& b, double tolerance, bool keep_tangents,
             bool with_deviation) -> py::object {
            const GBspCurve2d& c = b.rec;
            // Keeping an end's tangent: its leg, which must not vanish.
            GVector2d start{}, end{};
            // The tests keep P[1] and P[n - 2] inside the array: with fewer than two poles the
            // unsigned n - 2 would wrap around. If they fail, both vectors stay zero and the
            // library receives them that way.
            if (keep_tangents && c.numPoles >= 2 && c.pPoles) {
              const GPosition2d* P = c.pPoles;
              const uint32_t n = c.numPoles;
              // Both legs point along the running direction. Poles (0, 0), (1, 2), (4, 2), (5, 0)
              // give start = (1, 2) and end = (1, -2).
              start = {P[1].x - P[0].x, P[1].y - P[0].y};
              end = {P[n - 1].x - P[n - 2].x, P[n - 1].y - P[n - 2].y};
            }
            // One code is used for both ends, so tangents are kept at both or at neither.
            const int condition = keep_tangents ? 2 : 0;
            double deviation = 0;
            int removed = 0;
            // The call also reports two end positions. They need somewhere to go but are not part
            // of the result.
            GPosition2d first{}, last{};
            BSpline r;
            QVPY_CALL(QVCurveDataReduction2d, &c, condition, condition, &start, &end, 0, tolerance,
                      &deviation, &removed, 0, nullptr, &first, &last, &r.rec);
            // The reduced curve is moved out in either case. Its deviation and the number of
            // removed knots are passed on only when asked for.
            if (!with_deviation) return py::cast(std::move(r));
            static const py::handle make = package_attr("_results", "Reduced");
            return make(std::move(r), deviation, removed);
          },
          py::arg("tolerance") = 0.0, py::arg("keep_tangents") = false,
          py::arg("with_deviation") = false,
          "The curve with its interior knots removed while it stays within `tolerance` (<= 0: "
          "the spline library's fit tolerance) of this one, the end points kept and, with "
          "keep_tangents, the end tangents (QVCurveDataReduction2d). with_deviation=True gives "
          "Reduced(curve, deviation, removed): the largest distance between the curves and the "
          "number of knots removed.")
      .def(
          "characteristic_points",
          [](const BSpline& b, double tolerance) {
            // The library allocates both buffers and the caller has to free them. Putting them in
            // a struct with a destructor releases them on every way out, including an exception
            // from the call or from building the Python arrays.
            struct Arrays {
              GPosition2d* points = nullptr;
              double* params = nullptr;
              ~Arrays() {
                QVFree(points);
                QVFree(params);
              }
            } a;
            int count = 0;
            QVPY_CALL(QVGBspCurveChtPts2d, &b.rec, tolerance, &count, &a.points, &a.params);
            // The returned arrays must hold their own copies, because both buffers are freed as
            // soon as a goes out of scope.
            return py::make_tuple(positions_array(a.points, count), doubles_array(a.params, count));
          },
          py::arg("tolerance"),
          "(points (n, 2), parameters (n,)): points of the curve whose chords stay within "
          "`tolerance` of it (QVGBspCurveChtPts2d).");

  bspline.def(
      "display_points",
      [](const BSpline& b, double tolerance) {
        // The same ownership scheme as in characteristic_points, for a single buffer.
        struct Array {
          GPosition2d* points = nullptr;
          ~Array() { QVFree(points); }
        } a;
        int count = 0;
        QVPY_CALL(QVCvChtPtsDisp2d, &b.rec, tolerance, &count, &a.points);
        // When the library leaves the pointer null, the count is taken as 0 and the result is an
        // empty array, whatever count says.
        return positions_array(a.points, a.points ? count : 0);
      },
      py::arg("tolerance"),
      "Points (n, 2) to draw the curve by at `tolerance`: each span in the steps the spline "
      "library chooses (QVCvChtPtsDisp2d).");

  m.def(
      "classify_points",
      [](const py::handle& points) {
        static const py::handle make = package_attr("_results", "PointsShape");
        const PointsView p = point_list(points, "the points");
        int kind = 0;
        GPosition2d point{};
        GVector2d direction{};
        // One call fills the kind, the point and the direction. Which of the two geometric results
        // means something depends on the kind, so they are sorted out below.
        QVPY_CALL(QVLeastSqPointLinePlane2d, static_cast<int>(p.size()), p.data(), &kind, &point,
                  &direction);
        // The table is indexed by kind, so its order must follow the library's codes: 1 is
        // "point", 2 is "line", 3 is "plane". Any other value is mapped to entry 0, the empty
        // string, which keeps the index inside the array.
        const char* names[] = {"", "point", "line", "plane"};
        // The direction is passed on for a line only. In the other cases it would be a vector
        // without meaning, so Python gets None.
        return make(names[kind >= 1 && kind <= 3 ? kind : 0], py::cast(point),
                    kind == QV_FIT_LINE ? py::cast(direction) : py::object(py::none()));
      },
      py::arg("points"),
      "PointsShape(kind, point, direction): whether the points lie at one point (\"point\": "
      "their centroid), on one line (\"line\": its root point and unit direction) or span the "
      "plane (\"plane\"), within the distance tolerance (QVLeastSqPointLinePlane2d).");

  // Adds the fit to the existing Line class. The class is looked up by its Python name, so
  // renaming it there breaks this at module setup.
  py::reinterpret_borrow<py::class_<GLine2d>>(m.attr("Line"))
      .def_static(
          "fit",
          [](const py::handle& points) {
            const PointsView p = point_list(points, "the points");
            GLine2d line{};
            // The number of points is passed on without a lower limit of its own, so too few
            // points for a line are left to the library call.
            QVPY_CALL(QVLeastSquareLineFit2d, static_cast<int>(p.size()), p.data(), &line);
            return line;
          },
          py::arg("points"),
          "The least-squares line of the points, from their lowest to their highest projection "
          "(QVLeastSquareLineFit2d).");
  // Circles have no class of their own here, so the circle fit is attached to Ellipse and returns
  // one.
  py::reinterpret_borrow<py::class_<GEllipse2d>>(m.attr("Ellipse"))
      .def_static(
          "fit_circle",
          [](const py::handle& points) {
            const PointsView p = point_list(points, "the points");
            GEllipse2d circle{};
            // As with the line, point_list tests the shape and the upper limit only. Points that
            // determine no circle, such as fewer than three, are for the library call to judge.
            QVPY_CALL(QVFitByCircle2d, static_cast<int>(p.size()), p.data(), &circle);
            return circle;
          },
          py::arg("points"),
          "The algebraic least-squares circle of the points, counter-clockwise when they run "
          "so (QVFitByCircle2d).");
}

}  // namespace qvpy
