"""Errors and warnings of qvgeom2d.

Every library function ends with a status; a nonzero status raises Error, or the subclass of
Error for its code, carrying the code, its meaning (the library's QVStatusText) and the name of
the library function that returned it. Validation messages of the library are issued as
ValidationWarning through Python's warnings.
"""


class ValidationWarning(UserWarning):
    """A check of a record's validation failed; the text is the library's message."""


class Error(Exception):
    """A library function returned a nonzero status.

    code: the status code (include/qvgeom2d/status.h); meaning: what it means; function: the
    library function that returned it; index: for a call over an array, the element it failed on.
    """

    def __init__(self, code, meaning=None, function=None, index=None):
        if meaning is None:
            from . import _core

            meaning = _core.status_text(code)
        super().__init__(code, meaning, function, index)
        self.code = code
        self.meaning = meaning
        self.function = function
        self.index = index

    def __str__(self):
        text = f"{self.function or 'qvgeom2d'}: {self.meaning} (status {self.code})"
        if self.index is not None:
            text += f" at index {self.index}"
        return text


class Failed(Error):
    """Status 1: a general failure (a spline-library operation failed, no such result)."""


class OutOfRange(Error, ValueError):
    """Status 2: a position or parameter beyond the bounded curve, or a curve too short."""


class NoSolution(Error):
    """Status 4: a construction has no solution, or its result failed its own check."""


class InvalidArgument(Error, ValueError):
    """Status 5: a value outside its permitted range, start after end, too few points."""


class OutOfMemory(Error, MemoryError):
    """Status 6: memory could not be allocated."""


class Overflow(Error):
    """Status 7: more results than the output can hold, or no work array."""


class BadType(Error, TypeError):
    """Status 8: an unsupported kind of record."""


class Parallel(Error):
    """Status 9: two lines are parallel."""


class OutsideDomain(Error, ValueError):
    """Status 10: outside the working domain or over a design limit."""


class NotOnCurve(Error):
    """Status 11: no qualifying point on the bounded curve."""


class Degenerate(Error, ValueError):
    """Status 13: a zero-length vector, zero size or parallel lines where a direction is needed."""


class ZeroTangent(Error, ValueError):
    """Status 14: a tangent that vanishes (a segment no longer than the distance tolerance)."""


_BY_CODE = {
    1: Failed,
    2: OutOfRange,
    4: NoSolution,
    5: InvalidArgument,
    6: OutOfMemory,
    7: Overflow,
    8: BadType,
    9: Parallel,
    10: OutsideDomain,
    11: NotOnCurve,
    13: Degenerate,
    14: ZeroTangent,
}
for _code, _cls in _BY_CODE.items():
    _cls.status = _code


def error_from_status(code, meaning=None, function=None, index=None):
    """The exception for a nonzero status: the subclass of its code, else Error itself."""
    return _BY_CODE.get(code, Error)(code, meaning, function, index)


class ReadError(Error, ValueError):
    """Curves could not be read from a file or from bytes (qvgeom2d.load, qvgeom2d.loads).

    Besides code, meaning and function (the library's reader that failed): record, the number of
    the record that could not be read (from 1); start, where it begins, and at, where reading
    failed, in `unit`s: bytes from the start of a stream-layout file (`offset` is then `at`) or
    lines (from 1) of a text dump (`line` is then `at`); path, the file (None for bytes); reason,
    what was wrong there. The exception is also the Error subclass of its code (OutOfMemory when
    memory ran out while reading).
    """

    def __init__(self, code, meaning=None, function=None, record=None, start=None, at=None,
                 unit="byte", path=None, reason=None):
        super().__init__(code, meaning, function)
        self.args = (code, self.meaning, function, record, start, at, unit, path, reason)
        self.record = record
        self.start = start
        self.at = at
        self.unit = unit
        self.path = path
        self.reason = reason or self.meaning

    @property
    def offset(self):
        """The byte where reading failed (stream layout), else None."""
        return self.at if self.unit == "byte" else None

    @property
    def line(self):
        """The line where reading failed (text dump), else None."""
        return self.at if self.unit == "line" else None

    def __str__(self):
        where = self.path if self.path is not None else "<bytes>"
        if self.start == self.at:
            return (f"{where}: record {self.record} at {self.unit} {self.start}: {self.reason} "
                    f"(status {self.code})")
        return (f"{where}: record {self.record} at {self.unit} {self.start}: reading failed at "
                f"{self.unit} {self.at}: {self.reason} (status {self.code})")


_READ_ERRORS = {}


def read_error(code, meaning, function, record, start, at, unit, path, reason):
    """The ReadError for a reader's nonzero status: an instance of ReadError and of the Error
    subclass of its code."""
    base = _BY_CODE.get(code)
    cls = ReadError
    if base is not None:
        cls = _READ_ERRORS.get(code)
        if cls is None:
            cls = type("ReadError", (ReadError, base), {"__doc__": ReadError.__doc__,
                                                         "__module__": "qvgeom2d"})
            _READ_ERRORS[code] = cls
    return cls(code, meaning, function, record, start, at, unit, path, reason)
