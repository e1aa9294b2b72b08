// Ellipses: GEllipse2d, P(t) = center + cos t * majorAxis + sin t * ratio * perp(majorAxis).
#include <cmath>

#include "common.h"

namespace qvpy {

namespace {

// Shared by the constructor and circle(). The library call takes the result first and the centre
// by value, while the other construction calls below take pointers to their points and put the
// result last, so the argument order cannot be carried over between them.
GEllipse2d by_center_axis(const GPosition2d& center, const GVector2d& major_axis, double ratio,
                          int orientation) {
  GEllipse2d e{};
  QVPY_CALL(QVEllipseByCtrMajRatOr2d, &e, center, &major_axis, ratio, orientation);
  return e;
}

double ellipse_length(const GEllipse2d& e) {
  double length = 0;
  // The perimeter is the arc length over one full turn, from 0 to QV_TWO_PI. length_between uses
  // the same function with the caller's limits.
  QVPY_CALL(QVArcLengthOfEllipseParameter2d, &e, 0.0, QV_TWO_PI, &length);
  return length;
}

}  // namespace

// Registers the class as Ellipse, which also stands for circles. The fit-curve binding looks the
// class up by that name to add fit_circle, so this has to run before it.
void bind_ellipse(py::module_& m) {
  py::class_<GEllipse2d> cls(
      m, "Ellipse",
      "An ellipse: center + cos t * major_axis + sin t * minor_axis, t the eccentric angle in "
      "[0, 2 pi].");
  cls.def(py::init(&by_center_axis), py::arg("center"), py::arg("major_axis"), py::arg("ratio"),
          py::arg("orientation") = 1,
          "From the centre, the major axis vector, minor/major ratio and orientation (1: runs "
          "counter-clockwise) (QVEllipseByCtrMajRatOr2d).")
      .def_static(
          "circle",
          [](const GPosition2d& center, double radius, int orientation) {
            // A circle is an ellipse of ratio 1 with its major axis along x, which fixes where the
            // parameter starts: centre (1, 2) and radius 3 put t = 0 at (4, 2).
            return by_center_axis(center, GVector2d{radius, 0.0}, 1.0, orientation);
          },
          py::arg("center"), py::arg("radius"), py::arg("orientation") = 1)
      .def_static(
          "from_points",
          [](const GPosition2d& center, const GPosition2d& major, const GPosition2d& minor) {
            // The two axis arguments are points on the curve and not vectors from the centre.
            // Centre (1, 1), major point (6, 1) and minor point (1, 3) describe half axes of 5 and
            // 2, a ratio of 0.4.
            GEllipse2d e{};
            QVPY_CALL(QVEllipseByCtrMajMin2d, &center, &major, &minor, &e);
            return e;
          },
          py::arg("center"), py::arg("major_point"), py::arg("minor_point"),
          "From the centre and the ends of the two half axes (QVEllipseByCtrMajMin2d).")
      .def_static(
          "from_axes",
          [](const GPosition2d& center, double major, double minor, double rotation) {
            // The lengths are measured from end to end, unlike the radius that circle() takes:
            // lengths of 10 and 4 describe radii of 5 and 2.
            GEllipse2d e{};
            QVPY_CALL(QVEllipseByCtrMajMinRot2d, &center, major, minor, rotation, &e);
            return e;
          },
          py::arg("center"), py::arg("major_length"), py::arg("minor_length"),
          py::arg("rotation") = 0.0,
          "From the centre, the full axis lengths and the major axis' angle "
          "(QVEllipseByCtrMajMinRot2d).")
      .def_static(
          "from_axis_ends",
          [](const GPosition2d& p1, const GPosition2d& p2, const GPosition2d& p3) {
            // No centre is passed because it follows from the first two points: p1 = (0, 0) and p2
            // = (10, 0) put it at (5, 0). The order of the points matters, since p3 belongs to the
            // other axis.
            GEllipse2d e{};
            QVPY_CALL(QVEllipseByMajMin2d, &p1, &p2, &p3, &e);
            return e;
          },
          py::arg("p1"), py::arg("p2"), py::arg("p3"),
          "p1 and p2 end one axis, p3 ends the other (QVEllipseByMajMin2d).")
      .def_static(
          "circle_through",
          [](const GPosition2d& p1, const GPosition2d& p2, const GPosition2d& p3) {
            // Three points on one line determine no circle. Nothing is tested here beforehand, so
            // that case is left to the library call.
            GEllipse2d e{};
            QVPY_CALL(QVEllipseBy3Pt2d, &p1, &p2, &p3, &e);
            return e;
          },
          py::arg("p1"), py::arg("p2"), py::arg("p3"), "The circle through three points.");

  // The pairs of name and function follow the same order as in the ComplexString binding: box,
  // position, parameter, validity, exchange conversion.
  def_curve_protocol(cls, "QVEllipseRangeBox2d", QVEllipseRangeBox2d,
                     "QVEllipseGetPositionFromParameter2d", QVEllipseGetPositionFromParameter2d,
                     "QVEllipseGetParameterFromPosition2d", QVEllipseGetParameterFromPosition2d,
                     "QVEllipseValid2d", QVEllipseValid2d, "QVGEllipse2dToTAVbsp_curve",
                     QVGEllipse2dToTAVbsp_curve);
  def_typed_protocol(cls);

  // The stored fields are returned by value, so changing the returned centre or axis in Python
  // leaves the ellipse as it was.
  cls.def_property_readonly("center", [](const GEllipse2d& e) { return e.center; })
      .def_property_readonly("major_axis", [](const GEllipse2d& e) { return e.majorAxis; })
      .def_property_readonly("minor_axis",
                             [](const GEllipse2d& e) {
                               // The minor axis is not a field of the record. It is worked out
                               // from the major axis and the ratio on each read, so it cannot get
                               // out of step with them.
                               GVector2d v{};
                               QVPY_CALL(QVEllipseGetMinorAxis2d, &e, &v);
                               return v;
                             })
      .def_property_readonly("major_radius",
                             [](const GEllipse2d& e) {
                               // The radius is the length of the major axis vector: an axis of (3,
                               // 4) gives 5.
                               double r = 0;
                               QVPY_CALL(QVEllipseGetMajorRadius2d, &e, &r);
                               return r;
                             })
      .def_property_readonly("minor_radius",
                             [](const GEllipse2d& e) {
                               // This is the major radius times the ratio: an axis of (3, 4) with
                               // ratio 0.4 gives 2.
                               double r = 0;
                               QVPY_CALL(QVEllipseGetMinorRadius2d, &e, &r);
                               return r;
                             })
      .def_property_readonly("ratio", [](const GEllipse2d& e) { return e.minorMajorRatio; })
      .def_property_readonly("orientation", [](const GEllipse2d& e) { return e.orientation; })
      .def_property_readonly("is_circle",
                             [](const GEllipse2d& e) {
                               // The library decides through an int flag. The ratio property, in
                               // contrast, is the raw stored number, and nothing here compares it
                               // with 1.
                               int circle = 0;
                               QVPY_CALL(QVEllipseIsCircle2d, &e, &circle);
                               return circle != 0;
                             })
      .def_property_readonly("range",
                             [](const GEllipse2d&) { return py::make_tuple(0.0, QV_TWO_PI); })
      .def_property_readonly("length", &ellipse_length, "The perimeter.")
      .def(
          "length_between",
          [](const GEllipse2d& e, double t1, double t2) {
            double length = 0;
            // The limits go to the library as given, without ordering or wrapping them here.
            // Passing 0 and 2 pi asks the same question as the length property.
            QVPY_CALL(QVArcLengthOfEllipseParameter2d, &e, t1, t2, &length);
            return length;
          },
          py::arg("t1"), py::arg("t2"), "Length of the piece from t1 to t2 in the running sense.")
      .def(
          "point_at_ratio",
          [](const GEllipse2d& e, const Doubles& r) {
            // map_parameters runs the callback for the ratios it was given, and the callback hands
            // back both the point and the status. The captured ellipse reference is needed only
            // during this call.
            return map_parameters(r, "QVEllipseGetPositionFromRatio2d",
                                  [&](double u, GPosition2d* p, int* status) {
                                    QVEllipseGetPositionFromRatio2d(&e, u, p, status);
                                  });
          },
          py::arg("ratio"))
      .def(
          "evaluate",
          [](const GEllipse2d& e, double t) {
            GEllipseEval2d v{};
            QVPY_CALL(QVEvaluateEllipse2d, &e, t, &v);
            // The field toCenter serves as the second derivative: differentiating center + cos t *
            // a + sin t * b twice gives center - P(t), the vector from the point to the centre.
            // With half axes (5, 0) and (0, 2), t = 0 gives (-5, 0).
            return py::make_tuple(py::cast(v.position), py::cast(v.tangent), py::cast(v.toCenter));
          },
          py::arg("t"),
          "(position, tangent, second derivative) at t, the tangent in the running sense.")
      .def("reversed",
           [](const GEllipse2d& e) {
             // The result is a separate ellipse and e is unchanged, so reversed() can be chained
             // with other calls.
             GEllipse2d r{};
             QVPY_CALL(QVEllipseReverse2d, &e, &r);
             return r;
           })
      .def(
          "transformed",
          [](const GEllipse2d& e, const GTransf2d& t) {
            GEllipse2d r{};
            QVPY_CALL(QVEllipseTransform2d, &e, &t, &r);
            return r;
          },
          py::arg("transform"))
      .def(
          "nearest",
          [](const GEllipse2d& e, const GPosition2d& p) {
            static const py::handle nearest = package_attr("_results", "Nearest");
            double angle = 0;
            GPosition2d foot{};
            // The library yields the foot and its parameter but no distance, which is why the
            // distance is computed on the next line.
            QVPY_CALL(QVProjectPointOntoEllipEllipse2d, &p, &e, &angle, &foot);
            // The distance is unsigned, so points inside and outside are not told apart, unlike
            // the signed distance of ComplexString.project. For a circle of radius 5 about the
            // origin, p = (7, 0) gives foot (5, 0) and distance 2, and p = (3, 0) gives the same.
            return nearest(foot, angle, std::hypot(p.x - foot.x, p.y - foot.y));
          },
          py::arg("p"),
          "The nearest point of the ellipse to p: Nearest(point, parameter, distance).")
      .def("to_bspline",
           [](const GEllipse2d& e) {
             // This conversion writes straight into the B-spline's record, without the exchange
             // record that the ComplexString version goes through.
             BSpline b;
             QVPY_CALL(QVGEllipse2dToGBspCurve2d, &e, &b.rec);
             return b;
           })
      .def("__eq__",
           [](const GEllipse2d& a, const GEllipse2d& b) {
             // Fields are compared exactly, with no tolerance. Two ellipses that cover the same
             // points but start at opposite ends of the major axis are unequal, as are results
             // that differ by rounding. A NaN in a compared coordinate or ratio makes an ellipse
             // unequal even to itself.
             return a.center.x == b.center.x && a.center.y == b.center.y &&
                    a.majorAxis.x == b.majorAxis.x && a.majorAxis.y == b.majorAxis.y &&
                    a.minorMajorRatio == b.minorMajorRatio && a.orientation == b.orientation;
           })
      .def("__copy__", [](const GEllipse2d& e) { return e; })
      .def("__deepcopy__", [](const GEllipse2d& e, const py::handle&) { return e; })
      .def("__repr__", [](const GEllipse2d& e) {
        // The labels are the constructor's keyword names, so renaming an argument there should be
        // matched here.
        return py::str("Ellipse(center=({}, {}), major_axis=({}, {}), ratio={}, orientation={})")
            .format(e.center.x, e.center.y, e.majorAxis.x, e.majorAxis.y, e.minorMajorRatio,
                    e.orientation);
      });
}

}  // namespace qvpy
