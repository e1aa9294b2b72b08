// Analysis between curves: the intersections the library computes. Each pair of kinds is one
// function here and one entry of the table in qvgeom2d/_capabilities.py.
#include "common.h"

namespace qvpy {

void bind_analysis(py::module_& m) {
  m.def(
      "intersect_line_line",
      [](const GLine2d& a, const GLine2d& b, bool infinite) {
        static const py::handle intersections = package_attr("_results", "Intersections");
        int count = 0, overlap = 0;
        GPosition2d points[2]{};
        double pars1[2]{}, pars2[2]{};
        QVPY_CALL(QVIntersectInfLnLn2d, &a, &b, infinite ? 1 : 0, &count, points, pars1, pars2,
                  &overlap);
        return intersections(positions_array(points, count), doubles_array(pars1, count),
                             doubles_array(pars2, count), overlap != 0);
      },
      py::arg("a"), py::arg("b"), py::arg("infinite") = false,
      "Where two lines meet (QVIntersectInfLnLn2d): Intersections(points, params, "
      "other_params, overlap).");
}

}  // namespace qvpy
