// Arcs: GArc2d, an ellipse from its start angle to its end angle.
#include "common.h"

namespace qvpy {

namespace {

// Shared path of the properties that read one double from the library (sweep, radius,
// minor_radius, length). `get` writes its value and a status through pointers; the status goes to
// `check` before the value is returned, together with `name`, which has to be the getter's own
// name for an error to point at the right call.
double arc_double(const GArc2d& a, void (*get)(const GArc2d*, double*, int*), const char* name) {
  double v = 0;
  int status = 0;
  get(&a, &v, &status);
  check(status, name);
  return v;
}

}  // namespace

// Registers Arc in three steps: the constructor and the named factories, the two protocols shared
// with other curves, then the arc's own members. Each factory follows one path: an empty GArc2d is
// filled by a library function, and QVPY_CALL supplies and checks the status before the arc is
// returned. A new factory should keep that order, so that an arc the library could not build does
// not reach Python.
void bind_arc(py::module_& m) {
  // Held in a variable, not one long chain of calls, because the protocol helpers below take the
  // class itself to add their methods to it.
  py::class_<GArc2d> cls(m, "Arc",
                         "An elliptical or circular arc: its ellipse from start_angle to "
                         "end_angle, counter-clockwise for orientation 1.");
  cls.def(py::init([](const GEllipse2d& ellipse, double start_angle, double end_angle) {
            // Begins as the whole ellipse, from 0 to QV_TWO_PI, because QVArcSetAngles2d works on
            // an existing arc: the ellipse has to be in place before the angles are set.
            GArc2d a{ellipse, 0.0, QV_TWO_PI};
            QVPY_CALL(QVArcSetAngles2d, &a, start_angle, end_angle);
            return a;
          }),
          py::arg("ellipse"), py::arg("start_angle"), py::arg("end_angle"),
          "The piece of an ellipse between two of its parameters (QVArcSetAngles2d).")
      .def_static(
          "through",
          [](const GPosition2d& p1, const GPosition2d& p2, const GPosition2d& p3) {
            GArc2d a{};
            // The library takes both ends first and the point between them last, so p3 goes ahead
            // of p2. All three have the same type, so the compiler would accept a wrong order and
            // the arc would end at the wrong point.
            QVPY_CALL(QVArcByStEndPtOn2d, &p1, &p3, &p2, &a);
            return a;
          },
          py::arg("p1"), py::arg("p2"), py::arg("p3"),
          "The circular arc from p1 through p2 to p3 (QVArcByStEndPtOn2d).")
      .def_static(
          "from_center",
          [](const GPosition2d& center, const GPosition2d& start, const GPosition2d& end) {
            GArc2d a{};
            // With center (0, 0), start (2, 0) and end (0, 5) the radius is 2 and the angles run
            // from 0 to pi/2, so the arc stops at (0, 2) and not at `end`.
            QVPY_CALL(QVArcByCtrStEnd2d, &center, &start, &end, &a);
            return a;
          },
          py::arg("center"), py::arg("start"), py::arg("end"),
          "Counter-clockwise about `center` with the radius of `start`; `end` gives only the "
          "end angle (QVArcByCtrStEnd2d).")
      .def_static(
          "on_ellipse",
          [](const GEllipse2d& e, const GPosition2d& start, const GPosition2d& end) {
            GArc2d a{};
            QVPY_CALL(QVArcByEllStEnd2d, &e, &start, &end, &a);
            return a;
          },
          py::arg("ellipse"), py::arg("start"), py::arg("end"),
          "The piece of the ellipse between the parameters of two points (QVArcByEllStEnd2d).")
      .def_static(
          "from_start_angle",
          [](const GPosition2d& start, const GPosition2d& end, double start_angle) {
            GArc2d a{};
            QVPY_CALL(QVArcByStEndStAng2d, &start, &end, start_angle, &a);
            return a;
          },
          py::arg("start"), py::arg("end"), py::arg("start_angle"),
          "Counter-clockwise, its centre on the ray from `start` along start_angle "
          "(QVArcByStEndStAng2d).")
      .def_static(
          "from_sweep",
          [](const GPosition2d& start, const GPosition2d& end, double start_angle, double sweep) {
            GArc2d a{};
            QVPY_CALL(QVArcByStEndStAngSwAng2d, &start, &end, start_angle, sweep, &a);
            return a;
          },
          py::arg("start"), py::arg("end"), py::arg("start_angle"), py::arg("sweep"),
          "Counter-clockwise with the angles start_angle and start_angle + sweep "
          "(QVArcByStEndStAngSwAng2d).")
      .def_static(
          "from_sweep_toward",
          [](const GPosition2d& start, const GPosition2d& end, double sweep,
             const GPosition2d& toward) {
            GArc2d a{};
            QVPY_CALL(QVArcByStEndSwAngDir2d, &start, &end, sweep, &toward, &a);
            return a;
          },
          py::arg("start"), py::arg("end"), py::arg("sweep"), py::arg("toward"),
          "From start to end sweeping `sweep`, bulging toward `toward` (QVArcByStEndSwAngDir2d).")
      .def_static(
          "from_radius",
          [](const GPosition2d& start, const GPosition2d& end, double radius,
             const GPosition2d& toward) {
            GArc2d a{};
            // The library wants the radius between the two ends, unlike the Python signature,
            // which lists both ends first.
            QVPY_CALL(QVArcByStEndRadDir2d, &start, radius, &end, &toward, &a);
            return a;
          },
          py::arg("start"), py::arg("end"), py::arg("radius"), py::arg("toward"),
          "Of `radius` from start to end, its centre on the far side of the chord from "
          "`toward` (QVArcByStEndRadDir2d).")
      .def_static(
          "tangent_to",
          [](const GLine2d& line, const GPosition2d& start, const GPosition2d& end) {
            GArc2d a{};
            QVPY_CALL(QVArcByTanLnTanPtEnd2d, &line, &start, &end, &a);
            return a;
          },
          py::arg("line"), py::arg("start"), py::arg("end"),
          "From start to end, leaving start along the line's direction (QVArcByTanLnTanPtEnd2d).");

  // Each library function is paired with its name as text, and the pairs go by position. When a
  // function is exchanged, its name has to change with it, or errors would name another call.
  def_curve_protocol(cls, "QVArcRangeBox2d", QVArcRangeBox2d, "QVArcGetPositionFromParameter2d",
                     QVArcGetPositionFromParameter2d, "QVArcGetParameterFromPosition2d",
                     QVArcGetParameterFromPosition2d, "QVArcValid2d", QVArcValid2d,
                     "QVGArc2dToTAVbsp_curveOpt",
                     [](const GArc2d* a, TAVbsp_curve** record, int* status) {
                       // The converter handed to the protocol has only the curve, the record and
                       // the status as parameters, so this wrapper fixes the library function's
                       // extra second argument at 1.
                       QVGArc2dToTAVbsp_curveOpt(a, 1, record, status);
                     });
  def_typed_protocol(cls);

  // These lambdas return by value, so Python receives copies: changing the returned ellipse or
  // center leaves the arc as it was.
  cls.def_property_readonly("ellipse", [](const GArc2d& a) { return a.ellipse; })
      .def_property_readonly("center", [](const GArc2d& a) { return a.ellipse.center; })
      .def_property_readonly("start_angle", [](const GArc2d& a) { return a.startAngle; })
      .def_property_readonly("end_angle", [](const GArc2d& a) { return a.endAngle; })
      .def_property_readonly(
          "range", [](const GArc2d& a) { return py::make_tuple(a.startAngle, a.endAngle); },
          "(start_angle, end_angle): for orientation 1 an end angle below the start angle "
          "means the arc passes the seam 2 pi -> 0.")
      .def_property_readonly("sweep",
                             [](const GArc2d& a) {
                               // Asked of the library because end minus start is wrong for an arc
                               // across the seam. From 3 pi/2 to pi/2 with orientation 1 the
                               // difference is -pi, while the arc turns counter-clockwise through
                               // pi.
                               return arc_double(a, QVArcGetSweepAngle2d, "QVArcGetSweepAngle2d");
                             })
      .def_property_readonly("radius",
                             [](const GArc2d& a) {
                               // For an elliptical arc this is the major radius; only a circular
                               // arc has the same value in minor_radius.
                               return arc_double(a, QVArcGetMajorRadius2d, "QVArcGetMajorRadius2d");
                             })
      .def_property_readonly("minor_radius",
                             [](const GArc2d& a) {
                               return arc_double(a, QVArcGetMinorRadius2d, "QVArcGetMinorRadius2d");
                             })
      .def_property_readonly("orientation", [](const GArc2d& a) { return a.ellipse.orientation; })
      .def_property_readonly("is_circular",
                             [](const GArc2d& a) {
                               int circular = 0;
                               QVPY_CALL(QVArcIsCircular2d, &a, &circular);
                               return circular != 0;
                             })
      .def_property_readonly("mid_point",
                             [](const GArc2d& a) {
                               GPosition2d p{};
                               QVPY_CALL(QVArcGetMidPoint2d, &a, &p);
                               return p;
                             })
      .def_property_readonly(
          "length",
          [](const GArc2d& a) { return arc_double(a, QVArcGetLength2d, "QVArcGetLength2d"); })
      .def(
          "point_at_ratio",
          [](const GArc2d& a, const Doubles& r) {
            // The ratio divides the sweep angle, not the length: on an arc from 0 to pi/2, ratio
            // 0.5 is the point at angle pi/4. On an elliptical arc that point need not halve the
            // length.
            return map_parameters(r, "QVArcGetPositionFromRatio2d",
                                  [&](double u, GPosition2d* p, int* status) {
                                    QVArcGetPositionFromRatio2d(&a, u, p, status);
                                  });
          },
          py::arg("ratio"), "The point at a ratio of the sweep from the start, in the arc's sense.")
      .def(
          "ratio_of",
          [](const GArc2d& a, const py::handle& p) {
            // The counterpart of point_at_ratio, taking points to ratios. The lambda fixes the arc
            // and leaves the point, the result and the status to the mapper.
            return scalar_or_array(map_points(p, "QVArcGetRatioFromPosition2d",
                                              [&](const GPosition2d& q, double* r, int* status) {
                                                QVArcGetRatioFromPosition2d(&a, &q, r, status);
                                              }));
          },
          py::arg("p"))
      .def("reversed",
           [](const GArc2d& a) {
             // The result is written to a separate arc, so the Python object the method is called
             // on keeps its direction.
             GArc2d r{};
             QVPY_CALL(QVArcReverse2d, &a, &r);
             return r;
           })
      .def(
          "transformed",
          [](const GArc2d& a, const GTransf2d& t) {
            GArc2d r{};
            QVPY_CALL(QVArcTransform2d, &a, &t, &r);
            return r;
          },
          py::arg("transform"))
      .def(
          "to_bspline",
          [](const GArc2d& a) {
            BSpline b;
            QVPY_CALL(QVGArc2dToGBspCurve2d, &a, &b.rec);
            return b;
          },
          "The exact rational quadratic B-spline over [0, 1] (QVGArc2dToGBspCurve2d).")
      .def(
          "nearest",
          [](const GArc2d& a, const py::handle& points, bool infinite) {
            // Looked up on the first call and kept for later ones, as a function's static variable
            // is initialised once.
            static const py::handle make = package_attr("_results", "Nearest");
            const PointsView view = points_view(points);
            py::array_t<double> feet = positions_array(view.shape);
            // Both arrays take the shape of the input without its coordinate axis. A single point
            // has an empty shape, which gives arrays of no dimensions that still hold one value,
            // so the loop below needs no special case for it.
            py::array_t<double> angles(view.shape), distances(view.shape);
            // The library writes each foot straight into the array's memory. This relies on
            // GPosition2d being exactly two doubles, x then y, matching one row of the array.
            auto* foot = reinterpret_cast<GPosition2d*>(feet.mutable_data());
            for (py::ssize_t i = 0; i < view.size(); ++i) {
              int status = 0;
              QVMinDistInfArPt2d(&a, &view.data()[i], infinite ? 1 : 0, &angles.mutable_data()[i],
                                 &foot[i], &distances.mutable_data()[i], &status);
              // For an array the index of the failing point goes along with the error; a single
              // point has no index, so -1 is passed.
              if (status != 0)
                raise_status(status, "QVMinDistInfArPt2d", view.shape.empty() ? -1 : i);
            }
            // Done once after the loop and before the result is built, not for each point.
            raise_pending();
            // A single point's angle and distance sit in arrays of no dimensions here, hence
            // scalar_or_array; the foot keeps its coordinate axis and is passed as it is.
            return make(feet, scalar_or_array(angles), scalar_or_array(distances));
          },
          py::arg("p"), py::arg("infinite") = false,
          "Nearest(point, parameter, distance): the nearest point of the arc to p (arrays for an "
          "array of points); off the arc's angles its nearer end. With infinite=True the whole "
          "ellipse (QVMinDistInfArPt2d).")
      .def(
          "to_poly_bspline",
          [](const GArc2d& a, int order) {
            BSpline b;
            QVPY_CALL(QVGArcToPolyBspCurve2d, &a, order, &b.rec);
            return b;
          },
          py::arg("order") = 4,
          "A polynomial B-spline within the fit tolerance of the arc (QVGArcToPolyBspCurve2d).")
      .def("__eq__",
           [](const GArc2d& a, const GArc2d& b) {
             // Compares the stored numbers exactly, with no tolerance, so it tells whether two
             // arcs are described alike, not whether they cover the same points. On a unit circle
             // of orientation 1, major axis (1, 0) with angles 0 to pi/2 and major axis (0, 1)
             // with angles 3 pi/2 to 2 pi trace the same quarter, yet the arcs are unequal. A NaN
             // in a field makes an arc unequal even to itself.
             const GEllipse2d &x = a.ellipse, &y = b.ellipse;
             return x.center.x == y.center.x && x.center.y == y.center.y &&
                    x.majorAxis.x == y.majorAxis.x && x.majorAxis.y == y.majorAxis.y &&
                    x.minorMajorRatio == y.minorMajorRatio && x.orientation == y.orientation &&
                    a.startAngle == b.startAngle && a.endAngle == b.endAngle;
           })
      .def("__copy__", [](const GArc2d& a) { return a; })
      .def("__deepcopy__", [](const GArc2d& a, const py::handle&) { return a; })
      .def("__repr__", [](const GArc2d& a) {
        // Lists the stored fields, the ellipse's among them, so the text is a description and not
        // a call that the constructor, which takes an ellipse, would accept.
        const GEllipse2d& e = a.ellipse;
        return py::str(
                   "Arc(center=({}, {}), major_axis=({}, {}), ratio={}, start_angle={}, "
                   "end_angle={}, orientation={})")
            .format(e.center.x, e.center.y, e.majorAxis.x, e.majorAxis.y, e.minorMajorRatio,
                    a.startAngle, a.endAngle, e.orientation);
      });
}

}  // namespace qvpy
