// Complex strings: GComplexString2d, a chain of curves parameterized over [0, numCurves], member
// i covering [i, i + 1]. The members and their records are library memory, owned by the
// ComplexString object.
#include <cmath>
#include <utility>
#include <vector>

#include "common.h"

namespace qvpy {

namespace {

// The members given as typed views of the objects (valid while the objects live).
std::vector<GTypedCurve2d> member_views(const py::iterable& curves) {
  std::vector<GTypedCurve2d> views;
  // Iteration order becomes chain order. An empty iterable gives an empty vector, and chain_of
  // then builds its source record with a count of 0.
  for (const py::handle& c : curves) views.push_back(typed_of(c));
  return views;
}

// A chain of copies of the members, classified as the library computes it: the scope (of a
// chain without nested members; a nested one has no scope rule and leaves it unknown), then
// the form.
ComplexString chain_of(std::vector<GTypedCurve2d>& views) {
  // This record borrows the vector's storage and owns nothing. The views must stay unchanged until
  // the copy below has been made, after which cs.rec no longer depends on them.
  const GComplexString2d source{views.data(), static_cast<uint32_t>(views.size()), 0, 0};
  ComplexString cs;
  // The copy comes first because the two classifying calls write their results into cs.rec, the
  // record the new object owns, and not into the borrowed source.
  QVPY_CALL(QVGComplexStringCopy2d, &source, &cs.rec);
  bool nested = false;
  // One nested member anywhere is enough: for a line, a ComplexString and an arc the flag ends up
  // true and the scope call is skipped. With no members it stays false, so an empty chain still
  // goes through the scope call.
  for (const GTypedCurve2d& v : views) nested = nested || v.type == QV_TAG_COMPLEX_STRING;
  if (!nested) QVPY_CALL(QVGComplexString2dSetScope, &cs.rec);
  QVPY_CALL(QVGComplexString2dSetForm, &cs.rec);
  return cs;
}

// Backs the Python constructor. It gathers the views first because the library copy takes one
// contiguous array with a count, then leaves copying and classifying to chain_of, which slicing
// uses too.
ComplexString from_members(const py::iterable& curves) {
  std::vector<GTypedCurve2d> views = member_views(curves);
  return chain_of(views);
}

// Adapts the object to the record-level copy_complex, so that copy(), __copy__ and __deepcopy__
// share one path. Unlike chain_of it makes no classifying calls of its own.
ComplexString copy_of(const ComplexString& c) { return copy_complex(c.rec); }

// Member index of a Python index (negative ones from the end); IndexError outside.
uint32_t member_index(const ComplexString& c, py::ssize_t i) {
  // The count is unsigned in the record. It is made signed here so that adding it to a negative
  // index and testing the result against zero both work.
  const auto n = static_cast<py::ssize_t>(c.rec.numCurves);
  // With three members, -1 becomes 2 and -3 becomes 0, while -4 becomes -1 and is refused by the
  // next test.
  if (i < 0) i += n;
  // This test comes after the shift, so it covers both signs. With no members n is 0 and every
  // index is refused, so callers can use the result to index pCurves directly.
  if (i < 0 || i >= n) throw py::index_error("member index out of range");
  return static_cast<uint32_t>(i);
}

// Builds a new Python list on every call. The __iter__ binding iterates over such a list, so a
// loop walks a snapshot and is not disturbed by an in-place reverse() or transform() of the chain.
py::list members(const ComplexString& c) {
  py::list out;
  for (uint32_t i = 0; i < c.rec.numCurves; ++i) out.append(from_typed_curve(c.rec.pCurves[i]));
  return out;
}

// The chain as a result of a library function that makes a new one into an empty record.
template <class F, class... A>
ComplexString made_by(F&& f, const char* name, const ComplexString& c, A&&... args) {
  // The callable must take the source record, any extra arguments, the result record and the
  // status, in that order. The result starts as a default ComplexString and is handed back only
  // after the status has been checked.
  ComplexString out;
  int status = 0;
  f(&c.rec, std::forward<A>(args)..., &out.rec, &status);
  // The name passed here must be that of the function in f, since the status alone does not tell
  // which library call refused.
  check(status, name);
  return out;
}

// Member and member parameter of a chain parameter: member m = trunc(p) (the last for p equal
// to numCurves), at the fraction p - m of its own parameterization. A failure names the call
// that refused in *failed: the chain's range (status 5, as the chain's own functions refuse it)
// or the member's parameter from ratio.
void locate(const GComplexString2d& cs, double p, uint32_t* m, double* t, int* status,
            const char** failed) {
  // Every 32-bit count is exactly representable as a double, so the comparisons with p below are
  // exact.
  const double n = cs.numCurves;
  // The comparisons are written negated so that NaN, for which both are false, is refused as well.
  // Both ends are allowed: with three members 0 and 3 pass and 3.5 does not. The test for an empty
  // chain is needed because p = 0 would pass the others, and numCurves - 1 would then wrap around.
  if (cs.numCurves == 0 || !(p >= 0.0) || !(p <= n)) {
    *status = QV_E_INVALID_ARG;
    *failed = "ComplexString.member_of";
    // On this path *m and *t are left as the caller set them, so they mean nothing unless the
    // status is 0.
    return;
  }
  // For p >= 0 floor equals truncation. With three members, p = 2.25 gives member 2 and fraction
  // 0.25, while p = 3 gives whole = 3, which is pulled back to member 2 with fraction 1. An inner
  // joint such as p = 2 belongs to the member that starts there.
  const double whole = std::floor(p);
  *m = whole >= n ? cs.numCurves - 1 : static_cast<uint32_t>(whole);
  const GTypedCurve2d& member = cs.pCurves[*m];
  double s = 0, e = 0;
  *failed = "QVTypedCurveGetParameterRange2d";
  // The member keeps its own parameter range, which need not be [0, 1], so its ends are fetched
  // before the fraction can be turned into a parameter.
  QVTypedCurveGetParameterRange2d(&member, &s, &e, status);
  // Returning here keeps *failed on the range call and avoids using s and e when they were not
  // obtained.
  if (*status != 0) return;
  *failed = "QVTypedCurveGetParameterFromRatio2d";
  // Since *m was chosen from floor(p), the fraction lies in [0, 1] and reaches 1 only at the far
  // end of the chain.
  QVTypedCurveGetParameterFromRatio2d(&member, s, e, p - *m, t, status);
}

}  // namespace

// Works on a bare record and sits outside the unnamed namespace, so code that holds a
// GComplexString2d without its Python object can use it too.
ComplexString copy_complex(const GComplexString2d& c) {
  ComplexString out;
  // The target is the empty record of a new object, which then owns what the library puts there.
  // The source is passed as const.
  QVPY_CALL(QVGComplexStringCopy2d, &c, &out.rec);
  return out;
}

// Registers the class under one cls handle: first the constructor, then the protocols shared with
// other curves, then the operations particular to chains.
void bind_complex(py::module_& m) {
  py::class_<ComplexString> cls(
      m, "ComplexString",
      "A chain of curves, each member starting where the previous one ends, parameterized over "
      "[0, len(chain)]: member i covers [i, i + 1]. The members are copies held by the library; "
      "indexing and iterating give copies of them as their own classes.");
  // from_members is a factory returning by value, and pybind11 moves its result into the new
  // instance, so ComplexString has to remain movable.
  cls.def(py::init(&from_members), py::arg("curves"),
          "A chain of copies of the curves, in order (QVGComplexStringCopy2d), its scope and "
          "form classified (QVGComplexString2dSetScope, QVGComplexString2dSetForm). A "
          "ComplexString among them becomes a nested member (flatten() takes it apart); whether "
          "the members connect is validate()'s to say.");

  // Names and functions come in pairs, in a fixed order: range box, position from parameter,
  // parameter from position, validity, conversion to the exchange record. When changing a
  // function, change the string before it too.
  def_curve_protocol(
      cls, "QVComplexStringRangeBox2d", QVComplexStringRangeBox2d,
      "QVComplexStringGetPositionFromParameter2d", QVComplexStringGetPositionFromParameter2d,
      "QVComplexStringGetParameterFromPosition2d", QVComplexStringGetParameterFromPosition2d,
      "QVGComplexStringValid2d", QVGComplexStringValid2d, "QVGComplexString2dToTAVbsp_curve",
      QVGComplexString2dToTAVbsp_curve);
  def_typed_protocol(cls);

  // Counts direct members, so a nested chain counts as one. Python also takes truth from __len__,
  // which makes an empty chain false in a condition.
  cls.def("__len__", [](const ComplexString& c) { return c.rec.numCurves; })
      .def(
          "__getitem__",
          [](const ComplexString& c, py::ssize_t i) {
            // member_index runs before pCurves is read, so an index outside the chain raises
            // without touching the array.
            return from_typed_curve(c.rec.pCurves[member_index(c, i)]);
          },
          py::arg("index"), "A copy of member `index` as its own class.")
      .def(
          "__getitem__",
          [](const ComplexString& c, const py::slice& range) {
            py::ssize_t start = 0, stop = 0, step = 0, count = 0;
            // compute clips the slice to the chain and returns false with a Python error already
            // set, for example for a step of 0. That error is passed on as it is.
            if (!range.compute(c.rec.numCurves, &start, &stop, &step, &count))
              throw py::error_already_set();
            std::vector<GTypedCurve2d> views;
            // Counting selected members works for either direction. For five members and [::-2],
            // start is 4, step is -2 and count is 3, which picks members 4, 2 and 0. The stop
            // value is not needed.
            for (py::ssize_t i = 0; i < count; ++i)
              views.push_back(c.rec.pCurves[start + i * step]);
            // The piece is classified afresh instead of taking over c's form, because part of a
            // closed chain need not be closed. The views point into c's own member array, which
            // outlives this call.
            return chain_of(views);
          },
          py::arg("range"), "A chain of copies of the members a slice selects.")
      .def("__iter__", [](const ComplexString& c) { return py::iter(members(c)); })
      .def_property_readonly("members", &members, "Copies of the members, in chain order.")
      .def_property_readonly(
          "types",
          [](const ComplexString& c) {
            py::list out;
            // A nested chain shows up as the single tag QV_TAG_COMPLEX_STRING. The tags of its own
            // members are not listed.
            for (uint32_t i = 0; i < c.rec.numCurves; ++i) out.append(c.rec.pCurves[i].type);
            return out;
          },
          "The members' type tags, in chain order.")
      .def_property_readonly(
          "form", [](const ComplexString& c) { return c.rec.form; },
          "0 not known, 1 open, 2 closed, 3 closed with the same tangent.")
      .def_property_readonly(
          "scope", [](const ComplexString& c) { return c.rec.scope; },
          "0 not known, 1 planar, 2 linear, 3 a single point.")
      .def_property_readonly("length",
                             [](const ComplexString& c) {
                               double length = 0;
                               QVPY_CALL(QVArcLengthComplexString2d, &c.rec, &length);
                               return length;
                             })
      .def_property_readonly(
          "range",
          [](const ComplexString& c) {
            double start = 0, end = 0;
            QVPY_CALL(QVComplexStringGetParameterRange2d, &c.rec, &start, &end);
            return py::make_tuple(start, end);
          },
          "(0, len(chain)).")
      .def(
          "member_of",
          [](const ComplexString& c, const Doubles& p) -> py::object {
            // The outputs take the shape of the input. A plain number arrives with no dimensions,
            // which gives an empty shape but still one element.
            std::vector<py::ssize_t> shape(p.shape(), p.shape() + p.ndim());
            py::array_t<py::ssize_t> index(shape);
            py::array_t<double> t(shape);
            py::ssize_t* ix = index.mutable_data();
            double* tt = t.mutable_data();
            // One flat index serves the input and both outputs, so all three have to be laid out
            // contiguously in the same order.
            for (py::ssize_t i = 0; i < p.size(); ++i) {
              // The status is reset for every element, because locate relies on finding 0 there
              // before its library calls.
              int status = 0;
              uint32_t member = 0;
              const char* failed = nullptr;
              locate(c.rec, p.data()[i], &member, &tt[i], &status, &failed);
              // The first failing element ends the loop and no partial result is returned. The
              // position passed on is the flat index, or -1 for a plain number. With three
              // members, [0.5, 7.0] fails with index 1.
              if (status != 0) raise_status(status, failed, p.ndim() > 0 ? i : -1);
              ix[i] = member;
            }
            // For a plain number the two single elements are returned as a Python int and float
            // instead of arrays without dimensions.
            if (p.ndim() == 0) return py::make_tuple(*ix, *tt);
            return py::make_tuple(index, t);
          },
          py::arg("p"),
          "(member index, member parameter) of a chain parameter (arrays for an array): the "
          "member trunc(p) (the last one at len(chain)) at the fraction of its own "
          "parameterization. Outside [0, len(chain)]: InvalidArgument.")
      .def(
          "chain_parameter",
          [](const ComplexString& c, py::ssize_t index, const Doubles& t) {
            // The index is checked before the member is referenced. The reference points into c's
            // record, so it holds while c is unchanged during the mapping below.
            const GTypedCurve2d& member = c.rec.pCurves[member_index(c, index)];
            const double base = static_cast<double>(member_index(c, index));
            // For index 2 and a ratio of 0.25 the result is 2.25, which member_of takes back to
            // member 2. At a joint the round trip changes member: the end of member 1 gives 2.0,
            // which member_of assigns to the start of member 2.
            return scalar_or_array(map_values<double>(
                t, "QVGTypedCurveGetRatioFromParameter2d", [&](double u, double* p, int* status) {
                  double ratio = 0;
                  // The callback reports through the status pointer that map_values hands it and
                  // does not raise by itself.
                  QVGTypedCurveGetRatioFromParameter2d(&member, u, &ratio, status);
                  *p = base + ratio;
                }));
          },
          py::arg("index"), py::arg("t"),
          "The chain parameter of parameter t (or of an array) of member `index`: the index "
          "plus the member's ratio of t.")
      .def(
          "project",
          [](const ComplexString& c, const py::handle& points) {
            // Looked up on the first call and kept for later ones. A py::handle does not release a
            // reference when destroyed, so this static does no Python work at process exit.
            static const py::handle projection = package_attr("_results", "Projection");
            const PointsView view = points_view(points);
            py::array_t<double> feet = positions_array(view.shape);
            py::array_t<double> normals = positions_array(view.shape);
            py::array_t<double> signed_distances(view.shape);
            // The casts treat each row of two doubles as one position or vector. They hold as long
            // as GPosition2d and GVector2d are exactly two packed doubles, x then y.
            auto* foot = reinterpret_cast<GPosition2d*>(feet.mutable_data());
            auto* normal = reinterpret_cast<GVector2d*>(normals.mutable_data());
            double* d = signed_distances.mutable_data();
            for (py::ssize_t i = 0; i < view.size(); ++i) {
              int status = 0;
              // One call fills the foot, the normal and the distance for point i, so the three
              // outputs stay aligned by the same index.
              QVComplexStringGetProjPointNormal2d(&c.rec, &view.data()[i], &foot[i], &normal[i],
                                                  &d[i], &status);
              if (status != 0)
                raise_status(status, "QVComplexStringGetProjPointNormal2d",
                             view.shape.empty() ? -1 : i);
            }
            // Called once after all points and before the result is built, so if it raises, the
            // computed arrays are dropped.
            raise_pending();
            return projection(feet, normals, scalar_or_array(signed_distances));
          },
          py::arg("p"),
          "Projection(point, normal, signed_distance): the point's projection on the nearest "
          "member, the unit normal there (the member's tangent turned clockwise) and the "
          "signed distance (p - point) . normal; arrays for an array of points "
          "(QVComplexStringGetProjPointNormal2d).")
      .def(
          "degenerate_members",
          [](const ComplexString& c) {
            // The extra element leaves room for every member and keeps data() pointing at real
            // storage when the chain is empty.
            std::vector<unsigned> indices(c.rec.numCurves + 1);
            int count = 0;
            QVPY_CALL(QVComplexStringFindDegenTypedCurves2d, &c.rec, &count, indices.data());
            py::list out;
            // Only the first count entries were reported by the library. The rest of the vector is
            // still its initial zeros and must not be read as member 0.
            for (int i = 0; i < count; ++i) out.append(indices[static_cast<std::size_t>(i)]);
            return out;
          },
          "Indices of the members shorter than the distance tolerance "
          "(QVComplexStringFindDegenTypedCurves2d).")
      .def(
          "flatten",
          [](const ComplexString& c) {
            return made_by(QVComplexStringFlatten2d, "QVComplexStringFlatten2d", c);
          },
          "A chain of the leaves of nested members, depth first (QVComplexStringFlatten2d).")
      .def(
          "line_strings_to_lines",
          [](const ComplexString& c) {
            return made_by(QVComplexStringLineStringToLines2d, "QVComplexStringLineStringToLines2d",
                           c);
          },
          "A copy whose line-string members are split into one Line per segment "
          "(QVComplexStringLineStringToLines2d).")
      .def(
          "reversed",
          [](const ComplexString& c) {
            return made_by(QVGComplexString2dReverse, "QVGComplexString2dReverse", c);
          },
          "The chain run the other way: members in reverse order, each reversed "
          "(QVGComplexString2dReverse).")
      .def(
          "reverse", [](ComplexString& c) { QVPY_CALL(QVGComplexString2dReverse2, &c.rec); },
          "Reverses the chain in place (QVGComplexString2dReverse2).")
      .def(
          "repaired",
          [](const ComplexString& c) {
            return made_by(QVGComplexString2dChkPar, "QVGComplexString2dChkPar", c);
          },
          "A copy whose members running against the chain are reversed "
          "(QVGComplexString2dChkPar).")
      .def(
          "transformed",
          [](const ComplexString& c, const GTransf2d& t) {
            ComplexString out;
            QVPY_CALL(QVComplexStringTransform2d, &c.rec, &t, 0, &out.rec);
            return out;
          },
          py::arg("transform"),
          "The image of every member, scope and form classified again "
          "(QVComplexStringTransform2d).")
      .def(
          "transform",
          [](ComplexString& c, const GTransf2d& t) {
            // Source and target are the same record, so the Python object keeps its identity and
            // other references to it see the change. transformed() above writes into a new object
            // instead.
            QVPY_CALL(QVComplexStringTransformNoAlloc2d, &c.rec, &t, &c.rec);
          },
          py::arg("transform"),
          "Transforms the chain in place (QVComplexStringTransformNoAlloc2d).")
      .def(
          "to_bspline",
          [](const ComplexString& c) {
            // The chain reaches B-spline form in two steps, first into an exchange record by the
            // given converter and from there into a BSpline. The converter is the one also passed
            // to def_curve_protocol.
            return bspline_through_exchange(c.rec, QVGComplexString2dToTAVbsp_curve,
                                            "QVGComplexString2dToTAVbsp_curve");
          },
          "The members joined into one B-spline, member k over [k, k + 1] "
          "(QVGComplexString2dToTAVbsp_curve).")
      .def("copy", &copy_of, "A full copy (QVGComplexStringCopy2d).")
      .def("__copy__", &copy_of)
      .def("__deepcopy__", [](const ComplexString& c, const py::handle&) { return copy_of(c); })
      .def("__repr__", [](const ComplexString& c) {
        // members(c) copies every member just to read the name of its Python class, so the cost
        // grows with the chain. A line followed by an ellipse in an open chain prints as
        // ComplexString([Line, Ellipse], form=1).
        py::list names;
        for (const py::handle& member : members(c))
          names.append(py::type::handle_of(member).attr("__name__"));
        return py::str("ComplexString([{}], form={})")
            .format(py::str(", ").attr("join")(names), c.rec.form);
      });
}

}  // namespace qvpy
