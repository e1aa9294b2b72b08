"""Shared fixtures: the package must come from the build tree CTest names, and every test must
release every block of the library's allocator it caused to be allocated."""

import gc
import os

import pytest

# The test controls first: their counting heap must serve every block the library makes.
from qvgeom2d import _testing  # noqa: E402  (the build tree only)
import qvgeom2d as qv

_build = os.environ.get("QVGEOM2D_PYTHON_DIR")
if _build:
    _where = os.path.realpath(os.path.dirname(qv.__file__))
    assert _where == os.path.realpath(os.path.join(_build, "qvgeom2d")), (
        f"qvgeom2d imported from {_where}, not from the build tree {_build}")


@pytest.hookimpl(hookwrapper=True)
def pytest_runtest_makereport(item, call):
    outcome = yield
    if call.when == "call":
        item.call_failed = outcome.get_result().failed


@pytest.fixture(autouse=True)
def library_blocks_released(request):
    """Fails a test that leaves a block of the library's allocator alive once its objects are
    gone: records own their memory and release it with the object. (A failed test's traceback
    keeps its objects alive: it is not checked.)"""
    gc.collect()
    before = _testing.live_blocks()
    yield
    _testing.fail_allocation(0)
    gc.collect()
    if not getattr(request.node, "call_failed", False):
        assert _testing.live_blocks() == before, "library blocks left alive"
