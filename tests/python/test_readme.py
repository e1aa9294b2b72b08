"""The README's Python example prints what the README says it prints."""

import contextlib
import io
import os
import re

import pytest


def test_readme_example_output():
    source = os.environ.get("QVGEOM2D_SOURCE_DIR")
    if not source:
        pytest.skip("QVGEOM2D_SOURCE_DIR not set")
    with open(os.path.join(source, "README.md")) as f:
        readme = f.read()
    section = readme.split("\n## Python\n", 1)[1]
    match = re.search(r"```python\n(.*?)```\n.*?```text\n(.*?)```", section, re.S)
    assert match, "the Python section has no example followed by its output"
    program, expected = match.groups()
    assert len(program.strip().splitlines()) == 5
    out = io.StringIO()
    with contextlib.redirect_stdout(out):
        exec(compile(program, "README.md", "exec"), {})
    assert out.getvalue() == expected
