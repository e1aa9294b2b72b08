// The vector library's value types: range boxes and transformations.
#include <cmath>

#include "common.h"

namespace qvpy {

namespace {

// The matrix in the layout a reader writes it, rows [[a, c], [b, d]]: a point maps to
// (a x + c y, b x + d y).
py::array_t<double> matrix_rows(const GMatrix2d& m) {
  py::array_t<double> out({2, 2});
  double* d = out.mutable_data();
  // The members run by columns and the array by rows, so b and c change places: a=1, b=2, c=3, d=4
  // is written as [[1, 3], [2, 4]]. matrix_from_rows() swaps them back.
  d[0] = m.a, d[1] = m.c, d[2] = m.b, d[3] = m.d;
  return out;
}

// A transformation built here from a matrix has to come through this function, or its mirror flag
// would not agree with the map. The scale enters squared: the identity matrix with scale -1 gives
// 1 and flag 0, since that map is a half turn and no reflection. A zero determinant also gives 0.
GTransf2d make_transform(const GMatrix2d& m, GVector2d translation, double scale) {
  GTransf2d t{m, translation, scale, {0, 0, 0}};
  // Mirroring is what reverses orientation: a negative determinant of the whole map.
  t.flags[1] = (m.a * m.d - m.b * m.c) * scale * scale < 0 ? 1 : 0;
  return t;
}

GMatrix2d matrix_from_rows(const py::handle& rows) {
  const Doubles a = Doubles::ensure(rows);
  // A failed conversion gives an empty object, so that test must stand before ndim() and shape()
  // are read.
  if (!a || a.ndim() != 2 || a.shape(0) != 2 || a.shape(1) != 2) {
    PyErr_Clear();
    throw py::value_error("the matrix must be 2 x 2, given by rows");
  }
  const double* r = a.data();
  return GMatrix2d{r[0], r[2], r[1], r[3]};
}

std::string repr_box(const GBox2d& b) {
  return py::str("Box(low=({}, {}), high=({}, {}))")
      .format(b.low.x, b.low.y, b.high.x, b.high.y)
      .cast<std::string>();
}

}  // namespace

void bind_transform(py::module_& m) {
  py::class_<GBox2d>(m, "Box", "An axis-aligned range box: its low and high corners.")
      .def(py::init([](const GPosition2d& low, const GPosition2d& high) {
             // The corners are kept as given, without sorting: low (3, 0) and high (1, 2) give
             // width -2 and height 2.
             return GBox2d{low, high};
           }),
           py::arg("low"), py::arg("high"))
      .def_property_readonly("low", [](const GBox2d& b) { return b.low; })
      .def_property_readonly("high", [](const GBox2d& b) { return b.high; })
      .def_property_readonly("width", [](const GBox2d& b) { return b.high.x - b.low.x; })
      .def_property_readonly("height", [](const GBox2d& b) { return b.high.y - b.low.y; })
      .def("__iter__",
           [](const GBox2d& b) {
             return py::iter(py::make_tuple(py::cast(b.low), py::cast(b.high)));
           })
      .def("__eq__",
           [](const GBox2d& a, const GBox2d& b) {
             // Exact comparison without a tolerance; a box with a NaN coordinate is not equal even
             // to itself.
             return a.low.x == b.low.x && a.low.y == b.low.y && a.high.x == b.high.x &&
                    a.high.y == b.high.y;
           })
      .def("__repr__", &repr_box);

  py::class_<GTransf2d>(m, "Transform",
                        "A transformation of the plane: p -> scale * (matrix @ p) + translation. "
                        "Curves take one in transformed().")
      .def(py::init([](const py::handle& matrix, const GVector2d& translation, double scale) {
             return make_transform(matrix_from_rows(matrix), translation, scale);
           }),
           py::arg("matrix") = py::make_tuple(py::make_tuple(1.0, 0.0), py::make_tuple(0.0, 1.0)),
           py::arg("translation") = py::make_tuple(0.0, 0.0), py::arg("scale") = 1.0)
      .def_static("identity",
                  [] {
                    GTransf2d t{};
                    OvTransfIdentity(&t);
                    return t;
                  })
      .def_static(
          "rotation",
          [](double angle, const GPosition2d& center) {
            GTransf2d t{};
            OvTransfRotation(&t, &center, angle);
            return t;
          },
          py::arg("angle"), py::arg("center") = py::make_tuple(0.0, 0.0),
          "Rotation by `angle` radians counter-clockwise about `center`.")
      .def_static(
          "shift",
          [](const GVector2d& v) {
            return make_transform({1, 0, 0, 1}, v, 1.0);
          },
          py::arg("offset"), "Translation by `offset`.")
      .def_static(
          "scaling",
          [](double factor, const GPosition2d& c) {
            // The translation c - factor * c keeps the center fixed. With factor 3 and center (2,
            // 1) it is (-4, -2), so (2, 1) maps to (6 - 4, 3 - 2) = (2, 1) and (3, 1) to (5, 1).
            return make_transform({1, 0, 0, 1}, {c.x - factor * c.x, c.y - factor * c.y}, factor);
          },
          py::arg("factor"), py::arg("center") = py::make_tuple(0.0, 0.0))
      .def_static(
          "mirror",
          [](const GPosition2d& p, double angle) {
            // A reflection takes a direction at angle f to 2 * angle - f, hence the doubled angle.
            const double c = std::cos(2 * angle), s = std::sin(2 * angle);
            const GMatrix2d mm{c, s, s, -c};
            // The determinant is -(c * c + s * s) = -1, so the mirror flag gets set. The
            // translation keeps `point` in place: for point (0, 1) and angle 0 it is (0, 2), and y
            // maps to 2 - y.
            return make_transform(
                mm, {p.x - (mm.a * p.x + mm.c * p.y), p.y - (mm.b * p.x + mm.d * p.y)}, 1.0);
          },
          py::arg("point") = py::make_tuple(0.0, 0.0), py::arg("angle") = 0.0,
          "Reflection in the line through `point` at `angle` radians from the x axis.")
      .def_property_readonly("matrix", [](const GTransf2d& t) { return matrix_rows(t.matrix); })
      .def_property_readonly(
          "matrix4x4",
          [](const GTransf2d& t) {
            // Row vectors: (x, y, 0, 1) @ m, so X = x m[0] + y m[4] + m[12], Y = x m[1] + y m[5]
            // + m[13].
            py::array_t<double> out({4, 4});
            double* e = out.mutable_data();
            // The indices 0, 5, 10 and 15 are the diagonal, so z and w pass through unchanged.
            for (int i = 0; i < 16; ++i) e[i] = i % 5 == 0 ? 1.0 : 0.0;
            // The 4x4 form has no separate scale, so it is multiplied into these four entries but
            // not into the translation, which is added after scaling. A quarter turn (a=0, b=1,
            // c=-1, d=0) has the first row (0, 1, 0, 0) and takes (1, 0) to (0, 1).
            e[0] = t.scale * t.matrix.a, e[1] = t.scale * t.matrix.b;
            e[4] = t.scale * t.matrix.c, e[5] = t.scale * t.matrix.d;
            e[12] = t.translation.x, e[13] = t.translation.y;
            return out;
          },
          "The transformation as the 4x4 matrix of transform4x4(), in the library's row-vector "
          "layout.")
      .def_property_readonly("translation", [](const GTransf2d& t) { return t.translation; })
      .def_property_readonly("scale", [](const GTransf2d& t) { return t.scale; })
      .def_property_readonly("mirrors", [](const GTransf2d& t) { return t.flags[1] != 0; })
      .def("inverse",
           [](const GTransf2d& t) {
             GTransf2d inv{};
             int rc = 0;
             OvTransfInverse(&t, &inv, &rc);
             if (rc != 0) raise_status(QV_E_INVALID_ARG, "OvTransfInverse");
             return inv;
           })
      .def(
          "apply",
          [](const GTransf2d& t, const py::handle& points) {
            const PointsView view = points_view(points);
            py::array_t<double> out = positions_array(view.shape);
            // Results go straight into the array's memory, which relies on GPosition2d being
            // exactly two doubles, x then y.
            auto* dst = reinterpret_cast<GPosition2d*>(out.mutable_data());
            const GPosition2d* src = view.data();
            for (py::ssize_t i = 0; i < view.size(); ++i) OvTransfApply(&dst[i], &t, &src[i]);
            return out;
          },
          py::arg("points"), "The image of a point, or of every point of an array (..., 2).")
      .def(
          "__matmul__",
          [](const GTransf2d& a, const GTransf2d& b) {
            // (a @ b)(p) = a(b(p)) = sa sb (Ma Mb) p + sa Ma tb + ta
            const GMatrix2d& x = a.matrix;
            const GMatrix2d& y = b.matrix;
            const GMatrix2d mm{x.a * y.a + x.c * y.b, x.b * y.a + x.d * y.b, x.a * y.c + x.c * y.d,
                               x.b * y.c + x.d * y.d};
            const GVector2d& tb = b.translation;
            // The outer map also acts on the inner translation: scaling by 2 after a shift by (1,
            // 0) has translation (2, 0), while the shift after the scaling has (1, 0).
            const GVector2d tr{a.scale * (x.a * tb.x + x.c * tb.y) + a.translation.x,
                               a.scale * (x.b * tb.x + x.d * tb.y) + a.translation.y};
            // The flag is worked out anew from the product: two mirrors of determinant -1 give 1,
            // which does not mirror.
            return make_transform(mm, tr, a.scale * b.scale);
          },
          py::is_operator())
      .def("__repr__", [](const GTransf2d& t) {
        return py::str("Transform(matrix=(({}, {}), ({}, {})), translation=({}, {}), scale={})")
            .format(t.matrix.a, t.matrix.c, t.matrix.b, t.matrix.d, t.translation.x,
                    t.translation.y, t.scale);
      });
}

}  // namespace qvpy
