// Regions bounded by closed curves, and offsets. A region is one closed curve, a closed chain or
// a Boundaries (an outer loop and its holes): whether points lie inside it, which way its
// boundary runs, its area, centroid and second moments with principal axes. An offset is the
// curve at a distance on the side of a side point, of any kind through its typed view, and of a
// line string in as many pieces as stay at the full distance.
#include <vector>

#include "common.h"

namespace qvpy {

namespace {

// The loops of a region as the lamina takes them: the members one after another, loop i its
// next sizes[i]. A Boundaries gives its loops, a ComplexString its members as one loop, any
// other curve a loop of one member. Views, valid while the object lives.
struct Loops {
  std::vector<int> sizes;
  std::vector<GTypedGeometry2d> members;
  void add(const GComplexString2d& chain) {
    sizes.push_back(static_cast<int>(chain.numCurves));
    for (uint32_t i = 0; i < chain.numCurves; ++i)
      members.push_back(GTypedGeometry2d{chain.pCurves[i].pCurve, chain.pCurves[i].type});
  }
  explicit Loops(const py::handle& region) {
    if (py::isinstance<Boundaries>(region)) {
      const GBoundaries2d& b = region.cast<const Boundaries&>().rec;
      for (uint32_t i = 0; i < b.numBoundaries; ++i) add(b.pBoundaries[i]);
      return;
    }
    const GTypedCurve2d c = typed_of(region);
    if (c.type == QV_TAG_COMPLEX_STRING) {
      add(*static_cast<const GComplexString2d*>(c.pCurve));
    } else {
      sizes.push_back(1);
      members.push_back(GTypedGeometry2d{c.pCurve, c.type});
    }
  }
};

// Lamina(area, centroid, ixx, iyy, ixy, i1, i2, axis1, axis2).
py::object lamina(const py::handle& region, double tolerance) {
  static const py::handle make = package_attr("_results", "Lamina");
  const Loops loops(region);
  GPosition2d centroid{};
  GVector2d axis1{}, axis2{};
  double area = 0, ixx = 0, iyy = 0, ixy = 0, i1 = 0, i2 = 0;
  QVPY_CALL(QVClosedCurvesCenterAreaInertia2d, static_cast<int>(loops.sizes.size()),
            loops.sizes.data(), loops.members.data(), tolerance, &centroid, &area, &ixx, &iyy, &ixy,
            &i1, &i2, &axis1, &axis2);
  return make(area, py::cast(centroid), ixx, iyy, ixy, i1, i2, py::cast(axis1), py::cast(axis2));
}

// (centroid, area) of one closed curve, or of curves taken as one closed chain.
py::tuple center_area(const py::handle& curves, double tolerance) {
  py::list keep;
  std::vector<GTypedCurve2d> views;
  if (py::isinstance<py::list>(curves) || py::isinstance<py::tuple>(curves))
    views = curve_views(curves, keep);
  else
    views.push_back(typed_of(curves));
  GPosition2d centroid{};
  double area = 0;
  QVPY_CALL(QVTypedCurvesCenterArea2d, static_cast<int>(views.size()), views.data(), tolerance,
            &centroid, &area);
  return py::make_tuple(py::cast(centroid), area);
}

// Whether each point lies inside (or within the distance tolerance of the boundary of) the
// region. A Boundaries: inside an odd number of its loops, or on one of them.
py::object contains(const py::handle& region, const py::handle& points) {
  std::vector<GTypedCurve2d> loops;
  const bool several = py::isinstance<Boundaries>(region);
  if (several) {
    const GBoundaries2d& b = region.cast<const Boundaries&>().rec;
    for (uint32_t i = 0; i < b.numBoundaries; ++i)
      loops.push_back(GTypedCurve2d{&b.pBoundaries[i], QV_TAG_COMPLEX_STRING});
  } else {
    loops.push_back(typed_of(region));
  }
  const double tolerance = OvGetDistTol();
  py::array_t<double> in =
      map_points(points, "QVTypedCurvesIsPointInside2d",
                 [&](const GPosition2d& p, double* result, int* status) {
                   int count = 0;
                   bool on = false;
                   for (const GTypedCurve2d& loop : loops) {
                     int inside = 0;
                     QVTypedCurvesIsPointInside2d(1, &loop, p, &inside, status);
                     if (*status != 0) return;
                     count += inside;
                     if (several && inside && !on) {
                       double d = 0;
                       QVMinDistPtTCv2d(&loop, &p, &d, status);
                       if (*status != 0) return;
                       on = d <= tolerance;
                     }
                   }
                   *result = (count % 2 == 1 || on) ? 1.0 : 0.0;
                 });
  return scalar_or_array(py::array_t<bool>(in.attr("astype")("bool")));
}

bool counterclockwise(const py::handle& curve) {
  const GTypedCurve2d c = typed_of(curve);
  int orientation = 0;
  QVPY_CALL(QVGetTypedCurveOrientation2d, &c, &orientation);
  return orientation != 0;
}

// The offset of any curve, of the class the library gives (QVTypedCurveOffset2d).
py::object offset(const py::handle& curve, double distance, const GPosition2d& side, int mode) {
  const GTypedCurve2d c = typed_of(curve);
  TypedCurve result;
  QVPY_CALL(QVTypedCurveOffset2d, &c, &side, &distance, &mode, &result.rec, nullptr);
  return adopt_typed_curve(std::move(result));
}

// The pieces of a line string's offset, released with the object unless handed to LineStrings.
struct Pieces {
  GLineString2d* recs = nullptr;
  int count = 0;
  Pieces() = default;
  Pieces(const Pieces&) = delete;
  Pieces& operator=(const Pieces&) = delete;
  ~Pieces() {
    for (int i = 0; i < count; ++i) QVLineStringFreePoints2d(&recs[i], nullptr);
    QVFree(recs);
  }
};

py::list linestring_offsets(const LineString& s, double distance, const GPosition2d& side) {
  Pieces pieces;
  QVPY_CALL(QVLineStringOffset2d, &s.rec, &side, distance, &pieces.count, &pieces.recs);
  py::list out;
  for (int i = 0; i < pieces.count; ++i) {
    LineString piece;
    piece.rec = pieces.recs[i];
    pieces.recs[i] = GLineString2d{};
    out.append(py::cast(std::move(piece)));
  }
  return out;
}

}  // namespace

void bind_region(py::module_& m) {
  m.def("lamina", &lamina, py::arg("region"), py::arg("tolerance") = 1e-9,
        "Lamina(area, centroid, ixx, iyy, ixy, i1, i2, axis1, axis2) of the region a closed "
        "curve, a closed chain or a Boundaries (holes running either way) bounds: the moments "
        "about axes through the centroid, the principal ones i1 >= i2 and their unit axes; "
        "`tolerance` bounds the quadrature's change of a segment's area "
        "(QVClosedCurvesCenterAreaInertia2d).");
  m.def("center_area", &center_area, py::arg("curves"), py::arg("tolerance") = 1e-9,
        "(centroid, area) of the region one closed curve bounds, or a list of curves taken as "
        "one closed chain (QVTypedCurvesCenterArea2d).");
  m.def("contains", &contains, py::arg("region"), py::arg("points"),
        "Whether a point (or each point of an array of shape (..., 2)) lies inside the region "
        "or within the distance tolerance of its boundary; a Boundaries' holes are outside "
        "(QVTypedCurvesIsPointInside2d).");
  m.def("counterclockwise", &counterclockwise, py::arg("curve"),
        "Whether a closed curve runs counter-clockwise (QVGetTypedCurveOrientation2d).");
  m.def("typed_offset", &offset, py::arg("curve"), py::arg("distance"), py::arg("side"),
        py::arg("mode") = 0,
        "The curve at `distance` on the side of the point `side`: a line, arc, circle or "
        "rectangle exactly, other curves as a cubic B-spline (a line string with mode=1 too, "
        "its corners rounded), a chain of one member as that member (QVTypedCurveOffset2d).");
  py::reinterpret_borrow<py::class_<LineString>>(m.attr("LineString"))
      .def("offsets", &linestring_offsets, py::arg("distance"), py::arg("side"),
           "The pieces of the offset with mitred joins that stay at the full distance, one "
           "LineString each (QVLineStringOffset2d).");
}

}  // namespace qvpy
