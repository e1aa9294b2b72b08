// B-spline curves: GBspCurve2d, its poles, knots and weights held by the library and owned by the
// BSpline object.
#include <limits>
#include <vector>

#include "common.h"

namespace qvpy {

namespace {

// Every length is checked before the library call, because the library receives bare pointers with
// no sizes beside them and would read as many elements as the pole count and order imply. The
// Python-side arrays only have to live until the call returns.
BSpline from_arrays(const py::handle& poles, const py::object& knots, const py::object& weights,
                    int order, bool periodic) {
  const PointsView p = points_view(poles);
  if (p.shape.size() != 1) throw py::value_error("the poles must be an array of shape (n, 2)");
  if (order < 0 || order > std::numeric_limits<unsigned char>::max())
    throw py::value_error("the order must lie in 0..255");
  const py::ssize_t n = p.size();
  // Declared outside the branches below so that an array which `ensure` had to convert stays alive
  // while `knot_data` or `weight_data` points into its buffer.
  Doubles k, w;
  if (!knots.is_none()) {
    k = Doubles::ensure(knots);
    // Four poles of order 4 need 4 + 4 = 8 knots; seven or nine are refused here. A failed
    // conversion leaves `k` empty, so that test has to come before `ndim()` and `size()`.
    if (!k || k.ndim() != 1 || k.size() != n + order)
      throw py::value_error("the knots must be an array of len(poles) + order numbers");
  }
  if (!weights.is_none()) {
    w = Doubles::ensure(weights);
    if (!w || w.ndim() != 1 || w.size() != n)
      throw py::value_error("the weights must be an array of len(poles) numbers");
  }
  // takeMemory 0: the library copies the arrays into fresh ones of its own and reads these only.
  auto* pole_data = const_cast<GPosition2d*>(p.data());
  auto* knot_data = knots.is_none() ? nullptr : const_cast<double*>(k.data());
  auto* weight_data = weights.is_none() ? nullptr : const_cast<double*>(w.data());
  BSpline b;
  // An array left out is passed as a null outer pointer, not as the address of a null pointer. The
  // order can be narrowed to `unsigned char` because it was held to 0..255 above; a value of 260
  // would otherwise arrive as 4.
  QVPY_CALL(QVGBspCurveByOrPoKnWeMem2d, &b.rec, static_cast<unsigned char>(order),
            static_cast<int>(n), &pole_data, periodic ? 1 : 0, knot_data ? &knot_data : nullptr,
            weight_data ? &weight_data : nullptr, 0);
  return b;
}

BSpline copy_of(const BSpline& b) { return copy_bspline(b.rec); }

// Whether the parameters ascend (NaN breaks the order): the spline library's evaluation of many
// parameters then walks the spans instead of searching them.
bool ascending(const double* t, py::ssize_t n) {
  // Equal neighbours count as ascending: 0, 0.5, 0.5, 1 passes, while 0, 0.7, 0.5 fails at the
  // third value. The test is written as a negated >= because any comparison with NaN is false, so
  // a NaN next to a number makes the function return false; t[i] < t[i - 1] would let it through.
  for (py::ssize_t i = 1; i < n; ++i)
    if (!(t[i] >= t[i - 1])) return false;
  return true;
}

// The point and derivatives 1..n at every parameter of t into `out` (n + 1 positions a
// parameter): ascending parameters in one QVBspCurveEvalMany2d call; otherwise, and to name the
// parameter a failing call stopped at, one QVBspCurveEval2d a parameter.
void evaluate(const GBspCurve2d& c, const Doubles& t, int n, GPosition2d* out) {
  const double* in = t.data();
  const py::ssize_t count = t.size();
  // The batch call needs at least two parameters, a count that fits the int it is cast to, no more
  // than 50 derivatives and ascending input. Whatever misses one of these conditions takes the
  // loop below, which gives the same layout in `out`.
  if (count > 1 && count <= INT32_MAX && n <= 50 && ascending(in, count)) {
    int status = 0;
    QVBspCurveEvalMany2d(&c, static_cast<int>(count), in, n, out, &status);
    // A zero status ends the work here, after raising any exception a warning filter left behind.
    // Any other status is dropped on purpose: the loop starts again at the first parameter,
    // overwrites what the batch wrote, and finds the index to report.
    if (status == 0) return raise_pending();
  }
  for (py::ssize_t i = 0; i < count; ++i) {
    int status = 0;
    // Each parameter owns a run of n + 1 positions, the point first and then its derivatives. With
    // n = 2, parameter 4 writes positions 12, 13 and 14, so the caller's buffer must hold count *
    // (n + 1) positions.
    QVBspCurveEval2d(c, in[i], n, out + i * (n + 1), &status);
    // A zero-dimensional `t` has no index worth naming, so -1 is passed, which `raise_status`
    // turns into None. For arrays of more than one dimension the index is the flat one.
    if (status != 0) raise_status(status, "QVBspCurveEval2d", t.ndim() > 0 ? i : -1);
  }
  raise_pending();
}

// Bezier segments (QVGBspCurveToGBezier2d) still held by the library's block: each record not yet
// adopted by a BSpline object and then the block are released on every path.
struct Segments {
  // Starts as null with a count of zero, so a library call that fails before filling them leaves
  // the destructor's loop with nothing to visit.
  GBspCurve2d* block = nullptr;
  int count = 0;
  ~Segments() {
    int status = 0;
    // A slot that `bezier_segments` has handed over was reset to an empty record, so this frees
    // the arrays of the remaining slots only. The block goes last because the records lie inside
    // it.
    for (int i = 0; i < count; ++i) QVGBspCurveFreeMem2d(&block[i], &status);
    QVFree(block);
  }
};

// The typed curves of an approximation (QVApproxGBspCurveByArcLine2d): payloads, then the array.
struct TypedCurves {
  GTypedCurve2d* curves = nullptr;
  int count = 0;
  ~TypedCurves() {
    // Each payload is freed as one flat block, without a release of arrays inside it. That suits
    // the lines and arcs this result consists of; a payload with arrays of its own would need its
    // own free function.
    for (int i = 0; i < count; ++i) QVFree(curves[i].pCurve);
    QVFree(curves);
  }
};

}  // namespace

// The shared way to duplicate a curve: the copy methods, the in-place edits and `from_typed_curve`
// all go through it. The result is owned by the returned object, so the source may be freed
// afterwards.
BSpline copy_bspline(const GBspCurve2d& b) {
  BSpline c;
  QVPY_CALL(QVBspCurveCopyWithOption2d, &b, &c.rec, 1);
  return c;
}

void bind_bspline(py::module_& m) {
  py::class_<BSpline> cls(m, "BSpline",
                          "A (rational) B-spline curve. Its poles, knots and weights are held by "
                          "the library and released with the object.");
  cls.def(py::init(&from_arrays), py::arg("poles"), py::arg("knots") = py::none(),
          py::arg("weights") = py::none(), py::arg("order") = 4, py::arg("periodic") = false,
          "From poles (n, 2), optional knots (n + order; default: clamped, spaced by the control "
          "polygon) and optional weights (n; given: rational) (QVGBspCurveByOrPoKnWeMem2d).")
      .def_static(
          "tangent_cubic",
          [](const GLine2d& line, const GPosition2d& start, const GPosition2d& end) {
            BSpline b;
            // A cubic Bezier has four poles and order 4, hence the two fours, and carries no
            // weights. The arrays are allocated first because the next call writes its result into
            // them.
            QVPY_CALL(QVGBspCurve2dAllocMem, 4, 4, 0, &b.rec);
            QVPY_CALL(QVCurveByTanLnTanPtEnd2d, &line, &start, &end, &b.rec);
            return b;
          },
          py::arg("line"), py::arg("start"), py::arg("end"),
          "The cubic Bezier from start to end leaving start along the line's direction "
          "(QVCurveByTanLnTanPtEnd2d).")
      .def_static(
          "from_conic",
          [](const py::handle& coefficients, const GPosition2d& start, const GPosition2d& end,
             double tolerance) {
            // Looked up on the first call and kept in a static handle. `package_attr` gives up its
            // reference without releasing it, so the handle stays valid for later calls.
            static const py::handle conic = package_attr("_results", "Conic");
            const Doubles c = Doubles::ensure(coefficients);
            // Only the total number of elements is checked, so a 2 by 3 array is accepted as well
            // as a flat one and is read in storage order as a .. f.
            if (!c || c.size() != 6)
              throw py::value_error("the conic is given by its six coefficients a .. f");
            const double* k = c.data();
            BSpline b;
            double cx = 0, cy = 0, major = 0, minor = 0;
            int type = 0;
            QVPY_CALL(QVConicToBspline2d, k[0], k[1], k[2], k[3], k[4], k[5], &start.x, &start.y,
                      &end.x, &end.y, &cx, &cy, &major, &minor, &b.rec, &type, tolerance);
            // The curve is moved into the result, so its arrays change owner instead of being
            // copied, and `b` must not be used after this line.
            return conic(std::move(b), type, GPosition2d{cx, cy}, major, minor);
          },
          py::arg("coefficients"), py::arg("start"), py::arg("end"), py::arg("tolerance") = 0.0,
          "The piece of a x^2 + b x y + c y^2 + d x + e y + f = 0 from start to end as a "
          "rational quadratic: Conic(curve, kind, center, major_length, minor_length) "
          "(QVConicToBspline2d).");

  // Each library function is paired with the name to be reported when it fails, so the two must be
  // changed together. The lambda adapts `QVBspCurveEval2d`, which also takes a number of
  // derivatives, to a point-only signature by asking for 0 of them.
  def_curve_protocol(
      cls, "QVBspCurveRangeBox2d", QVBspCurveRangeBox2d, "QVBspCurveEval2d",
      [](const GBspCurve2d* c, double u, GPosition2d* p, int* status) {
        QVBspCurveEval2d(*c, u, 0, p, status);
      },
      "QVGBspCurveGetParameterFromPosition2d", QVGBspCurveGetParameterFromPosition2d,
      "QVBspCurveValid2d", QVBspCurveValid2d, "QVGBspCurve2dToTAVbsp_curve",
      QVGBspCurve2dToTAVbsp_curve);
  def_typed_protocol(cls);

  // Evaluation over many parameters: its own point_at in place of the protocol's.
  py::delattr(cls, "point_at");
  // The removal just above matters because pybind11 chains a second definition of the same name as
  // an overload, and the protocol's version, registered first, would be tried before this one.
  cls.def(
      "point_at",
      [](const BSpline& b, const Doubles& t) {
        // The result keeps the shape of `t` and adds an axis for x and y: parameters of shape (3,
        // 4) give (3, 4, 2), and a single number gives (2,). The buffer is then written as
        // positions, which relies on `GPosition2d` being two adjacent doubles.
        std::vector<py::ssize_t> shape(t.shape(), t.shape() + t.ndim());
        shape.push_back(2);
        py::array_t<double> out(shape);
        evaluate(b.rec, t, 0, reinterpret_cast<GPosition2d*>(out.mutable_data()));
        return out;
      },
      py::arg("t"),
      "The point at parameter t, or the points at an array of parameters (shape t.shape + "
      "(2,)), in one call: ascending parameters through QVBspCurveEvalMany2d, which walks the "
      "spans, others one QVBspCurveEval2d each.");

  cls.def_property_readonly("order", [](const BSpline& b) { return b.rec.order; })
      .def_property_readonly("degree", [](const BSpline& b) { return b.rec.order - 1; })
      .def("__len__", [](const BSpline& b) { return b.rec.numPoles; })
      .def_property_readonly(
          "poles", [](const BSpline& b) { return positions_array(b.rec.pPoles, b.rec.numPoles); },
          "A copy of the poles, shape (n, 2).")
      .def_property_readonly(
          "knots", [](const BSpline& b) { return doubles_array(b.rec.pKnots, b.rec.numKnots); })
      .def_property_readonly("weights",
                             [](const BSpline& b) -> py::object {
                               if (!b.rec.pWeights) return py::none();
                               return doubles_array(b.rec.pWeights, b.rec.numPoles);
                             })
      .def_property_readonly("rational",
                             [](const BSpline& b) {
                               // The library decides this from the record, whereas `weights`,
                               // `__repr__` and the allocation in `reversed` go by whether a
                               // weight array is present.
                               int rational = 0;
                               QVPY_CALL(QVGBspCurveIsRational2d, &b.rec, &rational);
                               return rational != 0;
                             })
      .def_property_readonly("form", [](const BSpline& b) { return b.rec.form; })
      .def_property_readonly("scope", [](const BSpline& b) { return b.rec.scope; })
      .def_property_readonly("periodic",
                             [](const BSpline& b) {
                               int periodic = 0;
                               QVPY_CALL(QVGBspCurveIsPeriodic2d, &b.rec, &periodic);
                               return periodic != 0;
                             })
      .def_property_readonly("range",
                             [](const BSpline& b) {
                               double start = 0, end = 0;
                               QVPY_CALL(QVGBspCurveGetParameterRange2d, &b.rec, &start, &end);
                               return py::make_tuple(start, end);
                             })
      .def_property_readonly(
          "length",
          [](const BSpline& b) {
            double length = 0;
            QVPY_CALL(QVArcLengthGBspline2d, &b.rec, &length);
            return length;
          },
          "The exact arc length over the whole range.")
      .def(
          "derivatives",
          [](const BSpline& b, const Doubles& t, int n) {
            // Checked before n + 1 is used as an array dimension and as the stride in `evaluate`.
            // Five parameters with n = 2 give an array of shape (5, 3, 2), which is 15 positions.
            if (n < 0) throw py::value_error("the number of derivatives must not be negative");
            py::array_t<double> out = points_per_parameter(t, n + 1);
            evaluate(b.rec, t, n, reinterpret_cast<GPosition2d*>(out.mutable_data()));
            return out;
          },
          py::arg("t"), py::arg("n") = 1,
          "The point and its derivatives 1..n at t (or at each parameter of an array): shape "
          "t.shape + (n + 1, 2); ascending parameters in one QVBspCurveEvalMany2d call.")
      .def_property_readonly(
          "associated",
          [](const BSpline& b) -> py::object {
            // The associated curve belongs to this B-spline and is freed with it, so Python
            // receives a separate object that can outlive the B-spline.
            if (!b.rec.pCurve) return py::none();
            return from_typed_curve(*b.rec.pCurve);
          },
          "A copy of the curve associated with the B-spline (the curve it stands for, a file "
          "may carry one), as its own class; None when there is none.")
      .def(
          "point_at_ratio",
          [](const BSpline& b, const Doubles& r) {
            return map_parameters(r, "QVGBspCurveGetPositionFromRatio2d",
                                  [&](double u, GPosition2d* p, int* status) {
                                    QVGBspCurveGetPositionFromRatio2d(&b.rec, u, p, status);
                                  });
          },
          py::arg("ratio"), "The point at a ratio of the parameter range.")
      .def(
          "nearest",
          [](const BSpline& b, const GPosition2d& p, const py::object& tolerance) {
            static const py::handle nearest = package_attr("_results", "Nearest");
            // The default is read from the library at call time, not fixed when the method is
            // bound, so a distance tolerance changed in between takes effect.
            const double tol = tolerance.is_none() ? static_cast<double>(OvGetDistTol())
                                                   : tolerance.cast<double>();
            double distance = 0, par = 0;
            GPosition2d foot{};
            QVPY_CALL(QVMinDistPtBspCv2d, &b.rec, 1, &p, tol, &distance, &foot, &par);
            return nearest(foot, par, distance);
          },
          py::arg("p"), py::arg("tolerance") = py::none(),
          "The nearest point of the curve to p: Nearest(point, parameter, distance); "
          "`tolerance` is the accuracy asked for on the distance (default: the distance "
          "tolerance).")
      .def(
          "point_at_distance",
          [](const BSpline& b, double start, double distance, double toward) {
            GPosition2d p{};
            double u = 0;
            QVPY_CALL(QVPtAtDistanceAlongBspCurve2d, &b.rec, start, distance, toward, &p, &u);
            return py::make_tuple(py::cast(p), u);
          },
          py::arg("start"), py::arg("distance"), py::arg("toward"),
          "(point, parameter) at arc length `distance` from parameter `start`, moving toward "
          "parameter `toward`.")
      .def(
          "bezier_segments",
          [](const BSpline& b) {
            Segments s;
            QVPY_CALL(QVGBspCurveToGBezier2d, &b.rec, &s.count, &s.block);
            py::list out;
            for (int i = 0; i < s.count; ++i) {
              // The new object takes over the arrays the record points to; they are not copied.
              // The slot is cleared directly afterwards, since `~Segments` would otherwise free
              // arrays that a live Python object still uses.
              out.append(BSpline(s.block[i]));
              s.block[i] = GBspCurve2d{};  // adopted by the new object
            }
            return out;
          },
          "The Bezier segments, each a B-spline over [0, 1].")
      .def(
          "to_arcs_and_lines",
          [](const BSpline& b, double tol) {
            TypedCurves t;
            QVPY_CALL(QVApproxGBspCurveByArcLine2d, &b.rec, tol, &t.count, &t.curves);
            py::list out;
            // The objects hold copies of the line and arc records, so `t` can release the
            // library's array when the function returns.
            for (int i = 0; i < t.count; ++i) out.append(from_typed_curve(t.curves[i]));
            return out;
          },
          py::arg("tolerance"), "A chain of Arc and Line objects within `tolerance` of the curve.")
      .def("to_line",
           [](const BSpline& b) {
             GLine2d line{};
             QVPY_CALL(QVGBspCurve2dToGLine2d, &b.rec, &line);
             return line;
           })
      .def("to_linestring",
           [](const BSpline& b) {
             LineString s;
             QVPY_CALL(QVGBspCurve2dToGLineString2d, &b.rec, &s.rec);
             return s;
           })
      .def("to_arc",
           [](const BSpline& b) {
             GArc2d a{};
             QVPY_CALL(QVGBspCurve2dToGArc2d, &b.rec, &a);
             return a;
           })
      .def("to_ellipse",
           [](const BSpline& b) {
             GEllipse2d e{};
             QVPY_CALL(QVGBspCurve2dToGEllipse2d, &b.rec, &e);
             return e;
           })
      .def(
          "reversed",
          [](const BSpline& b) {
            BSpline r;
            // The result needs its own arrays of the same size before the call: same pole count,
            // same order, and weights only if the source has them. Passing the source record as
            // the result would make the library reverse the caller's curve in place.
            QVPY_CALL(QVGBspCurve2dAllocMem, static_cast<int>(b.rec.numPoles), b.rec.order,
                      b.rec.pWeights ? 1 : 0, &r.rec);
            // The library reads the curve only when the result is another record.
            QVPY_CALL(QVBspCurveReverse2d, const_cast<GBspCurve2d*>(&b.rec), &r.rec);
            return r;
          },
          "The curve run the other way, over [0, end - start] (QVBspCurveReverse2d).")
      .def(
          "transformed",
          [](const BSpline& b, const GTransf2d& t) {
            // Unlike `reversed`, this passes a result without arrays and leaves it to the library
            // to provide them.
            BSpline r;
            QVPY_CALL(QVBspCurveTransform2d, &b.rec, &t, &r.rec);
            return r;
          },
          py::arg("transform"),
          "The affine image: poles mapped, weights and knots kept (QVBspCurveTransform2d).")
      .def("to_bspline", &copy_of, "A copy (QVBspCurveCopyWithOption2d).")
      .def("copy", &copy_of)
      .def("__copy__", &copy_of)
      .def("__deepcopy__", [](const BSpline& b, const py::handle&) { return copy_of(b); })
      .def("__repr__", [](const BSpline& b) {
        return py::str("BSpline(<{} poles>, order={}, rational={})")
            .format(b.rec.numPoles, b.rec.order, b.rec.pWeights != nullptr);
      });
}

}  // namespace qvpy
