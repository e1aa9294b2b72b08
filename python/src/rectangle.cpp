// Rectangles: GRectangle2d, parameterized by arc length along the perimeter from the anchor.
#include "common.h"

namespace qvpy {

namespace {

// The call reports both ends of the range, and only the end is kept. The parameter is arc length
// from the anchor, so a 3 by 2 rectangle gives 10.
double rectangle_end(const GRectangle2d& r) {
  double start = 0, end = 0;
  QVPY_CALL(QVRectangleGetParameterRange2d, &r, &start, &end);
  return end;
}

// Serves the getters that share this one signature: a rectangle in, one double and a status out.
// Inside, the getter is only a pointer, so the caller passes its name for the error report.
double rectangle_double(const GRectangle2d& r, void (*get)(const GRectangle2d*, double*, int*),
                        const char* name) {
  double v = 0;
  int status = 0;
  get(&r, &v, &status);
  // The status is checked before the value is handed back, so the initial 0 is not mistaken for a
  // measurement.
  check(status, name);
  return v;
}

}  // namespace

// The record stores an anchor, a width vector and the ratio of height to width. Everything else
// bound here, such as the height, the corners and the perimeter, is computed by the library on
// each access and is not cached.
void bind_rectangle(py::module_& m) {
  py::class_<GRectangle2d> cls(
      m, "Rectangle",
      "A rectangle: corners anchor, anchor + width_vector, ... in traversal order, "
      "parameterized by arc length along the perimeter from the anchor.");
  cls.def(py::init([](const GPosition2d& anchor, double width, double height, double angle) {
            GRectangle2d r{};
            // The sign of the height sets the direction of travel. From (0, 0) with width 3 and
            // angle 0, height 2 gives the corners (0, 0), (3, 0), (3, 2), (0, 2); height -2 gives
            // (0, 0), (3, 0), (3, -2), (0, -2).
            QVPY_CALL(QVRectByPtWidthHeightAngle2d, &r, &anchor, width, height, angle);
            return r;
          }),
          py::arg("anchor"), py::arg("width"), py::arg("height"), py::arg("angle") = 0.0,
          "From a corner, the width along (cos angle, sin angle) and the height; a negative "
          "height runs clockwise (QVRectByPtWidthHeightAngle2d).")
      .def_static(
          "from_corners",
          [](const GPosition2d& c1, const GPosition2d& c2) {
            GRectangle2d r{};
            QVPY_CALL(QVRectByPtPt2d, &r, &c1, &c2);
            return r;
          },
          py::arg("corner1"), py::arg("corner2"), "Axis-aligned, between opposite corners.")
      .def_static(
          "from_corners_angle",
          [](const GPosition2d& c1, const GPosition2d& c2, double angle) {
            GRectangle2d r{};
            // The sides come from splitting the diagonal along the angle and across it. Corners
            // (0, 0) and (2, 0) with angle pi/4 give a square with sides of about 1.414.
            QVPY_CALL(QVRectByPtPtAngle2d, &r, &c1, &c2, angle);
            return r;
          },
          py::arg("corner1"), py::arg("corner2"), py::arg("angle"),
          "Between opposite corners with its width along (cos angle, sin angle).")
      .def_static(
          "from_3_points",
          [](const GPosition2d& c0, const GPosition2d& c1, const GPosition2d& p) {
            GRectangle2d r{};
            // Only the distance of p from the line through the two corners counts, not its place
            // along the opposite side. For (0, 0), (4, 0) and p = (1, 3) the rectangle is 4 by 3.
            // The result is the last argument here, not the first.
            QVPY_CALL(QVRectBy3Pts2d, &c0, &c1, &p, &r);
            return r;
          },
          py::arg("corner0"), py::arg("corner1"), py::arg("point"),
          "From two neighbouring corners and a point on the opposite side (QVRectBy3Pts2d).")
      .def_static(
          "from_box",
          [](const GBox2d& b) {
            GRectangle2d r{};
            QVPY_CALL(QVBox2dToRectangle2d, &b, &r);
            return r;
          },
          py::arg("box"));

  // The order is range box, position from parameter, parameter from position, validity check,
  // conversion to the exchange curve, and each name must match the function after it.
  def_curve_protocol(cls, "QVRectangleRangeBox2d", QVRectangleRangeBox2d,
                     "QVRectangleGetPositionFromParameter2d", QVRectangleGetPositionFromParameter2d,
                     "QVRectangleGetParameterFromPosition2d", QVRectangleGetParameterFromPosition2d,
                     "QVRectangleValid2d", QVRectangleValid2d, "QVGRectangle2dToTAVbsp_curve",
                     QVGRectangle2dToTAVbsp_curve);
  def_typed_protocol(cls);

  cls.def_property_readonly("anchor", [](const GRectangle2d& r) { return r.anchorPoint; })
      .def_property_readonly("width_vector", [](const GRectangle2d& r) { return r.widthVector; })
      .def_property_readonly("height_vector",
                             [](const GRectangle2d& r) {
                               GVector2d v{};
                               // The height is not stored as a vector; it follows from the width
                               // vector turned by a right angle and scaled by the ratio. A width
                               // vector (3, 0) with ratio 2/3 gives (0, 2).
                               QVPY_CALL(QVRectGetHeightVector2d, &r, &v);
                               return v;
                             })
      .def_property_readonly("ratio", [](const GRectangle2d& r) { return r.heightWidthRatio; })
      .def_property_readonly("width",
                             [](const GRectangle2d& r) {
                               return rectangle_double(r, QVRectGetWidth2d, "QVRectGetWidth2d");
                             })
      .def_property_readonly("height",
                             [](const GRectangle2d& r) {
                               return rectangle_double(r, QVRectGetHeight2d, "QVRectGetHeight2d");
                             })
      .def_property_readonly("angle",
                             [](const GRectangle2d& r) {
                               return rectangle_double(r, QVRectGetRotAngle2d,
                                                       "QVRectGetRotAngle2d");
                             })
      .def_property_readonly("corners",
                             [](const GRectangle2d& r) {
                               // Four corners, with the anchor not repeated at the end. The array
                               // lives on the stack, so positions_array has to copy it before the
                               // function returns.
                               GPosition2d c[4];
                               QVPY_CALL(QVRectGetCorners2d, &r, c);
                               return positions_array(c, 4);
                             })
      .def_property_readonly("range",
                             [](const GRectangle2d& r) {
                               double start = 0, end = 0;
                               QVPY_CALL(QVRectangleGetParameterRange2d, &r, &start, &end);
                               return py::make_tuple(start, end);
                             })
      .def_property_readonly("length", &rectangle_end,
                             "The perimeter: the end of the parameter range.")
      .def("reversed",
           [](const GRectangle2d& r) {
             GRectangle2d out{};
             QVPY_CALL(QVRectangleReverse2d, &r, &out);
             return out;
           })
      .def(
          "transformed",
          [](const GRectangle2d& r, const GTransf2d& t) {
            GRectangle2d out{};
            // The result has to fit an anchor, a width vector and a ratio again, and such a record
            // can only describe right angles. A sheared rectangle, for instance, has no exact form
            // in it.
            QVPY_CALL(QVRectangleTransform2d, &r, &t, &out);
            return out;
          },
          py::arg("transform"))
      .def(
          "to_bspline",
          [](const GRectangle2d& r) {
            // The conversion goes through the same exchange function that was given to
            // def_curve_protocol. The fifth corner is the first one again, which closes the curve,
            // and order 2 keeps the sides straight.
            return bspline_through_exchange(r, QVGRectangle2dToTAVbsp_curve,
                                            "QVGRectangle2dToTAVbsp_curve");
          },
          "The closed order-2 B-spline of the five corners, through the exchange record.")
      .def("__eq__",
           [](const GRectangle2d& a, const GRectangle2d& b) {
             // Exact comparison of the stored fields, so the anchor and the direction of the width
             // count too. The unit square with anchor (0, 0) and width vector (1, 0) differs from
             // the one with anchor (1, 0) and width vector (0, 1), though both cover the same
             // area.
             return a.anchorPoint.x == b.anchorPoint.x && a.anchorPoint.y == b.anchorPoint.y &&
                    a.widthVector.x == b.widthVector.x && a.widthVector.y == b.widthVector.y &&
                    a.heightWidthRatio == b.heightWidthRatio;
           })
      .def("__copy__", [](const GRectangle2d& r) { return r; })
      .def("__deepcopy__", [](const GRectangle2d& r, const py::handle&) { return r; })
      .def("__repr__", [](const GRectangle2d& r) {
        // Prints the stored fields, so the height appears only through the ratio: a 3 by 2
        // rectangle shows a ratio of about 0.667, not 2.
        return py::str("Rectangle(anchor=({}, {}), width_vector=({}, {}), ratio={})")
            .format(r.anchorPoint.x, r.anchorPoint.y, r.widthVector.x, r.widthVector.y,
                    r.heightWidthRatio);
      });
}

}  // namespace qvpy
