// B-spline editing: the operations that derive a new curve from a GBspCurve2d (knot insertion,
// Bezier form, order elevation, knot removal, clamping, extension, splitting and joining, pole
// and tangent edits, shape modification) and the local properties found on one (curvature,
// cusps, discontinuities), as BSpline methods. Each returns new objects; the curve is left as
// it was (an edit the library makes in place runs on a copy).
#include <climits>
#include <string>
#include <vector>

#include "common.h"

namespace qvpy {

namespace {

// A record with arrays for `poles` poles of `order`, rational like `like`: the result of an
// operation that fills the caller's arrays.
BSpline sized(int poles, int order, const GBspCurve2d& like) {
  // A negative count becomes zero, so callers may pass the outcome of a size formula as it is. The
  // count is a capacity, an upper bound for the operation that follows; the finished curve may
  // have fewer poles. `like` only decides whether a weight array is allocated.
  if (poles < 0) poles = 0;
  BSpline b;
  QVPY_CALL(QVGBspCurve2dAllocMem, poles, static_cast<unsigned char>(order), like.pWeights ? 1 : 0,
            &b.rec);
  return b;
}

int pole_count(const GBspCurve2d& c) {
  // Checked before narrowing, because a count beyond the int range would come out of the cast as a
  // different number and lead to arrays of the wrong size.
  if (c.numPoles > INT32_MAX) raise_status(QV_E_INVALID_ARG, "BSpline");
  return static_cast<int>(c.numPoles);
}

// An edit the library makes in place, made on a copy.
template <class F>
BSpline edited(const BSpline& b, F&& edit) {
  // The edit sees only the copy's record. If it fails, the exception leaves this function, the
  // copy is destroyed with its arrays, and the caller's curve has not been touched.
  BSpline c = copy_bspline(b.rec);
  edit(c.rec);
  return c;
}

// The others of a join: one B-spline or an iterable of them.
std::vector<const BSpline*> others_of(const py::handle& others) {
  std::vector<const BSpline*> list;
  // A single B-spline is recognised before any attempt to iterate, so `a.join(b)` works without
  // wrapping `b` in a list.
  if (py::isinstance<BSpline>(others)) {
    list.push_back(&others.cast<const BSpline&>());
    return list;
  }
  for (const py::handle& h : py::iter(others)) {
    if (!py::isinstance<BSpline>(h))
      throw py::type_error("join takes B-splines (convert other curves with to_bspline())");
    list.push_back(&h.cast<const BSpline&>());
  }
  // `join` reads `list[0]` without a test of its own, so an empty iterable has to be stopped here.
  if (list.empty()) throw py::value_error("join needs at least one other curve");
  return list;
}

// Two strategies: with `normalize` the whole sequence goes to the library in one call, without it
// the curves are joined one at a time onto a growing result.
BSpline join(const BSpline& self, const py::handle& others, bool normalize) {
  const std::vector<const BSpline*> list = others_of(others);
  // The library leaves its inputs as they were given: one it reverses to make the ends meet is
  // reversed back before it returns.
  auto* first = const_cast<GBspCurve2d*>(&self.rec);
  if (normalize) {
    // Shallow records of the curves in one array, as the sequence join takes them.
    std::vector<GBspCurve2d> all;
    // These records share their arrays with the B-spline objects. A plain `GBspCurve2d` has no
    // destructor that frees them, so the vector can go out of scope without harming the curves;
    // elements of type `BSpline` would release the arrays a second time.
    all.push_back(self.rec);
    for (const BSpline* b : list) all.push_back(b->rec);
    BSpline r;
    int status = 0;
    if (all.size() == 2)
      QVGBspCurveMerge22d(&all[0], &all[1], &r.rec, &status);
    else
      QVGBspCurveMerge2d(static_cast<int>(all.size()), all.data(), &r.rec, &status);
    // The status is handled by hand because the name to report depends on which of the two
    // functions ran.
    check(status, all.size() == 2 ? "QVGBspCurveMerge22d" : "QVGBspCurveMerge2d");
    return r;
  }
  BSpline r;
  // The first pair makes the initial result. For others B, C, D this gives self + B, and the loop
  // then adds C and D in that order.
  QVPY_CALL(QVGBspCurveMergenn2d, first, const_cast<GBspCurve2d*>(&list[0]->rec), &r.rec);
  for (std::size_t i = 1; i < list.size(); ++i) {
    BSpline next;
    int status = 0;
    QVGBspCurveMergenn2d(&r.rec, const_cast<GBspCurve2d*>(&list[i]->rec), &next.rec, &status);
    // The index reported is the position in `others`, counted from 0, so a failure on the second
    // curve given is reported as 1. A failure of the first pair above carries no index.
    check(status, "QVGBspCurveMergenn2d", static_cast<py::ssize_t>(i));
    // After the swap `r` holds the longer curve and `next` the previous one, whose arrays are
    // freed when `next` goes out of scope at the end of the pass. Assigning the record without
    // swapping would lose the old arrays and leave two owners for the new ones.
    std::swap(r.rec, next.rec);
  }
  return r;
}

// The library addresses poles by a 16-bit index; Python's negative indices count from the end.
short pole_index(const BSpline& b, py::ssize_t i) {
  const auto n = static_cast<py::ssize_t>(b.rec.numPoles);
  // With five poles, -1 becomes 4 and is valid, while -6 becomes -1 and is refused by the range
  // test. The test must therefore follow the addition.
  if (i < 0) i += n;
  if (i < 0 || i >= n) throw py::index_error("pole index out of range");
  // `SHRT_MAX` is 32767, the last index a 16-bit short can hold. A pole at 32768 exists in a long
  // enough curve but would turn into a negative index in the cast.
  if (i > SHRT_MAX) throw py::index_error("the library edits the first 32768 poles only");
  return static_cast<short>(i);
}

}  // namespace

void bind_bspline_edit(py::module_& m) {
  // Borrows the class already registered on the module and adds methods to it, so `bind_bspline`
  // must have run on the same module first; otherwise the attribute lookup throws.
  auto cls = py::reinterpret_borrow<py::class_<BSpline>>(m.attr("BSpline"));
  cls.def(
         "insert_knot",
         [](const BSpline& b, const py::object& t, int multiplicity, const py::object& near) {
           // The two are equal when both were given or both left out, so this one test enforces
           // exactly one of them.
           if (t.is_none() == near.is_none())
             throw py::type_error("insert_knot takes a parameter t or a point near=, not both");
           if (multiplicity < 1 || multiplicity >= 255)
             raise_status(QV_E_INVALID_ARG, "QVBspCurveAddKnot2d");
           // Both arguments reach the library in every call, with an origin point or 0.0 filling
           // the place of the one not given. The flag in the call, 0 for a parameter and 1 for a
           // point, tells it which to use.
           const GPosition2d point = near.is_none() ? GPosition2d{} : near.cast<GPosition2d>();
           // Each inserted knot adds one pole, and `multiplicity` is the total wanted, so it is
           // also the most that can be added. Six poles and a multiplicity of 2 reserve eight; if
           // the knot is already there once, only seven are needed.
           BSpline r = sized(pole_count(b.rec) + multiplicity, b.rec.order, b.rec);
           QVPY_CALL(QVBspCurveAddKnot2d, &b.rec, near.is_none() ? 0 : 1,
                     t.is_none() ? 0.0 : t.cast<double>(), point, multiplicity, &r.rec);
           return r;
         },
         py::arg("t") = py::none(), py::arg("multiplicity") = 1, py::arg("near") = py::none(),
         "The same curve with the knot t (or the parameter of its point nearest to `near`) "
         "inserted until it has `multiplicity` (1 .. order - 1) in all (QVBspCurveAddKnot2d).")
      .def(
          "normalized",
          [](const BSpline& b) {
            return edited(b, [](GBspCurve2d& c) { QVPY_CALL(QVKnotsNormalize2d, &c); });
          },
          "The same poles over knots mapped onto [0, 1] (QVKnotsNormalize2d).")
      .def(
          "to_bezier",
          [](const BSpline& b, bool even_order) {
            const GBspCurve2d& c = b.rec;
            if (even_order) {
              BSpline r;  // without arrays: cleared and given fresh ones
              QVPY_CALL(QVBspCurveIncOrderKnotsToDeg2d, &c, &r.rec);
              return r;
            }
            const long long n = c.numPoles, k = c.order;
            // At most n - k + 1 spans, each contributing k - 1 poles, plus one to close the last.
            // Six poles of order 4 give (6 - 4 + 1) * 3 + 1 = 10. An order below 2 or too few
            // poles gives 0. The arithmetic is in long long so that the product can be compared
            // with the int limit before it is narrowed.
            const long long poles = k >= 2 && n >= k ? (n - k + 1) * (k - 1) + 1 : 0;
            if (poles > INT32_MAX) raise_status(QV_E_INVALID_ARG, "QVBspCurveIncKnotMultDeg2d");
            BSpline r = sized(static_cast<int>(poles), c.order, c);
            QVPY_CALL(QVBspCurveIncKnotMultDeg2d, &c, &r.rec);
            return r;
          },
          py::arg("even_order") = false,
          "The same curve in piecewise Bezier form, one B-spline whose interior knots all have "
          "multiplicity order - 1 (QVBspCurveIncKnotMultDeg2d); even_order=True first raises "
          "an odd order by one (QVBspCurveIncOrderKnotsToDeg2d). bezier_segments() gives the "
          "segments apart.")
      .def_property_readonly(
          "piecewise_bezier",
          [](const BSpline& b) {
            int is_max = 0;
            QVPY_CALL(QVBspCurveMultIsMax2d, &b.rec, &is_max);
            return is_max != 0;
          },
          "Whether every interior knot has multiplicity order - 1 (QVBspCurveMultIsMax2d).")
      .def(
          "elevate",
          [](const BSpline& b, int order) {
            // The range is tested before the cast to `unsigned char`, which would turn 260 into 4
            // and ask for a different order without any error.
            if (order < 0 || order > 255) raise_status(QV_E_INVALID_ARG, "QVBspCurveIncOrder2d");
            BSpline r;
            QVPY_CALL(QVBspCurveIncOrder2d, &b.rec, static_cast<unsigned char>(order), &r.rec);
            return r;
          },
          py::arg("order"),
          "The same curve of a higher order, its ends clamped (QVBspCurveIncOrder2d).")
      .def(
          "without_redundant_knots",
          [](const BSpline& b) {
            // Removing knots can only lower the number of poles, so the size of the source is
            // always enough.
            BSpline r = sized(pole_count(b.rec), b.rec.order, b.rec);
            QVPY_CALL(QVBspCurveRemKnotsNoChange2d, &b.rec, &r.rec);
            return r;
          },
          "The same curve with every interior knot removed that can go without changing it "
          "(QVBspCurveRemKnotsNoChange2d).")
      .def(
          "without_junction",
          [](const BSpline& b, const GPosition2d& near) {
            const long long n = b.rec.numPoles, k = b.rec.order;
            // An odd order is raised by one first, which adds (n - 1) / (k - 1) poles.
            const long long even = k + k % 2;
            // For seven poles of order 3 there are (7 - 1) / 2 = 3 segments, and raising the order
            // adds one pole to each, making 10; the formula reserves 11. An even order needs no
            // more than the n poles it starts with. The test k > 1 keeps order 1 away from a
            // division by zero.
            const long long poles = k % 2 && k > 1 ? n + (n - 1) / (k - 1) + 1 : n;
            if (poles > INT32_MAX) raise_status(QV_E_INVALID_ARG, "QVBspCurveRemoveOrd1Poles2d");
            BSpline r = sized(static_cast<int>(poles), static_cast<int>(even), b.rec);
            QVPY_CALL(QVBspCurveRemoveOrd1Poles2d, &b.rec, near, &r.rec);
            return r;
          },
          py::arg("near"),
          "A curve in piecewise Bezier form without its junction nearest to `near`: the two "
          "segments meeting there become one, at even order (QVBspCurveRemoveOrd1Poles2d).")
      .def(
          "clamped",
          [](const BSpline& b) {
            return edited(b, [](GBspCurve2d& c) { QVPY_CALL(QVGBspCurve2dMultEndKnots, &c); });
          },
          "The same curve over the same range with end knots of multiplicity order "
          "(QVGBspCurve2dMultEndKnots).")
      .def(
          "swapped_xy",
          [](const BSpline& b) {
            // The exchange writes into arrays of the caller, so the result gets its own of equal
            // size. The cast only satisfies the library's signature.
            BSpline r = sized(pole_count(b.rec), b.rec.order, b.rec);
            QVPY_CALL(QVBspCurveExchuv2d, const_cast<GBspCurve2d*>(&b.rec), &r.rec);
            return r;
          },
          "The curve mirrored in the line y = x: x and y of every pole exchanged "
          "(QVBspCurveExchuv2d).")
      .def(
          "extend",
          [](const BSpline& b, double distance, const py::handle& mode, bool at_start, bool both) {
            BSpline r;
            // `both` takes precedence, and `at_start` is then ignored. An unknown mode name raises
            // a ValueError from `extension_mode` before the library is called.
            if (both)
              QVPY_CALL(QVBspCurveExtendTwoEndByDist2d, &b.rec, distance, extension_mode(mode),
                        &r.rec);
            else
              QVPY_CALL(QVBspCurveExtendByDist2d, &b.rec, distance, extension_mode(mode),
                        at_start ? 1 : 0, &r.rec);
            return r;
          },
          py::arg("distance"), py::arg("mode") = "line", py::arg("at_start") = false,
          py::arg("both") = false,
          "The curve carried on beyond its end (at_start: its start; both: the start, then the "
          "end) by `distance` (negative: twice its approximate length): mode \"line\" along the "
          "end's leg, \"arc\" along the circle of curvature there, \"poly\" the end piece's "
          "polynomial continued; the parameter runs on beyond the old range. A closed curve "
          "comes back as a copy (QVBspCurveExtendByDist2d, QVBspCurveExtendTwoEndByDist2d).")
      .def(
          "extend_to",
          [](const BSpline& b, const GPosition2d& point, bool at_start) {
            BSpline r;
            QVPY_CALL(QVBspCurveExtendToPoint2d, &b.rec, at_start ? 1 : 0, &point, &r.rec);
            return r;
          },
          py::arg("point"), py::arg("at_start") = false,
          "The end segment carried on, or cut back, so that the curve ends at the projection "
          "of `point` onto it (QVBspCurveExtendToPoint2d).")
      .def(
          "split",
          [](const BSpline& b, double t1, const py::object& t2) -> py::object {
            // The return type depends on the arguments: a plain `BSpline` when `t2` is given,
            // otherwise a `Split` of two entries. That is why the lambda returns `py::object`.
            if (!t2.is_none()) {
              BSpline piece;
              QVPY_CALL(QVGBspCurveSplitAct2d, &b.rec, t1, t2.cast<double>(), &piece.rec);
              return py::cast(std::move(piece));
            }
            static const py::handle make = package_attr("_results", "Split");
            BSpline first, second;
            QVPY_CALL(QVGBspCurveSplitInTwo2d, &b.rec, t1, &first.rec, &second.rec);
            auto piece = [](BSpline&& p) -> py::object {
              // A cut at an end of the range leaves one record without poles. It becomes None, so
              // Python code does not receive an empty curve. Otherwise the piece is moved, and its
              // arrays pass to the new object.
              if (p.rec.numPoles == 0) return py::none();
              return py::cast(std::move(p));
            };
            return make(piece(std::move(first)), piece(std::move(second)));
          },
          py::arg("t1"), py::arg("t2") = py::none(),
          "split(t): Split(first, second), the curve cut at t, both pieces keeping the "
          "parameter (a piece is None when t lies at that end; QVGBspCurveSplitInTwo2d). "
          "split(t1, t2): the piece between two parameters (QVGBspCurveSplitAct2d).")
      .def("join", &join, py::arg("others"), py::arg("normalize") = false,
           "This curve and others (one B-spline or several) joined where their ends meet, each "
           "join taking the curves in the order their ends meet (QVGBspCurveMergenn2d: the "
           "parameter runs on from curve to curve); normalize=True maps the knots onto [0, 1] "
           "(QVGBspCurveMerge22d, QVGBspCurveMerge2d). The curves are left as they were.")
      .def(
          "with_pole",
          [](const BSpline& b, py::ssize_t i, const GPosition2d& p) {
            // Resolved before `edited` is called, so a bad index raises IndexError without the
            // cost of a copy.
            const short index = pole_index(b, i);
            return edited(b,
                          [&](GBspCurve2d& c) { QVPY_CALL(QVGBspCurveSetPole2d, &c, index, &p); });
          },
          py::arg("index"), py::arg("pole"),
          "The curve with pole `index` (negative: from the end) moved to `pole` "
          "(QVGBspCurveSetPole2d).")
      .def(
          "with_tangent",
          [](const BSpline& b, const GVector2d& tangent, bool at_end) {
            return edited(b, [&](GBspCurve2d& c) {
              QVPY_CALL(QVGBspCurveChangeTanPole2d, &tangent, at_end ? 1 : 0, &c);
            });
          },
          py::arg("tangent"), py::arg("at_end") = false,
          "The curve turned to leave its start (or, at_end, reach its end) along `tangent`, the "
          "pole next to that end moved (QVGBspCurveChangeTanPole2d).")
      .def(
          "healed",
          [](const BSpline& b) {
            return edited(b,
                          [](GBspCurve2d& c) { QVPY_CALL(QVGBspCurveHealZeroDerivative2d, &c); });
          },
          "The curve with the poles moved a little where a one-sided first derivative vanishes "
          "(QVGBspCurveHealZeroDerivative2d).")
      .def(
          "through_point",
          [](const BSpline& b, double t, const GPosition2d& point) {
            BSpline r;
            QVPY_CALL(QVGBspCurveModify2d, &b.rec, t, &point, &r.rec);
            return r;
          },
          py::arg("t"), py::arg("point"),
          "The curve passing through `point` at parameter t, by the least move of the poles "
          "active there, the end poles and the knots kept (QVGBspCurveModify2d).")
      .def(
          "curvature",
          [](const BSpline& b, double t) {
            static const py::handle make = package_attr("_results", "Curvature");
            double radius = 0;
            GEllipse2d circle{};
            QVPY_CALL(QVGBspCurve2dRadCenCrv, &b.rec, t, &radius, &circle);
            // A negative radius marks a straight place, where no centre exists and the content of
            // `circle` is not used. A radius of 0 is not caught here and still returns a centre.
            // Of the ellipse record only the centre is read.
            if (radius < 0) return make(radius, py::none());
            return make(radius, py::cast(circle.center));
          },
          py::arg("t"),
          "Curvature(radius, center): the circle of curvature at t, its centre on the concave "
          "side; radius 0 and the curve point where the curve stops; radius -1 and no centre "
          "where it runs straight (QVGBspCurve2dRadCenCrv).")
      .def(
          "cusps",
          [](const BSpline& b, bool any_jump) {
            struct Array {
              double* values = nullptr;
              // Frees the library's array when the lambda ends, which is after `doubles_array` has
              // copied the values, and also when the call above it throws. With nothing allocated
              // the pointer is still null.
              ~Array() { QVFree(values); }
            } a;
            int count = 0;
            QVPY_CALL(QVFindCuspOnGBspCurve2d, &b.rec, any_jump ? 1 : 0, &count, &a.values);
            // Without an array the count is taken as 0, so a null pointer is never read and the
            // caller gets an empty array.
            return doubles_array(a.values, a.values ? count : 0);
          },
          py::arg("any_jump") = false,
          "Parameters of the joints (interior runs of order - 1 knots, and the end of a closed "
          "curve) where the first derivative turns or reverses; any_jump=True: where it "
          "changes at all (QVFindCuspOnGBspCurve2d).")
      .def(
          "discontinuities",
          [](const BSpline& b, int continuity, double tolerance) {
            struct Array {
              double* values = nullptr;
              ~Array() { QVFree(values); }
            } a;
            int count = 0;
            QVPY_CALL(QVGCvFndDCont2d, &b.rec, continuity, tolerance, &count, &a.values);
            // The copy is made while `a` still owns the library's array; the struct plays the same
            // part as the one in `cusps`.
            return doubles_array(a.values, a.values ? count : 0);
          },
          py::arg("continuity") = 1, py::arg("tolerance") = 0.0,
          "The interior knots where the curve is not of the continuity given (0 position, 1 "
          "unit tangent, 2 curvature) within `tolerance` (<= 0: the spline library's distance "
          "tolerance) (QVGCvFndDCont2d).");
}

}  // namespace qvpy
