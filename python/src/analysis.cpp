// Analysis between curves: the elementary intersections the library computes, those of any two
// curves and of a curve with itself through their typed views, the nearest points of two curves,
// and the linking of curves into chains. Each pair of kinds is one intersection function here and
// one entry of the table in qvgeom2d/_capabilities.py; each gives an Intersections value: the
// isolated points with their parameters on both curves, and the stretches the curves share, each
// with its two ends and their parameters.
#include <climits>
#include <vector>

#include "common.h"

namespace qvpy {

namespace {

// The three arrays an intersection without a fixed maximum allocates, released with the object.
// Null until something is found (the library then leaves the caller's pointers as they were).
struct Hits {
  GPosition2d* points = nullptr;
  double* pars1 = nullptr;
  double* pars2 = nullptr;
  int numPoints = 0;
  int numOverlaps = 0;
  Hits() = default;
  Hits(const Hits&) = delete;
  Hits& operator=(const Hits&) = delete;
  ~Hits() {
    QVFree(points);
    QVFree(pars1);
    QVFree(pars2);
  }
};

// Intersections(points, params, other_params, stretches, overlap) of `isolated` points followed
// by `overlaps` pairs of stretch ends, as the library lays its results out.
py::object intersections(const GPosition2d* points, const double* pars1, const double* pars2,
                         int isolated, int overlaps, bool overlap) {
  static const py::handle make = package_attr("_results", "Intersections");
  static const py::handle stretch = package_attr("_results", "Stretch");
  py::list stretches;
  for (int k = 0; k < overlaps; ++k) {
    const int at = isolated + 2 * k;
    stretches.append(stretch(positions_array(points + at, 2), doubles_array(pars1 + at, 2),
                             doubles_array(pars2 + at, 2)));
  }
  return make(positions_array(points, isolated), doubles_array(pars1, isolated),
              doubles_array(pars2, isolated), py::tuple(stretches), overlap || overlaps > 0);
}

py::object intersections(const Hits& h) {
  return intersections(h.points, h.pars1, h.pars2, h.numPoints, h.numOverlaps, false);
}

// Parameters of points found without them, each on its curve by the kind's parameter from
// position (as the library itself gives them for lines against conics).
void parameters_of(const GTypedCurve2d& curve, const GPosition2d* points, int count, double* pars) {
  for (int i = 0; i < count; ++i)
    QVPY_CALL(QVGTypedCurveGetParameterFromPosition2d, &curve, &points[i], &pars[i]);
}

// An arc or an ellipse as a typed curve; TypeError for another kind.
GTypedCurve2d conic_of(const py::handle& curve) {
  const GTypedCurve2d c = typed_of(curve);
  if (c.type != QV_TAG_ARC && c.type != QV_TAG_ELLIPSE)
    throw py::type_error("expected an Arc or an Ellipse");
  return c;
}

// Typed views of the curves to link, at most INT_MAX of them.
std::vector<GTypedCurve2d> to_link(const py::handle& curves, py::list& keep) {
  std::vector<GTypedCurve2d> views = curve_views(curves, keep);
  if (views.size() > INT_MAX) throw py::value_error("too many curves to link");
  return views;
}

// Links(chains, ambiguous): each chain a Link(indices, reversed, closed), as QVGTypedCurvesLink2d
// lays them out one after another. Curves that link ambiguously (status 15) still give their
// chains, flagged.
py::object link(const py::handle& curves) {
  static const py::handle make = package_attr("_results", "Links");
  static const py::handle make_link = package_attr("_results", "Link");
  py::list keep;
  const std::vector<GTypedCurve2d> views = to_link(curves, keep);
  const std::size_t n = views.size();
  if (n == 0) return make(py::list(), false);
  std::vector<int> sizes(n), order(n), reversed(n), closed(n);
  int chains = 0, status = 0;
  QVGTypedCurvesLink2d(static_cast<int>(n), views.data(), &chains, sizes.data(), order.data(),
                       reversed.data(), closed.data(), &status);
  raise_pending();
  if (status != QV_E_NO_CONFIG) check(status, "QVGTypedCurvesLink2d");
  py::list out;
  for (int c = 0, at = 0; c < chains; at += sizes[c], ++c) {
    py::array_t<int> indices(sizes[c]);
    py::array_t<bool> turned(sizes[c]);
    for (int k = 0; k < sizes[c]; ++k) {
      indices.mutable_data()[k] = order[at + k];
      turned.mutable_data()[k] = reversed[at + k] != 0;
    }
    out.append(make_link(indices, turned, closed[c] != 0));
  }
  return make(out, status == QV_E_NO_CONFIG);
}

// The curves as one chain of copies, or None when they form several.
py::object link_one(const py::handle& curves) {
  py::list keep;
  const std::vector<GTypedCurve2d> views = to_link(curves, keep);
  if (views.empty()) return py::none();
  ComplexString chain;
  int linked = 0;
  QVPY_CALL(QVLinkTypedCurves2d, static_cast<int>(views.size()), views.data(), &linked, &chain.rec);
  if (!linked) return py::none();
  return py::cast(std::move(chain));
}

// Closest(distance, point, other_point, param, other_param) of two curves of any kinds, each
// through its typed view; infinite=True continues both curves at both ends first.
py::object closest(const py::handle& first, const py::handle& second, bool infinite) {
  static const py::handle make = package_attr("_results", "Closest");
  const GTypedCurve2d a = typed_of(first), b = typed_of(second);
  GPosition2d p1{}, p2{};
  double t1 = 0.0, t2 = 0.0, d = 0.0;
  QVPY_CALL(QVMinDistInfTCTC2d, &a, &b, infinite ? 1 : 0, &p1, &p2, &t1, &t2, &d);
  return make(d, py::cast(p1), py::cast(p2), t1, t2);
}

// Intersections of two curves of any kinds through their typed views (the pairs the table of
// elementary intersections does not name); infinite=True continues both curves first, by the
// extension `mode` where they are neither lines nor arcs.
py::object intersect_typed(const py::handle& first, const py::handle& second, bool infinite,
                           const py::handle& mode) {
  const GTypedCurve2d a = typed_of(first), b = typed_of(second);
  Hits h;
  if (infinite)
    QVPY_CALL(QVIntersectInfTCTC2d, &a, &b, 1, extension_mode(mode), &h.numPoints, &h.points,
              &h.pars1, &h.pars2, &h.numOverlaps);
  else
    QVPY_CALL(QVIntersectTCTC2d, &a, &b, &h.numPoints, &h.points, &h.pars1, &h.pars2,
              &h.numOverlaps);
  return intersections(h);
}

// The arrays of a self-intersection, released with the object.
struct SelfHits {
  double* pars[6] = {};  // parsA, parsB, overlap1..overlap4
  int numPoints = 0;
  int numOverlaps = 0;
  SelfHits() = default;
  SelfHits(const SelfHits&) = delete;
  SelfHits& operator=(const SelfHits&) = delete;
  ~SelfHits() {
    for (double* p : pars) QVFree(p);
  }
};

// SelfIntersections(points, params, stretches): each crossing's point and its two parameters
// (first pass first), each stretch run twice as the four parameters of its two passes.
py::object self_intersections(const py::handle& curve) {
  static const py::handle make = package_attr("_results", "SelfIntersections");
  const GTypedCurve2d c = typed_of(curve);
  SelfHits h;
  QVPY_CALL(QVTypedCurveSelfIntersect2d, &c, &h.numPoints, &h.pars[0], &h.pars[1], &h.numOverlaps,
            &h.pars[2], &h.pars[3], &h.pars[4], &h.pars[5]);
  py::array_t<double> params({static_cast<py::ssize_t>(h.numPoints), py::ssize_t{2}});
  py::array_t<double> points({static_cast<py::ssize_t>(h.numPoints), py::ssize_t{2}});
  py::array_t<double> stretches({static_cast<py::ssize_t>(h.numOverlaps), py::ssize_t{4}});
  auto* at = reinterpret_cast<GPosition2d*>(points.mutable_data());
  for (int k = 0; k < h.numPoints; ++k) {
    params.mutable_data()[2 * k] = h.pars[0][k];
    params.mutable_data()[2 * k + 1] = h.pars[1][k];
    QVPY_CALL(QVGTypedCurveGetPositionFromParameter2d, &c, h.pars[0][k], &at[k]);
  }
  for (int k = 0; k < h.numOverlaps; ++k)
    for (int j = 0; j < 4; ++j) stretches.mutable_data()[4 * k + j] = h.pars[2 + j][k];
  return make(points, params, stretches);
}

}  // namespace

void bind_analysis(py::module_& m) {
  m.def("link", &link, py::arg("curves"),
        "Groups curves (an iterable, or a ComplexString's members) into chains whose "
        "consecutive members meet end to end within the distance tolerance, each possibly "
        "reversed: Links(chains, ambiguous), each chain a Link(indices, reversed, closed) in "
        "chain order; ambiguous when a branch or a curve meeting a closed chain's joint made "
        "the choice arbitrary (QVGTypedCurvesLink2d).");
  py::reinterpret_borrow<py::class_<ComplexString>>(m.attr("ComplexString"))
      .def_static("link", &link_one, py::arg("curves"),
                  "The curves linked into one chain of copies in chain order, reversed ones "
                  "reversed, form and scope computed; None when they form several chains; "
                  "Error (status 15) when the link is ambiguous (QVLinkTypedCurves2d).");
  m.def("closest", &closest, py::arg("a"), py::arg("b"), py::arg("infinite") = false,
        "Closest(distance, point, other_point, param, other_param): the nearest points of two "
        "curves of any kinds (curves that meet: their first meeting point, distance 0); "
        "infinite=True continues both curves at both ends first (QVMinDistInfTCTC2d).");
  m.def("intersect_typed", &intersect_typed, py::arg("a"), py::arg("b"),
        py::arg("infinite") = false, py::arg("mode") = "line",
        "Points and shared stretches of two curves of any kinds, each in its own "
        "parameterization (QVIntersectTCTC2d); infinite=True continues both curves first, lines "
        "and arcs without bound, others by the extension `mode` (QVIntersectInfTCTC2d).");
  m.def("self_intersections", &self_intersections, py::arg("curve"),
        "SelfIntersections(points, params, stretches): where the curve crosses or touches "
        "itself (params (n, 2), the first pass before the second) and the stretches it runs "
        "along twice ((m, 4): the first pass from, to, the second from, to) "
        "(QVTypedCurveSelfIntersect2d).");
  m.def(
      "intersect_line_line",
      [](const GLine2d& a, const GLine2d& b, bool infinite) {
        int count = 0, overlap = 0;
        GPosition2d points[2]{};
        double pars1[2]{}, pars2[2]{};
        QVPY_CALL(QVIntersectInfLnLn2d, &a, &b, infinite ? 1 : 0, &count, points, pars1, pars2,
                  &overlap);
        // Bounded lines sharing a stretch give its two ends; unbounded lines on one line give
        // one of their points and no stretch.
        if (overlap && count == 2) return intersections(points, pars1, pars2, 0, 1, true);
        return intersections(points, pars1, pars2, count, 0, overlap != 0);
      },
      py::arg("a"), py::arg("b"), py::arg("infinite") = false,
      "Where two lines meet (QVIntersectInfLnLn2d); infinite=True takes both as unbounded.");
  m.def(
      "intersect_line_conic",
      [](const GLine2d& line, const py::handle& conic, bool infinite) {
        const GTypedCurve2d a = typed(line), b = conic_of(conic);
        int count = 0;
        GPosition2d points[2]{};
        double pars1[2]{}, pars2[2]{};
        QVPY_CALL(QVIntersectInfLnAr2d, &a, &b, infinite ? 1 : 0, &count, points, pars1, pars2);
        return intersections(points, pars1, pars2, count, 0, false);
      },
      py::arg("line"), py::arg("conic"), py::arg("infinite") = false,
      "Where a line meets an arc or an ellipse: 0-2 points (QVIntersectInfLnAr2d); "
      "infinite=True takes the line as unbounded and an arc as its whole ellipse.");
  m.def(
      "intersect_conics",
      [](const py::handle& first, const py::handle& second, bool infinite) {
        const GTypedCurve2d a = conic_of(first), b = conic_of(second);
        Hits h;
        QVPY_CALL(QVIntersectInfArEl2d, &a, &b, infinite ? 1 : 0, &h.numPoints, &h.points, &h.pars1,
                  &h.pars2, &h.numOverlaps);
        return intersections(h);
      },
      py::arg("a"), py::arg("b"), py::arg("infinite") = false,
      "Points and shared stretches of two arcs or ellipses, angles on each "
      "(QVIntersectInfArEl2d); infinite=True takes an arc as its whole ellipse.");
  m.def(
      "intersect_bsplines",
      [](const BSpline& a, const BSpline& b) {
        Hits h;
        QVPY_CALL(QVIntersectCvCv2d, &a.rec, &b.rec, &h.numPoints, &h.points, &h.pars1, &h.pars2,
                  &h.numOverlaps);
        return intersections(h);
      },
      py::arg("a"), py::arg("b"),
      "Points and shared stretches of two B-spline curves, with their B-spline parameters "
      "(QVIntersectCvCv2d).");
  m.def(
      "intersect_rectangles",
      [](const GRectangle2d& a, const GRectangle2d& b) {
        int overlap = 0, count = 0;
        GPosition2d points[10]{};  // 8 results and the two slots the library works in
        QVPY_CALL(QVIntersectRectRect2d, a, b, &overlap, &count, points);
        double pars1[10]{}, pars2[10]{};
        parameters_of(typed(a), points, count, pars1);
        parameters_of(typed(b), points, count, pars2);
        // Shared sides: the ends of each stretch in turn (stretches that meet joined).
        if (overlap) return intersections(points, pars1, pars2, 0, count / 2, true);
        return intersections(points, pars1, pars2, count, 0, false);
      },
      py::arg("a"), py::arg("b"),
      "Where the boundaries of two rectangles cross, or the stretches their sides share "
      "(QVIntersectRectRect2d); parameters by each rectangle's parameter from position.");
  m.def(
      "intersect_rectangle_ellipse",
      [](const GRectangle2d& a, const GEllipse2d& b) {
        int count = 0;
        GPosition2d points[8]{};
        QVPY_CALL(QVIntersectRectEllipse2d, a, b, &count, points);
        double pars1[8]{}, pars2[8]{};
        parameters_of(typed(a), points, count, pars1);
        parameters_of(typed(b), points, count, pars2);
        return intersections(points, pars1, pars2, count, 0, false);
      },
      py::arg("rectangle"), py::arg("ellipse"),
      "Where a rectangle's boundary crosses an ellipse, side by side (QVIntersectRectEllipse2d); "
      "parameters by each curve's parameter from position.");
}

}  // namespace qvpy
