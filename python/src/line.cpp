// Lines: GLine2d, position(t) = root + t * direction for t from start to end.
#include "common.h"

namespace qvpy {

namespace {

// The parameter is the distance from p, so the order of the two points sets the direction of
// travel. For p = (0, 0) and q = (3, 4) the direction is (0.6, 0.8) and parameter 5 gives q;
// swapping the arguments gives the same segment run backwards.
GLine2d through(const GPosition2d& p, const GPosition2d& q) {
  GLine2d line{};
  QVPY_CALL(QVLineByPtPt2d, &line, &p, &q);
  return line;
}

// The library writes straight into the record of the BSpline that is returned, so there is no bare
// record to hand over between the call and the return.
BSpline line_to_bspline(const GLine2d& line) {
  BSpline b;
  QVPY_CALL(QVGLine2dToGBspCurve2d, &line, &b.rec);
  return b;
}

}  // namespace

// The constructors and the operations share one pattern: a zeroed local record, one library call
// that fills it, and a return by value. The members bound here never change the Line they are
// called on; those that alter a line give back a new one.
void bind_line(py::module_& m) {
  py::class_<GLine2d> cls(m, "Line",
                          "A bounded line: the points root + t * direction for t in [start, end].");
  cls.def(py::init([](const GPosition2d& root, const GUnitVector2d& direction, double start,
                      double end) {
            GLine2d line{};
            // The root need not be an end point of the line. With root (1, 2), direction (0, 1),
            // start 2 and end 5 the line runs from (1, 4) to (1, 7).
            QVPY_CALL(QVLineByPtDirStEnd2d, &line, &root, &direction, start, end);
            return line;
          }),
          py::arg("root"), py::arg("direction"), py::arg("start"), py::arg("end"),
          "The line with this root point and unit direction over [start, end] "
          "(QVLineByPtDirStEnd2d: the direction is stored as given).")
      .def_static("through", &through, py::arg("p"), py::arg("q"),
                  "From p to q, parameterized by distance from p (QVLineByPtPt2d).")
      .def_static(
          "from_angle",
          [](const GPosition2d& p, double angle, double length) {
            GLine2d line{};
            // The angle is in radians: from (1, 1) with angle pi/2 and length 2 the line ends at
            // (1, 3).
            QVPY_CALL(QVLineByPtAngLen2d, &line, &p, angle, length);
            return line;
          },
          py::arg("point"), py::arg("angle"), py::arg("length"),
          "From a point along (cos angle, sin angle) for `length` (QVLineByPtAngLen2d).")
      .def_static(
          "at_angle",
          [](const GPosition2d& p, double angle, const GPosition2d& reach) {
            GLine2d line{};
            // The library takes the reach point before the angle, the reverse of the Python order.
            // Only the distance to `reach` counts, not where it lies: from (0, 0) with angle 0 and
            // reach (3, 4) the line ends at (5, 0).
            QVPY_CALL(QVLineByPtPtAng2d, &line, &p, &reach, angle);
            return line;
          },
          py::arg("point"), py::arg("angle"), py::arg("reach"),
          "From a point along (cos angle, sin angle), as long as the distance from the point to "
          "`reach` (QVLineByPtPtAng2d).")
      .def_static(
          "toward",
          [](const GPosition2d& p, const GPosition2d& q, double length) {
            GLine2d line{};
            // Here q gives only the direction, and the line need not end there. From p = (0, 0)
            // toward q = (10, 0), a length of 4 ends at (4, 0) and a length of -2 ends at (-2, 0).
            QVPY_CALL(QVLineByPtPtLen2d, &line, &p, &q, length);
            return line;
          },
          py::arg("p"), py::arg("q"), py::arg("length"),
          "From p toward q for `length`; a negative length runs away from q (QVLineByPtPtLen2d).");

  // Each library function is passed beside its own name, because a function pointer cannot supply
  // the name as text. The order is range box, position from parameter, parameter from position,
  // validity check, conversion to the exchange curve; a name put beside the wrong function would
  // still compile.
  def_curve_protocol(cls, "QVLineRangeBox2d", QVLineRangeBox2d, "QVLineGetPositionFromParameter2d",
                     QVLineGetPositionFromParameter2d, "QVLineGetParameterFromPosition2d",
                     QVLineGetParameterFromPosition2d, "QVLineValid2d", QVLineValid2d,
                     "QVGLine2dToTAVbsp_curve", QVGLine2dToTAVbsp_curve);
  def_typed_protocol(cls);

  // The getters return copies of the fields, so changing a returned point or vector in Python
  // leaves the line as it was.
  cls.def_property_readonly("root", [](const GLine2d& l) { return l.rootPoint; })
      .def_property_readonly("direction", [](const GLine2d& l) { return l.direction; })
      .def_property_readonly("start", [](const GLine2d& l) { return l.start; })
      .def_property_readonly("end", [](const GLine2d& l) { return l.end; })
      .def_property_readonly("range",
                             [](const GLine2d& l) { return py::make_tuple(l.start, l.end); })
      .def_property_readonly("length",
                             [](const GLine2d& l) {
                               double length = 0;
                               QVPY_CALL(QVLineGetLength2d, &l, &length);
                               return length;
                             })
      .def_property_readonly(
          "angle",
          [](const GLine2d& l) {
            double angle = 0;
            // The angle depends on the start and end points and not on the stored direction alone.
            // A line with direction (0, 1) over [0, 2] gives pi/2; one that runs along (-1, 0)
            // gives pi, the closed end of the interval.
            QVPY_CALL(QVLineGetAngle2d, &l, &angle);
            return angle;
          },
          "Angle of the end point seen from the start point, in (-pi, pi].")
      .def(
          "point_at_ratio",
          [](const GLine2d& l, const Doubles& r) {
            // The callback gets the status pointer from map_parameters and passes it on, so this
            // call does not go through QVPY_CALL. On a line over [2, 6] the ratio 0.25 gives the
            // point at parameter 3, and 1.5 is clamped to 1 and gives the end point.
            return map_parameters(r, "QVLineGetPositionFromRatio2d",
                                  [&](double u, GPosition2d* p, int* status) {
                                    QVLineGetPositionFromRatio2d(&l, u, p, status);
                                  });
          },
          py::arg("ratio"), "The point at a ratio of the length (clamped to [0, 1]).")
      .def(
          "ratio_of",
          [](const GLine2d& l, const py::handle& p) {
            // This is the inverse of point_at_ratio, run for each point given. The capture by
            // reference is sound because the callback is used only while map_points runs.
            return scalar_or_array(map_points(p, "QVLineGetRatioFromPosition2d",
                                              [&](const GPosition2d& q, double* r, int* status) {
                                                QVLineGetRatioFromPosition2d(&l, &q, r, status);
                                              }));
          },
          py::arg("p"))
      .def("reversed",
           [](const GLine2d& l) {
             GLine2d r{};
             QVPY_CALL(QVGLineReverse2d, &l, &r);
             return r;
           })
      .def(
          "transformed",
          [](const GLine2d& l, const GTransf2d& t) {
            GLine2d r{};
            QVPY_CALL(QVLineTransform2d, &l, &t, &r);
            return r;
          },
          py::arg("transform"))
      .def(
          "extended",
          [](const GLine2d& l, double distance, bool at_start) {
            // The library extends a line in place, so the work is done on a copy and the caller's
            // line keeps its length.
            GLine2d r = l;
            // The flag picks the end that moves: 1 for the start, 0 for the end. A line of length
            // 5 extended by -2 comes back with length 3.
            QVPY_CALL(QVLineExtendDistance2d, &r, at_start ? 1 : 0, distance);
            return r;
          },
          py::arg("distance"), py::arg("at_start") = false,
          "Longer by `distance` at the end (or the start); a negative distance shortens.")
      .def(
          "extended_to",
          [](const GLine2d& l, const GPosition2d& p, bool at_start) {
            GLine2d r = l;
            QVPY_CALL(QVLineExtendToPoint2d, &r, at_start ? 1 : 0, &p);
            return r;
          },
          py::arg("point"), py::arg("at_start") = false)
      .def(
          "perpendicular",
          [](const GLine2d& l, const GPosition2d& p) {
            GLine2d r{};
            // The turn is counter-clockwise: for a line along (1, 0) the result leaves the point
            // along (0, 1). Swapping the ends of the input line therefore flips the side it goes
            // to.
            QVPY_CALL(QVLineGetPerp2d, &l, &p, &r);
            return r;
          },
          py::arg("point"), "The line from the point along the direction turned by +90 degrees.")
      .def(
          "nearest",
          [](const GLine2d& l, const GPosition2d& p, bool infinite) {
            // The result class is looked up once, on the first call, and not while the module is
            // being set up. A py::handle holds no reference of its own, so the class has to be
            // kept alive elsewhere.
            static const py::handle nearest = package_attr("_results", "Nearest");
            double par = 0, distance = 0;
            GPosition2d foot{};
            // For the line from (0, 0) to (10, 0) and p = (13, 4), the bounded search stops at the
            // end point (10, 0) with distance 5. With infinite set, the foot is (13, 0) at
            // parameter 13 and the distance is 4, so the parameter may leave [start, end].
            QVPY_CALL(QVMinDistInfLnPt2d, &l, &p, infinite ? 1 : 0, &par, &foot, &distance);
            // The library reports the parameter before the foot point; Nearest takes the point
            // first.
            return nearest(foot, par, distance);
          },
          py::arg("p"), py::arg("infinite") = false,
          "The nearest point of the line to p: Nearest(point, parameter, distance). With "
          "infinite=True the line is unbounded.")
      .def("to_bspline", &line_to_bspline,
           "The line as an order-2 B-spline over [0, 1] (QVGLine2dToGBspCurve2d).")
      .def("__eq__",
           [](const GLine2d& a, const GLine2d& b) {
             // The records are compared exactly, with no tolerance, and not as sets of points.
             // Along (1, 0), root (0, 0) over [1, 2] and root (1, 0) over [0, 1] cover the same
             // segment but are not equal.
             return a.rootPoint.x == b.rootPoint.x && a.rootPoint.y == b.rootPoint.y &&
                    a.direction.x == b.direction.x && a.direction.y == b.direction.y &&
                    a.start == b.start && a.end == b.end;
           })
      .def("__copy__", [](const GLine2d& l) { return l; })
      .def("__deepcopy__", [](const GLine2d& l, const py::handle&) { return l; })
      .def("__repr__", [](const GLine2d& l) {
        // Python's own formatting writes each double with the fewest digits that read back to the
        // same value, so 0.1 prints as 0.1.
        return py::str("Line(root=({}, {}), direction=({}, {}), start={}, end={})")
            .format(l.rootPoint.x, l.rootPoint.y, l.direction.x, l.direction.y, l.start, l.end);
      });
}

}  // namespace qvpy
