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
