// Allocator checks for the package's own tests, built with the tests and never installed. It
// brings in the spline library's test controls, whose counting heap must be in place before the
// library allocates anything: the tests import it first (tests/python/conftest.py).
#include <pybind11/pybind11.h>

#include "platform/kelbra/api/kelbra_testing.h"

namespace py = pybind11;

PYBIND11_MODULE(_testing, m) {
  m.doc() = "Allocator checks for the package's tests.";
  m.def("live_blocks", &KbTestLiveBlocks, "Blocks of the library's allocator alive now.");
  m.def("fail_allocation", &KbTestFailAllocation, py::arg("n"),
        "The n-th allocation from now fails (0: none).");
  m.def("allocation_failed", [] { return KbTestAllocationFailed() != 0; });
}
