// Line strings: GLineString2d, a polyline parameterized by arc length from its first point. The
// points are library memory, owned by the LineString object.
#include "common.h"

namespace qvpy {

namespace {

LineString from_points(const py::handle& points) {
  // The view is a named local because its data pointer is used in the library call below and must
  // stay valid until that call returns.
  const PointsView view = points_view(points);
  // The shape holds the axes in front of the coordinate pair. An array of shape (n, 2) leaves one
  // axis and passes; a single point of shape (2,) leaves none and a grid of shape (k, n, 2) leaves
  // two, and both are refused.
  if (view.shape.size() != 1) throw py::value_error("the points must be an array of shape (n, 2)");
  LineString s;
  // The count is that of points, not of doubles. The string ends up with library memory of its
  // own, so the caller's array may change or go away afterwards.
  QVPY_CALL(QVLineStringByNumPtsPts2d, &s.rec, static_cast<int>(view.size()), view.data());
  return s;
}

// An empty string with room for `count` points.
LineString with_room(int count) {
  LineString s;
  QVPY_CALL(QVLineString2dAllocMem, count, &s.rec);
  return s;
}

// Adapts copy_linestring, which takes the bare record, to the wrapper class, so that the copying
// methods bound below share one deep copy.
LineString copy_of(const LineString& s) { return copy_linestring(s.rec); }

py::array_t<double> points_of(const LineString& s) {
  // Python gets an array of its own, so writing to it does not move the string's points and it may
  // outlive the string.
  return positions_array(s.rec.pPoints, s.rec.numPoints);
}

}  // namespace

LineString copy_linestring(const GLineString2d& s) {
  // The target needs its room before the copy call, and the source's point count is exactly
  // enough. Assigning the record instead would leave two owners of the same points.
  LineString c = with_room(s.numPoints);
  QVPY_CALL(QVLineStringCopy2d, &s, &c.rec);
  return c;
}

// The Python class is the owning wrapper, while the library works on the record inside it, so the
// calls below pass s.rec. Operations that yield a string fill a new wrapper, which then owns its
// points.
void bind_linestring(py::module_& m) {
  py::class_<LineString> cls(m, "LineString",
                             "A polyline through its points, parameterized by arc length from "
                             "the first. Its points are held by the library.");
  cls.def(py::init(&from_points), py::arg("points"),
          "Through the points, an array of shape (n, 2) (QVLineStringByNumPtsPts2d); form and "
          "scope are classified.");

  def_curve_protocol(
      cls, "QVLineStringRangeBox2d", QVLineStringRangeBox2d,
      "QVLineStringGetPositionFromParameter2d", QVLineStringGetPositionFromParameter2d,
      "QVLineStringGetParameterFromPosition2d", QVLineStringGetParameterFromPosition2d,
      "QVLineStringValid2d", QVLineStringValid2d, "QVGLineString2dToTAVbsp_curve",
      QVGLineString2dToTAVbsp_curve);
  def_typed_protocol(cls);

  cls.def_property_readonly("points", &points_of, "A copy of the points, shape (n, 2).")
      .def("__len__", [](const LineString& s) { return s.rec.numPoints; })
      .def_property_readonly("form", [](const LineString& s) { return s.rec.form; })
      .def_property_readonly("scope", [](const LineString& s) { return s.rec.scope; })
      .def_property_readonly("length",
                             [](const LineString& s) {
                               double length = 0;
                               QVPY_CALL(QVLineStringGetLength2d, &s.rec, &length);
                               return length;
                             })
      .def_property_readonly("range",
                             [](const LineString& s) {
                               double start = 0, end = 0;
                               // The parameter is arc length from the first point, so the width of
                               // this range is the length of the string.
                               QVPY_CALL(QVLineStringGetParameterRange2d, &s.rec, &start, &end);
                               return py::make_tuple(start, end);
                             })
      .def(
          "point_at_ratio",
          [](const LineString& s, const Doubles& r) {
            // Ratios are shares of the whole length, not of the point count. For (0, 0), (4, 0),
            // (4, 4) the length is 8, so the ratio 0.75 means parameter 6 and gives (4, 2).
            return map_parameters(r, "QVLineStringGetPositionFromRatio2d",
                                  [&](double u, GPosition2d* p, int* status) {
                                    QVLineStringGetPositionFromRatio2d(&s.rec, u, p, status);
                                  });
          },
          py::arg("ratio"))
      .def(
          "ratio_of",
          [](const LineString& s, const py::handle& p) {
            return scalar_or_array(map_points(p, "QVLineStringGetRatioFromPosition2d",
                                              [&](const GPosition2d& q, double* r, int* status) {
                                                QVLineStringGetRatioFromPosition2d(&s.rec, &q, r,
                                                                                   status);
                                              }));
          },
          py::arg("p"))
      .def(
          "segment",
          [](const LineString& s, int index) {
            GLine2d line{};
            // The library takes the record by value here; that copy still refers to the same
            // points, which the string goes on owning. Indices start at 0, so n points have the
            // segments 0 to n - 2. The Line returned is a plain value and does not depend on the
            // string afterwards.
            QVPY_CALL(QVLineStringGetLine2d, s.rec, index, &line);
            return line;
          },
          py::arg("index"), "Segment `index`, from point index to point index + 1, as a Line.")
      .def(
          "extract",
          [](const LineString& s, double t1, double t2) {
            // One point more than the string has is the most a piece can need. On a closed unit
            // square of 5 points, t1 = 0.75 and t2 = 0.25 start and end on the same side: the
            // piece has its two cut points and the 4 distinct corners between them, 6 in all.
            LineString piece = with_room(s.rec.numPoints + 1);
            QVPY_CALL(QVExtractLineString2d, &s.rec, t1, t2, &piece.rec);
            return piece;
          },
          py::arg("t1"), py::arg("t2"),
          "The piece between two parameters; on a closed string t1 > t2 runs across the seam.")
      .def("reversed",
           [](const LineString& s) {
             // Reversing keeps the number of points, so the room is the same as the source's.
             LineString r = with_room(s.rec.numPoints);
             QVPY_CALL(QVLineStringReverse2d, &s.rec, &r.rec);
             return r;
           })
      .def(
          "transformed",
          [](const LineString& s, const GTransf2d& t) {
            // Unlike in reversed, no room is made beforehand; the transform call is given an empty
            // record to fill.
            LineString r;
            QVPY_CALL(QVLineStringTransform2d, &s.rec, &t, &r.rec);
            return r;
          },
          py::arg("transform"))
      .def(
          "to_bspline",
          [](const LineString& s) {
            BSpline b;
            // The B-spline's parameter is not arc length but the share of it. For (0, 0), (1, 0),
            // (1, 3) the chords are 1 and 3, so the inner knot is 0.25, and string parameter 1
            // corresponds to 0.25 on the curve.
            QVPY_CALL(QVGLineString2dToGBspCurve2d, &s.rec, &b.rec);
            return b;
          },
          "Order 2 through the points, knots the chord lengths normalised onto [0, 1].")
      .def("copy", &copy_of, "A copy with points of its own (QVLineStringCopy2d).")
      .def("__copy__", &copy_of)
      .def("__deepcopy__", [](const LineString& s, const py::handle&) { return copy_of(s); })
      .def("__repr__", [](const LineString& s) {
        // QVPY_CALL is used as a statement, so the length is worked out in a lambda called on the
        // spot to serve as a format argument.
        return py::str("LineString(<{} points>, length={})").format(s.rec.numPoints, [&] {
          double length = 0;
          QVPY_CALL(QVLineStringGetLength2d, &s.rec, &length);
          return length;
        }());
      });
}

}  // namespace qvpy
