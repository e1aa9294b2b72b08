// Boundaries: GBoundaries2d, the loops (complex strings) that bound a region, an outer loop and
// its holes. The loops are library memory, owned by the Boundaries object.
#include <vector>

#include "common.h"

namespace qvpy {

namespace {

// Copies of the loops given: each a ComplexString or a single curve (a loop of one member).
// Loops whose form is not known yet (the single curves) are classified by the library.
Boundaries from_loops(const py::iterable& loops) {
  std::vector<py::handle> items(loops.begin(), loops.end());
  // Sized in full before the loop because the views keep pointers to its elements; a vector that
  // grew on the way could move them and leave those pointers dangling.
  std::vector<GTypedCurve2d> singles(items.size());  // members of the one-member loops
  std::vector<GComplexString2d> views(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (py::isinstance<ComplexString>(items[i])) {
      views[i] = items[i].cast<const ComplexString&>().rec;  // a view: the copy reads it only
      continue;
    }
    singles[i] = typed_of(items[i]);
    // Points at the one member in `singles` and leaves the last two fields 0, which the loop over
    // the copies takes as not classified yet.
    views[i] = GComplexString2d{&singles[i], 1, 0, 0};
  }
  const GBoundaries2d source{views.empty() ? nullptr : views.data(),
                             static_cast<uint32_t>(views.size())};
  Boundaries b;
  // The views only borrow their members, so the deep copy has to be made while `singles` and the
  // caller's objects are still there. From here on only `b` is changed, and the caller's strings
  // stay as they were.
  QVPY_CALL(QVGBoundariesCopy2d, &source, &b.rec);
  for (uint32_t i = 0; i < b.rec.numBoundaries; ++i) {
    GComplexString2d& loop = b.rec.pBoundaries[i];
    // A loop that came with a form keeps it; a ComplexString whose form is still 0 is classified
    // like a single curve.
    if (loop.form != 0) continue;
    QVPY_CALL(QVGComplexString2dSetScope, &loop);
    QVPY_CALL(QVGComplexString2dSetForm, &loop);
  }
  return b;
}

// Serves copy, __copy__ and __deepcopy__ alike: even a shallow copy needs loops of its own, since
// each Boundaries owns its library memory.
Boundaries copy_of(const Boundaries& b) {
  Boundaries c;
  QVPY_CALL(QVGBoundariesCopy2d, &b.rec, &c.rec);
  return c;
}

// Negative indices count from the end: with 3 loops, -1 gives loop 2, while -4 and 3 raise
// IndexError. The reference points into `b` and must not outlive it, so __getitem__ copies the
// loop at once.
const GComplexString2d& loop_at(const Boundaries& b, py::ssize_t i) {
  const auto n = static_cast<py::ssize_t>(b.rec.numBoundaries);
  if (i < 0) i += n;
  if (i < 0 || i >= n) throw py::index_error("loop index out of range");
  return b.rec.pBoundaries[i];
}

// Builds a new list of full copies on each call. __iter__ walks such a list, so changes to a loop
// met while iterating do not reach the Boundaries.
py::list loops_of(const Boundaries& b) {
  py::list out;
  for (uint32_t i = 0; i < b.rec.numBoundaries; ++i) out.append(copy_complex(b.rec.pBoundaries[i]));
  return out;
}

}  // namespace

void bind_boundaries(py::module_& m) {
  py::class_<Boundaries>(m, "Boundaries",
                         "The loops bounding a region: an outer loop and its holes, each a "
                         "ComplexString. Indexing and iterating give copies of the loops.")
      .def(py::init(&from_loops), py::arg("loops"),
           "Copies of the loops, each a ComplexString or one closed curve (QVGBoundariesCopy2d); "
           "a single curve becomes a loop of one member, classified by the library.")
      .def_static(
          "from_points",
          [](const py::handle& points) {
            const PointsView view = points_view(points);
            // The view's shape leaves out the coordinate axis: (n, 2) has one entry, a single
            // point none and (m, n, 2) two, so only a flat run of points passes.
            if (view.shape.size() != 1)
              throw py::value_error("the points must be an array of shape (n, 2)");
            Boundaries b;
            QVPY_CALL(QVGBoundaries2dFromNGPosition2ds, static_cast<int>(view.size()), view.data(),
                      &b.rec);
            return b;
          },
          py::arg("points"),
          "One loop: a closed line string through the points and back to the first "
          "(QVGBoundaries2dFromNGPosition2ds).")
      .def("__len__", [](const Boundaries& b) { return b.rec.numBoundaries; })
      .def(
          "__getitem__",
          [](const Boundaries& b, py::ssize_t i) { return copy_complex(loop_at(b, i)); },
          py::arg("index"), "A copy of loop `index`.")
      .def("__iter__", [](const Boundaries& b) { return py::iter(loops_of(b)); })
      .def_property_readonly("loops", &loops_of, "Copies of the loops.")
      .def_property_readonly(
          "box",
          [](const Boundaries& b) {
            // Without loops there is no box to give, and the zero box below would pass for a real
            // one at the origin.
            if (b.rec.numBoundaries == 0) raise_status(QV_E_INVALID_ARG, "Boundaries.box");
            GBox2d all{};
            for (uint32_t i = 0; i < b.rec.numBoundaries; ++i) {
              GBox2d loop{};
              QVPY_CALL(QVComplexStringRangeBox2d, &b.rec.pBoundaries[i], &loop);
              // The first box replaces the zero box instead of joining it. Otherwise a single loop
              // from (5, 5) to (7, 7) would give a box from (0, 0) to (7, 7).
              if (i == 0)
                all = loop;
              else
                OvBoxUnion(&all, &all, &loop);
            }
            return all;
          },
          "The box holding every loop's range box.")
      .def(
          "validate",
          [](const Boundaries& b) {
            int ok = 0;
            // The verdict comes back in `ok`, apart from the status: loops that fail the checks
            // give False, while a call that itself fails raises an error.
            QVPY_CALL(QVGBoundariesValid2dRegion, &b.rec, &ok);
            return ok != 0;
          },
          "Runs the library's checks of the loops: True when they are valid. Each failed check "
          "is reported as a qvgeom2d.ValidationWarning (QVGBoundariesValid2dRegion).")
      .def("copy", &copy_of, "A full copy (QVGBoundariesCopy2d).")
      .def("__copy__", &copy_of)
      .def("__deepcopy__", [](const Boundaries& b, const py::handle&) { return copy_of(b); })
      .def("__repr__", [](const Boundaries& b) {
        return py::str("Boundaries(<{} loops>)").format(b.rec.numBoundaries);
      });
}

}  // namespace qvpy
